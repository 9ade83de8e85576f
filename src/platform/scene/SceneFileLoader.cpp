// Pass one of a scene file: the header, template files, templates and objects with their
// components, each fault reported with its place.
#include <algorithm>

#include "platform/core/Log.h"
#include "platform/scene/AssetRegistry.h"
#include "platform/scene/SceneFileLoader.h"

namespace ak::scenefile {

namespace {

// Counts levels, so an object without children is 1 and a chain of three is 3. The limit bounds
// the recursion: a taller tree gives at most limit + 1, which is enough for a caller that asks
// whether it is too tall.
int treeHeight(const SceneObject& o, int limit) {
    if (limit <= 0) return 1;
    int h = 0;
    for (Transform* c : o.transform().children()) h = std::max(h, treeHeight(c->object(), limit - 1));
    return h + 1;
}

// Counts the root too, so a root with two childless children is 3.
size_t treeSize(const SceneObject& o) {
    size_t n = 1;
    for (Transform* c : o.transform().children()) n += treeSize(c->object());
    return n;
}

}  // namespace

// ---- faults ----

void Loader::emit(const std::string& line) {
    // Every fault counts, logged or not. With a limit of 2, the first two are logged, the third
    // gives the closing notice and later ones are silent.
    ++faults_;
    if (logged_ < limits_.maxLoggedFaults)
        log::error("{}: {}", file_, line);
    else if (logged_ == limits_.maxLoggedFaults)
        log::error("{}: further faults are counted but not shown", file_);
    ++logged_;
}

// For faults of the file as a whole: where_ is left out, and fieldFaults_ is not raised.
void Loader::fileFault(std::string_view message) {
    emit(std::string(message));
}

// Reports at the current where_, so callers set that first. It also raises fieldFaults_, which
// stops resolveFields from adding its general message.
void Loader::fault(std::string_view message) {
    ++fieldFaults_;
    std::string text(message);
    // A list's codec says "element N has a bad value ..." after the reference inside it failed:
    // one line that says both.
    if (!held_.empty()) {
        // A held "no template is named X" followed by "element 2 has a bad value" becomes "element
        // 2: no template is named X", emitted and counted as one fault.
        if (text.rfind("element ", 0) == 0) {
            size_t cut = text.find(" has a bad value");
            text = text.substr(0, cut) + ": " + held_;
            held_.clear();
        } else {
            // The held message belongs to something else, so it goes out first and the faults stay
            // in order.
            flushHeld();
        }
    }
    emit(where_.empty() ? text : where_ + ": " + text);
}

// Keeps the message back until the next fault or flush, in case a list adds the element number.
// One message is held at a time, so an earlier one is emitted first. fieldFaults_ rises at once,
// although faults_ waits for the emit.
void Loader::resolveFault(std::string message) {
    flushHeld();
    ++fieldFaults_;
    held_ = std::move(message);
}

// Uses where_ as it is now, so a held message must be flushed before where_ changes.
void Loader::flushHeld() {
    if (held_.empty()) return;
    std::string text;
    text.swap(held_);
    emit(where_.empty() ? text : where_ + ": " + text);
}

// Needs a JSON object, as it reads the keys. An unknown key is a fault, but the rest of the entry
// is still used.
void Loader::checkKeys(const json& j, std::initializer_list<std::string_view> known, std::string_view what) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (std::find(known.begin(), known.end(), it.key()) != known.end()) continue;
        fault(std::string(what) + " has an unknown key " + inQuotes(it.key()) + "; it is ignored");
    }
}

// Inside template "crate", the path "crate/lid" gives: template "crate" object "crate/lid". In the
// scene the template part is absent.
std::string Loader::objectLabel(const std::string& path) const {
    std::string label;
    if (scope_ >= 0) label = "template " + inQuotes(templates_[static_cast<size_t>(scope_)].name) + " ";
    return label + "object " + inQuotes(path);
}

// ---- the file as a whole ----

