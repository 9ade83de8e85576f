// The virtual-axis registry and its driver handles.
#include "platform/input/VirtualAxes.h"

#include <algorithm>
#include <cmath>

namespace ak {

// Keeps a list of contributions to named axes and hands out a handle for each. The handle finds
// its entry again by id, through a weak pointer, so it may outlive the registry and its calls then
// do nothing. Reading an axis walks the entries and adds up those with its name.
AxisDriver::AxisDriver(AxisDriver&& o) noexcept
    : axes_(std::move(o.axes_)), name_(std::move(o.name_)), id_(o.id_) {
    // Id 0 means no entry, so the moved-from handle's destructor removes nothing.
    o.id_ = 0;
}

AxisDriver& AxisDriver::operator=(AxisDriver&& o) noexcept {
    if (this != &o) {
        // Must come before the id is overwritten, or the old entry would stay with no handle to
        // remove it.
        reset();
        axes_ = std::move(o.axes_);
        name_ = std::move(o.name_);
        id_ = o.id_;
        o.id_ = 0;
    }
    return *this;
}

void AxisDriver::set(float value) {
    if (auto a = axes_.lock(); a && id_) a->set(id_, value);
}

void AxisDriver::reset() {
    if (auto a = axes_.lock(); a && id_) a->remove(id_);
    axes_.reset();
    id_ = 0;
}

AxisDriver VirtualAxes::add(std::string axisName, std::function<float()> source) {
    AxisDriver d;
    d.axes_ = weak_from_this();
    d.name_ = axisName;
    d.id_ = nextId_++;
    entries_.push_back({std::move(axisName), d.id_, 0.0f, std::move(source)});
    return d;
}

bool VirtualAxes::registered(std::string_view axisName) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.axis == axisName; });
}

float VirtualAxes::value(std::string_view axisName) const {
    float sum = 0.0f;
    for (const Entry& e : entries_) {
        if (e.axis != axisName) continue;
        float v = e.source ? e.source() : e.value;
        // One NaN or infinity would otherwise spoil the whole sum.
        if (std::isfinite(v)) sum += v;
    }
    // Only the total is clamped: 0.8, 0.7 and -1 read 0.5.
    return std::clamp(sum, -1.0f, 1.0f);
}

std::vector<std::string> VirtualAxes::names() const {
    std::vector<std::string> out;
    for (const Entry& e : entries_)
        if (std::find(out.begin(), out.end(), e.axis) == out.end()) out.push_back(e.axis);
    return out;
}

void VirtualAxes::set(uint64_t id, float value) {
    for (Entry& e : entries_)
        if (e.id == id) e.value = value;
}

void VirtualAxes::remove(uint64_t id) {
    entries_.erase(
        std::remove_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == id; }),
        entries_.end());
}

}  // namespace ak
