// The picker's browser is made of the engine's own widgets on a canvas above everything else;
// thumbnails come from a worker thread, the chosen picture is decoded when it is chosen so a
// file that cannot be used is refused while the player can still pick another.
#include "platform/kits/GalleryPicker.h"

#include <algorithm>
#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace ak {

namespace {

// Lets the player pick a picture and reports it to subscribers in two steps: a choice is decoded
// and queued at once, and the queue is handed out by sampleInput, which runs the picker frame by
// frame. browseImage either takes the next scripted path or opens the browser; clicks, keys and
// typed paths there all end in choose, which closes the browser only on success. Slots, thumbnails
// and loader requests refer to pictures by index into pictures_, so a new listing has to drop all
// three. open_ and root_ are tracked apart because the interface objects can disappear with their
// scene.
constexpr float kCellW = 192, kCellH = 160, kGap = 8;
constexpr float kThumbW = 176, kThumbH = 118;
const Color kPanel{0.08f, 0.09f, 0.11f, 0.97f};
const Color kCell{0.18f, 0.19f, 0.22f, 1.0f};
const Color kField{0.13f, 0.14f, 0.17f, 1.0f};
const Color kButton{0.25f, 0.42f, 0.68f, 1.0f};

// A rectangle placed from its parent's top-left corner, y growing downward as one reads a page.
SceneObject* box(World& w, const std::string& name, SceneObject& parent, float x, float y, float width,
                 float height) {
    SceneObject* o = w.createObject(name, &parent.transform());
    auto* rt = o->addComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 1};
    rt->pivot = {0, 1};
    rt->anchoredPosition = {x, -y};
    rt->sizeDelta = {width, height};
    return o;
}

Text* label(World& w, SceneObject& parent, const std::string& text, float x, float y, float width,
            float height, int size, TextAnchor align) {
    SceneObject* o = box(w, "Label", parent, x, y, width, height);
    auto* t = o->addComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->alignment = align;
    // Labels sit on top of buttons and cells, so they are kept from being click targets
    // themselves.
    t->raycastTarget = false;
    t->horizontalOverflow = Text::Overflow::Overflow;
    return t;
}

Button* button(World& w, SceneObject& parent, const std::string& text, float x, float y, float width,
               float height, std::function<void()> onClick) {
    SceneObject* o = box(w, "Button " + text, parent, x, y, width, height);
    o->addComponent<Image>()->color = kButton;
    auto* b = o->addComponent<Button>();
    b->addListener(std::move(onClick));
    label(w, *o, text, 0, 0, width, height, 16, TextAnchor::MiddleCenter);
    return b;
}

std::string fileName(const std::filesystem::path& p) {
    return p.filename().string();
}

}  // namespace

GalleryPicker::GalleryPicker(World& world, GalleryPickerMode mode, PictureLimits limits)
    : world_(world), mode_(mode), limits_(limits) {}

GalleryPicker::~GalleryPicker() = default;

int GalleryPicker::subscribeSelect(Component* owner, SelectHandler fn) {
    // Both kinds of subscription share one list and one id counter, so unsubscribe needs no kind.
    // The owned flag is stored because an empty owner reference alone could mean either a
    // destroyed owner or none given.
    subs_.push_back({nextId_, Ref<Component>(owner), owner != nullptr, std::move(fn), {}});
    return nextId_++;
}

int GalleryPicker::subscribeLoad(Component* owner, LoadHandler fn) {
    subs_.push_back({nextId_, Ref<Component>(owner), owner != nullptr, {}, std::move(fn)});
    return nextId_++;
}

void GalleryPicker::unsubscribe(int id) {
    subs_.erase(
        std::remove_if(subs_.begin(), subs_.end(), [id](const Subscription& s) { return s.id == id; }),
        subs_.end());
}

void GalleryPicker::browseImage(bool cropping, float aspectX, float aspectY) {
    if (cropping) log::message("Gallery: cropping is not offered; the whole picture is used");
    if (browsing()) {
        log::debug("Gallery: already browsing");
        return;
    }
    if (mode_ == GalleryPickerMode::Scripted) {
        if (script_.empty()) {
            log::message("Gallery: no scripted choice left; nothing is chosen");
            return;
        }
        // Held until sampleInput runs, so the caller gets no event inside its own call; meanwhile
        // browsing() is true and a second browse is ignored.
        scriptedPending_ = std::move(script_.front());
        script_.pop_front();
        return;
    }
    openBrowser();
}

