// Calling bound operations by name.
#include "platform/ui/OperationBinding.h"

#include "platform/core/Log.h"
#include "platform/scene/World.h"

namespace ak {

// Calls an operation by name on a target component, and reads and writes such bindings as JSON.
// invoke looks up the target and the operation anew at each call, then runs the operation through
// the world's guard. Its three messages share warned_, so the first one logged silences the others
// for that binding. The list codecs handle their entries through the single-binding codec.
bool OperationBinding::invoke(const Component& owner, const Value* passed) const {
    Component* c = target.get();
    if (!c || c->isDestroyed()) {
        if (!warned_) log::error("'{}': the binding to '{}' has no target; nothing is called", owner.name(), operation);
        warned_ = true;
        return false;
    }
    const TypeInfo* type = c->typeInfo();
    const OperationInfo* op = type ? type->operation(operation) : nullptr;
    if (!op || (!op->call && !op->callWithArgument)) {
        if (!warned_)
            log::error("'{}': {} on '{}' has no operation '{}'; nothing is called", owner.name(), c->typeName(),
                       c->name(), operation);
        warned_ = true;
        return false;
    }
    // A passed value replaces the stored argument even when the passed value is empty.
    const Value& arg = passed ? *passed : argument;
    c->world().guard(c, Phase::Callback, [&] {
        // An operation with both forms gets callWithArgument for a real value and call for an
        // empty one.
        if (!valueIsEmpty(arg) && op->callWithArgument) {
            op->callWithArgument(*c, arg);
        } else if (op->call) {
            if (!valueIsEmpty(arg) && !warned_) {
                log::warning("'{}': operation '{}' takes no argument; it is called without one", owner.name(),
                             operation);
                warned_ = true;
            }
            op->call(*c);
        } else {
            // Only the argument form exists here, so it receives the empty value and has to cope
            // with it.
            op->callWithArgument(*c, arg);
        }
    });
    // True means a callable operation was found and handed to guard, whatever came of the call.
    return true;
}

// Only "operation" is required. The result is built aside, so b keeps its old value on failure.
bool FieldCodec<OperationBinding>::read(const nlohmann::json& j, OperationBinding& b, FieldContext& ctx) {
    if (!j.is_object() || !j.contains("operation") || !j["operation"].is_string()) return false;
    OperationBinding out;
    out.operation = j["operation"].get<std::string>();
    if (j.contains("target") && !FieldCodec<Ref<Component>>::read(j["target"], out.target, ctx)) return false;
    if (j.contains("argument")) {
        const nlohmann::json& a = j["argument"];
        // is_number also holds for integers, so the integer test must come first: 3 is stored as
        // an int, 3.0 as a float. Arrays and objects are refused.
        if (a.is_null()) out.argument = std::monostate{};
        else if (a.is_boolean()) out.argument = a.get<bool>();
        else if (a.is_number_integer()) out.argument = a.get<int>();
        else if (a.is_number()) out.argument = a.get<float>();
        else if (a.is_string()) out.argument = a.get<std::string>();
        else return false;
    }
    b = std::move(out);
    return true;
}

void FieldCodec<OperationBinding>::write(const OperationBinding& b, nlohmann::json& j) {
    j = nlohmann::json::object();
    j["operation"] = b.operation;
    j["target"] = nullptr;
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            // An empty argument is written as null, which read turns back into an empty one.
            if constexpr (std::is_same_v<T, std::monostate>) j["argument"] = nullptr;
            else j["argument"] = v;
        },
        b.argument);
}

// A bad entry is reported and dropped while the rest are kept, so v is replaced even when the
// result is false. With entry 1 of three bad, v holds two bindings. A value that is not an array
// leaves v alone.
bool FieldCodec<std::vector<OperationBinding>>::read(const nlohmann::json& j, std::vector<OperationBinding>& v,
                                                     FieldContext& ctx) {
    if (!j.is_array()) return false;
    std::vector<OperationBinding> out;
    bool ok = true;
    for (size_t i = 0; i < j.size(); ++i) {
        OperationBinding b;
        if (!FieldCodec<OperationBinding>::read(j[i], b, ctx)) {
            ctx.fault("binding " + std::to_string(i) + " has a bad value " + detail::describe(j[i]));
            ok = false;
            continue;
        }
        out.push_back(std::move(b));
    }
    v = std::move(out);
    return ok;
}

void FieldCodec<std::vector<OperationBinding>>::write(const std::vector<OperationBinding>& v, nlohmann::json& j) {
    j = nlohmann::json::array();
    for (const auto& b : v) {
        nlohmann::json e;
        FieldCodec<OperationBinding>::write(b, e);
        j.push_back(std::move(e));
    }
}

}  // namespace ak
