// Sound scene files: what a file says arrives in the World (hierarchy, tags, layers, activity,
// poses, every field kind, references), templates copied with their references, templates shared
// between files, bindings that call operations, and assets through the registry.
#include <gtest/gtest.h>

#include <map>

#include "platform/core/Log.h"
#include "platform/scenefile/SceneFileTestTypes.h"

using namespace ak;
using namespace sftest;

namespace {

// Tests share no scene state: GoogleTest builds a new fixture object for each test, so every one
// starts with its own World and its own log capture. registerTypes takes no world, though, so
// tests run in one process register the same type names again and again, and registration has to
// put up with that.
class SceneFileLoad : public ::testing::Test {
protected:
    void SetUp() override { registerTypes(); }
    World world;
    log::Capture log;
};

// The bus names ids that come later in the text: its own door and seat, the component doorComp,
// and both stops. Only the door's hinge refers back, to "bus", and even its path ends at a child
// listed after it. A loader that resolved each id as it met it would leave these fields empty.
const char* kDepot = R"({
  "format": "antarkota-scene", "version": 1, "name": "Depot",
  "objects": [
    {"id": "bus", "name": "Bus", "tag": "Player", "layer": 8,
     "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
     "components": [
       {"type": "Bus", "fields": {
          "door": {"ref": "door"},
          "seat": {"ref": "seat"},
          "stops": [{"ref": "stopA"}, {"ref": "stopB"}, null],
          "doors": [{"ref": "door"}, {"ref": "doorComp"}],
          "anything": {"ref": "stopA", "component": "Door"}}}
     ],
     "children": [
       {"id": "door", "name": "Door", "transform": {"position": [0, 0, 1]},
        "components": [{"type": "Door", "id": "doorComp", "fields": {
          "angle": 250, "hits": -3, "locked": true, "label": "Pintu", "axis": [1, 0, 0],
          "rest": [90, 0, 0], "tint": "#ff8000", "side": "Kanan", "key": "Space",
          "hinge": {"ref": "bus", "path": "Door/Hinge"}}}],
        "children": [{"name": "Hinge"}]},
       {"id": "seat", "name": "Seat", "active": false, "children": [{"name": "Cushion"}]}
     ]},
    {"id": "stopA", "name": "StopA", "tag": "Penumpang", "components": [{"type": "Door", "enabled": false}]},
    {"id": "stopB", "name": "StopB", "active": false}
  ]
})";

