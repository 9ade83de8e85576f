// The collider kinds: their Bullet shapes, volumes and bounds, and the shared collider base.
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/CollisionShapes/btShapeHull.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/SceneObject.h"

namespace ak {

namespace {

// Negative values stand for mirrored axes; their absolute values keep sizes and extents positive.
Vector3 absScale(const Vector3& s) {
    return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

// Gives the factor by which a scale changes a volume, so a scale of (2, -3, 1) gives 6. Passing a
// box's size instead gives the box's own volume.
float scaleVolume(const Vector3& s) {
    return std::fabs(s.x * s.y * s.z);
}

// The smallest shape dimension Bullet handles well; thinner boxes get a thinner margin instead.
constexpr float kMinExtent = 1e-3f;

// A triangle mesh shape that keeps its triangles alive: the Bullet shape reads them in place.
struct MeshStorage {
    std::shared_ptr<const PhysicsMesh> mesh;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    // The array is built from the member mesh, not from m, which is empty after the move. It
    // stores pointers into the mesh's vertex and index vectors, so the shared pointer held here
    // has to live as long as the array.
    MeshStorage(std::shared_ptr<const PhysicsMesh> m, const Vector3& scale) : mesh(std::move(m)) {
        array = std::make_unique<btTriangleIndexVertexArray>(
            mesh->triangleCount(), reinterpret_cast<int*>(const_cast<uint32_t*>(mesh->indices.data())),
            int(3 * sizeof(uint32_t)), int(mesh->vertices.size()),
            const_cast<btScalar*>(reinterpret_cast<const btScalar*>(mesh->vertices.data())),
            int(sizeof(Vector3)));
        // The scale must be set before the btBvhTriangleMeshShape constructor runs, because that
        // constructor builds its tree from the scaled triangles.
        array->setScaling(phys::toBt(scale));
    }
};

// MeshStorage comes first in the base list so that it is constructed first and destroyed last. The
// array therefore exists when Bullet's constructor reads it and is still there while the Bullet
// shape is torn down. Swapping the bases would hand Bullet an array that is not built yet.
class OwnedMeshShape : private MeshStorage, public btBvhTriangleMeshShape {
public:
    OwnedMeshShape(std::shared_ptr<const PhysicsMesh> m, const Vector3& scale)
        : MeshStorage(std::move(m), scale), btBvhTriangleMeshShape(array.get(), true, true) {}
};

}  // namespace

// ---- the base ----

Collider::~Collider() = default;

// addCollider makes the record that rec_ points to; the Bullet shape itself is built later, in
// PhysicsWorld::flush.
void Collider::onEnable() {
    physicsOf(world()).internal().addCollider(*this);
}

void Collider::onDisable() {
    if (rec_) physicsOf(world()).internal().removeCollider(*this);
}

// This marks the record as dirty and builds nothing, so several setter calls in a row cost one
// rebuild at the next flush. A collider without a record needs no mark: its current values are
// read when its shape is first built.
void Collider::shapeChanged() {
    if (rec_) physicsOf(world()).internal().colliderChanged(*this);
}

// A trigger on a body is kept as a separate Bullet object instead of a part of the body's shape.
// The change therefore has to go through shapeChanged, which also has the attachment decided
// again.
void Collider::setIsTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    shapeChanged();
}

// Friction does not affect the shape, so it goes straight to the Bullet side without a rebuild.
// Zero is accepted; a negative, infinite or NaN value leaves the old one in place.
void Collider::setFriction(float f) {
    if (!std::isfinite(f) || f < 0.0f) {
        log::warning("Collider on \"{}\": friction {} is not usable; kept {}", name(), f, friction_);
        return;
    }
    friction_ = f;
    if (rec_) physicsOf(world()).internal().colliderMaterialChanged(*this);
}

void Collider::setBounciness(float b) {
    if (!std::isfinite(b)) {
        log::warning("Collider on \"{}\": bounciness {} is not usable; kept {}", name(), b, bounciness_);
        return;
    }
    // Finite values outside the range are clamped, not refused: 1.5 is stored as 1 and -0.2 as 0.
    bounciness_ = math::clamp01(b);
    if (rec_) physicsOf(world()).internal().colliderMaterialChanged(*this);
}

// The search starts at the collider's own object and climbs the parents, so the nearest active
// body wins. A disabled body is passed over and the climb goes on. The result is null when no such
// body is found.
Rigidbody* Collider::attachedRigidbody() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        for (const auto& c : t->object().components())
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

Bounds Collider::bounds() const {
    Bounds local;
    const Transform& t = transform();
    // Without local bounds, as for a mesh collider that has no mesh, the result is a box of zero
    // size at the object's position.
    if (!localBounds(local)) return {t.position(), {}};
    Vector3 lo = local.min(), hi = local.max();
    Bounds out{t.transformPoint(lo), {}};
    // Each bit of i picks the low or high side of one axis, so i = 5 (binary 101) is the corner
    // (hi.x, lo.y, hi.z). Corner 0 already seeded the box. All eight are needed because, after a
    // rotation, any of them can be the outermost one in world space.
    for (int i = 1; i < 8; ++i)
        out.encapsulate(t.transformPoint({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z}));
    return out;
}

// ---- box ----

void BoxCollider::setCenter(const Vector3& c) {
    if (!phys::finite(c)) {
        log::warning("BoxCollider on \"{}\": centre is not a number; kept", name());
        return;
    }
    center_ = c;
    shapeChanged();
}

void BoxCollider::setSize(const Vector3& s) {
    if (!phys::finite(s)) {
        log::warning("BoxCollider on \"{}\": size is not a number; kept", name());
        return;
    }
    size_ = absScale(s);
    shapeChanged();
}

// This uses the plain size, without the kMinExtent padding of buildShape, so a box that is flat on
// one axis has volume 0. PhysicsWorld::rebuildBody then shares weights equally if the whole body
// adds up to 0.
float BoxCollider::volume() const {
    return scaleVolume(size_) * scaleVolume(transform().lossyScale());
}

bool BoxCollider::localBounds(Bounds& out) const {
    // Bounds takes a centre and half sizes, in the collider's local frame before scaling.
    out = {center_, size_ * 0.5f};
    return true;
}

btCollisionShape* BoxCollider::buildShape(const Vector3& scale) const {
    Vector3 half = Vector3::scale(size_, scale) * 0.5f;
    // Flat boxes are padded on each axis separately. A size of 0.001 at scale 1 has a half extent
    // of 0.0005, which is raised to 0.001.
    half = Vector3::max(half, {kMinExtent, kMinExtent, kMinExtent});
    float smallest = std::min({half.x, half.y, half.z});
    auto* box = new btBoxShape(phys::toBt(half));
    // The margin is at most half of the smallest half extent, so it cannot use up a thin box. A
    // half extent of 0.001 gives a margin of 0.0005, while one of 0.08 or more gets the full 0.04.
    box->setMargin(std::min(0.04f, smallest * 0.5f));
    return box;
}

void BoxCollider::reflect(TypeBuilder<BoxCollider>& t) {
    reflectCommon(t);
    t.field("center", &BoxCollider::center_).field("size", &BoxCollider::size_);
}

// ---- sphere ----

void SphereCollider::setCenter(const Vector3& c) {
    if (!phys::finite(c)) {
        log::warning("SphereCollider on \"{}\": centre is not a number; kept", name());
        return;
    }
    center_ = c;
    shapeChanged();
}

void SphereCollider::setRadius(float r) {
    if (!std::isfinite(r)) {
        log::warning("SphereCollider on \"{}\": radius is not a number; kept {}", name(), radius_);
        return;
    }
    radius_ = std::fabs(r);
    shapeChanged();
}

// A sphere cannot be stretched, so under an uneven scale it takes the largest axis: a radius of
// 0.5 with scale (1, -3, 2) becomes 1.5. volume and buildShape both use this rule, which keeps the
// mass share in line with the shape.
static float largest(const Vector3& s) {
    return std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}

float SphereCollider::volume() const {
    float r = radius_ * largest(transform().lossyScale());
    return 4.0f / 3.0f * kPi * r * r * r;
}

// The radius is left unscaled here; bounds applies the transform to the corners afterwards.
bool SphereCollider::localBounds(Bounds& out) const {
    out = {center_, {radius_, radius_, radius_}};
    return true;
}

btCollisionShape* SphereCollider::buildShape(const Vector3& scale) const {
    return new btSphereShape(std::max(kMinExtent, radius_ * largest(scale)));
}

void SphereCollider::reflect(TypeBuilder<SphereCollider>& t) {
    reflectCommon(t);
    t.field("center", &SphereCollider::center_).field("radius", &SphereCollider::radius_);
}

// ---- capsule ----

void CapsuleCollider::setCenter(const Vector3& c) {
    if (!phys::finite(c)) {
        log::warning("CapsuleCollider on \"{}\": centre is not a number; kept", name());
        return;
    }
    center_ = c;
    shapeChanged();
}

void CapsuleCollider::setRadius(float r) {
    if (!std::isfinite(r)) {
        log::warning("CapsuleCollider on \"{}\": radius is not a number; kept {}", name(), radius_);
        return;
    }
    radius_ = std::fabs(r);
    shapeChanged();
}

void CapsuleCollider::setHeight(float h) {
    if (!std::isfinite(h)) {
        log::warning("CapsuleCollider on \"{}\": height is not a number; kept {}", name(), height_);
        return;
    }
    height_ = std::fabs(h);
    shapeChanged();
}

void CapsuleCollider::setDirection(int axis) {
    if (axis < X || axis > Z) {
        log::warning("CapsuleCollider on \"{}\": direction {} is not 0, 1 or 2; kept {}", name(), axis,
                     direction_);
        return;
    }
    direction_ = axis;
    shapeChanged();
}

// Turns the local radius and height into world sizes, for both volume and buildShape. The height
// follows the scale along the capsule's axis and the radius the larger of the other two. For
// direction 1 (y), along is the y scale and across compares z, from (1 + 1) % 3, with x, from (1 +
// 2) % 3.
void CapsuleCollider::scaledSize(const Vector3& scale, float& radius, float& height) const {
    int dir = math::clampInt(direction_, X, Z);
    float along = std::fabs(scale[dir]);
    float across = std::max(std::fabs(scale[(dir + 1) % 3]), std::fabs(scale[(dir + 2) % 3]));
    radius = std::max(kMinExtent, radius_ * across);
    // A height below the diameter is raised to it, which makes the capsule a sphere and keeps h -
    // 2r, the straight part used by the callers, from going negative.
    height = std::max(height_ * along, 2.0f * radius);
}

float CapsuleCollider::volume() const {
    float r, h;
    scaledSize(transform().lossyScale(), r, h);
    // A cylinder plus the two half-sphere caps. With r = 0.5 and h = 2 the cylinder is 0.785 and
    // the caps 0.524, together about 1.309.
    return kPi * r * r * (h - 2.0f * r) + 4.0f / 3.0f * kPi * r * r * r;
}

bool CapsuleCollider::localBounds(Bounds& out) const {
    Vector3 e{radius_, radius_, radius_};
    // The half length includes the caps and is at least the radius, like the height limit in
    // scaledSize.
    e[math::clampInt(direction_, X, Z)] = std::max(height_ * 0.5f, radius_);
    out = {center_, e};
    return true;
}

btCollisionShape* CapsuleCollider::buildShape(const Vector3& scale) const {
    float r, h;
    scaledSize(scale, r, h);
    // Bullet's capsule takes the distance between the centres of its caps, not the full height,
    // hence h - 2r in each case.
    switch (direction_) {
        case X:
            return new btCapsuleShapeX(r, h - 2.0f * r);
        case Z:
            return new btCapsuleShapeZ(r, h - 2.0f * r);
        default:
            return new btCapsuleShape(r, h - 2.0f * r);
    }
}

void CapsuleCollider::reflect(TypeBuilder<CapsuleCollider>& t) {
    reflectCommon(t);
    t.field("center", &CapsuleCollider::center_)
        .field("radius", &CapsuleCollider::radius_)
        .field("height", &CapsuleCollider::height_)
        .field("direction", &CapsuleCollider::direction_);
}

// ---- mesh ----

std::string PhysicsMesh::problem() const {
    if (vertices.empty() || indices.empty()) return "the mesh has no triangles";
    if (indices.size() % 3 != 0)
        return "the index count " + std::to_string(indices.size()) + " is not a multiple of 3";
    // volume and the Bullet mesh shape index the vertices without checking, so an index past the
    // end has to be caught here.
    for (uint32_t i : indices)
        if (i >= vertices.size())
            return "index " + std::to_string(i) + " is past the " + std::to_string(vertices.size()) +
                   " vertices";
    for (const Vector3& v : vertices)
        if (!phys::finite(v)) return "a vertex is not a number";
    return {};
}

Bounds PhysicsMesh::bounds() const {
    if (vertices.empty()) return {};
    Bounds b{vertices[0], {}};
    for (const Vector3& v : vertices) b.encapsulate(v);
    return b;
}

// Each triangle forms a tetrahedron with the origin, whose signed volume is dot(a, cross(b, c)) /
// 6. In a closed mesh with consistent winding the parts outside the solid cancel out, wherever the
// origin lies. A unit cube sums to 6, giving 1. The absolute value makes the winding direction
// irrelevant.
float PhysicsMesh::volume() const {
    double sum = 0.0;
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const Vector3& a = vertices[indices[i]];
        const Vector3& b = vertices[indices[i + 1]];
        const Vector3& c = vertices[indices[i + 2]];
        sum += Vector3::dot(a, Vector3::cross(b, c));
    }
    float v = float(std::fabs(sum) / 6.0);
    // An open or flat mesh can sum to almost nothing; the volume of its bounding box stands in,
    // and that is still 0 for a mesh flat along one of the axes.
    if (v > 1e-9f) return v;
    Vector3 s = bounds().size();
    return s.x * s.y * s.z;
}

