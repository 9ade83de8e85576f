// Reading an animator controller from JSON. Nothing in the file is trusted: each bad value is
// reported with the file and its path, the part it spoils is left out, and the rest is kept.
#include <cmath>
#include <filesystem>
#include <map>

#include "platform/animation/AnimatorController.h"
#include "platform/animation/AssetReader.h"
#include "platform/animation/ClipLibrary.h"
#include "platform/core/Log.h"
#include "platform/scene/AssetRegistry.h"

namespace ak {

using nlohmann::json;

namespace {

// Turns one parsed JSON root into an AnimatorController, top down: parameters first, then each
// layer with its states, then that layer's transitions. The order matters because later parts
// refer to earlier ones by name, and those names become indices as they are read. Faults go to the
// shared AssetReader, while the bool results tell the caller whether to keep the piece. One
// instance serves one read, since seenParams_ and clipFiles_ are not cleared.
class ControllerReader {
public:
    ControllerReader(AssetReader& r, const ClipLibrary* clips, std::filesystem::path baseDir)
        : r_(r), clips_(clips), baseDir_(std::move(baseDir)) {}

    // Returns null only when the root is not an object. Missing layers, an unknown version or bad
    // parameters are reported and still give a controller, so a caller has to look at the faults
    // as well as the pointer.
    std::shared_ptr<AnimatorController> read(const json& root) {
        if (!root.is_object()) {
            r_.fault("", fmt::format("expected a controller object, got {}", AssetReader::describe(root)));
            return nullptr;
        }
        r_.unknownKeys(root, "", {"version", "name", "parameters", "layers"});
        if (root.contains("version")) {
            // An unknown version does not stop the read: with 2 here a fault is recorded and the
            // same keys are read as for 1.
            int v = r_.integer(root, "version", "", 1);
            if (v != 1) r_.fault("version", fmt::format("version {} is not known; reading as 1", v));
        }
        auto c = std::make_shared<AnimatorController>();
        // Without a name the source's file name stands in, less folder and extension:
        // "anims/door.json" gives "door".
        c->name = r_.string(root, "name", "", std::filesystem::path(r_.source()).stem().string());
        // The helpers reach the controller through this raw pointer while c owns it, so it must be
        // set before readParameters and readLayers run.
        ctl_ = c.get();
        if (const json* params = r_.array(root, "parameters", "")) readParameters(*params);
        // Runs before readLayers, which looks parameters up through findParameter, and once more
        // below when the layers are in place.
        c->finalize();
        const json* layers = r_.array(root, "layers", "");
        if (!layers || layers->empty())
            r_.fault("layers", "no layers; the controller animates nothing");
        else
            readLayers(*layers);
        c->finalize();
        return c;
    }

private:
    // Appends the sound parameters to the controller in file order. A dropped entry leaves no gap,
    // so if the first of three is bad, the second gets index 0; that is why states and conditions
    // refer to parameters by name and not by position.
    void readParameters(const json& params) {
        for (size_t i = 0; i < params.size(); ++i) {
            const json& p = params[i];
            const std::string path = AssetReader::element("parameters", i);
            if (!p.is_object()) {
                r_.fault(path, fmt::format("expected a parameter object, got {}; dropped",
                                           AssetReader::describe(p)));
                continue;
            }
            r_.unknownKeys(p, path, {"name", "type", "default"});
            AnimatorParameter ap;
            ap.name = r_.string(p, "name", path, "");
            if (ap.name.empty()) {
                r_.fault(AssetReader::member(path, "name"), "missing or empty; parameter dropped");
                continue;
            }
            if (seenParams_.count(ap.name)) {
                r_.fault(AssetReader::member(path, "name"),
                         fmt::format("\"{}\" is already a parameter; dropped", ap.name));
                continue;
            }
            if (!p.contains("type")) {
                r_.fault(AssetReader::member(path, "type"), "missing; parameter dropped");
                continue;
            }
            // choice gives the position of the word in this list, which is cast straight to
            // ParameterType, so the order here must match the enum. The fallback of -1 marks a
            // word that does not fit and drops the parameter.
            int t = r_.choice(p, "type", path, {"bool", "int", "float", "trigger"}, -1);
            if (t < 0) continue;
            ap.type = static_cast<ParameterType>(t);
            switch (ap.type) {
                case ParameterType::Bool:
                case ParameterType::Trigger:
                    ap.defaultBool = r_.boolean(p, "default", path, false);
                    break;
                case ParameterType::Int:
                    ap.defaultInt = r_.integer(p, "default", path, 0);
                    break;
                case ParameterType::Float:
                    ap.defaultFloat = r_.number(p, "default", path, 0.0f);
                    break;
            }
            // Recorded only once the parameter is kept, so a dropped entry does not block a later
            // sound one of the same name. It also has to come before the move below, which empties
            // ap.
            seenParams_.emplace(ap.name, 0);
            ctl_->parameters.push_back(std::move(ap));
        }
    }

