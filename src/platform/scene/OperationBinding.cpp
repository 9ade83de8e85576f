// Operations bound by name, as interface buttons hold them, and how scene files write them.
#include "platform/scene/OperationBinding.h"

#include "platform/core/Log.h"
#include "platform/scene/SceneFileLoader.h"
#include "platform/scene/World.h"

namespace ak {

using scenefile::inQuotes;
using scenefile::json;
using scenefile::shown;

// The name, the target and the operation are checked in that order before anything runs. An empty
// name fails silently. The messages share the one warned_ flag, so a binding that has logged a
// missing target stays quiet about a later problem too.
bool OperationBinding::call(const Component* owner, const Value* passed) const {
    if (operation.empty()) return false;
    const std::string who = owner ? "'" + owner->name() + "'" : std::string("A binding");
    Component* c = target.get();
    // A component can be marked destroyed while something still keeps it in memory, so a live
    // handle alone is not enough.
    if (!c || c->isDestroyed()) {
        if (!warned_) log::error("{}: the binding to '{}' has no target; nothing is called", who, operation);
        warned_ = true;
        return false;
    }
    const OperationInfo* op = c->typeInfo() ? c->typeInfo()->operation(operation) : nullptr;
    if (!op || (!op->call && !op->callWithArgument)) {
        if (!warned_)
            log::error("{}: {} on '{}' has no operation '{}'; nothing is called", who, c->typeName(),
                       c->name(), operation);
        warned_ = true;
        return false;
    }
    // A passed value replaces the stored argument even when it is itself empty.
    const Value& arg = passed ? *passed : argument;
    c->world().guard(c, Phase::Callback, [&] {
        // With both functions registered, an argument picks callWithArgument and an empty one
        // picks call. An operation that has only callWithArgument is given the empty value; one
        // that has only call falls through and loses the argument.
        if (op->callWithArgument && (!valueIsEmpty(arg) || !op->call)) {
            op->callWithArgument(*c, arg);
            return;
        }
        if (!valueIsEmpty(arg) && !warned_) {
            log::warning("{}: operation '{}' takes no argument; it is called without one", who, operation);
            warned_ = true;
        }
        op->call(*c);
    });
    return true;
}

namespace {
// Whole numbers must fit an int: 3 is stored, while 3000000000 is refused instead of wrapping.
// Arrays and objects are refused as well.
bool readArgument(const json& j, Value& out) {
    if (j.is_null())
        out = std::monostate{};
    else if (j.is_boolean())
        out = j.get<bool>();
    else if (j.is_number_integer()) {
        // Unsigned values are compared as uint64_t first; read as int64_t, the largest ones would
        // turn negative and could slip through the range test.
        if (j.is_number_unsigned() ? j.get<uint64_t>() > uint64_t(std::numeric_limits<int>::max())
                                   : (j.get<int64_t>() < std::numeric_limits<int>::min() ||
                                      j.get<int64_t>() > std::numeric_limits<int>::max()))
            return false;
        out = static_cast<int>(j.get<int64_t>());
    } else if (j.is_number_float())
        out = j.get<float>();
    else if (j.is_string())
        out = j.get<std::string>();
    else
        return false;
    return true;
}

const OperationInfo* operationOf(const Component& c, const std::string& name) {
    return c.typeInfo() ? c.typeInfo()->operation(name) : nullptr;
}
}  // namespace

// Everything is gathered in a local binding and assigned at the end, so a failed read leaves b as
// it was. A successful read also clears its warned_ flag, letting the new binding log its own
// problems.
bool FieldCodec<OperationBinding>::read(const json& j, OperationBinding& b, FieldContext& ctx) {
    if (j.is_null()) {
        b = OperationBinding{};
        return true;
    }
    if (!j.is_object()) return false;
    // Unknown keys are refused so that a misspelt "argument" is reported rather than silently
    // ignored.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "target" && it.key() != "operation" && it.key() != "argument") {
            ctx.fault("a binding has no key " + inQuotes(it.key()));
            return false;
        }
    auto op = j.find("operation");
    auto target = j.find("target");
    // An empty operation name is refused because it would read as an unbound binding; null is the
    // way to write that.
    if (op == j.end() || !op->is_string() || op->get<std::string>().empty()) return false;
    const std::string name = op->get<std::string>();
    OperationBinding out;
    out.operation = name;
    if (auto arg = j.find("argument"); arg != j.end() && !readArgument(*arg, out.argument)) {
        ctx.fault("the argument should be a number, true or false, or a string, got " + shown(*arg));
        return false;
    }
    // Without a target there is no type to check the operation against, so a wrong name only shows
    // when the binding is called.
    if (target == j.end() || target->is_null()) {
        b = std::move(out);  // bound by name, its target set later by code
        return true;
    }
    // The reference is tried as a component first. Only when that gives nothing is it taken as an
    // object, whose components are searched in their own order: if two of them have "open", the
    // earlier one is bound.
    Component* c = ctx.resolveComponent(*target);
    if (!c) {
        SceneObject* o = ctx.resolveObject(*target);
        if (!o) return false;
        for (const auto& candidate : o->components())
            if (!candidate->isDestroyed() && operationOf(*candidate, name)) {
                c = candidate.get();
                break;
            }
        if (!c) {
            ctx.fault(inQuotes(o->name()) + " has no component with an operation " + inQuotes(name));
            return false;
        }
    }
    // A component found through its object has passed this test already; one referenced directly
    // has not.
    const OperationInfo* info = operationOf(*c, name);
    if (!info) {
        ctx.fault(std::string(c->typeName()) + " has no operation " + inQuotes(name));
        return false;
    }
    // The reverse is allowed: an operation that takes an argument may be bound without one.
    if (!valueIsEmpty(out.argument) && !info->callWithArgument) {
        // The argument key is sure to be present here, since a non-empty argument can only have
        // come from it.
        ctx.fault(std::string(c->typeName()) + "." + name + " takes no argument, yet the binding gives " +
                  shown(*j.find("argument")));
        return false;
    }
    out.target = Ref<Component>(c);
    b = std::move(out);
    return true;
}

