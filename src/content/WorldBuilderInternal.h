// Internal to the world builder: the materials and state its stages share, and the stages
// themselves (terrain and sea, roads, places, trees), each in its own file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "content/Canvas.h"
#include "content/WorldBuilder.h"
#include "content/WorldBuilderShapes.h"
#include "platform/render/Material.h"

namespace ak {
class Transform;
}

namespace ak::content::detail {

// Lifts above the ground that keep flat things from fighting over depth: the road ribbon, the
// second road of a fork, the plain patches over crossings, the pavement's top.
constexpr float kRoadLift = 0.06f;
constexpr float kForkLift = 0.075f;
constexpr float kPatchLift = 0.09f;
constexpr float kPavementLift = 0.16f;
constexpr float kPavementInner = 4.0f;  // the kerb, at the road's edge
constexpr float kPavementOuter = 7.3f;  // just short of the lots, which start at 7.5 m

enum GroundKind { kGrass, kRock, kSand, kGroundKinds };

struct WorldMaterials {
    MaterialPtr ground[kGroundKinds];
    MaterialPtr road, asphalt, concrete, water, paint;
    MaterialPtr facade[kFacadeSchemes];
    MaterialPtr roof[kRoofSchemes];
    MaterialPtr signs;     // the sign atlas: shop signs and the depot's name
    MaterialPtr detail;    // untextured, coloured by vertex: poles, posts, frames
    MaterialPtr lampGlow;  // the street lamps' glowing glass
    MaterialPtr tree;
    MaterialPtr shelter;
    MaterialPtr roadSign;
};

// Capital letters and digits from a 5 x 7 font, each font pixel `scale` wide (whole pixels);
// (x, y) is the bottom-left of the first letter. Other characters leave a gap.
void paintLettering(Canvas& canvas, std::string_view text, float x, float y, float scale,
                    const Color& colour);
float letteringWidth(std::string_view text, float scale);

// Where each shop sign's lettering lies in the sign atlas.
struct SignAtlas {
    struct Cell {
        std::string text;
        int colour = 0;
        Vector2 uvMin, uvMax;  // the board with its lettering
        Vector2 plain;         // a texel of bare board, for the sides
    };
    TexturePtr texture;
    std::vector<Cell> cells;
    const Cell* find(const std::string& text, int colour) const;
};
SignAtlas paintSignAtlas(const WorldLayout& layout, const std::vector<std::string>& extra);

struct BuildContext {
    World& world;
    const WorldLayout& layout;
    const WorldBuildOptions& options;
    WorldTextures& textures;
    WorldMaterials mats;
    SignAtlas signs;
    BuiltWorld& out;
    Transform* root = nullptr;
    // Made on first use and shared by every copy, so they draw instanced.
    MeshPtr shelterMesh;
    std::vector<MaterialPtr> shelterMaterials;

    // A child object of `parent` (the world root when null).
    SceneObject* object(const std::string& name, Transform* parent = nullptr);
};

// The picture with its patches of light and dark (wider than `radius` pixels) taken out, keeping
// its grain: a ground texture repeated every few metres then shows no grid.
TexturePtr evenedTexture(const Texture& src, int radius, const std::string& name);

// Heights and sizes checked before anything is built; false (logged) when the grid is unusable.
bool terrainUsable(const HeightGrid& grid);

void buildTerrain(BuildContext& ctx);
void buildSea(BuildContext& ctx);
void buildRoads(BuildContext& ctx);
void buildDepot(BuildContext& ctx);
void buildTowns(BuildContext& ctx);
void buildStops(BuildContext& ctx);
void buildTrees(BuildContext& ctx);

// A bus shelter with its open side toward local +z and its foot at the origin; the mesh is shared
// so every shelter draws in one instanced call.
SceneObject* addShelter(BuildContext& ctx, Transform* parent, const Vector3& position, float facing,
                        const std::string& name);

// The unit vector in the ground plane to the left of travel along `tangent`.
Vector3 leftOfTangent(const Vector3& tangent);

}  // namespace ak::content::detail
