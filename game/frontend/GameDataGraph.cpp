/*
 * Converts a GameData to an NRBF object graph and back. Both directions work from the same member
 * tables, so the names, order and types that are written are the ones the reader demands. Writing
 * runs through a queue: a record hands out ids for the objects it refers to, and they are built
 * when their turn comes. Reading recurses from the root, checking a record's shape before its
 * values are picked by index. A mismatch is thrown with the path to the bad value and becomes a
 * Malformed result at the entry point.
 */
#include "game/frontend/GameDataGraph.h"

#include <cassert>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace game {

namespace nrbf = engine::nrbf;
using nrbf::ArrayObject;
using nrbf::BinaryType;
using nrbf::ClassObject;
using nrbf::MemberType;
using nrbf::PrimitiveType;
using nrbf::SharedList;
using nrbf::StringObject;
using nrbf::Value;

namespace {

constexpr int32_t kRootId = 1;
constexpr int32_t kLibraryId = 2;  // ids of libraries and objects share one counter, as a .NET writer's do
constexpr size_t kMaxMappedText = 16u << 20;  // bytes of text a record may hold once shared strings are copied

// Int32 and Boolean values sit directly in the record; String, Record and Records are held as
// references to other objects in the graph.
enum class Kind { Int32, Boolean, String, Record, Records };
// One row of a class's member table. className stays null for primitives and strings, and must be
// set for Record and Records because TypeOf builds the type name from it.
struct Member {
    const char* name;
    Kind kind;
    const char* className = nullptr;  // Record: the class; Records: the element class
};

// Row order is a contract: the Write overloads list their values in this order and the Read
// overloads pick them by position, so CurrentEpisode in row 3 is values[3]. Adding or moving a row
// means changing both overloads as well.
const Member kGameData[] = {{"m_PlayerData", Kind::Record, "PlayerData"},
                            {"m_CharacterData", Kind::Record, "CharacterData"},
                            {"m_WeaponData", Kind::Record, "WeaponData"},
                            {"CurrentEpisode", Kind::Int32},
                            {"CurrentLevel", Kind::Int32},
                            {"m_EpisodeData", Kind::Records, "EpisodeData"}};
const Member kPlayerData[] = {{"PlayerCoins", Kind::Int32}};
const Member kCharacterData[] = {{"CurrentCharacter", Kind::Int32}};
const Member kWeaponData[] = {{"CurrentLightWeapon", Kind::Int32},
                              {"CurrentHeavyWeapon", Kind::Int32},
                              {"CurrentRangedWeapon", Kind::Int32},
                              {"m_Weapons", Kind::Records, "WeaponCategoriesData"}};
const Member kWeaponCategoriesData[] = {{"Weapon", Kind::Records, "WeaponSelectionData"}};
const Member kWeaponSelectionData[] = {{"Name", Kind::String}, {"unlock", Kind::Boolean}};
const Member kEpisodeData[] = {{"EpisodeTotalLevel", Kind::Int32}, {"Unlock", Kind::Boolean}, {"m_LevelData", Kind::Records, "LevelData"}};
const Member kLevelData[] = {{"LevelSceneName", Kind::String}, {"Unlock", Kind::Boolean}};

// Gives the type declared in the file for a table row. An array member is declared as the element
// class plus "[]", so m_LevelData becomes "LevelData[]"; TypeFits expects the same spelling when
// reading.
MemberType TypeOf(const Member& m) {
    switch (m.kind) {
        case Kind::Int32: return MemberType{BinaryType::Primitive, PrimitiveType::Int32, "", 0};
        case Kind::Boolean: return MemberType{BinaryType::Primitive, PrimitiveType::Boolean, "", 0};
        case Kind::String: return MemberType{BinaryType::String, PrimitiveType::None, "", 0};
        case Kind::Record: return MemberType{BinaryType::Class, PrimitiveType::None, m.className, kLibraryId};
        case Kind::Records: return MemberType{BinaryType::Class, PrimitiveType::None, std::string(m.className) + "[]", kLibraryId};
    }
    // Reached only if kind holds a value outside the enum.
    return {};
}

// ---- writing --------------------------------------------------------------------------------

// Name, member names and types of each class, built once and shared by every instance written.
struct ClassMeta {
    nrbf::SharedText name;
    SharedList<std::string> names;
    SharedList<MemberType> types;
};
// N comes from the table itself, so the name and type lists cannot differ in length from it.
template <size_t N>
ClassMeta MakeMeta(const char* name, const Member (&members)[N]) {
    ClassMeta m;
    m.name = name;
    for (const Member& member : members) {
        m.names.push_back(member.name);
        m.types.push_back(TypeOf(member));
    }
    return m;
}

// The element class of each array member.
constexpr const char* ClassName(const EpisodeData*) { return "EpisodeData"; }
constexpr const char* ClassName(const WeaponCategoriesData*) { return "WeaponCategoriesData"; }
constexpr const char* ClassName(const WeaponSelectionData*) { return "WeaponSelectionData"; }
constexpr const char* ClassName(const LevelData*) { return "LevelData"; }

// Builds objects in the order a .NET writer meets them: a parent's references get the next ids,
// and each object is filled when its turn in the queue comes.
class GraphWriter {
public:
    // Numbers objects breadth first. With the root at 1 and the library at 2, the root's members
    // get 3, 4 and 5 for the three records and 6 for the episode array; the weapon record's own
    // array then gets 7. Jobs and text keys point into data, so it must stay alive and unchanged
    // during the call. The graph is moved out at the end, so a writer serves one run.
    nrbf::Graph Run(const GameData& data) {
        const size_t objects = ObjectCount(data);
        jobs_.reserve(objects);
        g_.objects.reserve(objects);
        strings_.reserve(objects);
        g_.rootId = kRootId;
        g_.libraries[kLibraryId] = kSaveLibraryName;
        next_ = kLibraryId + 1;
        jobs_.push_back({kRootId, [](GraphWriter& w, const void* p) { return nrbf::Object(w.Write(*static_cast<const GameData*>(p))); }, &data});
        // The queue grows while it is walked, because making an object can add jobs, so the size
        // is read again on each pass.
        for (size_t j = 0; j < jobs_.size(); ++j) {
            // Taken by copy because make may push to jobs_, and a reference would dangle if the
            // vector reallocated.
            const Job job = jobs_[j];
            nrbf::Object o = job.make(*this, job.source);
            g_.objects.Append(job.id, std::move(o));
        }
        // Strings are added as their records are made, ahead of them: the ids arrive out of order.
        g_.objects.Seal();
        return std::move(g_);
    }

private:
    struct Job {
        int32_t id;
        // A plain function pointer, one per record or array type, so a single queue can hold
        // sources of different types; source is cast back to the type the function was made for.
        nrbf::Object (*make)(GraphWriter&, const void*);
        const void* source;
    };

