// Asset loaders by kind, the cache in front of them, and the rule for names that point at files.
#include "platform/scene/AssetRegistry.h"

#include <algorithm>
#include <exception>

#include "platform/core/Log.h"
#include "platform/scene/World.h"

namespace ak {

namespace {
// Counted in bytes over the whole name, slashes included: 512 bytes pass, 513 are refused.
constexpr size_t kMaxAssetNameLength = 512;

// The newline keeps kind and name apart: kind "ab" with name "c" and kind "a" with name "bc" get
// different keys. registerKind matches entries by the same kind-plus-newline prefix, so the two
// must change together.
std::string cacheKey(std::string_view kind, std::string_view name) {
    std::string key;
    key.reserve(kind.size() + 1 + name.size());
    key.append(kind).push_back('\n');
    key.append(name);
    return key;
}
}  // namespace

bool isSafeAssetName(std::string_view name) {
    if (name.empty() || name.size() > kMaxAssetNameLength) return false;
    for (char ch : name) {
        // Plain char may be signed; without the cast, UTF-8 bytes from 0x80 up could compare as
        // negative and be refused as control characters.
        auto u = static_cast<unsigned char>(ch);
        if (u < 0x20 || u == 0x7f || ch == '\\' || ch == ':') return false;
    }
    size_t start = 0;
    // The <= gives a trailing slash one more turn: "a/" yields "a", then an empty part at start 2,
    // which is refused. "a/b" ends with start at 4, past its size of 3. Leading and doubled
    // slashes also give an empty part.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

std::filesystem::path assetPathUnder(const std::filesystem::path& root, std::string_view name) {
    namespace fs = std::filesystem;
    if (!isSafeAssetName(name)) return {};
    const fs::path base = root.empty() ? fs::path(".") : root;
    const fs::path full = base / fs::path(std::string(name));
    // A link inside the folder may still lead out of it.
    std::error_code ec;
    // Links are resolved in whatever part of the path exists, so a file that is not there still
    // gets a comparable path. Both sides are resolved, since a root that is itself a link would
    // otherwise not match its own files.
    const fs::path realBase = fs::weakly_canonical(base, ec);
    if (ec) return {};
    const fs::path realFull = fs::weakly_canonical(full, ec);
    if (ec) return {};
    auto b = realBase.begin(), f = realFull.begin();
    // Compares whole path elements, not text: "data/art2/x" does not count as inside "data/art",
    // though the strings share a prefix.
    for (; b != realBase.end(); ++b, ++f) {
        if (b->empty() && std::next(b) == realBase.end()) break;  // a trailing separator
        if (f == realFull.end() || *b != *f) return {};
    }
    return full;
}

AssetRegistry& AssetRegistry::of(World& world) {
    if (AssetRegistry* r = world.service<AssetRegistry>()) return *r;
    return world.provide(std::make_shared<AssetRegistry>());
}

void AssetRegistry::registerKind(std::string kind, Loader loader) {
    // With the newline in the prefix, replacing kind "tex" leaves the entries of "texture" alone.
    const std::string prefix = kind + '\n';
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (it->first.compare(0, prefix.size(), prefix) == 0)
            it = cache_.erase(it);
        else
            ++it;
    }
    loaders_[std::move(kind)] = std::move(loader);
}

bool AssetRegistry::hasKind(std::string_view kind) const {
    return loaders_.count(std::string(kind)) > 0;
}

std::shared_ptr<void> AssetRegistry::load(std::string_view kind, std::string_view name, std::string* whyNot) {
    auto fail = [&](std::string reason) -> std::shared_ptr<void> {
        if (whyNot)
            *whyNot = std::move(reason);
        else
            log::error("Asset {} '{}': {}", kind, name, reason);
        return nullptr;
    };
    // Kind and name are checked before the cache, and these two failures are not stored: once the
    // kind is registered, the same call can succeed.
    auto loader = loaders_.find(std::string(kind));
    if (loader == loaders_.end()) return fail("no loader is registered for this kind");
    if (!isSafeAssetName(name)) return fail("not a name inside the assets folder");

    const std::string key = cacheKey(kind, name);
    if (auto it = cache_.find(key); it != cache_.end()) {
        if (it->second.asset) return it->second.asset;
        // Logged when it first failed; a caller that asks gets the reason again.
        if (whyNot) *whyNot = it->second.failure;
        return nullptr;
    }
    Entry entry;
    try {
        entry.asset = loader->second(std::string(name));
        if (!entry.asset) entry.failure = "could not be loaded";
    } catch (const std::exception& e) {
        entry.failure = std::string("loading failed: ") + e.what();
    } catch (...) {
        entry.failure = "loading failed";
    }
    // Stored whether the loader succeeded or not, so the next load of this name ends in the cache
    // branch above. The failure is copied into fail, leaving the stored text for later callers.
    auto& slot = cache_[key] = std::move(entry);
    if (slot.asset) return slot.asset;
    return fail(slot.failure);
}

}  // namespace ak
