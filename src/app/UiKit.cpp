/*
 * Builds interface widgets as scene objects, each layer resting on the one below. A canvas is the
 * root; rect places an object in its parent, image and label add a picture or text to such a
 * rectangle, and panel and button combine these. Rounded backgrounds are generated in code, with
 * their pixel size derived from the widget's size, and are shared through one cache, so widgets of
 * equal size use the same texture. Label texts pass through the translations when the widget is
 * made, so a later change of language does not alter labels already built.
 */
#include "app/UiKit.h"

#include "app/Translations.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "platform/render/Texture.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace ak::uikit {

namespace {
Vector2 anchorPoint(Anchor a) {
    switch (a) {
        case Anchor::TopLeft:
            return {0, 1};
        case Anchor::Top:
            return {0.5f, 1};
        case Anchor::TopRight:
            return {1, 1};
        case Anchor::Left:
            return {0, 0.5f};
        case Anchor::Center:
            return {0.5f, 0.5f};
        case Anchor::Right:
            return {1, 0.5f};
        case Anchor::BottomLeft:
            return {0, 0};
        case Anchor::Bottom:
            return {0.5f, 0};
        case Anchor::BottomRight:
            return {1, 0};
        case Anchor::Stretch:
            return {0.5f, 0.5f};
    }
    return {0.5f, 0.5f};
}

// Holds a reference to every rounded picture made, keyed by width, height and radius, so the
// textures stay alive after the widgets using them are gone.
std::map<std::tuple<int, int, int>, std::shared_ptr<Texture>>& roundedCache() {
    static std::map<std::tuple<int, int, int>, std::shared_ptr<Texture>> cache;
    return cache;
}
}  // namespace

SceneObject* canvas(World& w, const std::string& name, int sortingOrder) {
    SceneObject* o = w.createObject(name);
    Canvas* c = o->addComponent<Canvas>();
    c->scaleMode = Canvas::ScaleMode::ScaleWithScreenSize;
    c->referenceResolution = {1280, 720};
    c->matchWidthOrHeight = 0.5f;
    c->sortingOrder = sortingOrder;
    return o;
}

SceneObject* rect(World& w, SceneObject* parent, const std::string& name, Anchor a, Vector2 pos,
                  Vector2 size) {
    SceneObject* o = w.createObject(name, parent ? &parent->transform() : nullptr);
    RectTransform* rt = o->addComponent<RectTransform>();
    // Here size is the difference from the parent's size, not a size of its own: fill passes zero
    // to match the parent, and a button's label passes {-8, -4} to stay a little smaller.
    if (a == Anchor::Stretch) {
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 1};
        rt->pivot = {0.5f, 0.5f};
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return o;
    }
    Vector2 p = anchorPoint(a);
    rt->anchorMin = rt->anchorMax = p;
    // The pivot sits on the same point as the anchor, so pos is the gap between matching corners
    // or edges. With TopRight, {-10, -10} puts the widget's top right corner 10 units in from the
    // parent's; positive values would push it outside.
    rt->pivot = p;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return o;
}

SceneObject* panel(World& w, SceneObject* parent, const std::string& name, Anchor a, Vector2 pos,
                   Vector2 size, Color color) {
    return &image(w, parent, name, a, pos, size, color, roundedFor(size))->object();
}

SceneObject* fill(World& w, SceneObject* parent, const std::string& name) {
    return rect(w, parent, name, Anchor::Stretch, {0, 0}, {0, 0});
}

Image* image(World& w, SceneObject* parent, const std::string& name, Anchor a, Vector2 pos, Vector2 size,
             Color color, std::shared_ptr<Texture> picture) {
    SceneObject* o = rect(w, parent, name, a, pos, size);
    Image* img = o->addComponent<Image>();
    img->color = color;
    if (picture) img->sprite.texture = std::move(picture);
    return img;
}

Text* label(World& w, SceneObject* parent, const std::string& name, Anchor a, Vector2 pos, Vector2 size,
            const std::string& text, int fontSize, Color color, int alignment) {
    SceneObject* o = rect(w, parent, name, a, pos, size);
    Text* t = o->addComponent<Text>();
    // Made in the player's language: Indonesian is the source, translations come from the catalogue.
    t->text = tr(w, text);
    t->fontSize = fontSize;
    t->color = color;
    t->alignment = static_cast<TextAnchor>(alignment);
    // Text ignores the pointer, so that a touch on a caption reaches the button behind it.
    t->raycastTarget = false;
    return t;
}

