// The traffic model. Each physics step every car looks along its own future path (this lane, the
// gap to the next, the next lane) for the first point that another car's or the player's
// footprint covers, picks the speed that stops it standstillGap short of that point, and moves
// on. Only cars whose centre lies ahead of its own count, so two cars side by side on merging
// lanes never wait for each other; a pair that still blocks each other (at a crossing) lets the
// older car go first.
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
constexpr float kKmh = 1.0f / 3.6f;
constexpr float kSpotSpacing = 8.0f;      // metres between the places a car may enter the road
constexpr float kSpawnClearance = 10.0f;  // no car enters this close to another
constexpr float kSampleStep = 1.0f;       // metres between look-ahead points
constexpr float kRetrySeconds = 0.5f;     // how often a waiting car looks for a place again
constexpr float kConflictRadius = 2.2f;   // paths nearer than this share the road (lanes are 3.5 m apart)
constexpr float kSideMargin = 0.3f;       // kept clear around another car's body, beyond touching
constexpr float kPriorityMargin = 0.3f;   // seconds within which arrival counts as together
constexpr float kLateralAcceleration = 2.5f;  // m/s² through bends
constexpr float kMinTurnSpeed = 2.5f;         // m/s round the tightest turn at a junction
constexpr float kGridlockSeconds = 5.0f;
constexpr float kPatienceSeconds = 8.0f;  // waiting this long at a joint earns the next turn
constexpr float kBusClaimSeconds = 1.5f;  // how far ahead of a moving bus the road counts as taken  // two cars stuck nose to nose this long: one leaves
constexpr float kGroundClearance = 0.3f;
constexpr float kBodyHeight = 1.45f;

bool finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

float flatDistance(const Vector3& a, const Vector3& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// A few paints of ordinary cars, a taxi among them.
const Color kPaints[] = {
    {0.92f, 0.92f, 0.90f}, {0.62f, 0.64f, 0.66f}, {0.70f, 0.10f, 0.09f},
    {0.12f, 0.24f, 0.55f}, {0.10f, 0.30f, 0.18f}, {0.95f, 0.72f, 0.10f},
};
}  // namespace

TrafficSpawner::TrafficSpawner(const TrafficSpawner& o)
    : Component(o),
      vehicleAmount(o.vehicleAmount),
      lanes(o.lanes),
      spawnMinDistance(o.spawnMinDistance),
      spawnMaxDistance(o.spawnMaxDistance),
      despawnDistance(o.despawnDistance),
      minSpeedKmh(o.minSpeedKmh),
      maxSpeedKmh(o.maxSpeedKmh),
      standstillGap(o.standstillGap),
      timeGap(o.timeGap),
      acceleration(o.acceleration),
      comfortBraking(o.comfortBraking),
      maxBraking(o.maxBraking),
      seed(o.seed),
      playerTag(o.playerTag),
      carLayer(o.carLayer) {}

TrafficSpawner::~TrafficSpawner() = default;

void TrafficSpawner::setLanes(std::vector<TrafficLanePath> newLanes) {
    lanes = std::move(newLanes);
    if (hasObject()) rebuildLanes();
}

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

