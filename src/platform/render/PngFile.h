// Writing a picture as a PNG file: screenshots and the game's own icons.
#pragma once

#include <cstdint>
#include <string>

namespace ak {

// `rgba` holds width x height pixels, 4 bytes each, top row first. False when the file cannot be
// written (the caller says so in its own words).
bool writePngFile(const std::string& path, int width, int height, const uint8_t* rgba);

}  // namespace ak