    // The objects a record becomes at most (every text its own string).
    static size_t ObjectCount(const GameData& d) {
        size_t n = 6;  // the root, its three records and its two arrays
        // A category counts itself and its array, and a weapon counts its record and its name. The
        // first-run data gives 6 + 2 * (2 + 10) + (2 + 20) = 52, while 43 objects are made because
        // the ten weapons share one name string.
        for (const WeaponCategoriesData& c : d.m_WeaponData.m_Weapons) n += 2 + 2 * c.Weapon.size();
        for (const EpisodeData& e : d.m_EpisodeData) n += 2 + 2 * e.m_LevelData.size();
        return n;
    }

    // values must have one entry per table row, in row order; the reader rejects a record whose
    // value count differs from its table.
    static ClassObject Class(const ClassMeta& meta, nrbf::ValueList values) {
        return ClassObject{meta.name, kLibraryId, meta.names, meta.types, std::move(values)};
    }
    // Hands out the id now and leaves the object for its turn in the queue. Taking the id and
    // queueing the job together keeps queued objects in ascending id order. The address of record
    // is stored, so it must belong to the source data and not be a temporary.
    template <class T>
    Value Later(const T& record) {
        int32_t id = next_++;
        jobs_.push_back({id, [](GraphWriter& w, const void* p) { return nrbf::Object(w.Write(*static_cast<const T*>(p))); }, &record});
        return Value::Ref(id);
    }
    // Queues the array as one object. Its elements get their ids when the array's job runs, which
    // places them after everything already numbered.
    template <class T>
    Value Array(const std::vector<T>& records) {
        int32_t id = next_++;
        jobs_.push_back({id,
                         [](GraphWriter& w, const void* p) {
                             const auto& items = *static_cast<const std::vector<T>*>(p);
                             ArrayObject a;
                             // The null pointer is there to choose the ClassName overload by type
                             // and is not dereferenced. A new element type needs an overload of
                             // its own.
                             a.item = MemberType{BinaryType::Class, PrimitiveType::None, ClassName(static_cast<const T*>(nullptr)), kLibraryId};
                             a.elements.reserve(items.size());
                             for (const T& r : items) a.elements.push_back(w.Later(r));
                             return nrbf::Object(std::move(a));
                         },
                         &records});
        return Value::Ref(id);
    }
    // Equal texts share one string object, as interned literals do.
    Value Text(const std::string& s) {
        // The key is a view of the text inside the source data, so nothing is copied for the
        // lookup. With ten weapons named "Weapon", the first creates the string and the other nine
        // refer to its id.
        auto [it, fresh] = strings_.try_emplace(std::string_view(s), 0);
        if (fresh) {
            it->second = next_++;
            // Appended while the owning record is still being made. In the first-run data the
            // first level record has id 14, yet its string "Level1" takes id 34 and goes in first;
            // this is why Run has to seal the list.
            g_.objects.Append(it->second, StringObject{s});
        }
        return Value::Ref(it->second);
    }

