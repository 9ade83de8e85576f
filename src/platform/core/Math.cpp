// Maths helpers. Euler order and sign rules follow docs/engine.md.
#include "platform/core/Math.h"

#include <algorithm>

namespace ak {

namespace math {
// The wrapped difference lies in 0 to 360, and anything past half a turn becomes the shorter
// negative way round. From 350 to 10 the raw -340 wraps to 20; from 10 to 350 the raw 340 becomes
// -20. Exactly 180 stays positive.
float deltaAngle(float a, float b) {
    float d = repeat(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

// The target is rebuilt as a + d so the step takes the short way, and the result isn't wrapped
// back into 0 to 360. From 350 towards 10 with a step of 5, d is 20 and the answer is 355; later
// steps go on past 360.
float moveTowardsAngle(float a, float b, float maxDelta) {
    float d = deltaAngle(a, b);
    if (-maxDelta < d && d < maxDelta) return b;
    return moveTowards(a, a + d, maxDelta);
}

float lerpAngle(float a, float b, float t) {
    // Halfway from 350 to 10 gives 360, not 0, so callers that need a wrapped angle must wrap it
    // themselves.
    return a + deltaAngle(a, b) * clamp01(t);
}

// Critically damped spring step. From 0 to 10 with no velocity, smoothTime 1 and deltaTime 0.1,
// omega is 2, x is 0.2 and e is about 0.819, so the call returns about 0.17 and leaves velocity
// near 3.28 for the next call.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
    // Keeps the division for omega finite when smoothTime is zero or negative.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // A rational approximation of exp(-x). It stays between 0 and 1 for any x >= 0, so a long
    // frame decays towards the target instead of blowing up.
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    // The real target is kept for the overshoot test, because target is moved below when the
    // distance is limited.
    float original = target;
    float maxChange = maxSpeed * smoothTime;
    // Limiting the distance limits the speed. With the default infinite maxSpeed this changes
    // nothing.
    change = clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // True when the result has passed the real target, judged from the side current started on.
    // Snapping to it stops the spring from swinging back.
    if ((original - current > 0.0f) == (out > original)) {
        out = original;
        // out was just set to original, so the numerator is zero and the spring comes to rest for
        // any nonzero deltaTime.
        velocity = (out - original) / deltaTime;
    }
    return out;
}

float roundHalfEven(float v) {
    // nearbyint follows the current floating-point rounding mode; ties go to even only under the
    // default mode.
    return static_cast<float>(std::nearbyint(static_cast<double>(v)));
}

float roundHalfEven(float v, int decimals) {
    // Scaling in double keeps the float's exact binary value in play, so only true ties count as
    // halves. 0.15f is slightly above 0.15 and rounds to 0.2 at one decimal.
    double scale = std::pow(10.0, decimals);
    return static_cast<float>(std::nearbyint(static_cast<double>(v) * scale) / scale);
}

double roundHalfAway(double v) {
    // std::round ignores the rounding mode, unlike the nearbyint used by roundHalfEven.
    return std::round(v);
}

bool approximately(float a, float b) {
    // The tolerance is relative: about 0.001 for values near 1000. The tiny fixed floor matters
    // when both values are zero, where a strict comparison with a zero tolerance would fail.
    // Comparing a small value with zero is therefore nearly exact.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), kEpsilon * 8.0f);
}
}  // namespace math

Vector2 Vector2::normalized() const {
    float m = magnitude();
    // Dividing a very short vector would magnify rounding noise into a random direction, so the
    // result is zero instead. Callers can test for exactly zero to detect this.
    return m > 1e-5f ? *this / m : Vector2{};
}

float Vector2::angle(Vector2 a, Vector2 b) {
    // One square root of the product gives both lengths multiplied together, so neither input has
    // to be unit length.
    float d = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
    if (d < 1e-15f) return 0.0f;
    // Rounding can push the cosine of parallel vectors just past 1, where acos returns NaN; the
    // clamp prevents that.
    return std::acos(math::clamp(dot(a, b) / d, -1.0f, 1.0f)) * kRad2Deg;
}

float Vector2::signedAngle(Vector2 a, Vector2 b) {
    // The 2D cross product is positive when b lies counter-clockwise of a: (1, 0) to (0, 1) gives
    // +90. math::sign maps zero to 1, so exactly opposite vectors give +180 rather than 0.
    float s = math::sign(a.x * b.y - a.y * b.x);
    return angle(a, b) * s;
}

Vector3 Vector3::normalized() const {
    float m = magnitude();
    return m > 1e-5f ? *this / m : Vector3{};
}

Vector3 Vector3::moveTowards(const Vector3& a, const Vector3& b, float maxDelta) {
    Vector3 d = b - a;
    float sq = d.sqrMagnitude();
    // Squared lengths avoid a square root on arrival. The sign of maxDelta is checked separately
    // because squaring loses it, and the zero test protects the division by dist even when the
    // step is negative.
    if (sq == 0.0f || (maxDelta >= 0.0f && sq <= maxDelta * maxDelta)) return b;
    float dist = std::sqrt(sq);
    // From the origin to (3, 4, 0) with a step of 2.5, dist is 5 and the result is (1.5, 2, 0).
    return a + d / dist * maxDelta;
}

Vector3 Vector3::project(const Vector3& v, const Vector3& n) {
    float sq = dot(n, n);
    if (sq < kEpsilon) return {};
    // Dividing by the squared length of n means n doesn't have to be normalized.
    return n * (dot(v, n) / sq);
}

Vector3 Vector3::projectOnPlane(const Vector3& v, const Vector3& n) {
    // A zero normal makes project return zero, so v comes back unchanged.
    return v - project(v, n);
}

float Vector3::angle(const Vector3& a, const Vector3& b) {
    float d = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
    if (d < 1e-15f) return 0.0f;
    return std::acos(math::clamp(dot(a, b) / d, -1.0f, 1.0f)) * kRad2Deg;
}

float Vector3::signedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    float a = angle(from, to);
    Vector3 c = cross(from, to);
    // The axis only picks the sign; the size is still the full angle between the vectors, not the
    // angle seen around the axis. With axis up, forward to right is +90 and right to forward is
    // -90.
    return dot(axis, c) < 0.0f ? -a : a;
}

Vector3 Vector3::smoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity,
                            float smoothTime, float deltaTime) {
    // Each axis is its own spring with its own velocity component and no speed limit, so one axis
    // can arrive and snap while the others still move.
    return {math::smoothDamp(current.x, target.x, velocity.x, smoothTime, deltaTime),
            math::smoothDamp(current.y, target.y, velocity.y, smoothTime, deltaTime),
            math::smoothDamp(current.z, target.z, velocity.z, smoothTime, deltaTime)};
}

