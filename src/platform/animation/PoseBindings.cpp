// Binding, sampling, blending and writing poses.
#include "platform/animation/PoseBindings.h"

#include "platform/core/Log.h"

namespace ak {

// Quaternion and Euler curves map to one kind, so either sort on the same path shares a single
// binding and they can be blended with each other.
PoseBindings::Kind PoseBindings::kindOf(CurveProperty p) {
    switch (p) {
        case CurveProperty::Position:
            return Kind::Position;
        case CurveProperty::Rotation:
        case CurveProperty::EulerRotation:
            return Kind::Rotation;
        case CurveProperty::Scale:
            return Kind::Scale;
    }
    return Kind::Position;
}

// All three go together because byPath_ and perClip_ hold indices into bindings_. Poses, curve
// lists and written flags kept by callers use the same indices and mean nothing after this.
void PoseBindings::reset() {
    bindings_.clear();
    byPath_.clear();
    perClip_.clear();
}

const std::vector<int>& PoseBindings::bind(const ClipPtr& clip, Transform& root, const Component& owner) {
    auto it = perClip_.find(clip.get());
    // A matching address is not enough: for a freed clip lock() gives null, which differs from the
    // new clip at that address, so the curves are bound afresh.
    if (it != perClip_.end() && it->second.clip.lock() == clip) return it->second.curves;

    ClipBinding cb;
    cb.clip = clip;
    std::unordered_set<std::string> missing;
    for (const TransformCurve& c : clip->curves) {
        const Kind kind = kindOf(c.property);
        // The key leaves out the root, so every call between two resets must pass the same one.
        auto key = std::make_pair(c.path, static_cast<int>(kind));
        auto found = byPath_.find(key);
        if (found != byPath_.end()) {
            cb.curves.push_back(found->second);
            continue;
        }
        Transform* t = c.path.empty() ? &root : root.find(c.path);
        if (!t) {
            if (missing.insert(c.path).second)
                log::warning(
                    "{} on \"{}\": clip \"{}\" animates \"{}\", which is not under it; that curve is skipped",
                    owner.typeName(), owner.name(), clip->name, c.path);
            // The placeholder keeps one entry per curve, since sample() pairs curves and bindings
            // by position.
            cb.curves.push_back(-1);
            continue;
        }
        Binding b;
        b.target = Ref<SceneObject>(&t->object());
        b.kind = kind;
        // Taken only when the property is first bound, so bind before a pose is written to it, or
        // the animated value becomes its rest.
        b.restV = kind == Kind::Scale ? t->localScale() : t->localPosition();
        b.restQ = t->localRotation();
        int index = static_cast<int>(bindings_.size());
        bindings_.push_back(std::move(b));
        byPath_.emplace(std::move(key), index);
        cb.curves.push_back(index);
    }
    auto& slot = perClip_[clip.get()];
    slot = std::move(cb);
    return slot.curves;
}

void PoseBindings::clear(Pose& p) const {
    p.resize(bindings_.size());
    for (Sample& s : p) s.set = false;
}

PoseBindings::Sample PoseBindings::rest(const Binding& b) const {
    Sample s;
    s.v = b.restV;
    s.q = b.restQ;
    s.set = true;
    return s;
}

void PoseBindings::sample(const AnimationClip& clip, const std::vector<int>& curveBindings, float clipTime,
                          Pose& out) const {
    // Binding another clip may have added properties since the pose was sized; the new samples
    // start unset.
    if (out.size() < bindings_.size()) out.resize(bindings_.size());
    const size_t n = std::min(curveBindings.size(), clip.curves.size());
    for (size_t i = 0; i < n; ++i) {
        const int b = curveBindings[i];
        if (b < 0) continue;
        const TransformCurve& c = clip.curves[i];
        Sample& s = out[static_cast<size_t>(b)];
        if (c.drivesRotation())
            s.q = c.sampleRotation(clipTime);
        else
            s.v = c.sampleVector(clipTime);
        s.set = true;
    }
}

void PoseBindings::blend(Pose& a, const Pose& b, float w, Blend mode) const {
    if (a.size() < bindings_.size()) a.resize(bindings_.size());
    w = math::clamp01(w);
    const size_t n = std::min(b.size(), bindings_.size());
    for (size_t i = 0; i < n; ++i) {
        Sample& x = a[i];
        const Sample& y = b[i];
        if (!x.set && !y.set) continue;
        if (!y.set && mode == Blend::Override) continue;
        const Binding& bind = bindings_[i];
        const Sample from = x.set ? x : rest(bind);
        const Sample to = y.set ? y : rest(bind);
        if (bind.kind == Kind::Rotation)
            x.q = Quaternion::slerp(from.q, to.q, w);
        else
            x.v = Vector3::lerp(from.v, to.v, w);
        // Set even when w is 0, so a property only b animates is then written at its rest value.
        x.set = true;
    }
}

void PoseBindings::apply(const Pose& p, std::vector<uint8_t>* written) const {
    if (written) written->resize(bindings_.size(), 0);
    for (size_t i = 0; i < bindings_.size(); ++i) {
        const bool set = i < p.size() && p[i].set;
        // An unset property gets past this only if the previous call wrote it.
        if (!set && !(written && (*written)[i])) continue;
        // Clearing the flag makes the return to rest happen once; after that the transform is left
        // alone until a pose sets it again.
        if (written) (*written)[i] = set ? 1 : 0;
        SceneObject* o = bindings_[i].target.get();
        if (!o || o->isDestroyed()) continue;
        const Sample s = set ? p[i] : rest(bindings_[i]);
        Transform& t = o->transform();
        switch (bindings_[i].kind) {
            case Kind::Position:
                t.setLocalPosition(s.v);
                break;
            case Kind::Rotation:
                t.setLocalRotation(s.q);
                break;
            case Kind::Scale:
                t.setLocalScale(s.v);
                break;
        }
    }
}

}  // namespace ak