// Pictures already queued in pending_ are left alone and are still delivered.
void GalleryPicker::cancel() {
    if (scriptedPending_) scriptedPending_.reset();
    if (open_) closeBrowser();
}

// ---- events ----

bool GalleryPicker::takePicture(const std::filesystem::path& path, std::string& why) {
    Picture p = decodePictureFile(path, limits_);
    if (!p.ok()) {
        why = p.error;
        return false;
    }
    // Read before p is moved from: the braces below evaluate left to right, so reading it there as
    // the third element would come after the move.
    const PictureOrientation orientation = p.header.orientation;
    pending_.push_back({path.string(), textureFromPicture(std::move(p), path.string()), orientation});
    return true;
}

void GalleryPicker::deliver() {
    while (!pending_.empty()) {
        // Taken off the queue before any handler runs, so the loop stays valid if a handler queues
        // another picture.
        Chosen c = std::move(pending_.front());
        pending_.pop_front();
        // Handlers may subscribe or unsubscribe while they run: walk a copy.
        const std::vector<Subscription> subs = subs_;
        // For each picture, the select handlers all run before the first load handler.
        // Subscriptions whose owner has been destroyed are skipped here and swept out after the
        // loop.
        for (const Subscription& s : subs)
            if (s.select && !(s.owned && s.owner.empty()))
                world_.guard(s.owner.get(), Phase::Callback, [&] { s.select(c.path, c.orientation); });
        for (const Subscription& s : subs)
            if (s.load && !(s.owned && s.owner.empty()))
                world_.guard(s.owner.get(), Phase::Callback,
                             [&] { s.load(c.path, c.texture, c.orientation); });
    }
    subs_.erase(std::remove_if(subs_.begin(), subs_.end(),
                               [](const Subscription& s) { return s.owned && s.owner.empty(); }),
                subs_.end());
}

void GalleryPicker::sampleInput(World& world) {
    deliver();
    if (scriptedPending_) {
        // Cleared before the handlers run, so browsing() is already false for them and one that
        // reacts to this picture by browsing again has its request kept for the next frame.
        const std::string path = std::move(*scriptedPending_);
        scriptedPending_.reset();
        std::string why;
        if (path.empty())
            log::message("Gallery: the scripted choice backs out; nothing is chosen");
        else if (!takePicture(path, why))
            log::warning("Gallery: \"{}\" cannot be used: {}; nothing is chosen", path, why);
        deliver();
    }
    if (!open_) return;
    if (root_.empty()) {
        // Its objects went with a scene change.
        open_ = false;
        // closeBrowser does not run on this path, so the text focus taken in openBrowser has to be
        // given back here.
        if (InputSystem* in = world.system<InputSystem>()) in->setTextFocus(false);
        if (loader_) loader_->cancelAll();
        return;
    }
    readKeys(world);
    takeThumbnails();
}

// Closing while the objects still exist releases the text focus and the loader's work along with
// them. A pending scripted choice and queued pictures survive the scene change.
void GalleryPicker::beforeSceneUnload(World&) {
    if (open_) closeBrowser();
}

// ---- the browser ----

void GalleryPicker::openBrowser() {
    // Checked before any state changes, so a refused opening leaves browsing() false.
    if (!world_.system<UiSystem>()) {
        log::warning(
            "Gallery: the browser needs the interface, which this run does not have; nothing is chosen");
        return;
    }
    if (folder_.empty()) folder_ = picturesFolder();
    pictures_ = listPictures(folder_, kMaxPictures);
    // The keys are indexes into pictures_, which has just been listed anew; old entries would put
    // the wrong picture in a cell.
    thumbnails_.clear();
    requested_.clear();
    if (!loader_) loader_ = std::make_unique<ThumbnailLoader>(128);
    loader_->cancelAll();
    page_ = 0;
    // Appending an empty component adds the trailing separator, so a file name can be typed
    // straight after the folder.
    typed_ = folder_.empty() ? std::string() : (folder_ / "").string();
    status_ =
        pictures_.empty() ? "Tidak ada gambar PNG, JPEG atau WebP di sini; ketik jalurnya di bawah." : "";
    // Must be set before refreshPage, which does nothing while the browser is closed.
    open_ = true;
    if (InputSystem* in = world_.system<InputSystem>()) in->setTextFocus(true);
    buildInterface();
    refreshPage();
    refreshPathField();
    log::message("Gallery: browsing {} pictures in \"{}\"", pictures_.size(), folder_.string());
}

