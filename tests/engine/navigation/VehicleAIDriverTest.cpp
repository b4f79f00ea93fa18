/*
 * Runs a vehicle through engine frames and checks how it follows waypoints, chases a target, obeys
 * brake zones and routes around walls. All tests but the last switch useNavMesh off and bake
 * nothing, so the car steers straight at its goal; the last one bakes a walled floor and leaves
 * the navmesh in use. Waits are frame budgets written as 60 times the seconds allowed, and speed 0
 * is the sign of a halt.
 */
#include <cmath>

#include "NavTestWorld.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/navigation/VehicleAIDriver.h"
#include "engine/navigation/VehicleBrakeZone.h"

namespace navtest {
namespace {

float FlatDistance(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

class VehicleAI : public World {
protected:
    VehicleAIDriver* MakeVehicle(const Vec3& at, float yawDegrees = 0) {
        GameObject* go = engine.CreateGameObject("Robot");
        go->transform()->setPosition(at);
        go->transform()->setEulerAngles({0, yawDegrees, 0});
        return go->AddComponent<VehicleAIDriver>();
    }
    Transform* Marker(const std::string& name, const Vec3& at) {
        GameObject* go = engine.CreateGameObject(name);
        go->transform()->setPosition(at);
        return go->transform();
    }
    Vec3 Pos(VehicleAIDriver* v) const { return v->transform()->position(); }
};

TEST_F(VehicleAI, FollowsItsWaypointsInOrderAndLoops) {
    VehicleAIDriver* car = MakeVehicle({0, 0, 0});
    car->useNavMesh = false;
    const Vec3 corners[] = {{0, 0, 30}, {30, 0, 30}, {30, 0, 0}};
    for (int i = 0; i < 3; ++i) car->waypoints.emplace_back(Marker("W" + std::to_string(i), corners[i]));
    std::vector<int> order;
    // An index is noted only when it changes, so the list is the order of visits. The loop ends at
    // five entries, enough to show the wrap from 2 back to 0, or after 40 s.
    for (int f = 0; f < 60 * 40 && order.size() < 5; ++f) {
        engine.Frame(kDt);
        if (order.empty() || order.back() != car->currentWaypoint) order.push_back(car->currentWaypoint);
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 0, 1}));
    // Read in the frame in which the car has just switched waypoints, where a stop at each one
    // would show.
    EXPECT_GT(car->speed(), 5.0f) << "drives through waypoints without stopping";
}

TEST_F(VehicleAI, StopsAtTheLastWaypointOfAnOpenRoute) {
    VehicleAIDriver* car = MakeVehicle({0, 0, 0});
    car->useNavMesh = false;
    car->loop = false;
    car->waypoints.emplace_back(Marker("A", {0, 0, 20}));
    car->waypoints.emplace_back(Marker("B", {0, 0, 50}));
    // Speed 0 alone would also fit a car that has not set off yet, so the last waypoint has to be
    // the current one.
    ASSERT_TRUE(RunUntil([&] { return car->currentWaypoint == 1 && car->speed() == 0; }, 60 * 30));
    EXPECT_LT(FlatDistance(Pos(car), {0, 0, 50}), 1.0f);
    // One more second shows that the car neither creeps on nor turns back to the first waypoint.
    Frames(60);
    EXPECT_LT(FlatDistance(Pos(car), {0, 0, 50}), 1.0f);
}

TEST_F(VehicleAI, InChaseModeHaltsAtItsStopDistanceFromAMovingTarget) {
    VehicleAIDriver* car = MakeVehicle({0, 0, 0});
    car->useNavMesh = false;
    // Lies away from the player, so a car that kept to its waypoints would never get within range.
    car->waypoints.emplace_back(Marker("W", {-50, 0, 0}));
    Transform* player = Marker("Player", {40, 0, 40});
    // As the robot glue does: switch to chase (1) and set the target through the registry.
    const TypeInfo* type = TypeRegistry::Get().Find("VehicleAIDriver");
    ASSERT_NE(type, nullptr);
    type->FindMethods("SetMode")[0]->call(car, Value::Int(1));
    type->FindMethods("SetChaseTarget")[0]->call(car, Value::ObjectRef(player->gameObject()));
    EXPECT_EQ(car->mode, VehicleAIMode::Chase);
    // The chase starts about 56.6 m away, so the distance keeps the standing start from passing as
    // the halt.
    ASSERT_TRUE(RunUntil([&] { return car->speed() == 0 && FlatDistance(Pos(car), player->position()) < 10; }, 60 * 30));
    EXPECT_NEAR(FlatDistance(Pos(car), player->position()), car->chaseStopDistance, 0.5f);

    player->setPosition({-20, 0, 40});
    // The car is still at rest from the first halt. Without this wait for it to move off, the next
    // one would succeed at once.
    ASSERT_TRUE(RunUntil([&] { return car->speed() > 1; }, 60));
    ASSERT_TRUE(RunUntil([&] { return car->speed() == 0; }, 60 * 30));
    EXPECT_NEAR(FlatDistance(Pos(car), player->position()), car->chaseStopDistance, 0.5f);

    LogCapture log;
    // A number with no mode behind it is reported and leaves the current mode in force.
    type->FindMethods("SetMode")[0]->call(car, Value::Int(7));
    EXPECT_EQ(car->mode, VehicleAIMode::Chase);
    EXPECT_EQ(log.Texts(LogLevel::Warning), std::vector<std::string>{"VehicleAIDriver on 'Robot': no mode 7"});
}

TEST_F(VehicleAI, SlowsToTheLimitInsideABrakeZoneThatFollowsItsObject) {
    VehicleAIDriver* car = MakeVehicle({0, 0, 0});
    car->useNavMesh = false;
    car->waypoints.emplace_back(Marker("Far", {0, 0, 500}));
    GameObject* zoneObject = engine.CreateGameObject("BrakeZone");
    auto* zone = zoneObject->AddComponent<VehicleBrakeZone>();
    zone->size = {10, 4, 20};
    zone->speedLimit = 3;
    zoneObject->transform()->setPosition({0, 0, 1000});  // nowhere near yet
    // The car reaches full speed first, so the later limit of 3 can only be met by braking.
    ASSERT_TRUE(RunUntil([&] { return car->speed() >= car->maxSpeed; }, 60 * 10));
    EXPECT_FALSE(car->inBrakeZone());

    // Moved onto the road ahead, as the robot glue moves it onto the player.
    zoneObject->transform()->setPosition(Pos(car) + Vec3(0, 0, 40));
    // The zone is 20 m long and centred 40 m ahead, so the car has about 30 m to go before it
    // enters.
    ASSERT_TRUE(RunUntil([&] { return car->inBrakeZone(); }, 60 * 10));
    // 1.5 s to brake, short enough that the car is still inside, which the next check confirms.
    Frames(90);
    EXPECT_TRUE(car->inBrakeZone());
    EXPECT_LE(car->speed(), 3.0f);
    ASSERT_TRUE(RunUntil([&] { return !car->inBrakeZone(); }, 60 * 20));
    Frames(60);
    EXPECT_GT(car->speed(), 3.0f) << "speeds up again after the zone";
}

TEST_F(VehicleAI, DisabledStopsWhereItIs) {
    VehicleAIDriver* car = MakeVehicle({0, 0, 0});
    car->useNavMesh = false;
    car->waypoints.emplace_back(Marker("Far", {0, 0, 500}));
    Frames(120);
    ASSERT_GT(car->speed(), 1.0f);
    car->setEnabled(false);
    // Taken right after disabling and compared exactly, so the car may not roll out even a little.
    const Vec3 there = Pos(car);
    Frames(60);
    EXPECT_EQ(Pos(car), there);
    EXPECT_EQ(car->speed(), 0.0f);
}

TEST_F(VehicleAI, RoutesAroundWallsOverTheNavmesh) {
    NavGeometry g = Floor(60);
    g.AppendBox({0, 1.5f, 0}, {40, 3, 1}, NavArea::kNotWalkable);  // a wall across x from -20 to 20 at z = 0
    // The floor is 120 m across, so the cells are coarser than in the small worlds. The larger
    // radius keeps routes 1.5 m clear of the wall.
    NavMeshBuildSettings s = TestSettings();
    s.agentRadius = 1.5f;
    s.cellSize = 0.5f;
    s.cellHeight = 0.2f;
    Bake(g, s);
    VehicleAIDriver* car = MakeVehicle({0, 0, -15});
    Transform* player = Marker("Player", {0, 0, 15});
    car->mode = VehicleAIMode::Chase;
    car->chaseTarget = player->gameObject();
    bool crossedWall = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            const Vec3 p = Pos(car);
            // Once set it stays set, so a single frame inside the wall's outline fails the test
            // even if the car gets out again.
            crossedWall = crossedWall || (std::fabs(p.z) < 0.5f && std::fabs(p.x) < 20);
            // The car starts at rest 30 m from the player, so the distance rules out the first
            // frame.
            return car->speed() == 0 && FlatDistance(p, player->position()) < 8;
        },
        60 * 60));
    EXPECT_FALSE(crossedWall);
    EXPECT_NEAR(Pos(car).y, 0.0f, 1e-3f);
}

}  // namespace
}  // namespace navtest
