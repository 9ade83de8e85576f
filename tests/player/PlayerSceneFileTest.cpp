// The boarding controller and the vehicle records as scene files name them: the character's
// nested record, the status values by name, and references that follow a template's copies.
#include <gtest/gtest.h>

#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioTypes.h"
#include "platform/core/Log.h"
#include "platform/kits/CharacterMotor.h"
#include "platform/kits/CharacterUserControl.h"
#include "platform/kits/NavMeshObstacle.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneFile.h"
#include "player/BikeComponents.h"
#include "player/CarComponents.h"
#include "player/DoorRecord.h"
#include "player/DriveVehicle.h"
#include "player/PlayerTypes.h"
#include "player/SholatComponents.h"

namespace ak::test {
namespace {

// Two copies of one template plus a plain bus. Within the template the id "w" means the copy's own
// root, and a reference given to a component field finds the component of that field's type on the
// object. The bus shows the other form, an id with a path to a child.
constexpr const char* kWalkerTemplate = R"({
  "format": "antarkota-scene", "version": 1,
  "templates": [{"name": "Walker", "root": {"id": "w", "tag": "Player", "components": [
    {"type": "Rigidbody"}, {"type": "CapsuleCollider"}, {"type": "NavMeshObstacle"},
    {"type": "CharacterMotor"}, {"type": "CharacterUserControl"},
    {"type": "DriveVehicle", "fields": {
      "characterComponents": {"myRigidbody": {"ref": "w"}, "myCollider": {"ref": "w"},
        "myNavMeshObstacle": {"ref": "w"}, "myCharacterMotor": {"ref": "w"},
        "myCharacterUserControl": {"ref": "w"}},
      "Player": {"ref": "w"}, "Sopir": {"ref": "w.body"}, "playerCarStatus": "RollDoor", "playerBikeStatus": "GettingOff"}}],
    "children": [{"id": "w.body", "name": "Body"}]}}],
  "objects": [{"instance": "Walker", "name": "One"}, {"instance": "Walker", "name": "Two"},
    {"id": "bus", "name": "Bus", "components": [{"type": "CarComponents", "fields": {
      "handleTrigger": {"ref": "bus", "path": "Handle"}, "sitPoint": {"ref": "bus", "path": "Seat"},
      "door": {"ref": "bus", "path": "Door"}}}],
     "children": [{"name": "Handle"}, {"name": "Seat"}, {"name": "Door"}]}]
})";

class PlayerSceneFile : public ::testing::Test {
protected:
    // The loader finds components by their registered names, so the types have to be registered
    // before a test loads its text.
    void SetUp() override {
        registerPhysicsTypes();
        registerAudioTypes();
        registerPlayerTypes();
        physicsOf(world);
    }
    World world;
};

TEST_F(PlayerSceneFile, EachCopyOfTheCharacterSwitchesItsOwnParts) {
    SceneLoadResult r = loadSceneText(world, kWalkerTemplate, "walker.json");
    // The two results differ: read says that the text was accepted as a scene, while faults counts
    // the parts reported along the way. The last test has the first true with faults above zero.
    ASSERT_TRUE(r.read);
    EXPECT_EQ(r.faults, 0);
    // The roots come in the order of the file: the two walkers at 0 and 1, the bus at 2.
    ASSERT_EQ(r.roots.size(), 3u);
    DriveVehicle* seen[2] = {};
    for (int i = 0; i < 2; ++i) {
        SceneObject* o = r.roots[static_cast<size_t>(i)];
        auto* dv = o->getComponent<DriveVehicle>();
        ASSERT_NE(dv, nullptr);
        seen[i] = dv;
        const auto& cc = dv->characterComponents;
        EXPECT_EQ(cc.myRigidbody.get(), o->getComponent<Rigidbody>());
        EXPECT_EQ(cc.myCollider.get(), o->getComponent<CapsuleCollider>());
        EXPECT_EQ(cc.myNavMeshObstacle.get(), o->getComponent<NavMeshObstacle>());
        EXPECT_EQ(cc.myCharacterMotor.get(), o->getComponent<CharacterMotor>());
        EXPECT_EQ(cc.myCharacterUserControl.get(), o->getComponent<CharacterUserControl>());
        EXPECT_EQ(dv->Player.get(), o);
        // The scene refers to this child by its id, "w.body", while the test looks it up by its
        // name. The condition avoids following a null pointer when there is no such child.
        EXPECT_EQ(dv->Sopir.get(),
                  o->transform().find("Body") ? &o->transform().find("Body")->object() : nullptr);
        // The statuses are written by name in the file. RollDoor differs from Idle, the value an
        // unread car status keeps, so the name must really have been understood.
        EXPECT_EQ(dv->playerCarStatus, DriveVehicle::PlayerCarStatus::RollDoor);
        EXPECT_EQ(dv->playerBikeStatus, DriveVehicle::PlayerBikeStatus::GettingOff);
    }
    EXPECT_NE(seen[0]->characterComponents.myRigidbody.get(), seen[1]->characterComponents.myRigidbody.get());
    auto* rec = r.roots[2]->getComponent<CarComponents>();
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->handleTrigger->name(), "Handle");
    EXPECT_EQ(rec->sitPoint->name(), "Seat");
    EXPECT_EQ(rec->door->name(), "Door");
}