void GalleryPicker::closeBrowser() {
    open_ = false;
    if (InputSystem* in = world_.system<InputSystem>()) in->setTextFocus(false);
    if (loader_) loader_->cancelAll();
    requested_.clear();
    if (SceneObject* r = root_.get()) world_.destroy(r);
    root_.reset();
    slots_.clear();
}

void GalleryPicker::buildInterface() {
    World& w = world_;
    SceneObject* root = w.createObject("Gallery Picker");
    auto* canvas = root->addComponent<Canvas>();
    canvas->referenceResolution = {1280, 720};
    canvas->matchWidthOrHeight = 0.5f;
    canvas->sortingOrder = 1000;
    root_ = root;

    // Full-screen backdrop: the menu underneath takes no clicks while the gallery is open.
    SceneObject* back = w.createObject("Backdrop", &root->transform());
    auto* brt = back->addComponent<RectTransform>();
    brt->anchorMin = {0, 0};
    brt->anchorMax = {1, 1};
    brt->sizeDelta = {0, 0};
    back->addComponent<Image>()->color = kPanel;

    SceneObject* win = w.createObject("Window", &back->transform());
    auto* wrt = win->addComponent<RectTransform>();
    wrt->sizeDelta = {1240, 690};

    title_ = label(w, *win, "Gambar di " + folder_.string(), 20, 12, 1200, 36, 22, TextAnchor::MiddleLeft);

    slots_.assign(kPerPage, {});
    for (int i = 0; i < kPerPage; ++i) {
        // Slots fill row by row: slot 7 is column 1, row 1, so x = 20 + 200 = 220 and y = 60 + 168
        // = 228.
        const float x = 20 + (i % kColumns) * (kCellW + kGap), y = 60 + (i / kColumns) * (kCellH + kGap);
        SceneObject* cell = box(w, "Thumbnail " + std::to_string(i), *win, x, y, kCellW, kCellH);
        cell->addComponent<Image>()->color = kCell;
        // The listener captures the slot, not a picture; chooseShown looks up what the slot holds
        // when clicked, so turning pages needs no new listeners.
        cell->addComponent<Button>()->addListener([this, i] { chooseShown(i); });
        SceneObject* pic = w.createObject("Picture", &cell->transform());
        auto* prt = pic->addComponent<RectTransform>();
        prt->anchorMin = prt->anchorMax = {0, 1};
        // 96 across and 67 down is the middle of a 176 by 118 area inset 8 from the cell's left
        // and top.
        prt->anchoredPosition = {kCellW / 2, -(8 + kThumbH / 2)};
        auto* raw = pic->addComponent<RawImage>();
        raw->raycastTarget = false;
        Slot& s = slots_[i];
        s.cell = cell;
        s.image = raw;
        s.caption = label(w, *cell, "", 6, 130, kCellW - 12, 24, 12, TextAnchor::MiddleCenter);
    }

    // The rows below the grid follow from its size: 60 + 3 * 168 + 2 = 566 here, 612 for the path
    // and 656 for the status, which ends at 684 in a window 690 high. Another grid row or a taller
    // cell needs a taller window.
    const float rowY = 60 + kRows * (kCellH + kGap) + 2;
    button(w, *win, "<", 20, rowY, 60, 36, [this] { showPage(page_ - 1); });
    pageText_ = label(w, *win, "", 90, rowY, 400, 36, 16, TextAnchor::MiddleLeft);
    button(w, *win, ">", 500, rowY, 60, 36, [this] { showPage(page_ + 1); });

    const float pathY = rowY + 46;
    label(w, *win, "Jalur", 20, pathY, 60, 36, 16, TextAnchor::MiddleLeft);
    SceneObject* field = box(w, "Path Field", *win, 86, pathY, 850, 36);
    field->addComponent<Image>()->color = kField;
    pathText_ = label(w, *field, "", 8, 0, 834, 36, 16, TextAnchor::MiddleLeft);
    button(w, *win, "Buka", 946, pathY, 130, 36, [this] { confirmTypedPath(); });
    button(w, *win, "Batal", 1090, pathY, 130, 36, [this] { cancel(); });

    statusText_ = label(w, *win, "", 20, pathY + 44, 1200, 28, 14, TextAnchor::MiddleLeft);
    statusText_->color = {1.0f, 0.66f, 0.55f, 1.0f};
}

