// The asset registry: which names may point at files, the cache in front of the loaders, and
// what a failing loader leaves behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/scene/AssetRegistry.h"
#include "platform/scene/World.h"

using namespace ak;
namespace fs = std::filesystem;

namespace {

// Names are checked at three levels: isSafeAssetName judges the text alone, assetPathUnder also
// takes account of links on disk, and AssetRegistry::load refuses a bad name before its loader
// runs. The registry test counts loader calls to tell a cached answer from a fresh load. Asking
// for the registry of the same World gives the same one, so a result or a remembered failure holds
// until the kind is registered again.
TEST(AssetNames, OnlyPlainRelativeNamesAreSafe) {
    const struct {
        const char* name;
        bool safe;
    } cases[] = {
        {"gps/satu", true},
        {"textures/bus body.png", true},
        {"a", true},
        {"", false},
        {"/etc/passwd", false},
        {"../x.png", false},
        {"a/../../x", false},
        {"a/./b", false},
        {"a//b", false},
        {"a/", false},
        {"C:/windows", false},
        {"a\\..\\b", false},
        {"http://x", false},
        {"a\nb", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isSafeAssetName(c.name), c.safe) << c.name;
    EXPECT_FALSE(isSafeAssetName(std::string(600, 'a')));
    // The length is given so that the string keeps its zero byte; without it the text would end at
    // "a", which is an accepted name.
    EXPECT_FALSE(isSafeAssetName(std::string("a\0b", 3)));
}

TEST(AssetNames, ALinkLeadingOutOfTheFolderIsRefused) {
    const fs::path dir = fs::path(AK_BINARY_DIR) / "test-scratch" / "assetnames";
    fs::remove_all(dir);
    fs::create_directories(dir / "assets" / "inner");
    // This link leads to the parent of assets, the one below to a folder inside it. Only the first
    // may be refused.
    fs::create_directory_symlink(dir, dir / "assets" / "out");
    fs::create_directory_symlink(dir / "assets" / "inner", dir / "assets" / "in");
    EXPECT_EQ(assetPathUnder(dir / "assets", "inner/a.png"), dir / "assets" / "inner" / "a.png");
    // An accepted path comes back as written, with the link still in it, not as the place it leads
    // to. The file itself need not exist.
    EXPECT_EQ(assetPathUnder(dir / "assets", "in/a.png"), dir / "assets" / "in" / "a.png");
    EXPECT_TRUE(assetPathUnder(dir / "assets", "out/secret.png").empty());
    EXPECT_TRUE(assetPathUnder(dir / "assets", "../secret.png").empty());
}

TEST(AssetRegistry, LoadsOncePerNameAndRemembersFailures) {
    World world;
    log::Capture log;
    AssetRegistry& assets = AssetRegistry::of(world);
    EXPECT_EQ(&AssetRegistry::of(world), &assets);
    int calls = 0;
    assets.registerKind("clip", [&](const std::string& name) -> std::shared_ptr<void> {
        ++calls;
        if (name == "broken") throw std::runtime_error("bad header");
        if (name == "missing") return nullptr;
        return std::make_shared<std::string>(name);
    });
    auto a = assets.get<std::string>("clip", "horn");
    auto b = assets.get<std::string>("clip", "horn");
    ASSERT_TRUE(a);
    EXPECT_EQ(*a, "horn");
    // Shared pointers compare by address, so both calls gave the same object.
    EXPECT_EQ(a, b);
    EXPECT_EQ(calls, 1);

    EXPECT_FALSE(assets.load("clip", "missing"));
    EXPECT_FALSE(assets.load("clip", "missing"));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(log.countContaining("Asset clip 'missing': could not be loaded"), 1);

    std::string why;
    EXPECT_FALSE(assets.load("clip", "broken", &why));
    EXPECT_EQ(why, "loading failed: bad header");
    EXPECT_FALSE(assets.load("clip", "broken", &why));
    EXPECT_EQ(why, "loading failed: bad header");
    EXPECT_FALSE(assets.load("clip", "../horn", &why));
    EXPECT_EQ(why, "not a name inside the assets folder");
    EXPECT_FALSE(assets.load("texture", "horn", &why));
    EXPECT_EQ(why, "no loader is registered for this kind");
    // horn, missing and broken reached the loader once each. The repeat of broken got its reason
    // from memory, and the bad name and the unknown kind were turned away before any loader ran.
    EXPECT_EQ(calls, 3);

    // A new loader for the kind starts from an empty cache; assets in use live on.
    assets.registerKind("clip", [&](const std::string& name) -> std::shared_ptr<void> {
        return std::make_shared<std::string>(name + "!");
    });
    EXPECT_EQ(*assets.get<std::string>("clip", "horn"), "horn!");
    EXPECT_EQ(*a, "horn");
    EXPECT_EQ(*assets.get<std::string>("clip", "missing"), "missing!");
}

}  // namespace
