// An operation bound by name, as an interface button holds it: a plain field type, read from a
// scene file as {"target": reference, "operation": "TombolPlay", "argument": 3}.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/core/Value.h"
#include "platform/scene/Reflect.h"

namespace ak {

// The target component, the operation it registered, and an optional argument.
struct OperationBinding {
    Ref<Component> target;
    std::string operation;
    Value argument;  // empty: the operation is called without one

    OperationBinding() = default;
    OperationBinding(Ref<Component> t, std::string op, Value arg = {})
        : target(std::move(t)), operation(std::move(op)), argument(std::move(arg)) {}

    bool bound() const { return !operation.empty(); }
    // Calls the operation through the World's guard, so a fault in it is logged and contained.
    // `owner` (the widget) names the binding in log lines; `passed` replaces the argument when
    // the widget hands over a value of its own (a slider's). False when nothing is bound, or the
    // target is gone or lacks the operation: logged once per binding, since a button pressed
    // again and again should not fill the log. An argument the operation does not take is
    // dropped, with a warning once.
    bool invoke() const { return call(nullptr, nullptr); }
    bool invoke(const Component& owner, const Value* passed = nullptr) const { return call(&owner, passed); }

private:
    bool call(const Component* owner, const Value* passed) const;
    mutable bool warned_ = false;
};

// {"target": reference, "operation": "TombolPlay", "argument": 3}; null clears the binding.
// A target that names an object alone stands for its first component with that operation.
template <>
struct FieldCodec<OperationBinding> {
    static constexpr const char* kind = "binding";
    static bool read(const nlohmann::json& j, OperationBinding& b, FieldContext& ctx);
    // Targets are not written: references need the writer's ids (see docs/scene-format.md).
    static void write(const OperationBinding& b, nlohmann::json& j);
    static void remap(OperationBinding& b, const RemapTable& table);
};

// Lists of bindings keep their targets inside a copied template too (the general list codec
// has no remap). Reads like any list: a bad element is reported and the field keeps its value.
template <>
struct FieldCodec<std::vector<OperationBinding>> {
    static constexpr const char* kind = "array";
    static bool read(const nlohmann::json& j, std::vector<OperationBinding>& v, FieldContext& ctx);
    static void write(const std::vector<OperationBinding>& v, nlohmann::json& j);
    static void remap(std::vector<OperationBinding>& v, const RemapTable& table) {
        for (auto& b : v) FieldCodec<OperationBinding>::remap(b, table);
    }
};

}  // namespace ak
