// Reading controllers from files: each fault of a broken file reported with file and path, the
// sound rest kept, and no input, however mangled, ending in a crash or an unusable controller.
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include "AnimationTestSupport.h"
#include "platform/animation/HumanClips.h"

using namespace ak;
using ak::test::AnimationWorld;

namespace {

// Binary mode writes the bytes as given, without line-end conversion. The temporary stream closes
// at the end of its statement, so the loader finds the complete text.
std::string writeFile(const std::string& name, const std::string& text) {
    auto dir = std::filesystem::path(AK_BINARY_DIR) / "test_animation_files";
    std::filesystem::create_directories(dir);
    auto p = dir / name;
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
}

// A file that cannot be opened gives an empty string, not an error, so the caller has to check for
// that.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// One layer "Base" over two parameters, with the given states.
std::string layer(const std::string& states, const std::string& extra = "") {
    // The extra text lands directly before the "states" key, so it must end with a comma, as in
    // "weight": 2 followed by one. The states are passed as comma-separated objects without the
    // brackets.
    return R"({"parameters": [{"name": "Go", "type": "bool"}, {"name": "Speed", "type": "float"}],
               "layers": [{"name": "Base", )" +
           extra + R"("states": [)" + states + "]}]}";
}

// A sound state placed after faulty ones, to show that reading goes on past them. It is also the
// target of the transitions below.
const char* kGoodB = R"({"name": "B", "length": 1})";

using Check = std::function<void(const AnimatorController&)>;

// One broken file and what to expect of it. A null check means only the reports are compared,
// except for faults that spoil the whole file, where the test requires that no controller comes
// back.
struct BrokenCase {
    std::string json;
    std::string fault;  // after "broken.json: "
    Check keeps;        // what must survive, when anything should
};

std::vector<BrokenCase> brokenCases() {
    // The returned check owns its copy of the names, because it runs after this function has
    // returned. It compares names in order, so a kept state in the wrong place fails too.
    auto statesKept = [](std::vector<std::string> names) {
        return [names](const AnimatorController& c) {
            // These ASSERTs leave only the check itself, so a failing case does not stop the
            // remaining ones. They come first because the loop indexes both lists.
            ASSERT_EQ(c.layers.size(), 1u);
            ASSERT_EQ(c.layers[0].states.size(), names.size());
            for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(c.layers[0].states[i].name, names[i]);
        };
    };
    // Counts the transitions that survive in one state. Most users of it put one bad and one sound
    // transition into state 0 and expect 1 to be left.
    auto transitions = [](size_t state, size_t count) {
        return [state, count](const AnimatorController& c) {
            ASSERT_GT(c.layers.size(), 0u);
            ASSERT_GT(c.layers[0].states.size(), state);
            EXPECT_EQ(c.layers[0].states[state].transitions.size(), count);
        };
    };
    // An empty list of names is a valid expectation: it demands that no parameter survives, as for
    // the one whose type is "colour".
    auto paramNames = [](std::vector<std::string> names) {
        return [names](const AnimatorController& c) {
            ASSERT_EQ(c.parameters.size(), names.size());
            for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(c.parameters[i].name, names[i]);
        };
    };
    const std::string toB = R"({"to": "B", "conditions": [{"parameter": "Go", "mode": "true"}]})";
    // State A, at index 0, carries the given transitions, and B follows so that they have
    // somewhere to go. This is why the fault paths below begin with layers[0].states[0].
    auto withTransitions = [&](const std::string& ts) {
        return layer(R"({"name": "A", "length": 1, "transitions": [)" + ts + "]}, " + kGoodB);
    };
    // The faulty condition sits in transition 0 and a sound transition follows. One survivor
    // therefore means that the transition was dropped as a whole, not kept without its bad
    // condition.
    auto cond = [&](const std::string& c) {
        return withTransitions(R"({"to": "B", "conditions": [)" + c + "]}, " + toB);
    };
    // Fault paths use zero-based positions: of two states both named "A", the second is reported
    // as states[1]. Apart from the whole-file faults, each case has one defect, so its report is
    // not mixed up with another's.
    return {
        {R"({"layers": [)", "not valid JSON", nullptr},
        {"[]", "expected a controller object", nullptr},
        {R"({"version": 2, "layers": [{"name": "L", "states": [{"name": "S", "length": 1}]}]})",
         "version: version 2 is not known; reading as 1", nullptr},
        {R"({"parameters": []})", "layers: no layers; the controller animates nothing",
         [](const AnimatorController& c) { EXPECT_TRUE(c.layers.empty()); }},
        {R"({"parameters": [{"type": "bool"}, {"name": "Ok", "type": "int"}], "layers": []})",
         "parameters[0].name: missing or empty; parameter dropped", paramNames({"Ok"})},
        {R"({"parameters": [{"name": "Go", "type": "bool"}, {"name": "Go", "type": "float"}], "layers": []})",
         "parameters[1].name: \"Go\" is already a parameter; dropped", paramNames({"Go"})},
        {R"({"parameters": [{"name": "X", "type": "colour"}], "layers": []})",
         "parameters[0].type: \"colour\" is not one of \"bool\", \"int\", \"float\", \"trigger\"",
         paramNames({})},
        {R"({"parameters": [{"name": "X", "type": "int", "default": 1.5}], "layers": []})",
         "parameters[0].default: expected a whole number, got 1.5; using 0",
         [](const AnimatorController& c) {
             // The parameter must survive with its bad default replaced. 1.5 is not rounded to 1
             // or 2 but falls back to 0.
             ASSERT_EQ(c.parameters.size(), 1u);
             EXPECT_EQ(c.parameters[0].defaultInt, 0);
         }},
        {layer(R"({"name": "A", "length": 1}, {"name": "B", "length": 1, "speed": "fast"})"),
         "layers[0].states[1].speed: expected a number, got \"fast\"; using 1", statesKept({"A", "B"})},
        {layer(R"({"name": "A", "length": -1})"), "layers[0].states[0].length: -1 is outside",
         statesKept({"A"})},
        {layer(R"({"name": "A"})"),
         "layers[0].states[0].length: missing and no clip to take it from; using 1 s",
         [](const AnimatorController& c) { EXPECT_FLOAT_EQ(c.layers[0].states[0].length, 1.0f); }},
        {layer(R"({"name": "A", "length": 1}, {"name": "A", "length": 2}, )" + std::string(kGoodB)),
         "layers[0].states[1].name: \"A\" is already a state of layer \"Base\"; dropped",
         statesKept({"A", "B"})},
        {layer(R"({"length": 1}, )" + std::string(kGoodB)),
         "layers[0].states[0].name: missing or empty; state dropped", statesKept({"B"})},
        {layer(R"({"name": "A", "clip": "flap", "length": 1})"),
         "layers[0].states[0].clip: clip \"flap\" is not in the clip library; the state keeps time but moves "
         "nothing",
         statesKept({"A"})},
        {layer(R"({"name": "A", "clipFile": "nothere.json", "length": 1})"),
         "layers[0].states[0].clipFile: no usable clip in \"nothere.json\"", statesKept({"A"})},
        {layer(R"({"name": "A", "clipFile": "../../outside.json", "length": 1})"),
         "layers[0].states[0].clipFile: \"../../outside.json\" is not a relative name inside the "
         "controller's folder",
         statesKept({"A"})},
        {layer(R"({"name": "A", "length": 1, "speedParameter": "Go"})"),
         "layers[0].states[0].speedParameter: \"Go\" is not a float parameter; speed is not multiplied",
         [](const AnimatorController& c) { EXPECT_EQ(c.layers[0].states[0].speedParameter, -1); }},
        {layer(R"({"name": "A", "length": 1})", R"("defaultState": "Q", )"),
         "layers[0].defaultState: no state \"Q\" in layer \"Base\"; starting in \"A\"", statesKept({"A"})},
        {layer(""), "layers[0].states: layer \"Base\" has no sound state; layer dropped",
         [](const AnimatorController& c) { EXPECT_TRUE(c.layers.empty()); }},
        {layer(R"({"name": "A", "length": 1})", R"("blending": "additive", )"),
         "layers[0].blending: additive layers are not supported; blending as override", statesKept({"A"})},
        {layer(R"({"name": "A", "length": 1})", R"("weight": 2, )"),
         "layers[0].weight: 2 is outside 0 .. 1; using 1", statesKept({"A"})},
        {withTransitions(R"({"to": "Z", "exitTime": 1}, )" + toB),
         "layers[0].states[0].transitions[0].to: no state \"Z\" in layer \"Base\"; transition dropped",
         transitions(0, 1)},
        {cond(R"({"parameter": "Nope", "mode": "true"})"),
         "layers[0].states[0].transitions[0].conditions[0].parameter: no parameter \"Nope\"",
         transitions(0, 1)},
        {cond(R"({"parameter": "Go", "mode": "greater", "value": 1})"),
         "layers[0].states[0].transitions[0].conditions[0].mode: \"greater\" does not apply to the bool "
         "parameter \"Go\"",
         transitions(0, 1)},
        {cond(R"({"parameter": "Speed", "mode": "trigger"})"),
         "layers[0].states[0].transitions[0].conditions[0].mode: \"trigger\" does not apply to the float "
         "parameter \"Speed\"",
         transitions(0, 1)},
        {cond(R"({"parameter": "Speed", "mode": "less"})"),
         "layers[0].states[0].transitions[0].conditions[0].value: missing; a comparison needs a value",
         transitions(0, 1)},
        {cond(R"({"parameter": "Speed", "mode": "less", "value": "slow"})"),
         "layers[0].states[0].transitions[0].conditions[0].value: expected a number, got \"slow\"",
         transitions(0, 1)},
        {cond(R"({"parameter": "Speed", "mode": "roughly", "value": 1})"),
         "layers[0].states[0].transitions[0].conditions[0].mode: \"roughly\" is not one of",
         transitions(0, 1)},
        {withTransitions(R"({"to": "B"}, )" + toB),
         "layers[0].states[0].transitions[0]: has neither conditions nor an exit time and would fire on "
         "every frame; dropped",
         transitions(0, 1)},
        {withTransitions(R"({"to": "B", "exitTime": 0.5, "duration": -1})"),
         "layers[0].states[0].transitions[0].duration: -1 is outside",
         [](const AnimatorController& c) {
             // A negative duration falls back to the default of 0.25 and is not clamped to 0,
             // which would turn the blend into a cut. Using at(0) makes a dropped transition fail
             // the test instead of reading past the end.
             EXPECT_FLOAT_EQ(c.layers[0].states[0].transitions.at(0).duration, 0.25f);
         }},
        {withTransitions(
             R"({"to": "B", "exittime": 0.5, "conditions": [{"parameter": "Go", "mode": "true"}]})"),
         "layers[0].states[0].transitions[0].exittime: unknown key; ignored",
         [](const AnimatorController& c) {
             // Keys are case-sensitive, so "exittime" sets no exit time. The transition still
             // survives, because its condition is enough to trigger it.
             EXPECT_FALSE(c.layers[0].states[0].transitions.at(0).hasExitTime);
         }},
        {withTransitions(
             R"({"to": "B", "hasExitTime": false, "exitTime": 0.5, "conditions": [{"parameter": "Go", "mode": "true"}]})"),
         "layers[0].states[0].transitions[0].exitTime: ignored, since hasExitTime is false",
         transitions(0, 1)},
        {withTransitions(R"({"to": "B", "exitTime": 0.5, "duration": 0.2, "normalizedDuration": 0.5})"),
         "layers[0].states[0].transitions[0]: has both \"duration\" and \"normalizedDuration\"; using "
         "\"duration\"",
         [](const AnimatorController& c) {
             // Of two competing durations the one in seconds wins: the flag must say fixed, and
             // the value must be 0.2, not the normalized 0.5.
             const AnimatorTransition& t = c.layers[0].states[0].transitions.at(0);
             EXPECT_TRUE(t.fixedDuration);
             EXPECT_FLOAT_EQ(t.duration, 0.2f);
         }},
        {withTransitions(R"({"to": "B", "exitTime": 1, "canTransitionToSelf": true})"),
         "layers[0].states[0].transitions[0].canTransitionToSelf: unknown key; ignored", transitions(0, 1)},
        {layer(R"({"name": "A", "length": 1}, 7)"),
         "layers[0].states[1]: expected a state object, got 7; dropped", statesKept({"A"})},
    };
}

TEST(ControllerLoader, BrokenFilesReportEachFaultWithFileAndPathAndKeepTheRest) {
    for (const BrokenCase& c : brokenCases()) {
        // A fresh capture per case, opened before loading, keeps the warnings of one file out of
        // the next one's count.
        log::Capture cap;
        ControllerLoad load = loadAnimatorController(writeFile("broken.json", c.json));
        const std::string expected = "broken.json: " + c.fault;
        bool found = false;
        // Other faults may be reported as well; one containing the expected text is enough. The
        // comparison includes the file name, so a report without it does not match.
        for (const std::string& f : load.faults) found = found || f.find(expected) != std::string::npos;
        EXPECT_TRUE(found) << "expected \"" << expected << "\" for\n"
                           << c.json << "\ngot:\n"
                           << (load.faults.empty() ? std::string("nothing") : load.faults.front());
        EXPECT_TRUE(cap.contains(expected)) << "and the same line in the log";
        // Comparing the two counts catches a fault returned but not logged, and also a warning
        // logged but missing from the returned list.
        EXPECT_EQ(load.faults.size(), static_cast<size_t>(cap.count(log::Level::Warning)))
            << "every fault is logged, nothing else is";
        if (c.keeps) {
            // A failure here ends the whole test and skips the cases after it, since the next line
            // would dereference a null controller.
            ASSERT_NE(load.controller, nullptr) << c.json;
            c.keeps(*load.controller);
        } else if (c.fault.find("not valid JSON") != std::string::npos ||
                   c.fault.find("expected a controller") != std::string::npos) {
            // Text that is not JSON, or whose top level is not an object, leaves nothing to keep.
            // A case without a check that has some other fault, such as the unknown version, gets
            // past both branches.
            EXPECT_EQ(load.controller, nullptr);
        }
    }
}

TEST(ControllerLoader, UnreadableFilesGiveNoControllerAndSayWhy) {
    // The suffix turns a file that was just written into a path that does not exist, in a folder
    // that does.
    ControllerLoad missing = loadAnimatorController(writeFile("x.json", "{}") + ".absent");
    EXPECT_EQ(missing.controller, nullptr);
    ASSERT_EQ(missing.faults.size(), 1u);
    EXPECT_NE(missing.faults[0].find("x.json.absent: cannot open the file"), std::string::npos);

    // A directory exists but holds no text to read. Only the presence of a fault is checked, not
    // its wording.
    ControllerLoad dir = loadAnimatorController(std::filesystem::path(AK_BINARY_DIR).string());
    EXPECT_EQ(dir.controller, nullptr);
    EXPECT_FALSE(dir.faults.empty());

    // An empty file can be opened, so it must be reported as invalid JSON and not as a file that
    // could not be opened.
    ControllerLoad empty = loadAnimatorController(writeFile("empty.json", ""));
    EXPECT_EQ(empty.controller, nullptr);
    ASSERT_FALSE(empty.faults.empty());
    EXPECT_NE(empty.faults[0].find("not valid JSON"), std::string::npos);
}

// The loader's promise to the animator: whatever it returns indexes only what exists.
void expectUsable(const AnimatorController& c) {
    // A controller without layers passes, since it has nothing to index. A layer that is present
    // must have at least one state and a default state within range.
    for (const AnimatorLayer& l : c.layers) {
        ASSERT_FALSE(l.states.empty());
        ASSERT_GE(l.defaultState, 0);
        ASSERT_LT(l.defaultState, static_cast<int>(l.states.size()));
        // Used both for the layer's any-state transitions and for those of each state, since both
        // kinds index states of the same layer. An ASSERT inside leaves only this lambda, so the
        // remaining states are still checked.
        auto checkTransitions = [&](const std::vector<AnimatorTransition>& ts) {
            for (const AnimatorTransition& t : ts) {
                ASSERT_GE(t.to, 0);
                ASSERT_LT(t.to, static_cast<int>(l.states.size()));
                // A transition with neither a condition nor an exit time would fire on every
                // frame, so the loader has to drop it.
                ASSERT_TRUE(t.hasExitTime || !t.conditions.empty());
                // Zero is allowed and means a cut. The finite check is needed as well, because
                // infinity would pass the comparison with 0.
                ASSERT_TRUE(std::isfinite(t.duration) && t.duration >= 0);
                for (const AnimatorCondition& cond : t.conditions) {
                    // A condition must name an existing parameter, so -1 is not accepted here,
                    // unlike for the speed parameter further down.
                    ASSERT_GE(cond.parameter, 0);
                    ASSERT_LT(cond.parameter, static_cast<int>(c.parameters.size()));
                }
            }
        };
        checkTransitions(l.anyState);
        for (const AnimatorState& s : l.states) {
            // Infinity would satisfy the minimum on its own, hence both tests. The minimum also
            // rules out zero and negative lengths.
            ASSERT_TRUE(std::isfinite(s.length) && s.length >= AnimationClip::kMinLength);
            ASSERT_TRUE(std::isfinite(s.speed));
            // Only the upper bound is checked, because -1 is the valid mark for a state whose
            // speed no parameter multiplies.
            ASSERT_LT(s.speedParameter, static_cast<int>(c.parameters.size()));
            checkTransitions(s.transitions);
        }
    }
}

class ControllerFuzz : public AnimationWorld {};

TEST_F(ControllerFuzz, MangledFilesNeverCrashAndAlwaysGiveAUsableController) {
    ClipLibrary clips;
    // The library is filled before parsing so that clip names in the damaged text can be looked
    // up. It stays alive through all the rounds.
    human::addHumanClips(clips);
    const std::string original = readFile(std::string(AK_ASSET_DIR) + "/animation/character.json");
    // Without this check a missing asset would go unnoticed at first: no edits would be made to an
    // empty text, and every round would parse nothing.
    ASSERT_FALSE(original.empty());
    // These characters come from JSON's own syntax: brackets, quotes, digits and letters of its
    // literals. Edits drawn from them often leave text that still parses, so the damage reaches
    // the controller reader.
    const std::string junk = "{}[],:\"0123456789.-eE truefalsnl\\";
    // The fixed seed makes a failing round repeatable. The standard fixes this generator's
    // sequence, and taking remainders directly avoids the library distributions, whose results may
    // differ between implementations.
    std::mt19937 rng(12345);
    int usable = 0;
    for (int round = 0; round < 400; ++round) {
        std::string text = original;
        const int edits = 1 + static_cast<int>(rng() % 4);
        // Each round makes one to four edits. Deletions can shorten the text, and the emptiness
        // test keeps the remainder below from dividing by zero.
        for (int e = 0; e < edits && !text.empty(); ++e) {
            size_t at = rng() % text.size();
            switch (rng() % 3) {
                case 0:
                    // Removes 1 to 12 characters. Near the end of the text erase() removes only
                    // what is left, so the count needs no limit.
                    text.erase(at, 1 + rng() % 12);
                    break;
                case 1:
                    text[at] = junk[rng() % junk.size()];
                    break;
                default:
                    text.insert(at, 1, junk[rng() % junk.size()]);
                    break;
            }
        }
        log::Capture cap;
        ControllerLoad load = parseAnimatorController(text, "mangled.json", &clips);
        for (const std::string& f : load.faults) {
            // Searching backwards from position 0 can match only at the start, so this checks that
            // the fault begins with the name passed to the parser.
            ASSERT_EQ(f.rfind("mangled.json: ", 0), 0u) << f;
            ASSERT_EQ(f.find("unexpected fault"), std::string::npos) << f;
        }
        // Refusing the text is a valid outcome; only a controller that was returned has to be
        // usable.
        if (!load.controller) continue;
        ++usable;
        expectUsable(*load.controller);
        // Running an animator costs far more than parsing, so only rounds 0, 8, 16 and so on do
        // it, at most 50 of the 400.
        if (round % 8 == 0) {
            // And an animator runs whatever came out, driven with every parameter.
            SceneObject* fig = world.createObject("Fuzzed");
            Animator* a = animatorOn(fig, load.controller);
            // All three setters are called for each parameter whatever its type, so calls that do
            // not fit the type are exercised along with those that do.
            for (const AnimatorParameter& p : load.controller->parameters) {
                a->setFloat(p.name, 2.0f);
                a->setBool(p.name, true);
                a->setTrigger(p.name);
            }
            frames(12);
            // Removing the figure keeps later rounds from updating the earlier ones' animators as
            // well.
            world.destroy(fig);
        }
    }
    // Guards the test itself: if nearly all the texts were refused as invalid JSON, the checks
    // above would hardly run and the test would pass without showing much.
    EXPECT_GT(usable, 25) << "enough damage gets past the JSON parser to test the reader itself";
}

}  // namespace
