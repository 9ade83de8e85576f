// Curve sampling (linear, cubic, stepped) and the clean-up that makes any clip safe to sample.
#include "platform/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace ak {

namespace {

// Index of the last key at or before t, for t strictly inside the key range.
template <typename Key>
size_t segmentOf(const std::vector<Key>& keys, float t) {
    // Keys at the same time resolve to the later one: with key times 0, 1, 1, 2 and t = 1,
    // upper_bound stops at index 3 and the segment starts at index 2. The t of the callers lies
    // above the first key and below the last, so neither this index nor the one after it leaves
    // the vector.
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.time; });
    return static_cast<size_t>(it - keys.begin()) - 1;
}

// The tangents are in value per second, so each is scaled by dt to fit the unit interval of s. At
// s = 0 the weights leave exactly p0, at s = 1 exactly p1; at s = 0.5 they are 0.5, 0.125, 0.5 and
// -0.125.
Vector3 hermite(const Vector3& p0, const Vector3& m0, const Vector3& p1, const Vector3& m1, float dt,
                float s) {
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    return p0 * h00 + m0 * (h10 * dt) + p1 * h01 + m1 * (h11 * dt);
}

// Tangent at key i from its neighbours; a cycle (first and last value equal) wraps at the ends,
// otherwise the ends are flat.
template <typename V, typename Keys, typename Get>
V tangentAt(const Keys& keys, size_t i, Get get, bool cyclic, V zero) {
    const size_t n = keys.size();
    if (n < 2) return zero;
    if (i > 0 && i + 1 < n) {
        // Dividing by the real time between the neighbours keeps the slope right for unevenly
        // spaced keys; neighbours at one time give a flat tangent instead of a division by zero.
        float span = keys[i + 1].time - keys[i - 1].time;
        return span > 0 ? (get(i + 1) - get(i - 1)) / span : zero;
    }
    if (!cyclic || n < 3) return zero;
    // In a cycle the last key repeats the first, so the neighbour before the start is key n - 2.
    // Times 0, 1, 2, 3 with values 0, 5, -5, 0 give (5 - -5) / (1 + 1) = 5 at both ends, so the
    // loop has no kink at the seam.
    float span = (keys[1].time - keys[0].time) + (keys[n - 1].time - keys[n - 2].time);
    return span > 0 ? (get(1) - get(n - 2)) / span : zero;
}

