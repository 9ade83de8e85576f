// Reading animation assets from JSON without trusting them: every bad value is reported with the
// file and the path inside it ("door.json: layers[0].states[1].speed: ..."), and a fallback is
// kept, so a loader can go on with whatever is sound.
#pragma once

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ak {

class AssetReader {
public:
    explicit AssetReader(std::string source) : source_(std::move(source)) {}

    const std::string& source() const { return source_; }
    const std::vector<std::string>& faults() const { return faults_; }
    // Logged as a warning, and kept for the caller.
    void fault(std::string_view path, std::string_view message);
    // A fault already logged by a nested reader (a clip file a controller names).
    void record(std::string line) { faults_.push_back(std::move(line)); }

    static std::string member(std::string_view path, std::string_view key);
    static std::string element(std::string_view path, size_t index);
    static std::string describe(const nlohmann::json& j);

    // Optional members of `obj`: absent gives the fallback silently, a bad value reports and
    // gives the fallback.
    float number(const nlohmann::json& obj, const char* key, std::string_view path, float fallback,
                 float lo = -1e30f, float hi = 1e30f);
    int integer(const nlohmann::json& obj, const char* key, std::string_view path, int fallback);
    bool boolean(const nlohmann::json& obj, const char* key, std::string_view path, bool fallback);
    std::string string(const nlohmann::json& obj, const char* key, std::string_view path,
                       std::string fallback);
    // One of `choices`, as its index.
    int choice(const nlohmann::json& obj, const char* key, std::string_view path,
               std::initializer_list<const char*> choices, int fallback);
    // The member when it is an array (or absent: nullptr, silently); a non-array reports.
    const nlohmann::json* array(const nlohmann::json& obj, const char* key, std::string_view path);
    // Reports members not in `known`, so a misspelt key does not pass unnoticed.
    void unknownKeys(const nlohmann::json& obj, std::string_view path,
                     std::initializer_list<const char*> known);
    // Three (or, with allowFour, four) finite numbers.
    bool vector(const nlohmann::json& j, std::string_view path, float* out, bool allowFour, int& count);

private:
    std::string source_;
    std::vector<std::string> faults_;
};

// Animation files nest a few levels; a file nested deeper than this is refused as a whole.
inline constexpr int kMaxAssetJsonDepth = 64;

// Reads a whole file for an asset loader; nullopt (after reporting) when it cannot be read or is
// not JSON or nested too deep. Files above maxBytes are refused rather than read.
std::optional<nlohmann::json> readJsonFile(const std::string& path, AssetReader& reader,
                                           size_t maxBytes = 8u << 20);
std::optional<nlohmann::json> parseJsonText(std::string_view text, AssetReader& reader);

}  // namespace ak