    // Reads each layer in two passes, states and then transitions, because a transition may point
    // to a state further down the list. A layer reaches the controller only after both passes.
    void readLayers(const json& layers) {
        for (size_t li = 0; li < layers.size(); ++li) {
            const json& lj = layers[li];
            const std::string path = AssetReader::element("layers", li);
            if (!lj.is_object()) {
                r_.fault(path,
                         fmt::format("expected a layer object, got {}; dropped", AssetReader::describe(lj)));
                continue;
            }
            r_.unknownKeys(lj, path,
                           {"name", "weight", "ikPass", "blending", "defaultState", "states", "anyState"});
            AnimatorLayer layer;
            layer.name = r_.string(lj, "name", path, fmt::format("Layer {}", li));
            for (const AnimatorLayer& other : ctl_->layers)
                if (other.name == layer.name) {
                    // The number added is the layer's place in the file: a second "Base" at index
                    // 2 becomes "Base 2". Layers dropped earlier do not count as duplicates, since
                    // the comparison runs over the kept ones.
                    r_.fault(AssetReader::member(path, "name"),
                             fmt::format("\"{}\" is already a layer; named \"{} {}\"", layer.name, layer.name,
                                         li));
                    layer.name = fmt::format("{} {}", layer.name, li);
                }
            layer.defaultWeight = r_.number(lj, "weight", path, 1.0f, 0.0f, 1.0f);
            layer.ikPass = r_.boolean(lj, "ikPass", path, false);
            if (r_.choice(lj, "blending", path, {"override", "additive"}, 0) == 1)
                r_.fault(AssetReader::member(path, "blending"),
                         "additive layers are not supported; blending as override");

            const json* states = r_.array(lj, "states", path);
            const std::string statesPath = AssetReader::member(path, "states");
            std::vector<const json*> stateJson;  // parallel to layer.states, for the second pass
            std::vector<std::string> statePaths;
            if (states)
                for (size_t si = 0; si < states->size(); ++si) {
                    const std::string sp = AssetReader::element(statesPath, si);
                    // readState appends to layer.states exactly when it returns true, so the three
                    // lists stay in step. With states A, a bad one and B, B sits at index 1 in
                    // each of them, while its path still says index 2 as in the file. If they
                    // drifted apart, transitions would land on the wrong state.
                    if (readState((*states)[si], sp, layer)) {
                        stateJson.push_back(&(*states)[si]);
                        statePaths.push_back(sp);
                    }
                }
            // Must come before the code below, which takes layer.states[0] for its message and
            // needs at least one state to start in.
            if (layer.states.empty()) {
                r_.fault(statesPath,
                         fmt::format("layer \"{}\" has no sound state; layer dropped", layer.name));
                continue;
            }
            if (lj.contains("defaultState")) {
                std::string d = r_.string(lj, "defaultState", path, "");
                // Looks among the kept states, so naming a dropped one counts as naming none. The
                // layer then keeps the defaultState it was built with.
                int idx = layer.findState(d);
                if (idx < 0)
                    r_.fault(AssetReader::member(path, "defaultState"),
                             fmt::format("no state \"{}\" in layer \"{}\"; starting in \"{}\"", d, layer.name,
                                         layer.states[0].name));
                else
                    layer.defaultState = idx;
            }
            // Second pass: transitions can name any state of the layer.
            for (size_t si = 0; si < layer.states.size(); ++si)
                if (const json* ts = r_.array(*stateJson[si], "transitions", statePaths[si]))
                    readTransitions(*ts, AssetReader::member(statePaths[si], "transitions"), layer,
                                    layer.states[si].transitions, false);
            // These go to the layer's own list and not to a state. The true flag also admits the
            // canTransitionToSelf key, which is reported as unknown on an ordinary transition.
            if (const json* any = r_.array(lj, "anyState", path))
                readTransitions(*any, AssetReader::member(path, "anyState"), layer, layer.anyState, true);
            // Transitions hold their target as an index into layer.states, so moving the layer
            // leaves them valid.
            ctl_->layers.push_back(std::move(layer));
        }
    }

