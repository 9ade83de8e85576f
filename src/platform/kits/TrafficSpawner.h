// Road traffic around the player: keeps `vehicleAmount` cars driving the lanes it is given, each in
// its lane at town speed, keeping its distance and braking for the car in front and for the
// player (the object tagged "Player"). A car more than despawnDistance from the player enters the
// road again spawnMinDistance..spawnMaxDistance away, out of the camera's sight (off screen, or
// behind a hill or a building); only the scene's first cars, placed behind the opening fade, may
// stand anywhere. Where no such place is free the car waits off the road and tries again. Cars
// are solid: kinematic bodies with a box collider, moved along the lane every physics step.
//
// The lanes are plain polylines with the lanes a car may take at their end (the scene builder
// hands over the generated world's traffic lanes; any polylines do).
#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/NotCopied.h"
#include "platform/kits/TrafficCar.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/Reflect.h"

namespace ak {

class SceneObject;

struct TrafficLanePath {
    std::vector<Vector3> points;  // in driving order, y on the road surface
    std::vector<int> next;        // indices of the lanes a car may take on at the last point
};

// {"points": [[x, y, z], ...], "next": [1, 4]}
template <>
struct FieldCodec<TrafficLanePath> {
    static constexpr const char* kind = "trafficLane";
    static bool read(const nlohmann::json& j, TrafficLanePath& v, FieldContext& ctx) {
        if (!j.is_object() || !j.contains("points")) return false;
        TrafficLanePath out;
        if (!FieldCodec<std::vector<Vector3>>::read(j["points"], out.points, ctx)) return false;
        if (j.contains("next") && !FieldCodec<std::vector<int>>::read(j["next"], out.next, ctx)) return false;
        v = std::move(out);
        return true;
    }
    static void write(const TrafficLanePath& v, nlohmann::json& j) {
        j = nlohmann::json::object();
        FieldCodec<std::vector<Vector3>>::write(v.points, j["points"]);
        FieldCodec<std::vector<int>>::write(v.next, j["next"]);
    }
};

class TrafficSpawner : public Component {
public:
    static constexpr int kMaxVehicles = 200;

    // Scene data.
    int vehicleAmount = 10;  // cars kept on the road; the options set 5, 10 or 20
    std::vector<TrafficLanePath> lanes;
    float spawnMinDistance = 150.0f;  // metres from the player
    float spawnMaxDistance = 350.0f;
    float despawnDistance = 400.0f;
    float minSpeedKmh = 30.0f;  // each car picks its cruising speed in this range
    float maxSpeedKmh = 50.0f;
    float standstillGap = 4.0f;   // metres bumper to bumper when stopped
    float timeGap = 1.2f;         // seconds behind the car in front when following
    float acceleration = 2.0f;    // m/s²
    float comfortBraking = 3.0f;  // m/s² planned for
    float maxBraking = 8.0f;      // m/s² when it must
    int seed = 1;                 // the same seed gives the same traffic
    std::string playerTag = "Player";
    int carLayer = 0;

    TrafficSpawner() = default;
    ~TrafficSpawner() override;

    // Replaces the lanes; cars already driving enter the new network again.
    void setLanes(std::vector<TrafficLanePath> newLanes);
    // The cars made so far (on the road or waiting for a place).
    std::vector<TrafficCar*> cars() const;
    int carsOnRoad() const;
    // The point `s` metres along a lane (clamped to its ends); zero for a lane that is not usable.
    Vector3 lanePoint(int lane, float s) const;
    float laneLength(int lane) const;

    void awake() override;
    void fixedUpdate() override;
    void onDestroy() override;
    static void reflect(TypeBuilder<TrafficSpawner>& t);

private:
    static constexpr float kGroundClearance = 0.3f;  // the body's underside above the road
    static constexpr float kBodyHeight = 1.45f;
    static float flatDistance(const Vector3& a, const Vector3& b);

    struct Lane {
        std::vector<Vector3> points;
        std::vector<float> cumulative;
        float length = 0.0f;
        std::vector<int> next;
        bool usable = false;
    };
    struct SpawnSpot {
        int lane;
        float s;
        Vector3 position;
    };
    struct View {
        Matrix4x4 viewProj;
        Vector3 eye;
    };
    struct Footprint {
        Vector3 centre;
        Quaternion inverse;  // world to the obstacle's frame
        Vector3 lo, hi;      // its box in that frame
        Vector3 velocity;
    };

    void rebuildLanes();
    bool lanesChanged() const;
    void adjustPool(const Vector3* playerPos);
    TrafficCar* makeCar(int index);
    bool place(TrafficCar& car, const Vector3& playerPos, const View* view);
    bool seen(const View& view, const Vector3& p);
    void takeOffRoad(TrafficCar& car);
    Vector3 pathPoint(const TrafficCar& car, float ahead) const;
    void pose(TrafficCar& car) const;
    // The road ahead of one car: points every metre from its front bumper, and their box.
    struct Ahead {
        Vector3 position, forward;
        std::vector<Vector3> points;
        Vector3 lo, hi;
    };
    float lookAhead(float speed) const;
    void sampleAhead(const TrafficCar& car, Ahead& out) const;
    bool bodyOnPath(const Ahead& path, const TrafficCar& other, float width) const;
    void breakGridlocks(const std::vector<TrafficCar*>& onRoad, const std::vector<Ahead>& ahead,
                        const Vector3* playerPos, float dt);
    // One car of a pair that stops short of where the other's road meets its own.
    struct Yield {
        size_t yielder, other;  // in the step's list of cars on the road
        size_t at;              // the yielder's look-ahead sample where the shared stretch begins
        float lead;             // the other's speed along the yielder's way
    };
    std::vector<Yield> decideYields(const std::vector<TrafficCar*>& onRoad, const std::vector<Ahead>& ahead);
    void plan(size_t self, const std::vector<TrafficCar*>& onRoad, const std::vector<Ahead>& ahead,
              const std::vector<Yield>& yields, const Footprint* player);
    void giveWayToPlayer(const std::vector<TrafficCar*>& onRoad, const Footprint* player, float dt);
    void advance(TrafficCar& car, float dt);
    int pickNext(int lane);
    bool playerFootprint(SceneObject* player, Footprint& out);
    void buildLook();

    // The road network, the cars and their looks are this spawner's own: a copy indexes the
    // lanes and makes its cars again from the settings.
    NotCopied<std::vector<Lane>> lanes_;
    NotCopied<size_t> lanesSeen_, pointsSeen_;  // what `lanes` held when last indexed
    NotCopied<std::vector<SpawnSpot>> spots_;
    NotCopied<std::vector<Ref<SceneObject>>> cars_;
    struct Draws {
        std::mt19937 rng{1};
        bool firstFill = true;  // the first cars of the scene, placed before anyone has looked
    };
    NotCopied<Draws> draws_;
    NotCopied<bool> seeded_;
    NotCopied<bool> warnedNoPlayer_, warnedNoRoom_, warnedNoLanes_;
    NotCopied<float> retryTimer_;
    // The player's body in its own frame, worked out once per player object.
    NotCopied<Ref<SceneObject>> footprintOf_;
    NotCopied<Vector3> playerLo_, playerHi_;
    // Who yielded to whom in the last step (compared, never followed: either may be gone).
    NotCopied<std::vector<std::pair<const TrafficCar*, const TrafficCar*>>> yielded_;
    NotCopied<std::vector<MeshPtr>> looks_;
    NotCopied<MaterialPtr> paint_;
};

void registerTrafficTypes();

}  // namespace ak