void FieldCodec<OperationBinding>::write(const OperationBinding& b, json& j) {
    j = json::object();
    j["target"] = nullptr;
    j["operation"] = b.operation;
    // An empty argument writes no key, which read takes back as empty.
    std::visit(
        [&](const auto& v) {
            if constexpr (!std::is_same_v<std::decay_t<decltype(v)>, std::monostate>) j["argument"] = v;
        },
        b.argument);
}

void FieldCodec<OperationBinding>::remap(OperationBinding& b, const RemapTable& table) {
    FieldCodec<Ref<Component>>::remap(b.target, table);
}

// Reading goes on after a bad element so that one pass reports them all, but v is replaced only
// when every element was good.
bool FieldCodec<std::vector<OperationBinding>>::read(const json& j, std::vector<OperationBinding>& v,
                                                     FieldContext& ctx) {
    if (!j.is_array()) return false;
    std::vector<OperationBinding> out;
    out.reserve(j.size());
    bool ok = true;
    for (size_t i = 0; i < j.size(); ++i) {
        OperationBinding item;
        if (!FieldCodec<OperationBinding>::read(j[i], item, ctx)) {
            ctx.fault("element " + std::to_string(i) + " has a bad value " + shown(j[i]));
            ok = false;
        }
        out.push_back(std::move(item));
    }
    if (ok) v = std::move(out);
    return ok;
}

void FieldCodec<std::vector<OperationBinding>>::write(const std::vector<OperationBinding>& v, json& j) {
    // An empty list is written as an empty array, not null, because read refuses null for a list.
    j = json::array();
    for (const auto& b : v) {
        json e;
        FieldCodec<OperationBinding>::write(b, e);
        j.push_back(std::move(e));
    }
}

}  // namespace ak
