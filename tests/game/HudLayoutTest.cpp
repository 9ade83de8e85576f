// Every screen a drive passes through, at phone and desktop sizes: no two visible controls overlap
// and no text is cut or wrapped past the lines it was written in. The states are reached by the
// self-playing drive; at each one the display is laid out again at every size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "HeadlessGame.h"
#include "app/Autoplay.h"
#include "controls/Setir.h"
#include "platform/input/AxisTouchButton.h"
#include "platform/render/Display.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Font.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiGeometry.h"
#include "platform/ui/UiSystem.h"

using namespace ak;

namespace {

// Plays one drive and inspects the display at chosen moments of it. When the autoplay logs a line
// that marks a state, the check resizes the display to each size, runs a frame of zero length and
// asks for the layout faults. Those come from screen boxes gathered for controls, text and open
// panels, which are tested against the screen and against one another. Faults pile up as strings
// and are asserted once at the end, so a single run reports them for every state and size.
struct Size {
    int w, h;
};
// 1000x750 is the 4:3 case and the others are 16:9 or very near it. 1280x720 is also the size the
// drive itself runs at between checks.
constexpr Size kSizes[] = {{854, 480}, {1280, 720}, {1000, 750}, {1920, 1080}, {2560, 1440}};
// Panels drawn over the display: while one shows, it is an obstacle like any control.
const char* const kOverlays[] = {"PanelTutorial", "HelpKeys", "PanelMap", "PanelFinish", "PanelPause"};

// An active object can still be invisible through a faded CanvasGroup on itself or on an ancestor,
// so the whole parent chain is tested.
bool shown(const SceneObject& o) {
    if (!o.activeInHierarchy()) return false;
    for (const Transform* t = &o.transform(); t; t = t->parent())
        if (const auto* g = t->object().getComponent<CanvasGroup>(); g && g->alpha <= 0.01f) return false;
    return true;
}

// The climb starts at the object itself, so an object counts as under itself. The pair loop relies
// on this when one object was entered twice.
bool under(const SceneObject& o, const SceneObject& ancestor) {
    for (const Transform* t = &o.transform(); t; t = t->parent())
        if (&t->object() == &ancestor) return true;
    return false;
}

// Starts at the parent, unlike the climb above: text on the button object itself does not count as
// inside it.
bool insideButton(const SceneObject& o) {
    for (const Transform* t = o.transform().parent(); t; t = t->parent())
        if (t->object().getComponent<Button>()) return true;
    return false;
}

// The rectangle is in screen pixels. The pointer serves the parent and child test, and the name
// goes into the fault text.
struct Box {
    const SceneObject* object;
    std::string name;
    Rect r;
};

float overlapArea(const Rect& a, const Rect& b) {
    const float w = std::min(a.xMax(), b.x + b.width) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    // Both sides are tested before multiplying, because two gaps would otherwise make a positive
    // area: -5 times -4 is 20.
    return w > 0 && h > 0 ? w * h : 0.0f;
}

// What is wrong with the display as it is laid out now.
std::vector<std::string> layoutFaults(World& world) {
    std::vector<std::string> faults;
    std::vector<Box> boxes;
    for (Button* b : world.findObjectsOfType<Button>())
        if (shown(b->object()))
            if (auto* rt = b->object().getComponent<RectTransform>())
                boxes.push_back({&b->object(), b->object().name(), rt->screenBounds()});
    // The touch controls and pictures that are not buttons: pedals, steering, the wheel, the maps.
    auto add = [&](Component* c) {
        if (!shown(c->object())) return;
        if (auto* rt = c->object().getComponent<RectTransform>())
            boxes.push_back({&c->object(), c->object().name(), rt->screenBounds()});
    };
    // An object that carries two of these components gets two boxes, which do not clash because
    // they share the object.
    for (auto* c : world.findObjectsOfType<AxisTouchButton>()) add(c);
    for (auto* c : world.findObjectsOfType<Setir>()) add(c);
    for (auto* c : world.findObjectsOfType<RawImage>()) add(c);
    for (Text* t : world.findObjectsOfType<Text>()) {
        if (!shown(t->object()) || t->text.empty() || t->color.a <= 0.01f) continue;
        auto* rt = t->object().getComponent<RectTransform>();
        if (!rt) continue;
        const TextLayout l = t->layout();
        // The lines the author wrote are the newlines plus one. "A\nB" gives 2, so a layout of
        // three lines means that one of them wrapped.
        const size_t written = static_cast<size_t>(std::count(t->text.begin(), t->text.end(), '\n')) + 1;
        if (l.lines.size() > written)
            faults.push_back("\"" + t->object().name() + "\" wraps onto " + std::to_string(l.lines.size()) +
                             " lines");
        // The ink: every line with something on it, from below the baseline to the cap height.
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const TextLine& line : l.lines) {
            bool ink = false;
            // The glyph range is clamped to the glyphs that exist. Spaces and control characters
            // leave no ink, so a line made of them does not widen the box.
            for (size_t g = line.firstGlyph; g < line.firstGlyph + line.glyphCount && g < l.glyphs.size();
                 ++g)
                ink = ink || l.glyphs[g].codepoint > ' ';
            if (!ink) continue;
            x0 = std::min(x0, line.x);
            x1 = std::max(x1, line.x + line.width);
            // Here y grows upwards. At font size 100 the ink reaches from 22 below the baseline to
            // 72 above it.
            y0 = std::min(y0, line.baseline - 0.22f * t->fontSize);
            y1 = std::max(y1, line.baseline + 0.72f * t->fontSize);
        }
        // The bounds start inverted and stay so when no line had ink, which leaves nothing to
        // measure.
        if (x1 < x0) continue;
        // Ink and rectangle are compared in the text's own units, before the change to screen
        // pixels, with 2 units of slack on each side.
        const Rect& r = rt->rect();
        if (x0 < r.x - 2 || x1 > r.xMax() + 2 || y0 < r.y - 2 || y1 > r.y + r.height + 2)
            faults.push_back("\"" + t->object().name() + "\" is cut (" + std::to_string(int(x1 - x0)) + "x" +
                             std::to_string(int(y1 - y0)) + " in " + std::to_string(int(r.width)) + "x" +
                             std::to_string(int(r.height)) + ")");
        // A button's label is covered by the button's own box. It is skipped only now, after its
        // wrap and cut checks have run.
        if (insideButton(t->object())) continue;
        const Affine2& m = rt->toScreen();
        const Vector2 a = m.apply({x0, y0}), b = m.apply({x1, y1});
        // A scale that mirrors can swap the two corners, so the minimum and the absolute
        // difference restore a positive width and height.
        boxes.push_back(
            {&t->object(), t->object().name(),
             Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)}});
    }
    std::vector<const SceneObject*> overlays;
    for (const char* name : kOverlays)
        if (SceneObject* o = world.find(name); o && shown(*o))
            if (auto* rt = o->getComponent<RectTransform>()) {
                // The panel's own contents do not clash with this box, being under it, but a
                // control left visible beneath the panel does.
                boxes.push_back({o, name, rt->screenBounds()});
                overlays.push_back(o);
            }
    // A screen's own bounds: nothing may hang off it.
    const Vector2 screen = world.system<UiSystem>()->screenSize();
    for (const Box& b : boxes)
        if (b.r.x < -1 || b.r.y < -1 || b.r.xMax() > screen.x + 1 || b.r.y + b.r.height > screen.y + 1)
            faults.push_back("\"" + b.name + "\" leaves the screen");
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            const Box &a = boxes[i], &b = boxes[j];
            if (under(*a.object, *b.object) || under(*b.object, *a.object)) continue;
            // Slivers of up to 4 square pixels are let through, so rounding along shared edges is
            // not reported.
            if (overlapArea(a.r, b.r) > 4.0f)
                faults.push_back("\"" + a.name + "\" overlaps \"" + b.name + "\"");
        }
    return faults;
}

}  // namespace

