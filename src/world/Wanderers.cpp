// The wandering figures and their animator: any-state transitions on "AnimState" and "Attack".
#include "world/Wanderers.h"

#include "content/WorldLayout.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/animation/HumanClips.h"
#include "platform/animation/HumanFigure.h"
#include "platform/core/Log.h"
#include "platform/kits/WalkingCharacter.h"
#include "platform/navigation/NavGeometry.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshData.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"
#include "world/AI.h"

namespace ak::wanderers {

namespace {

// Builds the wandering figures and the ground they walk on. The homes come from the route layout;
// populate builds one navigation mesh round all of them, puts it on an object, then has buildGroup
// make the figures of each home and moves them onto the mesh. The figures share a single
// controller, made on first use, whose state indexes double as the values of "AnimState".
ClipPtr clip(const std::vector<ClipPtr>& clips, const std::string& name) {
    for (const ClipPtr& c : clips)
        if (c && c->name == name) return c;
    return nullptr;
}

std::shared_ptr<AnimatorController> makeController() {
    const std::vector<ClipPtr> clips = human::humanClips();
    auto ctl = std::make_shared<AnimatorController>();
    ctl->name = "wanderer";
    // The conditions below name parameters by their index, so the order counts: 0 is "AnimState",
    // 1 is "Attack".
    ctl->parameters.push_back({"AnimState", ParameterType::Int});
    ctl->parameters.push_back({"Attack", ParameterType::Trigger});
    AnimatorLayer layer;
    layer.name = "Base Layer";
    struct S {
        const char* name;
        const char* clip;
        bool loop;
    } states[] = {
        {"Idle", "idle", true}, {"Walk", "walk", true}, {"Run", "run", true}, {"Attack", "attack", false}};
    // A row's index is its state's index, its transition's target and the "AnimState" value that
    // selects it: value 2 leads to row 2, "Run". Moving a row changes what a number plays, and the
    // bound of 4 has to match the table.
    for (int i = 0; i < 4; ++i) {
        AnimatorState st;
        st.name = states[i].name;
        st.clipName = states[i].clip;
        st.clip = clip(clips, states[i].clip);
        // A clip name that is not found gives a null clip, and the length then falls back to 1.
        st.length = st.clip ? st.clip->length : 1.0f;
        st.loop = states[i].loop;
        layer.states.push_back(st);
        AnimatorTransition to;
        to.to = i;
        to.duration = 0.2f;
        to.conditions.push_back({0, ConditionMode::Equals, static_cast<float>(i)});
        layer.anyState.push_back(to);
    }
    // The trigger starts the attack whatever "AnimState" says.
    AnimatorTransition strike;
    // Row 3 of the table, "Attack"; it has to follow that row if the table changes.
    strike.to = 3;
    strike.duration = 0.1f;
    strike.conditions.push_back({1, ConditionMode::Trigger, 0});
    // Put ahead of the four "AnimState" entries, one of which holds for any value from 0 to 3.
    layer.anyState.insert(layer.anyState.begin(), strike);
    // This copies the layer, so later changes to the local one would not reach the controller.
    ctl->layers.push_back(layer);
    ctl->finalize();
    return ctl;
}

}  // namespace

std::shared_ptr<AnimatorController> controller() {
    // Made by the first call and kept for the life of the program. Each caller gets the same
    // object, so a change to it shows on every figure.
    static std::shared_ptr<AnimatorController> c = makeController();
    return c;
}

std::vector<SceneObject*> buildGroup(World& world, const std::string& name, const Vector3& home,
                                     float heading, const GroupLook& look) {
    std::vector<SceneObject*> out;
    // Unsigned arithmetic wraps, so any seed is valid and the same seed gives the same row of
    // numbers.
    uint32_t s = look.seed * 2654435761u + 7u;
    auto next = [&s] {
        s = s * 1664525u + 1013904223u;
        // The upper 24 bits over 2^24 give 0 up to just below 1; a float holds 24 bits exactly, so
        // the result cannot round up to 1.
        return static_cast<float>(s >> 8) / 16777216.0f;
    };
    const Quaternion facing = Quaternion::euler(0, heading, 0);
    for (int i = 0; i < look.count; ++i) {
        // Open until the end of each pass, so a figure is placed and has all its components before
        // they wake.
        World::Batch batch(world);
        SceneObject* fig = human::buildFigure(world, name + " " + std::to_string(i + 1));
        // Side by side across the facing, a little staggered.
        const float across = (static_cast<float>(i) - 0.5f * static_cast<float>(look.count - 1)) *
                             (2.0f * look.spread / static_cast<float>(std::max(1, look.count)));
        // With 4 figures and a spread of 2.5 the step is 1.25 m, which puts them at -1.875,
        // -0.625, 0.625 and 1.875 across. The stagger along the facing stays within 0.625 m either
        // way.
        const Vector3 at = home + facing * Vector3{across, 0, (next() - 0.5f) * look.spread * 0.5f};
        fig->transform().setPositionAndRotation(at, facing);
        if (look.body) {
            walking::CharacterOptions colours;
            // Braced lists are evaluated left to right, so these draws come in a fixed order. With
            // the body off they are skipped, and figures after the first get another stagger from
            // the same seed.
            colours.clothes = {0.25f + 0.5f * next(), 0.2f + 0.3f * next(), 0.15f + 0.3f * next()};
            colours.skin = {0.55f + 0.3f * next(), 0.4f + 0.25f * next(), 0.3f + 0.2f * next()};
            walking::addBody(world, *fig, colours);
        }
        fig->addComponent<Animator>()->controller = controller();
        auto* body = fig->addComponent<CapsuleCollider>();
        body->setIsTrigger(true);
        body->setRadius(0.28f);
        body->setHeight(1.7f);
        // Half the height, so the capsule's lower end is at the figure's origin.
        body->setCenter({0, 0.85f, 0});
        auto* rb = fig->addComponent<Rigidbody>();
        // Kinematic, so forces do not move the figure and its position is set from outside the
        // physics.
        rb->setKinematic(true);
        rb->setUseGravity(false);
        auto* agent = fig->addComponent<NavMeshAgent>();
        agent->radius = 0.3f;
        agent->speed = 1.0f;
        agent->acceleration = 6.0f;
        agent->angularSpeed = 360.0f;
        fig->addComponent<AI>();
        out.push_back(fig);
    }
    return out;
}

std::vector<Home> drivingSceneHomes(const content::WorldLayout& layout) {
    std::vector<Home> homes;
    // On the pavement past the destination marker's kerb, a little before it.
    for (size_t i = 0; i < 2 && i < layout.routes.size(); ++i) {
        const content::Route& r = layout.routes[i];
        const Vector3 at = r.destination + content::leftOf(r.destinationHeading) * 9.0f -
                           content::directionOf(r.destinationHeading) * 14.0f;
        // Turned 90 degrees right of the travel heading: from the left side the figures face
        // across the road.
        homes.push_back({"Wanderers " + r.code, at, r.destinationHeading + 90.0f, 4});
    }
    // Off the road's left side, some way before the stop, looking ahead across the road: a bus
    // at the stop is about ten metres off, a little to their right.
    if (!layout.routes.empty() && !layout.routes.front().stops.empty()) {
        const content::RoadsidePoint& stop = layout.routes.front().stops.front();
        const Vector3 at = stop.stopPoint + content::leftOf(stop.stopHeading) * 5.5f -
                           content::directionOf(stop.stopHeading) * 9.0f;
        homes.push_back({kRoadGroup, at, stop.stopHeading + 60.0f, 3});
    }
    // Three homes at most. Without routes the list is empty, and populate then makes nothing.
    return homes;
}

std::shared_ptr<NavMeshData> buildMesh(const std::vector<const SceneObject*>& roots,
                                       const std::vector<Home>& homes, NavBuildStats* stats) {
    NavGeometry g;
    std::vector<Bounds> areas;
    for (const Home& h : homes) {
        // Tall enough for any hill; wide enough for a chase and the way home.
        const Bounds area{h.at, {32.0f, 400.0f, 32.0f}};
        areas.push_back(area);
        for (const SceneObject* r : roots)
            if (r) g.addColliders(*r, area);
    }
    return NavMeshData::build(g, areas, {}, stats);
}

Population populate(World& world, const std::vector<const SceneObject*>& roots,
                    const std::vector<Home>& homes) {
    Population out;
    if (homes.empty()) return out;
    NavBuildStats stats;
    std::shared_ptr<NavMeshData> mesh = buildMesh(roots, homes, &stats);
    out.tiles = stats.tiles;
    out.buildMilliseconds = stats.milliseconds;
    log::message("Navigation: {} tiles, {} polygons round {} homes in {:.0f} ms", stats.tiles, stats.polygons,
                 homes.size(), stats.milliseconds);
    SceneObject* holder = world.createObject("NavMesh");
    holder->addComponent<NavMeshSurface>()->data = mesh;
    uint32_t seed = 1;
    for (const Home& h : homes) {
        GroupLook look;
        look.count = h.count;
        // Counts up by home, so groups differ in colours and stagger, and a home added at the end
        // leaves the earlier groups as they were.
        look.seed = seed++;
        for (SceneObject* fig : buildGroup(world, h.name, h.at, h.heading, look)) {
            // On the mesh where it can be; one left off it says so when it wakes, and stands.
            Vector3 on;
            if (mesh && mesh->nearestPoint(fig->transform().position(), {4.0f, 6.0f, 4.0f}, on))
                fig->transform().setPosition(on);
            out.figures.push_back(fig);
        }
    }
    return out;
}

}  // namespace ak::wanderers
