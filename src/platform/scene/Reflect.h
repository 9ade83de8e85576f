// Registering a component's fields, operations and named sequences, one line each:
//
//   void DriveVehicle::reflect(TypeBuilder<DriveVehicle>& t) {
//       t.field("driving", &DriveVehicle::driving).op("naikKendaraan", &DriveVehicle::naikKendaraan);
//   }
//   registerComponent<DriveVehicle>("DriveVehicle");   // calls reflect when the class has one
//
// Field values travel as JSON; FieldCodec<T> says how one C++ type reads and writes. Other
// modules add codecs for their own asset types by specialising it.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TypeRegistry.h"

namespace ak {

// Names of an enumeration's values, in value order from 0; specialise to let scene files use names.
template <typename E>
struct EnumNames {
    // An empty list means the enumeration has no names: its codec then refuses strings, accepts
    // integers and writes numbers.
    static const std::vector<std::string>& names() {
        static const std::vector<std::string> none;
        return none;
    }
};

// Left without a body, so registering a field whose type has no codec fails to compile. The second
// parameter lets enable_if give one codec to a whole family of types.
template <typename T, typename = void>
struct FieldCodec;

namespace detail {
// Slots are filled as it goes, so a bad third number leaves the first two written; callers pass a
// local array and copy it only on success.
inline bool readFloats(const nlohmann::json& j, float* out, size_t n) {
    if (!j.is_array() || j.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
        // Tested after narrowing: 1e39 is a finite double but too large for a float.
        if (!std::isfinite(out[i])) return false;
    }
    return true;
}
// A value as JSON text of at most maxChars characters ("..." ending one cut short); costs only what
// it shows, whatever the value's size or depth.
std::string describe(const nlohmann::json& j, size_t maxChars = 60);
}  // namespace detail

// Besides true and false, the integers 0 and 1 are accepted; 2, 1.0 and strings are not.
template <>
struct FieldCodec<bool> {
    static constexpr const char* kind = "bool";
    static bool read(const nlohmann::json& j, bool& v, FieldContext&) {
        if (j.is_boolean())
            v = j.get<bool>();
        else if (j.is_number_integer() && (j.get<int64_t>() == 0 || j.get<int64_t>() == 1))
            v = j.get<int64_t>() != 0;
        else
            return false;
        return true;
    }
    static void write(const bool& v, nlohmann::json& j) { j = v; }
};

// Serves every integer width except bool. Values that do not fit are refused rather than wrapped:
// for uint8_t, 255 is read and 256 fails.
template <typename T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static constexpr const char* kind = "int";
    static bool read(const nlohmann::json& j, T& v, FieldContext&) {
        if (j.is_number_integer()) {
            // Values above the int64_t range exist only as unsigned JSON numbers, and reading them
            // as signed would make them negative.
            if (j.is_number_unsigned()) {
                auto u = j.get<uint64_t>();
                if (u > static_cast<uint64_t>(std::numeric_limits<T>::max())) return false;
                v = static_cast<T>(u);
                return true;
            }
            auto i = j.get<int64_t>();
            // The upper bound is compared as unsigned to suit uint64_t too. The i > 0 test must
            // come first, since a negative i would become huge in that cast and a valid -5 would
            // be refused.
            if (i < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
                (i > 0 && static_cast<uint64_t>(i) > static_cast<uint64_t>(std::numeric_limits<T>::max())))
                return false;
            v = static_cast<T>(i);
            return true;
        }
        if (j.is_number_float()) {
            double d = j.get<double>();
            // Whole values written as floats are fine, so 3.0 reads as 3 and 2.5 is refused. NaN
            // fails the first comparison, because it equals nothing, and infinity fails a bound.
            if (d != std::floor(d) || d < double(std::numeric_limits<T>::min()) ||
                d > double(std::numeric_limits<T>::max()))
                return false;
            v = static_cast<T>(d);
            return true;
        }
        return false;
    }
    static void write(const T& v, nlohmann::json& j) { j = v; }
};

template <typename T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static constexpr const char* kind = "float";
    static bool read(const nlohmann::json& j, T& v, FieldContext&) {
        // Integers count as numbers too, so a field may be written as 2 instead of 2.0.
        if (!j.is_number()) return false;
        double d = j.get<double>();
        if (!std::isfinite(d)) return false;
        v = static_cast<T>(d);
        return true;
    }
    static void write(const T& v, nlohmann::json& j) { j = v; }
};

