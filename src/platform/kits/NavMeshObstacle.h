// A shape that navigation agents steer around: a vertical cylinder on its object. A stand-in
// until the navigation module carves obstacles into its mesh; for now only the shape and the
// enabled flag (a boarding character switches it off) are kept.
#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace ak {

template <typename T>
class TypeBuilder;

class NavMeshObstacle : public Component {
public:
    Vector3 center{0.0f, 0.9f, 0.0f};  // in the object's frame
    float radius = 0.35f;              // m
    float height = 1.8f;               // m
    bool carve = false;                // cut a hole in the mesh rather than only being avoided

    static void reflect(TypeBuilder<NavMeshObstacle>& t);
};

}  // namespace ak
