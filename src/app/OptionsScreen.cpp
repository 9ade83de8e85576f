/*
 * Builds the options panel and keeps it true to the settings. buildOptionsScreen() lays out the
 * buttons and records each group of choices as a Row; a click calls an operation by the name
 * reflect() registers, which stores the value and applies it to the window, sound, input or
 * language. Nothing is pushed back to the buttons: while the panel shows, update() reads each
 * setting again through current() and recolours the rows. applyStoredOptions() puts the same
 * stored values into effect without any screen.
 */
#include "app/OptionsScreen.h"

#include <algorithm>

#include "app/KeyBindings.h"
#include "app/OptionKeys.h"
#include "app/Translations.h"
#include "app/UiKit.h"
#include "career/SavedGame.h"
#include "menu/MenuManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/scene/World.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace ak {

using namespace uikit;
namespace ok = optionkeys;

namespace {

// An absent volume counts as 100, and a stored one outside the range is clamped, so callers can
// rely on 0..100.
int storedVolume(const SettingsStore& s, const char* key) {
    return std::clamp(s.getInt(key, 100), 0, 100);
}

// Every sound of the game is an effect (it has no music), so the two volumes multiply.
void applyVolumes(World& w) {
    // Two volumes of 50 give 0.5 * 0.5, a master volume of 0.25. Without a store or an audio
    // system nothing changes.
    auto* s = w.service<SettingsStore>();
    auto* audio = w.system<AudioSystem>();
    if (s && audio)
        audio->setMasterVolume(storedVolume(*s, ok::VolumeMaster) / 100.0f *
                               storedVolume(*s, ok::VolumeEffects) / 100.0f);
}

// 0 means no cap and passes; any other value than 30 or 60, such as 45, becomes 60.
int sanitizedCap(int fps) {
    return fps == 30 || fps == 60 || fps == 0 ? fps : 60;
}

// An inactive object ends the walk there, so the texts of the closed key panel are neither
// measured nor shrunk.
void collectTexts(SceneObject& o, std::vector<Text*>& out) {
    if (!o.activeSelf()) return;
    if (Text* t = o.getComponent<Text>()) out.push_back(t);
    for (Transform* c : o.transform().children()) collectTexts(c->object(), out);
}

}  // namespace

// These names are the operation strings that buildOptionsScreen() hands to its buttons, so a
// rename has to be made in both places. The opArg ones receive the button's Value, the op ones
// take nothing.
void OptionsScreen::reflect(TypeBuilder<OptionsScreen>& t) {
    t.field("menu", &OptionsScreen::menu)
        .opArg("SetFullscreen", &OptionsScreen::SetFullscreen)
        .opArg("SetFrameCap", &OptionsScreen::SetFrameCap)
        .opArg("SetLanguage", &OptionsScreen::SetLanguage)
        .opArg("SetStartTime", &OptionsScreen::SetStartTime)
        .opArg("MasterVolume", &OptionsScreen::MasterVolume)
        .opArg("EffectsVolume", &OptionsScreen::EffectsVolume)
        .opArg("CaptureKey", &OptionsScreen::CaptureKey)
        .op("ShowKeys", &OptionsScreen::ShowKeys)
        .op("HideKeys", &OptionsScreen::HideKeys)
        .op("ResetKeys", &OptionsScreen::ResetKeys);
}

void OptionsScreen::start() {
    // The menu was rebuilt for a new language: back to where the player was.
    if (auto* desk = world().service<DesktopOptions>(); desk && desk->reopenOptions) {
        // Cleared before opening, so the request holds for one rebuild and later visits to the
        // menu start with the options closed.
        desk->reopenOptions = false;
        if (MenuManager* m = menu.get()) m->TombolSettings();
    }
}

// Answers in the same strings the rows hold as their choice values, since update() compares the
// two for equality. Fullscreen, frame cap and language come from the running services where these
// exist; any other name is read from the store as a key.
std::string OptionsScreen::current(const std::string& what) const {
    auto* s = world().service<SettingsStore>();
    auto* desk = world().service<DesktopOptions>();
    if (what == "Fullscreen") {
        // The window's own answer wins over the stored one; the store is asked only when there is
        // no such callback.
        const bool on =
            desk && desk->fullscreen ? desk->fullscreen() : s && s->getInt(ok::Fullscreen, 0) == 1;
        return on ? "1" : "0";
    }
    if (what == "FrameCap")
        return std::to_string(desk ? desk->frameCap : sanitizedCap(s ? s->getInt(ok::FrameCap, 60) : 60));
    if (what == "Language") {
        auto* t = world().service<Translations>();
        return t ? t->language() : "id";
    }
    if (!s) return {};
    std::string v = s->getString(what, "");
    // Nothing stored yet: what the driving scene then does. The wheel steers; traffic is the
    // medium 10 vehicles; graphics take quality 2, "Bagus".
    if (v.empty() && what == "Setir") return "Kiri";
    if (v.empty() && what == "Traffic") return "Medium";
    if (v.empty() && what == "Graphic") return "Good";
    if (v.empty() && what == "StartTime") return "morning";
    return v;
}

