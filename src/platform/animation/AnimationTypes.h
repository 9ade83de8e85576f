// Registers the animation components by name, and tells scene files how to read their asset
// fields: a controller or a clip is named in the file and resolved through the loader's
// asset look-up (kinds "animatorController" and "animationClip").
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/animation/AnimatorController.h"
#include "platform/animation/ClipPlayer.h"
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

namespace detail {
template <typename A>
struct AssetCodec {
    static constexpr const char* kind = "asset";
    static bool read(const nlohmann::json& j, std::shared_ptr<A>& v, FieldContext& ctx, std::string_view assetKind) {
        if (j.is_null()) {
            v.reset();
            return true;
        }
        std::shared_ptr<void> found = ctx.resolveAsset(assetKind, j);
        if (!found) return false;
        v = std::static_pointer_cast<A>(found);
        return true;
    }
    static void write(const std::shared_ptr<A>& v, nlohmann::json& j) {
        if (v) j = v->name;
        else j = nullptr;
    }
};
}  // namespace detail

template <>
struct FieldCodec<std::shared_ptr<AnimatorController>> {
    static constexpr const char* kind = "asset";
    static bool read(const nlohmann::json& j, std::shared_ptr<AnimatorController>& v, FieldContext& ctx) {
        return detail::AssetCodec<AnimatorController>::read(j, v, ctx, "animatorController");
    }
    static void write(const std::shared_ptr<AnimatorController>& v, nlohmann::json& j) {
        detail::AssetCodec<AnimatorController>::write(v, j);
    }
};

template <>
struct FieldCodec<ClipPtr> {
    static constexpr const char* kind = "asset";
    static bool read(const nlohmann::json& j, ClipPtr& v, FieldContext& ctx) {
        return detail::AssetCodec<const AnimationClip>::read(j, v, ctx, "animationClip");
    }
    static void write(const ClipPtr& v, nlohmann::json& j) { detail::AssetCodec<const AnimationClip>::write(v, j); }
};

}  // namespace ak