void MeshCollider::setMesh(std::shared_ptr<const PhysicsMesh> mesh) {
    if (mesh) {
        std::string problem = mesh->problem();
        if (!problem.empty()) {
            log::error("MeshCollider on \"{}\": {}; the collider has no shape", name(), problem);
            // A bad mesh is dropped and replaces the previous one as null, so the collider ends up
            // with no shape instead of keeping the old mesh.
            mesh.reset();
        }
    }
    mesh_ = std::move(mesh);
    shapeChanged();
}

// The choice also decides whether the collider can be part of a body's shape, since concave() is
// its opposite; shapeChanged has both the shape and the attachment redone.
void MeshCollider::setConvex(bool c) {
    if (c == convex_) return;
    convex_ = c;
    shapeChanged();
}

float MeshCollider::volume() const {
    return mesh_ ? mesh_->volume() * scaleVolume(transform().lossyScale()) : 0.0f;
}

bool MeshCollider::localBounds(Bounds& out) const {
    if (!mesh_) return false;
    out = mesh_->bounds();
    return true;
}

btCollisionShape* MeshCollider::buildShape(const Vector3& scale) const {
    if (!mesh_) {
        log::warning("MeshCollider on \"{}\" has no mesh; it collides with nothing", name());
        return nullptr;
    }
    // The shape shares ownership of the mesh, so setting another mesh on the collider does not
    // pull the triangles away from a shape still in use.
    if (!convex_) return new OwnedMeshShape(mesh_, scale);
    btConvexHullShape raw;
    // The scale is multiplied into the points, so the hull's own local scaling stays at 1. Passing
    // false puts off the bounds update, which then runs once after the loop instead of once per
    // point.
    for (const Vector3& v : mesh_->vertices) raw.addPoint(phys::toBt(Vector3::scale(v, scale)), false);
    raw.recalcLocalAabb();
    // Large hulls are slow to collide; a reduced hull of the same outline does as well.
    auto* hull = new btConvexHullShape();
    // A mesh with 64 vertices keeps all its points; one with 65 goes through the reducer.
    if (mesh_->vertices.size() > 64) {
        btShapeHull reducer(&raw);
        reducer.buildHull(raw.getMargin());
        for (int i = 0; i < reducer.numVertices(); ++i) hull->addPoint(reducer.getVertexPointer()[i], false);
    } else {
        for (int i = 0; i < raw.getNumPoints(); ++i) hull->addPoint(raw.getUnscaledPoints()[i], false);
    }
    hull->recalcLocalAabb();
    hull->setMargin(0.01f);
    return hull;
}