bool TrafficSpawner::lanesChanged() const {
    if (lanes.size() != lanesSeen_) return true;
    size_t points = 0;
    for (const TrafficLanePath& l : lanes) points += l.points.size();
    return points != pointsSeen_;
}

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
        L.cumulative.assign(1, 0.0f);
        for (size_t k = 1; k < L.points.size(); ++k)
            L.cumulative.push_back(L.cumulative.back() + Vector3::distance(L.points[k - 1], L.points[k]));
        L.length = L.cumulative.back();
        L.usable = L.length >= 1.0f;
        if (!L.usable) ++unusable;
    }
    for (size_t i = 0; i < lanes.size(); ++i) {
        if (!lanes_[i].usable) continue;
        for (int n : lanes[i].next) {
            if (n >= 0 && n < static_cast<int>(lanes_.size()) && lanes_[n].usable) lanes_[i].next.push_back(n);
            else ++droppedLinks;
        }
    }
    if (unusable || droppedLinks)
        log::warning("TrafficSpawner on \"{}\": {} of {} lanes are unusable (fewer than two points, not numbers or "
                     "shorter than a metre) and {} links to them or past the list are dropped",
                     name(), unusable, lanes.size(), droppedLinks);
    spots_.clear();
    for (size_t i = 0; i < lanes_.size(); ++i) {
        const Lane& L = lanes_[i];
        if (!L.usable) continue;
        for (float s = kSpotSpacing * 0.5f; s < L.length - 2.0f; s += kSpotSpacing)
            spots_.push_back({static_cast<int>(i), s, lanePoint(static_cast<int>(i), s)});
    }
    lanesSeen_ = lanes.size();
    pointsSeen_ = points;
    warnedNoLanes_ = false;
    // Cars on the old network find a place on the new one.
    for (TrafficCar* c : cars())
        if (c->onRoad_) takeOffRoad(*c);
}

void TrafficSpawner::awake() {
    rng_.seed(static_cast<uint32_t>(seed));
    seeded_ = true;
    rebuildLanes();
}

void TrafficSpawner::onDestroy() {
    for (Ref<SceneObject>& r : cars_)
        if (SceneObject* o = r.get()) world().destroy(o);
    cars_.clear();
}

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
        parts.push_back({box, at({0, kGroundClearance + 1.27f, -0.25f}, {w * 0.9f, 0.07f, len * 0.52f}), paint});
        for (float side : {-1.0f, 1.0f}) {
            parts.push_back({box, at({side * 0.62f, kGroundClearance + 0.5f, len * 0.5f}, {0.34f, 0.14f, 0.04f}),
                             Color{1.0f, 0.96f, 0.82f}});
            parts.push_back({box, at({side * 0.66f, kGroundClearance + 0.52f, -len * 0.5f}, {0.3f, 0.12f, 0.04f}),
                             Color{0.75f, 0.06f, 0.05f}});
            for (float end : {-1.0f, 1.0f})
                parts.push_back({wheel, at({side * (w * 0.5f - 0.1f), 0.33f, end * len * 0.31f}, {1, 1, 1}),
                                 Color::white()});
        }
        looks_.push_back(MeshBuilder::merge(parts));
    }
    paint_ = Material::create("Lit", Color::white(), "traffic car");
}

TrafficCar* TrafficSpawner::makeCar(int index) {
    buildLook();
    SceneObject* o = world().createObject("Traffic Car " + std::to_string(index));
    // Its parts wake only once it has a place on the road.
    o->setActive(false);
    o->setLayer(math::clampInt(carLayer, 0, 31));
    TrafficCar* car = o->addComponent<TrafficCar>();
    std::uniform_real_distribution<float> kmh(std::min(minSpeedKmh, maxSpeedKmh), std::max(minSpeedKmh, maxSpeedKmh));
    car->cruiseSpeed = std::max(1.0f, kmh(rng_)) * kKmh;
    auto* rb = o->addComponent<Rigidbody>();
    rb->setMass(1200.0f);
    rb->setKinematic(true);
    rb->setUseGravity(false);
    auto* box = o->addComponent<BoxCollider>();
    box->setSize({car->width, kBodyHeight, car->length});
    box->setCenter({0, kGroundClearance + kBodyHeight * 0.5f, 0});
    auto* mr = o->addComponent<MeshRenderer>();
    mr->mesh = looks_[static_cast<size_t>(index) % looks_.size()];
    mr->setSharedMaterial(paint_);
    mr->castShadows = true;
    cars_.emplace_back(o);
    return car;
}