void OptionsScreen::update() {
    SceneObject* shown = panel.get();
    // A capture left open must not outlive the panel, or the first key pressed on the next visit
    // would be assigned.
    if (!shown || !shown->activeInHierarchy()) {
        capturing_.clear();
        return;
    }
    // A value that equals no choice leaves the whole row grey.
    for (const Row& r : rows) {
        const std::string now = current(r.what);
        for (const Choice& c : r.choices)
            if (Image* img = c.background.get()) img->color = c.value == now ? kGreen : kGrey;
    }
    auto* s = world().service<SettingsStore>();
    auto* input = world().system<InputSystem>();
    if (s) {
        if (Text* t = masterValue.get()) t->text = std::to_string(storedVolume(*s, ok::VolumeMaster)) + "%";
        if (Text* t = effectsValue.get()) t->text = std::to_string(storedVolume(*s, ok::VolumeEffects)) + "%";
    }
    if (Text* t = padText.get()) {
        std::string names;
        if (input)
            for (const std::string& n : input->padNames()) names += (names.empty() ? "" : ", ") + n;
        t->text = names.empty() ? tr(world(), N_("Tidak ada")) : names;
    }
    if (!s) return;
    const auto& actions = keyActions();
    // One key is tried per frame. A refused key leaves capturing_ set, so the player can try
    // another at once; success or Escape ends the capture. The physical keys are read because a
    // remapped key would arrive as the action it already stands for.
    if (!capturing_.empty() && input) {
        for (KeyCode k : input->physicalKeysDown()) {
            if (k == keys::Escape) {
                capturing_.clear();
                break;
            }
            std::string takenBy;
            const std::string why = assignKey(*s, input, capturing_, k, &takenBy);
            if (Text* m = message.get()) {
                // Giving the brake the key of Gas reads, in Indonesian, "Tombol sudah dipakai (w):
                // Gas". Success clears an earlier refusal.
                m->text = why.empty() ? "" : tr(world(), why) + " (" + keyName(k) + ")";
                if (!takenBy.empty()) m->text += ": " + tr(world(), takenBy);
            }
            if (why.empty()) {
                click();
                capturing_.clear();
            }
            break;
        }
    }
    // keyTexts is filled in the order of keyActions(), so one index serves both; the second bound
    // covers a screen whose labels are not built.
    for (size_t i = 0; i < actions.size() && i < keyTexts.size(); ++i)
        if (Text* t = keyTexts[i].get())
            t->text = capturing_ == actions[i].id ? tr(world(), N_("Tekan tombol..."))
                                                  : keyName(boundKey(*s, actions[i]));
}

// Labels keep their size unless their text is too wide for the rectangle (a long translation,
// a long controller name): then the font shrinks until it fits.
void OptionsScreen::fitTexts() {
    SceneObject* root = panel.get();
    if (!root) return;
    std::vector<Text*> texts;
    collectTexts(*root, texts);
    for (Text* t : texts) {
        auto* rt = t->object().getComponent<RectTransform>();
        // Before its first layout a rectangle has no size to compare with, so the text waits for a
        // later frame.
        if (!rt || !rt->laidOut() || t->text.empty()) continue;
        const Rect r = rt->rect();
        // Both measures are taken again after each step down. At size 9 it stops, even when the
        // text is still too wide.
        while (t->fontSize > 9 && (t->preferredWidth() > r.width || t->preferredHeight() > r.height))
            --t->fontSize;
    }
}

void OptionsScreen::lateUpdate() {
    // Each frame while shown: texts change (a key name, a controller plugged in).
    if (SceneObject* p = panel.get(); p && p->activeInHierarchy()) fitTexts();
}

void OptionsScreen::click() {
    if (MenuManager* m = menu.get()) m->PlayAudio();
}