void MeshCollider::reflect(TypeBuilder<MeshCollider>& t) {
    reflectCommon(t);
    t.field("convex", &MeshCollider::convex_);
}

// ---- terrain ----

bool TerrainCollider::setHeights(int samplesX, int samplesZ, float sizeX, float sizeZ,
                                 std::vector<float> heights) {
    const char* fault = nullptr;
    // All checks run before any member is written, so a refused grid leaves the old one whole. The
    // product is taken in size_t to keep large grids from overflowing int, and the !(size > 0)
    // form also refuses NaN.
    if (samplesX < 2 || samplesZ < 2)
        fault = "needs at least 2 x 2 samples";
    else if (heights.size() != size_t(samplesX) * size_t(samplesZ))
        fault = "the sample count does not match the grid";
    else if (!(sizeX > 0.0f) || !(sizeZ > 0.0f) || !std::isfinite(sizeX) || !std::isfinite(sizeZ))
        fault = "the size must be above zero";
    else if (std::any_of(heights.begin(), heights.end(), [](float h) { return !std::isfinite(h); }))
        fault = "a height is not a number";
    if (fault) {
        log::error("TerrainCollider on \"{}\": {} ({} x {}, {} heights); kept the old heights", name(), fault,
                   samplesX, samplesZ, heights.size());
        return false;
    }
    samplesX_ = samplesX;
    samplesZ_ = samplesZ;
    sizeX_ = sizeX;
    sizeZ_ = sizeZ;
    heights_ = std::move(heights);
    shapeChanged();
    return true;
}

