// Physics components as scenes use them: named fields read from scene data, copies from
// templates with bodies of their own, colliders moved under a body.
#include <nlohmann/json.hpp>

#include "PhysicsFixture.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/Reflect.h"

namespace ak::test {
namespace {

// Puts physics components through what a scene does to them: lookup by type name, field writes
// from JSON, template copies, reparenting and removal. A field value travels from the component's
// type info through FieldInfo::read into the component, with NoContext resolving every object and
// component reference to null and collecting fault messages. The body and collider tests follow
// one pattern: change the world, step, then judge the result by raycasts and transforms. The step
// matters, because those checks expect the physics world to have taken in the change.
class NoContext : public FieldContext {
public:
    std::vector<std::string> faults;
    SceneObject* resolveObject(const nlohmann::json&) override { return nullptr; }
    Component* resolveComponent(const nlohmann::json&) override { return nullptr; }
    void fault(std::string_view m) override { faults.emplace_back(m); }
};

class SceneUseTest : public PhysicsTest {
protected:
    void SetUp() override { registerPhysicsTypes(); }
    // A false return means either that the field is missing or that read refused the value. The
    // missing case also fails the test here, so a misspelt name cannot slip through an
    // EXPECT_FALSE(set(...)).
    bool set(Component& c, const char* field, const nlohmann::json& value) {
        const FieldInfo* f = c.typeInfo()->field(field);
        EXPECT_NE(f, nullptr) << field;
        return f && f->read(c, value, ctx);
    }
    NoContext ctx;
};

TEST_F(SceneUseTest, EveryTypeAndItsFieldsHaveNames) {
    struct Named {
        const char* type;
        std::vector<const char*> fields;
    };
    const Named all[] = {
        {"Rigidbody",
         {"mass", "drag", "angularDrag", "useGravity", "isKinematic", "interpolation", "maxAngularVelocity",
          "constraints", "centerOfMass"}},
        {"BoxCollider", {"isTrigger", "center", "size", "friction"}},
        {"SphereCollider", {"isTrigger", "center", "radius"}},
        {"CapsuleCollider", {"isTrigger", "center", "radius", "height", "direction"}},
        {"MeshCollider", {"isTrigger", "convex"}},
        {"TerrainCollider", {"isTrigger"}},
        {"WheelCollider",
         {"radius", "suspensionDistance", "spring", "damper", "targetPosition", "mass", "motorTorque",
          "brakeTorque", "steerAngle", "forwardFriction", "sidewaysFriction", "center"}},
        {"HingeJoint",
         {"connectedBody", "anchor", "axis", "useLimits", "minAngle", "maxAngle", "useMotor",
          "motorTargetVelocity", "motorForce"}},
    };
    for (const Named& n : all) {
        const TypeInfo* t = TypeRegistry::global().find(n.type);
        // Has to be an ASSERT, since t is dereferenced below. Missing fields use EXPECT instead,
        // so one run reports all of them for a type.
        ASSERT_NE(t, nullptr) << n.type;
        EXPECT_TRUE(t->create && t->clone) << n.type;
        for (const char* f : n.fields) EXPECT_NE(t->field(f), nullptr) << n.type << "." << f;
    }
}

TEST_F(SceneUseTest, FieldsReadFromSceneData) {
    SceneObject* o = world.createObject("Thing");
    auto* rb = o->addComponent<Rigidbody>();
    EXPECT_TRUE(set(*rb, "interpolation", "Interpolate"));
    EXPECT_EQ(rb->interpolation(), RigidbodyInterpolation::Interpolate);
    // An enum name that is not known must be refused through the return value.
    EXPECT_FALSE(set(*rb, "interpolation", "Sometimes"));
    auto* w = o->addComponent<WheelCollider>();
    // nlohmann turns a brace list of string-first pairs into a JSON object, so this is a curve
    // with two named members, while {2, 3, 4} further down becomes an array.
    EXPECT_TRUE(set(*w, "sidewaysFriction", {{"extremumValue", 1.2}, {"stiffness", 0.5}}));
    EXPECT_FLOAT_EQ(w->sidewaysFriction.extremumValue, 1.2f);
    EXPECT_FLOAT_EQ(w->sidewaysFriction.stiffness, 0.5f);
    EXPECT_FLOAT_EQ(w->sidewaysFriction.asymptoteValue, 0.8f) << "names left out keep their value";
    // Two kinds of refusal: a negative stiffness, and a bare number where an object is expected.
    // The stiffness still being 1 afterwards shows that neither left a value behind.
    EXPECT_FALSE(set(*w, "forwardFriction", {{"stiffness", -1}}));
    EXPECT_FALSE(set(*w, "forwardFriction", 3));
    EXPECT_FLOAT_EQ(w->forwardFriction.stiffness, 1.0f);
    auto* box = o->addComponent<BoxCollider>();
    EXPECT_TRUE(set(*box, "size", {2, 3, 4}));
    EXPECT_TRUE(set(*box, "isTrigger", true));
    EXPECT_TRUE(box->isTrigger());
}

TEST_F(SceneUseTest, TemplateCopiesGetBodiesOfTheirOwn) {
    ground();
    SceneObject* crate = world.createTemplate("Crate");
    crate->addComponent<BoxCollider>()->setSize({1, 1, 1});
    auto* rb = crate->addComponent<Rigidbody>();
    rb->setMass(20);
    rb->setDrag(0.5f);
    SceneObject* a = world.instantiate(*crate, {0, 3, 0}, Quaternion::identity());
    SceneObject* b = world.instantiate(*crate, {5, 6, 0}, Quaternion::identity());
    step(2);
    a->getComponent<Rigidbody>()->setVelocity({3, 0, 0});
    // 150 steps of 0.02 s are 3 s. The higher copy falls 5.5 m, a little over a second, so both
    // have long landed by then.
    step(150);
    EXPECT_FLOAT_EQ(b->getComponent<Rigidbody>()->mass(), 20.0f);
    EXPECT_FLOAT_EQ(b->getComponent<Rigidbody>()->drag(), 0.5f);
    // Half the height of the 1 m box: it rests on ground whose top is at y = 0.
    EXPECT_NEAR(a->transform().position().y, 0.5f, 0.03f);
    EXPECT_NEAR(b->transform().position().y, 0.5f, 0.03f);
    EXPECT_GT(a->transform().position().x, 0.5f);
    EXPECT_NEAR(b->transform().position().x, 5.0f, 0.01f) << "a push on one copy leaves the other";
    EXPECT_NEAR(crate->transform().position().y, 0.0f, 1e-6f) << "the template itself never moves";
}

TEST_F(SceneUseTest, ColliderMovedUnderABodyBecomesPartOfIt) {
    SceneObject* body = box("Truck", {0, 5, 0}, {2, 1, 4}, 1000.0f);
    auto* rb = body->getComponent<Rigidbody>();
    // Without gravity the truck stays at y = 5, so the rays below need to allow for sideways
    // travel only.
    rb->setUseGravity(false);
    // No mass is given, so this is a collider without a body. It spans y 5.5 to 6.5, flush on the
    // truck's top at 5.5, and a ray from above meets it first.
    SceneObject* cargo = box("Cargo", {0, 6, 0}, {1, 1, 1});
    step();
    RaycastHit hit;
    ASSERT_TRUE(physics.raycast({0, 20, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.rigidbody, nullptr);
    cargo->transform().setParent(&body->transform());
    step();
    ASSERT_TRUE(physics.raycast({0, 20, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->name(), "Cargo");
    EXPECT_EQ(hit.rigidbody, rb);
    rb->setVelocity({2, 0, 0});
    // 50 steps of 0.02 s at 2 m/s carry the truck 2 m, hence the ray at x = 2 below.
    step(50);
    EXPECT_NEAR(cargo->transform().position().x, 2.0f, 0.01f) << "rides along";
    ASSERT_TRUE(physics.raycast({2, 20, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->name(), "Cargo");
    // Taken off again: static where it was put down.
    cargo->transform().setParent(nullptr);
    step(50);
    // The cargo's local x under the truck was 0, so staying at 2 shows that leaving the parent
    // keeps the world position.
    EXPECT_NEAR(cargo->transform().position().x, 2.0f, 0.01f);
    ASSERT_TRUE(physics.raycast({2, 20, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.rigidbody, nullptr);
}

// Standing colliders are asleep in Bullet and only looked at when told they moved: a move
// through a parent, a layer change and a second collider on the same object must all still
// reach the physics world, and a body must still land on them.
TEST_F(SceneUseTest, StandingCollidersHearOfEveryChangeAndStayHard) {
    SceneObject* gate = world.createObject("Gate");
    SceneObject* bar = box("Bar", {0, 0, 5}, {2, 2, 1}, 0.0f, &gate->transform());
    auto* second = bar->addComponent<BoxCollider>();
    second->setSize({2, 2, 1});
    // Puts the second box behind the first: with the bar at z = 5 it spans z 6.5 to 7.5, while the
    // first starts at 4.5 and takes the ray.
    second->setCenter({0, 0, 2});
    step();
    RaycastHit hit;
    ASSERT_TRUE(physics.raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);

    // Only the parent's transform is written. The first box's near face goes from 4.5 to 4.5 + 4 =
    // 8.5.
    gate->transform().setPosition({0, 0, 4});
    step();
    ASSERT_TRUE(physics.raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 8.5f, 1e-3f) << "moved with its parent";

    // Takes away the first of the two box colliders; the check on hit.collider below proves that
    // the second is the one left.
    world.destroy(bar->getComponent<BoxCollider>());
    step();
    // World z is 4 + 3 = 7, the second box's centre is 7 + 2 = 9 and its near face 8.5. That
    // equals the earlier distance, so the collider has to be compared as well.
    bar->transform().setLocalPosition({0, 0, 3});
    step();
    ASSERT_TRUE(physics.raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, second);
    EXPECT_NEAR(hit.distance, 8.5f, 1e-3f) << "the collider left on the object still follows it";

    bar->setLayer(layers::kWater);
    step();
    // The same ray is cast with two opposite masks. Missing with water masked out and hitting with
    // water alone shows that the new layer replaced the old one.
    EXPECT_FALSE(
        physics.raycast({0, 0, 0}, {0, 0, 1}, hit, PhysicsSystem::kInfinity, ~layers::bit(layers::kWater)));
    EXPECT_TRUE(
        physics.raycast({0, 0, 0}, {0, 0, 1}, hit, PhysicsSystem::kInfinity, layers::bit(layers::kWater)));

    // Ground made and stepped long before the ball comes: asleep, and still hard.
    ground();
    step(100);
    // At x = 3 the ball falls clear of the bar, which reaches only to x = 1. Resting at y = 0.5,
    // its radius, means the ground stopped it.
    SceneObject* b = ball("Ball", {3, 4, 0}, 0.5f, 1.0f);
    step(150);
    EXPECT_NEAR(b->transform().position().y, 0.5f, 0.05f);
}

TEST_F(SceneUseTest, BoundsFollowRotationAndScale) {
    SceneObject* o = box("Plank", {1, 2, 3}, {4, 1, 1});
    o->transform().setRotation(Quaternion::euler(0, 90, 0));
    o->transform().setLocalScale({2, 1, 1});
    // Read without a step, so the bounds must come from the transform as it is now. The scale
    // makes the plank 4 × 2 = 8 long on its own x, and the quarter turn lays that along world z.
    // Height stays 1, so the top is at 2 + 0.5.
    Bounds b = o->getComponent<BoxCollider>()->bounds();
    EXPECT_NEAR(b.center.x, 1.0f, 1e-4f);
    EXPECT_NEAR(b.size().x, 1.0f, 1e-4f);
    EXPECT_NEAR(b.size().z, 8.0f, 1e-4f);
    EXPECT_NEAR(b.max().y, 2.5f, 1e-4f);
}

}  // namespace
}  // namespace ak::test