TEST_F(SceneFileLoad, ObjectsFieldsAndReferencesArriveAsWritten) {
    SceneLoadResult r = loadSceneText(world, kDepot, "Depot.scene");
    ASSERT_TRUE(r.read);
    // The message takes the first log line only after checking that there is one, because front()
    // on an empty container is undefined.
    EXPECT_EQ(r.faults, 0) << (log.entries().empty() ? "" : log.entries().front().text);
    ASSERT_EQ(r.roots.size(), 3u);
    EXPECT_EQ(r.roots[0]->name(), "Bus");
    EXPECT_EQ(r.roots[1]->name(), "StopA");
    EXPECT_EQ(r.roots[2]->name(), "StopB");

    SceneObject* bus = r.roots[0];
    EXPECT_EQ(world.findWithTag("Player"), bus);
    EXPECT_EQ(world.findWithTag("Penumpang"), r.roots[1]);
    EXPECT_EQ(bus->layer(), 8);
    EXPECT_TRUE(Vector3::samePosition(bus->transform().localPosition(), {1, 2, 3}));
    EXPECT_TRUE(Quaternion::sameRotation(bus->transform().localRotation(), Quaternion::euler(0, 90, 0)));
    EXPECT_TRUE(Vector3::samePosition(bus->transform().localScale(), {2, 2, 2}));

    Transform* doorT = bus->transform().find("Door");
    ASSERT_NE(doorT, nullptr);
    // One metre forward of a bus scaled 2 and turned right by 90 degrees: two metres to its right.
    EXPECT_TRUE(Vector3::samePosition(doorT->position(), {3, 2, 3}));
    Door* door = doorT->object().getComponent<Door>();
    ASSERT_NE(door, nullptr);
    // Exact comparison works here because 250 is a whole number that a float holds without
    // rounding.
    EXPECT_EQ(door->angle, 250.0f);
    EXPECT_EQ(door->hits, -3);
    EXPECT_TRUE(door->locked);
    EXPECT_EQ(door->label, "Pintu");
    EXPECT_EQ(door->axis, Vector3(1, 0, 0));
    EXPECT_TRUE(Quaternion::sameRotation(door->rest, Quaternion::euler(90, 0, 0)));
    // The text colour is three pairs of hex digits: ff is 255, 80 is 128 and 00 is 0.
    EXPECT_EQ(door->tint, Color::fromBytes(255, 128, 0));
    // The file gives enum values as the names listed in EnumNames, not as numbers.
    EXPECT_EQ(door->side, Side::Kanan);
    EXPECT_EQ(door->key, Key::Space);
    ASSERT_TRUE(door->hinge);
    // The reference starts at the object with id "bus" and then follows the path "Door/Hinge" down
    // by name, which is how a file can point at Hinge although it has no id.
    EXPECT_EQ(pathOf(*door->hinge.get()), "Bus/Door/Hinge");

    Bus* b = bus->getComponent<Bus>();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->door.get(), door);
    EXPECT_EQ(pathOf(*b->seat.get()), "Bus/Seat");
    // A null in a list of references keeps its place as an empty entry, so three items in the file
    // give a size of 3 and later indices do not shift.
    ASSERT_EQ(b->stops.size(), 3u);
    EXPECT_EQ(b->stops[0].get(), r.roots[1]);
    EXPECT_EQ(b->stops[1].get(), r.roots[2]);
    EXPECT_TRUE(b->stops[2].empty());
    ASSERT_EQ(b->doors.size(), 2u);
    EXPECT_EQ(b->doors[0].get(), door);  // an object stands for its first component of the type
    EXPECT_EQ(b->doors[1].get(), door);  // a component by its own id
    // The field is a Ref<Component>, whose type does not say which component is meant, so the file
    // adds "component": "Door". StopA's Door is disabled, and the reference reaches it all the
    // same.
    EXPECT_EQ(b->anything.get(), r.roots[1]->getComponent<Door>());
    // The whole file existed, references set, before the first awake.
    EXPECT_EQ(b->awakes, 1);
    EXPECT_TRUE(b->doorSetAtAwake);

    SceneObject& seat = b->seat->transform().object();
    EXPECT_FALSE(seat.activeSelf());
    SceneObject& cushion = seat.transform().find("Cushion")->object();
    EXPECT_TRUE(cushion.activeSelf());
    // Cushion says nothing about activity in the file, so it is active by itself; it counts as
    // inactive in the hierarchy because its parent Seat is switched off.
    EXPECT_FALSE(cushion.activeInHierarchy());
    EXPECT_FALSE(r.roots[2]->activeInHierarchy());
    // A component's enabled flag is separate from its object's activity: StopA is an active object
    // with a disabled Door.
    EXPECT_FALSE(r.roots[1]->getComponent<Door>()->enabled());
    EXPECT_TRUE(door->enabled());
}

// Ids beginning with "t." are written once inside the template and have to mean a different object
// in each copy. An override finds its object by a path from the copy's root, with "" for the root
// itself. In Garage, "template" refers to the template itself, while "ref" refers to an object
// placed in the scene.
const char* kCoaches = R"({
  "format": "antarkota-scene", "version": 1,
  "templates": [
    {"name": "Coach", "root": {"id": "t.coach", "tag": "Player",
      "components": [{"type": "Bus", "fields": {"door": {"ref": "t.door"}, "seat": {"ref": "t.seat"}}}],
      "children": [
        {"id": "t.door", "name": "Door", "components": [{"type": "Door", "fields": {"angle": 10}}]},
        {"id": "t.seat", "name": "Seat"},
        {"name": "Panel", "components": [
          {"type": "Counter"},
          {"type": "Button", "fields": {"onClick": {"target": {"ref": "t.coach", "path": "Panel", "component": "Counter"},
                                                   "operation": "Tambah"}}}]}]}}
  ],
  "objects": [
    {"id": "bus1", "instance": "Coach", "name": "Bus1", "transform": {"position": [10, 0, 0]},
     "overrides": [{"path": "", "component": "Bus", "fields": {"seat": {"ref": "bus2"}}}]},
    {"id": "bus2", "instance": "Coach", "transform": {"position": [-10, 0, 0]},
     "overrides": [{"path": "Door", "component": "Door", "fields": {"angle": 99}}]},
    {"name": "Depot", "components": [
      {"type": "Garage", "fields": {"vehicles": [{"template": "Coach"}], "shown": {"ref": "bus2", "component": "Bus"}}},
      {"type": "Bus", "fields": {"door": {"ref": "bus1", "path": "Door"}}}]}
  ]
})";