int GalleryPicker::pageCount() const {
    // Rounds up: 18 pictures make one page, 19 make two. An empty list still counts as one page,
    // which keeps the upper bound in showPage's clamp from falling below zero.
    return std::max<int>(1, static_cast<int>((pictures_.size() + kPerPage - 1) / kPerPage));
}

void GalleryPicker::showPage(int page) {
    page = std::clamp(page, 0, pageCount() - 1);
    // Stepping back from the first page or on from the last clamps to the same page and stops
    // here, so thumbnails still loading are not cancelled.
    if (page == page_) return;
    page_ = page;
    // Thumbnails of the page left behind are not worth waiting for.
    if (loader_) loader_->cancelAll();
    // Forgotten so that coming back to a page asks again for the thumbnails just cancelled; those
    // already loaded stay in thumbnails_.
    requested_.clear();
    refreshPage();
}

void GalleryPicker::refreshPage() {
    // A key can close the browser just before takeThumbnails calls this, and slots_ is empty by
    // then; the loop would index past its end.
    if (!open_) return;
    for (int i = 0; i < kPerPage; ++i) {
        Slot& s = slots_[i];
        // With 40 pictures, slot 3 of page 2 shows index 39, while slot 4 would be 40 and is
        // hidden.
        const int index = page_ * kPerPage + i;
        const bool used = index < static_cast<int>(pictures_.size());
        s.index = used ? index : -1;
        if (SceneObject* cell = s.cell.get()) cell->setActive(used);
        if (!used) continue;
        auto found = thumbnails_.find(index);
        const TexturePtr tex = found == thumbnails_.end() ? nullptr : found->second;
        // A missing entry means not loaded yet, a null one means it failed. Only missing ones are
        // requested, so an unreadable file is not tried again at every refresh.
        if (found == thumbnails_.end() && !requested_.count(index) && loader_) {
            loader_->request(index, pictures_[index].path);
            requested_.insert(index);
        }
        if (RawImage* raw = s.image.get()) {
            raw->texture = tex;
            raw->object().setActive(tex != nullptr);
            if (tex) {
                // The smaller ratio fits the whole picture in without distortion: 128 by 96 gives
                // min(1.375, 1.229), so it is shown at about 157 by 118. Small pictures are
                // enlarged the same way.
                const float k = std::min(kThumbW / tex->width(), kThumbH / tex->height());
                raw->object().getComponent<RectTransform>()->sizeDelta = {tex->width() * k,
                                                                          tex->height() * k};
            }
        }
        if (Text* t = s.caption.get()) {
            const bool broken = found != thumbnails_.end() && !tex;
            t->text = fileName(pictures_[index].path) + (broken ? " (tidak bisa dibaca)" : "");
        }
    }
    if (Text* t = pageText_.get())
        t->text = "Halaman " + std::to_string(page_ + 1) + " dari " + std::to_string(pageCount()) + "  (" +
                  std::to_string(pictures_.size()) + " gambar)";
    if (Text* t = statusText_.get()) t->text = status_;
}

void GalleryPicker::refreshPathField() {
    // The underscore is a cursor for display only; typed_ never holds it, so it cannot end up in
    // the resolved path.
    if (Text* t = pathText_.get()) t->text = typed_ + "_";
    if (Text* t = statusText_.get()) t->text = status_;
}

void GalleryPicker::takeThumbnails() {
    if (!loader_) return;
    bool onPage = false;
    for (ThumbnailLoader::Result& r : loader_->takeFinished()) {
        if (r.key < 0 || r.key >= static_cast<int>(pictures_.size())) continue;
        if (!r.picture.ok())
            log::debug("Gallery: no thumbnail for \"{}\": {}", pictures_[r.key].path.string(),
                       r.picture.error);
        // Failures are stored as null, which refreshPage reads as a broken file and marks in the
        // caption.
        thumbnails_[r.key] = r.picture.ok() ? textureFromPicture(std::move(r.picture), "thumbnail") : nullptr;
        onPage = onPage || r.key / kPerPage == page_;
    }
    // One refresh covers the whole batch, and only if a result belongs to the page shown: key 20
    // is on page 20 / 18 = 1. Others wait in thumbnails_ until their page is opened.
    if (onPage) refreshPage();
}

