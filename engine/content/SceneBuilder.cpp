/*
 * Turns parsed scene and prefab YAML into objects, components and field values. BeginScene queues
 * the listed objects, BuildNextObject builds one per call, and Finish drains the queue, resolves
 * references, checks components and activates the roots. A reference may name an object built
 * later, so SetField and ParseEventList leave closures in pending_ for Resolve to run.
 * BuildPrefabIn uses a nested builder that shares the object budget and prefab chain, and can hand
 * its component records to the builder that asked. Content errors are thrown as LoadError with a
 * position; Abort destroys the roots built so far.
 */
#include "engine/content/SceneBuilder.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <sstream>
#include <filesystem>
#include <limits>
#include <map>
#include <set>

#include "engine/content/Content.h"
#include "engine/core/EventList.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "internal/ContentState.h"

namespace engine {
namespace {

// BuildObject refuses a key that is not in this set, so a key that ApplyObject learns to read has
// to be added here as well.
const std::set<std::string> kObjectKeys = {"name", "active", "tag", "layer", "position", "rotation",
                                           "scale", "prefab", "components", "children"};

std::string Trim(const std::string& s) {
    // Only spaces and tabs count as blank. Text made of nothing else gives an empty string, and
    // past that test the second search is sure to find a character.
    size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

std::string Suggest(const std::string& name, const std::vector<std::string>& known) {
    std::string n = TypeRegistry::NearestOf(name, known);
    // With no near match the suffix is empty, so callers can append it to a message without a
    // test.
    return n.empty() ? std::string() : " (did you mean '" + n + "'?)";
}

// The whole text must be a number, so "12px" fails, and so do infinities, NaN and values too big
// for a double. isInt goes by spelling, not value: "3" is an integer, "3.0" and "1e3" are not. Use
// out and isInt only after a true result.
bool ParseNumber(const std::string& s, double& out, bool& isInt) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size()) return false;
    isInt = s.find_first_of(".eE") == std::string::npos;
    return std::isfinite(out);
}

// An integer field's range: a 32-bit int, -2147483648..2147483647.
bool FitsInt(double d) { return d >= -2147483648.0 && d <= 2147483647.0; }

// An integer argument to a method taking an enum: only the enum's declared values.
bool DeclaredEnumValue(const std::type_info* enumCpp, const Value& arg) {
    // Without an enum type, or with one that is not registered, no value counts as declared and
    // the answer is false.
    const EnumInfo* e = enumCpp ? TypeRegistry::Get().FindEnum(*enumCpp) : nullptr;
    return arg.kind == ArgKind::Int && e && e->NameOf(arg.i);
}

// Where a missing key's error points: yaml-cpp gives no mark for absent nodes.
yaml::Mark MarkOf(const yaml::Node& n, const yaml::Node& fallback) {
    yaml::Mark m = n.IsDefined() ? n.Mark() : fallback.Mark();
    return m;
}

}  // namespace

SceneBuilder::SceneBuilder(Engine* engine, std::string file, Scene* scene)
    : engine_(engine), file_(std::move(file)), scene_(scene) {}

SceneBuilder::~SceneBuilder() = default;

void SceneBuilder::Fail(const yaml::Mark& m, const std::string& what) const {
    // yaml-cpp counts lines and columns from 0 and LoadError from 1, so a mark at 4, 2 is reported
    // as 5:3. A missing mark holds -1 and becomes 1:1.
    throw LoadError(file_, m.line >= 0 ? m.line + 1 : 1, m.column >= 0 ? m.column + 1 : 1, what);
}
void SceneBuilder::Fail(const yaml::Node& n, const std::string& what) const { Fail(n.Mark(), what); }

// Checks the outer shape and fills the queue; no object is created yet. The document node also
// goes with each root as the place to point at when the root's own node has no mark.
void SceneBuilder::BeginScene(const yaml::Node& doc) {
    doc_ = doc;
    if (!doc.IsMap()) Fail(doc, "a scene file is a mapping with an 'objects' list");
    // Checked before 'objects' is read, so a misspelt key is an error and does not pass for an
    // empty scene.
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        std::string key = it->first.as<std::string>();
        if (key != "objects") Fail(it->first, "unknown key '" + key + "'; a scene has only 'objects'");
    }
    yaml::Node objs = doc["objects"];
    // A scene without the key is valid and simply has no objects.
    if (!objs) return;
    if (!objs.IsSequence()) Fail(objs, "'objects' must be a list of objects");
    // Objects a step builds: every listed one, children of plain objects included (a prefab's
    // children are overrides, applied with it). Malformed lists are reported when reached.
    std::function<size_t(const yaml::Node&)> count = [&](const yaml::Node& o) -> size_t {
        // An object with two plain children, one of which has a child of its own, counts 1 + 1 +
        // (1 + 1) = 4. A prefab instance with three child overrides counts 1, matching the single
        // step that builds it.
        size_t n = 1;
        if (o.IsMap() && !o["prefab"])
            if (yaml::Node ch = o["children"]; ch && ch.IsSequence())
                for (auto c : ch) n += count(c);
        return n;
    };
    for (auto o : objs) {
        work_.push_back({o, nullptr, doc_});
        objectCount_ += count(o);
    }
}

