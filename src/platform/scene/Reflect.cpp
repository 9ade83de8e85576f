#include "platform/scene/Reflect.h"

namespace ak {

namespace detail {
std::string describe(const nlohmann::json& j) {
    std::string s = j.dump();
    if (s.size() > 60) s = s.substr(0, 57) + "...";
    return s;
}
}  // namespace detail

bool FieldCodec<Color>::read(const nlohmann::json& j, Color& c, FieldContext&) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
        unsigned v[4] = {0, 0, 0, 255};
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
    if (detail::readFloats(j, f, 3) || detail::readFloats(j, f, 4)) {
        c = {f[0], f[1], f[2], j.size() == 4 ? f[3] : 1.0f};
        return true;
    }
    return false;
}

}  // namespace ak
