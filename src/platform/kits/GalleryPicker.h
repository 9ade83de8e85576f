// The gallery picker: asked to browse, it lets the player choose a picture and then reports two
// events, the chosen file's path with its orientation, and the loaded picture. On the desktop
// it is an in-game browser of the pictures folder (thumbnails, pages, and a path typed by hand);
// headless and in tests it takes scripted choices. An engine system: world.system<GalleryPicker>().
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/device/PictureFile.h"
#include "platform/device/PictureGallery.h"
#include "platform/scene/Handle.h"
#include "platform/scene/World.h"

namespace ak {

class RawImage;
class Text;

enum class GalleryPickerMode {
    Browser,   // the in-game browser; needs the interface (UiSystem) to be seen and clicked
    Scripted,  // each browse takes the next scripted choice
};

class GalleryPicker : public EngineSystem {
public:
    using SelectHandler = std::function<void(const std::string& path, PictureOrientation orientation)>;
    using LoadHandler = std::function<void(const std::string& path, const TexturePtr& texture,
                                           PictureOrientation orientation)>;

    static constexpr int kColumns = 6;
    static constexpr int kRows = 3;
    static constexpr int kPerPage = kColumns * kRows;
    static constexpr size_t kMaxPictures = 540;

    GalleryPicker(World& world, GalleryPickerMode mode, PictureLimits limits = {});
    ~GalleryPicker() override;
    GalleryPicker(const GalleryPicker&) = delete;
    GalleryPicker& operator=(const GalleryPicker&) = delete;

    GalleryPickerMode mode() const { return mode_; }

    // Subscriptions. With an owner, the handler runs as a call of that component (a fault in it
    // is logged and contained) and ends when the component is destroyed. Returns an id.
    int subscribeSelect(Component* owner, SelectHandler fn);
    int subscribeLoad(Component* owner, LoadHandler fn);
    void unsubscribe(int id);

    // Opens the gallery. Cropping is not offered (the whole picture is used); the aspect only
    // matters with cropping. The events come at the start of a later frame, never inside this call.
    void browseImage(bool cropping = false, float aspectX = 1.0f, float aspectY = 1.0f);
    bool browsing() const { return open_ || scriptedPending_.has_value(); }
    // The player backs out: the browser closes and no event is sent.
    void cancel();

    // Scripted mode: the choices browses take, in order; an empty path backs out.
    void scriptChoice(std::string path) { script_.push_back(std::move(path)); }
    size_t scriptedChoicesLeft() const { return script_.size(); }

    // Browser mode. The folder is picturesFolder() unless set.
    void setFolder(std::filesystem::path folder) { folder_ = std::move(folder); }
    const std::filesystem::path& folder() const { return folder_; }
    const std::vector<GalleryEntry>& pictures() const { return pictures_; }
    int page() const { return page_; }
    int pageCount() const;
    void showPage(int page);
    // Keys typed edit the path field; the executable may also pass text input here.
    void typeText(std::string_view utf8);
    void eraseLastCharacter();
    const std::string& typedPath() const { return typed_; }
    void setTypedPath(std::string path);
    // Takes the picture at this path; false, with the reason shown and logged, when it cannot
    // be loaded (the browser stays open).
    bool choose(const std::filesystem::path& path);
    bool chooseShown(int slot);  // a thumbnail of the page shown, 0 to kPerPage - 1
    bool confirmTypedPath();
    const std::string& status() const { return status_; }
    // Thumbnails of the page shown that have their picture.
    int thumbnailsReady() const;

    void sampleInput(World& world) override;
    void beforeSceneUnload(World& world) override;

private:
    struct Subscription {
        int id = 0;
        Ref<Component> owner;
        bool owned = false;
        SelectHandler select;
        LoadHandler load;
    };
    struct Chosen {
        std::string path;
        TexturePtr texture;
        PictureOrientation orientation = PictureOrientation::Normal;
    };
    struct Slot {
        int index = -1;  // into pictures_, -1 when empty
        Ref<SceneObject> cell;
        Ref<RawImage> image;
        Ref<Text> caption;
    };

    void openBrowser();
    void closeBrowser();
    void buildInterface();
    void refreshPage();
    void refreshPathField();
    void takeThumbnails();
    void readKeys(World& world);
    void deliver();
    std::filesystem::path resolveTyped() const;
    bool takePicture(const std::filesystem::path& path, std::string& why);

    World& world_;
    GalleryPickerMode mode_;
    PictureLimits limits_;
    std::vector<Subscription> subs_;
    int nextId_ = 1;
    std::deque<Chosen> pending_;
    std::deque<std::string> script_;
    std::optional<std::string> scriptedPending_;

    bool open_ = false;
    std::filesystem::path folder_;
    std::vector<GalleryEntry> pictures_;
    std::unordered_map<int, TexturePtr> thumbnails_;  // by index into pictures_; failures hold null
    std::unordered_set<int> requested_;               // asked of the loader and not back yet
    std::unique_ptr<ThumbnailLoader> loader_;
    int page_ = 0;
    std::string typed_;
    std::string status_;
    Ref<SceneObject> root_;
    Ref<Text> title_, pageText_, pathText_, statusText_;
    std::vector<Slot> slots_;
};

}  // namespace ak