bool Loader::prepare(std::string_view text) {
    // The first step of a load: it checks the header and divides the objects into chunks, and
    // makes nothing in the world. buildTemplates, createChunk and finish come after it.
    if (text.size() > limits_.maxBytes) {
        fileFault("the file is " + std::to_string(text.size()) + " bytes, more than the " +
                  std::to_string(limits_.maxBytes) + " allowed; nothing is loaded");
        return false;
    }
    parseText(text, limits_, doc_);
    if (!doc_.haveRoot) {
        fileFault("not a scene file: " + (doc_.error.empty() ? std::string("no JSON value") : doc_.error));
        return false;
    }
    // There is a root although the parse broke off, so loading goes on with what was read. Entries
    // for which isCut holds are dropped later, where they are used.
    if (!doc_.error.empty()) fileFault("not valid JSON: " + doc_.error + "; what comes before it is loaded");
    for (const std::string& n : doc_.notes) fileFault(n);

    const json& root = doc_.root;
    if (!root.is_object()) {
        fileFault("not a scene file: expected a JSON object at the top, got " + shown(root));
        return false;
    }
    auto format = root.find("format");
    if (format == root.end() || !format->is_string() || format->get<std::string>() != kSceneFormat) {
        fileFault("not a scene file: \"format\" should be \"" + std::string(kSceneFormat) + "\", got " +
                  (format == root.end() ? std::string("nothing") : shown(*format)));
        return false;
    }
    auto version = root.find("version");
    if (version == root.end() || !version->is_number_integer()) {
        fileFault("\"version\" should be a whole number, got " +
                  (version == root.end() ? std::string("nothing") : shown(*version)) + "; nothing is loaded");
        return false;
    }
    const int64_t v = version->get<int64_t>();
    if (v != kSceneFormatVersion) {
        fileFault("version " + std::to_string(v) +
                  (v > kSceneFormatVersion ? " is newer than" : " is not one") + " this game reads (" +
                  std::to_string(kSceneFormatVersion) + "); nothing is loaded");
        return false;
    }
    // The later steps return at once unless this is set. From here on a fault costs only the part
    // it concerns, not the whole file.
    accepted_ = true;
    checkKeys(root, {"format", "version", "name", "templateFiles", "templates", "objects"}, "the file");
    if (auto n = root.find("name"); n != root.end() && !n->is_string())
        fault("\"name\" should be a string, got " + shown(*n));

    auto objects = root.find("objects");
    if (objects != root.end() && !objects->is_array()) {
        fault("\"objects\" should be a list, got " + shown(*objects));
    } else if (objects != root.end()) {
        // Stages hold whole top-level trees of about objectsPerStage objects each.
        size_t inChunk = 0;
        // An objectsPerStage of 0 is taken as 1, so the counting loop below still makes progress.
        const size_t perStage = std::max<size_t>(1, options_.objectsPerStage);
        for (const json& e : *objects) {
            // With 256 per stage and trees of 100, 200 and 50 objects, the first two reach 300 and
            // close a chunk, and the third opens the next: chunkStart_ is {0, 2}.
            if (inChunk == 0) chunkStart_.push_back(topObjects_.size());
            // Points into doc_, which therefore must stay unchanged for the loader's whole life.
            topObjects_.push_back(&e);
            size_t n = 0;
            std::vector<const json*> todo{&e};
            // Stops at perStage, since a larger tree fills the chunk anyway. The explicit stack
            // avoids recursion. An instance counts as one entry here, however large its template
            // is.
            while (!todo.empty() && n < perStage) {
                const json* o = todo.back();
                todo.pop_back();
                ++n;
                if (!o->is_object()) continue;
                if (auto c = o->find("children"); c != o->end() && c->is_array())
                    for (const json& child : *c) todo.push_back(&child);
            }
            inChunk += n;
            if (inChunk >= perStage) inChunk = 0;
        }
    }
    chunkDone_.assign(chunkStart_.size(), false);
    return true;
}

void Loader::buildTemplates() {
    if (!accepted_) return;
    const json& root = doc_.root;
    // Files come first, so that their names are in the library when declareTemplates looks for
    // clashes.
    if (auto files = root.find("templateFiles"); files != root.end()) loadTemplateFiles(*files);
    // Makes the root of each accepted template before any is filled, so templates can refer to
    // each other in whatever order the file lists them.
    if (auto list = root.find("templates"); list != root.end()) declareTemplates(*list);
    // Templates are made before the scene's objects: knowing every id of the file first lets a
    // template's reference to the scene be told apart from a misspelt one.
    for (size_t i = 0; i < templates_.size(); ++i) declareIds(*templates_[i].root, static_cast<int>(i), 1);
    for (const json* e : topObjects_) declareIds(*e, kSceneScope, 1);
    // Templates built early, because another one holds a copy of them, are already Ready and are
    // skipped.
    for (size_t i = 0; i < templates_.size(); ++i) ensureReady(i);
}

