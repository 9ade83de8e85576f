// The four bus templates: their numbers, and the assembly of shell, parts, lamps and physics into
// one object tree per bus. Meshes come from BusBuilderBody.cpp.
#include "content/BusBuilder.h"

#include <cmath>

#include "content/BusBuilderInternal.h"
#include "content/Textures.h"
#include "content/WorldBuilder.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/World.h"
#include "platform/vehicle/VehiclePhysics.h"

namespace ak::content {

namespace detail {
namespace {

// Only the spring sizing in addWheels uses this, to turn a bus's mass into weight.
constexpr float kGravity = 9.81f;
// Static sag of the springs under the body's weight: the sandbox coach's 11 cm, for every bus.
constexpr float kStaticSag = 0.11f;

// The table is built on the first call and lives until the program ends, so references to its
// entries stay good. The values are matched to BusModel's fields by position: a field added in the
// middle of that struct shifts each value after it in these rows. Row order is also the order of
// the templates that createBusTemplates returns.
const std::vector<BusModel>& busModels() {
    static const std::vector<BusModel> models = {
        {"Mikro",
         0,
         1,
         7.4f,
         2.2f,
         2.75f,
         0.38f,
         0.72f,
         0.38f,
         0.24f,
         0.86f,
         {2.0f, -2.1f},
         4500.0f,
         0.25f,
         Color(0.75f, 0.2f, 0.18f),
         false,
         {{700, 200}, {1400, 330}, {2400, 330}, {2900, 260}, {3200, 0}},
         700,
         1700,
         1.6f,
         90,
         2.0f,
         {4.5f, 2.6f, 1.6f, 1.0f, 0.78f},
         4.2f,
         4.6f,
         2700,
         1300,
         0.45f,
         1500,
         2600,
         1.7f,
         38,
         70},
        {"Kota",
         350000,
         2,
         9.4f,
         2.4f,
         3.05f,
         0.42f,
         0.9f,
         0.45f,
         0.28f,
         0.96f,
         {2.95f, -2.4f},
         7500.0f,
         0.28f,
         Color(0.2f, 0.35f, 0.65f),
         false,
         {{600, 380}, {1000, 620}, {1600, 620}, {2000, 500}, {2300, 0}},
         600,
         1400,
         1.4f,
         180,
         1.5f,
         {3.4f, 2.05f, 1.4f, 1.0f, 0.8f},
         4.0f,
         4.9f,
         1950,
         1000,
         0.55f,
         2400,
         4200,
         2.5f,
         40,
         55},
        {"Patas",
         800000,
         3,
         11.4f,
         2.5f,
         3.35f,
         0.45f,
         1.0f,
         0.5f,
         0.3f,
         1.0f,
         {3.5f, -2.8f},
         10000.0f,
         0.3f,
         Color(0.55f, 0.12f, 0.16f),
         true,
         {{600, 500}, {1000, 840}, {1500, 840}, {1900, 700}, {2100, 490}, {2250, 0}},
         600,
         1300,
         1.3f,
         260,
         1.2f,
         {3.4f, 2.05f, 1.4f, 1.0f, 0.8f},
         4.0f,
         5.1f,
         1900,
         1000,
         0.6f,
         4200,
         6000,
         3.0f,
         42,
         50},
        // The sandbox coach of the vehicle module, tuned as it is there.
        {"Jumbo",
         1500000,
         0,
         12.5f,
         2.5f,
         3.7f,
         0.45f,
         1.15f,
         0.5f,
         0.3f,
         1.05f,
         {3.9f, -2.3f, -3.7f},
         12000.0f,
         0.3f,
         Color(0.18f, 0.22f, 0.3f),
         true,
         {{600, 560}, {1000, 920}, {1500, 920}, {1900, 760}, {2100, 530}, {2250, 0}},
         600,
         1300,
         1.3f,
         300,
         1.2f,
         {3.4f, 2.05f, 1.4f, 1.0f, 0.8f},
         4.0f,
         5.1f,
         1900,
         1000,
         0.6f,
         3400,
         6000,
         3.2f,
         42,
         50},
    };
    return models;
}

// One set serves the whole batch of buses, so a change made to one of these materials at run time
// shows on each bus that uses it. Materials that must differ from bus to bus are made in assemble
// instead.
struct SharedMaterials {
    MaterialPtr trim, mirror, amber, white, red, blue;
};

SharedMaterials sharedMaterials() {
    SharedMaterials m;
    m.trim = litMaterial("Bus trim", nullptr);
    m.mirror = Material::create("Mirror", Color(0.78f, 0.8f, 0.83f), "Bus mirror");
    // The emission colour equals the base colour, so these parts look lit whatever light falls on
    // them. They are switched by activating their object, not by changing the material.
    auto glow = [](const char* name, const Color& c) {
        MaterialPtr mat = Material::create("Lamp", c, name);
        mat->emissionColor = c;
        return mat;
    };
    m.amber = glow("Indicator glow", Color(1.0f, 0.6f, 0.08f));
    m.white = glow("High beam glow", Color(1.0f, 0.97f, 0.9f));
    m.red = glow("Strobe red", Color(1.0f, 0.08f, 0.06f));
    m.blue = glow("Strobe blue", Color(0.1f, 0.3f, 1.0f));
    return m;
}

// A short-lived helper for one bus. It holds references only, so it must not outlive the world or
// the root it was made with.
struct Assembly {
    World& world;
    SceneObject& root;
    // Without a parent the object goes directly under the bus root, which is where findBusParts
    // looks for most names. No pose is set here; use at() for that.
    SceneObject* child(const std::string& name, SceneObject* parent = nullptr) {
        return world.createTemplateChild(parent ? *parent : root, name);
    }
    // Position and rotation are local to the parent, so for a nested object they are offsets from
    // that parent and not from the bus.
    SceneObject* at(const std::string& name, const Vector3& p, SceneObject* parent = nullptr,
                    const Quaternion& q = Quaternion::identity()) {
        SceneObject* o = child(name, parent);
        o->transform().setLocalPositionAndRotation(p, q);
        return o;
    }
};

// The angle matters for spot lights; the point lights below leave it at its default.
Light* addLight(SceneObject& o, LightType type, const Color& c, float intensity, float range,
                float angle = 30.0f) {
    auto* l = o.addComponent<Light>();
    l->type = type;
    l->color = c;
    l->intensity = intensity;
    l->range = range;
    l->spotAngle = angle;
    return l;
}

// Shadows are turned off by the callers for lenses, blades, mirror glass and the steering wheel.
MeshRenderer* addMesh(SceneObject& o, const MeshPtr& mesh, const std::vector<MaterialPtr>& mats,
                      bool shadows = true) {
    auto* r = o.addComponent<MeshRenderer>();
    r->mesh = mesh;
    r->sharedMaterials = mats;
    r->castShadows = shadows;
    return r;
}

// Each lamp group is one named object, so game code can switch it with a single setActive. Head
// and tail lenses stay visible and take the unlit materials passed in; head beams, high beams,
// indicators and strobes start inactive.
void addLamps(Assembly& a, const BusShape& b, const SharedMaterials& sm, MaterialPtr headOff,
              MaterialPtr tailOff) {
    // Front is +z. The 0.015 is half of the 0.03 lens depth, so a lens centred on its point has
    // its back on the body's face instead of flickering in the same plane.
    const float y = b.y0 + 0.42f, zf = b.zf + 0.015f, zr = b.zr - 0.015f;
    // The head lamps sit outside the high beams. With W = 2.5, hx is 0.92 and bx is 0.57; lenses
    // 0.42 and 0.16 wide then cover 0.71 to 1.13 and 0.49 to 0.65, which leaves a 0.06 gap.
    const float hx = b.W * 0.5f - 0.33f, bx = b.W * 0.5f - 0.68f;
    const Vector3 headSize{0.42f, 0.2f, 0.03f};
    SceneObject* head = a.child("HeadLamps");
    addMesh(*head, lensMesh({{-hx, y, zf}, {hx, y, zf}}, {headSize, headSize}), {headOff}, false);
    // The beams shine from above the lenses: from the lamps' own height the light would graze the
    // road and, by the angle it meets it at, leave it dark a few metres ahead. Aimed to meet the
    // road about 18 m out (low beam) and 40 m out (high beam).
    const float beamY = b.y0 + 2.4f;
    // The beams hang on their own object, apart from the lenses, so switching them off does not
    // take the lenses away.
    SceneObject* beams = a.child("HeadLampLights");
    for (float s : {-1.0f, 1.0f}) {
        SceneObject* l =
            a.at(s < 0 ? "Left" : "Right", {s * hx, beamY, b.zf + 0.3f}, beams, Quaternion::euler(8, 0, 0));
        addLight(*l, LightType::Spot, Color(1.0f, 0.95f, 0.85f), 4.0f, 60.0f, 70.0f);
    }
    beams->setActive(false);

    // Here lens and lights share one object, so the white glow and the beams come and go together.
    SceneObject* high = a.child("HighBeams");
    const Vector3 hbSize{0.16f, 0.16f, 0.03f};
    addMesh(*high, lensMesh({{-bx, y, zf}, {bx, y, zf}}, {hbSize, hbSize}), {sm.white}, false);
    // A positive pitch tips the beam down, and the distance is height over tangent. From 2.5 m up,
    // the 8 degrees of the low beam reach the road at about 17.8 m and the 3.5 degrees used here
    // at about 40.9 m.
    for (float s : {-1.0f, 1.0f}) {
        SceneObject* l =
            a.at(s < 0 ? "Left" : "Right", {s * bx, beamY, b.zf + 0.3f}, high, Quaternion::euler(3.5f, 0, 0));
        addLight(*l, LightType::Spot, Color(1.0f, 0.97f, 0.9f), 5.0f, 110.0f, 34.0f);
    }
    high->setActive(false);

    SceneObject* tail = a.child("TailLamps");
    const Vector3 tailSize{0.15f, 0.5f, 0.03f};
    // The rear indicator is placed from ty's neighbourhood too: tail lenses 0.5 high around y0 +
    // 0.72 end at y0 + 0.97, and the indicator lens, 0.18 high around y0 + 1.1, begins at y0 +
    // 1.01. Moving one means checking the other.
    const float tx = b.W * 0.5f - 0.12f, ty = b.y0 + 0.72f;
    addMesh(*tail, lensMesh({{-tx, ty, zr}, {tx, ty, zr}}, {tailSize, tailSize}), {tailOff}, false);

    // The sign s mirrors the positions: -1 is the left side, +1 the right.
    for (float s : {-1.0f, 1.0f}) {
        SceneObject* ind = a.child(s < 0 ? "IndicatorLeft" : "IndicatorRight");
        const float ix = s * (b.W * 0.5f - 0.06f), rx = s * tx;
        // Three lenses in one mesh: front, rear and side. The side lens is thin along x instead of
        // z because it lies on the flank, and it sits 0.4 behind the door's rear edge to stay
        // clear of the opening.
        addMesh(*ind,
                lensMesh({{ix, y, zf},
                          {rx, b.y0 + 1.1f, zr},
                          {s * (b.W * 0.5f + 0.015f), b.y0 + 0.25f, b.doorRear - 0.4f}},
                         {{0.1f, 0.2f, 0.03f}, {0.15f, 0.18f, 0.03f}, {0.03f, 0.07f, 0.18f}}),
                {sm.amber}, false);
        // Only the front lens gets a real light; the rear and side ones show by their emission
        // alone.
        SceneObject* l = a.at("Light", {ix, y, b.zf + 0.2f}, ind);
        addLight(*l, LightType::Point, Color(1.0f, 0.6f, 0.1f), 1.0f, 4.0f);
        ind->setActive(false);
    }

    SceneObject* strobe = a.child("StrobeBar");
    for (float s : {-1.0f, 1.0f}) {
        // The halves are 0.56 wide with centres at -0.33 and 0.33, so their inner edges lie at
        // -0.05 and 0.05 and a 0.1 gap stays between red and blue. The object carries the
        // position, hence the lens at its own origin.
        SceneObject* part = a.at(s < 0 ? "Red" : "Blue", {s * 0.33f, b.H + 0.17f, b.zf - 0.6f}, strobe);
        addMesh(*part, lensMesh({{0, 0, 0}}, {{0.56f, 0.1f, 0.22f}}), {s < 0 ? sm.red : sm.blue}, false);
        addLight(*part, LightType::Point, s < 0 ? Color(1.0f, 0.1f, 0.08f) : Color(0.15f, 0.35f, 1.0f), 1.5f,
                 10.0f);
    }
    strobe->setActive(false);
}

// Makes one collider per wheel with the visible model as its child. The names built here are the
// ones findBusParts looks up again, so the two must change together.
void addWheels(Assembly& a, const BusShape& b, const MaterialPtr& trim) {
    const BusModel& s = b.model;
    const MeshPtr mesh = busWheel(b);
    const int n = static_cast<int>(s.axles.size());
    // The weight is taken as shared evenly by two wheels per axle. For 12000 kg on three axles
    // that is 12000 * 9.81 / 6 = 19620 N per wheel.
    const float load = s.mass * kGravity / static_cast<float>(2 * n);
    // A spring that sags by kStaticSag under its load needs load over sag: 19620 / 0.11 is about
    // 178400 N/m. Stiffness thus follows mass and axle count, and a heavier bus does not sit
    // lower.
    const float spring = load / kStaticSag;
    for (int i = 0; i < n; ++i) {
        // The axles must be listed from front to rear, since the first is named Front and the last
        // Rear. A bus with two axles has no Middle; more than three would give several wheels the
        // same name.
        const char* axle = i == 0 ? "Front" : (i == n - 1 ? "Rear" : "Middle");
        for (float side : {-1.0f, 1.0f}) {
            SceneObject* w = a.at(std::string("Wheel") + axle + (side < 0 ? "Left" : "Right"),
                                  {side * s.track, b.wheelTop, s.axles[i]});
            auto* wc = w->addComponent<WheelCollider>();
            wc->radius = s.wheelRadius;
            wc->suspensionDistance = s.travel;
            wc->spring = spring;
            wc->damper = spring / 15.0f;
            // Wheel mass grows with the square of the radius: a radius of 0.5 gives 120 kg.
            wc->mass = 480.0f * s.wheelRadius * s.wheelRadius;
            // Half the travel matches the model's rest position below, which hangs travel * 0.5
            // under the mount: 0.15 for a travel of 0.3.
            wc->targetPosition = 0.5f;
            // The model at rest; left wheels turned round so their hubs face out.
            SceneObject* model =
                a.at("Model", {0, -s.travel * 0.5f, 0}, w, Quaternion::euler(0, side < 0 ? 180.0f : 0.0f, 0));
            addMesh(*model, mesh, {trim});
        }
    }
}

// Puts the collider, the body and the drive on the root itself, where findBusParts fetches the
// last two.
void addPhysics(SceneObject& root, const BusShape& b) {
    const BusModel& s = b.model;
    auto* box = root.addComponent<BoxCollider>();
    // The box runs from the underside y0 to the roof H and leaves the space below y0 free for the
    // wheels. With y0 = 0.3 and H = 3.7 it is 3.4 high and centred at 2.0. Its z centre is 0, so
    // the root's origin is the middle of the bus's length.
    box->setSize({b.W, b.H - b.y0, b.L});
    box->setCenter({0, (b.H + b.y0) * 0.5f, 0});
    auto* rb = root.addComponent<Rigidbody>();
    rb->setMass(s.mass);
    rb->setAngularDrag(0.05f);
    // Engine, axles and floor low down; passengers and roof above.
    rb->setCenterOfMass({0, 0.34f * b.H, -0.03f * b.L});
    rb->setInterpolation(RigidbodyInterpolation::Interpolate);
    // The drive's tuning is copied straight from the table row, so handling is changed there and
    // not here.
    auto* vp = root.addComponent<VehiclePhysics>();
    vp->torqueCurve = s.torqueCurve;
    vp->idleRpm = s.idleRpm;
    vp->stallRpm = s.stallRpm;
    vp->converterMultiplication = s.converterMultiplication;
    vp->engineBrakeTorque = s.engineBrakeTorque;
    vp->engineResponse = s.engineResponse;
    vp->gearRatios = s.gearRatios;
    vp->reverseRatio = s.reverseRatio;
    vp->finalDrive = s.finalDrive;
    vp->upshiftRpm = s.upshiftRpm;
    vp->downshiftRpm = s.downshiftRpm;
    vp->shiftTime = s.shiftTime;
    vp->maxBrakeTorque = s.maxBrakeTorque;
    vp->maxHandbrakeTorque = s.maxHandbrakeTorque;
    vp->airDrag = s.airDrag;
    vp->maxSteerAngle = s.maxSteerAngle;
    vp->steerSpeed = s.steerSpeed;
}

// Builds one bus from its table row. The object names are a contract with findBusParts, which runs
// near the end and finds the parts by them.
BusTemplate assemble(World& world, const BusModel& model, WorldTextures& tex, const SharedMaterials& sm) {
    const BusShape b(model);
    SceneObject* root = world.createTemplate(std::string("Bus ") + model.name);
    root->setTag("Player");
    Assembly a{world, *root};

    BusTemplate t;
    t.displayName = model.name;
    t.price = model.price;
    t.livery = model.livery;
    t.root = root;
    // Body material is per bus, because the picture is picked by the row's livery number: livery 2
    // loads tex/bus_livery_2.
    t.bodyMaterial = litMaterial(std::string(model.name) + " body",
                                 tex.get("tex/bus_livery_" + std::to_string(model.livery)));
    // Lighter than the picture alone, so the cab view is not seen through a dark screen.
    t.glassMaterial = litMaterial(std::string(model.name) + " glass", tex.get("tex/bus_glass"),
                                  Color(1.0f, 1.0f, 1.0f, 0.6f));
    // Without blending, the 0.6 alpha above would not let anything show through the glass.
    t.glassMaterial->blend = BlendMode::Transparent;
    // The panes are looked at from the cab as well as from outside.
    t.glassMaterial->doubleSided = true;
    // Body and door leaf use this same list in the same order, so the door matches the shell's
    // paint and glass.
    const std::vector<MaterialPtr> shell = {t.bodyMaterial, t.glassMaterial, sm.trim};

    SceneObject* body = a.child("Body");
    attachParts(*body, busBody(b), shell, std::string(model.name) + " body");
    SceneObject* interior = a.child("Interior");
    // The renderer is checked before use, so an interior that yields none is passed over.
    if (MeshRenderer* r =
            attachParts(*interior, busInterior(b), {sm.trim}, std::string(model.name) + " interior"))
        r->castShadows = false;

    // The steering wheel's axis runs down the column, 55 degrees below level; it turns about z.
    SceneObject* wheel =
        a.at("SteeringWheel", {b.seatX, b.floor + 0.95f, b.zf - 0.82f}, nullptr, Quaternion::euler(55, 0, 0));
    // The tilt sits on this object's own rotation. Code that turns the wheel has to combine its
    // turn with the tilt, or the wheel loses its slope.
    addMesh(*wheel, steeringWheelMesh(), {sm.trim}, false);

    // The origin is at the bottom of the door's rear edge. The mesh hangs on the child Leaf, so
    // rotating Door swings the leaf about that edge.
    SceneObject* door = a.at("Door", {b.xl, b.y0, b.doorRear});
    SceneObject* leaf = a.child("Leaf", door);
    attachParts(*leaf, doorLeaf(b), shell, std::string(model.name) + " door");

    // This and the next four are bare marker points without a mesh. The handle's height is
    // measured from the root, the others from the cabin floor, so they follow a bus with a higher
    // floor.
    a.at("DoorHandle", {b.xl - 0.08f, 1.1f, b.doorFront - 0.12f});
    a.at("Seat", {b.seatX, b.floor + 0.51f, b.seatZ});
    // Looking a little down, the top of the steering wheel shows at the bottom of the view.
    a.at("DriverView", {b.seatX, b.floor + 1.3f, b.seatZ + 0.08f}, nullptr, Quaternion::euler(8, 0, 0));
    a.at("KenekView", {b.xl + 0.6f, b.floor + 1.25f, b.doorRear - 0.3f});
    a.at("CargoSeat", {0, b.floor + 0.02f, b.zr + 0.7f});

    // The box is 2.2 wide and centred 1.1 outside the left wall, so it reaches from the wall
    // outward. Centred at height 1.0 and 2.0 high, it spans 0 to 2, and along z it is centred on
    // the door opening.
    SceneObject* trigger = a.at("BoardingTrigger", {b.xl - 1.1f, 1.0f, (b.doorRear + b.doorFront) * 0.5f});
    trigger->setTag("CarTrigger");
    // Rays pass it by: a camera or a ground probe should not stop at an invisible box.
    trigger->setLayer(layers::kIgnoreRaycast);
    auto* tb = trigger->addComponent<BoxCollider>();
    tb->setIsTrigger(true);
    tb->setSize({2.2f, 2.0f, 2.6f});

    // Made anew for each bus, unlike the shared glow materials, so relighting one model's lenses
    // leaves the other models alone.
    MaterialPtr headOff =
        Material::create("Lamp", Color(0.72f, 0.73f, 0.72f), std::string(model.name) + " head lamps");
    MaterialPtr tailOff =
        Material::create("Lamp", Color(0.42f, 0.06f, 0.06f), std::string(model.name) + " tail lamps");
    addLamps(a, b, sm, headOff, tailOff);

    // Wipers lie along the bottom of the windscreen pointing right and sweep up about z.
    const float wiperLen = b.W * 0.5f - 0.45f;
    // With W = 2.5 and the left wall at -1.25, the blade length is 0.8: the left wiper covers -0.9
    // to -0.1 and the right one 0.15 to 0.95, so at rest they do not overlap.
    SceneObject* wl = a.at("WiperLeft", {b.xl + 0.35f, b.wsLo + 0.07f, b.zf + 0.03f});
    SceneObject* wr = a.at("WiperRight", {0.15f, b.wsLo + 0.07f, b.zf + 0.03f});
    // Both wipers share this mesh. It hangs on a Blade child, and the parent's origin is the pivot
    // of the sweep.
    const MeshPtr wiper = wiperMesh(wiperLen);
    addMesh(*a.child("Blade", wl), wiper, {sm.trim}, false);
    addMesh(*a.child("Blade", wr), wiper, {sm.trim}, false);

    SceneObject* mirrors = a.child("Mirrors");
    mirrors->setTag("Spion");
    for (float s : {-1.0f, 1.0f}) {
        // Out ahead of the front corners at the driver's eye height, turned toward him.
        const Vector3 head{s * (b.W * 0.5f + 0.28f), b.floor + 1.1f, b.zf + 0.42f};
        SceneObject* m = a.at(s < 0 ? "MirrorLeft" : "MirrorRight", head, mirrors,
                              Quaternion::euler(0, s < 0 ? 14.0f : -6.0f, 0));
        // The fixing point on the body, expressed in the mirror's own turned frame: subtract the
        // mirror's position, then undo its yaw. The angles must equal those given to the mirror
        // just above, or the arm would miss the body.
        const Vector3 attach = Quaternion::euler(0, s < 0 ? 14.0f : -6.0f, 0).inverse() *
                               (Vector3{s * (b.W * 0.5f - 0.08f), b.H - 0.3f, b.zf - 0.05f} - head);
        addMesh(*m, mirrorHousing(attach), {sm.trim});
        // The pane sits 0.045 behind the housing's origin and faces -z, back toward the driver.
        SceneObject* glass = a.at("Glass", {0, 0, -0.045f}, m);
        Geometry g;
        const Vector3 p[4] = {{-0.11f, -0.19f, 0}, {-0.11f, 0.19f, 0}, {0.11f, 0.19f, 0}, {0.11f, -0.19f, 0}};
        // The u coordinate runs against x: the left edge has u = 1 and the right edge u = 0. Seen
        // from behind, the picture is therefore flipped left to right, as in a real mirror.
        const Vector2 uv[4] = {{1, 0}, {1, 1}, {0, 1}, {0, 0}};
        g.quad(p, uv, {0, 0, -1});
        MeshParts gp;
        gp[0] = g;
        addMesh(*glass, gp.build("Mirror glass"), {sm.mirror}, false);
    }

    addWheels(a, b, sm.trim);
    addPhysics(*root, b);

    // Must come after the parts, wheels and physics are in place, because it searches the finished
    // tree and warns about what it does not find.
    t.parts = findBusParts(*root);
    t.length = b.L;
    t.width = b.W;
    t.height = b.H;
    t.mass = model.mass;
    // Two wheels per axle, as addWheels makes them: three axles give 6.
    t.wheelCount = static_cast<int>(model.axles.size() * 2);
    // Longer buses are viewed from farther away: L = 12.5 gives 10.75 and L = 7.4 gives 8.2. The
    // minimum of 8 takes effect below a length of 7.
    t.viewDistance = std::max(8.0f, b.L * 0.5f + 4.5f);
    t.viewHeight = b.H + 0.6f;
    return t;
}

}  // namespace
}  // namespace detail

// Returns the names of the required parts that are not set; an empty list means the check passed.
// The names are the lookup paths of findBusParts, so a report points straight to the object to
// add.
std::vector<std::string> BusParts::missing() const {
    std::vector<std::string> out;
    auto need = [&](bool ok, const char* name) {
        if (!ok) out.push_back(name);
    };
    // Where a renderer is needed as well, one name covers both: "Body" is reported too when the
    // object exists but has no MeshRenderer.
    need(bool(body) && bool(bodyRenderer), "Body");
    need(bool(interior), "Interior");
    need(bool(steeringWheel), "SteeringWheel");
    need(bool(door), "Door");
    need(bool(doorHandle), "DoorHandle");
    need(bool(seat), "Seat");
    need(bool(driverView), "DriverView");
    need(bool(conductorView), "KenekView");
    need(bool(cargoSeat), "CargoSeat");
    need(bool(boardingTrigger), "BoardingTrigger");
    need(bool(headLamps) && bool(headLampRenderer), "HeadLamps");
    need(bool(headLampLights), "HeadLampLights");
    need(bool(highBeams), "HighBeams");
    need(bool(tailLamps) && bool(tailLampRenderer), "TailLamps");
    need(bool(indicatorLeft), "IndicatorLeft");
    need(bool(indicatorRight), "IndicatorRight");
    need(bool(strobeBar), "StrobeBar");
    need(bool(wiperLeft), "WiperLeft");
    need(bool(wiperRight), "WiperRight");
    need(bool(mirrors), "Mirrors");
    need(bool(mirrorLeft), "Mirrors/MirrorLeft");
    need(bool(mirrorRight), "Mirrors/MirrorRight");
    // Four is the smallest set, two axles with two wheels. The two lists must be equally long
    // because they are read side by side.
    need(wheels.size() >= 4 && wheels.size() == wheelModels.size(), "Wheel...");
    need(bool(rigidbody), "Rigidbody");
    need(bool(vehicle), "VehiclePhysics");
    return out;
}

// Collects the parts by name from the tree under the given root. A part that is not found stays an
// empty reference, so callers must test it before use.
BusParts findBusParts(SceneObject& root) {
    BusParts p;
    Transform& t = root.transform();
    // A slash in the path steps down to a child, as in Mirrors/MirrorLeft.
    auto obj = [&](const char* path) -> Ref<SceneObject> {
        Transform* c = t.find(path);
        return c ? Ref<SceneObject>(&c->object()) : Ref<SceneObject>();
    };
    p.body = obj("Body");
    if (p.body) p.bodyRenderer = p.body->getComponent<MeshRenderer>();
    p.interior = obj("Interior");
    p.steeringWheel = obj("SteeringWheel");
    p.door = obj("Door");
    p.doorHandle = obj("DoorHandle");
    p.seat = obj("Seat");
    p.driverView = obj("DriverView");
    p.conductorView = obj("KenekView");
    p.cargoSeat = obj("CargoSeat");
    p.boardingTrigger = obj("BoardingTrigger");
    p.headLamps = obj("HeadLamps");
    if (p.headLamps) p.headLampRenderer = p.headLamps->getComponent<MeshRenderer>();
    p.headLampLights = obj("HeadLampLights");
    p.highBeams = obj("HighBeams");
    p.tailLamps = obj("TailLamps");
    if (p.tailLamps) p.tailLampRenderer = p.tailLamps->getComponent<MeshRenderer>();
    p.indicatorLeft = obj("IndicatorLeft");
    p.indicatorRight = obj("IndicatorRight");
    p.strobeBar = obj("StrobeBar");
    p.wiperLeft = obj("WiperLeft");
    p.wiperRight = obj("WiperRight");
    p.mirrors = obj("Mirrors");
    p.mirrorLeft = obj("Mirrors/MirrorLeft");
    p.mirrorRight = obj("Mirrors/MirrorRight");
    // The loop order fixes the wheel indices: 0 and 1 are front left and right. On two axles 2 and
    // 3 are the rear pair; on three they are the middle pair, with the rear at 4 and 5.
    for (const char* axle : {"Front", "Middle", "Rear"})
        for (const char* side : {"Left", "Right"}) {
            Transform* w = t.find(std::string("Wheel") + axle + side);
            // Normal for a two-axle bus, which has no middle wheels.
            if (!w) continue;
            p.wheels.push_back(w->object().getComponent<WheelCollider>());
            Transform* m = w->find("Model");
            // An empty entry is added when there is no model, so that index i means the same wheel
            // in both lists.
            p.wheelModels.push_back(m ? Ref<SceneObject>(&m->object()) : Ref<SceneObject>());
        }
    p.rigidbody = root.getComponent<Rigidbody>();
    p.vehicle = root.getComponent<VehiclePhysics>();
    // Gaps are logged and not fatal: the partly filled result is still returned.
    const std::vector<std::string> gaps = p.missing();
    if (!gaps.empty())
        log::warning("Bus \"{}\": {} part(s) missing, first \"{}\"", root.name(), gaps.size(), gaps.front());
    return p;
}

// The shared materials are made once, before the loop, and handed to each bus. The result has one
// template per table row, in the table's order.
std::vector<BusTemplate> createBusTemplates(World& world) {
    WorldTextures& tex = WorldTextures::of(world);
    const detail::SharedMaterials sm = detail::sharedMaterials();
    std::vector<BusTemplate> out;
    for (const detail::BusModel& s : detail::busModels()) out.push_back(detail::assemble(world, s, tex, sm));
    return out;
}

}  // namespace ak::content