TEST_F(SceneFileLoad, TemplateCopiesKeepReferencesInsideThemselves) {
    SceneLoadResult r = loadSceneText(world, kCoaches, "Coaches.scene");
    ASSERT_TRUE(r.read);
    EXPECT_EQ(r.faults, 0) << (log.entries().empty() ? "" : log.entries().front().text);
    ASSERT_EQ(r.roots.size(), 3u);
    SceneObject* bus1 = r.roots[0];
    SceneObject* bus2 = r.roots[1];
    SceneObject* original = TemplateLibrary::of(world).find("Coach");
    ASSERT_NE(original, nullptr);
    EXPECT_EQ(bus1->name(), "Bus1");
    // Neither the instance entry nor the template's root gives a name, so the copy is called after
    // the template.
    EXPECT_EQ(bus2->name(), "Coach");
    EXPECT_TRUE(Vector3::samePosition(bus2->transform().position(), {-10, 0, 0}));
    // The template itself is not in the scene: only the two copies carry the tag.
    EXPECT_EQ(world.findAllWithTag("Player"), (std::vector<SceneObject*>{bus1, bus2}));

    for (SceneObject* copy : {bus1, bus2}) {
        Bus* b = copy->getComponent<Bus>();
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->door);
        // The file wrote this reference once, as t.door. Checking the door's parent against the
        // copy shows that it was redirected to the copy's own child; a reference left on the
        // template's door would have the template's root as parent.
        EXPECT_EQ(&b->door->transform().parent()->object(), copy);
        EXPECT_TRUE(b->doorSetAtAwake);
    }
    // Each copy's seat is its own, unless the file overrides it on one copy only.
    EXPECT_EQ(bus2->getComponent<Bus>()->seat->transform().parent(), &bus2->transform());
    // An override may point outside the copy: bus1's seat is the whole bus2 object, which is
    // declared after bus1 in the file.
    EXPECT_EQ(bus1->getComponent<Bus>()->seat.get(), bus2);
    EXPECT_EQ(original->getComponent<Bus>()->seat->transform().parent(), &original->transform());
    EXPECT_NE(bus1->getComponent<Bus>()->door.get(), bus2->getComponent<Bus>()->door.get());
    EXPECT_EQ(bus1->getComponent<Bus>()->door->angle, 10.0f);
    // The override changes the angle from 10 to 99 on this copy alone; bus1 and the template still
    // hold 10, so the copies do not share a Door.
    EXPECT_EQ(bus2->getComponent<Bus>()->door->angle, 99.0f);
    EXPECT_EQ(original->getComponent<Bus>()->door->angle, 10.0f);

    SceneObject* depot = r.roots[2];
    Garage* garage = depot->getComponent<Garage>();
    ASSERT_EQ(garage->vehicles.size(), 1u);
    EXPECT_EQ(garage->vehicles[0].get(), original);
    EXPECT_EQ(garage->shown.get(), bus2->getComponent<Bus>());
    // The reference leads by path to the object Door under bus1, and the field is a Ref<Door>, so
    // what it holds is that object's Door component.
    EXPECT_EQ(depot->getComponent<Bus>()->door.get(), bus1->getComponent<Bus>()->door.get());

    // The panel button of each copy counts on its own copy's counter.
    auto counterOf = [](SceneObject* o) {
        return o->transform().find("Panel")->object().getComponent<Counter>();
    };
    auto buttonOf = [](SceneObject* o) {
        return o->transform().find("Panel")->object().getComponent<Button>();
    };
    // The binding's target is written as t.coach, path Panel, component Counter. Two presses on
    // bus2 must give 2 there and leave bus1 and the template at 0; a target that was not
    // redirected while copying would show up as a count on the wrong object.
    EXPECT_TRUE(buttonOf(bus2)->onClick.invoke());
    EXPECT_TRUE(buttonOf(bus2)->onClick.invoke());
    EXPECT_EQ(counterOf(bus2)->count, 2);
    EXPECT_EQ(counterOf(bus1)->count, 0);
    EXPECT_EQ(counterOf(original)->count, 0);

    // A copy made later from the garage list is a third, separate one.
    SceneObject* third = world.instantiate(*garage->vehicles[0].get(), {0, 0, 50}, Quaternion::identity());
    world.runFrames(1, 0.02);
    Bus* b3 = third->getComponent<Bus>();
    EXPECT_EQ(&b3->door->transform().parent()->object(), third);
    EXPECT_TRUE(buttonOf(third)->onClick.invoke());
    EXPECT_EQ(counterOf(third)->count, 1);
    // The press on the third copy raised its own counter from 0 to 1, so bus2 still stands at the
    // 2 from before.
    EXPECT_EQ(counterOf(bus2)->count, 2);
}