void Loader::createChunk(size_t k) {
    if (!accepted_ || k >= chunkStart_.size() || chunkDone_[k]) return;
    // Marked before the work, so a chunk that throws halfway is not made a second time by finish.
    chunkDone_[k] = true;
    // A chunk ends where the next begins. With chunkStart_ {0, 2} and three objects, chunk 0
    // covers 0 and 1, and chunk 1 covers 2.
    const size_t end = k + 1 < chunkStart_.size() ? chunkStart_[k + 1] : topObjects_.size();
    for (size_t i = chunkStart_[k]; i < end; ++i) {
        where_.clear();
        if (SceneObject* o =
                makeObject(*topObjects_[i], nullptr, nullptr, "", 1, "objects[" + std::to_string(i) + "]"))
            roots_.push_back(o->weak_from_this());
    }
    where_.clear();
}

void Loader::finish() {
    if (!accepted_) return;
    // Makes the chunks that no stage has made; those already done return at once.
    for (size_t k = 0; k < chunkStart_.size(); ++k) createChunk(k);
    // Must follow the last chunk, since a field may refer to an object that stands later in the
    // file.
    resolveFields(sceneFields_);
    where_.clear();
}

SceneLoadResult Loader::result() const {
    SceneLoadResult r;
    r.read = accepted_;
    r.faults = faults_ + nestedFaults_;
    // Roots are held weakly, so those destroyed since they were made are missing from the result.
    for (const auto& w : roots_)
        if (auto o = w.lock()) r.roots.push_back(o.get());
    return r;
}

// ---- templates ----

void Loader::loadTemplateFiles(const json& list) {
    // Reads each named file with a Loader of its own. What the two share is the World and its
    // template library, so ids and scopes do not cross between files. A bad entry is reported and
    // the next one is tried.
    where_.clear();
    if (!list.is_array()) {
        fault("\"templateFiles\" should be a list of file names, got " + shown(list));
        return;
    }
    TemplateLibrary& library = TemplateLibrary::of(world_);
    for (const json& entry : list) {
        if (!entry.is_string()) {
            fault("\"templateFiles\" holds " + shown(entry) + ", not a file name");
            continue;
        }
        const std::string name = entry.get<std::string>();
        if (!isSafeAssetName(name)) {
            fault("template file " + inQuotes(name) +
                  " is not a name inside the assets folder; it is not read");
            continue;
        }
        const auto state = library.fileState(name);
        if (state == TemplateLibrary::FileState::Read) continue;
        // Arises when a.json names b.json and b.json names a.json again: the first is still
        // Reading when the second asks for it.
        if (state == TemplateLibrary::FileState::Reading) {
            fault("template file " + inQuotes(name) +
                  " names itself, through the files it names; it is not read again");
            continue;
        }
        // Each nested loader gets a limit one lower. With a limit of 1, the files named here are
        // read, but not the ones they name.
        if (options_.limits.maxTemplateFileNesting <= 0) {
            fault("template files name each other too deeply; " + inQuotes(name) + " is not read");
            continue;
        }
        if (!options_.readFile) {
            fault("template file " + inQuotes(name) + " cannot be read here (no file reader)");
            continue;
        }
        std::optional<std::string> text;
        try {
            text = options_.readFile(name);
        } catch (const std::exception& e) {
            fault("template file " + inQuotes(name) + " cannot be read: " + e.what());
            continue;
        } catch (...) {
            fault("template file " + inQuotes(name) + " cannot be read");
            continue;
        }
        if (!text) {
            fault("template file " + inQuotes(name) + " cannot be read");
            continue;
        }
        // Set once the text is in hand, so a file that could not be read stays Unread and may be
        // tried again.
        library.setFileState(name, TemplateLibrary::FileState::Reading);
        SceneLoadOptions nested = options_;
        nested.limits.maxTemplateFileNesting -= 1;
        Loader inner(world_, name, nested);
        // finish is not called: buildTemplates sets the references inside templates itself, and
        // the file's top-level objects are not wanted.
        if (inner.prepare(*text)) {
            if (!inner.topObjects_.empty()) inner.fileFault("a template file's \"objects\" are left out");
            inner.buildTemplates();
        }
        // The inner loader's own nested count is added too, so faults from every level reach the
        // first file's result.
        nestedFaults_ += inner.faults_ + inner.nestedFaults_;
        // Also set when prepare turned the file down, so its faults are not reported again each
        // time it is named.
        library.setFileState(name, TemplateLibrary::FileState::Read);
    }
}