void SceneBuilder::BuildNextObject() {
    if (work_.empty()) return;
    // Copied out before the pop, which destroys the queue's own entry.
    Work w = work_.front();
    work_.pop_front();
    std::vector<Work> children;
    // deferred_ points at a local list while ApplyObject fills it, so it must be cleared on both
    // ways out, or it would dangle after this call.
    deferred_ = &children;
    try {
        GameObject* go = BuildObject(w.node, w.parent, w.parentNode);
        // Only roots are recorded. Finish activates and Abort destroys from this list, and
        // children are reached through their root.
        if (!w.parent) built_.push_back(go);
    } catch (...) {
        deferred_ = nullptr;
        throw;
    }
    deferred_ = nullptr;
    ++objectsBuilt_;
    // With A and B queued and A having children A1 and A2, the queue becomes A1, A2, B.
    work_.insert(work_.begin(), children.begin(), children.end());  // depth first, in file order
}

void SceneBuilder::Finish() {
    while (!work_.empty()) BuildNextObject();
    // The order matters. References need all objects to exist, the component checks need the
    // references set and the broken marks made, and activation comes last so that objects go live
    // with their fields filled. An error thrown before that leaves the roots inactive in built_.
    Resolve();
    CheckComponents();
    engine_->Activate(built_);
}

void SceneBuilder::CheckComponents() {
    // madeAt_ holds indexes into made_, so the two are emptied together. The clear() is needed
    // because a moved-from vector has no promised content.
    auto made = std::move(made_);
    made_.clear();
    madeAt_.clear();
    for (const Made& m : made) {
        Component* c = m.component;
        if (!c->alive()) continue;
        std::string problem;
        // A component marked broken has already logged its error, so it is not checked a second
        // time and yields one message.
        if (!m.broken && c->typeInfo() && c->typeInfo()->check) problem = c->typeInfo()->check(c);
        if (!problem.empty())
            Log::Error(LoadError(m.file, m.at.line >= 0 ? m.at.line + 1 : 1, m.at.column >= 0 ? m.at.column + 1 : 1,
                                 c->TypeName() + " on '" + c->gameObject()->DisplayName() + "': " + problem + "; it stays off")
                           .what());
        // Runs after the file's own 'enabled' was applied, so a component with a problem stays off
        // even when the file says true.
        if (m.broken || !problem.empty()) c->setEnabled(false);
    }
}

void SceneBuilder::Abort() {
    // Destroys the roots newest first and passes over those already gone. The list ends up empty,
    // so a second call does nothing.
    for (auto it = built_.rbegin(); it != built_.rend(); ++it)
        if ((*it)->alive()) engine_->DestroyImmediate(*it);
    built_.clear();
}

void SceneBuilder::Resolve() {
    // The list is moved out first, so the loop does not walk a vector that could change under it.
    // The closures run in the order they were queued and hold raw field addresses, so nothing may
    // move those fields between parsing and this call. When one throws, the rest are dropped.
    auto pending = std::move(pending_);
    pending_.clear();
    for (auto& p : pending) p();
}

// ---- objects -----------------------------------------------------------------------------------

GameObject* SceneBuilder::BuildObject(const yaml::Node& n, Transform* parent, const yaml::Node& parentNode) {
    // Must come before the key loop, which relies on a mapping. An undefined node has no mark of
    // its own, so the error then points at the parent node.
    if (!n.IsMap()) Fail(MarkOf(n, parentNode), "an object is a mapping with at least a 'name'");
    for (auto it = n.begin(); it != n.end(); ++it) {
        std::string key = it->first.as<std::string>();
        if (!kObjectKeys.count(key))
            Fail(it->first, "unknown object key '" + key + "'" +
                                Suggest(key, std::vector<std::string>(kObjectKeys.begin(), kObjectKeys.end())));
    }
    GameObject* go = nullptr;
    bool fromPrefab = false;
    if (yaml::Node p = n["prefab"]) {
        if (!p.IsScalar()) Fail(p, "'prefab' names a file in content/prefabs");
        // Passing this builder hands the prefab's component records over to it, so their checks
        // wait until the overrides below are applied. The shared budget lets nested prefabs count
        // toward the same limits.
        go = BuildPrefabIn(*engine_, p.as<std::string>(), parent, scene_, file_, p.Mark(), budget_, this);
        fromPrefab = true;
        // An instance may leave out the name and keep the prefab's; a plain object must have one.
        if (yaml::Node nm = n["name"]) go->setName(nm.as<std::string>());
    } else {
        yaml::Node nm = n["name"];
        if (!nm || !nm.IsScalar()) Fail(n, "an object needs a 'name'");
        go = CreateCounted(nm.as<std::string>(), parent, n.Mark());
    }
    try {
        ApplyObject(go, n, fromPrefab);
    } catch (...) {
        // A root enters built_ only after BuildObject returns, so a failure here has to record it
        // first. A child needs no entry, since it goes with its root.
        if (!parent) built_.push_back(go);  // so that Abort removes it
        throw;
    }
    return go;
}

