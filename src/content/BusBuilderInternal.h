// Internal to the bus builder: each bus's numbers, the measurements derived from them, and the
// meshes made from those (BusBuilderBody.cpp).
#pragma once

#include <vector>

#include "content/WorldBuilderShapes.h"
#include "platform/core/Math.h"

namespace ak::content::detail {

struct BusModel {
    const char* name;
    int price;
    int livery;
    float length, width, height;           // the body
    float bottom;                          // underside of the body above the road
    float floor;                           // cabin floor above the road
    float wheelRadius, wheelWidth, track;  // track: wheel centre from the middle, sideways
    std::vector<float> axles;              // z of each axle, front first
    float mass;                            // kg
    float travel;                          // suspension, metres
    Color seatColour;
    bool roofUnit;  // an air-conditioning box on the roof
    // Driving model.
    std::vector<Vector2> torqueCurve;
    float idleRpm, stallRpm, converterMultiplication, engineBrakeTorque, engineResponse;
    std::vector<float> gearRatios;
    float reverseRatio, finalDrive, upshiftRpm, downshiftRpm, shiftTime;
    float maxBrakeTorque, maxHandbrakeTorque, airDrag;
    float maxSteerAngle, steerSpeed;
};

// Where things are on a bus, in its own frame: origin on the road under the middle, +z forward,
// +x to the right. The driver sits on the right and the door is on the left, as for traffic on
// the left.
struct BusShape {
    explicit BusShape(const BusModel& s);
    const BusModel& model;
    float L, W, H, y0, floor;
    float zf, zr, xl, xr;  // front, rear, left and right faces
    float winLo, winHi;    // the livery's window band, as heights
    float wsLo, wsHi;      // windscreen
    float rwLo, rwHi;      // rear window
    float doorRear, doorFront, doorTop;
    float seatX, seatZ;  // the driver's seat
    float wheelTop;      // wheel collider's top of travel, above the road
    // Livery coordinates, v from the skirt (0) to the roof. The picture reads left to right on
    // both sides, as a photo laid on the bus would: on the right side u runs from the rear (0) to
    // the front (1), on the door side from the front to the rear.
    float U(float z) const { return (z - zr) / L; }
    float doorSideU(float z) const { return 1.0f - U(z); }
    float V(float y) const { return (y - y0) / (H - y0); }
};

// Material slots of the body and the door leaf.
enum BusSlot { kLivery, kGlass, kTrim, kBusSlots };

// Texels of plain colour in every livery: the band above the windows and the dark skirt.
constexpr float kLiveryTopV = 0.94f;
constexpr float kLiverySkirtV = 0.04f;

MeshParts busBody(const BusShape& b);
MeshParts busInterior(const BusShape& b);
MeshParts doorLeaf(const BusShape& b);          // in the hinge's frame: +z from the rear edge, +y up
MeshPtr busWheel(const BusShape& b);            // turns about x; the hub faces +x
MeshPtr steeringWheelMesh();                    // rim in the xy plane, turning about z
MeshPtr wiperMesh(float length);                // from the pivot along +x
MeshPtr mirrorHousing(const Vector3& armFrom);  // arm from `armFrom` (mirror's frame) to the housing
MeshPtr lensMesh(const std::vector<Vector3>& centres, const std::vector<Vector3>& sizes);

}  // namespace ak::content::detail
