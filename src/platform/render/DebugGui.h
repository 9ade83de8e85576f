// Immediate-mode debug buttons (Dear ImGui), drawn last, over the overlay. Panels are functions
// called once a frame; inside them, button() is true in the frame a click on it ends. Without GL
// the panels still run, every button reports false and nothing is drawn.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Math.h"

union SDL_Event;
struct ImGuiContext;
struct ImDrawData;

namespace ak {

class Texture;

class DebugGui {
public:
    explicit DebugGui(bool drawable);
    ~DebugGui();
    DebugGui(const DebugGui&) = delete;
    DebugGui& operator=(const DebugGui&) = delete;

    bool drawable() const { return context_ != nullptr; }

    int addPanel(std::function<void(DebugGui&)> panel);
    void removePanel(int id);

    // Inside a panel. Positions are screen pixels from the top-left corner (the debug GUI's own
    // habit, unlike the overlay's bottom-left).
    bool button(const char* label);
    bool button(const Rect& rect, const char* label);
    void label(const char* text);
    void label(const Rect& rect, const char* text);
    bool toggle(const char* label, bool& value);
    bool slider(const char* label, float& value, float min, float max);
    // The pointer is over one of the buttons.
    bool wantsPointer() const { return wantsPointer_; }

    // Engine side: events in, one frame of panels, the draw lists out.
    void handleEvent(const SDL_Event& e);
    void runFrame(float dt, int width, int height);
    ImDrawData* drawData() const;
    const std::shared_ptr<Texture>& fontTexture() const { return font_; }
    // For tests and scripted runs: a click at a point (top-left pixels), delivered over the
    // next two frames (press, then release).
    void click(const Vector2& point);

private:
    ImGuiContext* context_ = nullptr;
    std::shared_ptr<Texture> font_;
    struct Panel {
        int id;
        std::function<void(DebugGui&)> fn;
    };
    std::vector<Panel> panels_;
    int nextPanel_ = 1;
    bool inFrame_ = false;
    bool wantsPointer_ = false;
    int pendingClick_ = 0;
    Vector2 clickPoint_;
    int autoId_ = 0;
};

}  // namespace ak
