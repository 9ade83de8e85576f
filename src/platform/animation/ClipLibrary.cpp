// The clip library and the clip file reader.
#include "platform/animation/ClipLibrary.h"

#include <filesystem>

#include "platform/animation/AssetReader.h"
#include "platform/core/Log.h"

namespace ak {

using nlohmann::json;

// Keeps clips by name and reads them from JSON. loadFile() goes through loadClipFile(), which
// parses the text and passes it to parseClip(); that builds the clip curve by curve, with
// readKeys() taking the keys, and the result is stored under its name. Faults collect in one
// AssetReader on the way, and a bad key, curve or event is dropped while the rest is kept. Adding
// a null clip does nothing.
void ClipLibrary::add(ClipPtr clip) {
    if (!clip) return;
    // Copied before the clip is moved away. The map keeps this copy, so a clip renamed later would
    // still be found under its old name.
    std::string name = clip->name;
    clips_[std::move(name)] = std::move(clip);
}

// Null stands for an unknown name, which contains() relies on.
ClipPtr ClipLibrary::find(std::string_view name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second;
}

// The names come out sorted, because the map is ordered by key.
std::vector<std::string> ClipLibrary::names() const {
    std::vector<std::string> out;
    for (const auto& [name, clip] : clips_) out.push_back(name);
    return out;
}

// On failure the library is left unchanged, including an earlier clip of the same name.
bool ClipLibrary::loadFile(const std::string& path) {
    auto clip = loadClipFile(path);
    if (!clip) return false;
    add(std::move(clip));
    return true;
}

namespace {

// Appends the sound keys to the list that fits c.property, which must therefore be set beforehand.
// The result tells whether any key was kept.
bool readKeys(const json& keys, AssetReader& r, const std::string& path, TransformCurve& c) {
    for (size_t i = 0; i < keys.size(); ++i) {
        const json& k = keys[i];
        const std::string kp = AssetReader::element(path, i);
        if (!k.is_object()) {
            r.fault(kp, fmt::format("expected {{\"time\": ..., \"value\": [...]}}, got {}; key dropped",
                                    AssetReader::describe(k)));
            continue;
        }
        r.unknownKeys(k, kp, {"time", "value"});
        auto t = k.find("time");
        auto v = k.find("value");
        // The type test comes first because get<double>() throws on a value that is not a number.
        // Times beyond the clip's length are not refused here.
        if (t == k.end() || !t->is_number() || !std::isfinite(t->get<double>()) || t->get<double>() < 0) {
            r.fault(AssetReader::member(kp, "time"), "missing or not a time of 0 or more; key dropped");
            continue;
        }
        if (v == k.end()) {
            r.fault(AssetReader::member(kp, "value"), "missing; key dropped");
            continue;
        }
        float f[4];
        int n = 0;
        const bool quaternion = c.property == CurveProperty::Rotation;
        // vector() has already reported the fault, so the key is dropped without another message.
        if (!r.vector(*v, AssetReader::member(kp, "value"), f, quaternion, n)) continue;
        const float time = t->get<float>();
        if (quaternion) {
            // A rotation key may be written either way, and the count decides: four numbers are a
            // quaternion, three are Euler angles, so [0, 90, 0] goes through Quaternion::euler().
            Quaternion q = n == 4 ? Quaternion{f[0], f[1], f[2], f[3]} : Quaternion::euler(f[0], f[1], f[2]);
            // Must precede normalized(), which has no direction to work with at a length near
            // zero.
            if (Quaternion::dot(q, q) < 1e-8f) {
                r.fault(AssetReader::member(kp, "value"), "a zero quaternion is no rotation; key dropped");
                continue;
            }
            c.rotations.push_back({time, q.normalized()});
        } else {
            c.vectors.push_back({time, {f[0], f[1], f[2]}});
        }
    }
    return c.property == CurveProperty::Rotation ? !c.rotations.empty() : !c.vectors.empty();
}

}  // namespace

// Null is returned only when j is not an object. Everything else gives a clip, so {} becomes an
// empty one of 1 s with the default name.
std::shared_ptr<AnimationClip> parseClip(const json& j, AssetReader& r, std::string_view path,
                                         std::string defaultName) {
    if (!j.is_object()) {
        r.fault(path, fmt::format("expected a clip object, got {}", AssetReader::describe(j)));
        return nullptr;
    }
    r.unknownKeys(j, path, {"version", "name", "length", "loop", "curves", "events"});
    if (j.contains("version")) {
        // A version that is not a whole number is reported by integer() and read as 1, so it does
        // not cause the second fault below.
        int v = r.integer(j, "version", path, 1);
        if (v != 1)
            r.fault(AssetReader::member(path, "version"),
                    fmt::format("version {} is not known; reading as 1", v));
    }
    auto clip = std::make_shared<AnimationClip>();
    clip->name = r.string(j, "name", path, std::move(defaultName));
    clip->length = r.number(j, "length", path, 1.0f, AnimationClip::kMinLength, 1e6f);
    // number() is silent about an absent member, so the missing length is reported here.
    if (!j.contains("length")) r.fault(AssetReader::member(path, "length"), "missing; using 1 s");
    clip->loop = r.boolean(j, "loop", path, false);

    if (const json* curves = r.array(j, "curves", path)) {
        for (size_t i = 0; i < curves->size(); ++i) {
            const json& cj = (*curves)[i];
            const std::string cp = AssetReader::element(AssetReader::member(path, "curves"), i);
            if (!cj.is_object()) {
                r.fault(cp, fmt::format("expected a curve object, got {}; curve dropped",
                                        AssetReader::describe(cj)));
                continue;
            }
            r.unknownKeys(cj, cp, {"path", "property", "interpolation", "keys"});
            TransformCurve c;
            c.path = r.string(cj, "path", cp, "");
            // Tested separately because choice() would return -1 for an absent property without a
            // word, and the curve would vanish unreported.
            if (!cj.contains("property")) {
                r.fault(AssetReader::member(cp, "property"), "missing; curve dropped");
                continue;
            }
            int prop = r.choice(cj, "property", cp, {"position", "rotation", "euler", "scale"}, -1);
            // choice() has already reported the unknown word.
            if (prop < 0) continue;
            // The index is cast directly, so the words above must stay in the order of
            // CurveProperty; the interpolation words below depend on Interpolation in the same
            // way.
            c.property = static_cast<CurveProperty>(prop);
            c.interpolation = static_cast<Interpolation>(
                r.choice(cj, "interpolation", cp, {"linear", "smooth", "step"}, 0));
            const json* keys = r.array(cj, "keys", cp);
            // An empty list and a missing one are treated alike.
            if (!keys || keys->empty()) {
                r.fault(AssetReader::member(cp, "keys"), "no keys; curve dropped");
                continue;
            }
            if (!readKeys(*keys, r, AssetReader::member(cp, "keys"), c)) {
                r.fault(AssetReader::member(cp, "keys"), "no sound key; curve dropped");
                continue;
            }
            clip->curves.push_back(std::move(c));
        }
    }
    if (const json* events = r.array(j, "events", path)) {
        for (size_t i = 0; i < events->size(); ++i) {
            const json& ej = (*events)[i];
            const std::string ep = AssetReader::element(AssetReader::member(path, "events"), i);
            if (!ej.is_object()) {
                r.fault(ep, "expected {\"time\": ..., \"function\": \"...\"}; event dropped");
                continue;
            }
            r.unknownKeys(ej, ep, {"time", "function"});
            // The fallback of -1 marks a missing or refused time. In a clip of 2 s, a time of 2.5
            // gives -1 and the event is dropped below. The length has to be read before the events
            // for this check.
            float t = r.number(ej, "time", ep, -1.0f, 0.0f, clip->length);
            std::string fn = r.string(ej, "function", ep, "");
            if (t < 0 || fn.empty()) {
                r.fault(ep, "needs a time within the clip and a function name; event dropped");
                continue;
            }
            clip->events.push_back({t, std::move(fn)});
        }
    }
    // Done last, when all curves and events are in place; the source name is passed as the label.
    clip->tidy(r.source());
    return clip;
}

// `faults` is overwritten, not appended to, and is filled even when the result is null.
std::shared_ptr<AnimationClip> loadClipFile(const std::string& path, std::vector<std::string>* faults) {
    AssetReader r(path);
    std::shared_ptr<AnimationClip> clip;
    if (auto j = readJsonFile(path, r))
        clip = parseClip(*j, r, "", std::filesystem::path(path).stem().string());
    if (faults) *faults = r.faults();
    return clip;
}

}  // namespace ak