    // In the Write overloads the values stand in a braced list, which C++ evaluates left to right,
    // so ids are handed out in member order. The static meta is built on the first call and reused
    // for later instances of the class.
    ClassObject Write(const GameData& d) {
        static const ClassMeta meta = MakeMeta("GameData", kGameData);
        return Class(meta,
                     {Later(d.m_PlayerData), Later(d.m_CharacterData), Later(d.m_WeaponData), Value::Int32(d.CurrentEpisode),
                      Value::Int32(d.CurrentLevel), Array(d.m_EpisodeData)});
    }
    ClassObject Write(const PlayerData& d) {
        static const ClassMeta meta = MakeMeta("PlayerData", kPlayerData);
        return Class(meta, {Value::Int32(d.PlayerCoins)});
    }
    ClassObject Write(const CharacterData& d) {
        static const ClassMeta meta = MakeMeta("CharacterData", kCharacterData);
        return Class(meta, {Value::Int32(d.CurrentCharacter)});
    }
    ClassObject Write(const WeaponData& d) {
        static const ClassMeta meta = MakeMeta("WeaponData", kWeaponData);
        return Class(meta,
                     {Value::Int32(d.CurrentLightWeapon), Value::Int32(d.CurrentHeavyWeapon), Value::Int32(d.CurrentRangedWeapon),
                      Array(d.m_Weapons)});
    }
    ClassObject Write(const WeaponCategoriesData& d) {
        static const ClassMeta meta = MakeMeta("WeaponCategoriesData", kWeaponCategoriesData);
        return Class(meta, {Array(d.Weapon)});
    }
    ClassObject Write(const WeaponSelectionData& d) {
        static const ClassMeta meta = MakeMeta("WeaponSelectionData", kWeaponSelectionData);
        return Class(meta, {Text(d.Name), Value::Bool(d.unlock)});
    }
    ClassObject Write(const EpisodeData& d) {
        static const ClassMeta meta = MakeMeta("EpisodeData", kEpisodeData);
        return Class(meta, {Value::Int32(d.EpisodeTotalLevel), Value::Bool(d.Unlock), Array(d.m_LevelData)});
    }
    ClassObject Write(const LevelData& d) {
        static const ClassMeta meta = MakeMeta("LevelData", kLevelData);
        return Class(meta, {Text(d.LevelSceneName), Value::Bool(d.Unlock)});
    }

