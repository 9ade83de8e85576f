// The interface's engine part: lays out every canvas, finds what the pointer is over, delivers
// pointer events (at the input step of the frame, right after input is sampled) and fills the
// overlay with the widgets' quads. Headless it lays out and hit-tests exactly the same; only
// nothing is drawn.
//
// Order: canvases by sortingOrder, then creation; inside a canvas parents before children and
// earlier siblings before later ones. What is drawn later lies on top and takes the pointer
// first. Inactive objects, disabled components and groups that let the pointer through take no
// events.
//
// Drag: a press on an object that handles drags starts a drag at once when dragThreshold is 0
// (the default), so every press there ends with an end-drag when the pointer is lifted, moved or
// not; with a threshold, the drag starts once the pointer has moved that far, and a press that
// never did gets no drag events.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/input/PointerHandlers.h"
#include "platform/render/UiBatch.h"
#include "platform/scene/World.h"
#include "platform/ui/Font.h"
#include "platform/ui/UiGeometry.h"

namespace ak {

class Canvas;
class CanvasGroup;
class Graphic;
class RectTransform;
class InputSystem;
class RenderSystem;
struct Touch;

class UiSystem : public EngineSystem {
public:
    // Fonts are read from fontFolder ("DejaVuSans" -> fontFolder/DejaVuSans.ttf).
    explicit UiSystem(World& world, std::string fontFolder = {});
    ~UiSystem() override;

    void sampleInput(World& world) override;
    void beforeSceneUnload(World& world) override;

    // The screen in pixels; an overlay batch that knows its screen sets it too.
    void setScreenSize(int width, int height);
    Vector2 screenSize() const { return screen_; }
    float dragThreshold = 0.0f;  // screen pixels

    // Lays every canvas out now. At the input step and before drawing the layout is only redone
    // when something it was made from changed (a widget's rectangle, pose, group or children,
    // a canvas, the screen, components coming or going); markLayoutDirty asks for it anyway.
    void layoutNow();
    void markLayoutDirty() { layoutValid_ = false; }
    // Adds this frame's quads (lays out first). The renderer's overlay calls this.
    void draw(UiBatch& batch);
    // Draws into the renderer's overlay and takes the screen size from it. Done by itself at
    // the first input step when the world has a renderer.
    void attach(RenderSystem& renderer);
    bool attached() const { return renderer_ != nullptr; }

    // The object of the topmost graphic under a screen point that takes the pointer, or null.
    SceneObject* raycast(Vector2 screenPoint);
    // The mouse pointer is over a widget that takes the pointer.
    bool isPointerOverUI();
    // The touch with this finger id is (false when there is no such touch this frame).
    bool isPointerOverUI(int touchId);
    // Every opacity group above the object lets its controls be used.
    bool groupsInteractable(const SceneObject& o);
    // Screen pixels per canvas unit of the canvas the object lies in (1 outside any canvas).
    float scaleOf(const SceneObject& o);

    FontLibrary& fonts() { return fonts_; }

private:
    struct Element {
        std::weak_ptr<SceneObject> object;
        SceneObject* raw;  // read only while nothing was destroyed since the layout
        Rect rect;
        Affine2 toScreen;
        float alpha = 1, scale = 1;
        bool interactable = true, blocks = true;
    };
    struct Group {
        float alpha = 1;
        bool interactable = true, blocks = true;
    };
    struct PointerState {
        std::weak_ptr<SceneObject> press, drag;
        Vector2 pressPosition, lastPosition;
        bool dragging = false;
    };
    // What an element was laid out from, to tell whether a new layout would differ.
    struct Inputs {
        uint64_t transformVersion = 0;
        RectTransform* rt = nullptr;
        Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        CanvasGroup* group = nullptr;
        bool groupLive = false, interactable = false, blocks = false, ignoreParent = false;
        float alpha = 0;
        uint64_t children = 0;  // the children in order and which of them are shown
    };
    struct Root {
        Canvas* canvas;
        float scale;
        int sortingOrder;
    };
    void ensureLayout();
    // Lays out again unless nothing the layout was made from changed.
    void refreshLayout();
    bool layoutUnchanged();
    std::vector<Root> rootCanvases();
    Inputs inputsOf(SceneObject& o, RectTransform* rt, CanvasGroup* g) const;
    void visit(SceneObject& o, const Rect& parentRect, const Affine2& parentToScreen, Group group,
               float scale, bool isRoot, const Rect& rootRect);
    void dispatch(InputSystem& input);
    void press(int id, const Touch& t);
    void move(int id, PointerState& s, Vector2 pos, Vector2 delta);
    void release(int id, PointerState& s, Vector2 pos, Vector2 delta, bool canceled);
    const Element* elementOf(const SceneObject& o);

    World& world_;
    RenderSystem* renderer_ = nullptr;
    Vector2 screen_{1280, 720};
    std::vector<Element> elements_;
    std::unordered_map<const SceneObject*, size_t> index_;
    std::vector<Inputs> inputs_;  // one per element
    std::vector<Root> roots_;
    uint64_t componentsVersion_ = 0;
    uint64_t layoutFrame_ = UINT64_MAX;
    bool layoutValid_ = false;
    std::unordered_map<int, PointerState> pointers_;
    FontLibrary fonts_;
};

}  // namespace ak