// Applies only the keys that are present. For a prefab instance or a prefab's child, an absent key
// therefore keeps the prefab's value. fromPrefab also decides whether components and children are
// matched with existing ones or added.
void SceneBuilder::ApplyObject(GameObject* go, const yaml::Node& n, bool fromPrefab) {
    // Only the step's own object hands its children on; anything built inside it is built whole.
    std::vector<Work>* defer = deferred_;
    deferred_ = nullptr;
    // Goes through SetField so that a transform gets the same number checks and messages as a
    // component field, with a label such as 'position' of 'Door'.
    auto vec3 = [&](const yaml::Node& v, const char* key) {
        Vec3 out;
        SetField(&out, FieldTypeOf<Vec3>(), v, std::string("'") + key + "' of '" + go->name() + "'");
        return out;
    };
    if (yaml::Node a = n["active"]) {
        // Compares the text itself, because yaml-cpp's own bool conversion would also take words
        // such as yes and on.
        if (!a.IsScalar() || (a.Scalar() != "true" && a.Scalar() != "false")) Fail(a, "'active' expects true or false");
        go->SetActive(a.Scalar() == "true");
    }
    if (yaml::Node t = n["tag"]) go->setTag(t.as<std::string>());
    if (yaml::Node l = n["layer"]) {
        std::string s = l.as<std::string>();
        double num;
        bool isInt;
        // -1 stands for unknown. "7" gives layer 7, "40" stays -1 and fails below, and "3.5" is
        // not an integer spelling, so it is looked up as a name. The range is tested on the
        // double, before the cast to int.
        int layer = -1;
        if (ParseNumber(s, num, isInt) && isInt) layer = num >= 0 && num <= 31 ? int(num) : -1;
        else layer = Layers::NameToLayer(s);
        if (layer < 0 || layer > 31) Fail(l, "unknown layer '" + s + "' (a layer name or a number 0..31)");
        go->setLayer(layer);
    }
    Transform* t = go->transform();
    if (yaml::Node p = n["position"]) t->setLocalPosition(vec3(p, "position"));
    // Three Euler angles, local to the parent like the position and the scale.
    if (yaml::Node r = n["rotation"]) t->setLocalRotation(math::Euler(vec3(r, "rotation")));
    if (yaml::Node s = n["scale"]) t->setLocalScale(vec3(s, "scale"));
    if (yaml::Node cs = n["components"]) {
        if (!cs.IsSequence()) Fail(cs, "'components' must be a list");
        for (auto c : cs) ApplyComponent(go, c, fromPrefab);
    }
    if (yaml::Node ch = n["children"]) {
        if (!ch.IsSequence()) Fail(ch, "'children' must be a list of objects");
        for (auto c : ch) {
            // Inside a prefab instance, a listed child with the name of an existing direct child
            // changes that child; otherwise it is added. The parent test keeps a name such as
            // Arm/Hand from matching a grandchild. An entry with its own 'prefab' key is always a
            // new object.
            if (fromPrefab && c.IsMap() && c["name"] && !c["prefab"]) {
                if (Transform* existing = t->Find(c["name"].as<std::string>());
                    existing && existing->parent() == t) {
                    ApplyObject(existing->gameObject(), c, true);
                    continue;
                }
            }
            // Stepping: a plain object's children are later steps; inside prefabs, at once.
            if (defer && !fromPrefab) {
                defer->push_back({c, t, ch});
                continue;
            }
            BuildObject(c, t, ch);
        }
    }
}

void SceneBuilder::ApplyComponent(GameObject* go, const yaml::Node& n, bool fromPrefab) {
    if (!n.IsMap() || !n["type"]) Fail(n, "a component is a mapping with a 'type'");
    std::string typeName = n["type"].as<std::string>();
    auto& reg = TypeRegistry::Get();
    const TypeInfo* type = reg.Find(typeName);
    // A registered component type without a factory is reported as unknown too, since there would
    // be nothing to create it with.
    if (!type || type->kind != TypeKind::Component || !type->makeComponent)
        Fail(n["type"], "unknown component type '" + typeName + "'" +
                            [&] {
                                std::string s = reg.Nearest(typeName, TypeKind::Component);
                                return s.empty() ? std::string() : " (did you mean '" + s + "'?)";
                            }());
    Component* c = nullptr;
    // An override goes to the first component of exactly this type, so a derived type does not
    // match. If there is none, or the object is not from a prefab, a new component is added, and a
    // plain object that lists a type twice gets two.
    if (fromPrefab)
        for (auto& existing : go->components())
            if (existing->typeInfo() == type) {
                c = existing.get();
                break;
            }
    if (!c) c = go->AddComponent(*type);
    if (auto found = madeAt_.find(c); found != madeAt_.end()) {  // a scene's override of a prefab's component: its errors name the override
        current_ = found->second;
        made_[current_].file = file_;
        made_[current_].at = n.Mark();
    } else {
        made_.push_back({c, file_, n.Mark(), false});
        // The record is kept by index, not by pointer, because made_ grows while the build goes on
        // and may move its entries.
        current_ = made_.size() - 1;
        madeAt_.emplace(c, current_);
    }
    // Resets current_ on each way out, a thrown error included. SIZE_MAX means that no component
    // is being filled, and SetField tests for it before it touches made_.
    struct Done {
        size_t& cur;
        ~Done() { cur = SIZE_MAX; }
    } done{current_};
    for (auto it = n.begin(); it != n.end(); ++it) {
        std::string key = it->first.as<std::string>();
        if (key == "type") continue;
        // 'type' and 'enabled' are handled here by name; the other keys must be reflected fields
        // of the component.
        if (key == "enabled") {
            std::string v = it->second.as<std::string>();
            if (v != "true" && v != "false") Fail(it->second, "'enabled' expects true or false");
            c->setEnabled(v == "true");
            continue;
        }
        const FieldInfo* f = type->FindField(key);
        if (!f) Fail(it->first, "unknown field '" + key + "' on " + typeName + Suggest(key, type->FieldNames()));
        SetField(f->address(static_cast<Object*>(c)), f->type, it->second, typeName + "." + key);
        // Comes after SetField because it reads the stored value, not the text. A value out of
        // range is thus written for a moment, but the error then stops the load.
        CheckRange(*f, f->address(static_cast<Object*>(c)), it->second, typeName + "." + key);
    }
}

