// Broken scene files: each fault is reported with its place and the rest of the file still loads;
// files that are not scene files load nothing; limits hold against deep, long and exploding
// input; and truncated or damaged bytes never crash the loader nor invent values.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/core/Log.h"
#include "platform/scenefile/SceneFileTestTypes.h"

using namespace ak;
using namespace sftest;

namespace {

// Scene text goes through loadSceneText into a new World, and the tests read the outcome from the
// result's read flag, fault count and roots, from captured log lines, and from the objects that
// were made. The component types must be registered before any load, as the files name them by
// text. Early tests plant one known mistake and expect its exact message; later ones strain the
// limits; the last two cut or damage a sound file many times over and check only what must hold
// for any input.
class SceneFileFaults : public ::testing::Test {
protected:
    void SetUp() override { registerTypes(); }
};

// A file with the case's objects and templates, and a sound object after them.
std::string fileWith(const std::string& objects, const std::string& templates = "") {
    // The parts are pasted in as raw JSON. objects must hold at least one entry and no trailing
    // comma, because ", {rest}" follows it; templates may stay empty. The object with the id
    // "rest" is both the proof that loading went on and a target that the cases can refer to.
    return R"({"format": "antarkota-scene", "version": 1, "templates": [)" + templates +
           R"(], "objects": [)" + objects +
           R"(, {"id": "rest", "name": "Rest", "components": [{"type": "Door", "fields": {"angle": 5}}]}]})";
}

// Both the object and its component carry an id, so a case can aim a reference at either: "cc" is
// the Counter itself, "c" the object around it.
const std::string kCounter = R"({"id": "c", "name": "C", "components": [{"type": "Counter", "id": "cc"}]})";

// what labels the case in a failure, objects and templates go to fileWith, and message is looked
// for as a part of a log line, so a row may leave out the file name or the start of the place.
struct BrokenCase {
    const char* what;
    std::string objects;
    std::string templates;
    const char* message;
    const char* stillThere;  // an object of the broken part that should load all the same
};

TEST_F(SceneFileFaults, EachFaultIsReportedWithItsPlaceAndTheRestLoads) {
    // Each row may hold only one mistake, since the loop below demands exactly one fault. Where
    // the mistake costs the whole entry, as with the unknown template 'Ghost', the row adds a
    // sound object "After" for the last check to find. A row with a bad field names its own object
    // there, because losing a field must not lose the object.
    const BrokenCase cases[] = {
        {"text for a number",
         R"({"name": "Bus", "children": [{"name": "Door", "components": [{"type": "Door", "fields": {"angle": "fast"}}]}]})",
         "",
         "GamePlay.scene: object 'Bus/Door' component Door field 'angle': expected a number, got \"fast\"",
         "Door"},
        {"unknown component type", R"({"name": "A", "components": [{"type": "Nope"}, {"type": "Door"}]})", "",
         "GamePlay.scene: object 'A': unknown component type 'Nope'; it is left out", "A"},
        {"unknown field", R"({"name": "A", "components": [{"type": "Door", "fields": {"angel": 3}}]})", "",
         "object 'A' component Door: Door has no field 'angel'; it is ignored", "A"},
        {"whole number too big",
         R"({"name": "A", "components": [{"type": "Door", "fields": {"hits": 3000000000}}]})", "",
         "field 'hits': 3000000000 is out of range for this field", "A"},
        {"fraction for a whole number",
         R"({"name": "A", "components": [{"type": "Door", "fields": {"hits": 2.5}}]})", "",
         "field 'hits': expected a whole number, got 2.5", "A"},
        {"unknown enum name",
         R"({"name": "A", "components": [{"type": "Door", "fields": {"side": "Tengah"}}]})", "",
         "field 'side': expected one of the type's names (or its number), got \"Tengah\"", "A"},
        {"unknown key name",
         R"({"name": "A", "components": [{"type": "Door", "fields": {"key": "Spacebar"}}]})", "",
         "field 'key': expected one of the type's names (or its number), got \"Spacebar\"", "A"},
        {"short vector", R"({"name": "A", "components": [{"type": "Door", "fields": {"axis": [1, 2]}}]})", "",
         "field 'axis': expected [x, y, z], got [1,2]", "A"},
        {"bad colour", R"({"name": "A", "components": [{"type": "Door", "fields": {"tint": "#12345"}}]})", "",
         "field 'tint': expected [r, g, b], [r, g, b, a] or \"#rrggbb\", got \"#12345\"", "A"},
        {"dangling reference",
         R"({"name": "A", "components": [{"type": "Door", "fields": {"hinge": {"ref": "ghost"}}}]})", "",
         "object 'A' component Door field 'hinge': refers to 'ghost', which no object or component of this "
         "file has",
         "A"},
        {"dangling reference in a list",
         R"({"name": "A", "components": [{"type": "Bus", "fields": {"stops": [{"ref": "rest"}, {"ref": "ghost"}]}}]})",
         "", "field 'stops': element 1: refers to 'ghost', which no object or component of this file has",
         "A"},
        {"reference of the wrong type",
         kCounter + R"(, {"name": "B", "components": [{"type": "Bus", "fields": {"door": {"ref": "cc"}}}]})",
         "", "field 'door': the reference {\"ref\":\"cc\"} leads to no component of the field's type", "B"},
        {"component missing on the object",
         kCounter +
             R"(, {"name": "B", "components": [{"type": "Bus", "fields": {"door": {"ref": "c", "component": "Door"}}}]})",
         "", "field 'door': 'C' has no component Door", "B"},
        {"bad path",
         R"({"name": "B", "components": [{"type": "Bus", "fields": {"seat": {"ref": "rest", "path": "Nowhere"}}}]})",
         "", "field 'seat': 'Rest' has no child \"Nowhere\"", "B"},
        {"duplicate id", R"({"id": "x", "name": "X1"}, {"id": "x", "name": "X2"})", "",
         "object 'X2': the id 'x' is taken already (by object 'X1'); this one is ignored", "X2"},
        {"templates containing each other", R"({"instance": "A", "name": "UseA"})",
         R"({"name": "A", "root": {"children": [{"instance": "B"}]}}, {"name": "B", "root": {"children": [{"instance": "A"}]}})",
         "template 'A' would contain itself (A > B > A); this copy is left out", "UseA"},
        {"unknown template", R"({"instance": "Ghost", "name": "G"}, {"name": "After"})", "",
         "object 'G': no template is named 'Ghost'; it is left out", "After"},
        {"reference into a template",
         R"({"name": "A", "components": [{"type": "Door", "fields": {"hinge": {"ref": "t.in"}}}]})",
         R"({"name": "T", "root": {"children": [{"id": "t.in", "name": "In"}]}})",
         "field 'hinge': refers to 't.in' inside template 'T'; refer to a copy", "A"},
        {"template holding the scene", R"({"instance": "T", "name": "Copy"})",
         R"({"name": "T", "root": {"components": [{"type": "Door", "fields": {"hinge": {"ref": "rest"}}}]}})",
         "template 'T' object 'T' component Door field 'hinge': refers to 'rest' in the scene", "Copy"},
        {"layer out of range", R"({"name": "L", "layer": 40})", "",
         "object 'L': \"layer\" should be a whole number from 0 to 31, got 40", "L"},
        {"misspelt key", R"({"name": "K", "chidren": []})", "",
         "object 'K': it has an unknown key 'chidren'; it is ignored", "K"},
        {"bad position", R"({"name": "T", "transform": {"position": [0, "x", 0]}})", "",
         "object 'T': transform position: expected [x, y, z], got [0,\"x\",0]", "T"},
        {"binding to an unknown operation",
         kCounter +
             R"(, {"name": "B", "components": [{"type": "Button", "fields": {"onClick": {"target": {"ref": "cc"}, "operation": "Lompat"}}}]})",
         "", "field 'onClick': Counter has no operation 'Lompat'", "B"},
        {"argument to an operation without one",
         kCounter +
             R"(, {"name": "B", "components": [{"type": "Button", "fields": {"onClick": {"target": {"ref": "cc"}, "operation": "Tambah", "argument": 1}}}]})",
         "", "field 'onClick': Counter.Tambah takes no argument, yet the binding gives 1", "B"},
        {"binding without an operation",
         kCounter +
             R"(, {"name": "B", "components": [{"type": "Button", "fields": {"onClick": {"target": {"ref": "cc"}}}}]})",
         "",
         "field 'onClick': expected {\"target\": reference, \"operation\": name}, got "
         "{\"target\":{\"ref\":\"cc\"}}",
         "B"},
        {"type without a default constructor", R"({"name": "F", "components": [{"type": "Fixed"}]})", "",
         "object 'F' component Fixed: this type cannot be made from a file", "F"},
        {"entry that is no object", R"(42, {"name": "After"})", "",
         "GamePlay.scene: objects[0]: expected an object entry, got 42", "After"},
        {"component without a type", R"({"name": "A", "components": [{"fields": {}}]})", "",
         "object 'A': components[0] has no \"type\"; it is left out", "A"},
        {"codec that throws",
         R"({"name": "F", "components": [{"type": "Fragile", "fields": {"stubborn": 1}}]})", "",
         "object 'F' component Fragile field 'stubborn': reading it failed: the codec gave up", "F"},
        {"template root as an instance", R"({"name": "After"})",
         R"({"name": "V", "root": {"instance": "Other"}})",
         "template 'V': its root cannot be an instance of another template", "After"},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        log::Capture log;
        SceneLoadResult r = loadSceneText(world, fileWith(c.objects, c.templates), "GamePlay.scene");
        // A failed ASSERT leaves the whole test, so the remaining cases do not run; the EXPECT
        // checks below let the loop go on to the next case.
        ASSERT_TRUE(r.read);
        EXPECT_TRUE(log.contains(c.message))
            << (log.entries().empty() ? "(no log)" : log.entries().front().text);
        // One mistake gives one fault and one error line. A knock-on report would break this: the
        // templates A > B > A must be reported once, not again for B.
        EXPECT_EQ(r.faults, 1);
        EXPECT_EQ(log.count(log::Level::Error), 1);
        SceneObject* rest = findAny(world, "Rest");
        ASSERT_NE(rest, nullptr);
        EXPECT_EQ(rest->getComponent<Door>()->angle, 5.0f);
        EXPECT_NE(findAny(world, c.stillThere), nullptr);
    }
}

TEST_F(SceneFileFaults, FilesThatAreNotSceneFilesLoadNothing) {
    const struct {
        const char* what;
        std::string text;
        const char* message;
    } cases[] = {
        {"empty", "", "Bad.scene: not a scene file:"},
        {"not JSON", "bus: yes\n", "Bad.scene: not a scene file: parse error at line 1, column 1"},
        {"a list at the top", "[1, 2]", "expected a JSON object at the top, got [1,2]"},
        {"another format", R"({"format": "other", "version": 1, "objects": [{"name": "X"}]})",
         "\"format\" should be \"antarkota-scene\", got \"other\""},
        {"no format", R"({"version": 1, "objects": [{"name": "X"}]})",
         "\"format\" should be \"antarkota-scene\", got nothing"},
        {"newer version", R"({"format": "antarkota-scene", "version": 2, "objects": [{"name": "X"}]})",
         "version 2 is newer than this game reads (1); nothing is loaded"},
        {"version zero", R"({"format": "antarkota-scene", "version": 0, "objects": [{"name": "X"}]})",
         "version 0 is not one this game reads (1)"},
        {"version as text", R"({"format": "antarkota-scene", "version": "1", "objects": [{"name": "X"}]})",
         "\"version\" should be a whole number, got \"1\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        log::Capture log;
        SceneLoadResult r = loadSceneText(world, c.text, "Bad.scene");
        EXPECT_FALSE(r.read);
        EXPECT_EQ(r.faults, 1);
        EXPECT_TRUE(log.contains(c.message))
            << (log.entries().empty() ? "(no log)" : log.entries().front().text);
        // Several of these texts hold a well-formed object "X", so an empty scene shows that the
        // header is judged before anything is made, not that there was nothing to make.
        EXPECT_EQ(world.activeScene().objectCount(), 0u);
    }
}

TEST_F(SceneFileFaults, ATruncatedFileKeepsTheObjectsBeforeTheCut) {
    const std::string whole =
        fileWith(R"({"name": "First", "components": [{"type": "Door", "fields": {"hits": 123}}]},
        {"name": "Second", "components": [{"type": "Door", "fields": {"hits": 456}}]})");
    // Cut in the middle of Second's number: "45" must not pass for 456, nor Second for whole.
    const std::string cut = whole.substr(0, whole.find("456") + 2);
    World world;
    log::Capture log;
    SceneLoadResult r = loadSceneText(world, cut, "Cut.scene");
    ASSERT_TRUE(r.read);
    EXPECT_TRUE(log.contains("Cut.scene: not valid JSON: parse error at line"));
    EXPECT_TRUE(log.contains("what comes before it is loaded"));
    EXPECT_TRUE(log.contains("object 'Second': is cut off where the file breaks; it is left out"));
    // "Rest" stands after the cut, so it is lost along with "Second", and "First" is the one root
    // left. The size is asserted because the next lines index the list.
    ASSERT_EQ(r.roots.size(), 1u);
    EXPECT_EQ(r.roots[0]->name(), "First");
    EXPECT_EQ(r.roots[0]->getComponent<Door>()->hits, 123);
    EXPECT_EQ(findAny(world, "Second"), nullptr);

    // A version 12 cut after its first digit must not pass for version 1.
    World w2;
    log.clear();
    SceneLoadResult r2 = loadSceneText(
        w2, R"({"objects": [{"name": "X"}], "format": "antarkota-scene", "version": 1)", "Cut.scene");
    // The object list and the format are complete here, and only the number at the very end is in
    // doubt. A number that runs into the end of the text counts as not given, so the header fails
    // and the finished object "X" is not loaded either.
    EXPECT_FALSE(r2.read);
    EXPECT_TRUE(log.contains("\"version\" should be a whole number, got nothing"));
}

TEST_F(SceneFileFaults, DeepNestingIsLeftOutWithoutExhaustingTheStack) {
    // A field value nested a hundred thousand deep, then a sound object.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    World world;
    log::Capture log;
    SceneLoadResult r = loadSceneText(
        world,
        fileWith(R"({"name": "A", "components": [{"type": "Bus", "fields": {"stops": )" + deep + "}}]}"),
        "Deep.scene");
    ASSERT_TRUE(r.read);
    EXPECT_TRUE(log.contains("values nested deeper than 256 levels are left out"));
    // Only the value is dropped: the object that holds it and the one after it must both survive,
    // so the reader has to find the matching end of the nesting.
    EXPECT_NE(findAny(world, "A"), nullptr);
    EXPECT_EQ(findAny(world, "Rest")->getComponent<Door>()->angle, 5.0f);

    // An object hierarchy deeper than the limit keeps its upper levels.
    std::string chain = R"({"name": "L1")";
    // Each round opens a child list and an object and leaves both open; the next loop closes them
    // with seven "}]" and the last brace closes L1. The result is a single chain of eight objects,
    // L1 down to L8.
    for (int i = 2; i <= 8; ++i) chain += R"(, "children": [{"name": "L)" + std::to_string(i) + "\"";
    for (int i = 2; i <= 8; ++i) chain += "}]";
    chain += "}";
    SceneLoadOptions options;
    options.limits.maxHierarchyDepth = 5;
    World w2;
    log.clear();
    SceneLoadResult r2 = loadSceneText(w2, fileWith(chain), "Tall.scene", options);
    EXPECT_TRUE(log.contains(
        "object 'L1/L2/L3/L4/L5/L6': lies deeper than 5 levels; it is left out, with its children"));
    // L6, L7 and L8 are all lost, yet the fault is counted once, at the place where the limit was
    // crossed.
    EXPECT_EQ(r2.faults, 1);
    EXPECT_NE(findAny(w2, "L5"), nullptr);
    EXPECT_EQ(findAny(w2, "L6"), nullptr);
}

TEST_F(SceneFileFaults, LongListsAndExplodingTemplatesAreCut) {
    SceneLoadOptions options;
    // The limit holds for any array in the file, so the rest of the text has to stay within it.
    // The objects list has two entries, which leaves the six stops as the only array that is cut.
    options.limits.maxArrayElements = 4;
    World world;
    log::Capture log;
    SceneLoadResult r = loadSceneText(
        world,
        fileWith(
            R"({"name": "A", "components": [{"type": "Bus", "fields": {"stops": [{"ref": "rest"}, {"ref": "rest"},
            {"ref": "rest"}, {"ref": "rest"}, {"ref": "rest"}, {"ref": "rest"}]}}]})"),
        "Long.scene", options);
    EXPECT_TRUE(log.contains("an array longer than 4 elements was cut to that length"));
    EXPECT_EQ(findAny(world, "A")->getComponent<Bus>()->stops.size(), 4u);
    EXPECT_EQ(r.faults, 1);

    // Ten copies of ten copies of ... : the object limit stops the growth, not the memory.
    std::string templates;
    // This makes T0 to T5, where each of the first five holds ten copies of the next and T5 holds
    // none. Uncut, the single T0 in the scene would grow to 1 + 10 + 100 + 1000 + 10000 + 100000 =
    // 111111 objects, from a text with only fifty instance entries in its templates.
    for (int level = 0; level < 6; ++level) {
        std::string children;
        for (int k = 0; k < 10 && level < 5; ++k)
            children += std::string(k ? ", " : "") + R"({"instance": "T)" + std::to_string(level + 1) + "\"}";
        templates += std::string(level ? ", " : "") + R"({"name": "T)" + std::to_string(level) +
                     R"(", "root": {"children": [)" + children + "]}}";
    }
    // Back to the defaults first: the array limit of 4 from above would cut the lists of ten
    // children and hide the growth this part is about.
    options = {};
    options.limits.maxObjects = 1000;
    World w2;
    log.clear();
    loadSceneText(w2, fileWith(R"({"instance": "T0"})", templates), "Boom.scene", options);
    EXPECT_TRUE(log.contains("the file makes more than 1000 objects; the rest are left out"));
    // Many copies are refused after the limit is reached, but the log must say so once and not for
    // each of them.
    EXPECT_EQ(log.countContaining("more than 1000 objects"), 1);
    size_t live = 0;
    w2.forEachLiveObject([&](SceneObject&) { ++live; });
    EXPECT_LE(live, 1000u);
}

