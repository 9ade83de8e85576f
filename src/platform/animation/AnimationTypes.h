// Registers the animation components by name, and tells scene files how to read their asset
// fields: a controller or a clip is named in the file and resolved through the loader's
// asset look-up (kinds "animatorController" and "animationClip").
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/animation/AnimatorController.h"
#include "platform/animation/ClipPlayer.h"
#include "platform/scene/AssetRegistry.h"
#include "platform/scene/Reflect.h"

namespace ak {

class ClipLibrary;
class World;

// Animator and ClipPlayer, with their fields and operations.
void registerAnimationTypes();
// The asset kinds scene files name: "animatorController" (a controller file in the asset folder,
// its clip names looked up in `clips`) and "animationClip" (a clip of `clips` by name, else a
// clip file). Without a library, the figure's clips (HumanClips.h) serve.
void registerAnimationAssets(World& world, std::shared_ptr<const ClipLibrary> clips = nullptr);

template <>
struct EnumNames<ClipPlayer::Wrap> {
    static const std::vector<std::string>& names() {
        static const std::vector<std::string> n = {"Default", "Once", "Loop"};
        return n;
    }
};

template <>
struct FieldCodec<std::shared_ptr<AnimatorController>> {
    static constexpr const char* kind = "asset";
    static bool read(const nlohmann::json& j, std::shared_ptr<AnimatorController>& v, FieldContext& ctx) {
        return readAsset(j, v, "animatorController", ctx);
    }
    static void write(const std::shared_ptr<AnimatorController>& v, nlohmann::json& j) {
        if (v)
            j = v->name;
        else
            j = nullptr;
    }
};

template <>
struct FieldCodec<ClipPtr> {
    static constexpr const char* kind = "asset";
    static bool read(const nlohmann::json& j, ClipPtr& v, FieldContext& ctx) {
        return readAsset(j, v, "animationClip", ctx);
    }
    static void write(const ClipPtr& v, nlohmann::json& j) {
        if (v)
            j = v->name;
        else
            j = nullptr;
    }
};

}  // namespace ak
