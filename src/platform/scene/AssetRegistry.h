// Assets that scene files name by kind and path (textures, clips, materials, animator
// controllers): each module registers a loader for its kind; loads are cached by name.
//
//   AssetRegistry::of(world).registerKind("texture", [&](const std::string& name) {
//       return std::static_pointer_cast<void>(Texture::load(assets.pathOf(name).string()));
//   });
//
// A module's field codec for its asset type reads {"asset": "texture", "name": "gps/satu"} with
// readAsset(json, pointer, "texture", context).
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/scene/TypeRegistry.h"

namespace ak {

class World;

// A name a file may use for another file: relative, '/' between parts, no "." or ".." parts, no
// drive, backslash, colon or control characters. Keeps every name inside the assets folder and
// gives each asset one spelling, so the cache cannot hold it twice.
bool isSafeAssetName(std::string_view name);
// root/name when the name is safe and, after following links, still inside root; else empty.
std::filesystem::path assetPathUnder(const std::filesystem::path& root, std::string_view name);

class AssetRegistry {
public:
    // Returns the asset, or null when it cannot be had (the loader logs why, if it likes).
    using Loader = std::function<std::shared_ptr<void>(const std::string& name)>;

    // The registry kept in the World as a service, made on first use.
    static AssetRegistry& of(World& world);

    // A second registration replaces the loader and forgets what the old one loaded.
    void registerKind(std::string kind, Loader loader);
    bool hasKind(std::string_view kind) const;

    // Loaded on first use and cached by name, failures too (a missing picture is tried and logged
    // once, not every time a scene names it). Null when the kind has no loader, the name is unsafe
    // or the loader gives nothing or throws; whyNot then says which, else the reason is logged.
    std::shared_ptr<void> load(std::string_view kind, std::string_view name, std::string* whyNot = nullptr);
    template <typename T>
    std::shared_ptr<T> get(std::string_view kind, std::string_view name) {
        return std::static_pointer_cast<T>(load(kind, name));
    }

    // The folder loaders read from; pathOf gives a file in it (empty for an unsafe name).
    void setRoot(std::filesystem::path root) { root_ = std::move(root); }
    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path pathOf(std::string_view name) const { return assetPathUnder(root_, name); }

    // Drops every cached asset and remembered failure; those still in use stay alive where used.
    void clearCache() { cache_.clear(); }
    size_t cachedCount() const { return cache_.size(); }

private:
    struct Entry {
        std::shared_ptr<void> asset;
        std::string failure;  // empty when loaded
    };
    std::unordered_map<std::string, Loader> loaders_;
    std::unordered_map<std::string, Entry> cache_;  // by kind, a newline, then name
    std::filesystem::path root_;
};

// For asset codecs: null in the file clears the field; anything else goes to the context, which
// reports a bad or missing asset with the field's place in the file.
template <typename T>
bool readAsset(const nlohmann::json& j, std::shared_ptr<T>& out, std::string_view kind, FieldContext& ctx) {
    if (j.is_null()) {
        out.reset();
        return true;
    }
    std::shared_ptr<void> p = ctx.resolveAsset(kind, j);
    if (!p) return false;
    out = std::static_pointer_cast<T>(std::move(p));
    return true;
}

}  // namespace ak