TEST_F(SceneFileFaults, FaultsPastTheLogLimitAreCountedNotShown) {
    std::string objects;
    for (int i = 0; i < 150; ++i)
        objects +=
            std::string(i ? ", " : "") + R"({"components": [{"type": "Door", "fields": {"angle": "x"}}]})";
    SceneLoadOptions options;
    options.limits.maxLoggedFaults = 20;
    World world;
    log::Capture log;
    SceneLoadResult r = loadSceneText(world, fileWith(objects), "Many.scene", options);
    EXPECT_EQ(r.faults, 150);
    // Twenty faults are shown and one closing line says that more follow, which makes 21. The
    // result still counts all 150, so the log limit must not touch the fault count.
    EXPECT_EQ(log.countContaining("Many.scene:"), 21);
    EXPECT_TRUE(log.contains("Many.scene: further faults are counted but not shown"));
}

// ---- damaged bytes ----

const std::string kSound = R"({"format": "antarkota-scene", "version": 1,
  "templates": [{"name": "Coach", "root": {"id": "t", "components": [{"type": "Bus", "fields": {"door": {"ref": "t.d"}}}],
     "children": [{"id": "t.d", "name": "Door", "components": [{"type": "Door", "fields": {"hits": 12345, "angle": 250}}]}]}}],
  "objects": [
    {"id": "a", "name": "A", "tag": "Player", "layer": 3, "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0]},
     "components": [{"type": "Door", "id": "ad", "fields": {"hits": 12345, "angle": 250, "label": "Pintu", "side": "Kanan",
        "tint": [0.5, 0.5, 0.5], "hinge": {"ref": "a", "path": "Child"}}},
       {"type": "Bus", "fields": {"door": {"ref": "ad"}, "stops": [{"ref": "b"}, {"ref": "c1"}]}}],
     "children": [{"name": "Child", "active": false}]},
    {"id": "b", "instance": "Coach", "name": "B", "overrides": [{"path": "Door", "component": "Door", "fields": {"hits": 12345}}]},
    {"id": "c1", "name": "C", "components": [{"type": "Counter", "id": "cc"},
       {"type": "Button", "fields": {"onClick": {"target": {"ref": "cc"}, "operation": "TambahN", "argument": 3}}}]}
  ]})";

