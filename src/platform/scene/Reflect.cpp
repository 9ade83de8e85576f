/*
 * Makes short text from JSON values for messages, and reads colours from scene data. describe lets
 * a recursive walk append text until it is past the limit, then trims the result to length. The
 * colour reader takes a hex string or an array of numbers and touches its target only once the
 * whole value has proved good.
 */
#include "platform/scene/Reflect.h"

namespace ak {

namespace detail {
namespace {
using json = nlohmann::json;

std::string quoted(const std::string& s, size_t limit) {
    // Cutting by bytes can split a UTF-8 character; the replace handler substitutes it where dump
    // would otherwise throw. The two quotes push a cut string past the limit, so describe marks it
    // with "...".
    return json(s.size() > limit ? s.substr(0, limit) : s)
        .dump(-1, ' ', false, json::error_handler_t::replace);
}

// Writes j's compact text until `out` is past `limit`. Each level of nesting writes a bracket
// first, so the recursion goes no deeper than the limit.
void describeInto(const json& j, std::string& out, size_t limit) {
    if (out.size() > limit) return;
    if (j.is_object() || j.is_array()) {
        out += j.is_object() ? '{' : '[';
        bool first = true;
        for (auto it = j.begin(); it != j.end() && out.size() <= limit; ++it) {
            if (!first) out += ',';
            first = false;
            if (j.is_object()) out += quoted(it.key(), limit) + ':';
            describeInto(*it, out, limit);
        }
        out += j.is_object() ? '}' : ']';
    } else if (j.is_string()) {
        out += quoted(j.get_ref<const std::string&>(), limit);
    } else {
        out += j.dump(-1, ' ', false, json::error_handler_t::replace);
    }
}
}  // namespace

std::string describe(const json& j, size_t maxChars) {
    std::string s;
    describeInto(j, s, maxChars);
    // At the limit of 60, longer text keeps 57 bytes and gains three dots. The test on maxChars
    // keeps the unsigned subtraction from wrapping.
    if (s.size() > maxChars) s = s.substr(0, maxChars > 3 ? maxChars - 3 : 0) + "...";
    return s;
}
}  // namespace detail

bool FieldCodec<Color>::read(const nlohmann::json& j, Color& c, FieldContext&) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
        unsigned v[4] = {0, 0, 0, 255};
        // The digits of each pair sit at i + 1 and i + 2: "#ff8000" gives 255, 128 and 0 at i = 0,
        // 2 and 4, and alpha keeps its 255.
        for (size_t i = 0; i + 1 < s.size(); i += 2) {
            unsigned byte = 0;
            for (size_t k = 1; k <= 2; ++k) {
                char ch = s[i + k];
                byte <<= 4;
                if (ch >= '0' && ch <= '9')
                    byte |= unsigned(ch - '0');
                else if (ch >= 'a' && ch <= 'f')
                    byte |= unsigned(ch - 'a' + 10);
                else if (ch >= 'A' && ch <= 'F')
                    byte |= unsigned(ch - 'A' + 10);
                else
                    return false;
            }
            v[i / 2] = byte;
        }
        c = Color::fromBytes(uint8_t(v[0]), uint8_t(v[1]), uint8_t(v[2]), uint8_t(v[3]));
        return true;
    }
    float f[4] = {1, 1, 1, 1};
    // readFloats wants an exact count, so at most one of the two calls can succeed.
    if (detail::readFloats(j, f, 3) || detail::readFloats(j, f, 4)) {
        c = {f[0], f[1], f[2], j.size() == 4 ? f[3] : 1.0f};
        return true;
    }
    return false;
}

}  // namespace ak
