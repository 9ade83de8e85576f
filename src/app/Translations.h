// The interface's languages. Indonesian is the source of every text; other languages come from
// gettext catalogues (po/<lang>.po compiled to share/antarkota/locale/<lang>/LC_MESSAGES/
// antarkota.mo). A text the catalogue lacks shows in Indonesian.
#pragma once

#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

namespace ak {

class World;

class Translations {
public:
    explicit Translations(std::filesystem::path localeDir = {}) : localeDir_(std::move(localeDir)) {}
    // The languages offered, the source first: {code, name in that language}.
    static const std::vector<std::pair<std::string, std::string>>& languages();
    // "id" needs no catalogue; another code without a readable one is logged and falls back
    // to Indonesian. False when the language could not be used.
    bool use(const std::string& code);
    const std::string& language() const { return language_; }
    // The text in the chosen language, or as given.
    const std::string& tr(const std::string& source) const;
    // Reads one compiled catalogue; false (with a log line) when it is missing or broken.
    bool loadCatalogue(const std::filesystem::path& moFile);
    size_t size() const { return table_.size(); }

private:
    std::filesystem::path localeDir_;
    std::string language_ = "id";
    std::unordered_map<std::string, std::string> table_;
};

// Marks a text for the catalogue where it is written (po/antarkota.pot); it is translated where
// it is shown.
constexpr const char* N_(const char* source) {
    return source;
}

// The world's translations, or the text as given when there are none.
const std::string& tr(World& world, const std::string& source);

}  // namespace ak