// Thousands of broken loads: keep the console quiet (captures still see every line).
struct QuietConsole {
    // The member is set before the constructor body runs, so it holds the level from before the
    // change, and the destructor puts that back even when a test returns early.
    log::Level saved = log::level();
    QuietConsole() { log::setLevel(log::Level::Off); }
    ~QuietConsole() { log::setLevel(saved); }
};

// Whatever the damage, the numbers that arrive are the file's own, never a cut-off part of one.
void expectOnlyTheFilesValues(World& world) {
    world.forEachLiveObject([](SceneObject& o) {
        if (Door* d = o.getComponent<Door>()) {
            // Zero is what a Door holds when the field did not arrive. The sound file gives 12345
            // and 250 wherever it sets these two fields, so one check fits every Door, and a
            // number cut short, such as 1234 or 25, fails it.
            EXPECT_TRUE(d->hits == 0 || d->hits == 12345) << d->hits;
            EXPECT_TRUE(d->angle == 0.0f || d->angle == 250.0f) << d->angle;
        }
    });
}

TEST_F(SceneFileFaults, EveryTruncationLoadsWithoutCrashOrInventedValues) {
    {
        World world;
        log::Capture log;
        // The uncut file must load without a fault. Otherwise the cuts below would be made from a
        // text that was already broken, and the loop would prove little.
        ASSERT_EQ(loadSceneText(world, kSound, "Sound.scene").faults, 0)
            << (log.entries().empty() ? "" : log.entries().front().text);
    }
    QuietConsole quiet;
    // The cuts run from the empty text to one byte short of the whole; the block above has covered
    // the full length.
    for (size_t n = 0; n < kSound.size(); ++n) {
        World world;
        // The view ends at the cut, but the bytes behind it in kSound are still there and no zero
        // marks the end. The loader has to go by the length it is given, or it would read on into
        // the uncut text.
        SceneLoadResult r = loadSceneText(world, std::string_view(kSound).substr(0, n), "Cut.scene");
        // The file has three top-level objects, A, B and C. Children and the parts of a template
        // copy are not roots, so no cut can give more.
        EXPECT_LE(r.roots.size(), 3u);
        if (!r.read) {
            EXPECT_EQ(world.activeScene().objectCount(), 0u);
        }
        expectOnlyTheFilesValues(world);
        // Frames are run on the half-loaded world as well, so components with missing fields or
        // references must get through their updates, not just through loading.
        world.runFrames(2, 0.02);
        // HasFailure looks at the whole test so far, so the loop stops at the first bad length and
        // names it, instead of repeating one failure for hundreds of cuts.
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << "at a cut of " << n << " bytes";
            break;
        }
    }
}

