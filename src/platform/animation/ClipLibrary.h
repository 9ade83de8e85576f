// Clips by name, for controllers and clip players to refer to; and the JSON clip file format
// (described in docs/animation.md).
#pragma once

#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimationClip.h"

namespace ak {

class AssetReader;

class ClipLibrary {
public:
    // Replaces a clip of the same name.
    void add(ClipPtr clip);
    ClipPtr find(std::string_view name) const;
    bool contains(std::string_view name) const { return find(name) != nullptr; }
    std::vector<std::string> names() const;
    size_t size() const { return clips_.size(); }
    // Loads a clip file and adds it; false (after logging) when nothing sound was in it.
    bool loadFile(const std::string& path);

private:
    std::map<std::string, ClipPtr, std::less<>> clips_;
};

// A clip from a JSON file; faults are logged with the file and path and returned in `faults`.
// Null when the file holds no usable clip. The name defaults to the file's stem.
std::shared_ptr<AnimationClip> loadClipFile(const std::string& path,
                                            std::vector<std::string>* faults = nullptr);
std::shared_ptr<AnimationClip> parseClip(const nlohmann::json& j, AssetReader& reader, std::string_view path,
                                         std::string defaultName);

}  // namespace ak