void SceneBuilder::CheckRange(const FieldInfo& f, void* field, const yaml::Node& n, const std::string& what) const {
    if (!f.hasRange) return;
    auto check = [&](float v, const std::string& label) {
        // Both ends belong to the range: with 0 .. 1, the value 1 passes and 1.5 fails.
        if (v >= f.rangeMin && v <= f.rangeMax) return;
        // A stream prints 0.5 where std::to_string would print 0.500000.
        auto num = [](float x) {
            std::ostringstream o;
            o << x;
            return o.str();
        };
        Fail(n, label + ": " + num(v) + " is outside its range " + num(f.rangeMin) + " .. " + num(f.rangeMax));
    };
    switch (f.type->kind) {
        case FieldKind::Float: check(*static_cast<float*>(field), what); break;
        case FieldKind::Int: check(float(*static_cast<int*>(field)), what); break;
        case FieldKind::Record:
            // A range on a record applies to each of its float members alone, and the message
            // names the member, as in Spawner.delay.max. Members of other kinds are not looked at
            // here.
            if (const TypeInfo* rec = f.type->RefType())
                for (const FieldInfo* m : rec->AllFields())
                    if (m->type->kind == FieldKind::Float) check(*static_cast<float*>(m->address(field)), what + "." + m->name);
            break;
        // A range on another kind of field is a mistake in the type's registration, not in the
        // content, hence an assert and no LoadError.
        default: assert(false && "a range is for a number or a record of numbers"); break;
    }
}

GameObject* SceneBuilder::CreateCounted(const std::string& name, Transform* parent, const yaml::Mark& at) {
    // Counts before creating, so the object past the limit is never made. Nested prefabs share the
    // counter: a root with ten instances of a ten-object prefab uses 1 + 10 * 10 = 101.
    if (++budget_->objects > kMaxObjects)
        Fail(at, "more than " + std::to_string(kMaxObjects) + " objects in one build; do prefabs multiply each other?");
    // The scene is passed only for a root; a child gets null there and its parent instead.
    return engine_->CreateGameObject(name, parent, parent ? nullptr : scene_, true);
}

GameObject* SceneBuilder::BuildPrefab(Engine& engine, const std::string& name, Transform* parent, Scene* scene,
                                      const std::string& usedFrom, const yaml::Mark& usedAt) {
    // A prefab built on its own starts a new budget and an empty chain. With no builder to hand
    // records to, BuildPrefabIn checks the components itself. Neither function activates the
    // result.
    return BuildPrefabIn(engine, name, parent, scene, usedFrom, usedAt, std::make_shared<Budget>(), nullptr);
}

GameObject* SceneBuilder::BuildPrefabIn(Engine& engine, const std::string& name, Transform* parent, Scene* scene,
                                        const std::string& usedFrom, const yaml::Mark& usedAt,
                                        std::shared_ptr<Budget> budget, SceneBuilder* into) {
    namespace fs = std::filesystem;
    // Used for errors about the reference itself: a bad name, a cycle, too deep a nesting or a
    // missing file. They point at the place that names the prefab, while errors in the prefab's
    // content point into its own file.
    auto fail = [&](const std::string& what) {
        throw LoadError(usedFrom, usedAt.line + 1, usedAt.column + 1, what);
    };
    // Folders are allowed, as in enemies/bat, but not a leading '/' or two dots in a row anywhere
    // in the name.
    if (name.empty() || name.find("..") != std::string::npos || name.front() == '/')
        fail("'" + name + "' is not a prefab name");
    // Holds the prefabs being built right now, outermost first. Two instances side by side are
    // fine, because the first has left the chain before the second starts. With door and lock in
    // the chain, a new door is reported as door -> lock -> door.
    auto& chain = budget->prefabChain;
    if (std::find(chain.begin(), chain.end(), name) != chain.end()) {
        std::string path;
        for (auto it = std::find(chain.begin(), chain.end(), name); it != chain.end(); ++it) path += *it + " -> ";
        fail("prefab '" + name + "' contains itself: " + path + name);
    }
    if (int(chain.size()) >= kMaxPrefabDepth)
        fail("prefabs nested deeper than " + std::to_string(kMaxPrefabDepth) + " levels: " + chain.front() + " -> ... -> " + name);
    ContentState& content = ContentState::Of(engine);
    fs::path file = content.root / "prefabs" / (name + ".yaml");
    yaml::Node doc;
    auto& cache = content.prefabs;
    std::string key = file.string();
    // The cache is keyed by the file's path. Copies of a yaml-cpp node share one tree, so a change
    // made through doc would show up in later instances too.
    if (auto it = cache.find(key); it != cache.end()) {
        doc = it->second;
    } else {
        if (!fs::exists(file)) fail("no prefab '" + name + "' in " + (content.root / "prefabs").string());
        try {
            doc = yaml::LoadFile(key);
        } catch (const yaml::Exception& e) {
            // Thrown before the document is cached, so a file that failed to parse is read again
            // on its next use.
            throw LoadError(key, e.mark.line + 1, e.mark.column + 1, e.msg);
        }
        cache[key] = doc;
    }
    SceneBuilder b(&engine, key, scene);
    b.budget_ = budget;
    if (!doc.IsMap()) b.Fail(doc, "a prefab file is one object (a mapping with a 'name')");
    GameObject* root = nullptr;
    // Popped on both ways out below. The chain is shared through the budget, so a name left behind
    // would make a later use look like a cycle.
    chain.push_back(name);
    try {
        // The object may sit under an 'object' key or be the document itself. Its root cannot have
        // a 'prefab' key, but its children can.
        yaml::Node n = doc["object"] ? doc["object"] : doc;
        if (n["prefab"]) b.Fail(n["prefab"], "a prefab cannot itself be an instance of a prefab");
        root = b.CreateCounted(n["name"] ? n["name"].as<std::string>() : name, parent, n.Mark());
        // Must be set before ApplyObject, because each closure queued there copies the context and
        // later looks up its paths from this root.
        b.ctx_.prefabRoot = root;
        // False, because this object defines the prefab and overrides nothing: each listed
        // component is added as a new one.
        b.ApplyObject(root, n, false);
        // Resolved before the caller applies its overrides, so a reference overridden in a scene
        // is written later and wins.
        b.Resolve();
        if (into)
            for (const Made& m : b.made_) {
                // The size before push_back is the index the record is about to get.
                into->madeAt_.emplace(m.component, into->made_.size());
                into->made_.push_back(m);
            }
        else
            b.CheckComponents();
    } catch (...) {
        chain.pop_back();
        // Removes the half-built tree. root is still null when the object limit or a bad name
        // stopped its creation.
        if (root && root->alive()) engine.DestroyImmediate(root);
        throw;
    }
    chain.pop_back();
    return root;
}