void TrafficSpawner::adjustPool(const Vector3* playerPos) {
    cars_.erase(std::remove_if(cars_.begin(), cars_.end(), [](const Ref<SceneObject>& r) { return r.empty(); }),
                cars_.end());
    int want = vehicleAmount;
    if (want < 0 || want > kMaxVehicles) {
        const int clamped = math::clampInt(want, 0, kMaxVehicles);
        log::warning("TrafficSpawner on \"{}\": a vehicle amount of {} is out of 0..{}; keeping {}", name(), want,
                     kMaxVehicles, clamped);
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
        world().destroy(far->get());
        cars_.erase(far);
    }
    while (static_cast<int>(cars_.size()) < want) makeCar(static_cast<int>(cars_.size()));
}

int TrafficSpawner::pickNext(int lane) {
    const std::vector<int>& next = lanes_[lane].next;
    if (next.empty()) return -1;
    if (next.size() == 1) return next[0];
    std::uniform_int_distribution<size_t> pick(0, next.size() - 1);
    return next[pick(rng_)];
}

void TrafficSpawner::takeOffRoad(TrafficCar& car) {
    car.onRoad_ = false;
    car.leaveRoad_ = false;
    car.speed_ = 0.0f;
    car.blocker_ = TrafficCar::Blocker::None;
    car.blockerId_ = nullptr;
    car.object().setActive(false);
}

bool TrafficSpawner::place(TrafficCar& car, const Vector3& playerPos, const View* view) {
    const float lo = std::min(spawnMinDistance, spawnMaxDistance), hi = std::max(spawnMinDistance, spawnMaxDistance);
    std::vector<Vector3> others;
    for (TrafficCar* c : cars())
        if (c != &car && c->onRoad_) others.push_back(c->transform().position());
    std::vector<const SpawnSpot*> candidates;
    auto gather = [&](float from, float to) {
        for (const SpawnSpot& spot : spots_) {
            const float d = flatDistance(spot.position, playerPos);
            if (d < from || d > to) continue;
            bool crowded = false;
            for (const Vector3& p : others)
                if (Vector3::distance(p, spot.position) < kSpawnClearance) {
                    crowded = true;
                    break;
                }
            if (crowded) continue;
            if (view && seen(*view, spot.position + Vector3{0, 1, 0})) continue;
            candidates.push_back(&spot);
        }
    };
    gather(lo, hi);
    if (candidates.empty()) return false;
    std::uniform_int_distribution<size_t> pick(0, candidates.size() - 1);
    const SpawnSpot& spot = *candidates[pick(rng_)];
    car.lane_ = spot.lane;
    car.s_ = spot.s;
    car.linkLength_ = 0.0f;
    car.nextLane_ = pickNext(spot.lane);
    car.speed_ = car.cruiseSpeed * 0.5f;
    car.blocker_ = TrafficCar::Blocker::None;
    car.blockerId_ = nullptr;
    car.leaveRoad_ = false;
    car.onRoad_ = true;
    pose(car);
    car.object().setActive(true);
    return true;
}

Vector3 TrafficSpawner::pathPoint(const TrafficCar& car, float ahead) const {
    const Lane* L = &lanes_[car.lane_];
    float s = car.s_ + ahead;
    if (s < 0.0f) {
        if (car.linkLength_ > 1e-4f && s >= -car.linkLength_)
            return Vector3::lerpUnclamped(car.linkFrom_, L->points[0], 1.0f + s / car.linkLength_);
        // Behind the start of what it knows: straight back from there.
        const Vector3 from = car.linkLength_ > 1e-4f ? car.linkFrom_ : L->points[0];
        const Vector3 back = car.linkLength_ > 1e-4f ? (car.linkFrom_ - L->points[0]).normalized()
                                                     : (L->points[0] - L->points[1]).normalized();
        return from + back * (-(s + car.linkLength_));
    }
    int next = car.nextLane_;
    for (int hop = 0; hop < 4; ++hop) {
        if (s <= L->length) return lanePoint(static_cast<int>(L - lanes_.data()), s);
        s -= L->length;
        const Vector3 end = L->points.back();
        if (next < 0) {
            const Vector3 dir = (end - L->points[L->points.size() - 2]).normalized();
            return end + dir * s;
        }
        const Lane& N = lanes_[next];
        const float link = Vector3::distance(end, N.points[0]);
        if (s < link) return Vector3::lerpUnclamped(end, N.points[0], s / link);
        s -= link;
        L = &N;
        next = N.next.empty() ? -1 : N.next[0];
    }
    return L->points.back();
}

