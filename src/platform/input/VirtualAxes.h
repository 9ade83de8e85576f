// Named virtual axes fed by on-screen controls and tilt. Every control that feeds an axis holds
// an AxisDriver; the axis reads as the sum of its drivers' values, clamped to -1..1, for as long
// as at least one driver exists.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ak {

class VirtualAxes;

// Move-only: the axis loses this driver when the handle goes or is reset.
class AxisDriver {
public:
    AxisDriver() = default;
    AxisDriver(AxisDriver&& o) noexcept;
    AxisDriver& operator=(AxisDriver&& o) noexcept;
    AxisDriver(const AxisDriver&) = delete;
    AxisDriver& operator=(const AxisDriver&) = delete;
    ~AxisDriver() { reset(); }

    // A fixed contribution (a slider's value). Ignored while a source function is set.
    void set(float value);
    bool active() const { return id_ != 0 && !axes_.expired(); }
    const std::string& axisName() const { return name_; }
    void reset();

private:
    friend class VirtualAxes;
    std::weak_ptr<VirtualAxes> axes_;
    std::string name_;
    uint64_t id_ = 0;
};

class VirtualAxes : public std::enable_shared_from_this<VirtualAxes> {
public:
    // source, when given, is asked for the driver's value each time the axis is read, so a held
    // button or the tilt counts from the very moment the input was sampled.
    AxisDriver add(std::string axisName, std::function<float()> source = {});
    bool registered(std::string_view axisName) const;
    // Clamped sum of the drivers; 0 when none drives the axis.
    float value(std::string_view axisName) const;
    std::vector<std::string> names() const;

private:
    friend class AxisDriver;
    struct Entry {
        std::string axis;
        uint64_t id;
        float value;
        std::function<float()> source;
    };
    void set(uint64_t id, float value);
    void remove(uint64_t id);
    std::vector<Entry> entries_;  // in order of registration: sums come out the same every run
    uint64_t nextId_ = 1;
};

}  // namespace ak