template <>
struct FieldCodec<std::string> {
    static constexpr const char* kind = "string";
    static bool read(const nlohmann::json& j, std::string& v, FieldContext&) {
        if (!j.is_string()) return false;
        v = j.get<std::string>();
        return true;
    }
    static void write(const std::string& v, nlohmann::json& j) { j = v; }
};

template <>
struct FieldCodec<Vector2> {
    static constexpr const char* kind = "vector2";
    // The vector codecs read into a local array first, so a wrong length or a bad number leaves v
    // unchanged.
    static bool read(const nlohmann::json& j, Vector2& v, FieldContext&) {
        float f[2];
        if (!detail::readFloats(j, f, 2)) return false;
        v = {f[0], f[1]};
        return true;
    }
    // The braces make a JSON array of numbers, the form that readFloats takes back.
    static void write(const Vector2& v, nlohmann::json& j) { j = {v.x, v.y}; }
};

template <>
struct FieldCodec<Vector3> {
    static constexpr const char* kind = "vector3";
    static bool read(const nlohmann::json& j, Vector3& v, FieldContext&) {
        float f[3];
        if (!detail::readFloats(j, f, 3)) return false;
        v = {f[0], f[1], f[2]};
        return true;
    }
    static void write(const Vector3& v, nlohmann::json& j) { j = {v.x, v.y, v.z}; }
};

template <>
struct FieldCodec<Vector4> {
    static constexpr const char* kind = "vector4";
    static bool read(const nlohmann::json& j, Vector4& v, FieldContext&) {
        float f[4];
        if (!detail::readFloats(j, f, 4)) return false;
        v = {f[0], f[1], f[2], f[3]};
        return true;
    }
    static void write(const Vector4& v, nlohmann::json& j) { j = {v.x, v.y, v.z, v.w}; }
};

// Three numbers are Euler degrees, four are x, y, z, w.
template <>
struct FieldCodec<Quaternion> {
    static constexpr const char* kind = "rotation";
    static bool read(const nlohmann::json& j, Quaternion& q, FieldContext&) {
        float f[4];
        // The array's length alone decides the meaning, since readFloats fails on any other count.
        if (detail::readFloats(j, f, 3)) {
            q = Quaternion::euler(f[0], f[1], f[2]);
            return true;
        }
        if (!detail::readFloats(j, f, 4)) return false;
        Quaternion r{f[0], f[1], f[2], f[3]};
        // A quaternion shorter than about 0.0001 has no usable direction to normalise, so [0, 0,
        // 0, 0] is refused, while [0, 0, 0, 2] becomes [0, 0, 0, 1].
        if (Quaternion::dot(r, r) < 1e-8f) return false;
        q = r.normalized();
        return true;
    }
    // The four-number form is written even for a rotation that was read from Euler degrees.
    static void write(const Quaternion& q, nlohmann::json& j) { j = {q.x, q.y, q.z, q.w}; }
};

// [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldCodec<Color> {
    static constexpr const char* kind = "color";
    static bool read(const nlohmann::json& j, Color& c, FieldContext&);
    // A colour read from a hex string is also written back as four numbers.
    static void write(const Color& c, nlohmann::json& j) { j = {c.r, c.g, c.b, c.a}; }
};

template <typename E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr const char* kind = "enum";
    static bool read(const nlohmann::json& j, E& v, FieldContext&) {
        const auto& names = EnumNames<E>::names();
        if (j.is_string()) {
            // A name's position is its value, so names must list the values from 0 without gaps.
            for (size_t i = 0; i < names.size(); ++i)
                if (names[i] == j.get<std::string>()) {
                    v = static_cast<E>(i);
                    return true;
                }
            return false;
        }
        if (!j.is_number_integer()) return false;
        auto i = j.get<int64_t>();
        // With three names, 0 to 2 pass while -1 and 3 are refused. Without names there is no
        // range to check, and the integer is cast as it is.
        if (!names.empty() && (i < 0 || i >= static_cast<int64_t>(names.size()))) return false;
        v = static_cast<E>(i);
        return true;
    }
    static void write(const E& v, nlohmann::json& j) {
        const auto& names = EnumNames<E>::names();
        // A negative value turns into a very large index here, so it is written as a number, like
        // any value past the last name.
        auto i = static_cast<size_t>(v);
        if (i < names.size())
            j = names[i];
        else
            j = static_cast<int64_t>(v);
    }
};

