// Vector, rotation and matrix maths with the engine's conventions: left-handed, x right, y up,
// z forward; degrees in every interface except angular velocity (rad/s).
#pragma once

#include <cmath>
#include <cstdint>

namespace ak {

constexpr float kPi = 3.14159265358979323846f;
// Multiply degrees by this before calling the standard trigonometric functions, which take
// radians.
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;
// The smallest normal float, not a general tolerance: adding it to 1 changes nothing. It serves as
// a near-zero cutoff for squared lengths and as a floor in approximately.
constexpr float kEpsilon = 1.17549435e-38f;

namespace math {
inline float clamp(float v, float lo, float hi) {
    // Both comparisons are false for NaN, so NaN passes straight through. lo must not exceed hi.
    return v < lo ? lo : (v > hi ? hi : v);
}
inline float clamp01(float v) {
    return clamp(v, 0.0f, 1.0f);
}
inline int clampInt(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline float lerp(float a, float b, float t) {
    // Out-of-range t stops at the ends. At t = 1 the result can still differ from b by rounding,
    // so test arrival on t rather than on the value.
    return a + (b - a) * clamp01(t);
}
inline float lerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
// Works for descending ranges too: inverseLerp(10, 0, 2.5) is -7.5 / -10 = 0.75. An empty range
// gives 0 instead of dividing by zero.
inline float inverseLerp(float a, float b, float v) {
    return a != b ? clamp01((v - a) / (b - a)) : 0.0f;
}
inline float sign(float v) {
    // Zero counts as positive, so the result is never 0; the signed-angle code depends on that.
    return v >= 0.0f ? 1.0f : -1.0f;
}
// Never overshoots b; a negative step moves away.
inline float moveTowards(float a, float b, float maxDelta) {
    // A negative maxDelta can't pass this test, so the step below is taken even when a already
    // equals b.
    if (std::fabs(b - a) <= maxDelta) return b;
    return a + sign(b - a) * maxDelta;
}
// (a - b) wrapped into [0, length).
inline float repeat(float t, float length) {
    // floor rounds down rather than towards zero, which is what brings negative input up into
    // range: for -340 and 360 the quotient floors to -1 and the result is 20.
    return clamp(t - std::floor(t / length) * length, 0.0f, length);
}
// Shortest signed difference from a to b, in (-180, 180].
float deltaAngle(float a, float b);
// Takes degrees. A negative maxDelta turns away from b.
float moveTowardsAngle(float a, float b, float maxDelta);
float lerpAngle(float a, float b, float t);
// velocity is state the caller keeps between calls, one variable for each smoothed value. Start it
// at zero, and don't reset it each frame or the motion loses its momentum.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = INFINITY);
// Halves go to the even neighbour (2.5 -> 2).
float roundHalfEven(float v);
// Rounds to a number of decimals, halves to even on the decimal value (0.125 -> 0.12).
float roundHalfEven(float v, int decimals);
// Halves go away from zero (2.5 -> 3, -2.5 -> -3).
double roundHalfAway(double v);
// Meant for values of similar size; the tolerance grows with the larger magnitude.
bool approximately(float a, float b);
}  // namespace math

// A plain value type that starts at zero. Operators work component by component and return new
// values; only the compound assignments change the object.
struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    Vector2 operator-() const { return {-x, -y}; }
    Vector2 operator*(float s) const { return {x * s, y * s}; }
    // Nothing checks s, so a zero divisor gives infinities or NaN. normalized() tests the length
    // before it divides.
    Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(Vector2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vector2& operator-=(Vector2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    // Exact comparison of each component, with no tolerance for rounding.
    bool operator==(const Vector2& o) const = default;
    float magnitude() const { return std::sqrt(x * x + y * y); }
    // Cheaper than magnitude() and enough for comparing lengths, provided the limit is squared as
    // well.
    float sqrMagnitude() const { return x * x + y * y; }
    Vector2 normalized() const;
    static float dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
    static Vector2 lerp(Vector2 a, Vector2 b, float t) {
        t = math::clamp01(t);
        return a + (b - a) * t;
    }
    // Signed angle in degrees from a to b, counter-clockwise positive.
    static float signedAngle(Vector2 a, Vector2 b);
    // Unsigned, 0 to 180 degrees; 0 when either vector is practically zero.
    static float angle(Vector2 a, Vector2 b);
};
// Lets the scalar stand on the left, which a member operator can't offer.
inline Vector2 operator*(float s, Vector2 v) {
    return v * s;
}

// Serves as position, direction and scale alike; the type doesn't tell them apart, so the caller
// picks the matching Matrix4x4 method for points or vectors.
struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 left() { return {-1, 0, 0}; }
    // With right and up this fixes the handedness: the cross product of right and up is forward.
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 back() { return {0, 0, -1}; }
    Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vector3 operator-() const { return {-x, -y, -z}; }
    Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(const Vector3& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vector3& operator-=(const Vector3& o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vector3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    // Exact comparison. Use samePosition for positions that come out of arithmetic.
    bool operator==(const Vector3& o) const = default;
    // There is no range check: 0 is x, 1 is y and any other index reads z.
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    float sqrMagnitude() const { return x * x + y * y + z * z; }
    // Zero when the length is below 1e-5.
    Vector3 normalized() const;
    static float dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Swapping a and b negates the result. up crossed with forward gives right, the order
    // lookRotation uses to build its basis. Parallel inputs give zero.
    static Vector3 cross(const Vector3& a, const Vector3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    // Multiplies matching components; this is neither a dot nor a cross product.
    static Vector3 scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }
    static Vector3 lerp(const Vector3& a, const Vector3& b, float t) {
        return lerpUnclamped(a, b, math::clamp01(t));
    }
    // t outside 0 to 1 extends the line past its ends: t = 2 lands as far beyond b as b is from a.
    static Vector3 lerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
    // A step at least as long as the gap returns b itself, so arrival can be tested exactly.
    static Vector3 moveTowards(const Vector3& a, const Vector3& b, float maxDelta);
    static Vector3 project(const Vector3& v, const Vector3& onNormal);
    static Vector3 projectOnPlane(const Vector3& v, const Vector3& planeNormal);
    static float angle(const Vector3& a, const Vector3& b);
    // axis sets the sign and needn't be unit length; when it is perpendicular to the cross product
    // the angle is positive.
    static float signedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
    static Vector3 min(const Vector3& a, const Vector3& b) {
        // fmin returns the other operand when one is NaN, so a single NaN component doesn't spread
        // into the result.
        return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)};
    }
    static Vector3 max(const Vector3& a, const Vector3& b) {
        return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)};
    }
    // velocity must persist between calls, as with the scalar version it runs on each axis.
    static Vector3 smoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity,
                              float smoothTime, float deltaTime);
    // The game's position equality: squared distance below 1e-10.
    static bool samePosition(const Vector3& a, const Vector3& b) { return (a - b).sqrMagnitude() < 1e-10f; }
};
inline Vector3 operator*(float s, const Vector3& v) {
    return v * s;
}