// Unlike the cuts, these changes can turn one digit into another, so the values that arrive are
// not checked here. What must hold is that loading, pressing the buttons and running a frame all
// come to an end without a crash.
TEST_F(SceneFileFaults, ByteFlipsNeverCrashTheLoader) {
    QuietConsole quiet;
    // The seed is fixed, so every run makes the same damage in the same order. It must not be
    // zero: shifts and exclusive-or would then give zero for ever.
    uint64_t seed = 0x2545F4914F6CDD1DULL;
    auto next = [&] {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed;
    };
    // Signs that JSON gives a meaning to, parts of numbers, a zero byte and two bytes outside
    // ASCII. The list is written as single characters, so no ending zero is added and sizeof is
    // exactly the number of entries.
    const char interesting[] = {'{', '}', '[', ']', '"',  ',',    ':',   '\\',
                                '0', '9', '-', 'e', '\0', '\x80', '\xff'};
    int readCount = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string text = kSound;
        const int flips = 1 + int(next() % 4);
        for (int f = 0; f < flips; ++f) {
            // Changes are made in place, so the length stays the same and each position is valid.
            // The same position can come up twice, and a replacement can equal what was there, so
            // a few rounds may leave the text as it was.
            size_t at = next() % text.size();
            if (next() % 2)
                text[at] = interesting[next() % sizeof(interesting)];
            else
                text[at] = static_cast<char>(text[at] ^ (1 << (next() % 8)));
        }
        World world;
        SceneLoadResult r = loadSceneText(world, text, "Flip.scene");
        readCount += r.read ? 1 : 0;
        // Buttons from a damaged file still call only what exists.
        world.forEachLiveObject([](SceneObject& o) {
            if (Button* b = o.getComponent<Button>()) b->onClick.invoke();
        });
        world.runFrames(1, 0.02);
        if (::testing::Test::HasFailure()) {
            // The generator runs on from round to round, so to get the text of a failing round
            // again the loop has to start from round 0 with the same seed.
            ADD_FAILURE() << "round " << round;
            break;
        }
    }
    // Most damage leaves a readable header: the loader goes on with what is sound.
    EXPECT_GT(readCount, 1000);
}

}  // namespace
