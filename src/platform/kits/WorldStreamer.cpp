/*
 * Keeps a moving set of square tiles around one tracked object. Each update lists the tiles whose
 * centres lie within the load radius, nearest first, creates a limited number of the absent ones
 * and hands each new root to the builder callback. It then destroys those beyond the unload
 * radius. The tile map is the shared state: progress, the tile count and tilesReadyAt() all rest
 * on it.
 */
#include "platform/kits/WorldStreamer.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/World.h"

namespace ak {

std::vector<std::pair<int, int>> WorldStreamer::needed(const Vector3& p) const {
    std::vector<std::pair<int, int>> out;
    // The extra ring covers the player's place within the centre tile. With 450 m and 200 m tiles,
    // ceil(2.25) + 1 gives 4, so 81 tiles are tested.
    const int r = static_cast<int>(std::ceil(loadRadius / tileSize)) + 1;
    const int cx = static_cast<int>(std::floor(p.x / tileSize)),
              cz = static_cast<int>(std::floor(p.z / tileSize));
    for (int dz = -r; dz <= r; ++dz)
        for (int dx = -r; dx <= r; ++dx) {
            int tx = cx + dx, tz = cz + dz;
            float mx = (tx + 0.5f) * tileSize - p.x, mz = (tz + 0.5f) * tileSize - p.z;
            if (std::sqrt(mx * mx + mz * mz) <= loadRadius) out.emplace_back(tx, tz);
        }
    // Nearest first, so the ground under the player comes in before the horizon.
    std::sort(out.begin(), out.end(), [&](auto a, auto b) {
        auto d = [&](std::pair<int, int> t) {
            float x = (t.first + 0.5f) * tileSize - p.x, z = (t.second + 0.5f) * tileSize - p.z;
            return x * x + z * z;
        };
        return d(a) < d(b);
    });
    return out;
}

bool WorldStreamer::tilesReadyAt(const Vector3& p) const {
    for (auto t : needed(p))
        if (!tiles_.count(t)) return false;
    return true;
}

void WorldStreamer::update() {
    SceneObject* who = player ? player.get() : world().findWithTag("Player");
    // needed() divides by tileSize, so a size of zero must stop here.
    if (!who || tileSize <= 0.0f) return;
    const Vector3 p = who->transform().position();
    auto want = needed(p);
    int made = 0;
    size_t have = 0;
    for (auto t : want) {
        if (tiles_.count(t)) {
            ++have;
            continue;
        }
        // Goes on rather than breaking off, so loaded tiles later in the list still count towards
        // progress.
        if (made >= std::max(1, tilesPerFrame)) continue;
        SceneObject* root =
            world().createObject("Tile " + std::to_string(t.first) + "," + std::to_string(t.second));
        if (build_) world().guard(this, Phase::Callback, [&] { build_(t.first, t.second, *root); });
        tiles_[t] = root;
        ++made;
        ++have;
    }
    // Far tiles go, so memory stays flat however long the drive.
    for (auto it = tiles_.begin(); it != tiles_.end();) {
        float x = (it->first.first + 0.5f) * tileSize - p.x, z = (it->first.second + 0.5f) * tileSize - p.z;
        // Keep unloadRadius above loadRadius: the gap stops tiles at the rim from being built and
        // destroyed in turn.
        if (std::sqrt(x * x + z * z) > unloadRadius) {
            if (SceneObject* o = it->second.get()) world().destroy(o);
            it = tiles_.erase(it);
        } else {
            ++it;
        }
    }
    progress_ = want.empty() ? 1.0f : static_cast<float>(have) / static_cast<float>(want.size());
    // Stays set once reached, even when progress later drops as the player moves on.
    if (progress_ >= 1.0f) initialized_ = true;
}

void WorldStreamer::onDestroy() {
    tiles_.clear();
}

}  // namespace ak