struct Vector4 {
    // w starts at 0, which leaves out translation in a matrix product; set it to 1 for points, as
    // multiplyPoint does.
    float x = 0, y = 0, z = 0, w = 0;
    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    bool operator==(const Vector4& o) const = default;
};

struct Color {
    // A default colour is opaque white, so multiplying by it changes nothing.
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
    // Alpha is scaled along with the colour, and nothing is limited to 0 to 1; halving opaque
    // white gives half-transparent grey.
    Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    // Alpha adds up too, so the sum of two opaque colours has an alpha of 2.
    Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    bool operator==(const Color& o) const = default;
    static Color lerp(const Color& a, const Color& b, float t);
    static Color fromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        // Dividing by 255 rather than 256 maps 255 to exactly 1; 128 becomes about 0.502.
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
};

// Rotations are expected to be unit length. Most factory and blending methods normalize their
// result, but the product operator doesn't, so long chains of products slowly drift and need
// normalized() now and then.
struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
    // Hamilton product: (a * b) applies b first, then a.
    Quaternion operator*(const Quaternion& b) const {
        return {w * b.x + x * b.w + y * b.z - z * b.y, w * b.y + y * b.w + z * b.x - x * b.z,
                w * b.z + z * b.w + x * b.y - y * b.x, w * b.w - x * b.x - y * b.y - z * b.z};
    }
    // Expects a unit quaternion; any other length distorts the vector.
    Vector3 operator*(const Vector3& v) const;
    // Compares the raw components, so q and -q are unequal here although they rotate alike;
    // sameRotation treats them as one.
    bool operator==(const Quaternion& o) const = default;
    // For a unit quaternion this undoes the rotation: q.inverse() * (q * v) is v, apart from
    // rounding.
    Quaternion inverse() const;
    Quaternion normalized() const;
    // Degrees, each in [0, 360).
    Vector3 eulerAngles() const;
    static Quaternion angleAxis(float degrees, const Vector3& axis);
    // The angle comes back between 0 and 180, so the axis may point opposite to the one given to
    // angleAxis.
    void toAngleAxis(float& degrees, Vector3& axis) const;
    // euler(x, y, z) = angleAxis(y, up) * angleAxis(x, right) * angleAxis(z, forward).
    static Quaternion euler(float x, float y, float z);
    static Quaternion euler(const Vector3& e) { return euler(e.x, e.y, e.z); }
    // forward becomes +z, the projected up becomes +y; a zero forward gives identity.
    static Quaternion lookRotation(const Vector3& forward, const Vector3& up = Vector3::up());
    // Gives the shortest turn that takes one direction to the other; lengths are ignored, and a
    // zero input gives identity.
    static Quaternion fromToRotation(const Vector3& from, const Vector3& to);
    // For unit quaternions this is the cosine of half the angle between the rotations, up to sign.
    // angle() therefore doubles the arc cosine, and the blends read the sign to choose the short
    // way.
    static float dot(const Quaternion& a, const Quaternion& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    static float angle(const Quaternion& a, const Quaternion& b);
    // Blends components and normalizes: cheaper than slerp, but the turning speed varies along the
    // way.
    static Quaternion lerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion lerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Turns at a steady rate along the shorter arc, with t limited to 0 to 1.
    static Quaternion slerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion slerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion rotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
    // The game's rotation equality: |dot| above 0.999999 (q and -q are one rotation).
    static bool sameRotation(const Quaternion& a, const Quaternion& b) {
        // The threshold corresponds to about 0.16 degrees of rotation, and only means that for
        // unit quaternions.
        return std::fabs(dot(a, b)) > 0.999999f;
    }
};