// ---- fields ------------------------------------------------------------------------------------

void SceneBuilder::SetField(void* field, const FieldType* type, const yaml::Node& n, const std::string& what) {
    // Returns the text as written; each kind below decides how to read it, so a string field may
    // hold 12 or true.
    auto scalar = [&]() -> std::string {
        if (!n.IsScalar()) Fail(n, what + " expects " + type->Describe());
        return n.Scalar();
    };
    auto number = [&](const yaml::Node& v) -> double {
        double d;
        bool isInt;
        if (!v.IsScalar() || !ParseNumber(v.Scalar(), d, isInt)) Fail(v, what + " expects a number");
        // A finite double can still be too big for a float: 1e39 parses but is refused here,
        // before the callers narrow it.
        if (std::fabs(d) > double(std::numeric_limits<float>::max())) Fail(v, what + ": " + v.Scalar() + " is out of a float's range");
        return d;
    };
    // The length is checked before any conversion, so the callers can index up to minN - 1 without
    // a test.
    auto floats = [&](size_t minN, size_t maxN) {
        if (!n.IsSequence() || n.size() < minN || n.size() > maxN) Fail(n, what + " expects " + type->Describe());
        std::vector<float> v;
        for (auto x : n) v.push_back(float(number(x)));
        return v;
    };
    switch (type->kind) {
        case FieldKind::Bool: {
            std::string s = scalar();
            if (s != "true" && s != "false") Fail(n, what + " expects true or false, not '" + s + "'");
            *static_cast<bool*>(field) = s == "true";
            break;
        }
        case FieldKind::Int: {
            std::string s = scalar();
            double d;
            bool isInt;
            // "2.0" is refused because isInt goes by spelling. "2147483648" is one past the top of
            // the range and fails FitsInt before the cast, which would be undefined for it.
            if (!ParseNumber(s, d, isInt) || !isInt || !FitsInt(d)) Fail(n, what + " expects an integer, not '" + s + "'");
            *static_cast<int*>(field) = int(d);
            break;
        }
        case FieldKind::Float: *static_cast<float*>(field) = float(number(n)); break;
        case FieldKind::String: *static_cast<std::string*>(field) = scalar(); break;
        case FieldKind::Vec2: {
            auto v = floats(2, 2);
            *static_cast<Vec2*>(field) = {v[0], v[1]};
            break;
        }
        case FieldKind::Vec3: {
            auto v = floats(3, 3);
            *static_cast<Vec3*>(field) = {v[0], v[1], v[2]};
            break;
        }
        case FieldKind::Vec4: {
            auto v = floats(4, 4);
            *static_cast<Vec4*>(field) = {v[0], v[1], v[2], v[3]};
            break;
        }
        case FieldKind::Quat: {
            auto v = floats(3, 3);
            *static_cast<Quat*>(field) = math::Euler({v[0], v[1], v[2]});
            break;
        }
        case FieldKind::Color: {
            Color c;
            // The value has to be quoted in the file, since YAML takes a bare # after a space as a
            // comment. "#ff8000" gives 1, 128/255 = 0.502 and 0, with alpha 1 because there are no
            // last two digits.
            if (n.IsScalar() && !n.Scalar().empty() && n.Scalar()[0] == '#') {
                std::string h = n.Scalar().substr(1);
                if (h.size() != 6 && h.size() != 8) Fail(n, what + " expects #rrggbb or #rrggbbaa");
                auto byte = [&](size_t i) {
                    char* end;
                    // A named string, so that end still points into living text when it is tested.
                    // strtol stops at the first character that is not a hex digit, and anything
                    // left over is an error.
                    std::string part = h.substr(i, 2);
                    long v = std::strtol(part.c_str(), &end, 16);
                    if (*end) Fail(n, what + ": '" + n.Scalar() + "' is not a hex colour");
                    return float(v) / 255.0f;
                };
                c = {byte(0), byte(2), byte(4), h.size() == 8 ? byte(6) : 1.0f};
            } else {
                auto v = floats(3, 4);
                c = {v[0], v[1], v[2], v.size() == 4 ? v[3] : 1.0f};
            }
            *static_cast<Color*>(field) = c;
            break;
        }
        case FieldKind::Enum: {
            std::string s = scalar();
            const EnumInfo* e = type->Enum();
            if (!e) Fail(n, what + ": its enum type is not registered");
            int v = 0;
            double d;
            bool isInt;
            // A declared name, or the number of a declared value; anything else would be an
            // enumerator the code has no case for.
            if (e->ValueOf(s, v) || (ParseNumber(s, d, isInt) && isInt && FitsInt(d) && e->NameOf(v = int(d)))) {
                type->setInt(field, v);
                break;
            }
            std::vector<std::string> names;
            std::string list;
            for (auto& [nm, x] : e->values) {
                names.push_back(nm);
                list += (list.empty() ? "" : ", ") + nm;
            }
            // A wrong number gets the list of names but no suggestion, since no name is close to
            // it in spelling.
            bool number = ParseNumber(s, d, isInt);
            Fail(n, what + ": '" + s + "' is not one of the " + e->name + " names" + (number ? "" : Suggest(s, names)) + ": " + list);
        }
        case FieldKind::ObjectRef: {
            // Both null and empty text clear the field, which lets a scene remove a reference that
            // its prefab set.
            if (n.IsNull() || (n.IsScalar() && n.Scalar().empty())) {
                type->setObject(field, nullptr);
                break;
            }
            std::string text = scalar();
            yaml::Mark at = n.Mark();
            Ctx ctx = ctx_;
            // The closure runs after ApplyComponent has reset current_ and perhaps in another
            // context, so it carries its own copies of both. The owner is an index into made_,
            // which is why Resolve must run before CheckComponents empties that list.
            const size_t owner = current_;
            auto resolve = [this, field, type, text, at, what, ctx, owner] {
                Ctx saved = ctx_;
                ctx_ = ctx;
                Object* o = nullptr;
                try {
                    o = ResolveRef(text, type, type->refCpp, at, what);
                } catch (const LoadError& e) {
                    ctx_ = saved;
                    // A component type that isolates its load errors fails alone: one line, and it stays off.
                    const TypeInfo* t = owner != SIZE_MAX ? made_[owner].component->typeInfo() : nullptr;
                    if (!t || !t->isolateLoadErrors) throw;
                    Log::Error(std::string(e.what()) + "; " + made_[owner].component->TypeName() + " on '" +
                               made_[owner].component->gameObject()->DisplayName() + "' stays off");
                    // CheckComponents reads this mark and switches the component off.
                    made_[owner].broken = true;
                    return;
                }
                ctx_ = saved;
                type->setObject(field, o);
            };
            pending_.push_back(resolve);
            break;
        }
        case FieldKind::AssetRef: {
            if (n.IsNull() || (n.IsScalar() && n.Scalar().empty())) {
                type->setAsset(field, nullptr);
                break;
            }
            std::string path = scalar();
            const TypeInfo* expected = type->RefType();
            std::string err;
            // Three results are possible: an asset, null with err set, or null with err empty. The
            // last is the fallback for a missing file; it raises no error, and the field is not
            // written.
            std::shared_ptr<Asset> a = Content::LoadAssetForField(path, expected, type->refCpp, err);
            if (!a && !err.empty()) {
                // Here the flag of the asset's type decides whether the error stays with the
                // component; for an object reference it is the flag of the component's type.
                // Without a current component the load fails either way.
                if (current_ != SIZE_MAX && expected && expected->isolateLoadErrors) {
                    Log::Error(LoadError(file_, n.Mark().line + 1, n.Mark().column + 1, what + ": " + err).what());
                    made_[current_].broken = true;
                    break;
                }
                Fail(n, what + ": " + err);
            }
            // setAsset refuses an asset of the wrong class, so the file exists but does not fit
            // the field.
            if (a && !type->setAsset(field, a))
                Fail(n, what + ": '" + path + "' is a " + (a->typeInfo() ? a->typeInfo()->name : std::string("different asset")) +
                            ", expected " + type->Describe());
            break;
        }
        case FieldKind::EventList: ParseEventList(static_cast<EventList*>(field), n, what); break;
        case FieldKind::Array: {
            if (n.IsNull()) {
                type->resize(field, 0);
                break;
            }
            if (!n.IsSequence()) Fail(n, what + " expects " + type->Describe());
            // Sized once before any element is set. Closures queued for the elements keep their
            // addresses, and growing the array step by step could move them.
            type->resize(field, n.size());
            for (size_t i = 0; i < n.size(); ++i)
                SetField(type->at(field, i), type->element, n[i], what + "[" + std::to_string(i) + "]");
            break;
        }
        case FieldKind::Record: SetRecord(field, type->RefType(), n, what); break;
    }
}