    nrbf::Graph g_;
    // Next free id, shared by records, arrays and strings; Run sets it to 3 before the first job.
    int32_t next_ = 0;
    std::vector<Job> jobs_;
    std::unordered_map<std::string_view, int32_t> strings_;  // texts of the record being written
};

// ---- reading --------------------------------------------------------------------------------

struct MapFailure {
    std::string what;
};

// Where a value sits in the record, built on the stack and spelled out only for an error.
struct Where {
    // Points at the caller's Where on the stack, so a chain is valid only while those calls are
    // running.
    const Where* up = nullptr;
    const char* member = nullptr;  // nullptr for an array element
    size_t index = 0;

    // Walks up to the root and appends on the way back, giving for example
    // "GameData.m_EpisodeData[0].m_LevelData[3].Unlock".
    std::string Path() const {
        std::string head = up ? up->Path() : std::string("GameData");
        if (!up) return head;
        return member ? head + "." + member : head + "[" + std::to_string(index) + "]";
    }
};

// Reads one graph into one record. Visited marks and the text total build up over the whole read,
// so a second read needs a new reader; the graph is held by reference and must outlive it.
class GraphReader {
public:
    // Writers number objects densely; then lookups and the visited marks are plain arrays.
    explicit GraphReader(const nrbf::Graph& g) : g_(g) {
        // Returning early here or below leaves index_ empty, which tells Lookup and FirstVisit to
        // use the graph's own search and the hash set.
        if (g.objects.empty()) return;
        low_ = g.objects.begin()->first;
        // The first and last entries are taken as the lowest and highest ids. The difference is
        // computed in 64 bits because two int32 ids can lie further apart than an int32 can hold.
        const int64_t range = int64_t(g.objects.rbegin()->first) - low_ + 1;
        // Bounds the arrays by the number of objects. The first-run graph has 43 objects with ids
        // 1 to 44, a range of 44 against a limit of 4 * 43 + 64 = 236. Two objects with ids 1 and
        // 1000000000 would need a billion slots and take the hash route instead.
        if (range > int64_t(4 * g.objects.size() + 64)) return;
        index_.assign(size_t(range), nullptr);
        for (auto& [id, o] : g.objects) index_[size_t(id - low_)] = &o;
        visited_.assign(size_t(range), false);
    }

    void Read(const ClassObject& root, GameData& out) {
        // Marks the root before its members are followed, so a reference back to it is reported as
        // cyclic.
        FirstVisit(g_.rootId);
        Where w;
        Check(root, "GameData", kGameData, w);
        Where m0{&w, "m_PlayerData"}, m1{&w, "m_CharacterData"}, m2{&w, "m_WeaponData"}, m5{&w, "m_EpisodeData"};
        // Record checks the member kinds first; the Read overload relies on that and indexes the
        // values without testing them again.
        Read(Record(root.values[0], "PlayerData", kPlayerData, m0), out.m_PlayerData);
        Read(Record(root.values[1], "CharacterData", kCharacterData, m1), out.m_CharacterData);
        Read(Record(root.values[2], "WeaponData", kWeaponData, m2), out.m_WeaponData, m2);
        out.CurrentEpisode = int32_t(root.values[3].i);
        out.CurrentLevel = int32_t(root.values[4].i);
        Records(root.values[5], "EpisodeData", kEpisodeData, m5, out.m_EpisodeData);
    }

private:
    // Does not return: the throw unwinds the whole recursion to GameDataFromGraph, so callers need
    // no error path of their own.
    [[noreturn]] static void Fail(const Where& w, const std::string& what) { throw MapFailure{w.Path() + ": " + what}; }

