// Ray-cast wheels. Each step, for each wheel of a body: a ray down the suspension finds the
// ground; the spring and damper push the body up at the contact; then the tyres' grip is solved
// as impulses, a few rounds over all wheels of the body, so that a braked or cornering wheel
// stops sliding as far as its friction allows. Drive torque pushes along the rolling direction,
// brake torque holds the wheel against rolling, both inside the friction limit.
#include "platform/physics/WheelCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/SceneObject.h"

namespace ak {

template <>
struct FieldCodec<WheelFriction> {
    static constexpr const char* kind = "wheelFriction";
    // {"extremumSlip": .., "extremumValue": .., "asymptoteSlip": .., "asymptoteValue": .., "stiffness": ..};
    // names left out keep their value.
    static bool read(const nlohmann::json& j, WheelFriction& f, FieldContext&) {
        if (!j.is_object()) return false;
        WheelFriction out = f;
        for (auto [key, member] : {std::pair{"extremumSlip", &WheelFriction::extremumSlip},
                                   std::pair{"extremumValue", &WheelFriction::extremumValue},
                                   std::pair{"asymptoteSlip", &WheelFriction::asymptoteSlip},
                                   std::pair{"asymptoteValue", &WheelFriction::asymptoteValue},
                                   std::pair{"stiffness", &WheelFriction::stiffness}}) {
            if (!j.contains(key)) continue;
            const auto& v = j.at(key);
            if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0.0) return false;
            out.*member = v.get<float>();
        }
        f = out;
        return true;
    }
    static void write(const WheelFriction& f, nlohmann::json& j) {
        j = {{"extremumSlip", f.extremumSlip},
             {"extremumValue", f.extremumValue},
             {"asymptoteSlip", f.asymptoteSlip},
             {"asymptoteValue", f.asymptoteValue},
             {"stiffness", f.stiffness}};
    }
};

float WheelFriction::evaluate(float slipSpeed) const {
    float s = std::fabs(slipSpeed);
    float v;
    if (s <= extremumSlip || asymptoteSlip <= extremumSlip)
        v = s <= extremumSlip ? extremumValue : asymptoteValue;
    else if (s >= asymptoteSlip)
        v = asymptoteValue;
    else
        v = extremumValue +
            (asymptoteValue - extremumValue) * (s - extremumSlip) / (asymptoteSlip - extremumSlip);
    return std::max(0.0f, v * stiffness);
}

void WheelCollider::onEnable() {
    physicsOf(world()).internal().addWheel(*this);
}

void WheelCollider::onDisable() {
    if (registered_) physicsOf(world()).internal().removeWheel(*this);
    grounded_ = false;
}

bool WheelCollider::getGroundHit(WheelHit& out) const {
    if (!grounded_) return false;
    out = hit_;
    return true;
}

float WheelCollider::rpm() const {
    return angularVelocity_ * 60.0f / (2.0f * kPi);
}

void WheelCollider::getWorldPose(Vector3& position, Quaternion& rotation) const {
    const Transform& t = transform();
    position = havePose_ ? Vector3(poseCenter_)
                         : t.transformPoint(center) -
                               t.up() * (suspensionDistance * (1.0f - math::clamp01(targetPosition)));
    rotation = t.rotation() * Quaternion::angleAxis(steerAngle, Vector3::up()) *
               Quaternion::angleAxis(spinAngle_, Vector3::right());
}

Rigidbody* WheelCollider::attachedRigidbody() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        for (const auto& c : t->object().components())
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

void WheelCollider::resetMotion() {
    angularVelocity_ = 0.0f;
    hit_.forwardSlip = hit_.sidewaysSlip = 0.0f;
}

void WheelCollider::reflect(TypeBuilder<WheelCollider>& t) {
    t.field("center", &WheelCollider::center)
        .field("radius", &WheelCollider::radius)
        .field("mass", &WheelCollider::mass)
        .field("suspensionDistance", &WheelCollider::suspensionDistance)
        .field("spring", &WheelCollider::spring)
        .field("damper", &WheelCollider::damper)
        .field("targetPosition", &WheelCollider::targetPosition)
        .field("rollingResistance", &WheelCollider::rollingResistance)
        .field("corneringStiffness", &WheelCollider::corneringStiffness)
        .field("wheelDampingRate", &WheelCollider::wheelDampingRate)
        .field("forwardFriction", &WheelCollider::forwardFriction)
        .field("sidewaysFriction", &WheelCollider::sidewaysFriction)
        .field("motorTorque", &WheelCollider::motorTorque)
        .field("brakeTorque", &WheelCollider::brakeTorque)
        .field("steerAngle", &WheelCollider::steerAngle);
}

