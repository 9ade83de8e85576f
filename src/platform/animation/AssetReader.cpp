// Checked reads of JSON asset values, with the file and path of every fault.
#include "platform/animation/AssetReader.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/scene/Reflect.h"

namespace ak {

// Turns parsed JSON into checked values for the asset loaders. readJsonFile() loads the text and
// hands it to parseJsonText(); the loader then asks for members one at a time, passing along a
// path that it builds with member() and element(). A value of the wrong type or range ends in
// fault(), which logs a line and keeps it in the reader's list, and loading continues with a
// fallback or without that value. The single-value getters and array() treat an absent member as
// normal, so a loader that requires one has to report its absence itself.
void AssetReader::fault(std::string_view path, std::string_view message) {
    std::string line = path.empty() ? fmt::format("{}: {}", source_, message)
                                    : fmt::format("{}: {}: {}", source_, path, message);
    log::warning("{}", line);
    faults_.push_back(std::move(line));
}

// At the root the key stands alone: "speed" rather than ".speed". Under "layers[0]" it becomes
// "layers[0].speed".
std::string AssetReader::member(std::string_view path, std::string_view key) {
    return path.empty() ? std::string(key) : fmt::format("{}.{}", path, key);
}

std::string AssetReader::element(std::string_view path, size_t index) {
    return fmt::format("{}[{}]", path, index);
}

std::string AssetReader::describe(const nlohmann::json& j) {
    return detail::describe(j, 48);
}

// Both limits are inclusive. The fallback is not checked against them, so a caller can pass one
// outside the range to recognize a missing or bad value, as parseClip() does with -1 for event
// times.
float AssetReader::number(const nlohmann::json& obj, const char* key, std::string_view path, float fallback,
                          float lo, float hi) {
    auto it = obj.find(key);
    // find() also returns end() when obj is not an object, so such a value silently gives the
    // fallback.
    if (it == obj.end()) return fallback;
    if (!it->is_number()) {
        fault(member(path, key), fmt::format("expected a number, got {}; using {}", describe(*it), fallback));
        return fallback;
    }
    double d = it->get<double>();
    // Compared as a double before narrowing, so 1e300 is refused here and never reaches the cast
    // to float.
    if (!std::isfinite(d) || d < lo || d > hi) {
        fault(member(path, key),
              fmt::format("{} is outside {} .. {}; using {}", describe(*it), lo, hi, fallback));
        return fallback;
    }
    return static_cast<float>(d);
}

// Judged by value and not by spelling: 3.0 is accepted as 3, while 2.5 is reported.
int AssetReader::integer(const nlohmann::json& obj, const char* key, std::string_view path, int fallback) {
    auto it = obj.find(key);
    if (it == obj.end()) return fallback;
    if (it->is_number()) {
        double d = it->get<double>();
        // The 2e9 bound lies below the largest 32-bit int, 2147483647, which keeps the cast
        // defined.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 2e9) return static_cast<int>(d);
    }
    fault(member(path, key),
          fmt::format("expected a whole number, got {}; using {}", describe(*it), fallback));
    return fallback;
}

// There is no conversion: 0, 1 and "true" are all reported as faults.
bool AssetReader::boolean(const nlohmann::json& obj, const char* key, std::string_view path, bool fallback) {
    auto it = obj.find(key);
    if (it == obj.end()) return fallback;
    if (it->is_boolean()) return it->get<bool>();
    fault(member(path, key),
          fmt::format("expected true or false, got {}; using {}", describe(*it), fallback));
    return fallback;
}

// An empty string in the file counts as a sound value, so callers that need text must test for it.
std::string AssetReader::string(const nlohmann::json& obj, const char* key, std::string_view path,
                                std::string fallback) {
    auto it = obj.find(key);
    if (it == obj.end()) return fallback;
    if (it->is_string()) return it->get<std::string>();
    fault(member(path, key), fmt::format("expected a string, got {}", describe(*it)));
    return fallback;
}

// The match is exact, including case. The index follows the order of the list, so "euler" among
// position, rotation, euler, scale gives 2.
int AssetReader::choice(const nlohmann::json& obj, const char* key, std::string_view path,
                        std::initializer_list<const char*> choices, int fallback) {
    auto it = obj.find(key);
    if (it == obj.end()) return fallback;
    if (it->is_string()) {
        int i = 0;
        for (const char* c : choices) {
            if (*it == c) return i;
            ++i;
        }
    }
    // Reached by an unknown word and by a value that is not a string; both get the same message
    // with the full list.
    std::string list;
    for (const char* c : choices) list += (list.empty() ? "\"" : ", \"") + std::string(c) + "\"";
    fault(member(path, key), fmt::format("{} is not one of {}", describe(*it), list));
    return fallback;
}

// The pointer refers into obj and is good only while obj lives unchanged. An empty list is
// returned as a non-null pointer.
const nlohmann::json* AssetReader::array(const nlohmann::json& obj, const char* key, std::string_view path) {
    auto it = obj.find(key);
    if (it == obj.end()) return nullptr;
    if (it->is_array()) return &*it;
    fault(member(path, key), fmt::format("expected a list, got {}", describe(*it)));
    return nullptr;
}

// obj must be an object, because key() throws on the iterators of other JSON types; parseClip()
// and readKeys() check that first.
void AssetReader::unknownKeys(const nlohmann::json& obj, std::string_view path,
                              std::initializer_list<const char*> known) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool ok = false;
        for (const char* k : known) ok = ok || it.key() == k;
        if (!ok) fault(member(path, it.key()), "unknown key; ignored");
    }
}