bool TrafficSpawner::seen(const View& view, const Vector3& p) {
    // A little larger than the screen, so a car never pops in at its edge.
    const Vector4 clip = view.viewProj * Vector4{p.x, p.y, p.z, 1.0f};
    if (!(clip.w > 0.0f && std::fabs(clip.x) <= 1.15f * clip.w && std::fabs(clip.y) <= 1.15f * clip.w &&
          clip.z <= clip.w))
        return false;
    // Behind a hill or a building it is out of sight all the same; moving bodies hide nothing for long.
    RaycastHit hit;
    if (physicsOf(world()).linecast(view.eye, p, hit, layers::kDefaultRaycast, QueryTriggerInteraction::Ignore) &&
        !hit.rigidbody)
        return false;
    return true;
}

void TrafficSpawner::pose(TrafficCar& car) const {
    const Vector3 p = pathPoint(car, 0.0f);
    const Vector3 dir = pathPoint(car, 1.5f) - pathPoint(car, -1.5f);
    Transform& t = car.transform();
    if (dir.sqrMagnitude() > 1e-6f) t.setPositionAndRotation(p, Quaternion::lookRotation(dir));
    else t.setPosition(p);
}

bool TrafficSpawner::playerFootprint(SceneObject* player, Footprint& out) {
    Transform& pt = player->transform();
    const Quaternion inv = pt.rotation().inverse();
    const Vector3 origin = pt.position();
    if (footprintOf_.get() != player) {
        footprintOf_ = Ref<SceneObject>(player);
        Bounds local{};
        bool any = false;
        auto add = [&](const Vector3& world) {
            const Vector3 l = inv * (world - origin);
            if (!any) local = {l, {}};
            else local.encapsulate(l);
            any = true;
        };
        for (Collider* c : player->getComponentsInChildren<Collider>()) {
            if (c->isTrigger() || !c->isActiveAndEnabled()) continue;
            if (auto* box = dynamic_cast<BoxCollider*>(c)) {
                const Vector3 h = box->size() * 0.5f;
                for (int k = 0; k < 8; ++k) {
                    const Vector3 corner = box->center() + Vector3{k & 1 ? h.x : -h.x, k & 2 ? h.y : -h.y, k & 4 ? h.z : -h.z};
                    add(box->transform().transformPoint(corner));
                }
            } else {
                const Bounds b = c->bounds();
                for (int k = 0; k < 8; ++k) {
                    const Vector3 e = b.extents;
                    add(b.center + Vector3{k & 1 ? e.x : -e.x, k & 2 ? e.y : -e.y, k & 4 ? e.z : -e.z});
                }
            }
        }
        // Someone on foot, or a player without colliders: a person-sized column.
        if (!any) local = {{0, 0.9f, 0}, {0.4f, 0.9f, 0.4f}};
        playerLo_ = local.min();
        playerHi_ = local.max();
    }
    out.centre = origin;
    out.inverse = inv;
    out.lo = playerLo_;
    out.hi = playerHi_;
    const Rigidbody* rb = player->getComponent<Rigidbody>();
    out.velocity = rb ? rb->velocity() : Vector3{};
    return true;
}

float TrafficSpawner::lookAhead(float v) const {
    return math::clamp(v * v / (2.0f * std::max(0.5f, comfortBraking)) + v * timeGap + standstillGap + 8.0f, 15.0f,
                       80.0f);
}

void TrafficSpawner::sampleAhead(const TrafficCar& car, Ahead& out) const {
    out.position = pathPoint(car, 0.0f);
    out.forward = (pathPoint(car, 1.5f) - pathPoint(car, -1.5f)).normalized();
    const float look = lookAhead(car.speed_);
    out.points.clear();
    for (float d = 0.0f; d <= look; d += kSampleStep) out.points.push_back(pathPoint(car, car.length * 0.5f + d));
    out.lo = out.hi = out.points.front();
    for (const Vector3& q : out.points) out.lo = Vector3::min(out.lo, q), out.hi = Vector3::max(out.hi, q);
    const Vector3 r{kConflictRadius, 3.0f, kConflictRadius};
    out.lo = out.lo - r;
    out.hi = out.hi + r;
}

