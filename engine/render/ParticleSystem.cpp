/*
 * Emits, moves and draws short-lived quads. Play starts a cycle; each Update passes its time step
 * to Simulate, which ages and moves the living particles, removes the expired ones and then spawns
 * new ones from bursts and the steady rate. Spawn draws a particle's starting values from the
 * system's own random generator, and Draw works out size and colour from age without changing the
 * particles. Positions and velocities are kept in world or object space according to worldSpace,
 * so Spawn, Simulate, WorldBounds and Draw must agree on that flag.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/FieldsJson.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/DrawContext.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(ParticleSystem);

namespace {
// Accepts one number or a pair in either order: [5, 2] becomes 2 to 5. A missing key returns false
// and leaves the default in place, without an error.
bool ReadRange(Fields& f, const char* key, FloatRange& out) {
    const auto* v = RawJson(f, key);
    if (!v) return false;
    if (v->is_number()) {
        out = FloatRange(v->get<float>());
        return true;
    }
    if (v->is_array() && v->size() == 2 && (*v)[0].is_number() && (*v)[1].is_number()) {
        float a = (*v)[0].get<float>(), b = (*v)[1].get<float>();
        out = FloatRange(std::min(a, b), std::max(a, b));
        return true;
    }
    f.Fail(key, "expected a number or [min, max], found " + v->dump());
    return false;
}
}  // namespace

// Seeding from serial() gives the same sequence again for the same serial number.
ParticleSystem::ParticleSystem() : rng_(std::uint32_t(serial() * 2654435761u + 1)) {}

void ParticleSystem::Read(Fields& f) {
    ReadRendererFields(f);
    f.Read("duration", duration);
    if (duration <= 0) f.Fail("duration", "a particle system's cycle must last more than 0 seconds");
    f.Read("looping", looping);
    f.Read("playOnAwake", playOnAwake);
    f.Read("startDelay", startDelay);
    ReadRange(f, "startLifetime", startLifetime);
    // Tested whether or not the field was present, so it covers the value in effect.
    if (startLifetime.min <= 0) f.Fail("startLifetime", "particles must live more than 0 seconds");
    ReadRange(f, "startSpeed", startSpeed);
    ReadRange(f, "startSize", startSize);
    ReadRange(f, "startRotation", startRotation);
    ReadRange(f, "angularVelocity", angularVelocity);
    f.Read("startColor", startColor);
    // Giving the second colour is what turns on the blend between two; there is no separate switch
    // in the content.
    if (f.Read("startColor2", startColor2)) twoColors = true;
    if (f.Read("endColor", endColor)) hasEndColor = true;
    f.Read("endSize", endSize);
    f.Read("gravity", gravity);
    f.Read("damping", damping);
    f.Read("rate", rate);
    if (rate < 0) f.Fail("rate", "the emission rate cannot be below 0");
    if (const auto* b = RawJson(f, "bursts")) {
        // A list in the content replaces earlier bursts rather than adding to them, and reading
        // stops at the first bad entry.
        bursts.clear();
        if (!b->is_array()) {
            f.Fail("bursts", "expected a list of {\"time\", \"count\"}");
        } else {
            for (size_t i = 0; i < b->size(); ++i) {
                const auto& e = (*b)[i];
                std::string key = "bursts[" + std::to_string(i) + "]";
                Burst burst;
                bool ok = e.is_object() && e.value("time", 0.0) >= 0;
                if (ok && e.contains("count") && e["count"].is_number_integer()) {
                    // A fixed count is stored as a range with equal ends, which Simulate spawns
                    // without drawing a random number.
                    burst.minCount = burst.maxCount = e["count"].get<int>();
                } else if (ok && e.contains("min") && e.contains("max") && e["min"].is_number_integer() &&
                           e["max"].is_number_integer()) {
                    burst.minCount = e["min"].get<int>();
                    burst.maxCount = e["max"].get<int>();
                } else {
                    ok = false;
                }
                if (!ok || burst.minCount < 0 || burst.maxCount < burst.minCount) {
                    f.Fail(key.c_str(), "expected {\"time\": s, \"count\": n} or {\"time\": s, \"min\": a, \"max\": b}, found " + engine::DescribeJson(e));
                    break;
                }
                burst.time = e.value("time", 0.0f);
                bursts.push_back(burst);
            }
        }
    }
    f.Read("angle", angle);
    f.Read("radius", radius);
    std::string space;
    if (f.Read("simulationSpace", space)) {
        if (space == "world")
            worldSpace = true;
        else if (space == "local")
            worldSpace = false;
        else
            f.Fail("simulationSpace", "expected \"local\" or \"world\", found \"" + space + "\"");
    }
    f.Read("maxParticles", maxParticles);
    f.Read("useUnscaledTime", useUnscaledTime);
    std::string name;
    if (f.Read("sprite", name) && !name.empty()) {
        sprite_ = Sprites::TryLoad(name);
        if (!sprite_) f.Fail("sprite", "there is no sprite '" + name + "' (Textures/" + name + ".png)");
    }
    ReadBlendMode(f, "blend", blend);
}

void ParticleSystem::Awake() {
    if (playOnAwake) Play();
}

// Restarts the cycle but keeps particles still alive. burstDone_ must hold one flag per burst,
// because Simulate indexes it by burst; after changing the number of bursts, call Play before
// simulating again.
void ParticleSystem::Play() {
    playing_ = emitting_ = true;
    cycleTime_ = 0;
    delayLeft_ = startDelay;
    emitCarry_ = 0;
    burstDone_.assign(bursts.size(), false);
}

// Without clear, the remaining particles go on moving and fading in Simulate, although isPlaying
// is false at once.
void ParticleSystem::Stop(bool clear) {
    playing_ = emitting_ = false;
    if (clear) particles_.clear();
}

// A system that has finished emitting still counts as playing until its last particle is gone.
bool ParticleSystem::isPlaying() const { return playing_ && (emitting_ || !particles_.empty()); }
bool ParticleSystem::isEmitting() const { return playing_ && emitting_; }

// Both 0 and 1 can come out.
float ParticleSystem::Draw01() { return float(rng_() - rng_.min()) / float(rng_.max() - rng_.min()); }
// A range with equal ends uses no random number, so widening one shifts the values drawn after it.
float ParticleSystem::DrawRange(const FloatRange& r) { return r.min == r.max ? r.min : r.min + (r.max - r.min) * Draw01(); }

// Works without Play: Simulate keeps moving particles as long as there are some.
void ParticleSystem::Emit(int n) { Spawn(n); }

void ParticleSystem::Spawn(int n) {
    // Requests beyond maxParticles are cut, not queued: with 95 of 100 alive, asking for 10 gives
    // 5.
    n = std::min(n, maxParticles - int(particles_.size()));
    if (n <= 0) return;
    const Mat4& m = transform().LocalToWorld();
    for (int i = 0; i < n; ++i) {
        Particle p;
        // angle is the full width of the fan: 30 gives directions from 75 to 105 degrees, where 90
        // is straight up.
        float a = (90 + (Draw01() - 0.5f) * angle) * kDeg2Rad;  // around the object's up
        Vec2 dir{std::cos(a), std::sin(a)};
        Vec2 offset{};
        if (radius > 0) {
            // The square root spreads particles evenly over the disc; a plain random radius would
            // crowd them at the centre.
            float ra = Draw01() * 2 * kPi, rr = radius * std::sqrt(Draw01());
            offset = {std::cos(ra) * rr, std::sin(ra) * rr};
        }
        float speed = DrawRange(startSpeed);
        // World particles take the object's placement at birth and are then independent of it;
        // local ones keep following the object.
        if (worldSpace) {
            p.position = m.MultiplyPoint({offset.x, offset.y, 0}).xy();
            Vec2 wd = m.MultiplyVector({dir.x, dir.y, 0}).xy();
            float l = wd.Length();
            // Dividing by the length takes the object's scale out, so speed is in world units. If
            // the scale flattens the direction to nothing, the untransformed one is used.
            p.velocity = l > 1e-6f ? wd / l * speed : dir * speed;
        } else {
            p.position = offset;
            p.velocity = dir * speed;
        }
        // The floor keeps the division of age by lifetime in Draw from meeting zero.
        p.lifetime = std::max(1e-3f, DrawRange(startLifetime));
        p.size = DrawRange(startSize);
        p.rotation = DrawRange(startRotation);
        p.angularVelocity = DrawRange(angularVelocity);
        p.color = twoColors ? Lerp(startColor, startColor2, Draw01()) : startColor;
        particles_.push_back(p);
    }
}

// 0 asks for updates now, kIdleForever says that waiting changes nothing. A time scale of 0
// freezes systems on scaled time, so they count as idle even with particles alive.
double ParticleSystem::IdleSeconds() const {
    if (!emitting_ && particles_.empty()) return kIdleForever;
    return (useUnscaledTime ? 1.0 : Time::timeScale()) > 0 ? 0 : kIdleForever;
}

void ParticleSystem::Update() { Simulate(float(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime())); }

void ParticleSystem::Simulate(float dt) {
    // Without time passing nothing moves, but a system with nothing left to emit or show is still
    // marked as finished.
    if (dt <= 0 || (!emitting_ && particles_.empty())) {
        if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
        return;
    }
    // Gravity of the object's scene, in the particles' space.
    Vec2 g{};
    if (gravity != 0) {
        Scene* s = gameObject().scene();
        Vec2 world = s ? Vec2{s->gravityX, s->gravityY} : Vec2{0, -9.81f};
        // For local particles gravity is turned into the object's space, so that they fall down in
        // the world even when the object is rotated.
        g = worldSpace ? world * gravity : transform().WorldToLocal().MultiplyVector({world.x, world.y, 0}).xy() * gravity;
    }
    // With damping 2, a step of 0.1 keeps 0.8 of the velocity. A step of 0.6 would give -0.2 and
    // throw particles backwards, hence the floor at 0.
    const float keep = std::max(0.0f, 1 - damping * dt);
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity = (p.velocity + g * dt) * keep;
        p.position += p.velocity * dt;
        p.rotation += p.angularVelocity * dt;
    }
    // Removing the expired before spawning frees their places under maxParticles. New particles
    // also start at age 0, as they come after the ageing loop.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (!emitting_) {
        if (particles_.empty()) playing_ = false;
        return;
    }
    if (delayLeft_ > 0) {
        delayLeft_ -= dt;
        if (delayLeft_ > 0) return;
        // The part of the step after the delay still counts: with 0.1 left and a step of 0.25,
        // emission runs for 0.15.
        dt = -delayLeft_;
        delayLeft_ = 0;
    }
    cycleTime_ += dt;
    for (size_t i = 0; i < bursts.size(); ++i)
        if (!burstDone_[i] && Time::TimeReached(cycleTime_, bursts[i].time)) {
            burstDone_[i] = true;
            const Burst& b = bursts[i];
            // For 2 to 5 particles, a random 0.5 gives 2 + int(1.5 + 0.5) = 4.
            Spawn(b.minCount == b.maxCount ? b.minCount : b.minCount + int(Draw01() * float(b.maxCount - b.minCount) + 0.5f));
        }
    // The fraction is carried over, so low rates work at high frame rates: rate 10 at 0.016 a step
    // adds 0.16, and the seventh step spawns one and keeps 0.12.
    emitCarry_ += rate * dt;
    int k = int(emitCarry_);
    if (k > 0) {
        Spawn(k);
        // The whole count is taken off even if the particle limit cut the spawn, so no backlog
        // bursts out later.
        emitCarry_ -= float(k);
    }
    // Tested after the bursts, so one set at the very end of the cycle still fires.
    if (Time::TimeReached(cycleTime_, duration)) {
        if (looping) {
            // Keeping the overshoot holds the rhythm: a cycle of 1 second reached at 1.05 starts
            // again at 0.05. The burst flags are cleared to let them fire again.
            cycleTime_ = std::max(0.0f, cycleTime_ - duration);
            burstDone_.assign(bursts.size(), false);
        } else {
            // The living particles play out, and a later step clears playing_ once they are gone.
            emitting_ = false;
        }
    }
}

bool ParticleSystem::WorldBounds(Rect& out) const {
    if (particles_.empty()) return false;
    Rect r = Rect::Empty();
    float biggest = 0;
    for (auto& p : particles_) {
        r.Encapsulate(p.position);
        // Size runs evenly from 1 to endSize times the start size, so the larger of the two bounds
        // it at any age.
        biggest = std::max(biggest, p.size * std::max(1.0f, endSize));
    }
    // Sprites wider than tall reach further than their size.
    float aspect = 1;
    const Sprite* sprite = SpriteOrMaterial(sprite_);
    if (sprite && sprite->h > 0) aspect = std::max(1.0f, float(sprite->w) / float(sprite->h));
    // A square's corner lies 1.414 half-sides from its centre, so 1.42 covers every rotation.
    r = r.Expanded(biggest * 0.5f * aspect * 1.42f);
    if (worldSpace) {
        out = r;
    } else {
        const Mat4& m = transform().LocalToWorld();
        out = Rect::Empty();
        out.Encapsulate(m.MultiplyPoint({r.xMin, r.yMin, 0}).xy());
        out.Encapsulate(m.MultiplyPoint({r.xMax, r.yMin, 0}).xy());
        out.Encapsulate(m.MultiplyPoint({r.xMax, r.yMax, 0}).xy());
        out.Encapsulate(m.MultiplyPoint({r.xMin, r.yMax, 0}).xy());
    }
    return true;
}

void ParticleSystem::Draw(DrawContext& ctx) {
    if (particles_.empty()) return;
    const Sprite* sprite = SpriteOrMaterial(sprite_);
    // Without a sprite the soft dot is drawn; a sprite that has no texture draws nothing.
    const Texture* tex = sprite ? sprite->texture.get() : Textures::SoftDot().get();
    const BlendMode mode = BlendOrMaterial(blend);
    const Color tint = TintWithMaterial(Color::White());
    if (!tex) return;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1, aspect = 1;
    if (sprite && tex->width() > 0 && tex->height() > 0) {
        // The sprite's pixel rectangle becomes a share of its texture: x 64 and width 32 in a
        // texture 256 wide give 0.25 to 0.375. The soft dot keeps the full 0 to 1.
        u0 = sprite->x / float(tex->width());
        u1 = (sprite->x + sprite->w) / float(tex->width());
        v0 = sprite->y / float(tex->height());
        v1 = (sprite->y + sprite->h) / float(tex->height());
        aspect = sprite->h > 0 ? float(sprite->w) / float(sprite->h) : 1;
    }
    const Mat4& m = transform().LocalToWorld();
    const float z = transform().position().z;
    for (auto& p : particles_) {
        // After a Simulate step t is below 1, since particles that reach their lifetime are
        // removed there.
        float t = p.age / p.lifetime;
        float size = p.size * Lerp(1.0f, endSize, t);
        if (size <= 0) continue;
        Color c = (hasEndColor ? Lerp(p.color, endColor, t) : p.color) * tint;
        float hy = size * 0.5f, hx = hy * aspect;
        float cs = std::cos(p.rotation * kDeg2Rad), sn = std::sin(p.rotation * kDeg2Rad);
        // The corner is rotated in the particle's own space first. The object's matrix then scales
        // and turns local particles, while world ones take from the object just its z.
        auto corner = [&](float x, float y) {
            Vec2 q{p.position.x + x * cs - y * sn, p.position.y + x * sn + y * cs};
            return worldSpace ? Vec3{q.x, q.y, z} : m.MultiplyPoint({q.x, q.y, 0});
        };
        const Vec3 corners[4] = {corner(-hx, -hy), corner(hx, -hy), corner(hx, hy), corner(-hx, hy)};
        ctx.DrawQuad(tex, corners, u0, v0, u1, v1, c, mode);
    }
}

}  // namespace engine