// Checks each template entry and makes an empty root for it; ensureReady fills that root later. An
// entry with a fault here is left out and the list goes on.
void Loader::declareTemplates(const json& list) {
    where_.clear();
    if (!list.is_array()) {
        fault("\"templates\" should be a list, got " + shown(list));
        return;
    }
    TemplateLibrary& library = TemplateLibrary::of(world_);
    for (size_t i = 0; i < list.size(); ++i) {
        const json& e = list[i];
        where_ = "templates[" + std::to_string(i) + "]";
        if (!e.is_object()) {
            fault("expected {\"name\": ..., \"root\": {...}}, got " + shown(e));
            continue;
        }
        auto n = e.find("name");
        if (n == e.end() || !n->is_string() || n->get<std::string>().empty()) {
            fault("a template needs a \"name\"; it is left out");
            continue;
        }
        const std::string name = n->get<std::string>();
        where_ = "template " + inQuotes(name);
        if (isCut(e)) {
            fault("is cut off where the file breaks; it is left out");
            continue;
        }
        checkKeys(e, {"name", "root"}, "it");
        auto r = e.find("root");
        if (r == e.end() || !r->is_object() || isCut(*r)) {
            fault("\"root\" should be an object entry; the template is left out");
            continue;
        }
        // The root object is created here, before its contents are read, so it cannot also come
        // from copying another template.
        if (r->contains("instance")) {
            fault(
                "its root cannot be an instance of another template (put the instance under a root); it is "
                "left out");
            continue;
        }
        if (templateIndex_.count(name)) {
            fault("is defined twice in this file; the second is left out");
            continue;
        }
        // A name keeps its owner after its template is destroyed, so the tests below also ask find
        // whether it is still there.
        const std::string* owner = library.fileOf(name);
        Template t;
        t.name = name;
        t.root = &*r;
        // State Ready makes ensureReady return at once, so this entry's root is not read into the
        // existing object again.
        if (owner && *owner == file_ && library.find(name)) {
            // This file was read before: its templates are in use already, and stay as they are.
            t.object = library.find(name)->weak_from_this();
            t.state = Template::State::Ready;
            templateIndex_[name] = templates_.size();
            templates_.push_back(std::move(t));
            continue;
        }
        if (owner && library.find(name)) {
            fault("is defined already by " +
                  (owner->empty() ? std::string("the game's code") : inQuotes(*owner)) +
                  "; this one is left out");
            continue;
        }
        // The template's name is the key for lookups, while the root object may have another:
        // template "crate" with a root named "Box" is found as "crate" and its object is called
        // "Box".
        std::string rootName = name;
        if (auto rn = r->find("name"); rn != r->end() && rn->is_string()) rootName = rn->get<std::string>();
        SceneObject* root = world_.createTemplate(rootName);
        library.add(name, *root, file_);
        t.object = root->weak_from_this();
        templateIndex_[name] = templates_.size();
        templates_.push_back(std::move(t));
    }
    where_.clear();
}

// Notes ids without making anything or reporting faults. Entries that are left out later count as
// well, which lets findBase say that a target was left out instead of unknown. The first
// declaration of an id wins.
void Loader::declareIds(const json& entry, int scope, int depth) {
    if (!entry.is_object() || depth > limits_.maxHierarchyDepth) return;
    auto note = [&](const json& e) {
        if (auto id = e.find("id"); id != e.end() && id->is_string())
            declared_.try_emplace(id->get<std::string>(), scope);
    };
    note(entry);
    if (auto cs = entry.find("components"); cs != entry.end() && cs->is_array())
        for (const json& c : *cs)
            if (c.is_object()) note(c);
    if (auto ch = entry.find("children"); ch != entry.end() && ch->is_array())
        for (const json& c : *ch) declareIds(c, scope, depth + 1);
}

