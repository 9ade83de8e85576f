// A map icon: a flat coloured disc held level above its object on the map-icon layer, which only
// the minimap and large-map cameras draw. `active` switches it; so do the component's enabled
// flag and the object's own active state.
//
// Layer kLayer (20) is reserved for these icons: map cameras include kLayerMask in their culling
// mask, every other camera leaves it out (`camera.cullingMask &= ~MapMarker::kLayerMask`).
#pragma once

#include <cstdint>

#include "platform/core/Math.h"
#include "platform/core/NotCopied.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace ak {

class SceneObject;
template <typename T>
class TypeBuilder;

class MapMarker : public Component {
public:
    static constexpr int kLayer = 20;
    static constexpr uint32_t kLayerMask = 1u << kLayer;
    static constexpr const char* kIconName = "MapIcon";

    bool active = true;  // the icon shows while set
    Color color{1.0f, 0.85f, 0.1f, 1.0f};
    float size = 8.0f;     // metres across: big enough to read from a map camera far up
    float height = 25.0f;  // metres above the object, over roofs and tree tops

    MapMarker() = default;
    static void reflect(TypeBuilder<MapMarker>& t);

    void setActive(bool a);
    // The icon's object (a child of this object), once the marker has been created.
    SceneObject* icon() const { return icon_.get(); }

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void lateUpdate() override;
    void onDestroy() override;

private:
    void place();
    void applyLook();
    // A copy makes or finds its own icon, and has shown nothing on it yet.
    struct Shown {
        Color color;
        float size = -1.0f;
    };
    NotCopied<Ref<SceneObject>> icon_;
    NotCopied<Shown> shown_;
};

}  // namespace ak
