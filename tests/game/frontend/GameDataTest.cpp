/*
 * Checks the default save record and its way to the file and back: GameDataToGraph turns a record
 * into linked objects of the .NET binary format, Encode makes bytes of them, and Decode and
 * GameDataFromGraph go the other way. The reader has three outcomes: Ok, NotGameData when the root
 * is something else, which gives no error text, and Malformed, which does. The tests of bad input
 * start from a valid graph or a small one built by hand and read it after the change. A read that
 * fails must not touch its target, which a marker value in CurrentLevel shows.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "engine/serialization/Nrbf.h"
#include "game/frontend/GameData.h"
#include "game/frontend/GameDataGraph.h"

using namespace engine::nrbf;
using namespace game;

namespace {

using engine::nrbf::Value;  // not engine::Value, which other files of its batch bring in

// Id of the n-th object of a class in the graph (in id order).
int32_t IdOf(const Graph& g, const std::string& cls, int n = 0) {
    // n goes down only when type and name have both matched, because && stops at the first false
    // part. So n = 2 passes over two objects of the class and returns the third.
    for (auto& [id, o] : g.objects)
        if (auto* c = std::get_if<ClassObject>(&o); c && c->name == cls && n-- == 0) return id;
    ADD_FAILURE() << "no " << cls;
    return 0;
}
// Gives a reference into the graph, so writing through it edits the graph itself. With no such
// object IdOf records a failure and returns 0, and at() then throws unless the graph has an object
// 0.
ClassObject& ClassAt(Graph& g, const std::string& cls, int n = 0) { return std::get<ClassObject>(g.objects.at(IdOf(g, cls, n))); }

GameData Read(const Graph& g, GraphRead expected = GraphRead::Ok) {
    GameData out;
    out.CurrentLevel = -12345;  // a marker: a failed read must leave out alone
    std::string error;
    EXPECT_EQ(GameDataFromGraph(g, out, error), expected) << error;
    if (expected != GraphRead::Malformed) EXPECT_EQ(error, "");
    return out;
}

// A record whose every field differs from the defaults.
GameData Unusual() {
    GameData d;
    d.m_PlayerData.PlayerCoins = -7;
    d.m_CharacterData.CurrentCharacter = 3;
    d.m_WeaponData.CurrentLightWeapon = 1;
    d.m_WeaponData.CurrentHeavyWeapon = 2;
    d.m_WeaponData.CurrentRangedWeapon = 2147483647;
    // One array of three and one of none, since an empty array must come back empty rather than
    // vanish.
    d.m_WeaponData.m_Weapons = {WeaponCategoriesData(3), WeaponCategoriesData(0)};
    d.m_WeaponData.m_Weapons[0].Weapon[1] = WeaponSelectionData(true);
    // The literal is split before the last e, because e is a hex digit and would otherwise be read
    // as part of the escape before it.
    d.m_WeaponData.m_Weapons[0].Weapon[2].Name = "\xc3\x89p\xc3\xa9""e";  // "Épée": UTF-8 survives
    d.CurrentEpisode = 1;
    d.CurrentLevel = -2;
    EpisodeData second(2, false);
    second.m_LevelData[0] = LevelData("", true);
    // Each byte of the prefix holds 7 bits, so one byte reaches 127; 300 needs two, as 2 * 128 +
    // 44.
    second.m_LevelData[1] = LevelData(std::string(300, 'x'), false);  // a length prefix of two bytes
    second.EpisodeTotalLevel = 99;  // counts and arrays are kept as written, even when they disagree
    d.m_EpisodeData.push_back(second);
    d.m_EpisodeData.push_back(EpisodeData(0, true));
    return d;
}

TEST(GameData, TheDefaultRecordOpensTheFirstLevelAndTheFirstWeaponOfEachCategory) {
    const GameData d;
    EXPECT_EQ(d.m_PlayerData.PlayerCoins, 0);
    EXPECT_EQ(d.m_CharacterData.CurrentCharacter, 0);
    EXPECT_EQ(d.CurrentEpisode, 0);
    EXPECT_EQ(d.CurrentLevel, 0);
    EXPECT_EQ(d.m_WeaponData.CurrentLightWeapon + d.m_WeaponData.CurrentHeavyWeapon + d.m_WeaponData.CurrentRangedWeapon, 0);
    ASSERT_EQ(d.m_WeaponData.m_Weapons.size(), 2u);
    for (const auto& category : d.m_WeaponData.m_Weapons) {
        ASSERT_EQ(category.Weapon.size(), 5u);
        for (size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(category.Weapon[i].Name, "Weapon");
            EXPECT_EQ(category.Weapon[i].unlock, i == 0) << i;
        }
    }
    ASSERT_EQ(d.m_EpisodeData.size(), 1u);
    const EpisodeData& e = d.m_EpisodeData[0];
    EXPECT_EQ(e.EpisodeTotalLevel, 10);
    EXPECT_TRUE(e.Unlock);
    ASSERT_EQ(e.m_LevelData.size(), 10u);
    // Scene names count from 1 and indices from 0: index 0 is "Level1" and index 9 is "Level10".
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(e.m_LevelData[i].LevelSceneName, "Level" + std::to_string(i + 1));
        EXPECT_EQ(e.m_LevelData[i].Unlock, i == 0) << i;
    }
}

TEST(GameData, ConstructorsSizeTheirArraysAndIgnoreNegativeSizes) {
    EXPECT_EQ(EpisodeData(3, false).m_LevelData.size(), 3u);
    // A negative size must count as 0; turned straight into a size_t, -1 would ask for an enormous
    // array.
    EXPECT_EQ(EpisodeData(-1, false).m_LevelData.size(), 0u);
    EXPECT_EQ(WeaponCategoriesData(4).Weapon, std::vector<WeaponSelectionData>(4));
    EXPECT_EQ(WeaponCategoriesData(-4).Weapon.size(), 0u);
}

TEST(GameDataGraph, EveryClassAndMemberIsNamedAsTheFileListsThem) {
    const Graph g = GameDataToGraph(GameData());
    // The order inside each list matters, because members are checked by position: other tests
    // reach m_LevelData as values[2] and expect an error when member 1 has another name.
    const std::map<std::string, std::vector<std::string>> members = {
        {"GameData", {"m_PlayerData", "m_CharacterData", "m_WeaponData", "CurrentEpisode", "CurrentLevel", "m_EpisodeData"}},
        {"PlayerData", {"PlayerCoins"}},
        {"CharacterData", {"CurrentCharacter"}},
        {"WeaponData", {"CurrentLightWeapon", "CurrentHeavyWeapon", "CurrentRangedWeapon", "m_Weapons"}},
        {"WeaponCategoriesData", {"Weapon"}},
        {"WeaponSelectionData", {"Name", "unlock"}},
        {"EpisodeData", {"EpisodeTotalLevel", "Unlock", "m_LevelData"}},
        {"LevelData", {"LevelSceneName", "Unlock"}},
    };
    std::map<std::string, int> count;
    std::map<std::string, int> arrays;
    ASSERT_EQ(g.libraries.size(), 1u);
    // begin() is enough because the line above has settled that there is exactly one library,
    // which every class and array item must then refer to.
    const int32_t lib = g.libraries.begin()->first;
    EXPECT_EQ(g.libraries.begin()->second, kSaveLibraryName);
    for (auto& [id, o] : g.objects) {
        if (auto* c = std::get_if<ClassObject>(&o)) {
            ++count[c->name];
            ASSERT_TRUE(members.count(c->name)) << c->name;
            EXPECT_EQ(c->memberNames, members.at(c->name));
            EXPECT_EQ(c->libraryId, lib);
        } else if (auto* a = std::get_if<ArrayObject>(&o)) {
            EXPECT_EQ(a->item.binary, BinaryType::Class);
            EXPECT_EQ(a->item.libraryId, lib);
            ++arrays[a->item.className];
        }
    }
    // Two categories of five weapons make the 10 WeaponSelectionData, and each category has a
    // weapon array of its own, hence the 2 such arrays in the next check.
    EXPECT_EQ(count, (std::map<std::string, int>{{"GameData", 1}, {"PlayerData", 1}, {"CharacterData", 1}, {"WeaponData", 1},
                                                  {"WeaponCategoriesData", 2}, {"WeaponSelectionData", 10}, {"EpisodeData", 1},
                                                  {"LevelData", 10}}));
    EXPECT_EQ(arrays, (std::map<std::string, int>{{"EpisodeData", 1}, {"WeaponCategoriesData", 1}, {"WeaponSelectionData", 2},
                                                   {"LevelData", 1}}));
    const auto& root = std::get<ClassObject>(g.objects.at(g.rootId));
    EXPECT_EQ(root.name, "GameData");
    // One entry for each member of GameData, in the order listed above: the two integers have no
    // class name, and the array carries its element class with [] added.
    const std::vector<std::pair<BinaryType, std::string>> types = {
        {BinaryType::Class, "PlayerData"}, {BinaryType::Class, "CharacterData"}, {BinaryType::Class, "WeaponData"},
        {BinaryType::Primitive, ""},       {BinaryType::Primitive, ""},          {BinaryType::Class, "EpisodeData[]"}};
    for (size_t i = 0; i < types.size(); ++i) {
        EXPECT_EQ(root.memberTypes[i].binary, types[i].first) << i;
        EXPECT_EQ(root.memberTypes[i].className, types[i].second) << i;
    }
    EXPECT_EQ(root.memberTypes[3].primitive, PrimitiveType::Int32);
    // ClassAt wants a graph it may change, but g is const, so writing through the cast would be
    // undefined behaviour. The const reference keeps this to reading.
    const auto& level = ClassAt(const_cast<Graph&>(g), "LevelData");
    EXPECT_EQ(level.memberTypes[0].binary, BinaryType::String);
    EXPECT_EQ(level.memberTypes[1].primitive, PrimitiveType::Boolean);
}

TEST(GameDataGraph, TheFileStartsWithTheHeaderTheLibraryAndTheRootClass) {
    const std::vector<uint8_t> bytes = Encode(GameDataToGraph(GameData()));
    std::vector<uint8_t> head = {0x00, 1, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 1, 0, 0, 0, 0, 0, 0, 0, 0x0C, 2, 0, 0, 0};
    // sizeof counts the closing zero of the name, which is not written, hence the - 1 here and
    // below. One byte is enough for the length only while the name is shorter than 128 bytes.
    head.push_back(uint8_t(sizeof(kSaveLibraryName) - 1));
    head.insert(head.end(), kSaveLibraryName, kSaveLibraryName + sizeof(kSaveLibraryName) - 1);
    for (int b : {0x05, 1, 0, 0, 0, 8}) head.push_back(uint8_t(b));
    for (char ch : std::string("GameData")) head.push_back(uint8_t(ch));
    for (int b : {6, 0, 0, 0}) head.push_back(uint8_t(b));
    ASSERT_GT(bytes.size(), head.size());
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + std::ptrdiff_t(head.size())), head);
    EXPECT_EQ(bytes.back(), 0x0B);  // message end
    // "Weapon" is one string object, written once and referenced after, as an interned literal is.
    Graph back;
    std::string error;
    ASSERT_TRUE(Decode(bytes, back, error)) << error;
    // The set folds equal ids into one, so ten weapons that share one name object leave a single
    // entry.
    std::set<int32_t> names;
    for (auto& [id, o] : back.objects)
        if (auto* c = std::get_if<ClassObject>(&o); c && c->name == "WeaponSelectionData") names.insert(c->values[0].ref);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(std::get<StringObject>(back.objects.at(*names.begin())).value, "Weapon");
}

TEST(GameDataGraph, EveryRecordClassSurvivesARoundTripThroughTheFileFormat) {
    for (const GameData& original : {GameData(), Unusual()}) {
        const std::vector<uint8_t> bytes = Encode(GameDataToGraph(original));
        Graph decoded;
        std::string error;
        ASSERT_TRUE(Decode(bytes, decoded, error)) << error;
        const GameData back = Read(decoded);
        EXPECT_EQ(back.m_PlayerData, original.m_PlayerData);
        EXPECT_EQ(back.m_CharacterData, original.m_CharacterData);
        EXPECT_EQ(back.m_WeaponData, original.m_WeaponData);
        EXPECT_EQ(back.m_EpisodeData, original.m_EpisodeData);
        EXPECT_EQ(back, original);
        EXPECT_EQ(Encode(GameDataToGraph(back)), bytes) << "writing what was read gives the same bytes";
    }
}

TEST(GameDataGraph, OtherLegalEncodingsOfTheRecordReadTheSame) {
    // Another library name, references declared as Object, arrays as ArraySingleObject: through
    // the file format and back.
    Graph g = GameDataToGraph(Unusual());
    g.libraries.begin()->second = "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
    for (auto& [id, o] : g.objects) {
        // Members that hold primitives keep their declared type in this pass, which goes through
        // Encode and Decode. The later pass drops those types too and is read straight from the
        // graph.
        if (auto* c = std::get_if<ClassObject>(&o))
            for (auto& t : c->memberTypes)
                if (t.binary != BinaryType::Primitive) t = MemberType{};
        if (auto* a = std::get_if<ArrayObject>(&o)) a->item = MemberType{};
    }
    Graph decoded;
    std::string error;
    ASSERT_TRUE(Decode(Encode(g), decoded, error)) << error;
    EXPECT_EQ(Read(decoded), Unusual());

    // Records without member types (ClassWithMembers), whose primitives come as typed values.
    for (auto& [id, o] : g.objects)
        if (auto* c = std::get_if<ClassObject>(&o))
            for (auto& t : c->memberTypes) t = MemberType{};
    EXPECT_EQ(Read(g), Unusual());

    // A null string (what a .NET writer emits for a string member left null) reads as empty text.
    Graph nulls = GameDataToGraph(GameData());
    ClassAt(nulls, "LevelData", 3).values[0] = Value::Null();
    EXPECT_EQ(Read(nulls).m_EpisodeData[0].m_LevelData[3].LevelSceneName, "");
}

TEST(GameDataGraph, RootsThatAreNotAGameDataGiveNoneWithoutAnError) {
    Graph other = GameDataToGraph(GameData());
    // The objects are all sound; only the root now points at one of the wrong class. The second
    // graph holds nothing but a string, whose text "GameData" must not be taken for the class
    // name.
    other.rootId = IdOf(other, "PlayerData");
    Graph text;
    text.objects[1] = StringObject{"GameData"};
    Graph renamed = GameDataToGraph(GameData());
    std::get<ClassObject>(renamed.objects.at(renamed.rootId)).name = "GameDataV2";
    for (const Graph* g : {&other, &text, &renamed}) EXPECT_EQ(Read(*g, GraphRead::NotGameData).CurrentLevel, -12345);
}

TEST(GameDataGraph, WrongShapesAreRejectedWithOneLineNamingWhere) {
    struct Case {
        const char* what;
        std::function<void(Graph&)> change;
        const char* error;
    };
    // values[2] of an EpisodeData is its m_LevelData. The reference return type must be spelled
    // out, or the lambda would return a copy and the cases would change that instead of the graph.
    auto levelArray = [](Graph& g) -> ArrayObject& {
        return std::get<ArrayObject>(g.objects.at(ClassAt(g, "EpisodeData").values[2].ref));
    };
    const Case cases[] = {
        {"a renamed member", [](Graph& g) { ClassAt(g, "LevelData", 3).memberNames[1] = "Unlocked"; },
         "GameData.m_EpisodeData[0].m_LevelData[3]: member 1 of LevelData is Unlocked, expected Unlock"},
        {"an extra member",
         [](Graph& g) {
             auto& c = ClassAt(g, "PlayerData");
             c.memberNames.push_back("Gems");
             c.memberTypes.push_back(c.memberTypes[0]);
             c.values.push_back(Value::Int32(1));
         },
         "GameData.m_PlayerData: class PlayerData has 2 members, expected 1"},
        {"an Int64 declared",
         [](Graph& g) {
             // Declaration and value are changed together, so they agree with each other and the
             // declared type is what gets refused.
             auto& c = ClassAt(g, "PlayerData");
             c.memberTypes[0].primitive = PrimitiveType::Int64;
             c.values[0].primitive = PrimitiveType::Int64;
         },
         "GameData.m_PlayerData.PlayerCoins: declared with the wrong type"},
        {"an Int64 value in an untyped member",
         [](Graph& g) {
             // With the declaration set back to the default there is nothing to refuse there, and
             // the check falls on the value's own type.
             auto& c = ClassAt(g, "PlayerData");
             c.memberTypes[0] = MemberType{};
             c.values[0].primitive = PrimitiveType::Int64;
         },
         "GameData.m_PlayerData.PlayerCoins: expected an Int32"},
        {"an Int32 for a bool",
         [](Graph& g) {
             // Number 7 in id order is past the five weapons of category 0, so it is weapon 2 of
             // category 1, as the path in the error says.
             auto& c = ClassAt(g, "WeaponSelectionData", 7);
             c.memberTypes[1] = MemberType{};
             c.values[1] = Value::Int32(1);
         },
         "GameData.m_WeaponData.m_Weapons[1].Weapon[2].unlock: expected a Boolean"},
        {"a null record", [](Graph& g) { std::get<ClassObject>(g.objects.at(g.rootId)).values[2] = Value::Null(); },
         "GameData.m_WeaponData: expected a record of class WeaponData, found null"},
        {"a record of another class",
         [](Graph& g) { std::get<ClassObject>(g.objects.at(g.rootId)).values[0] = Value::Ref(IdOf(g, "CharacterData")); },
         "GameData.m_PlayerData: expected a PlayerData record, found class CharacterData"},
        {"a record shared by two members",
         [](Graph& g) {
             // Both elements now refer to one category. The first is read normally and the second
             // is refused, so the path names index 1.
             auto& weapons = std::get<ArrayObject>(g.objects.at(ClassAt(g, "WeaponData").values[3].ref));
             weapons.elements[1] = weapons.elements[0];
         },
         "GameData.m_WeaponData.m_Weapons[1]: object"},
        {"a cycle back to the root", [&](Graph& g) { levelArray(g).elements[4] = Value::Ref(g.rootId); },
         "GameData.m_EpisodeData[0].m_LevelData[4]: object 1 is referenced more than once (shared or cyclic)"},
        {"an array of another class", [&](Graph& g) { levelArray(g).item.className = "EpisodeData"; },
         "GameData.m_EpisodeData[0].m_LevelData: expected an array of LevelData"},
        {"a string where an array belongs",
         [](Graph& g) { ClassAt(g, "EpisodeData").values[2] = ClassAt(g, "LevelData").values[0]; },
         "GameData.m_EpisodeData[0].m_LevelData: expected an array of LevelData, found a string"},
        {"an array where a string belongs",
         [](Graph& g) {
             // The reference needs a real object behind it, or this would be the dangling
             // reference tested below.
             g.objects[9000] = ArrayObject{};
             ClassAt(g, "LevelData", 5).values[0] = Value::Ref(9000);
         },
         "GameData.m_EpisodeData[0].m_LevelData[5].LevelSceneName: expected a string, found an array"},
        {"a primitive where a record belongs", [](Graph& g) { ClassAt(g, "WeaponData").values[3] = Value::Int32(3); },
         "GameData.m_WeaponData.m_Weapons: expected an array of WeaponCategoriesData, found a primitive value"},
        {"a dangling reference", [&](Graph& g) { levelArray(g).elements[9] = Value::Ref(4242); },
         "GameData.m_EpisodeData[0].m_LevelData[9]: reference to missing object 4242"},
        {"a system class", [](Graph& g) { ClassAt(g, "CharacterData").libraryId = 0; },
         "GameData.m_CharacterData: class CharacterData is recorded as a system class"},
    };
    for (const Case& c : cases) {
        // Each case spoils a new graph, so the changes do not add up.
        Graph g = GameDataToGraph(GameData());
        c.change(g);
        GameData out;
        out.CurrentLevel = -12345;
        std::string error;
        EXPECT_EQ(GameDataFromGraph(g, out, error), GraphRead::Malformed) << c.what;
        // Only the beginning is compared, so an expected text may stop early, as the shared
        // record's does at "object".
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.what << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.what;
        EXPECT_EQ(out.CurrentLevel, -12345) << c.what << ": a rejected graph leaves the target alone";
    }
}

TEST(GameDataGraph, ASharedStringCannotMultiplyIntoAHugeRecord) {
    // 20,000 levels naming one 1 KiB string: 1 KiB of stream, 20 MB of text once copied.
    Graph g = GameDataToGraph(GameData());
    auto& levels = std::get<ArrayObject>(g.objects.at(ClassAt(g, "EpisodeData").values[2].ref));
    const int32_t name = ClassAt(g, "LevelData").values[0].ref;
    std::get<StringObject>(g.objects.at(name)).value.assign(1024, 'n');
    // Objects are ordered by id, so one more than the last is free, and so are the ids after it.
    int32_t next = g.objects.rbegin()->first + 1;
    for (int i = 0; i < 20000; ++i, ++next) {
        // Each level is an object of its own, since a record referenced twice would be refused for
        // that reason already. Only the string is shared.
        ClassObject level = ClassAt(g, "LevelData");
        level.values[0] = Value::Ref(name);
        g.objects[next] = level;
        levels.elements.push_back(Value::Ref(next));
    }
    GameData out;
    std::string error;
    EXPECT_EQ(GameDataFromGraph(g, out, error), GraphRead::Malformed);
    // 16 MiB is 16384 copies of 1024 bytes, so the 20,000 levels pass the limit with room to
    // spare.
    EXPECT_NE(error.find("texts add up to more than 16 MiB"), std::string::npos) << error;
}

}  // namespace
