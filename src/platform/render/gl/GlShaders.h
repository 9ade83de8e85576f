// GLSL written once for desktop GL 3.3 core and GLES 3.00: sources without a version line, which
// is chosen when the program is built.
#pragma once

#include <string>

namespace ak::glsl {

enum class Program { Lit, Unlit, Lamp, Water, Mirror, Sky, Particle, Ui, Depth, Error, Count };

// Surfaces come in variants, so pixels that need no texture, shadow or pixel light pay nothing.
constexpr int kVariantShadows = 1, kVariantPixelLights = 2, kVariantSpecular = 4, kVariantVertexLights = 8,
              kVariantMovingShadows = 16, kVariantTextured = 32, kVariantCount = 64;
inline bool isLitProgram(Program p) {
    return p == Program::Lit || p == Program::Water;
}
// The sky's second pass: the sun's disc and glow.
constexpr int kVariantSkySun = 1;
// The programs that draw meshes with materials (variants apply to them).
inline bool isSurfaceProgram(Program p) {
    return p <= Program::Mirror;
}

const char* programName(Program p);
// The full text of a stage, version line and precision included.
std::string vertexSource(Program p, int variant, bool gles);
std::string fragmentSource(Program p, int variant, bool gles);
// Replaces a program's fragment shader body (everything after the version line) while
// developing a shader; an empty body restores the built-in one. Takes effect when programs are
// next built (a new renderer or a new context).
void overrideFragmentSource(Program p, std::string body);

constexpr int kMaxPixelLights = 4;
constexpr int kMaxVertexLights = 4;

}  // namespace ak::glsl
