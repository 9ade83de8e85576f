// A copied component (what instantiating a template or a live object makes): every field the
// scene format knows comes across, and what the original was doing (its body, voice, particles,
// listeners, held fingers, axis driver) does not. Each row sets the fields away from their
// defaults, puts the original to work, copies its object and compares.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/AudioTypes.h"
#include "platform/input/InputSystem.h"
#include "platform/input/InputTypes.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTypes.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTypes.h"
#include "platform/vehicle/VehiclePhysics.h"

using namespace ak;

namespace {

// Runs one test body over a table of component kinds. For each row the test builds a fresh
// CopyWorld, lets the row's make function add a component, shift its plain fields and start it
// working, then records the fields, instantiates the object and compares the copy's fields with
// that record. The row's check function comes last, because it changes both components and may
// destroy the original. Field access goes through the reflected field list, and the context here
// resolves no object or component, which is enough for plain values.
class NoScene : public FieldContext {
public:
    SceneObject* resolveObject(const nlohmann::json&) override { return nullptr; }
    Component* resolveComponent(const nlohmann::json&) override { return nullptr; }
    void fault(std::string_view) override {}
};

// Values to try in place of a field's current one, for the kinds that hold plain values.
std::vector<nlohmann::json> otherValues(const std::string& kind, const nlohmann::json& now) {
    // Halves each number and adds 0.25, so 1 becomes 0.75 and 0 becomes 0.25. A value of 0.5 maps
    // to itself, which is why float also offers now + 1.0.
    auto shift = [](nlohmann::json j) {
        // Keeps positive numbers positive and 0..1 inside 0..1.
        std::function<void(nlohmann::json&)> walk = [&](nlohmann::json& v) {
            // Works in place through the reference and goes down into arrays and objects, so a
            // vector moves in every number it holds. Strings and booleans inside are left alone.
            if (v.is_number())
                v = v.get<double>() * 0.5 + 0.25;
            else if (v.is_structured())
                for (auto& e : v) walk(e);
        };
        walk(j);
        return j;
    };
    if (kind == "bool") return {!now.get<bool>()};
    // Two candidates, because a setter may clamp: a field already at its upper limit can refuse
    // the step up and still accept the step down.
    if (kind == "int") return {now.get<int64_t>() + 1, now.get<int64_t>() - 1};
    if (kind == "float") return {shift(now), now.get<double>() + 1.0};
    if (kind == "string") return {now.get<std::string>() + "x"};
    // One of these may be the present value. That one does not count as a move, and moveEveryField
    // goes on to the next.
    if (kind == "enum") return {0, 1, 2, 3};
    if (kind == "vector2" || kind == "vector3" || kind == "vector4" || kind == "color" || kind == "rect" ||
        kind == "rotation")
        return {shift(now)};
    return {};  // references, assets, bindings and lists: the rows set those they need
}

bool plainKind(const std::string& kind) {
    // Asks otherValues with a dummy value and takes an empty list to mean not plain. The dummy
    // must have the right JSON type for bool and string, since get() throws on a mismatch; a
    // number serves for the rest.
    return !otherValues(kind, kind == "bool"     ? nlohmann::json(false)
                              : kind == "string" ? nlohmann::json("")
                                                 : nlohmann::json(0))
                .empty();
}

// Moves every plain field of c away from the value it has; false names a field that would not move.
::testing::AssertionResult moveEveryField(Component& c) {
    // Fields are changed through the same read and write functions that the comparison relies on,
    // and each accepted value is left in place. A field passes only if writing it back shows a
    // difference.
    NoScene ctx;
    for (const FieldInfo& f : c.typeInfo()->fields) {
        if (!plainKind(f.kind)) continue;
        nlohmann::json before;
        f.write(c, before);
        bool moved = false;
        for (const nlohmann::json& v : otherValues(f.kind, before)) {
            nlohmann::json after;
            // When read refuses the value, after stays null and the next candidate is tried. A
            // value that was accepted but clamped back to the old one is caught by the comparison
            // below.
            if (f.read(c, v, ctx)) f.write(c, after);
            if (!after.is_null() && after != before) {
                moved = true;
                break;
            }
        }
        // Stops at the first field that stays put, so the fields after it are not tried.
        if (!moved)
            return ::testing::AssertionFailure()
                   << "field " << f.name << " (" << f.kind << ") kept " << before;
    }
    return ::testing::AssertionSuccess();
}

// Takes in every reflected field, including the references, assets and lists that moveEveryField
// skips, so whatever a row sets in those is compared too.
nlohmann::json fieldsOf(const Component& c) {
    nlohmann::json j = nlohmann::json::object();
    for (const FieldInfo& f : c.typeInfo()->fields) f.write(c, j[f.name]);
    return j;
}

// Members are initialised in the order they are declared, so world has to come first: each system
// below is added to it and kept here by reference.
struct CopyWorld {
    World world;
    PhysicsSystem& physics = physicsOf(world);
    AudioSystem& audio =
        world.addSystem(std::make_unique<AudioSystem>(AudioOptions{AudioOptions::Output::Headless}));
    RenderSystem& render = world.addSystem(std::make_unique<RenderSystem>(world, nullptr));
    InputSystem& input = world.addSystem(std::make_unique<InputSystem>());
    UiSystem& ui = world.addSystem(std::make_unique<UiSystem>(world, AK_ASSET_DIR "/fonts"));
    int clicks = 0;