std::vector<TrafficSpawner::Yield> TrafficSpawner::decideYields(const std::vector<TrafficCar*>& onRoad,
                                                               const std::vector<Ahead>& ahead) {
    // Crossing and merging paths. For each pair whose roads ahead come together, each car's own
    // way into the shared stretch decides who reaches it first; the other stops short of it until
    // the stretch is clear. Both cars of a pair are weighed together, once, so they always agree;
    // and an order once settled holds while the stretch is shared, or a change of speeds could
    // swap it with both cars inside by then.
    std::vector<Yield> out;
    std::vector<std::pair<const TrafficCar*, const TrafficCar*>> settled;
    const float r2 = kConflictRadius * kConflictRadius;
    auto was = [&](const TrafficCar* a, const TrafficCar* b) {
        return std::find(yielded_.begin(), yielded_.end(), std::make_pair(a, b)) != yielded_.end();
    };
    for (size_t i = 0; i < onRoad.size(); ++i)
        for (size_t j = i + 1; j < onRoad.size(); ++j) {
            const Ahead &A = ahead[i], &B = ahead[j];
            if (A.hi.x < B.lo.x || A.lo.x > B.hi.x || A.hi.z < B.lo.z || A.lo.z > B.hi.z) continue;
            size_t ea = A.points.size(), eb = B.points.size();
            for (size_t p = 0; p < A.points.size(); ++p) {
                const Vector3& q = A.points[p];
                if (q.x < B.lo.x || q.x > B.hi.x || q.z < B.lo.z || q.z > B.hi.z) continue;
                for (size_t k = 0; k < B.points.size() && (p < ea || k < eb); ++k) {
                    const Vector3 d = B.points[k] - q;
                    if (d.x * d.x + d.z * d.z < r2 && std::fabs(d.y) < 3.0f) {
                        ea = std::min(ea, p);
                        eb = std::min(eb, k);
                    }
                }
            }
            if (ea >= A.points.size()) continue;
            const TrafficCar &a = *onRoad[i], &b = *onRoad[j];
            // A car already on the shared stretch is better out of it than waiting there, as
            // long as the other can still stop short of it.
            auto canStop = [&](const TrafficCar& c, size_t entry) {
                return entry * kSampleStep >= c.speed_ * c.speed_ / (2.0f * maxBraking) + standstillGap;
            };
            // And one that has waited long for a gap in a stream goes next, if the stream can stop.
            const bool aImpatient = a.waited_ > kPatienceSeconds && a.waited_ > b.waited_ && canStop(b, eb);
            const bool bImpatient = b.waited_ > kPatienceSeconds && b.waited_ > a.waited_ && canStop(a, ea);
            bool aYields;
            if (aImpatient) aYields = false;
            else if (bImpatient) aYields = true;
            else if (was(&a, &b) && !(ea == 0 && eb > 0 && canStop(b, eb))) aYields = true;
            else if (was(&b, &a) && !(eb == 0 && ea > 0 && canStop(a, ea))) aYields = false;
            else if (was(&a, &b)) aYields = false;
            else if (was(&b, &a)) aYields = true;
            else {
                const float ta = ea * kSampleStep / std::max(a.speed_, 1.0f);
                const float tb = eb * kSampleStep / std::max(b.speed_, 1.0f);
                aYields = tb + kPriorityMargin < ta ||
                          (std::fabs(ta - tb) <= kPriorityMargin && b.object().creationOrder() < a.object().creationOrder());
            }
            const size_t y = aYields ? i : j, o = aYields ? j : i, at = aYields ? ea : eb, theirs = aYields ? eb : ea;
            const Ahead& them = ahead[o];
            const size_t k1 = std::min(theirs + 1, them.points.size() - 1), k0 = k1 > 0 ? k1 - 1 : 0;
            const Vector3 way = (them.points[k1] - them.points[k0]).normalized();
            out.push_back({y, o, at, std::max(0.0f, onRoad[o]->speed_ * Vector3::dot(way, ahead[y].forward))});
            settled.emplace_back(onRoad[y], onRoad[o]);
        }
    yielded_ = std::move(settled);
    return out;
}