namespace phys {

namespace {

constexpr int kIterations = 10;

struct Contact {
    WheelCollider* wheel;
    Vector3 r;        // contact point from the body's centre of mass
    Vector3 n, f, s;  // ground normal, rolling and sideways directions
    Vector3 groundVel;
    BodyRec* ground;  // a dynamic body under the wheel, which takes the reaction
    float load;
    float massF, massS;    // effective mass of the body at the contact along f and s
    float drive;           // drive impulse this step (within grip)
    float brakeCap;        // most the brake and rolling resistance can hold
    float limF, limS;      // grip along f and s, as impulses
    float softness;        // sideways give: slip speed per unit of impulse (0 holds like a rail)
    float jB = 0, jS = 0;  // brake and sideways impulses so far
    bool sliding = false;
};

float spinInertia(const WheelCollider& w) {
    return std::max(0.05f, 0.5f * std::max(w.mass, 0.1f) * w.radius * w.radius);
}

// The wheel spins free: motor, brake and its own damping.
void spinFree(WheelCollider& w, float& omega, float dt) {
    float inertia = spinInertia(w);
    omega += w.motorTorque / inertia * dt;
    omega -= omega * std::min(1.0f, std::max(0.0f, w.wheelDampingRate) / inertia * dt);
    float brake = std::max(0.0f, w.brakeTorque) / inertia * dt;
    omega = std::fabs(omega) <= brake ? 0.0f : omega - math::sign(omega) * brake;
}

// Maps points from where the body's transform shows it to where the body is simulated (they
// differ while an interpolated body's transform lags a step behind).
struct PoseMap {
    Vector3 shownPos, simPos;
    Quaternion shownInv, simRot;
    bool identity = true;
    explicit PoseMap(const Rigidbody& rb) {
        const Transform& t = rb.transform();
        shownPos = t.position();
        simPos = rb.position();
        Quaternion shown = t.rotation();
        simRot = rb.rotation();
        shownInv = shown.inverse();
        identity = Vector3::samePosition(shownPos, simPos) && Quaternion::sameRotation(shown, simRot);
    }
    Vector3 point(const Vector3& p) const {
        return identity ? p : simPos + simRot * (shownInv * (p - shownPos));
    }
    Quaternion rotation(const Quaternion& q) const { return identity ? q : simRot * (shownInv * q); }
};

}  // namespace

void WheelSolver::step(PhysicsWorld& pw, BodyRec& body, float dt) {
    const Rigidbody& rb = *body.rb;
    const float invMass = 1.0f / rb.mass();
    const btMatrix3x3& invI = body.invInertiaWorld;
    const Vector3 com = toAk(body.bt->getWorldTransform().getOrigin());
    const float g = pw.gravity.magnitude();
    const Vector3 gDir = g > 0.0f ? pw.gravity / g : Vector3{};
    const PoseMap map(rb);

    auto velAt = [&](const Vector3& r) { return body.v + Vector3::cross(body.w, r); };
    auto push = [&](const Vector3& j, const Vector3& r) {
        body.v += j * invMass;
        body.w += toAk(invI * toBt(Vector3::cross(r, j)));
    };
    auto effectiveMass = [&](const Vector3& r, const Vector3& d) {
        Vector3 rd = Vector3::cross(r, d);
        float k = invMass + Vector3::dot(rd, toAk(invI * toBt(rd)));
        return k > 0.0f ? 1.0f / k : 0.0f;
    };

    thread_local std::vector<Contact> contacts;
    contacts.clear();
    const float share = rb.mass() / float(std::max<size_t>(1, body.wheels.size()));
    for (WheelCollider* w : body.wheels) {
        const Transform& t = w->transform();
        const Quaternion rot = map.rotation(t.rotation());
        const Vector3 up = rot * Vector3::up();
        const Vector3 top = map.point(t.transformPoint(w->center));
        const float radius = std::max(0.01f, w->radius);
        const float travel = std::max(0.0f, w->suspensionDistance);
        w->sprungMass_ = share;
        w->havePose_ = true;

        PhysicsWorld::RayQuery q;
        q.from = top;
        q.dir = -up;
        q.length = travel + radius;
        q.hitTriggers = false;
        q.ignoreBody = &body;
        q.matrixLayer = w->object().layer();
        RaycastHit hit;
        ColliderRec* hitRec = nullptr;
        if (!pw.rayClosest(q, hit, &hitRec)) {
            w->grounded_ = false;
            w->compression_ = 0.0f;
            w->hit_ = WheelHit{};
            w->poseCenter_ = top - up * travel;
            spinFree(*w, w->angularVelocity_, dt);
            w->spinAngle_ = std::fmod(w->spinAngle_ + w->angularVelocity_ * dt * kRad2Deg, 360.0f);
            continue;
        }
        const float extension = math::clamp(hit.distance - radius, 0.0f, travel);
        const float compression = travel - extension;
        const float bottomed = std::max(0.0f, radius - hit.distance);
        w->poseCenter_ = top - up * extension;
        w->compression_ = compression;

        Contact c{};
        c.wheel = w;
        c.n = hit.normal;
        c.r = hit.point - com;
        BodyRec* under = hitRec->body;
        c.ground = under && under->integrated ? under : nullptr;
        c.groundVel =
            !under || !under->bt ? Vector3{}
            : c.ground
                ? c.ground->v + Vector3::cross(c.ground->w,
                                               hit.point - toAk(under->bt->getWorldTransform().getOrigin()))
                : pw.pointVelocity(under, hit.point, false);

        // Spring and damper; the damper reads the motion before this step's gravity, so that a
        // body at rest sits exactly at the target position.
        const Vector3 before = body.preV + Vector3::cross(body.preW, c.r) - c.groundVel;
        const float compressing = -Vector3::dot(before, up);
        const float support = share * g * std::max(0.0f, Vector3::dot(up, -gDir));
        const float target = math::clamp01(w->targetPosition) * travel;
        float load = support + w->spring * (compression - target) + w->damper * compressing +
                     0.2f * share * bottomed / (dt * dt);
        load = std::max(0.0f, load);
        c.load = load;
        push(c.n * (load * dt), c.r);

        Vector3 forward = rot * Quaternion::angleAxis(w->steerAngle, Vector3::up()) * Vector3::forward();
        c.f = (forward - c.n * Vector3::dot(forward, c.n)).normalized();
        if (c.f.sqrMagnitude() < 0.5f) c.f = Vector3::cross(rot * Vector3::right(), c.n).normalized();
        c.s = Vector3::cross(c.n, c.f);
        c.massF = effectiveMass(c.r, c.f);
        c.massS = effectiveMass(c.r, c.s);
        c.limF = w->forwardFriction.evaluate(w->hit_.forwardSlip) * load * dt;
        c.limS = w->sidewaysFriction.evaluate(w->hit_.sidewaysSlip) * load * dt;
        // Slip angle ≈ sideways speed / rolling speed: the softness that gives a sideways force
        // of corneringStiffness × load × slip angle. Near standstill it stiffens, so a parked
        // vehicle does not creep.
        const float rollingNow = std::fabs(Vector3::dot(velAt(c.r) - c.groundVel, c.f));
        const float cornering = std::max(0.0f, w->corneringStiffness) * load * dt;
        c.softness = cornering > 0.0f ? (rollingNow + 0.1f) / cornering : 1e9f;
        c.drive = math::clamp(w->motorTorque / radius * dt, -c.limF, c.limF);
        c.brakeCap =
            (std::max(0.0f, w->brakeTorque) / radius + std::max(0.0f, w->rollingResistance) * load) * dt;
        c.sliding = std::fabs(w->motorTorque / radius * dt) > c.limF;
        push(c.f * c.drive, c.r);

        w->grounded_ = true;
        w->hit_.point = hit.point;
        w->hit_.normal = hit.normal;
        w->hit_.forwardDir = c.f;
        w->hit_.sidewaysDir = c.s;
        w->hit_.force = load;
        w->hit_.collider = hit.collider;
        contacts.push_back(c);
    }

    for (int it = 0; it < kIterations; ++it) {
        for (Contact& c : contacts) {
            Vector3 vc = velAt(c.r) - c.groundVel;
            float side = c.massS > 0.0f ? c.jS - (Vector3::dot(vc, c.s) + c.softness * c.jS) /
                                                     (1.0f / c.massS + c.softness)
                                        : c.jS;
            float brake = math::clamp(c.jB - Vector3::dot(vc, c.f) * c.massF, -c.brakeCap, c.brakeCap);
            float along = c.drive + brake;
            // Grip is shared between rolling and sideways: an ellipse of the two limits.
            float qa = c.limF > 0.0f ? along / c.limF : (along != 0.0f ? 1e9f : 0.0f);
            float qs = c.limS > 0.0f ? side / c.limS : (side != 0.0f ? 1e9f : 0.0f);
            float q = qa * qa + qs * qs;
            if (q > 1.0f) {
                float k = 1.0f / std::sqrt(q);
                along *= k;
                side *= k;
                brake = along - c.drive;
                c.sliding = true;
            }
            push(c.f * (brake - c.jB) + c.s * (side - c.jS), c.r);
            c.jB = brake;
            c.jS = side;
        }
    }

    for (Contact& c : contacts) {
        WheelCollider& w = *c.wheel;
        Vector3 vc = velAt(c.r) - c.groundVel;
        float rolling = Vector3::dot(vc, c.f);
        float radius = std::max(0.01f, w.radius);
        // The wheel turns with the road. When the tyre slides, the slip is what the grip could
        // not give: a brake that holds harder than the tyre locks the wheel; a drive stronger
        // than the tyre spins it by the speed it could not pass on.
        const float wanted = w.motorTorque / radius * dt;
        const bool locked =
            c.sliding && std::fabs(c.jB) >= c.brakeCap * 0.999f && w.brakeTorque > std::fabs(w.motorTorque);
        if (locked) {
            w.angularVelocity_ = 0.0f;
            w.hit_.forwardSlip = -rolling;
        } else {
            float unpassed = c.sliding && c.massF > 0.0f ? (wanted - (c.drive + c.jB)) / c.massF : 0.0f;
            if (wanted * unpassed < 0.0f) unpassed = 0.0f;
            w.angularVelocity_ = (rolling + unpassed) / radius;
            w.hit_.forwardSlip = unpassed;
        }
        w.hit_.sidewaysSlip = Vector3::dot(vc, c.s);
        w.spinAngle_ = std::fmod(w.spinAngle_ + w.angularVelocity_ * dt * kRad2Deg, 360.0f);
        if (c.ground && c.ground != &body) {
            // What the tyre pushes on, pushes back.
            Vector3 j = c.n * (c.load * dt) + c.f * (c.drive + c.jB) + c.s * c.jS;
            BodyRec& gb = *c.ground;
            Vector3 rg = (c.r + com) - toAk(gb.bt->getWorldTransform().getOrigin());
            gb.v -= j * (1.0f / gb.rb->mass());
            gb.w -= toAk(gb.invInertiaWorld * toBt(Vector3::cross(rg, j)));
        }
    }
}

void WheelSolver::probe(PhysicsWorld& pw, BodyRec& body) {
    const PoseMap map(*body.rb);
    for (WheelCollider* w : body.wheels) {
        const Transform& t = w->transform();
        const Quaternion rot = map.rotation(t.rotation());
        const Vector3 up = rot * Vector3::up();
        const Vector3 top = map.point(t.transformPoint(w->center));
        const float radius = std::max(0.01f, w->radius);
        const float travel = std::max(0.0f, w->suspensionDistance);
        PhysicsWorld::RayQuery q;
        q.from = top;
        q.dir = -up;
        q.length = travel + radius;
        q.hitTriggers = false;
        q.ignoreBody = &body;
        q.matrixLayer = w->object().layer();
        RaycastHit hit;
        w->havePose_ = true;
        w->sprungMass_ = body.rb->mass() / float(std::max<size_t>(1, body.wheels.size()));
        if (!pw.rayClosest(q, hit)) {
            w->grounded_ = false;
            w->compression_ = 0.0f;
            w->hit_ = WheelHit{};
            w->poseCenter_ = top - up * travel;
            continue;
        }
        float extension = math::clamp(hit.distance - radius, 0.0f, travel);
        w->grounded_ = true;
        w->compression_ = travel - extension;
        w->poseCenter_ = top - up * extension;
        w->hit_ = WheelHit{};
        w->hit_.point = hit.point;
        w->hit_.normal = hit.normal;
        w->hit_.collider = hit.collider;
        Vector3 forward = rot * Quaternion::angleAxis(w->steerAngle, Vector3::up()) * Vector3::forward();
        w->hit_.forwardDir = (forward - hit.normal * Vector3::dot(forward, hit.normal)).normalized();
        w->hit_.sidewaysDir = Vector3::cross(hit.normal, w->hit_.forwardDir);
        float rolling = Vector3::dot(pw.pointVelocity(&body, hit.point, false), w->hit_.forwardDir);
        w->angularVelocity_ = rolling / radius;
    }
}

}  // namespace phys

}  // namespace ak
