// Widgets made in code for the game's two screens: panels, pictures, labels and buttons bound to
// operations by name, laid out on a 1280x720 reference canvas (16:9 phone, landscape).
#pragma once

#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/core/Value.h"

namespace ak {

class World;
class SceneObject;
class Component;
class Image;
class Text;
class Button;
class Texture;

namespace uikit {

// Anchor presets: where a widget hangs in its parent.
enum class Anchor { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight, Stretch };

struct Style {
    Color panel{0.05f, 0.07f, 0.10f, 0.72f};
    Color button{0.12f, 0.45f, 0.78f, 0.92f};
    Color buttonText{1, 1, 1, 1};
    Color text{1, 1, 1, 1};
    Color accent{0.98f, 0.76f, 0.10f, 1};
};

// The game's palette.
inline const Color kBar{0.04f, 0.06f, 0.09f, 0.78f};
inline const Color kGreen{0.16f, 0.62f, 0.30f, 0.95f};
inline const Color kAmber{0.92f, 0.62f, 0.08f, 0.95f};
inline const Color kRed{0.78f, 0.18f, 0.16f, 0.95f};
inline const Color kGrey{0.22f, 0.26f, 0.32f, 0.92f};

SceneObject* canvas(World& w, const std::string& name, int sortingOrder = 0);
// A rounded backing panel.
SceneObject* panel(World& w, SceneObject* parent, const std::string& name, Anchor a, Vector2 pos,
                   Vector2 size, Color color = kBar);
// A rectangle at an anchor, offset from it by pos (canvas units, y up), of the given size.
SceneObject* rect(World& w, SceneObject* parent, const std::string& name, Anchor a, Vector2 pos,
                  Vector2 size);
// Fills its parent.
SceneObject* fill(World& w, SceneObject* parent, const std::string& name);
Image* image(World& w, SceneObject* parent, const std::string& name, Anchor a, Vector2 pos, Vector2 size,
             Color color, std::shared_ptr<Texture> picture = nullptr);
Text* label(World& w, SceneObject* parent, const std::string& name, Anchor a, Vector2 pos, Vector2 size,
            const std::string& text, int fontSize, Color color = Color::white(), int alignment = 4);
// A rounded button with a label; clicking calls target's operation (with arg when given).
Button* button(World& w, SceneObject* parent, const std::string& name, Anchor a, Vector2 pos, Vector2 size,
               const std::string& text, Component* target, const std::string& op, Value arg = {},
               Color color = Style{}.button);
// A plain rounded rectangle picture (white, so images tint it).
std::shared_ptr<Texture> roundedPicture(int w, int h, int radius);
// A rounded rectangle made for a widget of this size (corners keep their shape).
std::shared_ptr<Texture> roundedFor(Vector2 size);
// A filled disc with a soft edge.
std::shared_ptr<Texture> discPicture(int size);
// The loading screen's caption and empty bar on `parent`; returns the bar to fill.
Image* loadingBar(World& w, SceneObject* parent);

}  // namespace uikit
}  // namespace ak