    const nrbf::Object* Lookup(int32_t id) const {
        if (index_.empty()) return g_.Find(id);
        const int64_t at = int64_t(id) - low_;
        // An id in a gap of the range finds a null slot, so it gives the same answer as an id
        // outside the range.
        return at >= 0 && at < int64_t(index_.size()) ? index_[size_t(at)] : nullptr;
    }
    bool FirstVisit(int32_t id) {
        if (index_.empty()) return seen_.insert(id).second;
        // vector<bool> hands out a proxy to the bit, so assigning to slot updates visited_ itself.
        std::vector<bool>::reference slot = visited_[size_t(int64_t(id) - low_)];  // id is known to exist here
        if (slot) return false;
        slot = true;
        return true;
    }

    static const char* Describe(const nrbf::Object& o) {
        if (std::holds_alternative<StringObject>(o)) return "a string";
        if (std::holds_alternative<ArrayObject>(o)) return "an array";
        return "a record";
    }

    // The object a reference names, once only: a second visit means shared or cyclic data.
    // expected: what the member should hold ("a LevelData record"), spelled out only on failure.
    const nrbf::Object& Follow(const Value& v, const Where& w, const char* expected, const char* name = "") {
        // The tests run from null to primitive to missing object, so the message names the first
        // thing wrong, and an id is known to exist before it is marked as visited.
        if (v.kind == Value::Kind::Null) Fail(w, std::string("expected ") + expected + name + ", found null");
        if (v.kind != Value::Kind::Ref) Fail(w, std::string("expected ") + expected + name + ", found a primitive value");
        const nrbf::Object* o = Lookup(v.ref);
        if (!o) Fail(w, "reference to missing object " + std::to_string(v.ref));
        // Strings are exempt because the writer shares equal texts. Records and arrays may be
        // entered once, which ends the recursion on cyclic data and stops a small graph from
        // unfolding into a huge record through shared parts.
        if (!std::holds_alternative<StringObject>(*o) && !FirstVisit(v.ref))
            Fail(w, "object " + std::to_string(v.ref) + " is referenced more than once (shared or cyclic)");
        return *o;
    }

    // Whether a declared member type fits; records written without member types
    // (ClassWithMembers) declare every member as Object.
    static bool TypeFits(const MemberType& t, const Member& m) {
        // Object says nothing about the content, so it passes here; the value itself is still
        // checked in Check or when its reference is followed.
        if (t.binary == BinaryType::Object) return true;
        switch (m.kind) {
            case Kind::Int32: return t.binary == BinaryType::Primitive && t.primitive == PrimitiveType::Int32;
            case Kind::Boolean: return t.binary == BinaryType::Primitive && t.primitive == PrimitiveType::Boolean;
            case Kind::String: return t.binary == BinaryType::String;
            case Kind::Record: return t.binary == BinaryType::Class && t.className == m.className;
            case Kind::Records: {
                // Compares against className plus "[]" without building a string: "LevelData[]"
                // matches since it has 9 + 2 characters, starts with "LevelData" and ends in "[]".
                const std::string_view n = t.className, want = m.className;
                return t.binary == BinaryType::Class && n.size() == want.size() + 2 && n.substr(0, want.size()) == want &&
                       n.substr(want.size()) == "[]";
            }
        }
        return false;
    }

