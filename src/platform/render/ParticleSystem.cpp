// Particle emission and simulation in game time; drawing is the renderer's.
#include "platform/render/ParticleSystem.h"

#include <algorithm>

#include "platform/render/RenderCodecs.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

namespace ak {

// Spawns, moves and retires particles, with all running state held in sim_. Each update passes the
// frame time to simulate(), which first pays out emission, then integrates every live particle and
// finally drops the expired ones. Randomness comes from a generator inside sim_, so the same seed
// and the same sequence of calls give the same spray. Registration with the RenderSystem follows
// enabling and disabling.
ParticleSystem::~ParticleSystem() {
    if (registeredWith_) registeredWith_->removeParticles(this);
}

void ParticleSystem::awake() {
    // Seeded by the object's place in the scene, so replays spray the same sparks.
    sim_.rng = 0x9E3779B9u ^ static_cast<uint32_t>(object().creationOrder() * 2654435761u);
    // Zero is a fixed point of xorshift: every later value would be zero as well.
    if (sim_.rng == 0) sim_.rng = 1;
    if (playOnAwake) play();
}

void ParticleSystem::onEnable() {
    if (RenderSystem* s = world().system<RenderSystem>()) s->addParticles(this);
}

void ParticleSystem::onDisable() {
    if (registeredWith_) registeredWith_->removeParticles(this);
}

void ParticleSystem::onDestroy() {
    onDisable();
}

void ParticleSystem::update() {
    simulate(world().clock().deltaTime());
}

void ParticleSystem::play() {
    // Calling play() while already playing changes nothing. After a stop it restarts the clock,
    // but particles still alive carry on.
    if (!sim_.playing) {
        sim_.time = 0.0f;
        sim_.emitDebt = 0.0;
    }
    sim_.playing = true;
}

void ParticleSystem::stop(bool clearParticles) {
    sim_.playing = false;
    sim_.emitDebt = 0.0;
    if (clearParticles) sim_.particles.clear();
}

float ParticleSystem::random01() {
    // xorshift32: cheap, and the same on every machine.
    sim_.rng ^= sim_.rng << 13;
    sim_.rng ^= sim_.rng >> 17;
    sim_.rng ^= sim_.rng << 5;
    // The top 24 bits fit a float exactly, so the result stays below 1; dividing all 32 bits could
    // round up to 1.
    return static_cast<float>(sim_.rng >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::spawnOne() {
    // A full system returns before drawing random numbers. A negative maxParticles counts as zero.
    if (static_cast<int>(sim_.particles.size()) >= std::max(0, maxParticles)) return;
    Particle p;
    // The order of the random draws from here to the size is part of the result: moving or adding
    // one changes every later particle for a given seed.
    const float theta = random01() * coneAngle * kDeg2Rad, phi = random01() * 2 * kPi;
    const Vector3 dir{std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)};
    // The square root spreads starts evenly over the disc. A draw of 0.25 gives half the radius,
    // and the inner half-radius disc does hold a quarter of the area.
    const float r = std::sqrt(random01()) * shapeRadius, a = random01() * 2 * kPi;
    const Vector3 start{r * std::cos(a), r * std::sin(a), 0};
    const float speed = startSpeedMin + (startSpeedMax - startSpeedMin) * random01();
    // World particles take the object's pose once, at birth, and are then left behind when it
    // moves. Local ones stay in object space and follow it through worldPosition().
    if (simulationSpace == SimulationSpace::World) {
        p.position = transform().transformPoint(start);
        p.velocity = transform().transformDirection(dir) * speed;
    } else {
        p.position = start;
        p.velocity = dir * speed;
    }
    // The floor keeps age / lifetime in sizeOf() and colorOf() from dividing by zero.
    p.lifetime = std::max(1e-3f, startLifetimeMin + (startLifetimeMax - startLifetimeMin) * random01());
    p.size = startSizeMin + (startSizeMax - startSizeMin) * random01();
    p.color = startColor;
    sim_.particles.push_back(p);
}

void ParticleSystem::emit(int count) {
    for (int i = 0; i < count; ++i) spawnOne();
}

void ParticleSystem::simulate(float dt) {
    if (dt <= 0) return;
    if (sim_.playing) {
        sim_.time += dt;
        if (emissionEnabled && rateOverTime > 0) {
            // In double, with a hair of slack, so 20 a second for 25 frames of 0.02 s is 10.
            sim_.emitDebt += static_cast<double>(rateOverTime) * dt;
            // At 20 a second and 0.02 s steps the debt grows by 0.4: 0.4, 0.8, then 1.2, which
            // spawns one and carries 0.2 over. The debt is paid even when the system is full, so
            // no burst follows once room appears.
            while (sim_.emitDebt >= 1.0 - 1e-4) {
                spawnOne();
                sim_.emitDebt -= 1.0;
            }
        }
        // Tested after emission, so the step that reaches the duration still emits. Live particles
        // go on moving below.
        if (!looping && sim_.time >= duration) sim_.playing = false;
    }
    Vector3 g = Vector3(0, -9.81f, 0) * gravityModifier;
    if (simulationSpace == SimulationSpace::Local) g = transform().inverseTransformDirection(g);
    for (Particle& p : sim_.particles) {
        p.age += dt;
        // Velocity is updated before position, so the move already includes this step's gravity.
        // Particles spawned earlier in this call are also aged by the full dt.
        p.velocity += g * dt;
        p.position += p.velocity * dt;
    }
    // Expired particles go before the call returns, so those left have age / lifetime below 1 when
    // their size and colour are read.
    sim_.particles.erase(std::remove_if(sim_.particles.begin(), sim_.particles.end(),
                                        [](const Particle& p) { return p.age >= p.lifetime; }),
                         sim_.particles.end());
}

float ParticleSystem::sizeOf(const Particle& p) const {
    if (!sizeOverLifetime) return p.size;
    return p.size * math::lerp(sizeAtStart, sizeAtEnd, p.age / p.lifetime);
}

Color ParticleSystem::colorOf(const Particle& p) const {
    if (!colorOverLifetime) return p.color;
    return p.color * Color::lerp(colorAtStart, colorAtEnd, p.age / p.lifetime);
}

Vector3 ParticleSystem::worldPosition(const Particle& p) const {
    if (simulationSpace == SimulationSpace::Local) return transform().transformPoint(p.position);
    return p.position;
}

// Lists the settings only; sim_ is left out, so live particles and the clock are not exposed as
// fields.
void ParticleSystem::reflect(TypeBuilder<ParticleSystem>& t) {
    t.field("duration", &ParticleSystem::duration)
        .field("looping", &ParticleSystem::looping)
        .field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("startLifetimeMin", &ParticleSystem::startLifetimeMin)
        .field("startLifetimeMax", &ParticleSystem::startLifetimeMax)
        .field("startSpeedMin", &ParticleSystem::startSpeedMin)
        .field("startSpeedMax", &ParticleSystem::startSpeedMax)
        .field("startSizeMin", &ParticleSystem::startSizeMin)
        .field("startSizeMax", &ParticleSystem::startSizeMax)
        .field("startColor", &ParticleSystem::startColor)
        .field("gravityModifier", &ParticleSystem::gravityModifier)
        .field("maxParticles", &ParticleSystem::maxParticles)
        .field("emissionEnabled", &ParticleSystem::emissionEnabled)
        .field("rateOverTime", &ParticleSystem::rateOverTime)
        .field("coneAngle", &ParticleSystem::coneAngle)
        .field("shapeRadius", &ParticleSystem::shapeRadius)
        .field("simulationSpace", &ParticleSystem::simulationSpace)
        .field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime)
        .field("sizeAtStart", &ParticleSystem::sizeAtStart)
        .field("sizeAtEnd", &ParticleSystem::sizeAtEnd)
        .field("colorOverLifetime", &ParticleSystem::colorOverLifetime)
        .field("colorAtStart", &ParticleSystem::colorAtStart)
        .field("colorAtEnd", &ParticleSystem::colorAtEnd)
        .field("material", &ParticleSystem::material)
        .op("Play", &ParticleSystem::play)
        .op("Clear", &ParticleSystem::clear);
}

}  // namespace ak
