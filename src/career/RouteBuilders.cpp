// Low-poly roadside groups made in code. Child order matters: the bus's components find a stop's
// walkers and a job's parts by index, so every builder adds the children in that order first.
#include "career/RouteBuilders.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>

#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/animation/ClipLibrary.h"
#include "platform/animation/HumanClips.h"
#include "platform/animation/HumanFigure.h"
#include "platform/core/Log.h"
#include "platform/kits/MapMarker.h"
#include "platform/kits/WaypointMover.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/scene/World.h"

namespace ak {

namespace {

// Eight walkers at 0.8 m stand in a row 5.6 m long from first to last, wider than the 3.9 m roof.
constexpr int kMaxWalkers = 8;
constexpr float kWalkerSpacing = 0.8f;  // side by side in front of the shelter
constexpr float kKerbGap = 2.2f;        // from the lane centre: just clear of the bus's side
constexpr float kCrateSize = 0.9f;
constexpr float kMarkerRadius = 2.2f;
constexpr float kMarkerHeight = 3.0f;

// Turns about the vertical axis only, so everything placed with it stays upright.
Quaternion headingRotation(float heading) {
    return Quaternion::euler(0.0f, heading, 0.0f);
}
Vector3 forwardOf(float heading) {
    return headingRotation(heading) * Vector3::forward();
}

bool finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Bad places (NaN from a broken layout) would put the group nowhere and poison physics.
RoadsidePlace sane(const RoadsidePlace& p, const char* what) {
    RoadsidePlace out = p;
    // One bad number rejects the whole place, since a good position with a NaN heading would still
    // give a broken rotation. The default place replaces all four values.
    if (!finite(p.position) || !finite(p.stopPoint) || !std::isfinite(p.facing) ||
        !std::isfinite(p.stopHeading)) {
        log::error("Route builder: the {} place is not a finite position; it is built at the origin", what);
        out = RoadsidePlace{};
    }
    return out;
}

// Moves the vertices and not the object, so the object's origin can stay at a joint or on the
// ground while the mesh sits off it.
MeshPtr shifted(const MeshPtr& mesh, const Vector3& offset) {
    return MeshBuilder::merge({{mesh, Matrix4x4::translate(offset)}});
}

MaterialPtr lit(const Color& c, std::string name) {
    return Material::create("Lit", c, std::move(name));
}

// Takes a world pose although the object is parented: it is created under the parent first and
// placed afterwards. The order of these calls sets the child indices that the bus's components
// read.
SceneObject* child(World& world, std::string name, SceneObject& parent, const Vector3& worldPosition,
                   const Quaternion& worldRotation) {
    SceneObject* o = world.createObject(std::move(name), &parent.transform());
    o->transform().setPositionAndRotation(worldPosition, worldRotation);
    return o;
}

void makeZone(SceneObject& o, const char* tag) {
    o.setTag(tag);
    o.setLayer(layers::kIgnoreRaycast);  // sight rays and cameras look through it
    auto* box = o.addComponent<BoxCollider>();
    box->setIsTrigger(true);
    box->setSize(kStopZoneSize);
    // Raised by half its height, so the box stands on the object's origin and does not reach below
    // the ground.
    box->setCenter({0.0f, kStopZoneSize.y * 0.5f, 0.0f});
}

// A see-through column standing on the bus's stopping point, and its icon on the maps.
void makeMarker(SceneObject& o, const Color& c) {
    // Only the red, green and blue of the colour are used for the column, at a fixed opacity of
    // 0.35; the map icon gets the colour unchanged.
    auto mat = Material::create("Unlit", Color(c.r, c.g, c.b, 0.35f), "route marker");
    mat->blend = BlendMode::Transparent;
    auto* r = o.addComponent<MeshRenderer>(
        shifted(MeshBuilder::cylinder(kMarkerRadius, kMarkerHeight, 24), {0.0f, kMarkerHeight * 0.5f, 0.0f}),
        mat);
    r->castShadows = false;
    r->receiveShadows = false;
    o.addComponent<MapMarker>()->color = c;
}

// Small deterministic generator for clothes and pace.
struct Dice {
    // The state relies on unsigned arithmetic wrapping around; a signed type would overflow.
    uint32_t s;
    // Keeps the upper 24 bits and divides by 2^24, which a float holds exactly, so the result is
    // at least 0 and stays below 1. With a state of 1 the next state is 1015568748 and the draw is
    // about 0.236.
    float next() {
        s = s * 1664525u + 1013904223u;
        return float(s >> 8) / float(1u << 24);
    }
};

// One set serves every walker of a stop, and left and right limbs share the same mesh.
struct FigureMeshes {
    MeshPtr hips, torso, head, upperArm, foreArm, hand, thigh, shin, foot;
};

// Each part hangs from its joint the way the joint's child lies (docs/animation.md).
FigureMeshes figureMeshes() {
    FigureMeshes m;
    m.hips = shifted(MeshBuilder::box({0.34f, 0.22f, 0.2f}), {0.0f, 0.02f, 0.0f});
    m.torso = shifted(MeshBuilder::box({0.38f, 0.5f, 0.22f}), {0.0f, 0.22f, 0.0f});
    m.head = shifted(MeshBuilder::sphere(0.12f, 10, 8), {0.0f, 0.1f, 0.0f});
    // Limbs are shifted down by half their length so that they start at the joint: 0.28 m of upper
    // arm moved by 0.14 m runs from 0 to -0.28, and turning the joint swings it from its top end.
    m.upperArm = shifted(MeshBuilder::box({0.1f, 0.28f, 0.1f}), {0.0f, -0.14f, 0.0f});
    m.foreArm = shifted(MeshBuilder::box({0.09f, 0.25f, 0.09f}), {0.0f, -0.125f, 0.0f});
    m.hand = shifted(MeshBuilder::box({0.08f, 0.1f, 0.05f}), {0.0f, -0.05f, 0.0f});
    m.thigh = shifted(MeshBuilder::box({0.14f, 0.42f, 0.14f}), {0.0f, -0.21f, 0.0f});
    m.shin = shifted(MeshBuilder::box({0.12f, 0.42f, 0.12f}), {0.0f, -0.21f, 0.0f});
    // The forward shift makes the foot reach 0.16 m ahead of the ankle and 0.06 m behind it.
    m.foot = shifted(MeshBuilder::box({0.1f, 0.06f, 0.22f}), {0.0f, -0.03f, 0.05f});
    return m;
}

// Puts each mesh on the joint's own object, so the parts follow the animated joints without
// skinning. A joint that the figure lacks is skipped and the rest is still dressed.
void dress(SceneObject& figure, const FigureMeshes& m, const MaterialPtr& shirt, const MaterialPtr& skin,
           const MaterialPtr& trousers, const MaterialPtr& shoes) {
    auto put = [&](HumanJoint j, const MeshPtr& mesh, const MaterialPtr& mat) {
        if (Transform* t = figure.transform().find(human::path(j)))
            t->object().addComponent<MeshRenderer>(mesh, mat);
    };
    using J = HumanJoint;
    put(J::Hips, m.hips, trousers);
    put(J::Spine, m.torso, shirt);
    put(J::Head, m.head, skin);
    for (auto [arm, fore, hand] : {std::tuple{J::LeftArm, J::LeftForeArm, J::LeftHand},
                                   std::tuple{J::RightArm, J::RightForeArm, J::RightHand}}) {
        put(arm, m.upperArm, shirt);
        put(fore, m.foreArm, skin);
        put(hand, m.hand, skin);
    }
    for (auto [up, leg, foot] : {std::tuple{J::LeftUpLeg, J::LeftLeg, J::LeftFoot},
                                 std::tuple{J::RightUpLeg, J::RightLeg, J::RightFoot}}) {
        put(up, m.thigh, trousers);
        put(leg, m.shin, trousers);
        put(foot, m.foot, shoes);
    }
}

// The open side faces +z: the wall stands at -0.7 and the posts at 0.85. The parts' order must
// match the material list that buildPassengerStop assigns, which has three entries for four parts.
MeshPtr shelterMesh() {
    const Vector3 one{1, 1, 1};
    auto part = [&](const Vector3& size, const Vector3& at) {
        return MeshBuilder::Part{MeshBuilder::box(size), Matrix4x4::trs(at, Quaternion::identity(), one)};
    };
    // Sub-meshes: back wall (textured), roof, then the posts (which repeat the last material).
    return MeshBuilder::merge(
        {part({3.6f, 2.5f, 0.08f}, {0.0f, 1.25f, -0.7f}), part({3.9f, 0.12f, 1.9f}, {0.0f, 2.6f, 0.05f}),
         part({0.1f, 2.55f, 0.1f}, {-1.8f, 1.28f, 0.85f}), part({0.1f, 2.55f, 0.1f}, {1.8f, 1.28f, 0.85f})},
        true);
}

}  // namespace

// Makes one state per clip under the clip's own name. A clip the library does not have still gets
// its state, with no clip and the default length and loop, so the three names exist either way.
std::shared_ptr<AnimatorController> walkerController() {
    ClipLibrary clips;
    human::addHumanClips(clips);
    auto controller = std::make_shared<AnimatorController>();
    controller->name = "walker";
    AnimatorLayer layer;
    layer.name = "Base";
    for (const char* name : {"idle1", "walk", "run"}) {
        AnimatorState s;
        s.name = name;
        s.clipName = name;
        s.clip = clips.find(name);
        if (s.clip) {
            s.length = s.clip->length;
            s.loop = s.clip->loop;
        }
        layer.states.push_back(std::move(s));
    }
    controller->layers.push_back(std::move(layer));
    controller->finalize();
    return controller;
}

// Builds the root with the trigger as child 0, the walkers group as child 1 and the shelter after
// them. PenumpangManager goes from the trigger to its parent and takes child 1 as the walkers, so
// nothing may be inserted before that group.
PassengerStopObjects buildPassengerStop(World& world, const RoadsidePlace& where,
                                        const PassengerStopLook& look) {
    const RoadsidePlace place = sane(where, "passenger stop");
    int count = look.walkers;
    // An out-of-range count is corrected, not refused: 0 builds one walker and 12 builds eight.
    if (count < 1 || count > kMaxWalkers) {
        log::warning("Route builder: a stop holds 1 to {} walkers, not {}; {} are built", kMaxWalkers, count,
                     std::clamp(count, 1, kMaxWalkers));
        count = std::clamp(count, 1, kMaxWalkers);
    }
    // Without a controller from the caller each stop builds its own; passing one in lets many
    // stops share it. Within a stop all the walkers use the same one.
    std::shared_ptr<AnimatorController> controller = look.controller ? look.controller : walkerController();

    PassengerStopObjects out;
    World::Batch batch(world);  // the whole group exists before any of it wakes
    const Quaternion facing = headingRotation(place.facing);
    const Quaternion along = headingRotation(place.stopHeading);

    out.root = world.createObject("Halte");
    out.root->transform().setPositionAndRotation(place.position, facing);

    // Stands at the bus's stopping point and lies along the bus's heading, not the shelter's.
    out.trigger = child(world, "ZonaHalte", *out.root, place.stopPoint, along);
    makeZone(*out.trigger, "Penumpang");

    out.walkers = child(world, "Penumpang", *out.root, place.position, facing);
    // The path sits inside the walkers group but carries no mover, so collectMovers still finds
    // only the figures.
    out.path = child(world, "Jalur", *out.walkers, place.position, facing);
    // From the front of the shelter to the kerb beside the bus's door; the bus adds the door.
    Vector3 toKerb = place.position - place.stopPoint;
    // Only the horizontal direction counts, so the kerb point keeps the stop point's height. With
    // the shelter at (4, 0, 0) and the stop at the origin, the direction is (1, 0, 0) and the kerb
    // point (2.2, 0, 0).
    toKerb.y = 0.0f;
    // A shelter within a centimetre of the stop point gives no usable direction. The shelter is
    // then taken to face the road, so the kerb lies behind its facing.
    toKerb = toKerb.sqrMagnitude() > 1e-4f ? toKerb.normalized() : -forwardOf(place.facing);
    const Vector3 kerbSide = place.stopPoint + toKerb * kKerbGap;
    // At 1.6 m this point is clear of the roof, whose front edge is at 1.0 m, so walkers leave the
    // shelter before heading for the kerb.
    child(world, "Titik1", *out.path, out.root->transform().transformPoint({0.0f, 0.0f, 1.6f}), facing);
    child(world, "Titik2", *out.path, kerbSide, facing);

    out.shelter = child(world, "Bangunan", *out.root, place.position, facing);
    std::vector<MaterialPtr> shelterMats;
    auto wall = lit(Color::white(), "shelter wall");
    if (look.shelterTexture)
        wall->mainTexture = look.shelterTexture;
    else
        wall->color = Color(0.55f, 0.65f, 0.75f);
    out.shelter->addComponent<MeshRenderer>(shelterMesh(), wall)->sharedMaterials = {
        wall, lit(Color(0.35f, 0.38f, 0.42f), "shelter roof"), lit(Color(0.2f, 0.2f, 0.22f), "shelter post")};
    // Solid only at the back wall, and thicker than the 0.08 m that is drawn; the posts and the
    // roof get no collider.
    auto* wallBox = out.shelter->addComponent<BoxCollider>();
    wallBox->setSize({3.6f, 2.6f, 0.3f});
    wallBox->setCenter({0.0f, 1.3f, -0.7f});

    // The walk switch belongs to the world module, which builds on this one: it is added by its
    // registered name, the way a scene file adds it.
    const TypeInfo* walkSwitch = TypeRegistry::global().find("CharacterWalk");
    // Checked before the loop, so a missing type is reported once per stop and not once per
    // walker.
    if (!walkSwitch || !walkSwitch->create)
        log::warning(
            "Route builder: \"CharacterWalk\" is not registered (registerWorldTypes); the stop's walkers "
            "move without walking");

    const FigureMeshes meshes = figureMeshes();
    const MaterialPtr skin = lit(Color(0.78f, 0.58f, 0.42f), "skin");
    const MaterialPtr shoes = lit(Color(0.12f, 0.1f, 0.1f), "shoes");
    // The same seed dresses a stop the same way again. The multiplier spreads neighbouring seeds:
    // 1 starts at 2654435762 and 2 at 1013904227. Each walker takes seven draws, so an extra draw
    // changes the look of every walker after it.
    Dice dice{look.seed * 2654435761u + 1u};
    for (int i = 0; i < count; ++i) {
        // Centres the row on the shelter: three walkers stand at -0.8, 0 and 0.8, two at -0.4 and
        // 0.4.
        const float x = (float(i) - float(count - 1) * 0.5f) * kWalkerSpacing;
        std::string name = "Penumpang";  // spelled out: g++ 12 warns falsely on a literal + to_string
        name += std::to_string(i + 1);
        SceneObject* fig = human::buildFigure(world, name, &out.walkers->transform());
        fig->transform().setPositionAndRotation(out.root->transform().transformPoint({x, 0.0f, 0.3f}),
                                                facing);
        // JumlahPenumpang counts colliders by this tag, so it belongs on the object that carries
        // the capsule.
        fig->setTag("Flesh");
        const MaterialPtr shirt = lit(
            Color(0.2f + 0.7f * dice.next(), 0.2f + 0.6f * dice.next(), 0.2f + 0.7f * dice.next()), "shirt");
        const MaterialPtr trousers =
            lit(Color(0.1f + 0.3f * dice.next(), 0.1f + 0.3f * dice.next(), 0.15f + 0.4f * dice.next()),
                "trousers");
        dress(*fig, meshes, shirt, skin, trousers, shoes);

        // The animator first, so the walk switch finds it; the mover before the switch, so the
        // switch reads this frame's moving flag.
        fig->addComponent<Animator>()->controller = controller;
        auto* body = fig->addComponent<CapsuleCollider>();
        // A trigger is noticed by the zones but pushes nothing, so walkers neither block the bus
        // nor jostle each other. Half the height as centre puts its lower end at the feet.
        body->setIsTrigger(true);
        body->setRadius(0.25f);
        body->setHeight(1.7f);
        body->setCenter({0.0f, 0.85f, 0.0f});
        auto* rb = fig->addComponent<Rigidbody>();
        // The mover sets the walker's position; gravity and collisions must not move it as well.
        rb->setKinematic(true);
        rb->setUseGravity(false);
        auto* mover = fig->addComponent<WaypointMover>();
        mover->waypoints = out.path;
        mover->speed = 1.2f + 0.2f * dice.next();
        mover->setEnabled(false);  // they wait until a bus stands at the stop
        if (walkSwitch && walkSwitch->create) fig->addComponent(walkSwitch->create(), walkSwitch);
        out.figures.push_back(fig);
    }
    return out;
}

// PickupManager reads the job's parts by index and refuses a group with fewer than four children,
// so trigger, delivery marker, set-down point and crate must be created in this order.
CargoJobObjects buildCargoJob(World& world, const RoadsidePlace& pickupWhere,
                              const RoadsidePlace& deliveryWhere, const CargoJobLook& look) {
    // Each place is checked by itself, so a broken delivery place leaves the pick-up where it was
    // asked for.
    const RoadsidePlace pickup = sane(pickupWhere, "cargo pick-up");
    const RoadsidePlace delivery = sane(deliveryWhere, "cargo delivery");
    CargoJobObjects out;
    World::Batch batch(world);

    out.root = world.createObject("Kargo");
    out.root->transform().setPositionAndRotation(pickup.position, headingRotation(pickup.facing));

    out.pickupTrigger =
        child(world, "TandaStart", *out.root, pickup.stopPoint, headingRotation(pickup.stopHeading));
    // Zone and marker share one object, so switching it off takes away both the column and the
    // trigger.
    makeZone(*out.pickupTrigger, "Pickup");
    makeMarker(*out.pickupTrigger, look.pickupColor);

    // A marker only, with no trigger of its own: the delivery zone is the separate object made at
    // the end.
    out.deliveryMarker =
        child(world, "TandaFinish", *out.root, delivery.stopPoint, headingRotation(delivery.stopHeading));
    makeMarker(*out.deliveryMarker, look.deliveryColor);
    out.deliveryMarker->setActive(false);  // shown once the crate is on the bus

    // An empty object that only holds the pose at which the crate is set down.
    out.putPoint = child(world, "PutPoint", *out.root, delivery.position, headingRotation(delivery.facing));

    out.crate = child(world, "Barang", *out.root, pickup.position, headingRotation(pickup.facing));
    auto wood = lit(Color::white(), "crate");
    if (look.crateTexture)
        wood->mainTexture = look.crateTexture;
    else
        wood->color = Color(0.62f, 0.45f, 0.25f);
    // Origin at the crate's base, so it stands on whatever point it is parented to.
    out.crate->addComponent<MeshRenderer>(
        shifted(MeshBuilder::box({kCrateSize, kCrateSize, kCrateSize}), {0.0f, kCrateSize * 0.5f, 0.0f}),
        wood);

    // Kept outside the group, so it stays active while the delivery marker is hidden, and
    // PickupManager knows it by its tag, not by index. Moving or deleting the "Kargo" root does
    // not take this zone along.
    out.putTrigger = world.createObject("ZonaPut");
    out.putTrigger->transform().setPositionAndRotation(delivery.stopPoint,
                                                       headingRotation(delivery.stopHeading));
    makeZone(*out.putTrigger, "Put");
    return out;
}

}  // namespace ak
