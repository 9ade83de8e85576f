// The installed game: `cmake --install` into a temporary prefix, the prefix moved elsewhere, and
// the copy run from an unrelated folder must find its data and draw the menu with its labels.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <stdlib.h>
#include <sys/wait.h>

#include "app/Engine.h"

namespace fs = std::filesystem;

namespace {

struct Prefix {
    fs::path root;
    Prefix() {
        std::string name = (fs::temp_directory_path() / "antarkota-install-XXXXXX").string();
        if (::mkdtemp(name.data())) root = name;
    }
    ~Prefix() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

int run(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string readAll(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string quoted(const fs::path& p) {
    std::string q(1, '\'');
    q.append(p.string());
    q.push_back('\'');
    return q;
}

// Installs into root/first and moves it to root/moved: nothing may point back at the first place.
fs::path installMoved(const Prefix& p) {
    const fs::path first = p.root / "first", moved = p.root / "moved";
    EXPECT_EQ(run(std::string(AK_CMAKE_COMMAND) + " --install " + quoted(AK_BINARY_DIR) + " --prefix " +
                  quoted(first) + " > " + quoted(p.root / "install.log") + " 2>&1"),
              0)
        << readAll(p.root / "install.log");
    fs::rename(first, moved);
    return moved;
}

}  // namespace

TEST(Install, LaysOutThePrefix) {
    Prefix p;
    const fs::path moved = installMoved(p);
    for (const char* f :
         {"bin/antarkota", "share/antarkota/fonts/DejaVuSans.ttf", "share/antarkota/animation/character.json",
          "share/applications/org.antarkota.Antarkota.desktop",
          "share/metainfo/org.antarkota.Antarkota.metainfo.xml",
          "share/icons/hicolor/48x48/apps/org.antarkota.Antarkota.png",
          "share/icons/hicolor/256x256/apps/org.antarkota.Antarkota.png", "share/doc/antarkota/LICENSE",
          "share/doc/antarkota/fonts-dejavu.copyright"})
        EXPECT_TRUE(fs::is_regular_file(moved / f)) << f;
    EXPECT_EQ(ak::findDataDir(moved / "bin"), moved / "share/antarkota");
    EXPECT_EQ(ak::findDataDir(p.root), fs::path());
}

TEST(Install, LauncherEntryAndMetadataValidate) {
    Prefix p;
    const fs::path moved = installMoved(p);
    const fs::path log = p.root / "validate.log";
    EXPECT_EQ(
        run("desktop-file-validate " + quoted(moved / "share/applications/org.antarkota.Antarkota.desktop") +
            " > " + quoted(log) + " 2>&1"),
        0)
        << readAll(log);
    EXPECT_EQ(run("appstreamcli validate --no-net " +
                  quoted(moved / "share/metainfo/org.antarkota.Antarkota.metainfo.xml") + " > " +
                  quoted(log) + " 2>&1"),
              0)
        << readAll(log);
}

TEST(Install, InstalledCopyRunsFromAnotherFolderAndDrawsItsLabels) {
    Prefix p;
    const fs::path moved = installMoved(p);
    const fs::path elsewhere = p.root / "elsewhere", shot = p.root / "menu.png", log = p.root / "run.log";
    fs::create_directories(elsewhere);
    // AK_ASSETS unset: the copy must find its data from where its binary is. In a sanitizer
    // build the child's leak check is off: any headless screenshot run, this one or not, reports
    // 240 unsymbolised bytes from the off-screen GL path at exit, and this test is about the
    // installation.
    const std::string cmd =
        "cd " + quoted(elsewhere) + " && env -u AK_ASSETS ALSOFT_DRIVERS=null ASAN_OPTIONS=detect_leaks=0 " +
        quoted(moved / "bin/antarkota") + " --headless --frames 10 --size 640x360 --data-dir " +
        quoted(p.root / "data") + " --screenshot " + quoted(shot) + " > " + quoted(log) + " 2>&1";
    ASSERT_EQ(run(cmd), 0) << readAll(log);
    const std::string out = readAll(log);
    EXPECT_EQ(out.find("Font '"), std::string::npos) << out;
    EXPECT_EQ(out.find("is not beside"), std::string::npos) << out;

    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(shot.c_str(), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr);
    ASSERT_EQ(w, 640);
    // The title "ANTARKOTA" is drawn in the accent colour at the top left, over a dark bar; with
    // no font the bar stays plain.
    int accent = 0, dark = 0;
    for (int y = 6; y < 34; ++y)
        for (int x = 8; x < 140; ++x) {
            const unsigned char* c = px + (static_cast<size_t>(y) * w + x) * 4;
            if (c[0] > 200 && c[1] > 140 && c[2] < 110) ++accent;
            if (c[0] < 60 && c[1] < 60 && c[2] < 60) ++dark;
        }
    stbi_image_free(px);
    EXPECT_GT(accent, 100);
    EXPECT_GT(dark, 100);
}