void TrafficSpawner::breakGridlocks(const std::vector<TrafficCar*>& onRoad, const std::vector<Ahead>& ahead,
                                    const Vector3* playerPos, float dt) {
    // Cars waiting for each other round a ring (two nose to nose, three round a fork). One that
    // only waits for where another is going, with no car's body in its way, goes. Where none can
    // (met head-on in a shared stretch) they stand, and after a while the one farthest from the
    // player leaves the road to enter it elsewhere.
    auto index = [&](const TrafficCar* c) {
        return static_cast<size_t>(std::find(onRoad.begin(), onRoad.end(), c) - onRoad.begin());
    };
    std::vector<int> state(onRoad.size(), 0);  // 0 unseen, 1 on the current chain, 2 done
    std::vector<bool> ringed(onRoad.size(), false);
    for (size_t start = 0; start < onRoad.size(); ++start) {
        std::vector<size_t> chain;
        size_t at = start;
        while (at < onRoad.size() && state[at] == 0) {
            state[at] = 1;
            chain.push_back(at);
            const TrafficCar* next = onRoad[at]->blockingCar();
            at = next ? index(next) : onRoad.size();
        }
        if (at < onRoad.size() && state[at] == 1) {
            std::vector<size_t> ring(std::find(chain.begin(), chain.end(), at), chain.end());
            TrafficCar* go = nullptr;
            for (size_t m : ring) {
                TrafficCar* c = onRoad[m];
                if (c->byBody_) continue;
                bool clear = true;
                for (size_t n = 0; n < onRoad.size() && clear; ++n)
                    if (n != m && bodyOnPath(ahead[m], *onRoad[n], c->width)) clear = false;
                if (clear && (!go || c->object().creationOrder() < go->object().creationOrder())) go = c;
            }
            if (go) {
                go->blocker_ = TrafficCar::Blocker::None;
                go->blockerId_ = nullptr;
                go->target_ = go->cruiseSpeed;
            } else {
                for (size_t m : ring) ringed[m] = true;
                float longest = 0.0f;
                for (size_t m : ring) longest = std::max(longest, onRoad[m]->gridlock_ + dt);
                if (longest >= kGridlockSeconds) {
                    TrafficCar* far = onRoad[ring.front()];
                    if (playerPos)
                        for (size_t m : ring)
                            if (flatDistance(onRoad[m]->transform().position(), *playerPos) >
                                flatDistance(far->transform().position(), *playerPos))
                                far = onRoad[m];
                    far->leaveRoad_ = true;
                    for (size_t m : ring) ringed[m] = false;
                }
            }
        }
        for (size_t m : chain) state[m] = 2;
    }
    for (size_t i = 0; i < onRoad.size(); ++i) {
        TrafficCar& c = *onRoad[i];
        c.gridlock_ = ringed[i] ? c.gridlock_ + dt : 0.0f;
        const bool yielding = c.blocker_ == TrafficCar::Blocker::Car && !c.byBody_ && c.speed_ < 0.5f;
        c.waited_ = yielding ? c.waited_ + dt : 0.0f;
    }
}

bool TrafficSpawner::bodyOnPath(const Ahead& path, const TrafficCar& o, float width) const {
    const Quaternion inv = o.transform().rotation().inverse();
    const Vector3 c = o.transform().position();
    const float hw = (o.width + width) * 0.5f + kSideMargin, hl = (o.length + width) * 0.5f + kSideMargin;
    for (const Vector3& q : path.points) {
        const Vector3 l = inv * (q - c);
        if (std::fabs(l.x) <= hw && std::fabs(l.z) <= hl && std::fabs(l.y) < 4.0f) return true;
    }
    return false;
}

