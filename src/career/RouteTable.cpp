// The codes and town names are the world's (the generated world places a town at the end of each
// route code); the money and the scene names are the career's.
#include "career/RouteTable.h"

#include "career/GameManager.h"
#include "content/WorldLayout.h"

namespace ak {

const std::vector<RouteInfo>& RouteTable::all() {
    static const std::vector<RouteInfo> table = [] {
        struct Row {
            int fare, bonus;
            const char* markerField;
            Ref<SceneObject> GameManager::*marker;
            const char* chooseButton;
        };
        const Row rows[] = {
            {200000, 1000000, "FinishSatu", &GameManager::FinishSatu, "KeSatu"},     // satu
            {300000, 6000000, "FinishDua", &GameManager::FinishDua, "KeDua"},        // dua
            {300000, 5000000, "FinishTiga", &GameManager::FinishTiga, "KeTiga"},     // tiga
            {400000, 2000000, "FinishEmpat", &GameManager::FinishEmpat, "KeEmpat"},  // empat
            {500000, 2000000, "FinishLima", &GameManager::FinishLima, "KeLima"},     // lima
            {600000, 4000000, "FinishEnam", &GameManager::FinishEnam, "KeEnam"},     // enam
            {700000, 2000000, "FinishTujuh", &GameManager::FinishTujuh, "KeTujuh"},  // tujuh
        };
        const auto& codes = content::routeCodes();
        const auto& towns = content::townNames();
        std::vector<RouteInfo> out;
        for (size_t i = 0; i < std::size(rows) && i < codes.size() && i < towns.size(); ++i) {
            const Row& r = rows[i];
            out.push_back({codes[i], towns[i], r.fare, r.bonus, r.markerField, r.marker, r.chooseButton});
        }
        return out;
    }();
    return table;
}

const RouteInfo* RouteTable::find(std::string_view code) {
    const auto& t = all();
    if (code.empty()) return t.empty() ? nullptr : &t.front();
    for (const RouteInfo& r : t)
        if (r.code == code) return &r;
    return nullptr;
}

}  // namespace ak
