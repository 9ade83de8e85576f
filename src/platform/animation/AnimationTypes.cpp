// The animation module's registrations: component types and asset kinds.
#include "platform/animation/AnimationTypes.h"

#include "platform/animation/Animator.h"
#include "platform/animation/ClipLibrary.h"
#include "platform/animation/HumanClips.h"
#include "platform/core/Log.h"
#include "platform/scene/AssetRegistry.h"
#include "platform/scene/World.h"

namespace ak {

void registerAnimationTypes() {
    registerComponent<Animator>("Animator");
    registerComponent<ClipPlayer>("ClipPlayer");
}

void registerAnimationAssets(World& world, std::shared_ptr<const ClipLibrary> clips) {
    if (!clips) {
        auto figure = std::make_shared<ClipLibrary>();
        human::addHumanClips(*figure);
        clips = std::move(figure);
    }
    AssetRegistry& assets = AssetRegistry::of(world);
    assets.registerKind(
        "animatorController", [&assets, clips](const std::string& name) -> std::shared_ptr<void> {
            const auto path = assets.pathOf(name);
            if (path.empty()) {
                log::error("Animator controller \"{}\": not a name inside the asset folder; not loaded",
                           name);
                return nullptr;
            }
            // The loader reports each fault itself; a controller with faults still serves.
            return loadAnimatorController(path.string(), clips.get()).controller;
        });
    assets.registerKind("animationClip", [&assets, clips](const std::string& name) -> std::shared_ptr<void> {
        // Clips are shared read-only; the void pointer only carries them to the field codec.
        if (ClipPtr c = clips->find(name)) return std::const_pointer_cast<AnimationClip>(c);
        const auto path = assets.pathOf(name);
        if (path.empty()) {
            log::error("Animation clip \"{}\": not a clip of the library nor a name inside the asset folder",
                       name);
            return nullptr;
        }
        return loadClipFile(path.string());
    });
}

}  // namespace ak
