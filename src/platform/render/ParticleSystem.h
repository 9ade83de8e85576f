// Sparks, spray and dust: particles emitted from a cone, pulled by gravity, growing or shrinking
// and fading over their life, drawn as camera-facing quads. Simulated in game time each frame.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/NotCopied.h"
#include "platform/render/Material.h"
#include "platform/scene/Component.h"

namespace ak {

template <typename T>
class TypeBuilder;
class RenderSystem;

enum class SimulationSpace { World, Local };

class ParticleSystem : public Component {
public:
    struct Particle {
        Vector3 position;  // in the simulation space
        Vector3 velocity;
        float age = 0;
        float lifetime = 1;
        float size = 1;
        Color color;
    };

    ParticleSystem() = default;
    ~ParticleSystem() override;

    float duration = 5.0f;  // seconds of one emission cycle
    bool looping = true;
    bool playOnAwake = true;
    float startLifetimeMin = 1.0f, startLifetimeMax = 2.0f;  // seconds
    float startSpeedMin = 2.0f, startSpeedMax = 5.0f;        // metres per second
    float startSizeMin = 0.2f, startSizeMax = 0.4f;          // metres
    Color startColor = Color::white();
    float gravityModifier = 0.0f;  // times (0, -9.81, 0)
    int maxParticles = 500;
    bool emissionEnabled = true;
    float rateOverTime = 10.0f;  // particles per second
    float coneAngle = 25.0f;     // degrees around the object's forward (+z)
    float shapeRadius = 0.1f;    // metres, where particles start
    SimulationSpace simulationSpace = SimulationSpace::World;
    bool sizeOverLifetime = false;
    float sizeAtStart = 1.0f, sizeAtEnd = 0.0f;  // multipliers, linear over the life
    bool colorOverLifetime = false;
    Color colorAtStart = Color::white(), colorAtEnd = Color(1, 1, 1, 0);
    MaterialPtr material;  // none: a soft additive disc

    void play();
    // Stops emitting; live particles finish their lives unless clear is true.
    void stop(bool clear = false);
    void clear() { sim_.particles.clear(); }
    void emit(int count);
    bool isPlaying() const { return sim_.playing; }
    bool isEmitting() const { return sim_.playing && emissionEnabled; }
    bool isAlive() const { return sim_.playing || !sim_.particles.empty(); }
    int particleCount() const { return static_cast<int>(sim_.particles.size()); }
    const std::vector<Particle>& particles() const { return sim_.particles; }
    float time() const { return sim_.time; }
    // Advances by dt seconds; update() calls it with the frame time.
    void simulate(float dt);
    // Particle size and colour now (after the over-lifetime changes).
    float sizeOf(const Particle& p) const;
    Color colorOf(const Particle& p) const;
    // World position of a particle.
    Vector3 worldPosition(const Particle& p) const;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void update() override;
    static void reflect(TypeBuilder<ParticleSystem>& t);

private:
    friend class RenderSystem;
    float random01();
    void spawnOne();
    // What the system is doing now: a copy starts with no particles, not playing.
    struct Simulation {
        std::vector<Particle> particles;
        bool playing = false;
        float time = 0.0f;
        double emitDebt = 0.0;
        uint32_t rng = 0x9E3779B9u;
    };
    NotCopied<Simulation> sim_;
    NotCopied<RenderSystem*> registeredWith_;
};

}  // namespace ak
