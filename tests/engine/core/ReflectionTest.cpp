#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"

using namespace engine;

namespace {

struct Key {
    float time = 0;
    float value = 0;
};
struct Row {  // members of every kind a record holds, nested records among them
    Key key;
    std::string name;
    std::vector<Key> keys;
    Ref<Transform> target;
    Vec3 offset{0.0f};
    FieldKind kind = FieldKind::Bool;
    bool on = true;
};
struct WithState {
    float value = 0;
    float speed = 0;  // run-time state
};
class Built {
public:
    Built() {}
    float value = 0;
};

// The registry counts the members of a plain struct so that one left out of its registration shows.
TEST(Reflection, ARecordOfAPlainStructKnowsHowManyMembersItHasAndHowManyAreRunTimeState) {
    auto& r = TypeRegistry::Get();
    r.Record<Key>("ReflectionTestKey").Field("time", &Key::time).Field("value", &Key::value);
    r.Record<Row>("ReflectionTestRow");
    r.Record<WithState>("ReflectionTestWithState").Field("value", &WithState::value).RunTimeMember(&WithState::speed);
    r.Record<Built>("ReflectionTestBuilt").Field("value", &Built::value);

    struct Case {
        const char* name;
        size_t members, runTime;
    };
    for (const Case& c : {Case{"ReflectionTestKey", 2, 0}, Case{"ReflectionTestRow", 7, 0},
                          Case{"ReflectionTestWithState", 2, 1}, Case{"ReflectionTestBuilt", 0, 0}}) {
        const TypeInfo* t = r.Find(c.name);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->aggregateMembers, c.members) << c.name;
        EXPECT_EQ(t->runTimeMembers, c.runTime) << c.name;
    }
}

}  // namespace