// Store and window are handled apart: without the window's callback the choice is still saved.
void OptionsScreen::SetFullscreen(int on) {
    if (auto* s = world().service<SettingsStore>()) s->setInt(ok::Fullscreen, on ? 1 : 0);
    if (auto* desk = world().service<DesktopOptions>(); desk && desk->setFullscreen)
        desk->setFullscreen(on != 0);
    click();
}

void OptionsScreen::SetFrameCap(int fps) {
    // Cleaned before both uses, so the stored cap and the running one agree.
    fps = sanitizedCap(fps);
    if (auto* s = world().service<SettingsStore>()) s->setInt(ok::FrameCap, fps);
    if (auto* desk = world().service<DesktopOptions>()) desk->frameCap = fps;
    click();
}

void OptionsScreen::SetLanguage(std::string code) {
    auto* t = world().service<Translations>();
    auto* s = world().service<SettingsStore>();
    // The click comes first because the scene may be loaded again below.
    click();
    // Choosing the language already in use must not rebuild the menu.
    if (!t || !s || code == t->language()) return;
    // A code that Translations turns down is neither stored nor followed by a reload.
    if (!t->use(code)) return;
    s->setString(ok::Language, t->language());
    // Every label is made in its language: the menu is built again, with this screen open.
    if (auto* desk = world().service<DesktopOptions>()) desk->reopenOptions = true;
    world().loadScene(world().activeSceneName());
}

void OptionsScreen::SetStartTime(std::string when) {
    if (auto* s = world().service<SettingsStore>()) SavedGame(s, "Options").set(SavedGame::StartTime, when);
    click();
}

// step is a signed percentage, -10 or 10 from the buttons: 95 + 10 is held at 100. The volume is
// applied before the click, so the click is heard at the new level.
void OptionsScreen::MasterVolume(int step) {
    if (auto* s = world().service<SettingsStore>())
        s->setInt(ok::VolumeMaster, std::clamp(storedVolume(*s, ok::VolumeMaster) + step, 0, 100));
    applyVolume();
    click();
}

void OptionsScreen::EffectsVolume(int step) {
    if (auto* s = world().service<SettingsStore>())
        s->setInt(ok::VolumeEffects, std::clamp(storedVolume(*s, ok::VolumeEffects) + step, 0, 100));
    applyVolume();
    click();
}

void OptionsScreen::applyVolume() {
    applyVolumes(world());
}

void OptionsScreen::ShowKeys() {
    if (SceneObject* k = keysPanel.get()) k->setActive(true);
    if (Text* m = message.get()) m->text.clear();
    click();
}

void OptionsScreen::HideKeys() {
    // The options panel stays active behind the key list, so update() would go on capturing and
    // give the next key to the action.
    capturing_.clear();
    if (SceneObject* k = keysPanel.get()) k->setActive(false);
    click();
}

// A waiting capture is dropped first, so the next key pressed does not undo the reset for one
// action.
void OptionsScreen::ResetKeys() {
    capturing_.clear();
    if (auto* s = world().service<SettingsStore>()) resetKeys(*s, world().system<InputSystem>());
    if (Text* m = message.get()) m->text.clear();
    click();
}

// Only notes the action's id; update() waits for the key and assigns it. Choosing another action
// meanwhile replaces the one waiting.
void OptionsScreen::CaptureKey(std::string action) {
    capturing_ = std::move(action);
    if (Text* m = message.get()) m->text.clear();
    click();
}

// Values out of range are reported and corrected for use, but the store keeps them: a volume of
// 150 plays as 100 and is warned about again next time. Without a store nothing is applied; the
// other services are each optional.
void applyStoredOptions(World& w) {
    auto* s = w.service<SettingsStore>();
    if (!s) return;
    if (auto* input = w.system<InputSystem>()) applyKeys(*s, *input);
    for (const char* key : {ok::VolumeMaster, ok::VolumeEffects})
        if (const int v = s->getInt(key, 100); v < 0 || v > 100)
            log::warning("Stored {} {} lies outside 0..100; {} is used", key, v, std::clamp(v, 0, 100));
    applyVolumes(w);
    if (auto* desk = w.service<DesktopOptions>()) {
        const int stored = s->getInt(ok::FrameCap, 60);
        desk->frameCap = sanitizedCap(stored);
        if (desk->frameCap != stored)
            log::warning("Stored frame cap {} is not one of 30, 60 or 0; 60 is used", stored);
    }
    if (auto* t = w.service<Translations>()) t->use(s->getString(ok::Language, "id"));
}

// ---- layout ----
// Canvas units on the 1280x720 reference: the panel is 1160 x 550. One full row for the steering
// styles, then two columns of rows, each a caption and up to three buttons that never overlap it.