Button* button(World& w, SceneObject* parent, const std::string& name, Anchor a, Vector2 pos, Vector2 size,
               const std::string& text, Component* target, const std::string& op, Value arg, Color color) {
    Image* bg = image(w, parent, name, a, pos, size, color, roundedFor(size));
    Button* b = bg->object().addComponent<Button>();
    // Without a target or an operation name the button is still made, but nothing is bound to its
    // click.
    if (target && !op.empty()) b->onClick.emplace_back(Ref<Component>(target), op, std::move(arg));
    if (!text.empty()) {
        // The caption's size follows the button's height up to a cap: a height of 50 gives 21, a
        // height of 70 would give 29 and is held to 26.
        Text* t = label(w, &bg->object(), name + "Label", Anchor::Stretch, {0, 0}, {-8, -4}, text,
                        static_cast<int>(std::min(size.y * 0.42f, 26.0f)), Style{}.buttonText, 4);
        t->raycastTarget = false;
    }
    return b;
}

std::shared_ptr<Texture> roundedPicture(int w, int h, int radius) {
    // Clamped before the cache lookup, so requests that end up as the same picture share one
    // entry. The sides come first because the radius may be at most half the shorter one; with
    // sides of at least 4 that limit never falls below 1.
    w = std::clamp(w, 4, 1024);
    h = std::clamp(h, 4, 1024);
    radius = std::clamp(radius, 1, std::min(w, h) / 2);
    // The lookup inserts an empty pointer for a new key, and the reference lets the generated
    // texture go straight into that slot.
    auto& cache = roundedCache()[{w, h, radius}];
    if (cache) return cache;
    cache = Texture::generate(w, h, [=](int x, int y) {
        // (cx, cy) is the nearest point of the rectangle inset by the radius, so d is zero in the
        // middle and grows toward the rim. For a 20 by 20 picture with radius 5, pixel (0, 10) has
        // d = 4.5 and is opaque, pixel (1, 1) has d = 4.95 and alpha 0.55, and pixel (0, 0) has d
        // = 6.36 and is clear.
        float cx = std::clamp(float(x) + 0.5f, float(radius), float(w - radius));
        float cy = std::clamp(float(y) + 0.5f, float(radius), float(h - radius));
        float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy);
        float a = std::clamp(float(radius) - d + 0.5f, 0.0f, 1.0f);
        // A faint top-to-bottom sheen reads as a raised button.
        float shade = 0.88f + 0.12f * float(y) / float(h);
        return Color{shade, shade, shade, a};
    });
    return cache;
}

// Half-resolution pictures of the widget's own proportions, so corners stay round, not stretched.
std::shared_ptr<Texture> roundedFor(Vector2 size) {
    // A 200 by 60 widget gets a 100 by 30 picture with radius 7. The lower limits keep thin
    // widgets at 8 pixels a side and a radius of 3.
    int w = static_cast<int>(std::max(8.0f, size.x * 0.5f)),
        h = static_cast<int>(std::max(8.0f, size.y * 0.5f));
    return roundedPicture(w, h, std::max(3, std::min(w, h) / 4));
}

Image* loadingBar(World& w, SceneObject* parent) {
    label(w, parent, "LoadingText", Anchor::Center, {0, 60}, {600, 50}, "Memuat perjalanan...", 32,
          Color::white(), 4);
    image(w, parent, "BarBack", Anchor::Center, {0, -20}, {720, 36}, {0.15f, 0.17f, 0.2f, 1.0f},
          roundedFor({720, 36}));
    // The bar is 8 units smaller than its backing both ways and has the same centre, which leaves
    // a border of 4 on each side. It starts empty; the caller raises fillAmount.
    Image* bar = image(w, parent, "Bar", Anchor::Center, {0, -20}, {712, 28}, Style{}.accent);
    bar->type = Image::Type::Filled;
    bar->fillMethod = Image::FillMethod::Horizontal;
    bar->fillAmount = 0.0f;
    return bar;
}

// Not cached: each call generates a new texture, so keep the result for reuse. Alpha falls from 1
// to 0 over the outermost pixel; with size 64, pixel (0, 32) lies 31.5 from the centre and gets
// about 0.5.
std::shared_ptr<Texture> discPicture(int size) {
    return Texture::generate(size, size, [=](int x, int y) {
        float r = size * 0.5f;
        float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
        return Color{1, 1, 1, std::clamp(r - d, 0.0f, 1.0f)};
    });
}

}  // namespace ak::uikit
