// The route panel's destinations, the options panel's settings, the outward links and the plain
// scene change. Buttons only write stored settings; the driving scene reads them when it starts.
#include <cctype>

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

void MenuManager::chooseDestination(const std::string& name, int fare, const char* code) {
    KotaText->text = name;
    SettingsStore& s = settings();
    SettingsStore::Batch route(s);  // the fare never belongs to another town
    s.setInt("Tiket", fare);
    s.setString("Tujuan", name);
    s.setString("Kota", code);
    PlayAudio();
}

void MenuManager::KeSatu() {
    chooseDestination(kotaSatu, 200000, "satu");
}
void MenuManager::KeDua() {
    chooseDestination(kotaDua, 300000, "dua");
}
void MenuManager::KeTiga() {
    chooseDestination(kotaTiga, 300000, "tiga");
}
void MenuManager::KeEmpat() {
    chooseDestination(kotaEmpat, 400000, "empat");
}
void MenuManager::KeLima() {
    chooseDestination(kotaLima, 500000, "lima");
}
void MenuManager::KeEnam() {
    chooseDestination(kotaEnam, 600000, "enam");
}
void MenuManager::KeTujuh() {
    chooseDestination(kotaTujuh, 700000, "tujuh");
}

void MenuManager::setOption(const char* key, const char* value) {
    settings().setString(key, value);
    PlayAudio();
}

void MenuManager::SetirTombol() {
    setOption("Setir", "Tombol");
}
void MenuManager::SetirTilt() {
    setOption("Setir", "Tilt");
}
void MenuManager::SetirKiri() {
    setOption("Setir", "Kiri");
}
void MenuManager::SetirKanan() {
    setOption("Setir", "Kanan");
}
void MenuManager::GraphicLow() {
    setOption("Graphic", "Low");
}
void MenuManager::GraphicMedium() {
    setOption("Graphic", "Medium");
}
void MenuManager::GraphicHigh() {
    setOption("Graphic", "High");
}
void MenuManager::TrafficLow() {
    setOption("Traffic", "Low");
}
void MenuManager::TrafficMedium() {
    setOption("Traffic", "Medium");
}
void MenuManager::TrafficHigh() {
    setOption("Traffic", "High");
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
    if (GameID.empty()) {
        ak::log::warning("Menu: the scene gives no game identifier; the rating page is not opened");
        return;
    }
    openLink(std::string(menu_links::kStoreApp) + percentEncoded(GameID));
}

void MenuManager::GantiScene(std::string sceneName) {
    if (!world().loadScene(sceneName))
        ak::log::error("Menu: there is no scene \"{}\" to change to", sceneName);
}

}  // namespace ak