    template <size_t N>
    void Check(const ClassObject& c, const char* name, const Member (&members)[N], const Where& w) {
        if (c.name != name) Fail(w, std::string("expected a ") + name + " record, found class " + c.name);
        if (c.libraryId == 0) Fail(w, std::string("class ") + name + " is recorded as a system class");
        // Has to come before the loops, which index all these lists up to N. An empty type list is
        // allowed and means no types were recorded.
        if (c.memberNames.size() != N || c.values.size() != N || (!c.memberTypes.empty() && c.memberTypes.size() != N))
            Fail(w, std::string("class ") + name + " has " + std::to_string(c.memberNames.size()) + " members, expected " +
                        std::to_string(N));
        // Instances of a decoded class share their member lists: lists that passed last time
        // for this class pass again unlooked-at.
        Passed& last = PassedFor(members);
        const void* names = c.memberNames.identity();
        const void* types = c.memberTypes.identity();
        // A null identity for the names counts as not checked, so such lists are compared in full.
        const bool checked = names && last.names == names && last.types == types;
        for (size_t i = 0; i < N && !checked; ++i) {
            const Member& m = members[i];
            if (c.memberNames[i] != m.name)
                Fail(w, std::string("member ") + std::to_string(i) + " of " + name + " is " + c.memberNames[i] + ", expected " + m.name);
            if (!c.memberTypes.empty() && !TypeFits(c.memberTypes[i], m)) Fail(Where{&w, m.name}, "declared with the wrong type");
        }
        // Stored only after the loop has passed, since a mismatch throws; a failed list is
        // therefore not remembered as good.
        last.names = names;
        last.types = types;
        // Values belong to the single instance, so their kinds are tested even when the shared
        // lists were skipped. This also covers members declared as Object.
        for (size_t i = 0; i < N; ++i) {
            const Member& m = members[i];
            const Where at{&w, m.name};
            const Value& v = c.values[i];
            switch (m.kind) {
                case Kind::Int32:
                    if (v.kind != Value::Kind::Int || v.primitive != PrimitiveType::Int32) Fail(at, "expected an Int32");
                    break;
                case Kind::Boolean:
                    if (v.kind != Value::Kind::Bool) Fail(at, "expected a Boolean");
                    break;
                default: break;  // references are checked when followed
            }
        }
    }

    template <size_t N>
    const ClassObject& Record(const Value& v, const char* name, const Member (&members)[N], const Where& w) {
        const nrbf::Object& o = Follow(v, w, "a record of class ", name);
        // A reference can name any kind of object, whatever the member's declared type says, so
        // the actual one is tested here.
        const auto* c = std::get_if<ClassObject>(&o);
        if (!c) Fail(w, std::string("expected a ") + name + " record, found " + Describe(o));
        Check(*c, name, members, w);
        return *c;
    }

    template <size_t N, class T>
    void Records(const Value& v, const char* name, const Member (&members)[N], const Where& w, std::vector<T>& out) {
        const nrbf::Object& o = Follow(v, w, "an array of ", name);
        const auto* a = std::get_if<ArrayObject>(&o);
        if (!a) Fail(w, std::string("expected an array of ") + name + ", found " + Describe(o));
        // An array of Object is accepted because Record checks the elements one by one. A null
        // element fails there, so arrays cannot have holes.
        bool itemOk = a->item.binary == BinaryType::Object || (a->item.binary == BinaryType::Class && a->item.className == name);
        if (!itemOk) Fail(w, std::string("expected an array of ") + name);
        out.clear();
        // Sized before the loop so that out[i] stays in place while its nested members are read;
        // an empty array leaves an empty vector.
        out.resize(a->elements.size());
        for (size_t i = 0; i < a->elements.size(); ++i) {
            // A null member makes Path print the index, as in "[3]", instead of a name.
            const Where at{&w, nullptr, i};
            Read(Record(a->elements[i], name, members, at), out[i], at);
        }
    }

    std::string Text(const Value& v, const Where& w) {
        if (v.kind == Value::Kind::Null) return {};
        const nrbf::Object& o = Follow(v, w, "a string");
        const auto* s = std::get_if<StringObject>(&o);
        if (!s) Fail(w, std::string("expected a string, found ") + Describe(o));
        // Counted per reference, not per string object, because the text is copied into each
        // record that names it. A 1 MiB string used by 20 records passes the 16 MiB limit at the
        // 17th, before that copy is made.
        text_ += s->value.size();
        if (text_ > kMaxMappedText) Fail(w, "the record's texts add up to more than " + std::to_string(kMaxMappedText >> 20) + " MiB");
        return s->value;
    }

