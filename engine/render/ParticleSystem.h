#pragma once
// Particles for dust puffs, smoke, flying screws, splashes and explosions.
//
// Content fields (a range is a number or [min, max], drawn uniformly for each particle):
//   "duration" (5 s), "looping" (true), "playOnAwake" (true), "startDelay" (0 s),
//   "startLifetime" (range, 1 s), "startSpeed" (range, 2 units/s), "startSize" (range, 0.3),
//   "startRotation" (range, degrees), "angularVelocity" (range, degrees/s),
//   "startColor", "startColor2" (when given, each particle picks between the two),
//   "endColor" (colour at the end of a particle's life; default: the start colour),
//   "endSize" (size at the end of life as a factor of the start size, 1),
//   "gravity" (factor of the scene's gravity, 0), "damping" (speed lost per second, 0..1),
//   "rate" (particles per second while playing, 10), "bursts" ([{"time", "count"} or
//   {"time", "min", "max"}], time from the start of each cycle), "angle" (spread of directions
//   in degrees around the object's up, 30; 360 for all round), "radius" (emitted from a disc),
//   "simulationSpace" ("local": particles move with the object; "world"), "maxParticles"
//   (1000), "sprite" (default a soft dot), "blend", "useUnscaledTime", and the renderer fields.
//
// Particles move on game time (real time with useUnscaledTime). Randomness comes from the
// system's own generator, so effects never shift the game's random draws.
#include <cstdint>
#include <random>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

struct FloatRange {
    float min = 0, max = 0;
    FloatRange() = default;
    FloatRange(float v) : min(v), max(v) {}
    FloatRange(float a, float b) : min(a), max(b) {}
};

class ParticleSystem : public Renderer {
    ENGINE_COMPONENT(ParticleSystem)
public:
    struct Burst {
        float time = 0;
        int minCount = 0, maxCount = 0;
    };
    struct Particle {
        Vec2 position;  // local or world, after simulationSpace
        Vec2 velocity;
        float age = 0, lifetime = 1;
        float size = 1, rotation = 0, angularVelocity = 0;
        Color color;
    };

    ParticleSystem();
    void Read(Fields& f) override;
    void Awake() override;
    void Update() override;
    double IdleSeconds() const override;

    // Starts (or restarts after Stop) emitting from the beginning of a cycle.
    void Play();
    // Stops emitting; living particles fade out on their own unless `clear`.
    void Stop(bool clear = false);
    void Clear() { particles_.clear(); }
    // Emits n particles now, whether playing or not.
    void Emit(int n);
    // Playing: emitting, or a stopped-on-its-own cycle still has particles alive. False after Stop.
    bool isPlaying() const;
    bool isEmitting() const;
    int particleCount() const { return int(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Advances the simulation by dt seconds (Update calls it with the frame's time).
    void Simulate(float dt);

    // Settings.
    float duration = 5;
    bool looping = true;
    bool playOnAwake = true;
    float startDelay = 0;
    FloatRange startLifetime{1};
    FloatRange startSpeed{2};
    FloatRange startSize{0.3f};
    FloatRange startRotation{0};
    FloatRange angularVelocity{0};
    Color startColor = Color::White();
    Color startColor2 = Color::White();
    bool twoColors = false;
    Color endColor = Color::White();
    bool hasEndColor = false;
    float endSize = 1;
    float gravity = 0;
    float damping = 0;
    float rate = 10;
    std::vector<Burst> bursts;
    float angle = 30;
    float radius = 0;
    bool worldSpace = false;
    int maxParticles = 1000;
    bool useUnscaledTime = false;
    BlendMode blend = BlendMode::Alpha;

    void SetStartColor(const Color& c) { startColor = c; twoColors = false; }
    const SpritePtr& sprite() const { return sprite_; }
    void SetSprite(SpritePtr s) { sprite_ = std::move(s); }

    bool WorldBounds(Rect& out) const override;
    void Draw(DrawContext& ctx) override;

private:
    void Spawn(int n);
    float Draw01();
    float DrawRange(const FloatRange& r);

    std::vector<Particle> particles_;
    SpritePtr sprite_;
    bool playing_ = false, emitting_ = false;
    float cycleTime_ = 0;   // time into the current cycle (after the start delay)
    float delayLeft_ = 0;
    float emitCarry_ = 0;   // fraction of a particle owed by the rate
    std::vector<bool> burstDone_;
    std::minstd_rand rng_;
};

}  // namespace engine