void TrafficSpawner::plan(size_t self, const std::vector<TrafficCar*>& onRoad, const std::vector<Ahead>& ahead,
                          const std::vector<Yield>& yields, const Footprint* player) {
    TrafficCar& car = *onRoad[self];
    const Ahead& me = ahead[self];
    const Vector3& fwd = me.forward;
    const float halfWidth = car.width * 0.5f + kSideMargin;
    car.blocker_ = TrafficCar::Blocker::None;
    car.blockerId_ = nullptr;
    car.byBody_ = false;
    size_t first = me.points.size();  // the nearest blocked sample so far
    float lead = 0.0f;
    auto record = [&](size_t i, TrafficCar::Blocker who, const void* id, bool body, float leadSpeed) {
        if (i >= first) return;
        first = i;
        car.blocker_ = who;
        car.blockerId_ = id;
        car.byBody_ = body;
        lead = leadSpeed;
    };
    auto covers = [&](const Footprint& f, const Vector3& q) {
        const Vector3 l = f.inverse * (q - f.centre);
        // My centre line against its box grown by half my width all round: crossing behind its
        // tail is as much a collision as driving into its side.
        return l.x >= f.lo.x - halfWidth && l.x <= f.hi.x + halfWidth && l.z >= f.lo.z - halfWidth &&
               l.z <= f.hi.z + halfWidth && l.y >= f.lo.y - 2.0f && l.y <= f.hi.y + 2.0f;
    };

    // What stands on the path now: the player, and the other cars' bodies. A moving bus also
    // claims the road just ahead of its nose, where it will be in a moment, unless this car is
    // the one in front of it in its lane (which the bus must follow, not the other way round).
    Footprint pl;
    if (player) {
        pl = *player;
        const Vector3 local = pl.inverse * (me.position - pl.centre);
        const Vector3 v = pl.inverse * player->velocity;
        const bool leading = local.z > pl.hi.z && std::fabs(local.x) < kConflictRadius;
        if (!leading && v.z > 1.0f) pl.hi.z += v.z * kBusClaimSeconds;
        if (!leading && v.z < -1.0f) pl.lo.z += v.z * kBusClaimSeconds;
    }
    if (player)
        for (size_t i = 0; i < first; ++i)
            if (covers(pl, me.points[i])) {
                record(i, TrafficCar::Blocker::Player, nullptr, true, std::max(0.0f, Vector3::dot(player->velocity, fwd)));
                break;
            }
    for (size_t j = 0; j < onRoad.size(); ++j) {
        if (j == self) continue;
        const TrafficCar& o = *onRoad[j];
        const float reach = me.points.size() * kSampleStep + car.length + o.length + 5.0f;
        if ((ahead[j].position - me.position).sqrMagnitude() > reach * reach) continue;
        Footprint f;
        f.centre = o.transform().position();
        f.inverse = o.transform().rotation().inverse();
        f.lo = {-o.width * 0.5f, -1.0f, -o.length * 0.5f};
        f.hi = {o.width * 0.5f, kGroundClearance + kBodyHeight + 1.0f, o.length * 0.5f};
        for (size_t i = 0; i < first; ++i)
            if (covers(f, me.points[i])) {
                record(i, TrafficCar::Blocker::Car, &o, true,
                       std::max(0.0f, o.speed_ * Vector3::dot(ahead[j].forward, fwd)));
                break;
            }
    }

    // Where another car is about to be (decided for both cars of a pair at once, see yields).
    for (const Yield& y : yields)
        if (y.yielder == self) record(y.at, TrafficCar::Blocker::Car, onRoad[y.other], false, y.lead);

    car.gap_ = car.blocker_ == TrafficCar::Blocker::None ? me.points.size() * kSampleStep : first * kSampleStep;
    float target = car.cruiseSpeed;
    if (car.blocker_ != TrafficCar::Blocker::None) {
        const float free = car.gap_ - standstillGap;
        if (free <= 0.0f) target = 0.0f;
        else
            target = std::min({car.cruiseSpeed, std::sqrt(lead * lead + 2.0f * comfortBraking * free),
                               free / std::max(0.1f, timeGap)});
    }
    // Bends and turns at junctions: slow enough to take them, reached by braking gently.
    constexpr size_t kSpan = 5;
    for (size_t i = 0; i + kSpan + 1 < me.points.size(); i += 2) {
        const Vector3 a = me.points[i + 1] - me.points[i], b = me.points[i + kSpan + 1] - me.points[i + kSpan];
        const float turn = Vector3::angle(Vector3{a.x, 0, a.z}, Vector3{b.x, 0, b.z}) * kDeg2Rad;
        if (turn < 0.02f) continue;
        const float radius = kSpan * kSampleStep / turn;
        const float bendSpeed = std::max(kMinTurnSpeed, std::sqrt(kLateralAcceleration * radius));
        target = std::min(target, std::sqrt(bendSpeed * bendSpeed + 2.0f * comfortBraking * i * kSampleStep));
    }
    car.target_ = target;
}

