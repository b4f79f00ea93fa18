// The type registry as the game sets it up: every registrar runs, every field names a registered
// type, no public member or record member is left out, and every component comes back from the
// dump with the fields it was loaded with.
#include <cxxabi.h>
#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/Modules.h"
#include "engine/content/Content.h"
#include "engine/content/Dump.h"
#include "engine/content/LoadError.h"
#include "engine/core/Engine.h"
#include "engine/core/EventList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"

using namespace engine;

namespace {

// Registering first lets a test call this without depending on another having run. The pointers
// are the registry's own entries, not copies.
std::vector<const TypeInfo*> RegisteredTypes(TypeKind kind) {
    app::RegisterAllTypes();
    std::vector<const TypeInfo*> out;
    for (const TypeInfo* t : TypeRegistry::Get().All())
        if (t->kind == kind) out.push_back(t);
    return out;
}

// ---- registration ------------------------------------------------------------------------------

TEST(RegisteredTypes, EveryRegistrarLinkedIntoTheGameRunsOnceAtStartUpInNameOrderWithinItsModule) {
    app::RegisterAllTypes();
    // This is a copy taken before the second registration below, so the two states can be
    // compared.
    std::vector<QueuedRegistrar> first = QueuedTypeRegistrars();
    ASSERT_FALSE(first.empty());
    std::map<std::string, std::vector<std::string>> byModule;
    for (const QueuedRegistrar& q : first) {
        // A negative runOrder marks a registrar that was queued but has not been run by its
        // module.
        EXPECT_GE(q.runOrder, 0) << "the registrar of " << q.type << " (" << q.where << ") names the module '"
                                 << q.module << "', which no Register...Types() of the game runs";
        byModule[q.module].push_back(q.type);
    }
    for (auto& [module, types] : byModule)
        EXPECT_TRUE(std::is_sorted(types.begin(), types.end())) << module << " ran its registrars out of name order";

    // Registering again must change nothing, as RegisteredTypes calls it for one test after
    // another. The size is asserted first because the loop indexes both lists by the same i.
    app::RegisterAllTypes();
    std::vector<QueuedRegistrar> again = QueuedTypeRegistrars();
    ASSERT_EQ(again.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(again[i].runOrder, first[i].runOrder) << again[i].type;
}

// Every type a field refers to (record, enum, object or asset) or a method takes.
std::vector<std::string> UnregisteredTypesOf(const FieldType* t, const std::string& what) {
    // An array is followed down to its element, adding "[]" to the path for each level, so a list
    // of lists of an unknown record reports as "Type.field[][]: record ...". The type name at the
    // end is the mangled one from type_info.
    switch (t->kind) {
        case FieldKind::Array: return UnregisteredTypesOf(t->element, what + "[]");
        case FieldKind::Enum:
            if (!t->Enum()) return {what + ": enum " + t->refCpp->name()};
            return {};
        // The record's own fields are not followed here. A registered record is an entry of the
        // registry itself, so the test below reaches its fields in its own turn, and a record that
        // holds a list of its own kind causes no endless recursion.
        case FieldKind::Record:
            if (!t->RefType()) return {what + ": record " + t->refCpp->name()};
            return {};
        case FieldKind::ObjectRef:
        case FieldKind::AssetRef: {
            // Object, Component and Asset themselves stand for "any": a clip of any asset type.
            const std::type_info& c = *t->refCpp;
            if (t->RefType() || c == typeid(Object) || c == typeid(Component) || c == typeid(Asset)) return {};
            return {what + ": " + c.name()};
        }
        // Numbers, strings, vectors, rotations and event lists refer to no other type, so there is
        // nothing to look up.
        default: return {};
    }
}

TEST(RegisteredTypes, EveryFieldAndMethodArgumentNamesARegisteredType) {
    app::RegisterAllTypes();
    auto& reg = TypeRegistry::Get();
    std::vector<std::string> missing;
    for (const TypeInfo* t : reg.All()) {
        for (const FieldInfo& f : t->fields)
            for (auto& m : UnregisteredTypesOf(f.type, t->name + "." + f.name)) missing.push_back(m);
        for (const MethodInfo& m : t->methods) {
            // A null argCpp means there is no argument type to look up. Enums are found through
            // FindEnum and all other types through Find, so the argument's kind picks the lookup.
            bool known = !m.argCpp || (m.arg == ArgKind::Enum ? reg.FindEnum(*m.argCpp) != nullptr : reg.Find(*m.argCpp) != nullptr);
            if (!known) missing.push_back(t->name + "." + m.name + "(): " + m.argCpp->name());
        }
    }
    EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}

TEST(RegisteredTypes, EveryRecordThatIsAPlainStructRegistersEachOfItsMembers) {
    int checked = 0;
    for (const TypeInfo* t : RegisteredTypes(TypeKind::Record)) {
        // A count of 0 gives nothing to compare with, so the record is passed over. Otherwise the
        // sum must match exactly: 5 members with 1 declared as run-time state need 4 fields, and a
        // new member breaks the sum until it is registered or declared.
        if (t->aggregateMembers == 0) continue;
        ++checked;
        EXPECT_EQ(t->fields.size() + t->runTimeMembers, t->aggregateMembers)
            << t->name << " registers " << t->fields.size() << " of its " << t->aggregateMembers
            << " members and declares " << t->runTimeMembers << " run-time state";
    }
    // Without a floor the test would pass without checking anything if the member counts all
    // became 0.
    EXPECT_GT(checked, 20);
}

TEST(RegisteredTypes, NoTwoFieldsOfATypeAreOneMember) {
    for (const TypeInfo* t : RegisteredTypes(TypeKind::Component)) {
        // Addresses need a live object, so a type without a factory cannot be checked on its own.
        if (!t->makeComponent) continue;
        auto c = t->makeComponent();
        std::map<void*, std::string> seen;
        for (const FieldInfo* f : t->AllFields()) {
            // The address is taken from the component's Object part, as in the round trip below; a
            // record's fields are taken from the address of the record itself. Passing another
            // base pointer could shift the result.
            void* at = f->address(static_cast<Object*>(c.get()));
            // emplace keeps the entry that is already there, so on a clash it->second is the name
            // of the field registered first on that address.
            auto [it, fresh] = seen.emplace(at, f->name);
            EXPECT_TRUE(fresh) << t->name << "." << f->name << " is registered on the member of " << t->name << "."
                               << it->second;
        }
    }
}

// Two hierarchies are held against each other: isInstance answers for a live object in C++, IsA
// for the bases named at registration. A base left out at registration would take its fields out
// of AllFields(), and so out of the dump checks below.
TEST(RegisteredTypes, AComponentDerivedFromARegisteredComponentInheritsItsFields) {
    auto types = RegisteredTypes(TypeKind::Component);
    for (const TypeInfo* derived : types) {
        if (!derived->makeComponent) continue;
        auto c = derived->makeComponent();
        for (const TypeInfo* base : types)
            if (base != derived && base->isInstance(c.get()))
                EXPECT_TRUE(derived->IsA(base)) << derived->name << " is a " << base->name
                                                << " in C++ but does not register it as its base";
    }
}

// Types that cannot be made from content still have their fields checked: a base through the
// types derived from it; the Transform is made with its object.
TEST(RegisteredTypes, AComponentContentCannotAddIsTheTransformOrTheBaseOfOneItCan) {
    auto types = RegisteredTypes(TypeKind::Component);
    for (const TypeInfo* t : types) {
        if (t->makeComponent || t->name == "Transform") continue;
        // Only a direct base counts. With A as the base of B and B as the base of C, where C alone
        // can be made, B passes and A is reported.
        bool isABase = std::any_of(types.begin(), types.end(), [t](const TypeInfo* d) { return d->makeComponent && d->base == t; });
        EXPECT_TRUE(isABase) << t->name << " cannot be added from content and no addable component derives from it";
    }
}

// ---- every public member is a designer field ---------------------------------------------------

// A component's or asset's public data members are its designer fields, except those below a
// "// Run-time state" line (up to the next access specifier); a member registered under another
// name says so in its comment: `registered as "imageType"`. These read the headers to hold the
// registrations to that, so a member added without its .Field line fails here.

struct Header {
    // Both forms are needed. The "registered as" notes live in comments and are read from text,
    // while the class search and brace counting use code, where a brace or semicolon inside a
    // comment or string cannot mislead them.
    std::string path, text, code;  // code: the text without comments and literals (Code)
};

std::string Code(const std::string& text);

const std::vector<Header>& SourceHeaders() {
    // The headers are read and stripped once, on the first call, and kept for the rest of the run,
    // because DeclaredMembers goes through them for each type it looks up.
    static const std::vector<Header> headers = [] {
        std::vector<Header> out;
        for (const char* folder : {"engine", "game"})
            for (auto& e : std::filesystem::recursive_directory_iterator(std::string(QV_SOURCE_DIR) + "/" + folder))
                if (e.path().extension() == ".h") {
                    std::ifstream f(e.path());
                    std::stringstream text;
                    text << f.rdbuf();
                    out.push_back({e.path().string(), text.str(), Code(text.str())});
                }
        return out;
    }();
    return headers;
}

// Comments and string and character literals out; the run-time marker kept as "@runtime;".
std::string Code(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '"' || c == '\'') {
            // A backslash skips the character after it, so an escaped quote does not end the
            // literal. An empty pair of quotes stays in its place, and i is left on the closing
            // quote for the loop to step past.
            size_t end = i + 1;
            while (end < text.size() && text[end] != c) end += text[end] == '\\' ? 2 : 1;
            out += "\"\"";
            i = end;
        } else if (text.compare(i, 2, "//") == 0) {
            size_t end = text.find('\n', i);
            if (end == std::string::npos) end = text.size();
            size_t lineStart = text.rfind('\n', i) + 1;  // npos + 1 == 0
            // The marker counts only on a line of its own; after a declaration on the same line it
            // is dropped like any other comment. Text may follow it, since only its beginning is
            // compared.
            bool ownLine = text.find_first_not_of(" \t", lineStart) == i;
            static const std::string kMarker = "// Run-time state";
            // The semicolon makes the marker a statement of its own when PublicDataMembers splits
            // the code at semicolons.
            if (ownLine && text.compare(i, kMarker.size(), kMarker) == 0) out += "@runtime;";
            // Stopping one before the line break lets the loop copy the break, so the words on
            // either side of the comment do not run together.
            i = end - 1;
        } else if (text.compare(i, 2, "/*") == 0) {
            i = text.find("*/", i + 2);
            // A block comment that never ends takes the rest of the text with it.
            if (i == std::string::npos) break;
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

// The names of the public data members declared in a class body (nested braces collapsed).
std::vector<std::string> PublicDataMembers(const std::string& body, bool isStruct) {
    // Nested bodies shrink to "{};", so "int Get() { return x; }" becomes "int Get() {};". The
    // added semicolon ends an inline function that has none of its own. After "int a{3};" it
    // leaves an empty statement, which yields no name.
    std::string flat;
    int depth = 0;
    for (char c : body) {
        if (c == '{') flat += depth++ == 0 ? "{" : "";
        else if (c == '}') flat += --depth == 0 ? "};" : "";
        else if (depth == 0) flat += c;
    }
    std::vector<std::string> names;
    // Members before the first access specifier follow the language default, which is public in a
    // struct and private in a class.
    bool isPublic = isStruct, runTime = false;
    std::stringstream statements(flat);
    static const std::regex access("^\\s*(public|private|protected)\\s*:");
    static const std::regex skip("^\\s*(static|using|friend|typedef|enum|template|virtual|explicit|operator|class|struct|constexpr|inline|~)\\b");
    for (std::string st; std::getline(statements, st, ';');) {
        // A specifier ends in a colon, not a semicolon, so it sits at the front of the next
        // statement, and several may follow each other there. They are peeled off one at a time. m
        // points into st, so it is read before st is replaced.
        for (std::smatch m; st.find(':') != std::string::npos && std::regex_search(st, m, access);) {
            isPublic = m[1] == "public";
            runTime = false;
            st = m.suffix();
        }
        // This comes after the specifiers are peeled off. In "public:" followed by the marker both
        // are in one statement, and the specifier would otherwise clear the flag the marker sets.
        if (st.find("@runtime") != std::string::npos) {
            runTime = true;
            continue;
        }
        // An empty remainder or a nested type gives no member. The skip pattern looks at the first
        // word only, so a member whose type merely contains such a word is kept.
        if (!isPublic || runTime || std::regex_search(st, skip)) continue;
        // Declarators split at top-level commas; a '(' outside template brackets is a function.
        std::vector<std::string> declarators(1);
        // The angle depth keeps template arguments whole: "std::map<int, float> a, b = {}" splits
        // into "std::map<int, float> a" and " b ", giving a and b. The scan stops at the first =
        // or {, so commas and parentheses in an initializer are not seen.
        int angle = 0;
        bool function = false;
        for (char c : st) {
            if (c == '=' || c == '{') break;
            if (c == '<') ++angle;
            if (c == '>') --angle;
            // "void Run(int n)" is a function, but in "std::function<void(int)> done" the
            // parenthesis is inside the template brackets, so done is kept as data.
            if (c == '(' && angle == 0) function = true;
            if (c == ',' && angle == 0) declarators.emplace_back();
            else declarators.back() += c;
        }
        if (function) continue;
        // The name is the last identifier of the declarator, with an array bound allowed after it:
        // "float weights[4]" gives weights.
        static const std::regex last("([A-Za-z_]\\w*)\\s*(\\[[^\\]]*\\])?\\s*$");
        for (const std::string& d : declarators) {
            std::smatch m;
            if (d.find_first_not_of(" \t\n") != std::string::npos && std::regex_search(d, m, last)) names.push_back(m[1]);
        }
    }
    return names;
}

// The public data members of the C++ class of a registered type, from the header declaring it in
// its namespace; false when no header does.
bool DeclaredMembers(const TypeInfo* t, std::vector<std::string>& names, std::map<std::string, std::string>& renamed) {
    int status = 0;
    // The demangled name is allocated with malloc, so the pointer is given std::free as its
    // deleter.
    std::unique_ptr<char, void (*)(void*)> full(abi::__cxa_demangle(t->cpp->name(), nullptr, nullptr, &status), std::free);
    std::string qualified = full.get(), ns, name = qualified;
    // Splitting at the last "::" turns a::b::C into the namespace a::b and the class C. The
    // namespace is then searched for as written, so a header has to open it as "namespace a::b {"
    // in one piece.
    if (size_t at = qualified.rfind("::"); at != std::string::npos) {
        ns = qualified.substr(0, at);
        name = qualified.substr(at + 2);
    }
    // The pattern must reach an opening brace, so the forward declaration "class C;" does not
    // match, nor does a longer name such as "class Cat". A base list may stand in between.
    std::regex head("^(class|struct)\\s+" + name + "\\s*(final\\s*)?(:[^;{]*)?\\{");
    for (const Header& h : SourceHeaders()) {
        if (h.text.find("namespace " + ns + " {") == std::string::npos) continue;
        const std::string& code = h.code;
        size_t at = std::string::npos, headLength = 0;
        bool isStruct = false;
        for (size_t from = 0; at == std::string::npos;) {
            // npos is the largest size_t, so min picks whichever keyword occurs first and gives
            // npos only when neither is left. A place that is not the definition is stepped past
            // and the search goes on.
            size_t c = std::min(code.find("class " + name, from), code.find("struct " + name, from));
            if (c == std::string::npos) break;
            // The window keeps the regex from running over the whole header. The class head up to
            // its brace, base list included, must therefore fit in 400 characters.
            std::string window = code.substr(c, 400);
            if (std::smatch m; std::regex_search(window, m, head)) {
                at = c;
                headLength = size_t(m.length(0));
                isStruct = m[1] == "struct";
            }
            from = c + 1;
        }
        if (at == std::string::npos) continue;
        // The match ends with the opening brace, so the brace is at its last character. Counting
        // from there finds the brace that closes the class, and the text strictly between the two
        // is the body.
        size_t open = at + headLength - 1, close = open;
        for (int depth = 0; close < code.size(); ++close) {
            if (code[close] == '{') ++depth;
            if (code[close] == '}' && --depth == 0) break;
        }
        names = PublicDataMembers(code.substr(open + 1, close - open - 1), isStruct);
        // This matches a declaration with its note on the same line: int kind = 0; followed by
        // registered as "type" maps kind to type. The whole header is searched, so notes on other
        // classes in it enter the map too.
        std::regex as("(\\w+)\\s*(=[^;\\n]*|\\{[^;\\n]*\\})?;[^\\n]*registered as \"(\\w+)\"");
        if (h.text.find("registered as") != std::string::npos)
            for (auto it = std::sregex_iterator(h.text.begin(), h.text.end(), as); it != std::sregex_iterator(); ++it)
                renamed[(*it)[1]] = (*it)[3];
        return true;
    }
    return false;
}

TEST(RegisteredTypes, EveryPublicMemberOfAComponentOrAssetIsRegisteredUnlessMarkedRunTimeState) {
    app::RegisterAllTypes();
    int checked = 0;
    for (const TypeInfo* t : TypeRegistry::Get().All()) {
        if (t->kind != TypeKind::Component && t->kind != TypeKind::Asset) continue;
        std::vector<std::string> members;
        std::map<std::string, std::string> renamed;
        if (!DeclaredMembers(t, members, renamed)) {
            // A class that cannot be found is a failure rather than a skip, so moving one out of
            // the searched folders does not quietly end its check.
            ADD_FAILURE() << "no header under engine/ or game/ declares the class of " << t->name;
            continue;
        }
        ++checked;
        std::set<std::string> registered;
        // These are the type's own fields without the inherited ones, to match the members read
        // from its own class body. A registered base is checked in its own turn.
        for (const FieldInfo& f : t->fields) registered.insert(f.name);
        for (const std::string& m : members) {
            std::string field = renamed.count(m) ? renamed[m] : m;
            EXPECT_TRUE(registered.count(field)) << t->name << "::" << m << " is public but not registered as a field; register it "
                                                 << "beside the type, or put it under a \"// Run-time state\" line";
        }
    }
    // This floor catches a search that has stopped finding the classes.
    EXPECT_GT(checked, 100);
}

// ---- the dump loads back -----------------------------------------------------------------------

// A field's value as text, for messages.
std::string Show(const FieldType* t, const void* f) {
    std::ostringstream o;
    switch (t->kind) {
        case FieldKind::Bool: o << (*static_cast<const bool*>(f) ? "true" : "false"); break;
        case FieldKind::Int: o << *static_cast<const int*>(f); break;
        case FieldKind::Float: o << *static_cast<const float*>(f); break;
        case FieldKind::String: o << '"' << *static_cast<const std::string*>(f) << '"'; break;
        case FieldKind::Enum: o << t->getInt(f); break;
        case FieldKind::ObjectRef: {
            Object* x = t->getObject(f);
            o << (x ? x->DisplayName() : "null");
            break;
        }
        case FieldKind::AssetRef: {
            auto a = t->getAsset(f);
            o << (a ? a->assetPath() : "null");
            break;
        }
        // Kinds without a short text are shown by their type, so two different values look alike
        // here. Compare writes its own messages for those kinds.
        default: o << "(" << t->Describe() << ")"; break;
    }
    return o.str();
}

// The name has to be the same in both scenes, so it is built from paths and type names and never
// from addresses. Two components of one type on one object share a name.
std::string RefIdentity(Object* o) {
    if (!o) return "null";
    if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject()->transform()->Path() + ":" + c->TypeName();
    if (auto* g = dynamic_cast<GameObject*>(o)) return g->transform()->Path();
    return o->DisplayName();
}

std::string ArgumentText(const Value& v) {
    switch (v.kind) {
        case ArgKind::None: return "";
        case ArgKind::Bool: return v.b ? "true" : "false";
        case ArgKind::Int:
        case ArgKind::Enum: return std::to_string(v.i);
        case ArgKind::Float: return std::to_string(v.f);
        case ArgKind::String: return '"' + v.s + '"';
        case ArgKind::Object: return RefIdentity(v.obj.get());
        case ArgKind::Asset: return v.asset ? v.asset->assetPath() : "null";
    }
    return "?";
}

std::string CallText(const PersistentCall& c) {
    return RefIdentity(c.target.get()) + ":" + c.component + "." + c.method + "(" + ArgumentText(c.argument) + ")";
}

// Differences between two values of one field, by what the field means: references by the path
// of what they point at (the two live in different scenes), rotations up to rounding.
void Compare(const FieldType* t, void* a, void* b, const std::string& what, std::vector<std::string>& diffs) {
    auto differ = [&](const std::string& x, const std::string& y) { diffs.push_back(what + ": " + x + " became " + y); };
    switch (t->kind) {
        case FieldKind::Bool:
        case FieldKind::Int:
        case FieldKind::Float:
        case FieldKind::String:
        case FieldKind::Enum: {
            std::string x = Show(t, a), y = Show(t, b);
            // Floats are compared as numbers because the text is rounded to six digits: 0.1234567
            // and 0.1234568 both show as 0.123457. A NaN never equals itself, so it is reported as
            // a difference.
            bool same = t->kind == FieldKind::Float ? *static_cast<float*>(a) == *static_cast<float*>(b) : x == y;
            if (!same) differ(x, y);
            break;
        }
        case FieldKind::Vec2:
        case FieldKind::Vec3:
        case FieldKind::Vec4:
        case FieldKind::Color: {
            size_t n = t->kind == FieldKind::Vec2 ? 2 : t->kind == FieldKind::Vec3 ? 3 : 4;
            const float* x = static_cast<const float*>(a);
            const float* y = static_cast<const float*>(b);
            // All n parts are compared but the message holds just the first, so both sides can
            // read the same when a later part differs.
            if (!std::equal(x, x + n, y)) differ("(" + std::to_string(x[0]) + ", ...)", "(" + std::to_string(y[0]) + ", ...)");
            break;
        }
        case FieldKind::Quat: {
            Quat x = *static_cast<Quat*>(a), y = *static_cast<Quat*>(b);
            // A quaternion and its negation are the same rotation, hence the absolute value of the
            // dot product. For unit quaternions that is the cosine of half the angle between them,
            // so 1e-5 lets through about half a degree.
            if (std::abs(std::abs(glm::dot(x, y)) - 1.0f) > 1e-5f) differ("a rotation", "another");
            break;
        }
        case FieldKind::ObjectRef: {
            std::string x = RefIdentity(t->getObject(a)), y = RefIdentity(t->getObject(b));
            if (x != y) differ(x, y);
            break;
        }
        case FieldKind::AssetRef: {
            // The references themselves are compared; the paths appear only in the message.
            auto x = t->getAsset(a), y = t->getAsset(b);
            if (x != y) differ(Show(t, a), Show(t, b));
            break;
        }
        case FieldKind::EventList: {
            auto& x = static_cast<EventList*>(a)->calls();
            auto& y = static_cast<EventList*>(b)->calls();
            // The calls are joined in order, so the same calls in another order count as a
            // difference.
            std::string xs, ys;
            for (auto& c : x) xs += CallText(c) + " ";
            for (auto& c : y) ys += CallText(c) + " ";
            if (xs != ys) differ("[" + xs + "]", "[" + ys + "]");
            break;
        }
        case FieldKind::Array: {
            size_t n = t->size(a);
            // Unequal lengths are reported once and the entries left alone, since at(b, i) could
            // otherwise run past the shorter array.
            if (n != t->size(b)) {
                differ(std::to_string(n) + " entries", std::to_string(t->size(b)));
                break;
            }
            for (size_t i = 0; i < n; ++i) Compare(t->element, t->at(a, i), t->at(b, i), what + "[" + std::to_string(i) + "]", diffs);
            break;
        }
        case FieldKind::Record: {
            const TypeInfo* r = t->RefType();
            if (!r) {
                diffs.push_back(what + ": its record type is not registered");
                break;
            }
            // Each level adds to the path, so a difference deep inside reads like "field[1].name".
            for (const FieldInfo* f : r->AllFields()) Compare(f->type, f->address(a), f->address(b), what + "." + f->name, diffs);
            break;
        }
    }
}

// A value for the field that differs from its default, as content writes it. Left out (null)
// where no such value can stand alone: assets, and references to components the probe lacks.
YAML::Node Distinct(const FieldType* t, void* current, const TypeInfo* probeType) {
    switch (t->kind) {
        case FieldKind::Bool: return YAML::Node(!*static_cast<bool*>(current));
        case FieldKind::Int: {
            int v = *static_cast<int*>(current);
            // Adding 3 must not overflow, so a value near the top goes down instead: 0 gives 3 and
            // INT_MAX gives INT_MAX - 3.
            return YAML::Node(v < INT_MAX - 3 ? v + 3 : v - 3);
        }
        case FieldKind::Float: {
            float v = *static_cast<float*>(current);
            // Infinity plus 1.3 is still infinity and NaN stays NaN, so those defaults are
            // replaced by 0.7.
            return YAML::Node(std::isfinite(v) ? v + 1.3f : 0.7f);
        }
        // The suffix holds a colon with a space, quotes, a letter outside ASCII and " #", which
        // starts a comment in unquoted YAML. It comes back whole only if the dump quotes it
        // properly.
        case FieldKind::String: return YAML::Node(*static_cast<std::string*>(current) + "x: \"é\" #1");
        case FieldKind::Enum: {
            const EnumInfo* e = t->Enum();
            int v = t->getInt(current);
            // The first name with another value is taken. An enum with no second value has none,
            // and the field is left out.
            for (auto& [name, x] : e->values)
                if (x != v) return YAML::Node(name);
            return {};
        }
        case FieldKind::Vec2:
        case FieldKind::Vec3:
        case FieldKind::Vec4:
        case FieldKind::Color: {
            size_t n = t->kind == FieldKind::Vec2 ? 2 : t->kind == FieldKind::Vec3 ? 3 : 4;
            const float* v = static_cast<const float*>(current);
            YAML::Node seq(YAML::NodeType::Sequence);
            // Colour channels wrap to stay below 1: 0.5 gives 0.8 and 1.0 gives 0.3. The other
            // vectors grow by 1.1, 2.2, 3.3 and 4.4, so from equal defaults a swapped component
            // would show.
            for (size_t i = 0; i < n; ++i) seq.push_back(t->kind == FieldKind::Color ? std::fmod(v[i] + 0.3f, 1.0f) : v[i] + 1.1f * (i + 1));
            return seq;
        }
        case FieldKind::Quat: {
            // The rotation goes into the content as three Euler angles, with a different step for
            // each axis so that mixed-up axes do not cancel out.
            Vec3 e = math::ToEuler(*static_cast<Quat*>(current)) + Vec3(10, 20, 30);
            YAML::Node seq(YAML::NodeType::Sequence);
            for (int i = 0; i < 3; ++i) seq.push_back(e[i]);
            return seq;
        }
        case FieldKind::ObjectRef: {
            // These names exist in the scene that ProbeScene writes. An object or transform
            // reference can use Target, and a component reference can use the probe's own
            // component when its type fits. A reference to another component type would have
            // nothing to point at.
            if (*t->refCpp == typeid(GameObject) || *t->refCpp == typeid(Transform)) return YAML::Node("Target");
            const TypeInfo* want = t->RefType();
            if (want && probeType->IsA(want)) return YAML::Node("Probe:" + probeType->name);
            return {};
        }
        case FieldKind::AssetRef: return {};
        case FieldKind::EventList: {
            // A call to each of the probe's own methods, with an argument of the kind it takes.
            YAML::Node seq(YAML::NodeType::Sequence);
            // This call is there for any type, so the list is not empty even for a component
            // without methods.
            seq.push_back("Target.SetActive(true)");
            for (const MethodInfo& m : probeType->methods) {
                std::string arg;
                switch (m.arg) {
                    case ArgKind::None: break;
                    case ArgKind::Bool: arg = "false"; break;
                    case ArgKind::Int: arg = "7"; break;
                    case ArgKind::Float: arg = "2.5"; break;
                    case ArgKind::String: arg = "\"a: b\""; break;
                    case ArgKind::Enum: arg = TypeRegistry::Get().FindEnum(*m.argCpp)->values.back().first; break;
                    case ArgKind::Object:
                        // continue leaves the switch and moves the loop to the next method, so one
                        // whose argument cannot be written is dropped from the list. break would
                        // add the call with no argument.
                        if (*m.argCpp != typeid(GameObject) && *m.argCpp != typeid(Transform)) continue;
                        arg = "Target";
                        break;
                    case ArgKind::Asset: continue;
                }
                seq.push_back("Probe:" + probeType->name + "." + m.name + "(" + arg + ")");
            }
            return seq;
        }
        case FieldKind::Array: {
            size_t n = t->size(current);
            // The new entry has index n, the old size, so it exists even when the default array is
            // empty.
            t->resize(current, n + 1);  // a default element to start from (the probe is scratch)
            YAML::Node e = Distinct(t->element, t->at(current, n), probeType);
            if (e.IsNull() || !e.IsDefined()) return {};
            YAML::Node seq(YAML::NodeType::Sequence);
            seq.push_back(e);
            // Adding e itself twice would make both entries one shared node, which the emitter
            // writes as an anchor and an alias instead of two plain entries.
            seq.push_back(YAML::Clone(e));
            return seq;
        }
        case FieldKind::Record: {
            YAML::Node map(YAML::NodeType::Map);
            // Fields without a value are left out one by one. If none has one, the empty map is
            // still returned and written, unlike an array, which is dropped when its element has
            // no value.
            for (const FieldInfo* f : t->RefType()->AllFields()) {
                YAML::Node v = Distinct(f->type, f->address(current), probeType);
                if (v.IsDefined() && !v.IsNull()) map[f->name] = v;
            }
            return map;
        }
    }
    return {};
}

std::string Emit(const YAML::Node& n) {
    YAML::Emitter out;
    out << n;
    // The text belongs to the emitter and is copied into the returned string before the emitter is
    // destroyed.
    return out.c_str();
}

// A scene of two inactive objects (nothing wakes, so no service is needed): Probe with one
// component of the type and the given fields, and Target for references.
std::string ProbeScene(const TypeInfo* type, const YAML::Node& fields) {
    YAML::Node component(YAML::NodeType::Map);
    component["type"] = type->name;
    for (auto it = fields.begin(); it != fields.end(); ++it) component[it->first] = it->second;
    YAML::Node probe, target, doc;
    probe["name"] = "Probe";
    probe["active"] = false;
    probe["components"].push_back(component);
    target["name"] = "Target";
    target["active"] = false;
    // Probe comes first, so its references to Target point to an object further down the file.
    doc["objects"].push_back(probe);
    doc["objects"].push_back(target);
    return Emit(doc);
}

// The dumped scene as a scene file again: the dump lists fields under "fields:", content writes
// them beside "type:".
std::string SceneFromDump(const YAML::Node& dumpedScene) {
    YAML::Node doc;
    for (const YAML::Node& o : dumpedScene["objects"]) {
        std::string path = o["path"].as<std::string>();
        if (path.find('/') != std::string::npos) continue;  // children come with their parent's components
        YAML::Node obj;
        obj["name"] = path;
        // The dump's inactive state is carried over, so the reloaded objects stay asleep like the
        // first ones.
        obj["active"] = o["active"];
        for (const YAML::Node& c : o["components"]) {
            YAML::Node comp(YAML::NodeType::Map);
            comp["type"] = c["type"];
            comp["enabled"] = c["enabled"];
            for (auto f = c["fields"].begin(); f != c["fields"].end(); ++f) comp[f->first] = f->second;
            obj["components"].push_back(comp);
        }
        doc["objects"].push_back(obj);
    }
    return Emit(doc);
}

// Only root objects are searched. Null means that the object or its component is gone, which
// RoundTrip reports as a difference.
Component* ProbeOf(Scene* s, const TypeInfo* type) {
    for (GameObject* g : s->roots())
        if (g->name() == "Probe") return g->GetComponentByType(*type);
    return nullptr;
}

// Loads the type with the given fields, dumps that, loads the dump and lists what differs.
std::vector<std::string> RoundTrip(const TypeInfo* type, const YAML::Node& fields, std::vector<std::string>& dumpedKeys) {
    // Each call has its own engine, so no scene of one type is seen while checking another. It is
    // declared first and outlives the scene and component pointers used below, and both scenes are
    // in it when they are compared.
    Engine engine;
    std::vector<std::string> diffs;
    Scene* original = nullptr;
    try {
        original = Content::LoadSceneFromString(engine, ProbeScene(type, fields), "Original", type->name + ".yaml");
    } catch (const LoadError& e) {
        return {std::string("the loader refused the fields: ") + e.what()};
    }
    // The dump is taken while the reloaded scene does not exist yet, and the wanted scene is then
    // picked out by name.
    YAML::Node dump = YAML::Load(DumpScenes(engine));
    YAML::Node scene;
    for (const YAML::Node& s : dump["scenes"])
        if (s["name"].as<std::string>() == "Original") scene = s;
    // The keys are collected in the order the dump lists them, because a caller compares them with
    // FieldNames() as a sequence. They are appended, so the caller passes an empty list.
    for (const YAML::Node& o : scene["objects"])
        if (o["path"].as<std::string>() == "Probe")
            for (const YAML::Node& c : o["components"])
                if (c["type"].as<std::string>() == type->name)
                    for (auto f = c["fields"].begin(); f != c["fields"].end(); ++f) dumpedKeys.push_back(f->first.as<std::string>());
    Scene* reloaded = nullptr;
    std::string text = SceneFromDump(scene);
    try {
        reloaded = Content::LoadSceneFromString(engine, text, "Reloaded", "dump of " + type->name);
    } catch (const LoadError& e) {
        // The generated scene goes into the message, as it exists in no file that could be opened
        // afterwards.
        return {std::string("the dump does not load back: ") + e.what() + "\n" + text};
    }
    Component* a = ProbeOf(original, type);
    Component* b = ProbeOf(reloaded, type);
    if (!a || !b) return {"the probe lost its " + type->name};
    // Inherited fields are included, so a derived component is also checked for what its bases
    // registered.
    for (const FieldInfo* f : type->AllFields())
        Compare(f->type, f->address(static_cast<Object*>(a)), f->address(static_cast<Object*>(b)), f->name, diffs);
    return diffs;
}

std::vector<const TypeInfo*> AddableComponents() {
    std::vector<const TypeInfo*> out;
    for (const TypeInfo* t : RegisteredTypes(TypeKind::Component))
        if (t->makeComponent) out.push_back(t);
    return out;
}

TEST(RegisteredTypes, EveryComponentMadeFromAnEmptyMappingComesBackFromItsDumpWithTheSameFields) {
    auto types = AddableComponents();
    ASSERT_GT(types.size(), 90u);
    for (const TypeInfo* t : types) {
        std::vector<std::string> keys;
        // Nothing is set, so this checks that default values are dumped and load back, and that a
        // field still at its default is listed all the same.
        std::vector<std::string> diffs = RoundTrip(t, YAML::Node(YAML::NodeType::Map), keys);
        EXPECT_TRUE(diffs.empty()) << t->name << ": " << ::testing::PrintToString(diffs);
        EXPECT_EQ(keys, t->FieldNames()) << "the dump of " << t->name << " does not list its registered fields";
    }
}

TEST(RegisteredTypes, EveryComponentWithEachFieldSetAwayFromItsDefaultComesBackFromItsDump) {
    for (const TypeInfo* t : AddableComponents()) {
        // The scratch component supplies the defaults and is altered by Distinct, which grows its
        // arrays. It is never part of a scene; RoundTrip loads its own copy from the YAML.
        auto scratch = t->makeComponent();
        YAML::Node fields(YAML::NodeType::Map);
        for (const FieldInfo* f : t->AllFields()) {
            YAML::Node v = Distinct(f->type, f->address(static_cast<Object*>(scratch.get())), t);
            // A field without a distinct value is not written and goes through the round trip at
            // its default.
            if (v.IsDefined() && !v.IsNull()) fields[f->name] = v;
        }
        std::vector<std::string> keys;
        std::vector<std::string> diffs = RoundTrip(t, fields, keys);
        EXPECT_TRUE(diffs.empty()) << t->name << ": " << ::testing::PrintToString(diffs) << "\nloaded from\n" << Emit(fields);
    }
}

}  // namespace