// Plain four-component arithmetic for the cubic, whose intermediate sums are not unit rotations.
struct Q4 {
    float x, y, z, w;
    Q4 operator+(const Q4& o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
    Q4 operator-(const Q4& o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
    Q4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    Q4 operator/(float s) const { return {x / s, y / s, z / s, w / s}; }
};
Q4 q4(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
// q and -q are the same rotation, but mixing them component by component would cancel or take the
// long way round. The sign nearer to ref is chosen.
Q4 aligned(const Quaternion& q, const Quaternion& ref) {
    return Quaternion::dot(q, ref) < 0 ? Q4{-q.x, -q.y, -q.z, -q.w} : q4(q);
}

bool finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
// A quaternion shorter than about 1e-4 counts as not finite too, because tidy normalizes the keys
// that pass and such a length gives no usable direction.
bool finite(const Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w) &&
           Quaternion::dot(q, q) > 1e-8f;
}

const char* propertyName(CurveProperty p) {
    switch (p) {
        case CurveProperty::Position:
            return "position";
        case CurveProperty::Rotation:
            return "rotation";
        case CurveProperty::EulerRotation:
            return "euler";
        case CurveProperty::Scale:
            return "scale";
    }
    return "?";
}

}  // namespace

// Expects keys sorted by time, which tidy provides. Without keys the neutral value comes back: one
// for scale, so the object does not collapse, and zero otherwise.
Vector3 TransformCurve::sampleVector(float t) const {
    const size_t n = vectors.size();
    if (n == 0) return property == CurveProperty::Scale ? Vector3::one() : Vector3::zero();
    // Written as a negated comparison so that a NaN time also ends here, with the first key, and
    // never reaches the segment search.
    if (n == 1 || !(t > vectors.front().time)) return vectors.front().value;
    if (t >= vectors.back().time) return vectors.back().value;
    size_t i = segmentOf(vectors, t);
    const VectorKey& a = vectors[i];
    const VectorKey& b = vectors[i + 1];
    float dt = b.time - a.time;
    float s = dt > 0 ? (t - a.time) / dt : 1.0f;
    switch (interpolation) {
        case Interpolation::Step:
            return a.value;
        case Interpolation::Linear:
            return Vector3::lerpUnclamped(a.value, b.value, s);
        case Interpolation::Smooth: {
            // Only a curve that ends on its starting value may borrow tangents across the seam;
            // the others get flat ends.
            bool cyclic = Vector3::samePosition(vectors.front().value, vectors.back().value);
            auto get = [this](size_t k) { return vectors[k].value; };
            Vector3 m0 = tangentAt(vectors, i, get, cyclic, Vector3::zero());
            Vector3 m1 = tangentAt(vectors, i + 1, get, cyclic, Vector3::zero());
            return hermite(a.value, m0, b.value, m1, dt, s);
        }
    }
    return a.value;
}

Quaternion TransformCurve::sampleRotation(float t) const {
    // Euler keys are blended as angles first and converted afterwards, so halfway from 0 to 270
    // degrees is 135, where a quaternion blend would go the other way.
    if (property == CurveProperty::EulerRotation) return Quaternion::euler(sampleVector(t));
    const size_t n = rotations.size();
    if (n == 0) return Quaternion::identity();
    if (n == 1 || !(t > rotations.front().time)) return rotations.front().value;
    if (t >= rotations.back().time) return rotations.back().value;
    size_t i = segmentOf(rotations, t);
    const RotationKey& a = rotations[i];
    const RotationKey& b = rotations[i + 1];
    float dt = b.time - a.time;
    float s = dt > 0 ? (t - a.time) / dt : 1.0f;
    switch (interpolation) {
        case Interpolation::Step:
            return a.value;
        case Interpolation::Linear:
            return Quaternion::slerpUnclamped(a.value, b.value, s);
        case Interpolation::Smooth: {
            // Cubic on the components, every key sign-aligned to the segment's start.
            const Quaternion ref = a.value;
            auto get = [&](size_t k) { return aligned(rotations[k].value, ref); };
            // The second test accepts end keys that are the same rotation with opposite signs,
            // whose dot product is near -1. The wrapped tangents read keys through get, so the
            // sign difference does no harm there.
            bool cyclic = Quaternion::sameRotation(rotations.front().value, rotations.back().value) ||
                          Quaternion::dot(rotations.front().value, rotations.back().value) < -0.999999f;
            Q4 zero{0, 0, 0, 0};
            Q4 m0 = tangentAt(rotations, i, get, cyclic, zero);
            Q4 m1 = tangentAt(rotations, i + 1, get, cyclic, zero);
            Q4 p0 = get(i), p1 = get(i + 1);
            float s2 = s * s, s3 = s2 * s;
            float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
            Q4 r = p0 * h00 + m0 * (h10 * dt) + p1 * h01 + m1 * (h11 * dt);
            // A component-wise cubic leaves the unit sphere between keys, so the result is brought
            // back to unit length.
            return Quaternion{r.x, r.y, r.z, r.w}.normalized();
        }
    }
    return a.value;
}

// With a length of 4 s and looping, 2.25 gives 1 s and -0.25 gives 3 s, since floor rounds down
// for negatives too. Without looping 1.5 holds at 4 s. A looping time of exactly 1 is the start
// again, not the end.
float AnimationClip::clipTime(double normalizedTime, bool looping) const {
    if (!std::isfinite(normalizedTime)) return 0.0f;
    double f = looping ? normalizedTime - std::floor(normalizedTime) : std::clamp(normalizedTime, 0.0, 1.0);
    return static_cast<float>(f * length);
}

// Modifies the clip, so it belongs before the clip is shared as a ClipPtr. The length is repaired
// first because the event check below measures against it.
void AnimationClip::tidy(std::string_view source) {
    if (!std::isfinite(length) || length < kMinLength) {
        log::warning("{}: clip \"{}\" has length {}; using {} s", source, name, length, kMinLength);
        length = kMinLength;
    }
    for (size_t ci = 0; ci < curves.size(); ++ci) {
        TransformCurve& c = curves[ci];
        size_t dropped = 0;
        if (c.property == CurveProperty::Rotation) {
            dropped = static_cast<size_t>(std::erase_if(c.rotations, [](const RotationKey& k) {
                return !std::isfinite(k.time) || !finite(k.value);
            }));
            // Runs after the drop, so each value left has a length that can be divided by.
            for (auto& k : c.rotations) k.value = k.value.normalized();
            // The stable sort keeps keys of equal time in their given order, which decides the
            // value a jump ends on.
            std::stable_sort(c.rotations.begin(), c.rotations.end(),
                             [](const RotationKey& a, const RotationKey& b) { return a.time < b.time; });
        } else {
            dropped = static_cast<size_t>(std::erase_if(
                c.vectors, [](const VectorKey& k) { return !std::isfinite(k.time) || !finite(k.value); }));
            std::stable_sort(c.vectors.begin(), c.vectors.end(),
                             [](const VectorKey& a, const VectorKey& b) { return a.time < b.time; });
        }
        if (dropped)
            log::warning("{}: clip \"{}\", {} curve on \"{}\": dropped {} key(s) that are not finite", source,
                         name, propertyName(c.property), c.path, dropped);
    }
    size_t before = curves.size();
    // Has to follow the key clean-up, which may have emptied a curve that had keys.
    std::erase_if(curves, [](const TransformCurve& c) { return c.empty(); });
    if (curves.size() != before)
        log::warning("{}: clip \"{}\": dropped {} curve(s) without keys", source, name,
                     before - curves.size());
    before = events.size();
    // Events exactly at 0 and exactly at the clip's length are kept.
    std::erase_if(events, [this](const AnimationEvent& e) {
        return !std::isfinite(e.time) || e.time < 0 || e.time > length || e.function.empty();
    });
    if (events.size() != before)
        log::warning("{}: clip \"{}\": dropped {} event(s) outside the clip or without a function", source,
                     name, before - events.size());
    std::stable_sort(events.begin(), events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
}

}  // namespace ak