// out needs room for three floats, or four with allowFour. count is set only on success, but out
// may be partly filled on failure: [1, 2, "x"] writes two elements before it is refused.
bool AssetReader::vector(const nlohmann::json& j, std::string_view path, float* out, bool allowFour,
                         int& count) {
    // Anything but a list counts as length 0 and so fails the length test with the same message.
    const size_t n = j.is_array() ? j.size() : 0;
    if (n != 3 && !(allowFour && n == 4)) {
        fault(path, fmt::format("expected {} numbers, got {}", allowFour ? "3 or 4" : "3", describe(j)));
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        // The 1e30 limit is well inside the range of float, so the narrowing below cannot give
        // infinity.
        if (!j[i].is_number() || !std::isfinite(j[i].get<double>()) || std::fabs(j[i].get<double>()) > 1e30) {
            fault(path, fmt::format("element {} is not a finite number: {}", i, describe(j[i])));
            return false;
        }
        out[i] = j[i].get<float>();
    }
    count = static_cast<int>(n);
    return true;
}

std::optional<nlohmann::json> parseJsonText(std::string_view text, AssetReader& reader) {
    // The parser keeps its own stack, but what reads the value afterwards recurses: deeper values
    // are dropped while parsing and the file refused.
    bool tooDeep = false;
    // The parser calls this at every event, and a false result discards the value. Once the flag
    // is set everything later is discarded too, so a hostile depth costs no more memory for
    // values.
    auto keep = [&tooDeep](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
        const bool opens = event == nlohmann::json::parse_event_t::object_start ||
                           event == nlohmann::json::parse_event_t::array_start;
        // The outermost value opens at depth 0, so 64 nested levels (depths 0 to 63) pass and the
        // 65th sets the flag.
        if (opens && depth >= kMaxAssetJsonDepth) tooDeep = true;
        return !tooDeep;
    };
    try {
        nlohmann::json j = nlohmann::json::parse(text.begin(), text.end(), keep);
        if (!tooDeep) return j;
        reader.fault("", fmt::format("values nested deeper than {} levels; not read", kMaxAssetJsonDepth));
    } catch (const nlohmann::json::exception& e) {
        reader.fault("", fmt::format("not valid JSON ({})", e.what()));
    }
    return std::nullopt;
}

// Each failure is reported before nullopt is returned, so callers need not add a message. An empty
// file gets through the reading and is then refused as invalid JSON.
std::optional<nlohmann::json> readJsonFile(const std::string& path, AssetReader& reader, size_t maxBytes) {
    // A folder opens as a stream on Linux, and its size then reads as huge or unknown.
    std::error_code ec;
    const auto kind = std::filesystem::status(path, ec).type();
    // A missing path and a failed status query pass through here, and the open below decides about
    // them.
    if (kind != std::filesystem::file_type::not_found && kind != std::filesystem::file_type::regular && !ec) {
        reader.fault("", "not a regular file (a folder or a device); not read");
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        reader.fault("", "cannot open the file");
        return std::nullopt;
    }
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    // tellg() gives -1 on failure; this has to come before the cast to size_t, which would turn it
    // into a huge size.
    if (size < 0) {
        reader.fault("", "cannot read the file");
        return std::nullopt;
    }
    // Checked before the buffer is allocated. A file of exactly maxBytes is accepted.
    if (static_cast<size_t>(size) > maxBytes) {
        reader.fault("", fmt::format("the file is larger than {} bytes; not read", maxBytes));
        return std::nullopt;
    }
    in.seekg(0, std::ios::beg);
    std::string text(static_cast<size_t>(size), '\0');
    in.read(text.data(), size);
    // A read that ends short sets the fail state, so a file that shrank after it was measured is
    // refused.
    if (!in) {
        reader.fault("", "cannot read the file");
        return std::nullopt;
    }
    return parseJsonText(text, reader);
}

}  // namespace ak
