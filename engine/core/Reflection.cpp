/*
 * Answers questions about registered types: lookup by name or C++ type, fields and methods along
 * the base chain, and the closest known name for a misspelt one. Registration fills the maps
 * through Make. Fields keep only the std::type_info of what they refer to and resolve it at each
 * lookup, so types can register in any order. A base not yet registered stays null until LinkBases
 * runs, and until then the walks along the chain miss its inherited members.
 */
#include "engine/core/Reflection.h"

#include <algorithm>

#include "engine/core/EventList.h"
#include "engine/core/TypeRegistrar.h"

namespace engine {

const std::string* EnumInfo::NameOf(int v) const {
    for (auto& [n, x] : values)
        if (x == v) return &n;
    return nullptr;
}

// Leaves out untouched when the name is unknown, so the result must be checked first.
bool EnumInfo::ValueOf(const std::string& n, int& out) const {
    for (auto& [name, x] : values)
        if (name == n) {
            out = x;
            return true;
        }
    return false;
}

const TypeInfo* FieldType::RefType() const { return refCpp ? TypeRegistry::Get().Find(*refCpp) : nullptr; }
const EnumInfo* FieldType::Enum() const { return refCpp ? TypeRegistry::Get().FindEnum(*refCpp) : nullptr; }

std::string FieldType::Describe() const {
    switch (kind) {
        case FieldKind::Bool: return "bool";
        case FieldKind::Int: return "integer";
        case FieldKind::Float: return "number";
        case FieldKind::String: return "string";
        case FieldKind::Vec2: return "[x, y]";
        case FieldKind::Vec3: return "[x, y, z]";
        case FieldKind::Vec4: return "[x, y, z, w]";
        case FieldKind::Quat: return "Euler angles [x, y, z]";
        case FieldKind::Color: return "colour [r, g, b, a]";
        case FieldKind::Enum: {
            // Null while the enum is unregistered, hence the generic word; the reference and
            // record cases below fall back the same way.
            auto* e = Enum();
            return e ? "one of the " + e->name + " names" : "enum";
        }
        case FieldKind::ObjectRef: {
            auto* t = RefType();
            return (t ? t->name : std::string("object")) + " reference";
        }
        case FieldKind::AssetRef: {
            auto* t = RefType();
            return (t ? t->name : std::string("asset")) + " asset path";
        }
        case FieldKind::EventList: return "event list";
        // Recurses into the element type: a vector of Vec3 reads "list of [x, y, z]".
        case FieldKind::Array: return "list of " + element->Describe();
        case FieldKind::Record: {
            auto* t = RefType();
            return t ? t->name : std::string("record");
        }
    }
    return "value";
}

bool MethodInfo::Accepts(const Value& v) const {
    switch (arg) {
        case ArgKind::None: return v.kind == ArgKind::None;
        case ArgKind::Bool: return v.kind == ArgKind::Bool;
        case ArgKind::Int: return v.kind == ArgKind::Int;
        // A whole number fits a float parameter, but a float does not fit an int one, so 1.5 is
        // refused rather than cut to 1.
        case ArgKind::Float: return v.kind == ArgKind::Float || v.kind == ArgKind::Int;
        case ArgKind::String: return v.kind == ArgKind::String;
        // A name is accepted here, but ArgOf::Convert reads only v.i, so it has to be turned into
        // its number before the call.
        case ArgKind::Enum: return v.kind == ArgKind::String || v.kind == ArgKind::Int;
        case ArgKind::Object: return v.kind == ArgKind::Object;
        case ArgKind::Asset: return v.kind == ArgKind::Asset;
    }
    return false;
}

// Compares by address, which works because each registered name has one TypeInfo. A type counts as
// its own kind, and a null other gives false.
bool TypeInfo::IsA(const TypeInfo* other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == other) return true;
    return false;
}

// Searches from the most derived type up, so a field hides a base field of the same name.
// AllFields lists both.
const FieldInfo* TypeInfo::FindField(const std::string& n) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& f : t->fields)
            if (f.name == n) return &f;
    return nullptr;
}

std::vector<const FieldInfo*> TypeInfo::AllFields() const {
    std::vector<const TypeInfo*> chain;
    for (const TypeInfo* t = this; t; t = t->base) chain.push_back(t);
    std::vector<const FieldInfo*> out;
    // The chain was gathered from derived to base, so walking it backwards puts base fields first.
    // The pointers lead into the types' own vectors and hold only while no more fields are added
    // to them.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (auto& f : (*it)->fields) out.push_back(&f);
    return out;
}