    // Appends a state to the layer and returns true, or returns false and leaves the layer
    // untouched. Only a non-object, an empty name or a repeated name costs the state; trouble with
    // its clip, length or speed parameter is reported and the state stays, so that transitions to
    // it still resolve.
    bool readState(const json& s, const std::string& path, AnimatorLayer& layer) {
        if (!s.is_object()) {
            r_.fault(path, fmt::format("expected a state object, got {}; dropped", AssetReader::describe(s)));
            return false;
        }
        r_.unknownKeys(
            s, path,
            {"name", "clip", "clipFile", "length", "loop", "speed", "speedParameter", "transitions"});
        AnimatorState st;
        st.name = r_.string(s, "name", path, "");
        if (st.name.empty()) {
            r_.fault(AssetReader::member(path, "name"), "missing or empty; state dropped");
            return false;
        }
        // The first state of a name wins. Names have to be unique within a layer because
        // defaultState and the transitions find their target by name.
        if (layer.findState(st.name) >= 0) {
            r_.fault(AssetReader::member(path, "name"),
                     fmt::format("\"{}\" is already a state of layer \"{}\"; dropped", st.name, layer.name));
            return false;
        }
        if (s.contains("clip") && s.contains("clipFile"))
            r_.fault(path, "has both \"clip\" and \"clipFile\"; using \"clip\"");
        if (s.contains("clip")) {
            st.clipName = r_.string(s, "clip", path, "");
            if (!st.clipName.empty()) {
                // With no library each named clip is reported as missing. clipName keeps the name
                // even then, while clip stays null.
                st.clip = clips_ ? clips_->find(st.clipName) : nullptr;
                if (!st.clip)
                    r_.fault(
                        AssetReader::member(path, "clip"),
                        fmt::format(
                            "clip \"{}\" is not in the clip library; the state keeps time but moves nothing",
                            st.clipName));
            }
        } else if (s.contains("clipFile")) {
            std::string file = r_.string(s, "clipFile", path, "");
            if (!file.empty()) st.clip = clipFile(file, AssetReader::member(path, "clipFile"));
            // The state takes the name stored in the loaded clip, which need not resemble the file
            // name.
            if (st.clip) st.clipName = st.clip->name;
        }
        // An explicit length wins over the clip's. For a clip of 2.4 s, a length of 3 gives 3 and
        // no length gives 2.4. The clip's length, or 1 without a clip, is also the fallback when
        // the value cannot be read.
        if (s.contains("length")) {
            st.length = r_.number(s, "length", path, st.clip ? st.clip->length : 1.0f,
                                  AnimationClip::kMinLength, 1e6f);
        } else if (st.clip) {
            st.length = st.clip->length;
        } else {
            r_.fault(AssetReader::member(path, "length"), "missing and no clip to take it from; using 1 s");
        }
        // Like the length, looping comes from the clip unless the state says otherwise; without a
        // clip it is off.
        st.loop = r_.boolean(s, "loop", path, st.clip ? st.clip->loop : false);
        // The range reaches below zero, so a negative speed is accepted here.
        st.speed = r_.number(s, "speed", path, 1.0f, -100.0f, 100.0f);
        if (s.contains("speedParameter")) {
            std::string p = r_.string(s, "speedParameter", path, "");
            // The index test has to come first in the condition below, since findParameter gives a
            // negative index for an unknown name and parameters[idx] would then read outside the
            // list.
            int idx = ctl_->findParameter(p);
            if (idx < 0 || ctl_->parameters[idx].type != ParameterType::Float)
                r_.fault(AssetReader::member(path, "speedParameter"),
                         fmt::format("\"{}\" is not a float parameter; speed is not multiplied", p));
            else
                st.speedParameter = idx;
        }
        layer.states.push_back(std::move(st));
        return true;
    }