template <typename T>
struct FieldCodec<Ref<T>> {
    static constexpr const char* kind = "reference";
    // Null clears the reference and counts as success; a reference that cannot be resolved fails
    // and leaves r alone.
    static bool read(const nlohmann::json& j, Ref<T>& r, FieldContext& ctx) {
        if (j.is_null()) {
            r.reset();
            return true;
        }
        if constexpr (std::is_same_v<T, SceneObject>) {
            SceneObject* o = ctx.resolveObject(j);
            if (!o) return false;
            r = Ref<T>(o);
        } else {
            Component* c = ctx.resolveComponent(j);
            // A null t can mean that nothing was resolved or that the component has another type;
            // c tells the two apart below.
            T* t = dynamic_cast<T*>(c);
            // The object fallback is for references that name no component. One that resolved to
            // the wrong type, or has a "component" key that led nowhere, fails instead of being
            // swapped for another component.
            if (!t && !c && !(j.is_object() && j.contains("component"))) {
                // A reference to an object alone stands for the object's first component of the type.
                if (SceneObject* o = ctx.resolveObject(j)) t = o->getComponent<T>();
            }
            if (!t) return false;
            r = Ref<T>(t);
        }
        return true;
    }
    // Writes null whatever the target, and read takes that back as an empty reference.
    static void write(const Ref<T>&, nlohmann::json& j) { j = nullptr; }
    static void remap(Ref<T>& r, const RemapTable& table) {
        // The table is keyed by the address of the present target. An empty reference is skipped,
        // and a target that is not in the table stays as it is.
        if (T* p = r.get()) {
            auto it = table.find(static_cast<const void*>(p));
            if (it != table.end()) r = Ref<T>(static_cast<T*>(it->second));
        }
    }
};

// The fallback for element types whose codec has no remap; it lets the list codec call apply for
// any T, plain numbers included.
template <typename T, typename = void>
struct ElementRemap {
    static void apply(T&, const RemapTable&) {}
};
// Chosen when FieldCodec<T>::remap compiles for these arguments, which covers references, bindings
// and nested lists.
template <typename T>
struct ElementRemap<
    T, std::void_t<decltype(FieldCodec<T>::remap(std::declval<T&>(), std::declval<const RemapTable&>()))>> {
    static void apply(T& v, const RemapTable& t) { FieldCodec<T>::remap(v, t); }
};

template <typename T>
struct FieldCodec<std::vector<T>> {
    static constexpr const char* kind = "array";
    // References inside the elements follow a copied template like single ones do.
    static void remap(std::vector<T>& v, const RemapTable& t) {
        for (T& item : v) ElementRemap<T>::apply(item, t);
    }
    static bool read(const nlohmann::json& j, std::vector<T>& v, FieldContext& ctx) {
        if (!j.is_array()) return false;
        std::vector<T> out;
        out.reserve(j.size());
        bool ok = true;
        // Goes on past a bad element so that one read reports them all, and still appends a
        // default or partly read item in its place.
        for (size_t i = 0; i < j.size(); ++i) {
            T item{};
            if (!FieldCodec<T>::read(j[i], item, ctx)) {
                ctx.fault("element " + std::to_string(i) + " has a bad value " + detail::describe(j[i]));
                ok = false;
            }
            out.push_back(std::move(item));
        }
        // v is replaced even when ok is false. TypeBuilder::field passes a copy of the member and
        // drops it on failure, so the component keeps its old list; another caller must check the
        // result before using v.
        v = std::move(out);
        return ok;
    }
    static void write(const std::vector<T>& v, nlohmann::json& j) {
        j = nlohmann::json::array();
        for (const T& item : v) {
            nlohmann::json e;
            FieldCodec<T>::write(item, e);
            j.push_back(std::move(e));
        }
    }
};

// True for every list, since the list codec declares remap for any T; for a list of numbers the
// call then does nothing.
template <typename T, typename = void>
struct HasRemap : std::false_type {};
template <typename T>
struct HasRemap<
    T, std::void_t<decltype(FieldCodec<T>::remap(std::declval<T&>(), std::declval<const RemapTable&>()))>>
    : std::true_type {};

