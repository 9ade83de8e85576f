// The settings store opening arbitrary bytes as its database file, in a fresh folder each time.
// Nothing may crash, and whatever the file held, the store's recovery must leave a store that
// saves: a value written after the open reads back, and is there again after a reopen.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "FuzzSupport.h"
#include "platform/settings/SettingsStore.h"

using namespace ak;
namespace fs = std::filesystem;

namespace {

fs::path freshFolder() {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "ak-fuzz-settings-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::abort();  // the machine, not the input: stop rather than report nonsense
    }
    return pattern;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path dir = freshFolder();
    {
        std::ofstream out(dir / "settings.db", std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    {
        SettingsStore store;
        store.open(dir);
        AK_FUZZ_CHECK(store.persistent());
        // Whatever the file held reads without trouble.
        (void)store.getInt("money", -1);
        (void)store.getString("language", "id");
        (void)store.hasKey("bus");

        AK_FUZZ_CHECK(store.setInt("fuzz.count", 42));
        AK_FUZZ_CHECK(store.setString("fuzz.name", "Halte"));
        AK_FUZZ_CHECK(store.getInt("fuzz.count") == 42);
        AK_FUZZ_CHECK(store.getString("fuzz.name") == "Halte");
        store.deleteKey("money");
        AK_FUZZ_CHECK(!store.hasKey("money"));
        store.close();

        SettingsStore again;
        again.open(dir);
        AK_FUZZ_CHECK(again.persistent());
        AK_FUZZ_CHECK(again.getInt("fuzz.count") == 42);
        AK_FUZZ_CHECK(again.getString("fuzz.name") == "Halte");
        AK_FUZZ_CHECK(!again.hasKey("money"));
        AK_FUZZ_CHECK(again.deleteAll());
        AK_FUZZ_CHECK(!again.hasKey("fuzz.count"));
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    return 0;
}