    // Loads a clip once per controller and shares it between the states that name it. The key is
    // the normalised path, so spellings that reduce to the same path share an entry. A failed load
    // is kept as null too, so the file is not read again and its faults are recorded once.
    ClipPtr clipFile(const std::string& file, const std::string& path) {
        // Has to precede the join below: for an absolute right-hand side, operator/ discards
        // baseDir_ altogether.
        if (!isSafeAssetName(file)) {
            r_.fault(
                path,
                fmt::format("\"{}\" is not a relative name inside the controller's folder; no clip", file));
            return nullptr;
        }
        std::filesystem::path full = baseDir_ / file;
        std::string key = full.lexically_normal().string();
        auto it = clipFiles_.find(key);
        if (it != clipFiles_.end()) return it->second;
        std::vector<std::string> faults;
        ClipPtr clip = loadClipFile(key, &faults);
        // These texts were already made up by loadClipFile, so they are recorded as they stand,
        // without this state's path.
        for (std::string& f : faults) r_.record(std::move(f));
        if (!clip)
            r_.fault(path,
                     fmt::format("no usable clip in \"{}\"; the state keeps time but moves nothing", file));
        clipFiles_.emplace(key, clip);
        return clip;
    }

    // out is a list inside the same layer that is passed as const. That works because appending
    // here touches only transitions, while readTransition looks only at the states' names; the
    // states themselves must not be added to or moved meanwhile.
    void readTransitions(const json& list, const std::string& path, const AnimatorLayer& layer,
                         std::vector<AnimatorTransition>& out, bool anyState) {
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string tp = AssetReader::element(path, i);
            AnimatorTransition t;
            if (readTransition(list[i], tp, layer, anyState, t)) out.push_back(std::move(t));
        }
    }