// Targets are given in three ways: an object with the component type named, an object alone, and a
// component by its own id. All of them lead to the same Counter, so the counts in the test add up
// across the bindings.
const char* kPanel = R"({
  "format": "antarkota-scene", "version": 1,
  "objects": [
    {"id": "counter", "name": "Counter", "components": [{"type": "Counter", "id": "counterComp"}]},
    {"name": "Play", "components": [{"type": "Button", "fields": {
      "onClick": {"target": {"ref": "counter", "component": "Counter"}, "operation": "TambahN", "argument": 3},
      "onPress": [
        {"target": {"ref": "counter"}, "operation": "Setel", "argument": 2},
        {"target": {"ref": "counterComp"}, "operation": "Tulis", "argument": "halo"},
        {"target": {"ref": "counter"}, "operation": "Tambah"},
        {"target": {"ref": "counter"}, "operation": "Rusak"}]}}]}
  ]
})";

TEST_F(SceneFileLoad, BindingsCallOperationsWithTheirArguments) {
    SceneLoadResult r = loadSceneText(world, kPanel, "Panel.scene");
    ASSERT_EQ(r.faults, 0) << (log.entries().empty() ? "" : log.entries().front().text);
    Counter* counter = r.roots[0]->getComponent<Counter>();
    Button* play = r.roots[1]->getComponent<Button>();
    ASSERT_EQ(play->onPress.size(), 4u);

    EXPECT_TRUE(play->onClick.invoke());
    EXPECT_EQ(counter->count, 3);
    EXPECT_TRUE(play->onPress[0].invoke());
    EXPECT_EQ(counter->level, 2.0f);  // a whole number passed to a float operation
    EXPECT_TRUE(play->onPress[1].invoke());
    EXPECT_EQ(counter->last, "halo");
    EXPECT_TRUE(play->onPress[2].invoke());
    // TambahN added the file's argument 3 first, and Tambah, which has no argument in the file,
    // adds 1 to make 4.
    EXPECT_EQ(counter->count, 4);

    // A widget may hand over a value of its own (a slider's) in place of the argument; a binding
    // made in code with an argument its operation does not take calls it without, and says so.
    const Value passed = 7.5f;
    // The first argument is the component that invokes the binding, whose object name the log
    // lines then carry. The second is an optional pointer to a value; here 7.5 replaces the 2
    // written in the file for this call.
    EXPECT_TRUE(play->onPress[0].invoke(*play, &passed));
    EXPECT_EQ(counter->level, 7.5f);
    OperationBinding extra(Ref<Component>(counter), "Tambah", 9);
    EXPECT_TRUE(extra.invoke(*play));
    EXPECT_TRUE(extra.invoke(*play));
    // Two calls take the count from 4 to 6. The argument 9 is dropped, not added, and although
    // both calls meet the mismatch, it is logged once.
    EXPECT_EQ(counter->count, 6);
    EXPECT_EQ(log.countContaining("'Play': operation 'Tambah' takes no argument; it is called without one"),
              1);

    // A fault inside the operation is logged and contained; the game goes on.
    EXPECT_TRUE(play->onPress[3].invoke());
    EXPECT_TRUE(log.contains("the counter broke"));
    // The invoke above returned true although the operation threw, so true means that the
    // operation was called, not that it succeeded. The count of 1 also shows that the dropped
    // argument was logged without counting as a fault.
    EXPECT_EQ(world.faultCount(), 1u);

    // Once the target is gone the binding calls nothing, and says so once, not at every press.
    world.destroy(r.roots[0]);
    // The test does not expect the object to be gone as soon as destroy returns; it runs one frame
    // first and only then presses the button.
    world.runFrames(1, 0.02);
    // Clearing the log here leaves only what the two presses write. They pass no invoking
    // component, so the line starts with "A binding" where the earlier one had 'Play'.
    log.clear();
    EXPECT_FALSE(play->onClick.invoke());
    EXPECT_FALSE(play->onClick.invoke());
    EXPECT_EQ(log.countContaining("A binding: the binding to 'TambahN' has no target; nothing is called"), 1);
    // A default-constructed binding has neither target nor operation, and invoking it must simply
    // return false.
    EXPECT_FALSE(OperationBinding{}.invoke());
}