void SceneBuilder::SetRecord(void* record, const TypeInfo* type, const yaml::Node& n, const std::string& what) {
    if (!type) Fail(n, what + ": its record type is not registered");
    if (!n.IsMap()) Fail(n, what + " expects a " + type->name + " (a mapping of its fields)");
    // Fields the mapping does not name keep their present values. Labels grow with the depth, as
    // in Spawner.delay.max, so an error in a nested record shows the full way to it.
    for (auto it = n.begin(); it != n.end(); ++it) {
        std::string key = it->first.as<std::string>();
        const FieldInfo* f = type->FindField(key);
        if (!f) Fail(it->first, "unknown field '" + key + "' on " + type->name + Suggest(key, type->FieldNames()));
        SetField(f->address(record), f->type, it->second, what + "." + key);
        CheckRange(*f, f->address(record), it->second, what + "." + key);
    }
}

// ---- references --------------------------------------------------------------------------------

GameObject* SceneBuilder::FindPath(const std::string& pathIn) const {
    std::string path = pathIn;
    // Within a prefab the search starts at its root and does not fall back to the scene. "." is
    // the root itself, and "./Arm" means the same as "Arm".
    if (ctx_.prefabRoot) {
        if (path == ".") return ctx_.prefabRoot;
        if (path.rfind("./", 0) == 0) path = path.substr(2);
        Transform* t = ctx_.prefabRoot->transform()->Find(path);
        return t ? t->gameObject() : nullptr;
    }
    size_t slash = path.find('/');
    std::string first = path.substr(0, slash);
    // Root names may repeat. For Door/Handle, a Door without a Handle is passed over and the next
    // Door is tried; for Door alone, the first one wins.
    for (GameObject* r : scene_->roots()) {
        if (r->name() != first) continue;
        if (slash == std::string::npos) return r;
        if (Transform* t = r->transform()->Find(path.substr(slash + 1))) return t->gameObject();
    }
    return nullptr;
}