Color Color::lerp(const Color& a, const Color& b, float t) {
    // t is limited once for all four channels, alpha included.
    t = math::clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Vector3 Quaternion::operator*(const Vector3& v) const {
    // v' = v + 2w(u x v) + 2u x (u x v)
    Vector3 u{x, y, z};
    // The form in the comment above holds for unit quaternions. For 90 degrees about up applied to
    // forward, t is (1.414, 0, 0), v + t * w is (1, 0, 1) and the last cross product is (0, 0,
    // -1), giving (1, 0, 0), which is right.
    Vector3 t = Vector3::cross(u, v) * 2.0f;
    return v + t * w + Vector3::cross(u, t);
}

Quaternion Quaternion::inverse() const {
    float n = x * x + y * y + z * z + w * w;
    if (n <= 0.0f) return identity();
    // Dividing the conjugate by the squared length gives a true inverse for non-unit quaternions
    // too.
    return {-x / n, -y / n, -z / n, w / n};
}

Quaternion Quaternion::normalized() const {
    float n = std::sqrt(x * x + y * y + z * z + w * w);
    // A near-zero quaternion holds no usable rotation, so it becomes identity rather than a
    // division by almost nothing.
    if (n < 1e-12f) return identity();
    return {x / n, y / n, z / n, w / n};
}

Quaternion Quaternion::angleAxis(float degrees, const Vector3& axis) {
    Vector3 a = axis.normalized();
    // normalized() returns exactly zero for a too-short axis, which makes the exact comparison
    // valid here.
    if (a.sqrMagnitude() == 0.0f) return identity();
    // A quaternion stores half the turn: 90 degrees about up becomes y = w = 0.707.
    float h = degrees * kDeg2Rad * 0.5f;
    float s = std::sin(h);
    return {a.x * s, a.y * s, a.z * s, std::cos(h)};
}

void Quaternion::toAngleAxis(float& degrees, Vector3& axis) const {
    Quaternion q = normalized();
    // Negating all four parts keeps the same rotation but brings the angle into 0 to 180. A turn
    // of 270 about up is reported as 90 about down.
    if (q.w < 0) q = {-q.x, -q.y, -q.z, -q.w};
    degrees = 2.0f * std::acos(math::clamp(q.w, -1.0f, 1.0f)) * kRad2Deg;
    float s = std::sqrt(std::max(0.0f, 1.0f - q.w * q.w));
    axis = s < 1e-6f ? Vector3{1, 0, 0} : Vector3{q.x / s, q.y / s, q.z / s};
}

Quaternion Quaternion::euler(float ex, float ey, float ez) {
    // The rightmost factor acts first: roll about z, then pitch about x, then heading about y. A
    // positive ex tips forward downwards.
    return angleAxis(ey, Vector3::up()) * angleAxis(ex, Vector3::right()) * angleAxis(ez, Vector3::forward());
}

static float wrap360(float deg) {
    // fmod keeps the sign of its input, so -30 stays -30 and needs a full turn added to become
    // 330.
    float r = std::fmod(deg, 360.0f);
    if (r < 0.0f) r += 360.0f;
    // A tiny negative such as -0.000001 plus 360 rounds to exactly 360 in float; this brings it
    // back to 0.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

Vector3 Quaternion::eulerAngles() const {
    Quaternion q = normalized();
    // Rotation matrix terms for R = Ry * Rx * Rz.
    float r12 = 2.0f * (q.y * q.z - q.w * q.x);
    // In this rotation order r12 is minus the sine of the pitch. The clamp keeps rounding from
    // giving asin a value outside its domain.
    float sx = math::clamp(-r12, -1.0f, 1.0f);
    float ex, ey, ez;
    // This holds until the pitch is within about a quarter of a degree of vertical. Closer than
    // that, the terms used for heading and roll shrink towards zero and atan2 would return noise.
    if (std::fabs(sx) < 0.99999f) {
        // asin covers only -90 to 90, so angles don't always survive a round trip: euler(100, 0,
        // 0) comes back as about (80, 180, 180), which is the same rotation.
        ex = std::asin(sx);
        float r02 = 2.0f * (q.x * q.z + q.w * q.y);
        float r22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
        float r10 = 2.0f * (q.x * q.y + q.w * q.z);
        float r11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
        ey = std::atan2(r02, r22);
        ez = std::atan2(r10, r11);
    } else {
        // Looking straight up or down: heading and roll are one axis; keep roll zero.
        ex = sx > 0 ? kPi / 2 : -kPi / 2;
        float r00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
        float r20 = 2.0f * (q.x * q.z - q.w * q.y);
        // With roll fixed at zero, r00 is the cosine of the heading and -r20 its sine.
        ey = std::atan2(-r20, r00);
        ez = 0.0f;
    }
    return {wrap360(ex * kRad2Deg), wrap360(ey * kRad2Deg), wrap360(ez * kRad2Deg)};
}

// r, u and f must be unit length and at right angles to each other. The branches pick a component
// that is well away from zero to divide by, and derive the other three from sums or differences of
// mirrored matrix terms.
static Quaternion fromBasis(const Vector3& r, const Vector3& u, const Vector3& f) {
    // Columns r, u, f of a rotation matrix to a quaternion.
    float m00 = r.x, m10 = r.y, m20 = r.z;
    float m01 = u.x, m11 = u.y, m21 = u.z;
    float m02 = f.x, m12 = f.y, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0.0f) {
        // The trace is 4w² - 1 for a rotation, so s equals 4w. Identity has trace 3, giving s = 4
        // and w = 1.
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        // A half turn about up has trace -1 and m11 = 1, so it lands here with s = 4 and y = 1,
        // where dividing by w would be dividing by zero.
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Quaternion Quaternion::lookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 f = forward.normalized();
    if (f.sqrMagnitude() == 0.0f) return identity();
    // Up crossed with forward gives right in these axes; swapping the operands would mirror the
    // basis.
    Vector3 r = Vector3::cross(up, f).normalized();
    if (r.sqrMagnitude() == 0.0f) {
        // Up parallel to forward: any right will do; keep it stable.
        r = Vector3::cross(std::fabs(f.y) < 0.9f ? Vector3::up() : Vector3::forward(), f).normalized();
        if (r.sqrMagnitude() == 0.0f) r = Vector3::right();
    }
    // f and r are already unit length and perpendicular, so u needs no normalizing. It replaces
    // the caller's up, which may have been tilted.
    Vector3 u = Vector3::cross(f, r);
    return fromBasis(r, u, f);
}

Quaternion Quaternion::fromToRotation(const Vector3& from, const Vector3& to) {
    Vector3 a = from.normalized(), b = to.normalized();
    if (a.sqrMagnitude() == 0.0f || b.sqrMagnitude() == 0.0f) return identity();
    float d = Vector3::dot(a, b);
    if (d > 0.999999f) return identity();
    if (d < -0.999999f) {
        // Opposite vectors have no unique turning axis, so any perpendicular one serves. Right is
        // tried first, and up takes over when a itself lies along right.
        Vector3 axis = Vector3::cross(Vector3::right(), a);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::cross(Vector3::up(), a);
        return angleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::cross(a, b);
    // The cross product carries the sine of the angle and 1 + d the matching cosine part;
    // normalizing turns that pair into the half-angle form without any trigonometry. Right to up
    // gives (0, 0, 1, 1), which is 90 degrees about z.
    return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

float Quaternion::angle(const Quaternion& a, const Quaternion& b) {
    float d = std::min(std::fabs(dot(a, b)), 1.0f);
    // The absolute dot treats q and -q as equal. Differences below roughly 0.16 degrees are
    // reported as exactly 0, which rotateTowards relies on to finish.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

Quaternion Quaternion::lerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    // Flipping b when the dot is negative makes the blend take the shorter way round.
    float s = dot(a, b) < 0.0f ? -1.0f : 1.0f;
    float u = 1.0f - t;
    return Quaternion{a.x * u + b.x * s * t, a.y * u + b.y * s * t, a.z * u + b.z * s * t,
                      a.w * u + b.w * s * t}
        .normalized();
}

Quaternion Quaternion::lerp(const Quaternion& a, const Quaternion& b, float t) {
    return lerpUnclamped(a, b, math::clamp01(t));
}

Quaternion Quaternion::slerpUnclamped(const Quaternion& a, const Quaternion& qb, float t) {
    Quaternion b = qb;
    float d = dot(a, b);
    if (d < 0.0f) {
        d = -d;
        b = {-b.x, -b.y, -b.z, -b.w};
    }
    // Below about 3.6 degrees apart sin(theta) gets small and the weights lose precision, while a
    // normalized straight blend is almost the same there.
    if (d > 0.9995f) return lerpUnclamped(a, b, t);
    float theta = std::acos(math::clamp(d, -1.0f, 1.0f));
    float s = std::sin(theta);
    float wa = std::sin((1.0f - t) * theta) / s;
    float wb = std::sin(t * theta) / s;
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .normalized();
}

Quaternion Quaternion::slerp(const Quaternion& a, const Quaternion& b, float t) {
    return slerpUnclamped(a, b, math::clamp01(t));
}

Quaternion Quaternion::rotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    float a = angle(from, to);
    if (a == 0.0f) return to;
    if (maxDegrees >= a) return to;
    // a is nonzero here, so the division is valid. A negative limit counts as zero and holds the
    // starting rotation instead of turning away. A limit of 30 over a gap of 90 gives t = 1/3.
    return slerpUnclamped(from, to, std::max(0.0f, maxDegrees) / a);
}

Matrix4x4 Matrix4x4::zero() {
    Matrix4x4 r;
    // A default-constructed matrix is identity, so it must be cleared explicitly.
    for (float& v : r.m) v = 0.0f;
    return r;
}

void Matrix4x4::setRow(int r, const Vector4& v) {
    at(r, 0) = v.x;
    at(r, 1) = v.y;
    at(r, 2) = v.z;
    at(r, 3) = v.w;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    // The product is built in a separate matrix, so both operands stay intact while they are read,
    // even when they are the same object.
    Matrix4x4 r = zero();
    for (int c = 0; c < 4; ++c)
        for (int rr = 0; rr < 4; ++rr) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += at(rr, k) * o.at(k, c);
            r.at(rr, c) = s;
        }
    return r;
}

Vector4 Matrix4x4::operator*(const Vector4& v) const {
    return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z + at(0, 3) * v.w,
            at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z + at(1, 3) * v.w,
            at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z + at(2, 3) * v.w,
            at(3, 0) * v.x + at(3, 1) * v.y + at(3, 2) * v.z + at(3, 3) * v.w};
}

bool Matrix4x4::operator==(const Matrix4x4& o) const {
    return std::equal(m, m + 16, o.m);
}

Vector3 Matrix4x4::multiplyPoint(const Vector3& p) const {
    Vector4 r = *this * Vector4{p.x, p.y, p.z, 1.0f};
    // A w of zero is left undivided to avoid infinities.
    float w = r.w != 0.0f ? 1.0f / r.w : 1.0f;
    return {r.x * w, r.y * w, r.z * w};
}

// Skips the bottom row, so it matches multiplyPoint only when that row is 0, 0, 0, 1, as in
// translate, rotate, scale and trs results. Projections need multiplyPoint.
Vector3 Matrix4x4::multiplyPoint3x4(const Vector3& p) const {
    return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
            at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
            at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
}

// The translation column is left out, so directions are rotated and scaled but not moved.
Vector3 Matrix4x4::multiplyVector(const Vector3& v) const {
    return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z,
            at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
            at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
}

Matrix4x4 Matrix4x4::transpose() const {
    Matrix4x4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.at(i, j) = at(j, i);
    return r;
}

Matrix4x4 Matrix4x4::inverse() const {
    const float* a = m;
    float inv[16];
    // inv collects the signed 3x3 cofactors, already transposed; the division by the determinant
    // comes last. Every entry reads the untouched source a.
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // The first column of the source times the first row of inv yields the determinant without
    // computing more cofactors.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    // Only an exactly zero determinant is caught, for instance from a zero scale on one axis.
    // Callers get an all-zero matrix, not identity.
    if (det == 0.0f) return zero();
    Matrix4x4 r;
    for (int i = 0; i < 16; ++i) r.m[i] = inv[i] / det;
    return r;
}

Matrix4x4 Matrix4x4::translate(const Vector3& t) {
    Matrix4x4 r;
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
}

Matrix4x4 Matrix4x4::rotate(const Quaternion& q0) {
    // The terms below assume unit length, and normalized() also turns a zero quaternion into
    // identity.
    Quaternion q = q0.normalized();
    Matrix4x4 r;
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    r.at(0, 0) = 1 - 2 * (yy + zz);
    r.at(0, 1) = 2 * (xy - wz);
    r.at(0, 2) = 2 * (xz + wy);
    r.at(1, 0) = 2 * (xy + wz);
    r.at(1, 1) = 1 - 2 * (xx + zz);
    r.at(1, 2) = 2 * (yz - wx);
    r.at(2, 0) = 2 * (xz - wy);
    r.at(2, 1) = 2 * (yz + wx);
    r.at(2, 2) = 1 - 2 * (xx + yy);
    return r;
}

Matrix4x4 Matrix4x4::scale(const Vector3& s) {
    Matrix4x4 r;
    r.at(0, 0) = s.x;
    r.at(1, 1) = s.y;
    r.at(2, 2) = s.z;
    return r;
}

Matrix4x4 Matrix4x4::trs(const Vector3& t, const Quaternion& q, const Vector3& s) {
    Matrix4x4 r = rotate(q);
    for (int row = 0; row < 3; ++row) {
        // Scaling the columns of the rotation equals multiplying by the scale matrix on the right,
        // so points are scaled first, then rotated, then moved.
        r.at(row, 0) *= s.x;
        r.at(row, 1) *= s.y;
        r.at(row, 2) *= s.z;
    }
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
}

Matrix4x4 Matrix4x4::perspective(float fovY, float aspect, float n, float f) {
    Matrix4x4 r = zero();
    float t = 1.0f / std::tan(fovY * kDeg2Rad * 0.5f);
    r.at(0, 0) = t / aspect;
    r.at(1, 1) = t;
    // Near and far are positive distances along -z. With n = 1 and f = 3 this is -2 and the next
    // term -3: z = -1 gives -1 over w = 1, and z = -3 gives 3 over w = 3, so depths map to -1 and
    // 1.
    r.at(2, 2) = -(f + n) / (f - n);
    r.at(2, 3) = -2.0f * f * n / (f - n);
    // Copies -z into w, which makes the later divide shrink distant points.
    r.at(3, 2) = -1.0f;
    return r;
}

Matrix4x4 Matrix4x4::ortho(float l, float rgt, float b, float t, float n, float f) {
    Matrix4x4 r;
    // For l = 0 and rgt = 800 the factor is 0.0025 and the offset -1, so x = 200 lands at -0.5.
    r.at(0, 0) = 2.0f / (rgt - l);
    r.at(1, 1) = 2.0f / (t - b);
    r.at(2, 2) = -2.0f / (f - n);
    r.at(0, 3) = -(rgt + l) / (rgt - l);
    r.at(1, 3) = -(t + b) / (t - b);
    r.at(2, 3) = -(f + n) / (f - n);
    return r;
}

// A default box is a point at the origin, and that point stays included: adding (4, 0, 0) gives a
// box from 0 to 4. Start from the first real point if the origin shouldn't count.
void Bounds::encapsulate(const Vector3& p) {
    Vector3 lo = Vector3::min(min(), p), hi = Vector3::max(max(), p);
    *this = fromMinMax(lo, hi);
}

void Bounds::encapsulate(const Bounds& b) {
    Vector3 lo = Vector3::min(min(), b.min()), hi = Vector3::max(max(), b.max());
    *this = fromMinMax(lo, hi);
}

bool Bounds::contains(const Vector3& p) const {
    Vector3 lo = min(), hi = max();
    // Both faces are inclusive, unlike Rect::contains, so a box with zero extents still contains
    // its centre.
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

bool Bounds::intersects(const Bounds& b) const {
    Vector3 a0 = min(), a1 = max(), b0 = b.min(), b1 = b.max();
    // Boxes overlap unless some axis separates them; touching faces count as overlapping.
    return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
}

bool Plane::raycast(const Ray& r, float& enter) const {
    float vdot = Vector3::dot(r.direction, normal);
    float ndot = -Vector3::dot(r.origin, normal) - distance;
    // The ray runs parallel to the plane, so there is no single crossing, even if it lies in the
    // plane.
    if (std::fabs(vdot) < 1e-12f) {
        enter = 0.0f;
        return false;
    }
    // Measured in lengths of r.direction. From (0, 5, 0) along (0, -2, 0) to the plane y = 0, it
    // is -5 / -2 = 2.5, and getPoint(2.5) is the origin.
    enter = ndot / vdot;
    // A plane behind the ray returns false but still leaves a negative enter; a ray starting
    // exactly on the plane also returns false.
    return enter > 0.0f;
}

}  // namespace ak
