// The route panel's destinations, the options panel's settings, the outward links and the plain
// scene change. Buttons only write stored settings; the driving scene reads them when it starts.
#include <cctype>

#include "career/RouteTable.h"
#include "menu/MenuLinks.h"
#include "menu/MenuManager.h"
#include "platform/core/Log.h"
#include "platform/device/LinkOpener.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Text.h"

namespace ak {

namespace {
// The game's identifier goes into a link: anything but the characters a link keeps as they are
// is percent-encoded, so a stray space or '&' in the scene data cannot change the link.
std::string percentEncoded(std::string_view s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}
}  // namespace

void MenuManager::chooseRoute(std::string_view code, const std::string& town) {
    const RouteInfo* route = RouteTable::find(code);
    if (!route) {
        ak::log::error("Menu: \"{}\" is not a route; the destination is left as it is", code);
        return;
    }
    KotaText->text = town;
    const SavedGame& game = saved();
    SettingsStore::Batch together(settings());  // the fare never belongs to another town
    game.set(SavedGame::Tiket, route->fare);
    game.set(SavedGame::Tujuan, town);
    game.set(SavedGame::Kota, route->code);
    PlayAudio();
}

void MenuManager::KeSatu() {
    chooseRoute("satu", kotaSatu);
}
void MenuManager::KeDua() {
    chooseRoute("dua", kotaDua);
}
void MenuManager::KeTiga() {
    chooseRoute("tiga", kotaTiga);
}
void MenuManager::KeEmpat() {
    chooseRoute("empat", kotaEmpat);
}
void MenuManager::KeLima() {
    chooseRoute("lima", kotaLima);
}
void MenuManager::KeEnam() {
    chooseRoute("enam", kotaEnam);
}
void MenuManager::KeTujuh() {
    chooseRoute("tujuh", kotaTujuh);
}

void MenuManager::setOption(const SavedGame::TextKey& key, const char* value) {
    saved().set(key, value);
    PlayAudio();
}

void MenuManager::SetirTombol() {
    setOption(SavedGame::Setir, "Tombol");
}
void MenuManager::SetirTilt() {
    setOption(SavedGame::Setir, "Tilt");
}
void MenuManager::SetirKiri() {
    setOption(SavedGame::Setir, "Kiri");
}
void MenuManager::SetirKanan() {
    setOption(SavedGame::Setir, "Kanan");
}
void MenuManager::GraphicLow() {
    setOption(SavedGame::Graphic, "Low");
}
void MenuManager::GraphicMedium() {
    setOption(SavedGame::Graphic, "Medium");
}
void MenuManager::GraphicHigh() {
    setOption(SavedGame::Graphic, "High");
}
void MenuManager::GraphicGood() {
    settings().deleteKey(SavedGame::Graphic.name);
    PlayAudio();
}
void MenuManager::TrafficLow() {
    setOption(SavedGame::Traffic, "Low");
}
void MenuManager::TrafficMedium() {
    setOption(SavedGame::Traffic, "Medium");
}
void MenuManager::TrafficHigh() {
    setOption(SavedGame::Traffic, "High");
}

void MenuManager::openLink(const std::string& link) {
    LinkOpener* opener = world().service<LinkOpener>();
    if (!opener) {
        ak::log::message("Link not opened (this run has no link opener): {}", link);
        return;
    }
    opener->open(link);
}

void MenuManager::TombolInstagram() {
    openLink(menu_links::kSocial);
}
void MenuManager::TombolMore() {
    openLink(menu_links::kDeveloper);
}

void MenuManager::TombolRate() {
    // The scene may name the game; otherwise the build does.
    const std::string id = GameID.empty() ? std::string(menu_links::kGameId) : GameID;
    if (id.empty()) {
        ak::log::warning(
            "Menu: neither the scene nor the build (AK_STORE_GAME_ID) gives a game identifier; the rating "
            "page is not opened");
        return;
    }
    openLink(std::string(menu_links::kStoreApp) + percentEncoded(id));
}

void MenuManager::GantiScene(std::string sceneName) {
    if (!world().loadScene(sceneName))
        ak::log::error("Menu: there is no scene \"{}\" to change to", sceneName);
}

}  // namespace ak
