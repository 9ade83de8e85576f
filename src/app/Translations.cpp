/*
 * Looks up interface texts in a table filled from a compiled gettext catalogue, with the
 * Indonesian source text as the key. Choosing a language empties the table and, for anything but
 * Indonesian, loads that language's file into it. Lookups then read the table and hand back the
 * source text on a miss, so an empty table simply means Indonesian. The free function reaches the
 * same lookup through the world's service.
 */
#include "app/Translations.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/core/Log.h"
#include "platform/scene/World.h"

namespace ak {

const std::vector<std::pair<std::string, std::string>>& Translations::languages() {
    static const std::vector<std::pair<std::string, std::string>> list = {{"id", "Indonesia"},
                                                                          {"en", "English"}};
    return list;
}

bool Translations::use(const std::string& code) {
    // Reset first, so every failure below leaves the Indonesian state, even if another language
    // was in use before.
    table_.clear();
    language_ = "id";
    if (code.empty() || code == "id") return true;
    bool known = false;
    for (const auto& [c, name] : languages()) known = known || c == code;
    if (!known) {
        log::warning("Language '{}' is not offered; the interface stays Indonesian", code);
        return false;
    }
    if (!loadCatalogue(localeDir_ / code / "LC_MESSAGES" / "antarkota.mo")) return false;
    language_ = code;
    return true;
}

bool Translations::loadCatalogue(const std::filesystem::path& moFile) {
    std::ifstream in(moFile, std::ios::binary);
    if (!in) {
        log::warning("Language catalogue {} cannot be read; the interface stays Indonesian", moFile.string());
        return false;
    }
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto word = [&](size_t at, bool swap, uint32_t& out) {
        // Reads past the end fail here, so a truncated file ends in a warning rather than stray
        // memory.
        if (at + 4 > data.size()) return false;
        std::memcpy(&out, data.data() + at, 4);
        if (swap) out = __builtin_bswap32(out);
        return true;
    };
    // The GNU .mo layout: magic, revision, count, then the tables of (length, offset) pairs.
    uint32_t magic = 0, count = 0, originals = 0, translations = 0;
    bool swap = false;
    if (!word(0, false, magic) || (magic != 0x950412de && magic != 0xde120495)) {
        log::warning("Language catalogue {} is not a compiled gettext catalogue", moFile.string());
        return false;
    }
    // A magic number that reads backwards means the file has the other byte order, so each later
    // word is swapped.
    swap = magic == 0xde120495;
    std::unordered_map<std::string, std::string> table;
    bool ok = word(8, swap, count) && word(12, swap, originals) && word(16, swap, translations);
    for (uint32_t i = 0; ok && i < count; ++i) {
        uint32_t ol = 0, oo = 0, tl = 0, to = 0;
        // Each table entry takes 8 bytes, length then offset: for i = 2 the length is at originals
        // + 16 and the offset at originals + 20. Both strings must end within the data before they
        // are copied.
        ok = word(originals + 8 * size_t(i), swap, ol) && word(originals + 8 * size_t(i) + 4, swap, oo) &&
             word(translations + 8 * size_t(i), swap, tl) &&
             word(translations + 8 * size_t(i) + 4, swap, to) && size_t(oo) + ol <= data.size() &&
             size_t(to) + tl <= data.size();
        if (!ok) break;
        std::string id = data.substr(oo, ol), text = data.substr(to, tl);
        // Plural forms: the singular stands for both.
        if (auto z = id.find('\0'); z != std::string::npos) id.resize(z);
        if (auto z = text.find('\0'); z != std::string::npos) text.resize(z);
        // The entry with an empty id is the catalogue's header, and an empty text is an
        // untranslated one, which must fall back to its source. On a duplicate id the first entry
        // stays.
        if (!id.empty() && !text.empty()) table.emplace(std::move(id), std::move(text));
    }
    if (!ok) {
        log::warning("Language catalogue {} is cut short or damaged; the interface stays Indonesian",
                     moFile.string());
        return false;
    }
    // Replaced only once the whole file has been read, so a damaged catalogue leaves the current
    // table untouched.
    table_ = std::move(table);
    return true;
}

// On a miss the result is the argument itself, so it lasts only as long as source does; a found
// text lasts until the table is cleared or replaced.
const std::string& Translations::tr(const std::string& source) const {
    auto it = table_.find(source);
    return it == table_.end() ? source : it->second;
}

const std::string& tr(World& world, const std::string& source) {
    const Translations* t = world.service<Translations>();
    return t ? t->tr(source) : source;
}

}  // namespace ak