// Failed thumbnails are not counted, so a full page with one unreadable file stops at 17.
int GalleryPicker::thumbnailsReady() const {
    int n = 0;
    for (const Slot& s : slots_)
        if (s.index >= 0 && s.image && s.image->texture) ++n;
    return n;
}

void GalleryPicker::readKeys(World& world) {
    InputSystem* in = world.system<InputSystem>();
    if (!in) return;
    // Characters come as the keyboard layout typed them, in order; the keys only edit and steer.
    // (Key presses lose their order and repeats within a frame, and know no layout or accents.)
    if (!in->typedText().empty()) typeText(in->typedText());
    // Typed text has been added by now, so characters arriving in the same frame as Return are
    // part of the path it confirms.
    for (KeyCode k : in->frame().down) {
        if (k == keys::Escape) {
            cancel();
            return;
        }
        if (k == keys::Return) {
            confirmTypedPath();
            // A successful choice has closed the browser, so the remaining keys no longer apply;
            // after a refusal it is still open and they do.
            if (!open_) return;
            continue;
        }
        if (k == keys::Backspace) {
            eraseLastCharacter();
            continue;
        }
        if (k == keys::Left) showPage(page_ - 1);
        if (k == keys::Right) showPage(page_ + 1);
    }
}

void GalleryPicker::typeText(std::string_view utf8) {
    // One control character rejects the whole text, not just that byte. The cast matters where
    // char is signed: bytes of accented letters would be negative and count as below 0x20.
    for (char c : utf8)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return;  // no control characters in a path
    typed_ += utf8;
    refreshPathField();
}

void GalleryPicker::eraseLastCharacter() {
    if (typed_.empty()) return;
    // Back over a whole UTF-8 sequence, not a byte of it.
    size_t n = typed_.size() - 1;
    while (n > 0 && (static_cast<unsigned char>(typed_[n]) & 0xC0) == 0x80) --n;
    // For a two-byte letter such as C3 A9, n has stepped back from A9 to C3, and both are removed.
    typed_.erase(n);
    refreshPathField();
}

// Goes through typeText so the same ban on control characters holds; a refused path leaves typed_
// empty.
void GalleryPicker::setTypedPath(std::string path) {
    typed_.clear();
    typeText(path);
}

std::filesystem::path GalleryPicker::resolveTyped() const {
    std::string t = typed_;
    while (!t.empty() && t.back() == ' ') t.pop_back();
    // Only a leading "~/" is expanded, and substr(1) keeps the slash: "~/a.png" becomes HOME
    // followed by "/a.png". Without HOME the text stays as typed.
    if (t.rfind("~/", 0) == 0) {
        const char* home = std::getenv("HOME");
        if (home && *home) t = std::string(home) + t.substr(1);
    }
    std::filesystem::path p(t);
    // A bare name is looked up in the browsed folder, not the process's working directory. The
    // normalising below folds "." and ".." by text alone, without consulting the disk.
    if (p.is_relative() && !folder_.empty()) p = folder_ / p;
    return p.lexically_normal();
}

bool GalleryPicker::confirmTypedPath() {
    return choose(resolveTyped());
}

bool GalleryPicker::chooseShown(int slot) {
    // Unused slots hold -1 and must be refused before the index reaches pictures_.
    if (!open_ || slot < 0 || slot >= static_cast<int>(slots_.size()) || slots_[slot].index < 0) return false;
    return choose(pictures_[slots_[slot].index].path);
}

// Decodes during the call, so the result says at once whether the file is usable. Handlers are not
// run here; they get the picture from a later deliver, after the browser has closed.
bool GalleryPicker::choose(const std::filesystem::path& path) {
    std::string why;
    if (!takePicture(path, why)) {
        // A path ending in a separator has an empty file name, so the whole path is shown instead.
        status_ = (path.filename().empty() ? path.string() : fileName(path)) + ": " + why;
        log::warning("Gallery: \"{}\" cannot be used: {}", path.string(), why);
        refreshPathField();
        return false;
    }
    log::message("Gallery: chose \"{}\"", path.string());
    status_.clear();
    if (open_) closeBrowser();
    return true;
}

}  // namespace ak
