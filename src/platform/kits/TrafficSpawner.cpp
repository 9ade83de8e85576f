// Road traffic: the lane network, the pool of cars and where they enter the road; each physics
// step ends in the driving (TrafficSpawnerDriving.cpp).
#include "platform/kits/TrafficSpawner.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/World.h"

namespace ak {

namespace {
// Multiplying by this turns km/h into m/s: 36 km/h becomes 10 m/s.
constexpr float kKmh = 1.0f / 3.6f;
constexpr float kSpotSpacing = 8.0f;      // metres between the places a car may enter the road
constexpr float kSpawnClearance = 10.0f;  // no car enters this close to another
constexpr float kRetrySeconds = 0.5f;     // how often a waiting car looks for a place again
constexpr float kNearestSpawn = 50.0f;    // never closer to the player than this, whatever the scene asks

// One NaN or infinite coordinate would carry into every running length after it, so rebuildLanes()
// turns down a lane with such a point.
bool finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A few paints of ordinary cars, a taxi among them.
const Color kPaints[] = {
    {0.92f, 0.92f, 0.90f}, {0.62f, 0.64f, 0.66f}, {0.70f, 0.10f, 0.09f},
    {0.12f, 0.24f, 0.55f}, {0.10f, 0.30f, 0.18f}, {0.95f, 0.72f, 0.10f},
};
}  // namespace

// Height is left out, so a car on a hill counts as just as near to the player as one on level
// ground below it.
float TrafficSpawner::flatDistance(const Vector3& a, const Vector3& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

TrafficSpawner::~TrafficSpawner() = default;

// Without an object yet, the lanes are only stored, and awake() builds the network from them
// later.
void TrafficSpawner::setLanes(std::vector<TrafficLanePath> newLanes) {
    lanes = std::move(newLanes);
    if (hasObject()) rebuildLanes();
}

// Returns a fresh list, leaving out handles whose object is gone. Callers may therefore take cars
// off the road while they loop over it.
std::vector<TrafficCar*> TrafficSpawner::cars() const {
    std::vector<TrafficCar*> out;
    for (const Ref<SceneObject>& r : cars_)
        if (SceneObject* o = r.get())
            if (TrafficCar* c = o->getComponent<TrafficCar>()) out.push_back(c);
    return out;
}

int TrafficSpawner::carsOnRoad() const {
    int n = 0;
    for (TrafficCar* c : cars()) n += c->onRoad() ? 1 : 0;
    return n;
}

float TrafficSpawner::laneLength(int lane) const {
    if (lane < 0 || lane >= static_cast<int>(lanes_.size()) || !lanes_[lane].usable) return 0.0f;
    return lanes_[lane].length;
}

// Finds the segment by binary search in the running lengths, then interpolates inside it. With
// lengths {0, 10, 30} and s = 15, upper_bound lands on index 2, so i = 1 and t = 5 / 20 = 0.25. At
// s = 30 there is no segment left and the last point is returned. A bad or unusable lane gives the
// zero vector.
Vector3 TrafficSpawner::lanePoint(int lane, float s) const {
    if (lane < 0 || lane >= static_cast<int>(lanes_.size()) || !lanes_[lane].usable) return {};
    const Lane& L = lanes_[lane];
    s = math::clamp(s, 0.0f, L.length);
    auto it = std::upper_bound(L.cumulative.begin(), L.cumulative.end(), s);
    size_t i = it == L.cumulative.begin() ? 0 : static_cast<size_t>(it - L.cumulative.begin()) - 1;
    if (i + 1 >= L.points.size()) return L.points.back();
    const float seg = L.cumulative[i + 1] - L.cumulative[i];
    const float t = seg > 0.0f ? (s - L.cumulative[i]) / seg : 0.0f;
    return Vector3::lerpUnclamped(L.points[i], L.points[i + 1], t);
}

// Compares only the number of lanes and the total number of points, which is cheap enough for
// every physics step. setLanes() rebuilds without asking, so it also covers edits that leave both
// counts the same.
bool TrafficSpawner::lanesChanged() const {
    if (lanes.size() != lanesSeen_) return true;
    size_t points = 0;
    for (const TrafficLanePath& l : lanes) points += l.points.size();
    return points != pointsSeen_;
}

// Builds lanes_, which keeps the indices of `lanes`: an unusable lane stays as an empty or
// unmarked slot, so the numbers in the `next` lists remain valid. Readers have to check `usable`
// before they use a slot.
void TrafficSpawner::rebuildLanes() {
    lanes_.assign(lanes.size(), Lane{});
    size_t points = 0, unusable = 0, droppedLinks = 0;
    for (size_t i = 0; i < lanes.size(); ++i) {
        const TrafficLanePath& src = lanes[i];
        points += src.points.size();
        Lane& L = lanes_[i];
        if (src.points.size() < 2 || !std::all_of(src.points.begin(), src.points.end(), finite)) {
            ++unusable;
            continue;
        }
        L.points = src.points;
        // Holds one entry per point, the distance from the lane's start, so cumulative[k] belongs
        // to points[k].
        L.cumulative.assign(1, 0.0f);
        for (size_t k = 1; k < L.points.size(); ++k)
            L.cumulative.push_back(L.cumulative.back() + Vector3::distance(L.points[k - 1], L.points[k]));
        L.length = L.cumulative.back();
        L.usable = L.length >= 1.0f;
        if (!L.usable) ++unusable;
    }
    // Links need a second pass, because a lane may lead to one further down the list whose
    // usability is not known during the first.
    for (size_t i = 0; i < lanes.size(); ++i) {
        if (!lanes_[i].usable) continue;
        for (int n : lanes[i].next) {
            if (n >= 0 && n < static_cast<int>(lanes_.size()) && lanes_[n].usable)
                lanes_[i].next.push_back(n);
            else
                ++droppedLinks;
        }
    }
    if (unusable || droppedLinks)
        log::warning(
            "TrafficSpawner on \"{}\": {} of {} lanes are unusable (fewer than two points, not numbers or "
            "shorter than a metre) and {} links to them or past the list are dropped",
            name(), unusable, lanes.size(), droppedLinks);
    spots_.clear();
    for (size_t i = 0; i < lanes_.size(); ++i) {
        const Lane& L = lanes_[i];
        if (!L.usable) continue;
        // Spots start 4 m in, follow every 8 m and stay more than 2 m short of the end. A 30 m
        // lane gets 4, 12 and 20; a lane of 6 m or less gets none, though cars can still drive
        // onto it.
        for (float s = kSpotSpacing * 0.5f; s < L.length - 2.0f; s += kSpotSpacing)
            spots_.push_back({static_cast<int>(i), s, lanePoint(static_cast<int>(i), s)});
    }
    // These are the counts lanesChanged() compares. The points of unusable lanes are included, as
    // they are there; otherwise one bad lane would cause a rebuild every step.
    lanesSeen_ = lanes.size();
    pointsSeen_ = points;
    warnedNoLanes_ = false;
    // Cars on the old network find a place on the new one.
    for (TrafficCar* c : cars())
        if (c->onRoad_) takeOffRoad(*c);
}

// Seeding comes before any draw, since speeds, entry spots and turnings all come from this one
// generator.
void TrafficSpawner::awake() {
    draws_.rng.seed(static_cast<uint32_t>(seed));
    seeded_ = true;
    rebuildLanes();
}

// makeCar() gives the cars no parent, so they would not go along with the spawner's object.
void TrafficSpawner::onDestroy() {
    for (Ref<SceneObject>& r : cars_)
        if (SceneObject* o = r.get()) world().destroy(o);
    cars_.clear();
}

// Makes one merged mesh per paint, once, and all cars share these and a single white material. The
// colours belong to the mesh parts, which is why the material needs none. The measures repeat
// TrafficCar's default width and length.
void TrafficSpawner::buildLook() {
    if (!looks_.empty()) return;
    const float w = 1.8f, len = 4.4f;
    const MeshPtr box = MeshBuilder::box();
    const MeshPtr wheel = MeshBuilder::wheel(0.33f, 0.22f, 12);
    auto at = [](const Vector3& p, const Vector3& s) { return Matrix4x4::trs(p, Quaternion::identity(), s); };
    for (const Color& paint : kPaints) {
        std::vector<MeshBuilder::Part> parts;
        parts.push_back({box, at({0, kGroundClearance + 0.36f, 0}, {w, 0.72f, len}), paint});
        // Cabin: glass all round under a roof in the body's colour.
        parts.push_back({box, at({0, kGroundClearance + 0.98f, -0.25f}, {w * 0.88f, 0.52f, len * 0.5f}),
                         Color{0.14f, 0.17f, 0.21f}});
        // The cabin ends 1.24 m above the clearance and the roof begins at 1.235 m, so the slight
        // overlap leaves no slit between them.
        parts.push_back(
            {box, at({0, kGroundClearance + 1.27f, -0.25f}, {w * 0.9f, 0.07f, len * 0.52f}), paint});
        // The front is +z: pale lamps there, red ones at the back. Each is centred on the body's
        // end face, so half its 4 cm depth stands out.
        for (float side : {-1.0f, 1.0f}) {
            parts.push_back({box,
                             at({side * 0.62f, kGroundClearance + 0.5f, len * 0.5f}, {0.34f, 0.14f, 0.04f}),
                             Color{1.0f, 0.96f, 0.82f}});
            parts.push_back({box,
                             at({side * 0.66f, kGroundClearance + 0.52f, -len * 0.5f}, {0.3f, 0.12f, 0.04f}),
                             Color{0.75f, 0.06f, 0.05f}});
            for (float end : {-1.0f, 1.0f})
                parts.push_back({wheel, at({side * (w * 0.5f - 0.1f), 0.33f, end * len * 0.31f}, {1, 1, 1}),
                                 Color::white()});
        }
        looks_.push_back(MeshBuilder::merge(parts));
    }
    paint_ = Material::create("Lit", Color::white(), "traffic car");
}

// Makes a car that is inactive and off the road; place() activates it. The index picks the look in
// turn, so with six paints car 6 has the same one as car 0.
TrafficCar* TrafficSpawner::makeCar(int index) {
    buildLook();
    SceneObject* o = world().createObject("Traffic Car " + std::to_string(index));
    // Its parts wake only once it has a place on the road.
    o->setActive(false);
    // Layers are bits of a 32-bit mask, hence the range.
    o->setLayer(math::clampInt(carLayer, 0, 31));
    TrafficCar* car = o->addComponent<TrafficCar>();
    // The distribution requires its lower bound first, so swapped speed settings are put in order.
    // The 1 km/h floor below keeps the cruise speed above zero.
    std::uniform_real_distribution<float> kmh(std::min(minSpeedKmh, maxSpeedKmh),
                                              std::max(minSpeedKmh, maxSpeedKmh));
    car->cruiseSpeed = std::max(1.0f, kmh(draws_.rng)) * kKmh;
    auto* rb = o->addComponent<Rigidbody>();
    rb->setMass(1200.0f);
    // Kinematic, because the spawner moves the car; forces and collisions do not push it.
    rb->setKinematic(true);
    rb->setUseGravity(false);
    auto* box = o->addComponent<BoxCollider>();
    box->setSize({car->width, kBodyHeight, car->length});
    // Raised by half its height, so the underside of the box sits exactly at the ground clearance.
    box->setCenter({0, kGroundClearance + kBodyHeight * 0.5f, 0});
    auto* mr = o->addComponent<MeshRenderer>();
    mr->mesh = looks_[static_cast<size_t>(index) % looks_.size()];
    mr->setSharedMaterial(paint_);
    mr->castShadows = true;
    cars_.emplace_back(o);
    return car;
}

// Brings the pool to vehicleAmount. Empty handles must go first: they would count as cars, and the
// distance loop below dereferences each handle. Without a player position the last car in the list
// is removed.
void TrafficSpawner::adjustPool(const Vector3* playerPos) {
    cars_.erase(
        std::remove_if(cars_.begin(), cars_.end(), [](const Ref<SceneObject>& r) { return r.empty(); }),
        cars_.end());
    int want = vehicleAmount;
    if (want < 0 || want > kMaxVehicles) {
        const int clamped = math::clampInt(want, 0, kMaxVehicles);
        log::warning("TrafficSpawner on \"{}\": a vehicle amount of {} is out of 0..{}; keeping {}", name(),
                     want, kMaxVehicles, clamped);
        // Written back to the field so that the warning is given once and not on every step.
        vehicleAmount = want = clamped;
    }
    while (static_cast<int>(cars_.size()) > want) {
        // The farthest car goes first: the one least likely to be seen going.
        auto far = cars_.end() - 1;
        if (playerPos) {
            float best = -1.0f;
            for (auto it = cars_.begin(); it != cars_.end(); ++it) {
                const float d = flatDistance(it->get()->transform().position(), *playerPos);
                if (d > best) best = d, far = it;
            }
        }
        // The handle is erased at once, whenever the object itself goes, so the count falls and
        // the loop ends.
        world().destroy(far->get());
        cars_.erase(far);
    }
    while (static_cast<int>(cars_.size()) < want) makeCar(static_cast<int>(cars_.size()));
}

// Returns -1 where the road ends. Only a real choice between lanes uses up a random number.
int TrafficSpawner::pickNext(int lane) {
    const std::vector<int>& next = lanes_[lane].next;
    if (next.empty()) return -1;
    if (next.size() == 1) return next[0];
    std::uniform_int_distribution<size_t> pick(0, next.size() - 1);
    return next[pick(draws_.rng)];
}

// Leaves waiting_ alone: a car taken off by a rebuild is not marked as waiting, so it looks for a
// new place without waiting for the retry timer.
void TrafficSpawner::takeOffRoad(TrafficCar& car) {
    car.onRoad_ = false;
    car.leaveRoad_ = false;
    car.facedPlayer_ = 0.0f;
    car.speed_ = 0.0f;
    car.blocker_ = TrafficCar::Blocker::None;
    car.blockerId_ = nullptr;
    car.object().setActive(false);
}

// Gathers the spots that are at the right distance, uncrowded and out of view, then picks one at
// random. The car may still be on the road, in which case it jumps straight to the new spot. On
// failure nothing about it has changed, and the caller must take it off the road.
bool TrafficSpawner::place(TrafficCar& car, const Vector3& playerPos, const View* view) {
    // Accepts the two distances in either order and keeps both at 50 m or more. Settings of 120
    // and 80 give 80..120; settings of 30 and 40 shrink to exactly 50, which hardly any spot will
    // match.
    const float lo = std::max(kNearestSpawn, std::min(spawnMinDistance, spawnMaxDistance)),
                hi = std::max(lo, std::max(spawnMinDistance, spawnMaxDistance));
    std::vector<Vector3> others;
    for (TrafficCar* c : cars())
        if (c != &car && c->onRoad_) others.push_back(c->transform().position());
    std::vector<const SpawnSpot*> candidates;
    for (const SpawnSpot& spot : spots_) {
        const float d = flatDistance(spot.position, playerPos);
        if (d < lo || d > hi) continue;
        bool crowded = false;
        for (const Vector3& p : others)
            if (Vector3::distance(p, spot.position) < kSpawnClearance) {
                crowded = true;
                break;
            }
        if (crowded) continue;
        // Tested last because it may cast a ray. The point is lifted 1 m to stand for the car's
        // body and not the road surface.
        if (view && seen(*view, spot.position + Vector3{0, 1, 0})) continue;
        candidates.push_back(&spot);
    }
    if (candidates.empty()) return false;
    std::uniform_int_distribution<size_t> pick(0, candidates.size() - 1);
    const SpawnSpot& spot = *candidates[pick(draws_.rng)];
    car.lane_ = spot.lane;
    car.s_ = spot.s;
    car.linkLength_ = 0.0f;
    car.nextLane_ = pickNext(spot.lane);
    car.speed_ = car.cruiseSpeed * 0.5f;
    car.blocker_ = TrafficCar::Blocker::None;
    car.blockerId_ = nullptr;
    car.leaveRoad_ = false;
    car.facedPlayer_ = 0.0f;
    car.onRoad_ = true;
    pose(car);
    car.object().setActive(true);
    return true;
}

bool TrafficSpawner::seen(const View& view, const Vector3& p) {
    // A little larger than the screen, so a car never pops in at its edge.
    const Vector4 clip = view.viewProj * Vector4{p.x, p.y, p.z, 1.0f};
    // Written as a negated condition so that NaN counts as off screen. At w = 20, x and y may
    // reach 23 either way; w must be positive, which rules out points behind the eye.
    if (!(clip.w > 0.0f && std::fabs(clip.x) <= 1.15f * clip.w && std::fabs(clip.y) <= 1.15f * clip.w &&
          clip.z <= clip.w))
        return false;
    // Behind a hill or a building it is out of sight all the same; moving bodies hide nothing for long.
    RaycastHit hit;
    if (physicsOf(world()).linecast(view.eye, p, hit, layers::kDefaultRaycast,
                                    QueryTriggerInteraction::Ignore) &&
        !hit.rigidbody)
        return false;
    return true;
}

// One traffic step in fixed order: network, pool, entering cars, then driving. The driving runs in
// phases over all cars, each using the results of the one before.
void TrafficSpawner::fixedUpdate() {
    if (!seeded_) awake();
    if (lanesChanged()) rebuildLanes();
    const float dt = world().clock().fixedDeltaTime();
    SceneObject* player = world().findWithTag(playerTag);
    const Vector3 playerPos = player ? player->transform().position() : Vector3{};
    adjustPool(player ? &playerPos : nullptr);

    if (spots_.empty()) {
        if (!warnedNoLanes_ && !cars_.empty())
            log::warning("TrafficSpawner on \"{}\": no usable lanes; the cars wait off the road", name());
        warnedNoLanes_ = true;
    }
    if (!player) {
        if (!warnedNoPlayer_)
            log::warning(
                "TrafficSpawner on \"{}\": nothing is tagged \"{}\"; no car enters the road until something "
                "is",
                name(), playerTag);
        warnedNoPlayer_ = true;
    } else {
        warnedNoPlayer_ = false;
        // Searching the spots is costly, so waiting cars share one timer: at a 0.02 s step they
        // look about every 25 steps.
        retryTimer_ -= dt;
        const bool retry = retryTimer_ <= 0.0f;
        if (retry) retryTimer_ = kRetrySeconds;
        std::optional<View> view;
        // Kept apart from `view`, which may rightly stay empty after the lookup: on the first fill
        // or without a camera. The matrices are worked out at most once a step, and only if a car
        // needs a place.
        bool viewKnown = false;
        bool roomless = false;
        for (TrafficCar* c : cars()) {
            const bool gone = c->onRoad_ && (c->leaveRoad_ || flatDistance(c->transform().position(),
                                                                           playerPos) > despawnDistance);
            // Skips cars that are driving and waiting cars whose retry is not due. A new car is
            // not marked as waiting, so it tries at once.
            if (!gone && (c->onRoad_ || (c->waiting_ && !retry))) continue;
            if (!viewKnown) {
                viewKnown = true;
                Camera* cam = Camera::main(world());
                if (!cam) cam = world().findObjectOfType<Camera>();
                // The very first cars go anywhere: the scene opens behind a fade, and nobody has
                // seen the road empty.
                if (cam && !draws_.firstFill)
                    view = View{cam->projectionMatrix() * cam->worldToCameraMatrix(),
                                cam->transform().position()};
            }
            if (!place(*c, playerPos, view ? &*view : nullptr)) {
                if (c->onRoad_) takeOffRoad(*c);
                c->waiting_ = true;
                roomless = true;
            } else {
                c->waiting_ = false;
            }
        }
        // Ends after the first step with a player, even if some cars found no place; from then on
        // they must enter out of sight.
        draws_.firstFill = false;
        if (roomless && !spots_.empty() && !warnedNoRoom_)
            log::message(
                "TrafficSpawner on \"{}\": no free place {:.0f}..{:.0f} m from the player out of sight; "
                "waiting cars try again",
                name(), spawnMinDistance, spawnMaxDistance);
        warnedNoRoom_ = warnedNoRoom_ || roomless;
    }

    // Collected after the placing, so a car that has just entered drives in this same step.
    // `ahead` and `yields` go by the index in this list, so it must not change until the step is
    // over.
    std::vector<TrafficCar*> onRoad;
    for (TrafficCar* c : cars())
        if (c->onRoad_) onRoad.push_back(c);
    Footprint pf;
    const bool havePlayer = player && playerFootprint(player, pf);
    std::vector<Ahead> ahead(onRoad.size());
    for (size_t i = 0; i < onRoad.size(); ++i) sampleAhead(*onRoad[i], ahead[i]);
    const std::vector<Yield> yields = decideYields(onRoad, ahead);
    for (size_t i = 0; i < onRoad.size(); ++i) plan(i, onRoad, ahead, yields, havePlayer ? &pf : nullptr);
    breakGridlocks(onRoad, ahead, player ? &playerPos : nullptr, dt);
    giveWayToPlayer(onRoad, havePlayer ? &pf : nullptr, dt);
    // A loop of its own, so that no car is planned while others have already advanced in this
    // step.
    for (TrafficCar* c : onRoad) advance(*c, dt);
}

// Only settings are listed. The built lanes, spots and pool are left out, since awake() and
// fixedUpdate() make them again from these.
void TrafficSpawner::reflect(TypeBuilder<TrafficSpawner>& t) {
    t.field("vehicleAmount", &TrafficSpawner::vehicleAmount)
        .field("lanes", &TrafficSpawner::lanes)
        .field("spawnMinDistance", &TrafficSpawner::spawnMinDistance)
        .field("spawnMaxDistance", &TrafficSpawner::spawnMaxDistance)
        .field("despawnDistance", &TrafficSpawner::despawnDistance)
        .field("minSpeedKmh", &TrafficSpawner::minSpeedKmh)
        .field("maxSpeedKmh", &TrafficSpawner::maxSpeedKmh)
        .field("standstillGap", &TrafficSpawner::standstillGap)
        .field("timeGap", &TrafficSpawner::timeGap)
        .field("acceleration", &TrafficSpawner::acceleration)
        .field("comfortBraking", &TrafficSpawner::comfortBraking)
        .field("maxBraking", &TrafficSpawner::maxBraking)
        .field("seed", &TrafficSpawner::seed)
        .field("playerTag", &TrafficSpawner::playerTag)
        .field("carLayer", &TrafficSpawner::carLayer);
}

void registerTrafficTypes() {
    registerComponent<TrafficSpawner>("TrafficSpawner");
    registerComponent<TrafficCar>("TrafficCar");
}

}  // namespace ak