// A store of files for template files named by scene files, counting what is read.
struct FileStore {
    std::map<std::string, std::string> files;
    std::map<std::string, int> reads;
    // The returned options hold a function that captures this, so the store must outlive every
    // load that uses them and must not be moved in between.
    SceneLoadOptions options() {
        SceneLoadOptions o;
        o.readFile = [this](const std::string& name) -> std::optional<std::string> {
            // The request is counted before the lookup, so a name that is not in the store leaves
            // an entry as well. An absent entry in reads therefore means that the loader never
            // asked for the name.
            ++reads[name];
            auto it = files.find(name);
            if (it == files.end()) return std::nullopt;
            return it->second;
        };
        return o;
    }
};

// The body is spliced in after a trailing comma, so it must hold at least one "key": value pair,
// with no outer braces and no comma at its end.
std::string sceneText(const std::string& body) {
    return R"({"format": "antarkota-scene", "version": 1, )" + body + "}";
}

TEST_F(SceneFileLoad, TemplatesFromOneFileServeOthersAndAreReadOnce) {
    FileStore store;
    store.files["templates/vehicles.json"] = sceneText(R"("templates": [
        {"name": "Wheel", "root": {"components": [{"type": "Door", "fields": {"angle": 7}}]}},
        {"name": "Car", "root": {"children": [{"instance": "Wheel", "name": "FL"}, {"instance": "Wheel", "name": "FR"}]}}])");
    const std::string usesCar = sceneText(R"("templateFiles": ["templates/vehicles.json"],
        "objects": [{"instance": "Car", "name": "MyCar"}])");

    // Both loads use the same world, whose template library is what lets B.scene find Car without
    // a second read of the file.
    SceneLoadResult a = loadSceneText(world, usesCar, "A.scene", store.options());
    ASSERT_EQ(a.faults, 0) << (log.entries().empty() ? "" : log.entries().front().text);
    SceneLoadResult b = loadSceneText(world, usesCar, "B.scene", store.options());
    EXPECT_EQ(b.faults, 0);
    EXPECT_EQ(store.reads["templates/vehicles.json"], 1);
    ASSERT_EQ(b.roots.size(), 1u);
    Transform* fr = b.roots[0]->transform().find("FR");
    ASSERT_NE(fr, nullptr);
    // The 7 arrives through two levels: MyCar is a copy of Car, and its child FR is a copy of
    // Wheel, whose Door sets the angle.
    EXPECT_EQ(fr->object().getComponent<Door>()->angle, 7.0f);
    EXPECT_NE(a.roots[0], b.roots[0]);

    // A second file cannot take the name over; its own instance gets the first definition.
    SceneLoadResult c =
        loadSceneText(world, sceneText(R"("templates": [{"name": "Wheel", "root": {"name": "Other"}}],
        "objects": [{"instance": "Wheel", "name": "Spare"}])"),
                      "C.scene", store.options());
    EXPECT_EQ(c.faults, 1);
    EXPECT_TRUE(log.contains("C.scene: template 'Wheel': is defined already by 'templates/vehicles.json'"));
    ASSERT_EQ(c.roots.size(), 1u);
    // The rejected Wheel has no components, so finding a Door with angle 7 proves that Spare was
    // built from the first definition.
    EXPECT_EQ(c.roots[0]->getComponent<Door>()->angle, 7.0f);
}