void TerrainCollider::setHeight(int x, int z, float h) {
    if (x < 0 || z < 0 || x >= samplesX_ || z >= samplesZ_ || !std::isfinite(h)) {
        log::warning(
            "TerrainCollider on \"{}\": sample ({}, {}) = {} is outside the {} x {} grid or not a number",
            name(), x, z, h, samplesX_, samplesZ_);
        return;
    }
    // Samples are stored row by row with x running fastest: with 4 samples along x, sample (1, 2)
    // is at 2 * 4 + 1 = 9.
    heights_[size_t(z) * size_t(samplesX_) + size_t(x)] = h;
    // The shape reads samples in place; only a new height range needs a new shape.
    if (h < builtLo_ || h > builtHi_) shapeChanged();
}

float TerrainCollider::height(int x, int z) const {
    if (x < 0 || z < 0 || x >= samplesX_ || z >= samplesZ_) return 0.0f;
    return heights_[size_t(z) * size_t(samplesX_) + size_t(x)];
}

float TerrainCollider::sampleHeight(float localX, float localZ) const {
    if (samplesX_ < 2 || samplesZ_ < 2) return 0.0f;
    // Converts a local position to grid units. With a size of 10 and 11 samples, localX = 2.5
    // becomes 2.5, halfway between samples 2 and 3.
    float gx = localX / sizeX_ * float(samplesX_ - 1), gz = localZ / sizeZ_ * float(samplesZ_ - 1);
    // Positions off the grid give 0, and the negated comparisons send NaN the same way.
    if (!(gx >= 0.0f) || !(gz >= 0.0f) || gx > float(samplesX_ - 1) || gz > float(samplesZ_ - 1)) return 0.0f;
    // The far edge belongs to the last cell: with 11 samples, gx = 10 gives x = 9 and fx = 1, so
    // that x + 1 stays inside the grid.
    int x = std::min(int(gx), samplesX_ - 2), z = std::min(int(gz), samplesZ_ - 2);
    float fx = gx - float(x), fz = gz - float(z);
    float h00 = height(x, z), h10 = height(x + 1, z), h01 = height(x, z + 1), h11 = height(x + 1, z + 1);
    // The same split of each cell as the collision shape: along the diagonal from (1,0) to (0,1).
    if (fx + fz <= 1.0f) return h00 + fx * (h10 - h00) + fz * (h01 - h00);
    // Beyond the diagonal the plane is measured back from the (1,1) corner. With h10 = 1, h01 = 2,
    // h11 = 5, fx = 0.75 and fz = 0.5, this is 5 + 0.25 * (2 - 5) + 0.5 * (1 - 5) = 2.25.
    return h11 + (1.0f - fx) * (h01 - h11) + (1.0f - fz) * (h10 - h11);
}