TEST(HudLayout, NothingOverlapsOrIsCutInAnyStateAtAnySize) {
    test::HeadlessGame game("ak_hud_layout");
    World& world = game.world;
    ASSERT_TRUE(world.loadSceneNow("GameMenu"));
    std::vector<std::string> faults;
    auto check = [&](const std::string& state) {
        for (const Size& s : kSizes) {
            game.engine.display->resize(s.w, s.h);
            // A step of zero lays the display out at the new size without moving the drive on.
            world.frame(0.0);
            for (const std::string& f : layoutFaults(world))
                faults.push_back(state + " at " + std::to_string(s.w) + "x" + std::to_string(s.h) + ": " + f);
        }
        game.engine.display->resize(1280, 720);
        world.frame(0.0);
    };
    world.runFrames(5, 1.0 / 60);
    check("garage");

    app::Autoplay autoplay(world, "satu");
    autoplay.print = false;
    // The states, each checked the first time its line appears (before the autoplay acts on it).
    const std::pair<const char*, const char*> states[] = {
        {"driving scene loaded", "on foot"},
        {"boarded the bus", "driving"},
        {"stopped at passenger stop", "at a passenger stop"},
        {"stopped at cargo pickup", "at a cargo pick-up"},
        {"stopped at cargo delivery", "at a cargo delivery"},
        {"arrived at the destination", "on arrival"}};
    // next is the state being waited for, and seen counts the log lines already read.
    size_t next = 0, seen = 0;
    // The limit is 36000 steps, ten minutes of game time, in case the drive neither ends nor
    // reaches the last state.
    for (int i = 0; i < 60 * 60 * 10 && next < std::size(states); ++i) {
        if (autoplay.step(1.0 / 60) != app::Autoplay::State::Running) break;
        world.frame(1.0 / 60);
        for (; seen < autoplay.lines().size(); ++seen)
            if (autoplay.lines()[seen].find(states[next].first) != std::string::npos) {
                if (next == 0) world.runFrames(30, 1.0 / 60);  // the scene's first frames
                check(states[next].second);
                // Leaving the loop right after this keeps states[next] from being read past the
                // end once the last state has matched.
                ++next;
                break;
            }
    }
    EXPECT_EQ(next, std::size(states)) << "the drive stopped before every state: " << autoplay.failure();
    std::string all;
    for (const std::string& f : faults) all += f + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << all;
}
