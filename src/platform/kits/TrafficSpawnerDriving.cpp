// The driving of the road traffic, one physics step at a time. Every car looks along its own road
// ahead (this lane, the short link to the next, the next lane) and brakes for the first point that
// something covers: the player's body (and, for a moving bus, the road just ahead of its nose), or
// another car's body. Where two cars' roads ahead come together (merging lanes, crossings, the
// lanes of a fork's branches that cross at a shallow angle), the pair is weighed once: the one
// that reaches the shared stretch first goes, the other stops short of it. Cars waiting for each
// other round a ring are untangled, and bends are taken slowly enough.
#include "platform/kits/TrafficSpawner.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"

namespace ak {

namespace {
constexpr float kSampleStep = 1.0f;           // metres between look-ahead points
constexpr float kConflictRadius = 2.2f;       // paths nearer than this share the road (lanes are 3.5 m apart)
constexpr float kSideMargin = 0.3f;           // kept clear around another car's body, beyond touching
constexpr float kPriorityMargin = 0.3f;       // seconds within which two arrivals count as together
constexpr float kLateralAcceleration = 2.5f;  // m/s² through bends
constexpr float kMinTurnSpeed = 2.5f;         // m/s round the tightest turn at a junction
constexpr float kGridlockSeconds = 5.0f;      // a ring of cars stuck this long: one leaves the road
constexpr float kPatienceSeconds = 8.0f;      // waiting this long at a joint earns the next turn
constexpr float kBusClaimSeconds = 1.5f;      // how far ahead of a moving bus the road counts as taken
constexpr float kGiveWaySeconds = 3.0f;       // standing this long in front of the player's nose: it goes
}  // namespace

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

void TrafficSpawner::pose(TrafficCar& car) const {
    const Vector3 p = pathPoint(car, 0.0f);
    const Vector3 dir = pathPoint(car, 1.5f) - pathPoint(car, -1.5f);
    Transform& t = car.transform();
    if (dir.sqrMagnitude() > 1e-6f)
        t.setPositionAndRotation(p, Quaternion::lookRotation(dir));
    else
        t.setPosition(p);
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
            if (!any)
                local = {l, {}};
            else
                local.encapsulate(l);
            any = true;
        };
        for (Collider* c : player->getComponentsInChildren<Collider>()) {
            if (c->isTrigger() || !c->isActiveAndEnabled()) continue;
            if (auto* box = dynamic_cast<BoxCollider*>(c)) {
                const Vector3 h = box->size() * 0.5f;
                for (int k = 0; k < 8; ++k) {
                    const Vector3 corner =
                        box->center() + Vector3{k & 1 ? h.x : -h.x, k & 2 ? h.y : -h.y, k & 4 ? h.z : -h.z};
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
    return math::clamp(v * v / (2.0f * std::max(0.5f, comfortBraking)) + v * timeGap + standstillGap + 8.0f,
                       15.0f, 80.0f);
}

void TrafficSpawner::sampleAhead(const TrafficCar& car, Ahead& out) const {
    out.position = pathPoint(car, 0.0f);
    out.forward = (pathPoint(car, 1.5f) - pathPoint(car, -1.5f)).normalized();
    const float look = lookAhead(car.speed_);
    out.points.clear();
    for (float d = 0.0f; d <= look; d += kSampleStep)
        out.points.push_back(pathPoint(car, car.length * 0.5f + d));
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
            if (aImpatient)
                aYields = false;
            else if (bImpatient)
                aYields = true;
            else if (was(&a, &b) && !(ea == 0 && eb > 0 && canStop(b, eb)))
                aYields = true;
            else if (was(&b, &a) && !(eb == 0 && ea > 0 && canStop(a, ea)))
                aYields = false;
            else if (was(&a, &b))
                aYields = false;
            else if (was(&b, &a))
                aYields = true;
            else {
                const float ta = ea * kSampleStep / std::max(a.speed_, 1.0f);
                const float tb = eb * kSampleStep / std::max(b.speed_, 1.0f);
                aYields =
                    tb + kPriorityMargin < ta || (std::fabs(ta - tb) <= kPriorityMargin &&
                                                  b.object().creationOrder() < a.object().creationOrder());
            }
            const size_t y = aYields ? i : j, o = aYields ? j : i, at = aYields ? ea : eb,
                         theirs = aYields ? eb : ea;
            const Ahead& them = ahead[o];
            const size_t k1 = std::min(theirs + 1, them.points.size() - 1), k0 = k1 > 0 ? k1 - 1 : 0;
            const Vector3 way = (them.points[k1] - them.points[k0]).normalized();
            out.push_back(
                {y, o, at, std::max(0.0f, onRoad[o]->speed_ * Vector3::dot(way, ahead[y].forward))});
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

void TrafficSpawner::plan(size_t self, const std::vector<TrafficCar*>& onRoad,
                          const std::vector<Ahead>& ahead, const std::vector<Yield>& yields,
                          const Footprint* player) {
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
                record(i, TrafficCar::Blocker::Player, nullptr, true,
                       std::max(0.0f, Vector3::dot(player->velocity, fwd)));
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

    car.gap_ =
        car.blocker_ == TrafficCar::Blocker::None ? me.points.size() * kSampleStep : first * kSampleStep;
    float target = car.cruiseSpeed;
    if (car.blocker_ != TrafficCar::Blocker::None) {
        const float free = car.gap_ - standstillGap;
        if (free <= 0.0f)
            target = 0.0f;
        else
            target = std::min({car.cruiseSpeed, std::sqrt(lead * lead + 2.0f * comfortBraking * free),
                               free / std::max(0.1f, timeGap)});
    }
    // Bends and turns at junctions: slow enough to take them, reached by braking gently.
    constexpr size_t kSpan = 5;
    for (size_t i = 0; i + kSpan + 1 < me.points.size(); i += 2) {
        const Vector3 a = me.points[i + 1] - me.points[i],
                      b = me.points[i + kSpan + 1] - me.points[i + kSpan];
        const float turn = Vector3::angle(Vector3{a.x, 0, a.z}, Vector3{b.x, 0, b.z}) * kDeg2Rad;
        if (turn < 0.02f) continue;
        const float radius = kSpan * kSampleStep / turn;
        const float bendSpeed = std::max(kMinTurnSpeed, std::sqrt(kLateralAcceleration * radius));
        target = std::min(target, std::sqrt(bendSpeed * bendSpeed + 2.0f * comfortBraking * i * kSampleStep));
    }
    car.target_ = target;
}

void TrafficSpawner::giveWayToPlayer(const std::vector<TrafficCar*>& onRoad, const Footprint* player,
                                     float dt) {
    // A car that stands for the player right in front of its nose (met head-on, the bus across
    // the road or in the other lane) waits for a player who waits for it: neither can pass. After
    // a few seconds the car leaves the road, to enter it again out of sight.
    for (TrafficCar* c : onRoad) {
        bool inTheWay = false;
        if (player && c->blocker_ == TrafficCar::Blocker::Player && c->speed_ < 0.5f) {
            const Vector3 l = player->inverse * (c->transform().position() - player->centre);
            const float nearEnd = l.z - c->length * 0.5f - c->width * 0.5f;
            inTheWay = l.z > player->hi.z && nearEnd < player->hi.z + standstillGap + 3.0f &&
                       std::fabs(l.x) < player->hi.x + c->length * 0.5f;
        }
        c->facedPlayer_ = inTheWay ? c->facedPlayer_ + dt : 0.0f;
        if (c->facedPlayer_ >= kGiveWaySeconds) {
            c->leaveRoad_ = true;
            c->facedPlayer_ = 0.0f;
        }
    }
}

void TrafficSpawner::advance(TrafficCar& car, float dt) {
    if (car.target_ > car.speed_)
        car.speed_ = std::min(car.target_, car.speed_ + acceleration * dt);
    else
        car.speed_ = std::max(car.target_, car.speed_ - maxBraking * dt);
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

}  // namespace ak
