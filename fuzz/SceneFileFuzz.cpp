// The scene-file loader on arbitrary bytes. The input is a scene file, optionally followed by
// template files, each after a line "@@@": the first extra part is "t0.json", the next "t1.json"
// and so on, which the scene (and the parts themselves) may name in "templateFiles".
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "platform/scenefile/SceneFileTestTypes.h"

using namespace ak;
using namespace sftest;

namespace {

constexpr std::string_view kSeparator = "\n@@@\n";

std::map<std::string, std::string> splitFiles(std::string_view input, std::string_view& scene) {
    std::map<std::string, std::string> files;
    size_t cut = input.find(kSeparator);
    scene = input.substr(0, cut);
    for (int k = 0; cut != std::string_view::npos; ++k) {
        const size_t from = cut + kSeparator.size();
        cut = input.find(kSeparator, from);
        files["t" + std::to_string(k) + ".json"] = std::string(input.substr(from, cut - from));
    }
    return files;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    registerTypes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view scene;
    const auto files = splitFiles(std::string_view(reinterpret_cast<const char*>(data), size), scene);

    SceneLoadOptions options;
    // Small enough that an exploding file costs milliseconds, not the run.
    options.limits.maxObjects = 2000;
    options.readFile = [&files](const std::string& name) -> std::optional<std::string> {
        auto it = files.find(name);
        if (it == files.end()) return std::nullopt;
        return it->second;
    };

    World world;
    AssetRegistry::of(world).registerKind("texture", [](const std::string& name) -> std::shared_ptr<void> {
        if (name.empty() || name[0] == 'x') return nullptr;  // some names fail, as missing files do
        return std::make_shared<FakeTexture>(FakeTexture{name});
    });
    SceneLoadResult r = loadSceneText(world, scene, "Fuzz.scene", options);
    AK_FUZZ_CHECK(r.faults >= 0);
    if (!r.read) AK_FUZZ_CHECK(world.activeScene().objectCount() == 0);
    for (SceneObject* root : r.roots) AK_FUZZ_CHECK(root != nullptr);

    size_t live = 0;
    volatile float touched = 0;  // reads through every reference, so a dangling one shows
    world.forEachLiveObject([&](SceneObject& o) {
        ++live;
        // Whatever arrived is usable: bindings call only what exists, references lead somewhere live.
        if (Button* b = o.getComponent<Button>()) {
            b->onClick.invoke();
            for (OperationBinding& p : b->onPress) p.invoke();
        }
        if (Bus* bus = o.getComponent<Bus>()) {
            if (Door* d = bus->door.get()) touched = touched + d->angle;
            for (const Ref<SceneObject>& s : bus->stops)
                if (SceneObject* so = s.get()) touched = touched + float(so->name().size());
        }
    });
    // The object cap holds per file, template files included.
    AK_FUZZ_CHECK(live <= (1 + files.size()) * options.limits.maxObjects);
    world.runFrames(2, 0.02);
    return 0;
}