// Fills a TypeInfo with functions that take a plain Component& and cast it to T without a check,
// so they may only be given components that really are a T. Each call returns the builder for
// chaining. The TypeInfo is held by reference and must outlive the builder.
template <typename T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}
    TypeInfo& info() { return info_; }

    template <typename M>
    TypeBuilder& field(std::string name, M T::*member) {
        FieldInfo f;
        f.name = name;
        f.kind = FieldCodec<M>::kind;
        f.read = [member, name](Component& c, const nlohmann::json& j, FieldContext& ctx) {
            // The codec works on a copy of the current value, and the member is assigned only on
            // success. Whatever a codec leaves half done after an error never reaches the
            // component.
            M value = static_cast<T&>(c).*member;
            if (!FieldCodec<M>::read(j, value, ctx)) return false;
            static_cast<T&>(c).*member = std::move(value);
            return true;
        };
        f.write = [member](const Component& c, nlohmann::json& j) {
            FieldCodec<M>::write(static_cast<const T&>(c).*member, j);
        };
        // For types without references remap stays unset.
        if constexpr (HasRemap<M>::value)
            f.remap = [member](Component& c, const RemapTable& t) {
                FieldCodec<M>::remap(static_cast<T&>(c).*member, t);
            };
        // Fields are appended without a look for an equal name, unlike operations and sequences,
        // which are keyed by name and replaced.
        info_.fields.push_back(std::move(f));
        return *this;
    }

    TypeBuilder& op(std::string name, void (T::*fn)()) {
        // op and opArg share one entry per name, so an operation can have a form with an argument
        // and one without.
        OperationInfo& o = info_.operations[name];
        o.name = name;
        o.call = [fn](Component& c) { (static_cast<T&>(c).*fn)(); };
        return *this;
    }

    // An operation that a button calls with one argument (int, float, bool or string).
    template <typename A>
    TypeBuilder& opArg(std::string name, void (T::*fn)(A)) {
        using Plain = std::remove_cvref_t<A>;
        OperationInfo& o = info_.operations[name];
        o.name = name;
        o.callWithArgument = [fn](Component& c, const Value& v) {
            // A value of another type leaves the default: a string given to an int operation
            // arrives as 0.
            Plain arg{};
            if (const Plain* p = std::get_if<Plain>(&v))
                arg = *p;
            else if constexpr (std::is_same_v<Plain, float>) {
                // Binding arguments written as whole numbers are stored as int, so 3 has to be
                // converted here to reach a float operation as 3.0.
                if (const int* i = std::get_if<int>(&v)) arg = static_cast<float>(*i);
            }
            (static_cast<T&>(c).*fn)(arg);
        };
        // A call without an argument passes the default, such as 0 or an empty string. An op
        // already registered under the name is kept, and one registered later overwrites this, so
        // the order of the two does not matter.
        if (!o.call) o.call = [fn](Component& c) { (static_cast<T&>(c).*fn)(Plain{}); };
        return *this;
    }

    TypeBuilder& sequence(std::string name, Sequence (T::*fn)()) {
        // Stores a maker, not a sequence: Component::startSequence calls it by name and gets a new
        // Sequence each time.
        info_.sequences[name] = [fn](Component& c) { return (static_cast<T&>(c).*fn)(); };
        return *this;
    }

private:
    TypeInfo& info_;
};

// Detects a T::reflect callable without an object. A private one, or one with other parameters,
// counts as absent and raises no compile error.
template <typename T, typename = void>
struct HasReflect : std::false_type {};
template <typename T>
struct HasReflect<T, std::void_t<decltype(T::reflect(std::declval<TypeBuilder<T>&>()))>> : std::true_type {};

// Adds T to the global registry under its name, with what T::reflect lists.
template <typename T>
TypeBuilder<T> registerComponent(std::string name) {
    TypeInfo& info = TypeRegistry::global().add<T>(std::move(name));
    TypeBuilder<T> b(info);
    if constexpr (HasReflect<T>::value) {
        // Runs only while the info is empty; if add hands back one that is already filled, a
        // second run would append every field again.
        if (info.fields.empty() && info.operations.empty() && info.sequences.empty()) T::reflect(b);
    }
    // The builder is returned so that the caller can chain further fields and operations after
    // those from reflect.
    return b;
}

}  // namespace ak
