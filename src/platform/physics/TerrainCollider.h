// A height-field collider. The object's position is the terrain's corner; the grid runs along +x
// and +z over the given size, heights in metres above that corner, row by row along z.
#pragma once

#include <vector>

#include "platform/physics/Collider.h"

namespace ak {

class TerrainCollider : public Collider {
public:
    // samplesX × samplesZ heights (at least 2 × 2), heights[z * samplesX + x]. Bad data is
    // logged and leaves the collider without a shape.
    bool setHeights(int samplesX, int samplesZ, float sizeX, float sizeZ, std::vector<float> heights);
    // Changes one sample; the shape follows before the next step.
    void setHeight(int x, int z, float height);
    float height(int x, int z) const;
    // Height of the surface above the corner at local (x, z), between samples; 0 outside.
    float sampleHeight(float localX, float localZ) const;
    int samplesX() const { return samplesX_; }
    int samplesZ() const { return samplesZ_; }
    float sizeX() const { return sizeX_; }
    float sizeZ() const { return sizeZ_; }

    ColliderKind kind() const override { return ColliderKind::Terrain; }
    float volume() const override { return 0.0f; }
    static void reflect(TypeBuilder<TerrainCollider>& t);

protected:
    bool localBounds(Bounds& out) const override;

private:
    btCollisionShape* buildShape(const Vector3& scale) const override;
    Vector3 shapeOrigin() const override;
    bool concave() const override { return true; }
    void heightRange(float& lo, float& hi) const;
    int samplesX_ = 0, samplesZ_ = 0;
    float sizeX_ = 0, sizeZ_ = 0;
    // The Bullet shape reads these in place: changing one sample needs no rebuild unless it
    // leaves the height range the shape was built for.
    std::vector<float> heights_;
    mutable float builtLo_ = 0, builtHi_ = 0;
};

}  // namespace ak
