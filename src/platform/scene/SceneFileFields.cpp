// Pass two of a scene file: setting fields from their values once every object exists, and
// following references to objects, components, templates and assets.
#include "platform/scene/AssetRegistry.h"
#include "platform/scene/SceneFileLoader.h"

namespace ak::scenefile {

namespace {

std::string expectation(const FieldInfo& f, const json& v) {
    const std::string& k = f.kind;
    std::string want;
    if (k == "bool")
        want = "expected true or false";
    else if (k == "int") {
        // A whole number of the wrong size needs its own message, since "expected a whole number"
        // would mislead.
        if (v.is_number_integer()) return shown(v) + " is out of range for this field";
        want = "expected a whole number";
    } else if (k == "float")
        want = "expected a number";
    else if (k == "string")
        want = "expected a string";
    else if (k == "vector2")
        want = "expected [x, y]";
    else if (k == "vector3")
        want = "expected [x, y, z]";
    else if (k == "vector4")
        want = "expected [x, y, z, w]";
    else if (k == "rotation")
        want = "expected Euler degrees [x, y, z] or [x, y, z, w]";
    else if (k == "color")
        want = "expected [r, g, b], [r, g, b, a] or \"#rrggbb\"";
    else if (k == "enum")
        want = "expected one of the type's names (or its number)";
    else if (k == "reference") {
        // A malformed or dangling reference has been reported by the time this runs, so what
        // remains is one that resolves to something of the wrong type.
        if (v.is_object()) return "the reference " + shown(v) + " leads to no component of the field's type";
        want = "expected a reference such as {\"ref\": \"id\"}";
    } else if (k == "array")
        want = "expected a list";
    else if (k == "binding")
        want = "expected {\"target\": reference, \"operation\": name}";
    else
        want = "expected a value of kind " + k;
    return want + ", got " + shown(v);
}

}  // namespace

// Sets the queued fields in order, so when a field is queued twice the later value wins.
// ensureReady calls it for one template's list and finish for the scene's. It leaves where_ and
// scope_ changed, and those callers put them right.
void Loader::resolveFields(std::vector<PendingField>& fields) {
    for (PendingField& p : fields) {
        auto c = p.component.lock();
        // The component may have been destroyed since its field was queued; its values are then
        // dropped without a fault.
        if (!c || c->isDestroyed()) continue;
        where_ = p.where;
        // References are looked up in the scope the field was written in, which need not be the
        // current one.
        scope_ = p.scope;
        // Counted per field, so that the check after the read can tell whether the read has
        // already reported something.
        fieldFaults_ = 0;
        failedComponentRef_ = nullptr;
        bool ok = false;
        try {
            // The loader passes itself as the resolver, so reading a reference comes back into
            // resolveObject, resolveComponent or resolveAsset.
            ok = p.field->read(*c, *p.value, *this);
        } catch (const std::exception& e) {
            fault(std::string("reading it failed: ") + e.what());
        } catch (...) {
            fault("reading it failed");
        }
        // Must run before where_ moves to the next field, or the held message would be logged
        // against the wrong place.
        flushHeld();
        // Adds the general message just when nothing more exact was said, so one bad value does
        // not give two lines.
        if (!ok && fieldFaults_ == 0) fault(expectation(*p.field, *p.value));
    }
    // The entries point into the parsed document and must not be applied a second time.
    fields.clear();
}

// Finds what a reference starts from and then follows its "path". On success object is set;
// component is set as well when the id names a component and there is no path. Each false return
// has reported its fault through resolveFault.
bool Loader::findBase(const json& v, SceneObject*& object, Component*& component) {
    object = nullptr;
    component = nullptr;
    for (auto it = v.begin(); it != v.end(); ++it)
        if (it.key() != "ref" && it.key() != "template" && it.key() != "path" && it.key() != "component") {
            // Unlike checkKeys, which ignores an unknown key, this rejects the whole reference,
            // since a misspelt "path" would otherwise lead to the wrong object.
            resolveFault("the reference " + shown(v) + " has an unknown key " + inQuotes(it.key()));
            return false;
        }
    auto ref = v.find("ref");
    auto tmpl = v.find("template");
    // The two tests are equal when both keys are missing and also when both are present; either
    // way the reference is refused.
    if ((ref == v.end()) == (tmpl == v.end())) {
        resolveFault("expected a reference with \"ref\" or \"template\", got " + shown(v));
        return false;
    }
    if (tmpl != v.end()) {
        if (!tmpl->is_string() || !(object = templateRoot(tmpl->get<std::string>()))) {
            resolveFault("no template is named " +
                         (tmpl->is_string() ? inQuotes(tmpl->get<std::string>()) : shown(*tmpl)));
            return false;
        }
    } else {
        if (!ref->is_string()) {
            resolveFault("\"ref\" should be an id, got " + shown(*ref));
            return false;
        }
        const std::string id = ref->get<std::string>();
        auto it = ids_.find(id);
        auto declared = declared_.find(id);
        // Objects already made come first, then ids merely declared in the file. An unknown id
        // gets the current scope, so it passes the scope test and is reported below as unknown.
        const int targetScope = it != ids_.end()              ? it->second.scope
                                : declared != declared_.end() ? declared->second
                                                              : scope_;
        // A template is built before the scene's objects, so its reference to a scene object
        // "door" finds no entry in ids_. declared_ still knows the id, and the message can say it
        // lies in the scene.
        if (targetScope != scope_) {
            if (targetScope >= 0)
                resolveFault("refers to " + inQuotes(id) + " inside template " +
                             inQuotes(templates_[size_t(targetScope)].name) +
                             "; refer to a copy (an instance) and a \"path\", or to the template itself");
            else
                resolveFault("refers to " + inQuotes(id) +
                             " in the scene, which a template cannot hold on to");
            return false;
        }
        if (it == ids_.end()) {
            resolveFault("refers to " + inQuotes(id) +
                         (declared != declared_.end() ? ", which was left out"
                                                      : ", which no object or component of this file has"));
            return false;
        }
        const IdTarget& t = it->second;
        // A component's id also yields the object it sits on, so that a "path" can start there.
        if (auto c = t.component.lock()) {
            component = c.get();
            object = &c->object();
        } else if (auto o = t.object.lock()) {
            object = o.get();
        } else {
            resolveFault("refers to " + inQuotes(id) + ", which was left out or is gone");
            return false;
        }
    }
    if (auto path = v.find("path"); path != v.end()) {
        SceneObject* child = path->is_string() ? descend(*object, path->get<std::string>()) : nullptr;
        if (!child) {
            resolveFault(inQuotes(object->name()) + " has no child " + shown(*path));
            return false;
        }
        // The path led to another object, so the component named by the id no longer applies.
        object = child;
        component = nullptr;
    }
    return true;
}

// When a component lookup has already failed and reported on this same value, returns null without
// a second message. The match is by address, so it holds for that one JSON value.
SceneObject* Loader::resolveObject(const json& value) {
    if (&value == failedComponentRef_) {
        failedComponentRef_ = nullptr;
        return nullptr;
    }
    if (!value.is_object()) {
        resolveFault("expected a reference such as {\"ref\": \"id\"}, got " + shown(value));
        return nullptr;
    }
    SceneObject* o = nullptr;
    Component* c = nullptr;
    if (!findBase(value, o, c)) return nullptr;
    return o;
}

// Null without a fault means the value names no component directly, and the caller can try
// resolveObject on it. Null with failedComponentRef_ set means the fault has been reported.
Component* Loader::resolveComponent(const json& value) {
    failedComponentRef_ = nullptr;
    if (!value.is_object()) return nullptr;  // resolveObject reports it
    auto type = value.find("component");
    if (type == value.end()) {
        // An id of a component stands for it; an object's id is for resolveObject.
        auto ref = value.find("ref");
        if (value.contains("path") || ref == value.end() || !ref->is_string()) return nullptr;
        auto it = ids_.find(ref->get<std::string>());
        // An id from another scope is passed over in silence here, because findBase gives the
        // reason when resolveObject runs.
        if (it == ids_.end() || it->second.scope != scope_) return nullptr;
        auto c = it->second.component.lock();
        return c ? c.get() : nullptr;
    }
    SceneObject* o = nullptr;
    Component* c = nullptr;
    // Set before the attempt and cleared on success, so each failing return below leaves the mark
    // that keeps resolveObject quiet.
    failedComponentRef_ = &value;
    if (!findBase(value, o, c)) return nullptr;
    if (!type->is_string()) {
        resolveFault("\"component\" should be a type name, got " + shown(*type));
        return nullptr;
    }
    // The type is looked up on the object, so a "ref" to one component combined with "component"
    // can reach another one on the same object.
    Component* found = o->getComponentByTypeName(type->get<std::string>());
    if (!found) {
        resolveFault(inQuotes(o->name()) + " has no component " + type->get<std::string>());
        return nullptr;
    }
    failedComponentRef_ = nullptr;
    return found;
}

// Accepts exactly the two keys "asset" and "name". The result has lost its type, so the comparison
// with kind is what ties the asset to the field that asked for it.
std::shared_ptr<void> Loader::resolveAsset(std::string_view kind, const json& value) {
    auto a = value.is_object() ? value.find("asset") : value.end();
    auto n = value.is_object() ? value.find("name") : value.end();
    if (!value.is_object() || a == value.end() || n == value.end() || !a->is_string() || !n->is_string() ||
        value.size() != 2) {
        resolveFault("expected {\"asset\": \"" + std::string(kind) + "\", \"name\": \"path\"}, got " +
                     shown(value));
        return nullptr;
    }
    if (a->get<std::string>() != kind) {
        resolveFault("expected a " + std::string(kind) + " asset, got a " + a->get<std::string>() + " one");
        return nullptr;
    }
    std::string why;
    const std::string name = n->get<std::string>();
    std::shared_ptr<void> asset = AssetRegistry::of(world_).load(kind, name, &why);
    // The registry's reason is added to the kind and name; the field then gets null.
    if (!asset) resolveFault(std::string(kind) + " " + inQuotes(name) + ": " + why);
    return asset;
}

}  // namespace ak::scenefile