// Builds a template on first need, either from buildTemplates or from an instance met while
// another is being built. Returns false when no copy can be made.
bool Loader::ensureReady(size_t index) {
    Template& t = templates_[index];
    if (t.state == Template::State::Ready) return true;
    // If A holds an instance of B and B one of A, building A leads back to A, and the message
    // shows the chain A > B > A.
    if (t.state == Template::State::Building) {
        std::string chain;
        for (size_t b : building_) chain += templates_[b].name + " > ";
        fault("template " + inQuotes(t.name) + " would contain itself (" + chain + t.name +
              "); this copy is left out");
        return false;
    }
    // building_ holds the templates under construction, outermost first. The refused one keeps its
    // state, so buildTemplates can still build it later from the top.
    if (static_cast<int>(building_.size()) >= limits_.maxTemplateNesting) {
        fault("templates are nested more than " + std::to_string(limits_.maxTemplateNesting) + " deep; " +
              inQuotes(t.name) + " is left out here");
        return false;
    }
    auto root = t.object.lock();
    if (!root) return false;
    t.state = Template::State::Building;
    building_.push_back(index);
    const std::string savedWhere = where_;
    const int savedScope = scope_;
    auto* savedSink = sink_;
    // The template gets its own list in place of the outer one, so its references can be set now
    // without touching fields that wait for the scene's objects.
    std::vector<PendingField> fields;
    sink_ = &fields;
    scope_ = static_cast<int>(index);
    // Passing the existing root as "into" fills the object made by declareTemplates, so references
    // already taken to it stay good.
    makeObject(*t.root, nullptr, root.get(), "", 1, "root");
    // Its references are set now, so every copy made from it carries them.
    resolveFields(fields);
    // An outer template or the scene may be halfway through an object, so its list, scope and
    // place have to return before this does.
    sink_ = savedSink;
    scope_ = savedScope;
    where_ = savedWhere;
    building_.pop_back();
    templates_[index].state = Template::State::Ready;
    return true;
}

// This file's templates come before the library. The root may not be filled yet, which is enough
// for a reference; makeInstance calls ensureReady first because it copies the contents.
SceneObject* Loader::templateRoot(std::string_view name) {
    if (auto it = templateIndex_.find(std::string(name)); it != templateIndex_.end())
        if (auto o = templates_[it->second].object.lock()) return o.get();
    return TemplateLibrary::of(world_).find(name);
}

// ---- objects ----

