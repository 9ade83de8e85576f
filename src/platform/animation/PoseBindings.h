// Ties the curves of the clips an object plays to the transforms below it, and blends sampled
// poses (cross-fades between states, layers over layers) before writing them in one pass.
// Each bound property remembers its value from when it was first bound (the rest pose): a
// property that only one side of a blend animates blends against it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/animation/AnimationClip.h"
#include "platform/scene/Handle.h"
#include "platform/scene/SceneObject.h"

namespace ak {

class PoseBindings {
public:
    struct Sample {
        Vector3 v;
        Quaternion q;
        bool set = false;
    };
    using Pose = std::vector<Sample>;

    enum class Blend : uint8_t {
        CrossFade,  // a property only one side sets fades to or from its rest value
        Override,   // a property the upper pose does not set keeps the lower value
    };

    // Forgets every binding (a new controller, or the hierarchy changed).
    void reset();
    // Binding per curve of the clip (-1 where the path names no transform), bound on first use
    // under `root`. A missing path is logged once, naming the owning component.
    const std::vector<int>& bind(const ClipPtr& clip, Transform& root, const Component& owner);
    size_t size() const { return bindings_.size(); }

    // Sized to the bindings, nothing set.
    void clear(Pose& p) const;
    void sample(const AnimationClip& clip, const std::vector<int>& curveBindings, float clipTime,
                Pose& out) const;
    // a <- a blended towards b by w (0..1).
    void blend(Pose& a, const Pose& b, float w, Blend mode) const;
    // Writes every set property to its transform. With `written` (kept by the caller between
    // calls), a property written last time and not set now goes back to its rest value, so a
    // state that stops animating something leaves it as it was found.
    void apply(const Pose& p, std::vector<uint8_t>* written = nullptr) const;

private:
    enum class Kind : uint8_t { Position, Rotation, Scale };
    struct Binding {
        Ref<SceneObject> target;
        Kind kind = Kind::Position;
        Vector3 restV;
        Quaternion restQ;
    };
    struct ClipBinding {
        std::weak_ptr<const AnimationClip> clip;  // a freed clip's address may come back
        std::vector<int> curves;
    };
    static Kind kindOf(CurveProperty p);
    Sample rest(const Binding& b) const;

    std::vector<Binding> bindings_;
    std::map<std::pair<std::string, int>, int> byPath_;
    std::unordered_map<const AnimationClip*, ClipBinding> perClip_;
};

}  // namespace ak
