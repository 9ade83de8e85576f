// Procedural textures of the world, painted on the CPU into renderer textures: the same seed gives
// the same pixels. Each says below what it maps onto, so builders can set texture scales.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Texture.h"

namespace ak::content {

constexpr uint32_t kTextureSeed = 0x616b7478;
constexpr int kFacadeSchemes = 6;  // BuildingLot::facadeScheme indexes these
constexpr int kRoofSchemes = 3;    // BuildingLot::roofScheme
constexpr int kLiverySchemes = 6;
constexpr int kSignColours = 6;  // BuildingLot::signColour

// Road: u across the 8 m width (u = 0 at the left edge of travel along the edge's point order),
// v along it, one repeat per kAsphaltTileLength metres. Edge lines and a dashed centre line (3 m
// paint, 5 m gap).
constexpr float kAsphaltTileLength = 8.0f;
TexturePtr asphaltTexture(bool lanePaint, uint32_t seed = kTextureSeed);
// Ground covers, seamless, one repeat per 8 m.
TexturePtr grassTexture(uint32_t seed = kTextureSeed);
TexturePtr rockTexture(uint32_t seed = kTextureSeed);
TexturePtr sandTexture(uint32_t seed = kTextureSeed);
TexturePtr dirtTexture(uint32_t seed = kTextureSeed);
// Sea surface, seamless, one repeat per 16 m; alpha 0.85 for a little depth.
TexturePtr waterTexture(uint32_t seed = kTextureSeed);
// Building walls: one repeat is two window bays (6 m) wide and two storeys (2 x kStoreyHeight)
// high. The night variant has dark walls and some windows lit.
constexpr float kFacadeTileWidth = 6.0f;
TexturePtr facadeTexture(int scheme, bool night, uint32_t seed = kTextureSeed);
// Roofs, seamless, one repeat per 4 m: clay tiles, concrete, corrugated metal.
TexturePtr roofTexture(int scheme, uint32_t seed = kTextureSeed);
// One side of the bus, front at u = 1, skirt at v = 0; the window band spans v 0.56..0.88.
TexturePtr busLiveryTexture(int scheme, uint32_t seed = kTextureSeed);
// Tinted glass with streaks of reflection; alpha about 0.5.
TexturePtr busGlassTexture(uint32_t seed = kTextureSeed);
// Two halves: u 0..0.5 bark (repeats upward), u 0.5..1 a leaf cluster with alpha for cut-out cards.
TexturePtr treeAtlasTexture(uint32_t seed = kTextureSeed);
// A bus shelter's back wall: sign band at the top, glass, bench, plinth.
TexturePtr shelterTexture(uint32_t seed = kTextureSeed);
// One face of a wooden cargo crate.
TexturePtr crateTexture(uint32_t seed = kTextureSeed);
// A blue direction sign with a white border and arrow, for signs by the road.
TexturePtr roadSignTexture(uint32_t seed = kTextureSeed);

// The board colour of a shop sign (BuildingLot::signColour), lettering in white or black to suit.
Color shopSignColour(int index);
Color shopSignLettering(int index);

struct NamedTexture {
    std::string name;  // "tex/asphalt_lines", "tex/facade_2_night", ...
    TexturePtr texture;
};
// Every texture above under its resource name.
std::vector<NamedTexture> worldTextures(uint32_t seed = kTextureSeed);

}  // namespace ak::content