    // Fills t and returns true if it is to be kept. On false t may be half filled, and
    // readTransitions throws it away.
    bool readTransition(const json& tj, const std::string& path, const AnimatorLayer& layer, bool anyState,
                        AnimatorTransition& t) {
        if (!tj.is_object()) {
            r_.fault(path,
                     fmt::format("expected a transition object, got {}; dropped", AssetReader::describe(tj)));
            return false;
        }
        if (anyState)
            r_.unknownKeys(tj, path,
                           {"to", "conditions", "hasExitTime", "exitTime", "duration", "normalizedDuration",
                            "offset", "canTransitionToSelf"});
        else
            r_.unknownKeys(
                tj, path,
                {"to", "conditions", "hasExitTime", "exitTime", "duration", "normalizedDuration", "offset"});
        std::string to = r_.string(tj, "to", path, "");
        // Only kept states are found, so dropping a state also drops the transitions that lead to
        // it.
        t.to = layer.findState(to);
        if (t.to < 0) {
            r_.fault(AssetReader::member(path, "to"),
                     to.empty() ? std::string("missing; transition dropped")
                                : fmt::format("no state \"{}\" in layer \"{}\"; transition dropped", to,
                                              layer.name));
            return false;
        }
        // A null result covers both an absent list, which is allowed, and one that is not an
        // array. The contains test in the else branch tells them apart.
        if (const json* conds = r_.array(tj, "conditions", path)) {
            const std::string cp = AssetReader::member(path, "conditions");
            for (size_t i = 0; i < conds->size(); ++i) {
                AnimatorCondition c;
                // One bad condition costs the whole transition. Keeping the others would leave a
                // transition with fewer restrictions than the file asks for.
                if (!readCondition((*conds)[i], AssetReader::element(cp, i), c)) {
                    r_.fault(path, "transition dropped, since one of its conditions is unsound");
                    return false;
                }
                t.conditions.push_back(c);
            }
        } else if (tj.contains("conditions")) {
            r_.fault(path, "transition dropped, since its conditions are unreadable");
            return false;
        }
        const bool exitGiven = tj.contains("exitTime");
        // Giving exitTime is enough to switch it on: {"exitTime": 0.9} leaves at 0.9, and
        // hasExitTime alone uses 1.0. With neither key there is no exit time.
        t.hasExitTime = r_.boolean(tj, "hasExitTime", path, exitGiven);
        t.exitTime = r_.number(tj, "exitTime", path, 1.0f, 0.0f, 1e6f);
        if (exitGiven && !t.hasExitTime)
            r_.fault(AssetReader::member(path, "exitTime"), "ignored, since hasExitTime is false");
        if (tj.contains("duration") && tj.contains("normalizedDuration"))
            r_.fault(path, "has both \"duration\" and \"normalizedDuration\"; using \"duration\"");
        // fixedDuration records which of the two keys the number came from. With neither key, both
        // fields keep the values of a new AnimatorTransition.
        if (tj.contains("duration")) {
            t.duration = r_.number(tj, "duration", path, 0.25f, 0.0f, 1e6f);
            t.fixedDuration = true;
        } else if (tj.contains("normalizedDuration")) {
            t.duration = r_.number(tj, "normalizedDuration", path, 0.25f, 0.0f, 1e6f);
            t.fixedDuration = false;
        }
        t.offset = r_.number(tj, "offset", path, 0.0f, 0.0f, 1e6f);
        if (anyState) t.canTransitionToSelf = r_.boolean(tj, "canTransitionToSelf", path, false);
        // Catches {"to": "Open"} with nothing else, an empty conditions array, and an exitTime
        // switched off by hasExitTime false. It must follow both reads above, since either one can
        // supply the reason to fire.
        if (!t.hasExitTime && t.conditions.empty()) {
            r_.fault(path, "has neither conditions nor an exit time and would fire on every frame; dropped");
            return false;
        }
        return true;
    }