SceneObject* Loader::makeObject(const json& e, SceneObject* parent, SceneObject* into,
                                const std::string& parentPath, int depth, const std::string& slotName) {
    // A fault in an entry that is not an object has no name to show, so it is reported against the
    // parent and the slot, such as "children[2]".
    const std::string outer = parentPath.empty() ? std::string() : objectLabel(parentPath);
    where_ = outer;
    if (!e.is_object()) {
        fault(slotName + ": expected an object entry, got " + shown(e));
        return nullptr;
    }
    std::string name;
    auto nameIt = e.find("name");
    auto idIt = e.find("id");
    auto instanceIt = e.find("instance");
    // The first usable of "name", "instance" and "id" names the entry in messages, then the name
    // of the root being filled, then "Object".
    if (nameIt != e.end() && nameIt->is_string())
        name = nameIt->get<std::string>();
    else if (instanceIt != e.end() && instanceIt->is_string())
        name = instanceIt->get<std::string>();
    else if (idIt != e.end() && idIt->is_string())
        name = idIt->get<std::string>();
    else if (into)
        name = into->name();
    else
        name = "Object";
    const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    const std::string label = objectLabel(path);
    // A cut entry is dropped whole, with its components and children, because what was read of it
    // may be incomplete.
    if (isCut(e)) {
        where_ = label;
        fault("is cut off where the file breaks; it is left out");
        return nullptr;
    }
    if (depth > limits_.maxHierarchyDepth) {
        where_ = label;
        fault("lies deeper than " + std::to_string(limits_.maxHierarchyDepth) +
              " levels; it is left out, with its children");
        return nullptr;
    }

    SceneObject* o = nullptr;
    const bool isInstance = instanceIt != e.end();
    if (isInstance) {
        where_ = label;
        o = makeInstance(e, parent, label, depth);
        if (!o) return nullptr;
    } else {
        // The fault is given once per file, and afterwards further objects are skipped without a
        // message.
        if (objectsMade_ >= limits_.maxObjects) {
            where_ = label;
            if (!objectLimitNoted_)
                fault("the file makes more than " + std::to_string(limits_.maxObjects) +
                      " objects; the rest are left out");
            objectLimitNoted_ = true;
            return nullptr;
        }
        ++objectsMade_;
        // Three cases: a template's root exists already, an object inside a template is made as a
        // template child, and the rest go into the scene.
        if (into)
            o = into;
        else if (scope_ >= 0 && parent)
            o = world_.createTemplateChild(*parent, name);
        else
            o = world_.createObject(name, parent ? &parent->transform() : nullptr);
    }
    where_ = label;
    // A copy takes the entry's "name" only when it is given as a string; otherwise it keeps the
    // name makeInstance gave it.
    if (nameIt != e.end() && !nameIt->is_string())
        fault("\"name\" should be a string, got " + shown(*nameIt));
    else if (isInstance && nameIt != e.end())
        o->setName(name);

    checkKeys(e,
              {"id", "name", "tag", "layer", "active", "transform", "components", "children", "instance",
               "overrides"},
              "it");
    recordId(e, o->weak_from_this(), {}, label);
    readObjectKeys(e, *o);
    if (auto cs = e.find("components"); cs != e.end()) addComponents(*cs, *o, label);
    std::weak_ptr<SceneObject> keep = o->weak_from_this();
    // An instance may have children of its own here, which are added to those copied from the
    // template.
    if (auto ch = e.find("children"); ch != e.end()) {
        if (!ch->is_array()) {
            fault("\"children\" should be a list, got " + shown(*ch));
        } else {
            for (size_t i = 0; i < ch->size(); ++i)
                makeObject((*ch)[i], o, nullptr, path, depth + 1, "children[" + std::to_string(i) + "]");
        }
    }
    // Making the children moved where_ on to them.
    where_ = label;
    if (auto ov = e.find("overrides"); ov != e.end()) {
        // Comes after components and children, so an override can reach a child added here. Its
        // fields are queued after the entry's own, so on the same field the override wins.
        if (isInstance)
            applyOverrides(*ov, *o, label, path);
        else
            fault("\"overrides\" belong to instances of templates; they are ignored");
    }
    // Null when the object went away in the meantime, so that createChunk does not use a dead
    // pointer.
    return keep.expired() ? nullptr : o;
}

SceneObject* Loader::makeInstance(const json& e, SceneObject* parent, const std::string& label, int depth) {
    // The caller has checked that the key "instance" exists.
    const json& which = *e.find("instance");
    if (!which.is_string()) {
        fault("\"instance\" should name a template, got " + shown(which) + "; it is left out");
        return nullptr;
    }
    const std::string name = which.get<std::string>();
    SceneObject* original = nullptr;
    if (auto it = templateIndex_.find(name); it != templateIndex_.end()) {
        // The template must be complete before it is copied, or the copy would lack what is added
        // later.
        if (!ensureReady(it->second)) return nullptr;
        where_ = label;
        original = templateRoot(name);
    } else {
        original = TemplateLibrary::of(world_).find(name);
    }
    if (!original) {
        fault("no template is named " + inQuotes(name) + "; it is left out");
        return nullptr;
    }
    const size_t size = treeSize(*original);
    // A copy is made whole or not at all: with 99,990 objects made and a limit of 100,000, a
    // template of 20 is left out.
    if (objectsMade_ + size > limits_.maxObjects) {
        if (!objectLimitNoted_)
            fault("the file makes more than " + std::to_string(limits_.maxObjects) +
                  " objects; the rest are left out");
        objectLimitNoted_ = true;
        return nullptr;
    }
    // The copy's root lies at depth itself, hence the minus 1. With a limit of 100, a template
    // three levels high fits at depth 98 (97 + 3 = 100) but not at 99.
    if (depth - 1 + treeHeight(*original, limits_.maxHierarchyDepth + 1) > limits_.maxHierarchyDepth) {
        fault("a copy of " + inQuotes(name) + " here would lie deeper than " +
              std::to_string(limits_.maxHierarchyDepth) + " levels; it is left out");
        return nullptr;
    }
    objectsMade_ += size;
    SceneObject* o = world_.instantiate(*original, parent ? &parent->transform() : nullptr);
    // A copy placed by a file sits where the template's root sat, relative to its new parent.
    o->transform().setLocalPosition(original->transform().localPosition());
    o->transform().setLocalRotation(original->transform().localRotation());
    // makeObject replaces this name when the entry gives its own.
    o->setName(original->name());
    return o;
}

