// A button's binding: a component and the name of one of its registered operations, with an
// optional argument. A binding that cannot be called (target gone, no such operation) says so
// in the log once and does nothing.
#pragma once

#include <string>

#include "platform/core/Value.h"
#include "platform/scene/Reflect.h"

namespace ak {

struct OperationBinding {
    Ref<Component> target;
    std::string operation;
    Value argument;  // empty: the operation is called without one

    OperationBinding() = default;
    OperationBinding(Ref<Component> t, std::string op, Value arg = {})
        : target(std::move(t)), operation(std::move(op)), argument(std::move(arg)) {}

    // Calls it inside the engine's fault guard; `owner` names the widget in log lines.
    // `passed` replaces the argument when the widget hands over a value of its own (a slider).
    bool invoke(const Component& owner, const Value* passed = nullptr) const;

private:
    mutable bool warned_ = false;
};

// {"target": <component reference>, "operation": "name", "argument": 5}
template <>
struct FieldCodec<OperationBinding> {
    static constexpr const char* kind = "binding";
    static bool read(const nlohmann::json& j, OperationBinding& b, FieldContext& ctx);
    static void write(const OperationBinding& b, nlohmann::json& j);
    static void remap(OperationBinding& b, const RemapTable& t) { FieldCodec<Ref<Component>>::remap(b.target, t); }
};

// A list of bindings copies references into a template's copy as a single one does.
template <>
struct FieldCodec<std::vector<OperationBinding>> {
    static constexpr const char* kind = "array";
    static bool read(const nlohmann::json& j, std::vector<OperationBinding>& v, FieldContext& ctx);
    static void write(const std::vector<OperationBinding>& v, nlohmann::json& j);
    static void remap(std::vector<OperationBinding>& v, const RemapTable& t) {
        for (auto& b : v) FieldCodec<OperationBinding>::remap(b, t);
    }
};

}  // namespace ak
