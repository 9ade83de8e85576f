// GLSL written once for desktop GL 3.3 core and GLES 3.00: sources without a version line, which
// is chosen when the program is built.
#pragma once

#include <string>

namespace ak::glsl {

enum class Program { Lit, Unlit, Lamp, Water, Mirror, Sky, Particle, Ui, Depth, Error, Count };

const char* programName(Program p);
// The full text of a stage, version line and precision included.
std::string vertexSource(Program p, bool gles);
std::string fragmentSource(Program p, bool gles);

constexpr int kMaxPixelLights = 8;
constexpr int kMaxVertexLights = 4;

}  // namespace ak::glsl