namespace {

constexpr float kRowH = 50, kCaptionW = 170, kGap = 8, kCellW = 120;
// Left edges of the two columns. In the left one the caption ends at -390 and the buttons start at
// -382; three of width 120 with two gaps end at -6, short of the right column at 10.
constexpr float kColumnX[2] = {-560, 10};

struct Builder {
    World& w;
    SceneObject* parent;
    OptionsScreen* screen;
    MenuManager* menu;

    // x is the left edge here and in cell(), while the widgets are placed by their centre, hence
    // the half width added.
    void caption(const std::string& name, float x, float y, float width, const std::string& text) {
        label(w, parent, "Cap" + name, Anchor::Center, {x + width / 2, y}, {width, kRowH}, text, 22,
              Color::white(), 5);
    }
    Image* cell(const std::string& name, float x, float y, float width, const std::string& text,
                Component* target, const std::string& op, Value arg = {}) {
        // The Image is returned because update() colours it to show the chosen value.
        Button* b = button(w, parent, name, Anchor::Center, {x + width / 2, y}, {width, kRowH}, text, target,
                           op, std::move(arg), kGrey);
        return b->object().getComponent<Image>();
    }
    // A caption and its choices in one column; values are what current() reports for each.
    void choices(int column, float y, const std::string& what, const std::string& title,
                 const std::vector<std::tuple<std::string, std::string, Value, std::string>>& items,
                 Component* target, float width = kCellW) {
        // Each item is the button's text, the operation, its argument and the value. The first
        // three drive the click; the value only serves the highlight and the cell's name, so a
        // value current() never returns gives a button that works but does not turn green.
        const float x0 = kColumnX[column];
        caption(what, x0, y, kCaptionW, title);
        OptionsScreen::Row row{what, {}};
        float x = x0 + kCaptionW + kGap;
        for (const auto& [text, op, arg, value] : items) {
            Image* img = cell(what + value, x, y, width, text, target, op, arg);
            row.choices.push_back({Ref<Image>(img), value});
            x += width + kGap;
        }
        screen->rows.push_back(std::move(row));
    }
    Text* volume(int column, float y, const std::string& name, const std::string& title,
                 const std::string& op) {
        const float x0 = kColumnX[column];
        caption(name, x0, y, kCaptionW, title);
        // Three slots of equal width: minus, the figure, plus. The figure starts empty, and
        // update() writes the percentage into the label returned here.
        float x = x0 + kCaptionW + kGap;
        cell(name + "Down", x, y, kCellW, "-", screen, op, Value(-10));
        x += kCellW + kGap;
        Text* value = label(w, parent, name + "Value", Anchor::Center, {x + kCellW / 2, y}, {kCellW, kRowH},
                            "", 22, Style{}.accent, 4);
        x += kCellW + kGap;
        cell(name + "Up", x, y, kCellW, "+", screen, op, Value(10));
        return value;
    }
};

}  // namespace

