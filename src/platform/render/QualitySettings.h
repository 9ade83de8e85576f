// Graphics quality levels 0..3 (Low, Medium, Good, High): per-pixel light budget and the sun's
// shadow map. Setting a level sets its defaults; the fields can then be changed one by one
// (a mirror turns pixelLightCount to 0 while it renders).
#pragma once

#include <string>
#include <vector>

namespace ak {

struct QualityLevel {
    std::string name;
    int pixelLightCount;   // point and spot lights per object drawn per pixel
    int shadowResolution;  // shadow map edge in texels; 0: no shadows
    float shadowDistance;  // metres from the camera that get shadows
    bool softShadows;      // soft lights filter their shadow edges; otherwise all are hard
};

class QualitySettings {
public:
    static const std::vector<QualityLevel>& levels();
    static constexpr int kDefaultLevel = 2;

    QualitySettings() { setLevel(kDefaultLevel); }
    int level() const { return level_; }
    const std::string& levelName() const { return levels()[level_].name; }
    // Clamped to 0..3.
    void setLevel(int level);

    int pixelLightCount = 0;
    int shadowResolution = 0;
    float shadowDistance = 0.0f;
    bool softShadows = false;
    // Lights past the pixel budget are added per vertex, up to this many.
    int vertexLightCount = 4;

private:
    int level_ = kDefaultLevel;
};

}  // namespace ak