void TrafficSpawner::advance(TrafficCar& car, float dt) {
    if (car.target_ > car.speed_) car.speed_ = std::min(car.target_, car.speed_ + acceleration * dt);
    else car.speed_ = std::max(car.target_, car.speed_ - maxBraking * dt);
    car.s_ += car.speed_ * dt;
    for (int guard = 0; guard < 8 && car.s_ > lanes_[car.lane_].length; ++guard) {
        const Lane& L = lanes_[car.lane_];
        if (car.nextLane_ < 0) {
            car.s_ = L.length;
            car.leaveRoad_ = true;
            break;
        }
        const float over = car.s_ - L.length;
        const int next = car.nextLane_;
        car.linkFrom_ = L.points.back();
        car.linkLength_ = Vector3::distance(car.linkFrom_, lanes_[next].points[0]);
        car.lane_ = next;
        car.s_ = over - car.linkLength_;
        car.nextLane_ = pickNext(next);
    }
    pose(car);
}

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
            log::warning("TrafficSpawner on \"{}\": nothing is tagged \"{}\"; no car enters the road until something is",
                         name(), playerTag);
        warnedNoPlayer_ = true;
    } else {
        warnedNoPlayer_ = false;
        retryTimer_ -= dt;
        const bool retry = retryTimer_ <= 0.0f;
        if (retry) retryTimer_ = kRetrySeconds;
        std::optional<View> view;
        bool viewKnown = false;
        bool roomless = false;
        for (TrafficCar* c : cars()) {
            const bool gone = c->onRoad_ && (c->leaveRoad_ || flatDistance(c->transform().position(), playerPos) >
                                                                 despawnDistance);
            if (!gone && (c->onRoad_ || (c->waiting_ && !retry))) continue;
            if (!viewKnown) {
                viewKnown = true;
                Camera* cam = Camera::main(world());
                if (!cam) cam = world().findObjectOfType<Camera>();
                // The very first cars go anywhere: the scene opens behind a fade, and nobody has
                // seen the road empty.
                if (cam && !firstFill_)
                    view = View{cam->projectionMatrix() * cam->worldToCameraMatrix(), cam->transform().position()};
            }
            if (!place(*c, playerPos, view ? &*view : nullptr)) {
                if (c->onRoad_) takeOffRoad(*c);
                c->waiting_ = true;
                roomless = true;
            } else {
                c->waiting_ = false;
            }
        }
        firstFill_ = false;
        if (roomless && !spots_.empty() && !warnedNoRoom_)
            log::message("TrafficSpawner on \"{}\": no free place {:.0f}..{:.0f} m from the player out of sight; "
                         "waiting cars try again",
                         name(), spawnMinDistance, spawnMaxDistance);
        warnedNoRoom_ = warnedNoRoom_ || roomless;
    }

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
    for (TrafficCar* c : onRoad) advance(*c, dt);
}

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