// A panel without a parent carries the component itself. The order of the calls below does not
// place the rows; their column and y do.
OptionsScreen* buildOptionsScreen(World& w, SceneObject* set, MenuManager* mm) {
    // On the panel's parent, which stays active, so it can open the panel after a rebuild.
    Transform* parent = set->transform().parent();
    auto* screen = (parent ? &parent->object() : set)->addComponent<OptionsScreen>();
    screen->menu = mm;
    screen->panel = set;
    Builder b{w, set, screen, mm};
    using Items = std::vector<std::tuple<std::string, std::string, Value, std::string>>;

    // Four buttons of 200 run from -382 to 442, across both columns, which is why the right column
    // has nothing at this height. The first three rows call operations of the menu, not of this
    // screen.
    b.choices(0, 170, "Setir", N_("Kemudi"),
              Items{{N_("Tombol"), "SetirTombol", {}, "Tombol"},
                    {N_("Miring"), "SetirTilt", {}, "Tilt"},
                    {N_("Setir Kiri"), "SetirKiri", {}, "Kiri"},
                    {N_("Setir Kanan"), "SetirKanan", {}, "Kanan"}},
              mm, 200);
    // Four widths fit where three of the others do: the row ends before the right column.
    b.choices(0, 106, "Graphic", N_("Grafis"),
              Items{{N_("Rendah"), "GraphicLow", {}, "Low"},
                    {N_("Sedang"), "GraphicMedium", {}, "Medium"},
                    {N_("Bagus"), "GraphicGood", {}, "Good"},
                    {N_("Tinggi"), "GraphicHigh", {}, "High"}},
              mm, 88);
    b.choices(0, 42, "Traffic", N_("Lalu lintas"),
              Items{{N_("Sepi"), "TrafficLow", {}, "Low"},
                    {N_("Sedang"), "TrafficMedium", {}, "Medium"},
                    {N_("Ramai"), "TrafficHigh", {}, "High"}},
              mm);
    // The arguments are numbers and the values strings: SetFullscreen takes 1, current() reports
    // "1".
    b.choices(
        0, -22, "Fullscreen", N_("Layar penuh"),
        Items{{N_("Ya"), "SetFullscreen", Value(1), "1"}, {N_("Tidak"), "SetFullscreen", Value(0), "0"}},
        screen);
    b.choices(0, -86, "FrameCap", N_("Batas FPS"),
              Items{{"30", "SetFrameCap", Value(30), "30"},
                    {"60", "SetFrameCap", Value(60), "60"},
                    {N_("Tanpa batas"), "SetFrameCap", Value(0), "0"}},
              screen);
    screen->masterValue = b.volume(1, 106, "VolumeMaster", N_("Volume utama"), "MasterVolume");
    screen->effectsValue = b.volume(1, 42, "VolumeEffects", N_("Volume efek"), "EffectsVolume");
    Items languages;
    // Two languages at this width end at 566, inside the panel's edge at 580; a third would reach
    // 759.
    for (const auto& [code, name] : Translations::languages())
        languages.emplace_back(name, "SetLanguage", Value(code), code);
    b.choices(1, -22, "Language", N_("Bahasa"), languages, screen, 185);
    b.caption("Pad", kColumnX[1], -86, kCaptionW, N_("Pengendali"));
    // 189 is half the label's width of 378, so the name starts at 188, level with the buttons of
    // the column.
    screen->padText = label(w, set, "PadName", Anchor::Center, {kColumnX[1] + kCaptionW + kGap + 189, -86},
                            {378, kRowH}, "", 20, Style{}.accent, 3);
    b.choices(1, -150, "StartTime", N_("Mulai"),
              Items{{N_("Pagi"), "SetStartTime", Value(std::string("morning")), "morning"},
                    {N_("Siang"), "SetStartTime", Value(std::string("noon")), "noon"},
                    {N_("Sore"), "SetStartTime", Value(std::string("evening")), "evening"},
                    {N_("Malam"), "SetStartTime", Value(std::string("night")), "night"}},
              screen, 88);
    b.caption("Keys", kColumnX[0], -150, kCaptionW, N_("Tombol keyboard"));
    // As wide as two cells and the gap between them.
    b.cell("ShowKeys", kColumnX[0] + kCaptionW + kGap, -150, 2 * kCellW + kGap, N_("Atur tombol"), screen,
           "ShowKeys");

    // The keys of the driving actions, over the rows while open.
    SceneObject* keys =
        panel(w, set, "CanvasKeys", Anchor::Center, {0, 5}, {1140, 390}, {0.03f, 0.05f, 0.08f, 0.98f});
    screen->keysPanel = keys;
    // A second builder with the key panel as parent, so that its widgets show and hide with it,
    // while the operations still go to the same screen.
    Builder k{w, keys, screen, mm};
    const auto& actions = keyActions();
    for (size_t i = 0; i < actions.size(); ++i) {
        // Five actions to a column, 55 apart: index 7 lands in the right column at y 40. The ten
        // actions fill both; an eleventh would fall on top of index 5.
        const float x0 = i < 5 ? -550.0f : 20.0f, y = 150.0f - 55.0f * static_cast<float>(i % 5);
        k.caption(actions[i].id, x0, y, 250, actions[i].label);
        k.cell(std::string("Key") + actions[i].id, x0 + 258, y, 200, "-", screen, "CaptureKey",
               Value(std::string(actions[i].id)));
        // Takes the label of the button just added, as the panel's last child, so nothing may be
        // created between the cell and this line.
        screen->keyTexts.emplace_back(
            keys->transform().children().back()->object().getComponentInChildren<Text>(true));
    }
    screen->message = label(w, keys, "KeyMessage", Anchor::Center, {0, -120}, {1000, 40}, "", 20, kAmber, 4);
    k.cell("ResetKeys", -470, -165, 300, N_("Kembalikan semula"), screen, "ResetKeys");
    k.cell("HideKeys", 170, -165, 300, N_("Selesai"), screen, "HideKeys");
    // Closed last, once all its widgets exist; ShowKeys() opens it.
    keys->setActive(false);
    return screen;
}

}  // namespace ak