std::vector<std::string> TypeInfo::FieldNames() const {
    std::vector<std::string> out;
    for (auto* f : AllFields()) out.push_back(f->name);
    return out;
}

// Returns every overload, the most derived type's first; MethodInfo::Accepts tells which of them
// fit an argument.
std::vector<const MethodInfo*> TypeInfo::FindMethods(const std::string& n) const {
    std::vector<const MethodInfo*> out;
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& m : t->methods)
            if (m.name == n) out.push_back(&m);
    return out;
}

TypeRegistry& TypeRegistry::Get() {
    static TypeRegistry r;
    return r;
}

TypeRegistry::TypeRegistry() = default;

TypeInfo* TypeRegistry::Make(const std::string& name, TypeKind kind, const std::type_info& cpp, bool& existed) {
    auto it = byName_.find(name);
    existed = it != byName_.end();
    // The first registration of a name stands. A repeat gets a throwaway TypeInfo, kept alive in
    // scratch_, so its builder can write without adding the fields and methods a second time.
    if (existed) {
        scratch_.push_back(std::make_unique<TypeInfo>());
        return scratch_.back().get();
    }
    auto t = std::make_unique<TypeInfo>();
    t->name = name;
    t->kind = kind;
    t->cpp = &cpp;
    // byName_ owns the TypeInfo and byCpp_ only borrows it. The heap address stays put as the maps
    // grow, so builders and base pointers can keep it.
    TypeInfo* raw = t.get();
    byName_[name] = std::move(t);
    byCpp_[std::type_index(cpp)] = raw;
    return raw;
}

const TypeInfo* TypeRegistry::Find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::Find(const std::type_info& t) const {
    auto it = byCpp_.find(std::type_index(t));
    return it == byCpp_.end() ? nullptr : it->second;
}

const EnumInfo* TypeRegistry::FindEnum(const std::type_info& t) const {
    auto it = enums_.find(std::type_index(t));
    return it == enums_.end() ? nullptr : it->second.get();
}

const EnumInfo* TypeRegistry::FindEnum(const std::string& name) const {
    for (auto& [cpp, e] : enums_)
        if (e->name == name) return e.get();
    return nullptr;
}

// Bases already linked are skipped and unregistered ones stay null, so this can run again after
// more types register.
void TypeRegistry::LinkBases() {
    for (auto& [n, t] : byName_)
        if (!t->base && t->baseCpp) t->base = Find(*t->baseCpp);
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
    std::vector<const TypeInfo*> out;
    for (auto& [n, t] : byName_) out.push_back(t.get());
    return out;
}

// Edit distance ignoring case, with two rows instead of a full table: prev[j] is the cost of
// turning the part of a handled so far into the first j characters of b. "Heath" to "health" costs
// 1, the inserted l.
static size_t Distance(const std::string& a, const std::string& b) {
    std::vector<size_t> prev(b.size() + 1), cur(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) prev[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        cur[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            size_t cost = std::tolower(a[i - 1]) == std::tolower(b[j - 1]) ? 0 : 1;
            cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + cost});
        }
        // The finished row becomes prev, which is why the result is read from prev after the loop.
        std::swap(prev, cur);
    }
    return prev[b.size()];
}

std::string TypeRegistry::NearestOf(const std::string& name, const std::vector<std::string>& candidates) {
    std::string best;
    size_t bestD = ~size_t(0);
    for (auto& c : candidates) {
        size_t d = Distance(name, c);
        // Strictly less, so the earlier candidate wins a tie; Nearest passes names in the map's
        // sorted order.
        if (d < bestD) {
            bestD = d;
            best = c;
        }
    }
    // Only suggest names that are plausibly what was meant.
    if (best.empty() || bestD > std::max<size_t>(3, name.size() / 2)) return {};
    // The limit grows with the name: 4 letters allow max(3, 2) = 3 edits, 10 letters allow 5.
    return best;
}

std::string TypeRegistry::Nearest(const std::string& name, TypeKind kind) const {
    std::vector<std::string> names;
    for (auto& [n, t] : byName_)
        if (t->kind == kind) names.push_back(n);
    return NearestOf(name, names);
}

const TypeInfo* LookupTypeOf(const std::type_info& t) { return TypeRegistry::Get().Find(t); }

void RegisterCoreTypes() { RunTypeRegistrars(kCoreTypes); }

}  // namespace engine
