// Streams the world in square tiles around the tracked player: tiles within the load radius come
// in a few per frame, tiles beyond the unload radius go. Progress counts the tiles the player's
// position needs; the loading screen reads it.
#pragma once

#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "platform/core/Math.h"

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace ak {

class WorldStreamer : public Component {
public:
    using TileFn = std::function<void(int tx, int tz, SceneObject& tileRoot)>;

    float tileSize = 200.0f;    // m
    float loadRadius = 450.0f;  // m from the player to a tile's centre
    float unloadRadius = 650.0f;
    int tilesPerFrame = 2;    // building work spread over frames
    Ref<SceneObject> player;  // empty: the object tagged "Player"
    // Set by the loading screen.
    Component* loadingScreen = nullptr;
    bool showLoadingScreen = false;

    // Fills one tile's root object with its content (terrain patch, roads, buildings).
    void setTileBuilder(TileFn fn) { build_ = std::move(fn); }

    float loadingProgress() const { return progress_; }
    bool initialized() const { return initialized_; }
    // Whether every tile the position needs is in.
    bool tilesReadyAt(const Vector3& position) const;
    int loadedTileCount() const { return static_cast<int>(tiles_.size()); }

    void update() override;
    void onDestroy() override;

private:
    std::vector<std::pair<int, int>> needed(const Vector3& p) const;
    TileFn build_;
    std::map<std::pair<int, int>, Ref<SceneObject>> tiles_;
    float progress_ = 0.0f;
    bool initialized_ = false;
};

}  // namespace ak