Object* SceneBuilder::ResolveRef(const std::string& text, const FieldType* type, const std::type_info* cpp,
                                 const yaml::Mark& at, const std::string& what) {
    std::string path = text, compName;
    // Splits at the last colon: Hud/Bar:Label gives the path Hud/Bar and the component Label.
    if (size_t colon = text.rfind(':'); colon != std::string::npos) {
        path = text.substr(0, colon);
        compName = text.substr(colon + 1);
    }
    GameObject* go = FindPath(path);
    if (!go)
        Fail(at, what + ": no object '" + path + "' in " +
                     (ctx_.prefabRoot ? "prefab '" + ctx_.prefabRoot->name() + "'" : "scene '" + scene_->name() + "'"));
    auto& reg = TypeRegistry::Get();
    const TypeInfo* want = cpp ? reg.Find(*cpp) : nullptr;
    // A field passes its FieldType, which decides what fits. An event argument passes null there,
    // and the registered type found from cpp is asked instead.
    auto accepts = [&](Object* o) { return type ? type->accepts(o) : (want && want->isInstance && want->isInstance(o)); };
    if (cpp && *cpp == typeid(GameObject)) {
        if (!compName.empty()) Fail(at, what + " expects an object reference, not a component ('" + text + "')");
        return go;
    }
    if (cpp && *cpp == typeid(Transform)) return go->transform();
    if (!compName.empty()) {
        const TypeInfo* named = reg.Find(compName);
        if (!named) Fail(at, what + ": unknown component type '" + compName + "'");
        Component* c = go->GetComponentByType(*named);
        if (!c) Fail(at, what + ": '" + path + "' has no " + compName);
        if (!accepts(c)) Fail(at, what + ": " + compName + " is not a " + (want ? want->name : std::string("fitting component")));
        return c;
    }
    // With no component named, the first fitting one in the object's own order is taken.
    for (auto& c : go->components())
        if (accepts(c.get())) return c.get();
    Fail(at, what + ": '" + path + "' has no " + (want ? want->name : std::string("component of the field's type")));
}

// ---- event lists -------------------------------------------------------------------------------

