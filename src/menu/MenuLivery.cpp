// The livery: a picture from the player's gallery painted on the body and glass materials of
// the vehicle on show, its path stored so the next start paints it again.
#include <algorithm>

#include "menu/MenuManager.h"
#include "platform/core/Log.h"
#include "platform/kits/GalleryPicker.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"

namespace ak {

namespace {
// The picker log is shown to no one; keep its tail rather than let it grow with every pick.
constexpr size_t kLogKeep = 16 * 1024;

TexturePtr requestFile(const std::string& path) {
    return requestLocalPicture("file://" + path);
}

// A picture on the glass is as opaque as the picture itself, so from the cab the driver would
// look at it instead of the road: painted glass stays this see-through.
constexpr float kPaintedGlassAlpha = 0.3f;

void paintGlass(Material& glass, const TexturePtr& tex) {
    glass.mainTexture = tex;
    glass.color.a = std::min(glass.color.a, kPaintedGlassAlpha);
}
}  // namespace

void MenuManager::CariGambarBody() {
    if (GalleryPicker* picker = world().system<GalleryPicker>())
        picker->browseImage(false, 1.0f, 1.0f);
    else
        warnOnce("picker", "Menu: this run has no gallery picker; no picture can be chosen");
    ak::log::message("Sedang Cari Gambar");
    ImageOnPanel->setActive(true);
}

void MenuManager::OnImageSelect(const std::string& imgPath, PictureOrientation imgOrientation) {
    ak::log::message("Image Location : {}", imgPath);
    log += "\nImage Path : " + imgPath;
    urlGambar->text = imgPath;
    log += "\nImage Orientation : ";
    log += pictureOrientationName(imgOrientation);
    if (log.size() > kLogKeep) log.erase(0, log.size() - kLogKeep);
}

void MenuManager::OnImageLoad(const std::string& imgPath, const TexturePtr& tex, PictureOrientation) {
    ak::log::message("Image Location : {}", imgPath);
    texture = tex;
    SceneObject& panel = *ImageOnPanel;
    RawImage* raw = panel.getComponent<RawImage>();
    if (!raw) raw = panel.getComponentInChildren<RawImage>(true);
    preview = raw;
    if (raw) raw->texture = texture;
}

void MenuManager::PasangBody() {
    const std::string path = urlGambar->text;
    if (path.empty()) {
        // Storing an empty path would replace a good livery with nothing at every later start.
        ak::log::warning("Menu: no picture has been chosen; the livery is left as it is");
        ImageOnPanel->setActive(false);
        return;
    }
    gambarBody = path;
    const SavedGame& game = saved();
    {
        // Body and glass never name different pictures, even if the run ends between them.
        SettingsStore::Batch together(settings());
        game.set(SavedGame::gambarBody, gambarBody);
        game.set(SavedGame::gambarKaca, gambarBody);
    }
    const TexturePtr tex = requestFile(gambarBody);
    if (MatBody)
        MatBody->mainTexture = tex;
    else
        warnOnce("no body", "Menu: the vehicle on show names no body material");
    if (MatKaca)
        paintGlass(*MatKaca, tex);
    else
        warnOnce("no glass", "Menu: the vehicle on show names no glass material");
    ImageOnPanel->setActive(false);
}

void MenuManager::restoreLivery() {
    const std::optional<std::string> body = saved().find(SavedGame::gambarBody);
    TexturePtr bodyTex;
    if (body) {
        bodyTex = requestFile(*body);
        if (MatBody) MatBody->mainTexture = bodyTex;
    }
    if (const std::optional<std::string> glass = saved().find(SavedGame::gambarKaca)) {
        // Both keys hold the same path when the menu wrote them: one decode is enough.
        const TexturePtr tex = body && *glass == *body ? bodyTex : requestFile(*glass);
        if (MatKaca) paintGlass(*MatKaca, tex);
    }
}

}  // namespace ak
