// Debug buttons on Dear ImGui: one invisible full-screen window per frame that the panels fill.
// Its draw lists go to the renderer's own overlay program, so no ImGui GL backend is needed and
// the same path runs on GLES.
#include "platform/render/DebugGui.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/render/Texture.h"

namespace ak {

namespace {
// Runs registered panels once per frame inside a private ImGui context and leaves the result as
// draw data. Input events and scripted clicks set the ImGui input state first, runFrame then opens
// the window, calls the panels and renders, and drawData hands over the lists. The widget calls do
// something only while runFrame has the window open, which inFrame_ tracks. Without a context the
// panels still run, but the widgets return false or draw nothing. Each use of the context restores
// whichever one was current before.
struct ContextScope {
    ImGuiContext* previous;
    explicit ContextScope(ImGuiContext* c) : previous(ImGui::GetCurrentContext()) {
        ImGui::SetCurrentContext(c);
    }
    // Being a destructor, this restores the outer context on early returns and exceptions too.
    ~ContextScope() { ImGui::SetCurrentContext(previous); }
};
}  // namespace

// When not drawable, no context is created, and the other methods test context_ to detect this.
DebugGui::DebugGui(bool drawable) {
    if (!drawable) return;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    // Null names stop ImGui from writing its settings and log files to the working directory.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    // Builds the atlas, which ImGui needs before its first frame. The pixels belong to ImGui, so
    // they are copied below: four bytes each, 512 by 64 giving 131072.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    // The atlas keeps ImGui's row order (top first) so its own UVs address it unchanged.
    font_ = Texture::fromPixels(w, h, std::vector<uint8_t>(pixels, pixels + static_cast<size_t>(w) * h * 4),
                                "imgui font");
    font_->mipmaps = false;
    font_->wrapMode = WrapMode::Clamp;
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(1)));
    ImGui::StyleColorsDark();
    ImGui::SetCurrentContext(previous);
}

DebugGui::~DebugGui() {
    if (context_) ImGui::DestroyContext(context_);
}

// Ids count upwards and are not reused, so an old id cannot remove a later panel.
int DebugGui::addPanel(std::function<void(DebugGui&)> panel) {
    panels_.push_back({nextPanel_, std::move(panel)});
    return nextPanel_++;
}

// An unknown id removes nothing.
void DebugGui::removePanel(int id) {
    panels_.erase(std::remove_if(panels_.begin(), panels_.end(), [id](const Panel& p) { return p.id == id; }),
                  panels_.end());
}

bool DebugGui::button(const char* label) {
    if (!context_ || !inFrame_) return false;
    // The running number keeps buttons with equal labels apart. It depends on call order, so a
    // press is followed across frames only if the widgets before it stay the same.
    ImGui::PushID(autoId_++);
    const bool pressed = ImGui::Button(label);
    ImGui::PopID();
    return pressed;
}

bool DebugGui::button(const Rect& r, const char* label) {
    if (!context_ || !inFrame_) return false;
    // The window sits at (0, 0) without padding, so these window coordinates are also display
    // pixels, with y growing downwards.
    ImGui::SetCursorPos(ImVec2(r.x, r.y));
    ImGui::PushID(autoId_++);
    const bool pressed = ImGui::Button(label, ImVec2(r.width, r.height));
    ImGui::PopID();
    return pressed;
}

void DebugGui::label(const char* text) {
    // Text is drawn literally, so a percent sign is not taken as a format.
    if (context_ && inFrame_) ImGui::TextUnformatted(text);
}

void DebugGui::label(const Rect& r, const char* text) {
    if (!context_ || !inFrame_) return;
    ImGui::SetCursorPos(ImVec2(r.x, r.y));
    ImGui::TextUnformatted(text);
}

// True only in the frame the value flips; outside a frame value is left untouched.
bool DebugGui::toggle(const char* text, bool& value) {
    if (!context_ || !inFrame_) return false;
    ImGui::PushID(autoId_++);
    const bool changed = ImGui::Checkbox(text, &value);
    ImGui::PopID();
    return changed;
}

bool DebugGui::slider(const char* text, float& value, float min, float max) {
    if (!context_ || !inFrame_) return false;
    ImGui::PushID(autoId_++);
    const bool changed = ImGui::SliderFloat(text, &value, min, max);
    ImGui::PopID();
    return changed;
}

void DebugGui::handleEvent(const SDL_Event& e) {
    if (!context_) return;
    ContextScope scope(context_);
    ImGuiIO& io = ImGui::GetIO();
    switch (e.type) {
        case SDL_MOUSEMOTION:
            io.MousePos = ImVec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // ImGui numbers left 0, right 1 and middle 2, while SDL has middle before right.
            // Buttons other than left and right all land on 2.
            const int b =
                e.button.button == SDL_BUTTON_LEFT ? 0 : (e.button.button == SDL_BUTTON_RIGHT ? 1 : 2);
            io.MousePos = ImVec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            io.MouseDown[b] = e.type == SDL_MOUSEBUTTONDOWN;
            break;
        }
        case SDL_MOUSEWHEEL:
            // Added up, because several wheel events can arrive before one frame.
            io.MouseWheel += static_cast<float>(e.wheel.y);
            break;
        case SDL_TEXTINPUT:
            io.AddInputCharactersUTF8(e.text.text);
            break;
        default:
            break;
    }
}

void DebugGui::click(const Vector2& point) {
    clickPoint_ = point;
    pendingClick_ = 3;  // move there, press, release: one frame each
}

void DebugGui::runFrame(float dt, int width, int height) {
    // Restarting the count gives each widget the same id as last frame when the call order is
    // unchanged.
    autoId_ = 0;
    if (!context_) {
        // Panels still run headless, so the code behind them behaves the same; buttons are false.
        for (auto& p : std::vector<Panel>(panels_)) p.fn(*this);
        return;
    }
    ContextScope scope(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(std::max(1, width)), static_cast<float>(std::max(1, height)));
    // ImGui requires a positive time step, so a paused frame counts as 1/60 s.
    io.DeltaTime = dt > 0 ? dt : 1.0f / 60.0f;
    if (pendingClick_ > 0) {
        io.MousePos = ImVec2(clickPoint_.x, clickPoint_.y);
        // Counting 3, 2, 1, the button is up, down, up. ImGui's buttons fire on release, so a
        // scripted click reports on the third frame.
        io.MouseDown[0] = pendingClick_ == 2;
        --pendingClick_;
    }
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                                   ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoBringToFrontOnFocus |
                                   ImGuiWindowFlags_NoFocusOnAppearing;
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::Begin("##debug", nullptr, flags);
    inFrame_ = true;
    // Iterates over a copy, so a panel may add or remove panels while running; such changes show
    // from the next frame.
    for (auto& p : std::vector<Panel>(panels_)) {
        try {
            p.fn(*this);
        } catch (const std::exception& e) {
            // Catching here lets the remaining panels run and keeps Begin and PushStyleVar paired
            // with their closing calls.
            log::error("Debug panel {} failed: {}", p.id, e.what());
        }
    }
    inFrame_ = false;
    // Asks about items rather than the window, which covers the whole display and would otherwise
    // claim the pointer everywhere.
    wantsPointer_ = ImGui::IsAnyItemHovered() || ImGui::IsAnyItemActive();
    ImGui::End();
    ImGui::PopStyleVar();
    ImGui::Render();
}

// Null before the first rendered frame. The data belongs to ImGui and holds only until the next
// runFrame.
ImDrawData* DebugGui::drawData() const {
    if (!context_) return nullptr;
    ContextScope scope(context_);
    return ImGui::GetDrawData();
}

}  // namespace ak