    void Read(const ClassObject& c, PlayerData& out) { out.PlayerCoins = int32_t(c.values[0].i); }
    void Read(const ClassObject& c, CharacterData& out) { out.CurrentCharacter = int32_t(c.values[0].i); }
    void Read(const ClassObject& c, WeaponData& out, const Where& w) {
        out.CurrentLightWeapon = int32_t(c.values[0].i);
        out.CurrentHeavyWeapon = int32_t(c.values[1].i);
        out.CurrentRangedWeapon = int32_t(c.values[2].i);
        // The temporary Where lives until Records returns, so the Where objects built below it may
        // point to it.
        Records(c.values[3], "WeaponCategoriesData", kWeaponCategoriesData, Where{&w, "m_Weapons"}, out.m_Weapons);
    }
    void Read(const ClassObject& c, WeaponCategoriesData& out, const Where& w) {
        Records(c.values[0], "WeaponSelectionData", kWeaponSelectionData, Where{&w, "Weapon"}, out.Weapon);
    }
    void Read(const ClassObject& c, WeaponSelectionData& out, const Where& w) {
        out.Name = Text(c.values[0], Where{&w, "Name"});
        out.unlock = c.values[1].i != 0;
    }
    void Read(const ClassObject& c, EpisodeData& out, const Where& w) {
        out.EpisodeTotalLevel = int32_t(c.values[0].i);
        out.Unlock = c.values[1].i != 0;
        Records(c.values[2], "LevelData", kLevelData, Where{&w, "m_LevelData"}, out.m_LevelData);
    }
    void Read(const ClassObject& c, LevelData& out, const Where& w) {
        out.LevelSceneName = Text(c.values[0], Where{&w, "LevelSceneName"});
        out.Unlock = c.values[1].i != 0;
    }

    // The member lists (by identity) that last passed the check for a class's member table.
    struct Passed {
        // The table's address identifies the class; null marks a free slot.
        const Member* members = nullptr;
        const void* names = nullptr;
        const void* types = nullptr;
    };
    // Slots are claimed in order of first use, so the first free slot means the table has not been
    // seen yet. The new slot's null identities make the first check run in full.
    Passed& PassedFor(const Member* members) {
        for (Passed& p : passed_)
            if (p.members == members || !p.members) {
                p.members = members;
                return p;
            }
        assert(false && "one slot per member table");
        return passed_[0];
    }

    const nrbf::Graph& g_;
    int32_t low_ = 0;
    std::vector<const nrbf::Object*> index_;  // by id - low_, when the ids are dense
    std::vector<bool> visited_;
    std::unordered_set<int32_t> seen_;  // otherwise
    // A ninth member table needs a larger array, or the assert in PassedFor fires.
    Passed passed_[8];  // as many as there are record classes
    size_t text_ = 0;
};

}  // namespace

nrbf::Graph GameDataToGraph(const GameData& data) { return GraphWriter().Run(data); }

// A missing root or one of another class returns NotGameData and leaves out and error untouched,
// so a caller can go on to try something else.
GraphRead GameDataFromGraph(const nrbf::Graph& graph, GameData& out, std::string& error) {
    const nrbf::Object* root = graph.Find(graph.rootId);
    const auto* c = root ? std::get_if<ClassObject>(root) : nullptr;
    if (!c || c->name != "GameData") return GraphRead::NotGameData;
    try {
        // Read into a local record and moved over at the end, so out keeps its old content when
        // the graph is malformed. Blank skips building the first-run lists, which would be
        // replaced anyway.
        GameData data{GameData::Blank{}};
        GraphReader(graph).Read(*c, data);
        out = std::move(data);
        return GraphRead::Ok;
    } catch (const MapFailure& f) {
        // Only shape errors are turned into a result; other exceptions, such as a failed
        // allocation, pass on to the caller.
        error = f.what;
        return GraphRead::Malformed;
    }
}

}  // namespace game
