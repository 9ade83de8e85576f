// The wandering figures and their animator: any-state transitions on "AnimState" and "Attack".
#include "world/Wanderers.h"

#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/animation/HumanClips.h"
#include "platform/animation/HumanFigure.h"
#include "platform/kits/WalkingCharacter.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"
#include "world/AI.h"

namespace ak::wanderers {

namespace {

ClipPtr clip(const std::vector<ClipPtr>& clips, const std::string& name) {
    for (const ClipPtr& c : clips)
        if (c && c->name == name) return c;
    return nullptr;
}

std::shared_ptr<AnimatorController> makeController() {
    const std::vector<ClipPtr> clips = human::humanClips();
    auto ctl = std::make_shared<AnimatorController>();
    ctl->name = "wanderer";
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
    for (int i = 0; i < 4; ++i) {
        AnimatorState st;
        st.name = states[i].name;
        st.clipName = states[i].clip;
        st.clip = clip(clips, states[i].clip);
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
    strike.to = 3;
    strike.duration = 0.1f;
    strike.conditions.push_back({1, ConditionMode::Trigger, 0});
    layer.anyState.insert(layer.anyState.begin(), strike);
    ctl->layers.push_back(layer);
    ctl->finalize();
    return ctl;
}

}  // namespace

std::shared_ptr<AnimatorController> controller() {
    static std::shared_ptr<AnimatorController> c = makeController();
    return c;
}

std::vector<SceneObject*> buildGroup(World& world, const std::string& name, const Vector3& home,
                                     float heading, const GroupLook& look) {
    std::vector<SceneObject*> out;
    uint32_t s = look.seed * 2654435761u + 7u;
    auto next = [&s] {
        s = s * 1664525u + 1013904223u;
        return static_cast<float>(s >> 8) / 16777216.0f;
    };
    const Quaternion facing = Quaternion::euler(0, heading, 0);
    for (int i = 0; i < look.count; ++i) {
        World::Batch batch(world);
        SceneObject* fig = human::buildFigure(world, name + " " + std::to_string(i + 1));
        // Side by side across the facing, a little staggered.
        const float across = (static_cast<float>(i) - 0.5f * static_cast<float>(look.count - 1)) *
                             (2.0f * look.spread / static_cast<float>(std::max(1, look.count)));
        const Vector3 at = home + facing * Vector3{across, 0, (next() - 0.5f) * look.spread * 0.5f};
        fig->transform().setPositionAndRotation(at, facing);
        if (look.body) {
            walking::CharacterOptions colours;
            colours.clothes = {0.25f + 0.5f * next(), 0.2f + 0.3f * next(), 0.15f + 0.3f * next()};
            colours.skin = {0.55f + 0.3f * next(), 0.4f + 0.25f * next(), 0.3f + 0.2f * next()};
            walking::addBody(world, *fig, colours);
        }
        fig->addComponent<Animator>()->controller = controller();
        auto* body = fig->addComponent<CapsuleCollider>();
        body->setIsTrigger(true);
        body->setRadius(0.28f);
        body->setHeight(1.7f);
        body->setCenter({0, 0.85f, 0});
        auto* rb = fig->addComponent<Rigidbody>();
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

}  // namespace ak::wanderers