void TerrainCollider::heightRange(float& lo, float& hi) const {
    lo = hi = 0.0f;
    if (heights_.empty()) return;
    auto [mn, mx] = std::minmax_element(heights_.begin(), heights_.end());
    lo = *mn;
    hi = *mx;
    // Flat ground gets a small thickness, so a field at height 0 spans 0 to 0.001 instead of
    // having an empty range.
    if (hi - lo < 1e-3f) hi = lo + 1e-3f;
}

// The result depends on builtLo_ and builtHi_, which buildShape sets, so a pose has to be worked
// out after the shape is built.
Vector3 TerrainCollider::shapeOrigin() const {
    // Bullet centres the height field on its grid and between its lowest and highest sample.
    return {sizeX_ * 0.5f, (builtLo_ + builtHi_) * 0.5f, sizeZ_ * 0.5f};
}

bool TerrainCollider::localBounds(Bounds& out) const {
    if (samplesX_ < 2) return false;
    float lo, hi;
    heightRange(lo, hi);
    out = Bounds::fromMinMax({0, lo, 0}, {sizeX_, hi, sizeZ_});
    return true;
}

btCollisionShape* TerrainCollider::buildShape(const Vector3& scale) const {
    if (samplesX_ < 2 || samplesZ_ < 2) {
        log::warning("TerrainCollider on \"{}\" has no heights; it collides with nothing", name());
        return nullptr;
    }
    // The range must be stored before the shape is made: Bullet centres the field on it,
    // shapeOrigin repeats that offset, and setHeight compares new samples with it.
    heightRange(builtLo_, builtHi_);
    auto* shape =
        new btHeightfieldTerrainShape(samplesX_, samplesZ_, heights_.data(), builtLo_, builtHi_, 1, false);
    // Bullet spaces samples one unit apart, so each horizontal axis is scaled by the cell size: 10
    // units over 11 samples gives cells of 1. Heights are already in local units and take just the
    // object's scale.
    shape->setLocalScaling(
        btVector3(sizeX_ / float(samplesX_ - 1) * scale.x, scale.y, sizeZ_ / float(samplesZ_ - 1) * scale.z));
    return shape;
}

void TerrainCollider::reflect(TypeBuilder<TerrainCollider>& t) {
    reflectCommon(t);
}

// ---- queries' small helpers ----

Transform* RaycastHit::transform() const {
    return collider ? &collider->transform() : nullptr;
}
Transform* Collision::transform() const {
    return gameObject ? &gameObject->transform() : nullptr;
}

}  // namespace ak