    CopyWorld() {
        registerPhysicsTypes();
        registerAudioTypes();
        registerRenderTypes();
        registerInputTypes();
        registerUiTypes();
        registerVehicleTypes();
        // The Camera row relies on this size: its copy has to report 1280 / 720, about 1.778.
        input.setScreenSize(1280, 720);
        ui.setScreenSize(1280, 720);
    }
};

// The kind also becomes part of the object's name and of the test's name, so it must be unique in
// the table and made of letters and digits.
struct Row {
    const char* kind;
    // Adds the component to `o`, its fields already moved by the test, and puts it to work.
    std::function<Component*(SceneObject& o, CopyWorld& w)> make;
    // The copy starts afresh and on its own; the original goes on as it was.
    std::function<void(Component& original, Component& copy, CopyWorld& w)> check;
};

// Wraps a function written for T in the signature the table needs. The fields are moved before
// work runs, so work has the last word and can reset any that would hinder it. T has to be named
// by the caller, as it can't be deduced from a lambda.
template <typename T>
std::function<Component*(SceneObject&, CopyWorld&)> making(std::function<void(T&, CopyWorld&)> work) {
    return [work](SceneObject& o, CopyWorld& w) -> Component* {
        T* c = o.addComponent<T>();
        // EXPECT rather than ASSERT, because ASSERT returns void and this lambda returns a
        // pointer.
        EXPECT_TRUE(moveEveryField(*c));
        work(*c, w);
        return c;
    };
}

// The casts are unchecked. They hold because the row's own make function created the original as T
// and the test picks the copy by the same typeInfo.
template <typename T>
std::function<void(Component&, Component&, CopyWorld&)> checking(std::function<void(T&, T&, CopyWorld&)> fn) {
    return [fn](Component& a, Component& b, CopyWorld& w) { fn(static_cast<T&>(a), static_cast<T&>(b), w); };
}

const Row kRows[] = {
    {"Rigidbody", making<Rigidbody>([](Rigidbody& rb, CopyWorld& w) {
         // Moving every field has flipped the flags and shifted the numbers, so the body is made
         // free to move again before it gets its speed.
         rb.setKinematic(false);
         rb.setConstraints(0);
         rb.setVelocity({0, 0, 5});
         w.world.runFrames(2, 0.02);
     }),
     checking<Rigidbody>([](Rigidbody& orig, Rigidbody& copy, CopyWorld&) {
         // No frame runs between instantiate and this line, so gravity has had no time to give the
         // copy any speed.
         EXPECT_NEAR(copy.velocity().magnitude(), 0.0f, 1e-6f) << "a copy starts at rest";
         copy.setVelocity({0, 0, -5});
         // With a shared body the original would now read -5 instead of its own forward speed.
         EXPECT_GT(orig.velocity().z, 1.0f) << "the copy moves its own body";
     })},
    {"BoxCollider", making<BoxCollider>([](BoxCollider& box, CopyWorld&) {
         // Back to a solid unit box after the field moves. The centre stays shifted, so the check
         // has to work out where each box really is.
         box.setIsTrigger(false);
         box.setSize({1, 1, 1});
     }),
     checking<BoxCollider>([](BoxCollider& orig, BoxCollider& copy, CopyWorld& w) {
         w.world.runFrames(1, 0.02);
         for (BoxCollider* b : {&orig, &copy}) {
             RaycastHit hit;
             // Starts 10 above the box's centre. The top face is 0.5 above it, so the hit comes
             // after about 9.5, within the 20 allowed. The copy stands 20 away along x, so neither
             // ray can meet the other box.
             const Vector3 top = b->transform().transformPoint(b->center()) + Vector3{0, 10, 0};
             ASSERT_TRUE(w.physics.raycast(top, Vector3::down(), hit, 20.0f));
             EXPECT_EQ(hit.collider, b) << "each has its own shape where it stands";
         }
     })},
    {"AudioSource", making<AudioSource>([](AudioSource& s, CopyWorld&) {
         s.setPlayOnAwake(false);
         s.setMute(false);
         // One second of a constant level. No frames run in this row, so the clip can't finish
         // before the check.
         s.setClip(AudioClip::fromSamples("hum", std::vector<float>(48000, 0.25f), 1, 48000));
         s.play();
     }),
     checking<AudioSource>([](AudioSource& orig, AudioSource& copy, CopyWorld&) {
         EXPECT_EQ(copy.clip(), orig.clip());
         EXPECT_FALSE(copy.isPlaying()) << "a copy is silent until played";
         // The copy starts before the original stops; if they shared a voice, that stop would
         // silence both.
         copy.play();
         orig.stop();
         EXPECT_TRUE(copy.isPlaying()) << "and plays on a voice of its own";
     })},
    {"MeshRenderer", making<MeshRenderer>([](MeshRenderer& r, CopyWorld&) {
         r.mesh = MeshBuilder::box();
         r.setSharedMaterial(Material::create("Lit", Color::red(), "paint"));
         r.material()->color = Color::blue();  // the original's own instance
     }),
     checking<MeshRenderer>([](MeshRenderer& orig, MeshRenderer& copy, CopyWorld&) {
         EXPECT_EQ(copy.mesh, orig.mesh);
         EXPECT_EQ(copy.sharedMaterial(), orig.sharedMaterial()) << "the materials as given";
         const MaterialPtr mine = copy.material();
         EXPECT_NE(mine, orig.material()) << "the instance stays the original's own";
         // Green on the copy's instance must not reach the original, which has to stay blue.
         mine->color = Color::green();
         EXPECT_EQ(orig.material()->color, Color::blue());
     })},
    {"ParticleSystem", making<ParticleSystem>([](ParticleSystem& p, CopyWorld&) {
         p.playOnAwake = false;
         // Room for the five particles and a life of ten seconds, so neither the limit nor age can
         // change the count the check expects.
         p.maxParticles = 100;
         p.startLifetimeMin = p.startLifetimeMax = 10.0f;
         p.play();
         p.emit(5);
     }),
     checking<ParticleSystem>([](ParticleSystem& orig, ParticleSystem& copy, CopyWorld&) {
         EXPECT_EQ(orig.particleCount(), 5);
         EXPECT_EQ(copy.particleCount(), 0);
         EXPECT_FALSE(copy.isPlaying());
         EXPECT_EQ(copy.time(), 0.0f);
     })},
    {"Camera", making<Camera>([](Camera& c, CopyWorld&) {
         // The full-screen rect lets the copy's aspect come straight from the screen, while the
         // original keeps the 3.0 forced on it.
         c.rect = {0, 0, 1, 1};
         c.setAspect(3.0f);
     }),
     checking<Camera>([](Camera& orig, Camera& copy, CopyWorld&) {
         EXPECT_FLOAT_EQ(orig.aspect(), 3.0f);
         EXPECT_NEAR(copy.aspect(), 1280.0f / 720.0f, 1e-4f) << "a copy follows its own screen";
     })},
    {"Button", making<Button>([](Button& b, CopyWorld& w) {
         b.interactable = true;
         b.addListener([&w] { ++w.clicks; });
         // A press with no release, so the original is still held when it is copied.
         PointerEvent down;
         down.pointerId = 3;
         b.onPointerDown(down);
     }),
     checking<Button>([](Button& orig, Button& copy, CopyWorld& w) {
         EXPECT_TRUE(orig.isPressed());
         EXPECT_FALSE(copy.isPressed()) << "no finger holds the copy";
         copy.click();
         EXPECT_EQ(w.clicks, 0) << "code listened to the original only";
         // Shows that the listener does work, so the zero above means the copy has none and not
         // that clicks go uncounted.
         orig.click();
         EXPECT_EQ(w.clicks, 1);
     })},
    {"Slider", making<Slider>([](Slider& s, CopyWorld&) {
         // A 0 to 1 range without whole numbers lets 0.7 and 0.2 through unclamped and unrounded.
         s.minValue = 0.0f;
         s.maxValue = 1.0f;
         s.wholeNumbers = false;
         s.axisName = "CopyAxis";
         s.setEnabled(false);
         s.setEnabled(true);
         s.setValue(0.7f);
     }),
     checking<Slider>([](Slider& orig, Slider& copy, CopyWorld& w) {
         copy.setValue(0.2f);
         // The original goes only after the copy has set its value, so an axis still tied to the
         // original would not read 0.2 here. orig must not be used after the frame below.
         w.world.destroy(&orig.object());
         w.world.runFrames(1, 0.02);
         EXPECT_NEAR(w.input.getAxisRaw("CopyAxis"), 0.2f, 1e-4f) << "the copy drives the axis itself";
     })},
    {"VehiclePhysics", making<VehiclePhysics>([](VehiclePhysics& v, CopyWorld&) {
         v.setThrottle(0.8f);
         v.setSteering(-0.5f);
     }),
     checking<VehiclePhysics>([](VehiclePhysics& orig, VehiclePhysics& copy, CopyWorld&) {
         EXPECT_FLOAT_EQ(orig.throttle(), 0.8f);
         // The driver's inputs stay behind with the original, while the torque curve, which is
         // part of the design, is the same in both.
         EXPECT_EQ(copy.throttle(), 0.0f);
         EXPECT_EQ(copy.steering(), 0.0f);
         EXPECT_EQ(copy.gear(), 1);
         EXPECT_EQ(copy.torqueCurve, orig.torqueCurve);
     })},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Row's namespace. Without
// it a failing parameter would be printed as raw bytes.
void PrintTo(const Row& row, std::ostream* os) {
    *os << row.kind;
}

class CopiedComponent : public ::testing::TestWithParam<Row> {};

TEST_P(CopiedComponent, EveryFieldComesAcrossAndNothingItWasDoing) {
    const Row& row = GetParam();
    CopyWorld w;
    SceneObject* o = w.world.createObject(std::string("Original") + row.kind);
    Component* orig = row.make(*o, w);
    ASSERT_NE(orig, nullptr);
    // Taken after make, so it includes what work set, and before the copy is made, so a change
    // that copying caused in the original could not hide a difference.
    const nlohmann::json fields = fieldsOf(*orig);

    SceneObject* c = w.world.instantiate(*o, {20, 0, 0}, Quaternion::identity());
    ASSERT_NE(c, nullptr);
    Component* copy = nullptr;
    // Matches by the identity of the type record, as the object may carry other components. With
    // several of the same type the last would win.
    for (const auto& comp : c->components())
        if (comp->typeInfo() == orig->typeInfo()) copy = comp.get();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(fieldsOf(*copy), fields);
    EXPECT_EQ(copy->enabled(), orig->enabled());
    EXPECT_EQ(&copy->object(), c) << "the copy belongs to its own object";
    row.check(*orig, *copy, w);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CopiedComponent, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& i) { return std::string(i.param.kind); });

}  // namespace
