// Saves test pictures as PNG files under the build folder, so a person can look at what the
// generators draw; the tests never read them back.
#pragma once

#include <string>

#include "platform/render/Texture.h"

namespace ak::content::testing {

// The folder the pictures go to (created on first use).
std::string pictureFolder();
// Writes top row first, as image viewers expect; returns false if the file could not be written.
bool savePng(const Texture& texture, const std::string& fileName);

}  // namespace ak::content::testing