void Loader::readObjectKeys(const json& e, SceneObject& o) {
    // Each key is read separately: a missing or bad one leaves the object as it was, which for a
    // copy means the template's value.
    if (auto t = e.find("tag"); t != e.end()) {
        if (t->is_string() && !t->get<std::string>().empty())
            o.setTag(t->get<std::string>());
        else
            fault("\"tag\" should be a non-empty string, got " + shown(*t));
    }
    if (auto l = e.find("layer"); l != e.end()) {
        // The range is tested on the 64-bit value, before the cast to int: 4294967296 would
        // otherwise shrink to 0 and pass.
        if (l->is_number_integer() && l->get<int64_t>() >= 0 && l->get<int64_t>() <= 31)
            o.setLayer(static_cast<int>(l->get<int64_t>()));
        else
            fault("\"layer\" should be a whole number from 0 to 31, got " + shown(*l));
    }
    if (auto a = e.find("active"); a != e.end()) {
        if (a->is_boolean())
            o.setActive(a->get<bool>());
        else
            fault("\"active\" should be true or false, got " + shown(*a));
    }
    auto t = e.find("transform");
    if (t == e.end()) return;
    if (!t->is_object()) {
        fault("\"transform\" should be an object, got " + shown(*t));
        return;
    }
    checkKeys(*t, {"position", "rotation", "scale"}, "its transform");
    Transform& tr = o.transform();
    if (auto p = t->find("position"); p != t->end()) {
        Vector3 v;
        // Read at once instead of queued, since a transform's values hold no references that must
        // wait for other objects.
        if (FieldCodec<Vector3>::read(*p, v, *this))
            tr.setLocalPosition(v);
        else
            fault("transform position: expected [x, y, z], got " + shown(*p));
    }
    if (auto r = t->find("rotation"); r != t->end()) {
        Quaternion q;
        if (FieldCodec<Quaternion>::read(*r, q, *this))
            tr.setLocalRotation(q);
        else
            fault("transform rotation: expected Euler degrees [x, y, z] or [x, y, z, w], got " + shown(*r));
    }
    if (auto s = t->find("scale"); s != t->end()) {
        Vector3 v;
        if (FieldCodec<Vector3>::read(*s, v, *this))
            tr.setLocalScale(v);
        else
            fault("transform scale: expected [x, y, z], got " + shown(*s));
    }
}

void Loader::addComponents(const json& list, SceneObject& o, const std::string& label) {
    if (!list.is_array()) {
        fault("\"components\" should be a list, got " + shown(list));
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const json& c = list[i];
        where_ = label;
        // Stands in for the component in messages until its type name is known.
        const std::string slotName = "components[" + std::to_string(i) + "]";
        if (!c.is_object()) {
            fault(slotName + ": expected {\"type\": ...}, got " + shown(c));
            continue;
        }
        auto type = c.find("type");
        if (type == c.end() || !type->is_string()) {
            fault(slotName + " has no \"type\"; it is left out");
            continue;
        }
        const std::string typeName = type->get<std::string>();
        where_ = label + " component " + typeName;
        if (isCut(c)) {
            fault("is cut off where the file breaks; it is left out");
            continue;
        }
        const TypeInfo* info = TypeRegistry::global().find(typeName);
        if (!info) {
            where_ = label;
            fault("unknown component type " + inQuotes(typeName) + "; it is left out");
            continue;
        }
        if (!info->create) {
            fault("this type cannot be made from a file (no default constructor); it is left out");
            continue;
        }
        checkKeys(c, {"type", "enabled", "id", "fields"}, "its entry");
        // "enabled" is set before the component is added, so the object receives it in its
        // intended state.
        std::shared_ptr<Component> made = info->create();
        if (auto en = c.find("enabled"); en != c.end()) {
            if (en->is_boolean())
                made->setEnabled(en->get<bool>());
            else
                fault("\"enabled\" should be true or false, got " + shown(*en));
        }
        Component* added = o.addComponent(made, info);
        recordId(c, {}, added->weak_from_this(), where_);
        // The values are only queued here; resolveFields sets them later.
        if (auto f = c.find("fields"); f != c.end()) queueFields(*f, *added, where_);
    }
    where_ = label;
}