TEST_F(SceneFileLoad, TemplateFilesStayInsideTheAssetsAndMayNotLoop) {
    FileStore store;
    // The two files name each other, so loading a.json leads to b.json and back to a.json, where
    // the loader must stop.
    store.files["a.json"] =
        sceneText(R"("templateFiles": ["b.json"], "templates": [{"name": "FromA", "root": {}}])");
    store.files["b.json"] =
        sceneText(R"("templateFiles": ["a.json"], "templates": [{"name": "FromB", "root": {}}])");
    SceneLoadResult r = loadSceneText(
        world, sceneText(R"("templateFiles": ["../outside.json", "/etc/passwd", "a.json", "missing.json"],
                            "objects": [{"instance": "FromA"}, {"instance": "FromB"}, {"name": "Rest"}])"),
        "Main.scene", store.options());
    ASSERT_TRUE(r.read);
    EXPECT_TRUE(log.contains("template file '../outside.json' is not a name inside the assets folder"));
    EXPECT_TRUE(log.contains("template file '/etc/passwd' is not a name inside the assets folder"));
    EXPECT_TRUE(log.contains("b.json: template file 'a.json' names itself"));
    EXPECT_TRUE(log.contains("template file 'missing.json' cannot be read"));
    // One fault for each bad name: the path with "..", the absolute path, the loop back to a.json
    // and the missing file.
    EXPECT_EQ(r.faults, 4);
    // count() only looks, whereas indexing the map with [] would insert the name and spoil the
    // check.
    EXPECT_EQ(store.reads.count("../outside.json"), 0u);
    EXPECT_EQ(store.reads.count("/etc/passwd"), 0u);
    EXPECT_EQ(store.reads["a.json"], 1);
    // Both files' templates arrived despite the loop.
    ASSERT_EQ(r.roots.size(), 3u);
    EXPECT_EQ(r.roots[0]->name(), "FromA");
    EXPECT_EQ(r.roots[1]->name(), "FromB");

    // Without a reader (the fuzzing entry), a named file is a fault, not a read.
    log.clear();
    // A new World is needed because the first one already has a.json's templates, and a file that
    // a world has read is not asked for again.
    World other;
    SceneLoadResult bare = loadSceneText(
        other, sceneText(R"("templateFiles": ["a.json"], "objects": [{"name": "X"}])"), "Bare.scene");
    EXPECT_EQ(bare.faults, 1);
    EXPECT_TRUE(log.contains("cannot be read here"));
    EXPECT_EQ(bare.roots.size(), 1u);
}

TEST_F(SceneFileLoad, AssetsComeThroughTheRegistryOncePerName) {
    std::map<std::string, int> loads;
    // Loaders return shared_ptr<void>, so the object made must be of the type that the field codec
    // for the same kind expects, here FakeTexture. A null result means that loading failed. The
    // function refers to the local map loads, so no texture may be requested after the test body
    // ends.
    AssetRegistry::of(world).registerKind("texture", [&](const std::string& name) -> std::shared_ptr<void> {
        ++loads[name];
        if (name != "gps/satu") return nullptr;
        return std::make_shared<FakeTexture>(FakeTexture{name});
    });
    SceneLoadResult r = loadSceneText(world, sceneText(R"("objects": [
        {"name": "A", "components": [{"type": "Door", "fields": {"decal": {"asset": "texture", "name": "gps/satu"}}}]},
        {"name": "B", "components": [{"type": "Door", "fields": {"decal": {"asset": "texture", "name": "gps/satu"}}}]},
        {"name": "C", "components": [{"type": "Door", "fields": {"decal": {"asset": "texture", "name": "gps/none"}}}]},
        {"name": "D", "components": [{"type": "Door", "fields": {"decal": {"asset": "clip", "name": "gps/satu"}}}]},
        {"name": "E", "components": [{"type": "Door", "fields": {"decal": {"asset": "texture", "name": "../../etc/passwd"}}}]},
        {"name": "F", "components": [{"type": "Door", "fields": {"decal": null}}]}])"),
                                      "Assets.scene");
    ASSERT_EQ(r.roots.size(), 6u);
    auto decal = [&](int i) { return r.roots[size_t(i)]->getComponent<Door>()->decal; };
    ASSERT_TRUE(decal(0));
    EXPECT_EQ(decal(0)->name, "gps/satu");
    // Equal pointers show that A and B share one texture, not two loaded from the same name.
    EXPECT_EQ(decal(0), decal(1));
    EXPECT_EQ(loads["gps/satu"], 1);
    EXPECT_EQ(loads["gps/none"], 1);
    EXPECT_EQ(loads.size(), 2u);  // the unsafe name never reached the loader
    for (int i : {2, 3, 4, 5}) EXPECT_FALSE(decal(i));
    // Four decals are empty but only three are faults: C fails to load, D names the wrong kind and
    // E has a refused name, while the null in F is a valid way to say there is no asset.
    EXPECT_EQ(r.faults, 3);
    EXPECT_TRUE(log.contains(
        "Assets.scene: object 'C' component Door field 'decal': texture 'gps/none': could not be loaded"));
    EXPECT_TRUE(
        log.contains("object 'D' component Door field 'decal': expected a texture asset, got a clip one"));
    EXPECT_TRUE(log.contains(
        "object 'E' component Door field 'decal': texture '../../etc/passwd': not a name inside"));
}

}  // namespace