    // Returns false for a condition that cannot be evaluated as written, which makes
    // readTransition drop the transition it belongs to.
    bool readCondition(const json& cj, const std::string& path, AnimatorCondition& c) {
        if (!cj.is_object()) {
            r_.fault(path, fmt::format("expected a condition object, got {}", AssetReader::describe(cj)));
            return false;
        }
        r_.unknownKeys(cj, path, {"parameter", "mode", "value"});
        std::string name = r_.string(cj, "parameter", path, "");
        c.parameter = ctl_->findParameter(name);
        if (c.parameter < 0) {
            r_.fault(AssetReader::member(path, "parameter"),
                     name.empty() ? std::string("missing") : fmt::format("no parameter \"{}\"", name));
            return false;
        }
        const ParameterType type = ctl_->parameters[c.parameter].type;
        if (!cj.contains("mode")) {
            r_.fault(AssetReader::member(path, "mode"), "missing");
            return false;
        }
        // As with parameter types, the position in the list is cast to the enum, so the words must
        // stay in the order of ConditionMode.
        int m = r_.choice(cj, "mode", path,
                          {"true", "false", "greater", "less", "equals", "notEqual", "trigger"}, -1);
        if (m < 0) return false;
        c.mode = static_cast<ConditionMode>(m);
        bool fits = false;
        switch (c.mode) {
            case ConditionMode::True:
            case ConditionMode::False:
                fits = type == ParameterType::Bool;
                break;
            case ConditionMode::Trigger:
                fits = type == ParameterType::Trigger;
                break;
            // The four comparisons, greater, less, equals and notEqual, land here and apply to
            // numbers of either type.
            default:
                fits = type == ParameterType::Int || type == ParameterType::Float;
                break;
        }
        if (!fits) {
            // The contains test above matters here as well, since operator[] on a const json needs
            // the key to be present.
            r_.fault(AssetReader::member(path, "mode"),
                     fmt::format("\"{}\" does not apply to the {} parameter \"{}\"",
                                 cj["mode"].get<std::string>(), parameterTypeName(type), name));
            return false;
        }
        const bool numeric = type == ParameterType::Int || type == ParameterType::Float;
        if (numeric) {
            if (!cj.contains("value")) {
                r_.fault(AssetReader::member(path, "value"), "missing; a comparison needs a value");
                return false;
            }
            // number answers a bad value with its fallback, which looks like a real 0, so the
            // fault count is what tells them apart. For "value": "fast" the count grows by one and
            // the condition is refused, where otherwise it would compare with 0.
            const size_t before = r_.faults().size();
            c.threshold = r_.number(cj, "value", path, 0.0f);
            if (r_.faults().size() != before) return false;
        } else if (cj.contains("value")) {
            // A spare value does no harm to a bool or trigger condition, so it is reported and the
            // condition stands.
            r_.fault(AssetReader::member(path, "value"),
                     fmt::format("ignored for a {} parameter", parameterTypeName(type)));
        }
        return true;
    }

    AssetReader& r_;
    // Borrowed, and may be null.
    const ClipLibrary* clips_;
    std::filesystem::path baseDir_;
    AnimatorController* ctl_ = nullptr;
    // Used as a set of names; the int is not read.
    std::map<std::string, int> seenParams_;
    std::map<std::string, ClipPtr> clipFiles_;
};

// Takes the faults as they are at this moment, so it has to be the last step of a load. With a
// null controller the faults are the caller's only word on what went wrong.
ControllerLoad finish(AssetReader& r, std::shared_ptr<AnimatorController> c) {
    ControllerLoad out;
    out.controller = std::move(c);
    out.faults = r.faults();
    return out;
}

// The reader r lives outside the try block, so faults recorded before an exception still reach the
// caller. The half-built controller is released with the ControllerReader.
ControllerLoad readRoot(const json& root, AssetReader& r, const ClipLibrary* clips,
                        std::filesystem::path baseDir) {
    try {
        ControllerReader reader(r, clips, std::move(baseDir));
        return finish(r, reader.read(root));
    } catch (const std::exception& e) {
        // Every read above is checked; this is a last guard so a loader fault never ends the game.
        r.fault("", fmt::format("unexpected fault while reading ({}); controller not loaded", e.what()));
    }
    return finish(r, nullptr);
}

}  // namespace

// Clip files are looked up beside the controller: for "data/door/main.json" the base folder is
// "data/door". A bare file name has an empty parent, which makes them relative to the working
// directory.
ControllerLoad loadAnimatorController(const std::string& path, const ClipLibrary* clips) {
    AssetReader r(path);
    auto j = readJsonFile(path, r);
    if (!j) return finish(r, nullptr);
    return readRoot(*j, r, clips, std::filesystem::path(path).parent_path());
}

// sourceName labels the faults and supplies the default controller name; it is not opened.
ControllerLoad parseAnimatorController(std::string_view text, const std::string& sourceName,
                                       const ClipLibrary* clips) {
    AssetReader r(sourceName);
    auto j = parseJsonText(text, r);
    if (!j) return finish(r, nullptr);
    std::error_code ec;
    // Text has no folder of its own, so clip files are sought from the working directory. The
    // error_code form does not throw for a file system error but gives an empty path, which also
    // leaves names relative.
    return readRoot(*j, r, clips, std::filesystem::current_path(ec));
}

}  // namespace ak
