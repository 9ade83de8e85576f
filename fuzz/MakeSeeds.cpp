// Writes the binary seeds of the fuzz corpora: tiny pictures made here (PNG, JPEG, WebP, and a
// BMP the loader must refuse), with and without an orientation tag, and settings databases made
// by the store itself and one by another program. Usage: fuzz_make_seeds <corpus folder>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/device/TestPictures.h"
#include "platform/settings/SettingsStore.h"

#ifdef AK_FUZZ_WEBP
#include <webp/encode.h>
#endif

namespace fs = std::filesystem;
using namespace ak;
using namespace ak::test;

namespace {

void pictures(const fs::path& dir) {
    fs::create_directories(dir);
    writeFile(dir / "quadrants.png", pngBytes(4, 4, quadrantsOf(4, 4)));
    writeFile(dir / "wide.png", pngBytes(9, 2, quadrantsOf(9, 2)));
    writeFile(dir / "quadrants.jpg", jpegBytes(8, 8, quadrantsOf(8, 8)));
    writeFile(dir / "turned.jpg", withJpegExif(jpegBytes(8, 4, quadrantsOf(8, 4)), 6));
    writeFile(dir / "turned-be.png", withPngExif(pngBytes(3, 5, quadrantsOf(3, 5)), 8));
    writeFile(dir / "refused.bmp", bmpBytes(2, 2, quadrantsOf(2, 2)));
#ifdef AK_FUZZ_WEBP
    const std::vector<uint8_t> px = pixelsOf(4, 4, quadrantsOf(4, 4));
    uint8_t* out = nullptr;
    size_t n = WebPEncodeLosslessRGBA(px.data(), 4, 4, 16, &out);
    writeFile(dir / "lossless.webp", std::vector<uint8_t>(out, out + n));
    WebPFree(out);
    n = WebPEncodeRGBA(px.data(), 4, 4, 16, 80.0f, &out);
    writeFile(dir / "lossy.webp", std::vector<uint8_t>(out, out + n));
    WebPFree(out);
#endif
}

// A database as the store leaves it, closed cleanly (the WAL folded back into the file).
void database(const fs::path& dir, const std::string& name, void (*fill)(SettingsStore&)) {
    const fs::path scratch = dir / ("scratch-" + name);
    std::error_code ec;
    fs::remove_all(scratch, ec);
    {
        SettingsStore store;
        store.open(scratch);
        fill(store);
    }
    fs::copy_file(scratch / "settings.db", dir / (name + ".db"), fs::copy_options::overwrite_existing, ec);
    if (ec) std::fprintf(stderr, "cannot copy the %s database: %s\n", name.c_str(), ec.message().c_str());
    fs::remove_all(scratch, ec);
}

// Another program's sound database where the store's file belongs: it must be moved aside whole.
void foreignDatabase(const fs::path& file) {
    std::error_code ec;
    fs::remove(file, ec);
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK ||
        sqlite3_exec(db,
                     "CREATE TABLE orders (id INTEGER PRIMARY KEY, item TEXT);"
                     "INSERT INTO orders (item) VALUES ('kopi'), ('teh');",
                     nullptr, nullptr, nullptr) != SQLITE_OK)
        std::fprintf(stderr, "cannot write %s: %s\n", file.c_str(), sqlite3_errmsg(db));
    sqlite3_close(db);
}

void databases(const fs::path& dir) {
    fs::create_directories(dir);
    database(dir, "empty", [](SettingsStore&) {});
    database(dir, "some", [](SettingsStore& s) {
        s.setInt("money", 125000);
        s.setString("language", "id");
        s.setInt("bus", 3);
        s.setString("route", "Terminal Kota > Pasar");
    });
    foreignDatabase(dir / "foreign.db");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    log::setLevel(log::Level::Warning);
    const fs::path root = argv[1];
    pictures(root / "picture");
    databases(root / "settings");
    return 0;
}