void SceneBuilder::ParseEventList(EventList* list, const yaml::Node& n, const std::string& what) {
    // Calls are added to those already in the list, so an override extends a prefab's calls, and
    // null leaves them as they are.
    if (n.IsNull()) return;
    if (!n.IsSequence()) Fail(n, what + " expects a list of calls like Path:Component.Method(argument)");
    auto& reg = TypeRegistry::Get();
    for (auto item : n) {
        if (!item.IsScalar()) Fail(item, what + ": a call is written Path[:Component].Method(argument)");
        std::string s = Trim(item.Scalar());
        // Takes the first '(' and requires ')' at the very end, so a quoted argument may itself
        // contain parentheses.
        size_t open = s.find('(');
        if (open == std::string::npos || s.back() != ')')
            Fail(item, what + ": '" + s + "' is not a call; expected Path[:Component].Method(argument)");
        // Hud/Bar:Label.SetText("Hi") splits into the path Hud/Bar, the component Label, the
        // method SetText and the argument "Hi". The last dot separates the method, so earlier dots
        // can be part of the path.
        std::string head = s.substr(0, open);
        std::string argText = Trim(s.substr(open + 1, s.size() - open - 2));
        size_t dot = head.rfind('.');
        if (dot == std::string::npos || dot == 0 || dot + 1 >= head.size())
            Fail(item, what + ": '" + s + "' needs a target and a method: Path[:Component].Method(...)");
        std::string target = head.substr(0, dot), method = head.substr(dot + 1), comp;
        if (size_t colon = target.rfind(':'); colon != std::string::npos) {
            comp = target.substr(colon + 1);
            target = target.substr(0, colon);
        }
        // Without a component the call goes to the object itself, so the method is looked up on
        // GameObject.
        const TypeInfo* type = comp.empty() ? reg.Find("GameObject") : reg.Find(comp);
        if (!type) Fail(item, what + ": unknown component type '" + comp + "'" + [&] {
            std::string x = reg.Nearest(comp, TypeKind::Component);
            return x.empty() ? std::string() : " (did you mean '" + x + "'?)";
        }());
        auto candidates = type->FindMethods(method);
        if (candidates.empty()) {
            std::vector<std::string> names;
            for (const TypeInfo* t = type; t; t = t->base)
                for (auto& m : t->methods) names.push_back(m.name);
            Fail(item, what + ": " + type->name + " has no method '" + method + "'" + Suggest(method, names));
        }
        // The literal argument.
        Value arg;
        bool isRef = false;
        double d;
        bool isInt;
        // The order of the tests sets the argument's type: 5 is an integer, 5.0 a float, "5" in
        // quotes a string, and an unquoted word that is none of these is left for the enum and
        // reference search.
        if (argText.empty()) {
            arg = Value::None();
        } else if (argText == "true" || argText == "false") {
            arg = Value::Bool(argText == "true");
        } else if (argText.size() >= 2 && (argText.front() == '"' || argText.front() == '\'') && argText.back() == argText.front()) {
            arg = Value::String(argText.substr(1, argText.size() - 2));
        } else if (ParseNumber(argText, d, isInt)) {
            if (isInt && !FitsInt(d)) Fail(item, what + ": '" + argText + "' does not fit an integer");
            arg = isInt ? Value::Int(int(d)) : Value::Float(float(d));
        } else {
            isRef = true;
        }
        const MethodInfo* chosen = nullptr;
        if (!isRef) {
            // The first overload that accepts the literal wins. For an enum parameter the integer
            // must also be one of its declared values.
            for (auto* m : candidates)
                if (m->Accepts(arg) && !(m->arg == ArgKind::Enum && !DeclaredEnumValue(m->argCpp, arg))) {
                    chosen = m;
                    break;
                }
            // Empty parentheses on a one-argument method: the sender supplies the value (a
            // slider's or dropdown's new value); invoked plainly it gets the type's zero.
            if (!chosen && arg.kind == ArgKind::None)
                for (auto* m : candidates)
                    if (m->arg == ArgKind::Bool || m->arg == ArgKind::Int || m->arg == ArgKind::Float || m->arg == ArgKind::String) {
                        chosen = m;
                        break;
                    }
        } else {
            // A bare word: an enum name if an overload takes that enum, else a reference.
            for (auto* m : candidates)
                if (m->arg == ArgKind::Enum && m->argCpp)
                    if (const EnumInfo* e = reg.FindEnum(*m->argCpp); e && e->ValueOf(argText, arg.i)) {
                        // Stored as the enumerator's number with kind Int. This loop runs before
                        // the search for references, so an enum name wins over an object or asset
                        // spelled the same.
                        arg.kind = ArgKind::Int;
                        arg.f = float(arg.i);
                        chosen = m;
                        isRef = false;
                        break;
                    }
            if (!chosen)
                for (auto* m : candidates)
                    if (m->arg == ArgKind::Object || m->arg == ArgKind::Asset) {
                        chosen = m;
                        break;
                    }
        }
        if (!chosen) {
            auto kindName = [](ArgKind k) {
                switch (k) {
                    case ArgKind::None: return "no argument";
                    case ArgKind::Bool: return "true or false";
                    case ArgKind::Int: return "an integer";
                    case ArgKind::Float: return "a number";
                    case ArgKind::String: return "a quoted string";
                    case ArgKind::Enum: return "an enum name";
                    case ArgKind::Object: return "a reference";
                    case ArgKind::Asset: return "an asset path";
                }
                return "?";
            };
            std::string takes;
            for (auto* m : candidates) takes += std::string(takes.empty() ? "" : " or ") + kindName(m->arg);
            Fail(item, what + ": " + type->name + "." + method + " takes " + takes + ", not '" + argText + "'");
        }
        PersistentCall call;
        call.component = comp;
        call.method = method;
        call.resolved = chosen;
        call.where = file_ + ":" + std::to_string(item.Mark().line + 1);
        // An asset does not depend on the scene's objects, so it is loaded at once. Clearing isRef
        // tells the closure below that no object is left to look up.
        if (isRef && chosen->arg == ArgKind::Asset) {
            std::string err;
            const TypeInfo* expected = chosen->argCpp ? reg.Find(*chosen->argCpp) : nullptr;
            arg.kind = ArgKind::Asset;
            arg.asset = Content::LoadAssetForField(argText, expected, chosen->argCpp, err);
            if (!arg.asset && !err.empty()) Fail(item, what + ": " + err);
            isRef = false;
        }
        call.argument = arg;
        // The closure finds its call again by index, because calls added later may move the list's
        // storage.
        size_t index = list->calls().size();
        list->AddPersistent(std::move(call));
        yaml::Mark at = item.Mark();
        Ctx ctx = ctx_;
        std::string targetPath = target;
        const std::type_info* argCpp = chosen->argCpp;
        bool refArg = isRef;
        std::string refText = argText;
        // Captures copies, since the loop's locals are gone when Resolve runs it. The target and
        // an object argument wait until then because they may name objects further down the file.
        pending_.push_back([=, this] {
            Ctx saved = ctx_;
            ctx_ = ctx;
            GameObject* go = FindPath(targetPath);
            if (!go)
                Fail(at, what + ": no object '" + targetPath + "' in " +
                             (ctx_.prefabRoot ? "prefab '" + ctx_.prefabRoot->name() + "'" : "scene '" + scene_->name() + "'"));
            // Only the object is stored as the target and the component stays a name, so a missing
            // component is reported here, at load, with the line that asked for it.
            if (!comp.empty() && !go->GetComponentByType(*type)) Fail(at, what + ": '" + targetPath + "' has no " + comp);
            PersistentCall& c = list->mutableCalls()[index];
            c.target.Reset(go);
            if (refArg) {
                Object* o = ResolveRef(refText, nullptr, argCpp, at, what);
                c.argument.kind = ArgKind::Object;
                c.argument.obj.Reset(o);
            }
            ctx_ = saved;
        });
    }
}

}  // namespace engine