// Checks the field names now and leaves the values for later. A component without type info has no
// known fields, so each key is reported.
void Loader::queueFields(const json& fields, Component& c, const std::string& where) {
    if (!fields.is_object()) {
        fault("\"fields\" should be an object, got " + shown(fields));
        return;
    }
    const TypeInfo* info = c.typeInfo();
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const FieldInfo* f = info ? info->field(it.key()) : nullptr;
        if (!f || !f->read) {
            fault(std::string(c.typeName()) + " has no field " + inQuotes(it.key()) + "; it is ignored");
            continue;
        }
        // scope_ and the place are stored with the field, because both will have changed when it
        // is read. The list is the one ensureReady set while a template is being built.
        sink_->push_back(
            PendingField{c.weak_from_this(), f, &it.value(), where + " field " + inQuotes(it.key()), scope_});
    }
}

// Queues new field values for the copy's components. An override without "path" means the copy's
// root; one that finds no child or component is reported and skipped.
void Loader::applyOverrides(const json& list, SceneObject& root, const std::string& label,
                            const std::string& path) {
    if (!list.is_array()) {
        fault("\"overrides\" should be a list, got " + shown(list));
        return;
    }
    for (const json& ov : list) {
        where_ = label;
        if (!ov.is_object() || isCut(ov)) {
            fault("an override should be {\"path\": ..., \"component\": ..., \"fields\": {...}}, got " +
                  shown(ov));
            continue;
        }
        checkKeys(ov, {"path", "component", "fields"}, "an override");
        SceneObject* target = &root;
        std::string targetPath = path;
        if (auto p = ov.find("path"); p != ov.end()) {
            target = p->is_string() ? descend(root, p->get<std::string>()) : nullptr;
            if (!target) {
                fault("an override names " + shown(*p) + ", which is no child of this copy; it is ignored");
                continue;
            }
            // Keeps the message exact: for a copy at "yard/crate" and the override path "lid", the
            // place is "yard/crate/lid".
            if (target != &root) targetPath += "/" + p->get<std::string>();
        }
        auto type = ov.find("component");
        Component* c = type != ov.end() && type->is_string()
                           ? target->getComponentByTypeName(type->get<std::string>())
                           : nullptr;
        if (!c) {
            fault("an override names component " +
                  (type == ov.end() ? std::string("nothing") : shown(*type)) + ", which " +
                  inQuotes(targetPath) + " does not have; it is ignored");
            continue;
        }
        if (auto f = ov.find("fields"); f != ov.end()) {
            where_ = objectLabel(targetPath) + " component " + c->typeName();
            queueFields(*f, *c, where_);
        }
    }
    where_ = label;
}

// Callers pass either an object or a component and leave the other empty; findBase tells them
// apart by which one it can lock.
void Loader::recordId(const json& e, std::weak_ptr<SceneObject> o, std::weak_ptr<Component> c,
                      const std::string& where) {
    auto id = e.find("id");
    if (id == e.end()) return;
    if (!id->is_string() || id->get<std::string>().empty()) {
        fault("\"id\" should be a non-empty string, got " + shown(*id));
        return;
    }
    const std::string key = id->get<std::string>();
    // One map serves the templates and the scene, so an id can be used once per file. The first
    // holder keeps it, and the scope stored with it lets findBase refuse references from another
    // scope.
    auto [it, fresh] = ids_.try_emplace(key, IdTarget{std::move(o), std::move(c), scope_, where});
    if (!fresh)
        fault("the id " + inQuotes(key) + " is taken already" +
              (it->second.where.empty() ? std::string() : " (by " + it->second.where + ")") +
              "; this one is ignored");
}

}  // namespace ak::scenefile
