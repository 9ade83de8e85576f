// Small components that scene-file tests load: one of each field kind, references between
// objects, operations that bindings call, and an asset type with its codec.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/scene/AssetRegistry.h"
#include "platform/scene/OperationBinding.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/SceneFile.h"

namespace sftest {

using namespace ak;

// The enumerators must stay in the same order as the names in the EnumNames specialisations below,
// where Kiri is entry 0 and Kanan entry 1.
enum class Side { Kiri, Kanan };
enum class Key { None, Space, Return, A };

struct FakeTexture {
    std::string name;
};

// A field type whose codec gives up by throwing, as a careless module's might.
struct Stubborn {
    int value = 0;
};

}  // namespace sftest

namespace ak {
// This specialisation and the ones after it have to come before the component classes: C++
// requires an explicit specialisation to be declared before anything that would instantiate the
// general template, and Door's reflect uses fields of these types.
template <>
struct EnumNames<sftest::Side> {
    static const std::vector<std::string>& names() {
        // A function-local static is built on the first call, so the names are ready however early
        // another static object asks for them.
        static const std::vector<std::string> n{"Kiri", "Kanan"};
        return n;
    }
};
template <>
struct EnumNames<sftest::Key> {
    static const std::vector<std::string>& names() {
        static const std::vector<std::string> n{"None", "Space", "Return", "A"};
        return n;
    }
};
template <>
struct FieldCodec<std::shared_ptr<sftest::FakeTexture>> {
    static constexpr const char* kind = "texture";
    static bool read(const nlohmann::json& j, std::shared_ptr<sftest::FakeTexture>& v, FieldContext& ctx) {
        return readAsset(j, v, "texture", ctx);
    }
    // The texture is not written out; the result is null, which the load tests read as an empty
    // decal.
    static void write(const std::shared_ptr<sftest::FakeTexture>&, nlohmann::json& j) { j = nullptr; }
};
template <>
struct FieldCodec<sftest::Stubborn> {
    static constexpr const char* kind = "stubborn";
    static bool read(const nlohmann::json&, sftest::Stubborn&, FieldContext&) {
        // Reading throws whatever the JSON holds, instead of returning false, so the loader meets
        // an exception halfway through filling a component.
        throw std::runtime_error("the codec gave up");
    }
    static void write(const sftest::Stubborn& v, nlohmann::json& j) { j = v.value; }
};
}  // namespace ak

namespace sftest {

class Door : public Component {
public:
    float angle = 0;
    int hits = 0;
    bool locked = false;
    std::string label;
    // The default differs from the [1, 0, 0] that the test file gives, so a field that was skipped
    // would be noticed.
    Vector3 axis{0, 1, 0};
    Quaternion rest;
    Color tint;
    Side side = Side::Kiri;
    Key key = Key::None;
    Ref<SceneObject> hinge;
    std::shared_ptr<FakeTexture> decal;
    // Each string is the key that scene files use under "fields", tied to the member it fills.
    // Renaming a member is harmless to the files, but changing a string breaks every file that
    // uses it.
    static void reflect(TypeBuilder<Door>& t) {
        t.field("angle", &Door::angle)
            .field("hits", &Door::hits)
            .field("locked", &Door::locked)
            .field("label", &Door::label)
            .field("axis", &Door::axis)
            .field("rest", &Door::rest)
            .field("tint", &Door::tint)
            .field("side", &Door::side)
            .field("key", &Door::key)
            .field("hinge", &Door::hinge)
            .field("decal", &Door::decal);
    }
};

class Bus : public Component {
public:
    Ref<Door> door;
    Ref<SceneObject> seat;
    Ref<Component> anything;
    std::vector<Ref<SceneObject>> stops;
    std::vector<Ref<Door>> doors;
    // What awake saw: references are set before any awake of the same load.
    bool doorSetAtAwake = false;
    int awakes = 0;
    void awake() override {
        ++awakes;
        // The state is recorded at this moment because a later look at door could not tell whether
        // it was set before or after awake ran.
        doorSetAtAwake = static_cast<bool>(door);
    }
    static void reflect(TypeBuilder<Bus>& t) {
        t.field("door", &Bus::door)
            .field("seat", &Bus::seat)
            .field("anything", &Bus::anything)
            .field("stops", &Bus::stops)
            .field("doors", &Bus::doors);
    }
};

// The garage list: templates by name.
class Garage : public Component {
public:
    std::vector<Ref<SceneObject>> vehicles;
    Ref<Bus> shown;
    static void reflect(TypeBuilder<Garage>& t) {
        t.field("vehicles", &Garage::vehicles).field("shown", &Garage::shown);
    }
};

// Operations without a parameter are registered with op and those with one through opArg, whose
// member function sets the argument type a binding must supply. Only count is registered as a
// field; level and last change through the operations alone, so a value in them shows that a call
// arrived.
class Counter : public Component {
public:
    int count = 0;
    float level = 0;
    std::string last;
    void Tambah() { ++count; }
    void TambahN(int n) { count += n; }
    void Setel(float v) { level = v; }
    void Tulis(std::string s) { last = std::move(s); }
    void Rusak() { throw std::runtime_error("the counter broke"); }
    static void reflect(TypeBuilder<Counter>& t) {
        t.field("count", &Counter::count)
            .op("Tambah", &Counter::Tambah)
            .opArg("TambahN", &Counter::TambahN)
            .opArg("Setel", &Counter::Setel)
            .opArg("Tulis", &Counter::Tulis)
            .op("Rusak", &Counter::Rusak);
    }
};

class Button : public Component {
public:
    OperationBinding onClick;
    std::vector<OperationBinding> onPress;
    static void reflect(TypeBuilder<Button>& t) {
        t.field("onClick", &Button::onClick).field("onPress", &Button::onPress);
    }
};

// Setting this component's single field from a file goes through the throwing codec.
class Fragile : public Component {
public:
    Stubborn stubborn;
    static void reflect(TypeBuilder<Fragile>& t) { t.field("stubborn", &Fragile::stubborn); }
};

// Not default-constructible: cannot come from a file.
class Fixed : public Component {
public:
    explicit Fixed(int v) : value(v) {}
    int value;
};

inline void registerTypes() {
    registerComponent<Door>("Door");
    registerComponent<Bus>("Bus");
    registerComponent<Garage>("Garage");
    registerComponent<Counter>("Counter");
    registerComponent<Button>("Button");
    // Fixed has no default constructor and declares no reflect of its own, so registerComponent
    // must accept such a type even though a file cannot create it.
    registerComponent<Fixed>("Fixed");
    registerComponent<Fragile>("Fragile");
}

// The first object with this name anywhere in the active scene, active or not.
inline SceneObject* findAny(World& w, std::string_view name) {
    SceneObject* found = nullptr;
    w.forEachLiveObject([&](SceneObject& o) {
        // The visit goes through all the objects without stopping early, so the check on found is
        // what keeps the first match when several share the name.
        if (!found && o.name() == name) found = &o;
    });
    return found;
}

// Names are put in front while walking up the parents, so Hinge becomes "Door/Hinge" and then
// "Bus/Door/Hinge". A root object gives just its own name.
inline std::string pathOf(const SceneObject& o) {
    std::string p = o.name();
    for (Transform* t = o.transform().parent(); t; t = t->parent()) p = t->object().name() + "/" + p;
    return p;
}

}  // namespace sftest