// Column vectors, column-major storage: m[col * 4 + row].
struct Matrix4x4 {
    // Starts as identity, so factories such as translate and ortho only write the entries that
    // differ. Elements 12 to 14 hold the translation.
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    static Matrix4x4 identity() { return {}; }
    static Matrix4x4 zero();
    // Takes row first although storage runs by column: at(0, 3) is m[12]. Both indices must be 0
    // to 3, as nothing checks them.
    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }
    Vector4 row(int r) const { return {at(r, 0), at(r, 1), at(r, 2), at(r, 3)}; }
    Vector4 column(int c) const { return {at(0, c), at(1, c), at(2, c), at(3, c)}; }
    void setRow(int r, const Vector4& v);
    // With column vectors the right operand acts first: (a * b) * v equals a * (b * v).
    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector4 operator*(const Vector4& v) const;
    // Exact on all 16 elements, so matrices that reach the same transform by different routes can
    // compare unequal.
    bool operator==(const Matrix4x4& o) const;
    Vector3 multiplyPoint(const Vector3& p) const;  // with perspective divide
    Vector3 multiplyPoint3x4(const Vector3& p) const;
    Vector3 multiplyVector(const Vector3& v) const;
    Matrix4x4 inverse() const;
    Matrix4x4 transpose() const;
    static Matrix4x4 translate(const Vector3& t);
    static Matrix4x4 rotate(const Quaternion& q);
    static Matrix4x4 scale(const Vector3& s);
    // Builds the same matrix as translate * rotate * scale without the two full products.
    static Matrix4x4 trs(const Vector3& t, const Quaternion& r, const Vector3& s);
    // GL style: clip z in -1..1, camera looks down -z.
    static Matrix4x4 perspective(float fovYDegrees, float aspect, float zNear, float zFar);
    // Same clip range and -z view direction as perspective, but w stays 1, so size doesn't change
    // with depth. Opposite edges must differ, since their differences are divisors.
    static Matrix4x4 ortho(float left, float right, float bottom, float top, float zNear, float zFar);
};

struct Ray {
    Vector3 origin;
    Vector3 direction{0, 0, 1};
    // d counts lengths of direction, which isn't normalized here; it is a real distance only for a
    // unit direction. Plane::raycast uses the same unit.
    Vector3 getPoint(float d) const { return origin + direction * d; }
};

// An axis-aligned box kept as centre and half size; the corners are worked out on each call.
struct Bounds {
    Vector3 center;
    Vector3 extents;  // half size
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    Vector3 size() const { return extents * 2.0f; }
    void encapsulate(const Vector3& p);
    void encapsulate(const Bounds& b);
    bool contains(const Vector3& p) const;
    bool intersects(const Bounds& b) const;
    // lo must not exceed hi on any axis, or the extents turn negative and contains() rejects every
    // point. lo 0 and hi 4 give centre 2 and extents 2.
    static Bounds fromMinMax(const Vector3& lo, const Vector3& hi) {
        return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
    }
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    // The low edges are inside and the high edges outside, so rectangles placed side by side don't
    // both claim a point on the shared edge: x = 0 with width 10 contains 0 but not 10.
    bool contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    bool operator==(const Rect& o) const = default;
};

// Plane n.p + d = 0.
struct Plane {
    // The default plane is the ground, y = 0, facing up.
    Vector3 normal{0, 1, 0};
    float distance = 0;
    Plane() = default;
    // distance is computed from the member normal, not from n, which works because normal is
    // declared first and so initialized first. Swapping the two fields would read an unset normal.
    Plane(const Vector3& n, const Vector3& point)
        : normal(n.normalized()), distance(-Vector3::dot(normal, point)) {}
    // Positive on the side the normal points to and negative behind. It is a true distance only
    // while normal has unit length, so keep that when setting the fields directly.
    float getDistanceToPoint(const Vector3& p) const { return Vector3::dot(normal, p) + distance; }
    // Hits from either side of the plane count. enter is always written, so check the return value
    // before using it.
    bool raycast(const Ray& r, float& enter) const;
};

}  // namespace ak
