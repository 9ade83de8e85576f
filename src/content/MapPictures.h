// Top-down pictures of the generated world: the route maps shown on the bus's navigation screen
// ("gps/satu" ... "gps/tujuh", and "gps/" for a route code it does not know) and the base picture
// of the minimap and large map.
//
// Every picture covers the whole world, north up: pixel (0, 0) is the bottom-left corner at world
// (-1200, -1200) and the top-right corner is (1200, 1200), x east to the right, z north upward.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "content/WorldLayout.h"
#include "platform/render/Texture.h"

namespace ak::content {

constexpr int kRouteMapSize = 512;
constexpr int kMinimapSize = 1024;
// The strong colour a highlighted route is drawn in.
constexpr Color kRouteHighlight{1.0f, 0.30f, 0.05f, 1.0f};

// Pixel position (x right, y up, fractional) of a world point on a map `size` pixels square.
Vector2 worldToMapPixel(float x, float z, int size);
// The other way round: the world point in the ground plane (x, z) under a map pixel.
Vector2 mapPixelToWorld(float px, float py, int size);

// The road network over land and sea, towns as dots, and the route of `code` highlighted from the
// depot to its town; a code that names no route gives the network with nothing highlighted.
TexturePtr routeMapPicture(const WorldLayout& world, std::string_view code, int size = kRouteMapSize);
// "gps/satu" ... "gps/tujuh" and "gps/" (nothing highlighted), in that order.
std::vector<std::pair<std::string, TexturePtr>> routeMapPictures(const WorldLayout& world);
// Shaded land, beaches and sea, roads, buildings, trees and the depot.
TexturePtr minimapPicture(const WorldLayout& world, int size = kMinimapSize);

}  // namespace ak::content