// The scene text is put together in code: a template for each of the six record types and two
// instances of each, twelve roots in all. A reference has to end at a child of its own copy, never
// at the child of the same name in the other.
TEST_F(PlayerSceneFile, EveryRecordTakesItsFieldsByNameAndEachCopyPointsAtItsOwnParts) {
    struct Case {
        const char* type;
        // A label that selects a group of fields, not a field name as such: "door" adds door,
        // closeDoor and openDoor, "bike" adds Supir and Suara, and anything else adds driving.
        const char* fields;  // besides the anchors every record has
    };
    const Case cases[] = {
        {"CarComponents", "door"},  {"TrainComponents", "door"}, {"HelicopterComponents", "door"},
        {"BoatComponents", "door"}, {"BikeComponents", "bike"},  {"SholatComponents", "mat"},
    };
    std::string templates, objects;
    for (const Case& c : cases) {
        const std::string id = c.type;
        // The type name also serves as the template's id. For the car, the path Handle gives
        // {"ref": "CarComponents", "path": "Handle"}.
        auto ref = [&](const char* path) { return R"({"ref": ")" + id + R"(", "path": ")" + path + R"("})"; };
        std::string fields = R"("handleTrigger": )" + ref("Handle") + R"(, "sitPoint": )" + ref("Seat") +
                             R"(, "driver": )" + ref("Driver");
        if (std::string(c.fields) == "door")
            fields += R"(, "door": )" + ref("Door") + R"(, "closeDoor": )" + ref("CloseSound") +
                      R"(, "openDoor": )" + ref("OpenSound");
        else if (std::string(c.fields) == "bike")
            fields += R"(, "Supir": )" + ref("Rider") + R"(, "Suara": )" + ref("Sound");
        else
            fields += R"(, "driving": false)";
        // The comma goes in front of each entry but the first, because JSON allows none after the
        // last.
        if (!templates.empty()) templates += ",";
        // Each template has the same eight children, whether its record uses them or not. Only the
        // two door sounds carry an AudioSource, since closeDoor and openDoor refer to that
        // component and not to the object.
        templates += R"({"name": ")" + id + R"(", "root": {"id": ")" + id +
                     R"(", "components": [{"type": ")" + id + R"(", "fields": {)" + fields +
                     R"(}}], "children": [{"name": "Handle"}, {"name": "Seat"},
            {"name": "Driver"}, {"name": "Door"}, {"name": "Rider"}, {"name": "Sound"},
            {"name": "CloseSound", "components": [{"type": "AudioSource"}]},
            {"name": "OpenSound", "components": [{"type": "AudioSource"}]}]}})";
        // Both copies of a type are added one after the other. The arithmetic on the root's index
        // further down depends on that.
        for (int copy = 0; copy < 2; ++copy) {
            if (!objects.empty()) objects += ",";
            objects += R"({"instance": ")" + id + R"("})";
        }
    }
    const std::string text = R"({"format": "antarkota-scene", "version": 1, "templates": [)" + templates +
                             R"(], "objects": [)" + objects + "]}";
    SceneLoadResult r = loadSceneText(world, text, "records.json");
    ASSERT_TRUE(r.read);
    EXPECT_EQ(r.faults, 0);
    ASSERT_EQ(r.roots.size(), 2 * std::size(cases));
    for (size_t i = 0; i < r.roots.size(); ++i) {
        SceneObject* root = r.roots[i];
        // Roots 2k and 2k + 1 are the copies of cases[k]. Root 7, for example, is the second copy
        // of cases[3], BoatComponents.
        const Case& c = cases[i / 2];
        SCOPED_TRACE(std::string(c.type) + " copy " + std::to_string(i % 2));
        ASSERT_FALSE(root->components().empty());
        // The record is the only component in its template, so it comes first. The assertion
        // before this keeps front() from being called on an empty list.
        Component* component = root->components().front().get();
        EXPECT_STREQ(component->typeName(), c.type);
        auto* rec = dynamic_cast<BoardingRecord*>(component);
        ASSERT_NE(rec, nullptr);
        // Searches below this root only, so a reference into the other copy fails on the address
        // although the names agree. The child must exist, as the result of find() is followed at
        // once.
        auto child = [&](const char* name) { return &root->transform().find(name)->object(); };
        EXPECT_EQ(rec->handleTrigger.get(), child("Handle"));
        EXPECT_EQ(rec->sitPoint.get(), child("Seat"));
        EXPECT_EQ(rec->driver.get(), child("Driver"));
        // The branch follows the record's actual type and so mirrors the label in the table: four
        // kinds have a door, then comes the bike, and what remains must be a SholatComponents.
        if (auto* d = dynamic_cast<DoorRecord*>(rec)) {
            EXPECT_EQ(d->door.get(), child("Door"));
            EXPECT_EQ(d->closeDoor.get(), child("CloseSound")->getComponent<AudioSource>());
            EXPECT_EQ(d->openDoor.get(), child("OpenSound")->getComponent<AudioSource>());
        } else if (auto* b = dynamic_cast<BikeComponents*>(rec)) {
            EXPECT_EQ(b->Supir.get(), child("Rider"));
            EXPECT_EQ(b->Suara.get(), child("Sound"));
        } else {
            auto* m = dynamic_cast<SholatComponents*>(rec);
            ASSERT_NE(m, nullptr);
            EXPECT_FALSE(m->driving);
        }
    }
}

TEST_F(PlayerSceneFile, BadPartsOfTheCharactersRecordAreReportedAndTheRestIsKept) {
    constexpr const char* text = R"({
      "format": "antarkota-scene", "version": 1,
      "objects": [{"id": "w", "name": "Walker", "components": [
        {"type": "Rigidbody"}, {"type": "CharacterMotor"},
        {"type": "DriveVehicle", "fields": {
          "characterComponents": {"myRigidbody": {"ref": "w"}, "myFoot": {"ref": "w"},
            "myCharacterUserControl": {"ref": "w"}},
          "playerCarStatus": "Flying"}}]}]
    })";
    // Opened before the load, because the faults are logged while the text is being read.
    log::Capture cap;
    SceneLoadResult r = loadSceneText(world, text, "bad.json");
    ASSERT_TRUE(r.read);
    // The text has three bad parts: myFoot is no field of the record, the object lists no
    // CharacterUserControl for the reference to find, and "Flying" is no status. The bound is a
    // minimum, so a part reported more than once does not fail the test.
    EXPECT_GE(r.faults, 3);
    EXPECT_TRUE(cap.contains("myFoot"));
    EXPECT_TRUE(cap.contains("myCharacterUserControl"));
    auto* dv = r.roots[0]->getComponent<DriveVehicle>();
    ASSERT_NE(dv, nullptr);
    // This good reference stands in the same nested record as the two bad ones, so a fault must
    // cost only its own field.
    EXPECT_EQ(dv->characterComponents.myRigidbody.get(), r.roots[0]->getComponent<Rigidbody>());
    // An unknown name leaves the status at Idle.
    EXPECT_EQ(dv->playerCarStatus, DriveVehicle::PlayerCarStatus::Idle);
}

}  // namespace
}  // namespace ak::test
