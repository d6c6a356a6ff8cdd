/*
 * Moves objects and float values over time. A starter fills a slot through Make and returns a
 * handle of slot and generation; the system registered here calls Tweens::Update, which lets
 * Advance turn each clock into eased progress and Apply write it. All tweens share the one State
 * behind S(). Ending a tween only marks it killed: Compact frees the slot later, when no update
 * pass is running, so callbacks can start or end tweens in the middle of a pass.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Idle.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

// MoveAxis writes one coordinate and leaves the other two to whoever else moves the object; MoveBy
// and MoveTo write all three. MoveTo learns its distance only when it starts.
enum class Kind : std::uint8_t { MoveAxis, MoveBy, MoveTo, Shake, Path, Float };

// The parts only shakes and paths need, kept apart so the common case stays small.
struct Extra {
    // Shake
    Vec3 strength{};
    // Swings per second: BuildShake multiplies it by the duration.
    int vibrato = 10;
    // Degrees by which a swing may stray to either side of a straight reversal.
    float randomness = 90;
    bool snapping = false, fadeOut = true;
    std::vector<Vec3> shake;  // offsets at the ends of equal time slices; the last is 0
    // Path
    std::vector<Vec3> way;
    PathType pathType = PathType::Linear;
    PathMode pathMode = PathMode::Ignore;
    // Samples per stretch between two way points; straight paths do not use it.
    int resolution = 10;
    float lookAhead = -1;       // below 0: do not turn the target
    std::vector<Vec3> samples;  // the measured polyline
    std::vector<float> lengths; // cumulative length at each sample
};

struct TweenData {
    // Never 0, which Find takes as "no tween". Compact raises it when the slot is freed, so older
    // handles stop matching.
    std::uint32_t gen = 1;
    // `inUse` stays true until Compact frees the slot, even after `killed`. `started` means that
    // Capture has read the start values.
    bool inUse = false, killed = false, paused = false, started = false;
    Kind kind = Kind::Float;
    Axis axis = Axis::X;
    Space space = Space::Local;
    Ease ease = Ease::Linear;
    LoopType loopType = LoopType::Restart;
    TweenUpdate update = TweenUpdate::Normal;
    bool ignoreTimeScale = false;
    bool hasTarget = false;
    // Total number of cycles, at least 1; negative means endless.
    int loops = 1;
    std::int64_t madeInFrame = 0;  // the frame it was made in moves it no further
    // `elapsed` includes the delay: the time spent moving is elapsed - delay.
    double duration = 0, delay = 0, elapsed = 0;
    std::shared_ptr<detail::Life> target;  // the object the tween acts on or belongs to
    const Scene* scene = nullptr;          // the owning scene of a tween without a target
    Vec3 start{}, delta{}, to{};
    float from = 0, toValue = 1;
    std::function<void(float)> set;
    std::function<void()> onComplete;
    std::unique_ptr<Extra> extra;
};

struct State {
    std::deque<TweenData> slots;  // a deque keeps references stable while callbacks add tweens
    std::vector<std::uint32_t> freeSlots;
    std::vector<std::uint32_t> active;
    // Depth of running Update passes; Compact may run only at 0.
    int updating = 0;
    // Entries of `active` per TweenUpdate value, killed ones included until Compact removes them.
    // Make, SetUpdate and Compact must keep it in step, because Update skips its pass when the
    // count is 0.
    int perType[3] = {0, 0, 0};
};

// Built on first use, so it is ready whatever the order in which static objects are initialised.
State& S() {
    static State s;
    return s;
}

// Drives the tweens: a system of the runtime from the start of the program, so no scene
// object is needed for it and it is there for tests that drive Runtime::Frame themselves.
class TweenSystem : public System {
public:
    // Both clocks get the same step, so ignoreTimeScale changes nothing for fixed tweens.
    void FixedStep(double dt) override { Tweens::Update(TweenUpdate::Fixed, dt, dt); }
    void AfterLateUpdate() override {
        Tweens::Update(TweenUpdate::Normal, Time::deltaTime(), Time::unscaledDeltaTime());
        Tweens::Update(TweenUpdate::Late, Time::deltaTime(), Time::unscaledDeltaTime());
    }
    // A playing tween needs every frame its clock runs; one still in its delay wakes the loop
    // when the delay is over.
    double IdleSeconds() const override {
        const State& s = S();
        double idle = kIdleForever;
        for (auto slot : s.active) {
            const TweenData& t = s.slots[slot];
            if (!t.inUse || t.killed || t.paused || (t.hasTarget && !t.target->object)) continue;
            // Fixed-step tweens move only in fixed steps, which follow game time.
            const double rate = t.ignoreTimeScale && t.update != TweenUpdate::Fixed ? 1.0 : Time::timeScale();
            // A stopped clock brings no tween nearer, so it asks for no wake-up.
            if (rate <= 0) continue;
            // Game time is turned into real time by the rate: 1.5 s of delay left at time scale
            // 0.5 gives 1.5 / 0.5 = 3 s.
            const double wait = t.elapsed + Time::kEpsilon < t.delay ? t.delay - t.elapsed : 0;
            idle = std::min(idle, wait / rate);
            if (idle <= 0) return 0;
        }
        return idle;
    }
    void OnSceneUnloading(Scene& scene) override {
        // Tweens without a target belong to the scene that was active when they were made.
        State& s = S();
        for (auto slot : s.active) {
            TweenData& t = s.slots[slot];
            if (t.inUse && !t.killed && !t.hasTarget && t.scene == &scene) t.killed = true;
        }
    }
};

TweenSystem& Driver() {
    static TweenSystem system;
    return system;
}

// Initialising this constant registers the driver; the comma expression only supplies a value to
// store. The driver is a function static, so the pointer stays valid after the call.
[[maybe_unused]] const bool kInstalled = (Runtime::Get().AddSystem(&Driver()), true);

// The one gate for handles: null when the tween has ended, its slot has been freed or reused, or
// its target has gone. A handle of slot 3, generation 1, fails once Compact has raised that slot
// to 2.
TweenData* Find(std::uint32_t slot, std::uint32_t gen) {
    State& s = S();
    if (gen == 0 || slot >= s.slots.size()) return nullptr;
    TweenData& t = s.slots[slot];
    if (!t.inUse || t.killed || t.gen != gen) return nullptr;
    if (t.hasTarget && !t.target->object) return nullptr;
    return &t;
}

// Frees the slots of ended tweens. It must not run during an Update pass: that pass walks `active`
// by index, and the removal shifts the entries.
void Compact() {
    State& s = S();
    std::erase_if(s.active, [&s](std::uint32_t slot) {
        TweenData& t = s.slots[slot];
        if (!t.killed && !(t.hasTarget && !t.target->object)) return false;
        --s.perType[int(t.update)];
        t.inUse = false;
        t.killed = false;
        // Clearing these now releases whatever the callbacks captured, rather than when the slot
        // is next used.
        t.target.reset();
        t.set = nullptr;
        t.onComplete = nullptr;
        t.extra.reset();
        // On wrap-around 0 is skipped, since Find rejects it.
        if (++t.gen == 0) t.gen = 1;
        s.freeSlots.push_back(slot);
        return true;
    });
}

// Null also when the owner is not a GameObject, which a Float tween allows.
GameObject* TargetOf(const TweenData& t) {
    if (!t.hasTarget || !t.target->object) return nullptr;
    return dynamic_cast<GameObject*>(t.target->object);
}

Vec3 ReadPos(const GameObject& g, Space space) {
    return space == Space::Local ? g.transform().localPosition() : g.transform().position();
}

void WritePos(GameObject& g, Space space, Vec3 p) {
    if (space == Space::Local)
        g.transform().SetLocalPosition(p);
    else
        g.transform().SetPosition(p);
}

float& AxisRef(Vec3& v, Axis a) { return a == Axis::X ? v.x : (a == Axis::Y ? v.y : v.z); }

// Catmull-Rom through p1..p2 with neighbours p0 and p3.
Vec3 CatmullRom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t) {
    const float t2 = t * t, t3 = t2 * t;
    return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
           0.5f;
}

// Turns the way points into a polyline with the running length at each sample, so PathPoint can go
// by distance. The object's own position is the first point; a point in the same place as the one
// before it is dropped, as it would add a stretch of no length.
void BuildPath(TweenData& t, Vec3 from) {
    Extra& x = *t.extra;
    std::vector<Vec3> pts{from};
    for (const Vec3& w : x.way)
        if (!SamePlace(w, pts.back())) pts.push_back(w);
    x.samples.clear();
    x.lengths.clear();
    if (x.pathType == PathType::Linear || pts.size() < 3) {
        x.samples = pts;
    } else {
        const size_t n = pts.size();
        // The curve needs a neighbour beyond each end, so the point next to the end is mirrored:
        // with x = 0 and 10 as the first two points, at(-1) is -10.
        auto at = [&](long i) -> Vec3 {
            if (i < 0) return pts[0] * 2.0f - pts[1];
            if (size_t(i) >= n) return pts[n - 1] * 2.0f - pts[n - 2];
            return pts[size_t(i)];
        };
        const int res = std::max(1, x.resolution);
        x.samples.push_back(pts[0]);
        for (size_t i = 0; i + 1 < n; ++i)
            for (int k = 1; k <= res; ++k) {
                const long li = long(i);
                // The last sample of a stretch is the way point itself, so the path meets it
                // without rounding. Three points at resolution 10 give 1 + 2 * 10 = 21 samples.
                x.samples.push_back(k == res ? pts[i + 1] : CatmullRom(at(li - 1), at(li), at(li + 1), at(li + 2), float(k) / float(res)));
            }
    }
    float total = 0;
    x.lengths.push_back(0);
    for (size_t i = 1; i < x.samples.size(); ++i) {
        total += (x.samples[i] - x.samples[i - 1]).Length();
        x.lengths.push_back(total);
    }
}

// `p` is a share of the length, not of the point count, so long and short stretches pass at the
// same speed. Values outside 0..1 stay at the ends, so an overshooting ease does not leave the
// path.
Vec3 PathPoint(const Extra& x, float p) {
    if (x.samples.empty()) return {};
    if (x.samples.size() == 1 || x.lengths.back() <= 0) return x.samples.front();
    if (p <= 0) return x.samples.front();
    if (p >= 1) return x.samples.back();
    const float want = x.lengths.back() * p;
    // Finds the first sample beyond the wanted length. With lengths 0, 3, 10 and p = 0.5, want is
    // 5, i is 2 and f is (5 - 3) / 7, about 0.29.
    auto it = std::upper_bound(x.lengths.begin(), x.lengths.end(), want);
    size_t i = size_t(it - x.lengths.begin());
    if (i == 0) return x.samples.front();
    if (i >= x.samples.size()) return x.samples.back();
    const float seg = x.lengths[i] - x.lengths[i - 1];
    const float f = seg > 0 ? (want - x.lengths[i - 1]) / seg : 0;
    return Lerp(x.samples[i - 1], x.samples[i], f);
}

// Draws all offsets once, when the tween starts, so every loop repeats the same shake. Vibrato 10
// over 0.5 s gives 5 slices, with fading amplitudes 1, 0.75, 0.5, 0.25 and then the zero offset.
void BuildShake(TweenData& t) {
    Extra& x = *t.extra;
    // At least 2 slices: one swing and the return, which also keeps n - 1 above zero in the fade.
    const int n = std::max(2, int(std::lround(double(x.vibrato) * t.duration)));
    x.shake.clear();
    float angle = Random::Range(0.0f, 360.0f);
    const float spread = Clamp(x.randomness, 0, 180);
    for (int i = 1; i < n; ++i) {
        const float amp = x.fadeOut ? 1.0f - float(i - 1) / float(n - 1) : 1.0f;
        // Each swing goes roughly opposite to the last. A spread of 0 shakes along one line; 90
        // turns by 90 to 270 degrees.
        if (i > 1) angle += 180.0f + Random::Range(-spread, spread);
        const float rad = angle * kDeg2Rad;
        x.shake.push_back({std::cos(rad) * x.strength.x * amp, std::sin(rad) * x.strength.y * amp,
                           x.strength.z * amp * Random::Range(-1.0f, 1.0f)});
    }
    x.shake.push_back({});
}

Vec3 ShakeOffset(const Extra& x, float p) {
    const size_t n = x.shake.size();
    if (p >= 1 || n == 0) return {};
    if (p <= 0) return {};
    const float pos = p * float(n);
    // With 5 slices p = 0.3 gives pos 1.5: halfway from the first offset to the second. The min
    // guards against p * n rounding up to n.
    const size_t i = std::min(n - 1, size_t(pos));
    const Vec3 a = i == 0 ? Vec3{} : x.shake[i - 1];
    return Lerp(a, x.shake[i], pos - float(i));
}

// Reads the start values when the movement begins, not when the tween is made, so it sets off from
// where the object is after the delay. For kinds other than Float the target must be alive, as `g`
// is used unchecked.
void Capture(TweenData& t) {
    GameObject* g = TargetOf(t);
    switch (t.kind) {
        case Kind::MoveAxis:
        case Kind::MoveBy:
            t.start = ReadPos(*g, t.space);
            break;
        case Kind::MoveTo:
            t.start = ReadPos(*g, t.space);
            t.delta = t.to - t.start;
            break;
        case Kind::Shake:
            t.start = g->transform().localPosition();
            BuildShake(t);
            break;
        case Kind::Path:
            t.start = ReadPos(*g, t.space);
            BuildPath(t, t.start);
            break;
        case Kind::Float: break;
    }
}

void Orient(TweenData& t, GameObject& g, float p) {
    const Extra& x = *t.extra;
    if (x.lookAhead < 0 || x.pathMode == PathMode::Ignore) return;
    // A look-ahead of 0 still needs a second point to give a direction.
    const float ahead = std::max(x.lookAhead, 0.001f);
    Vec3 a = PathPoint(x, p), b = PathPoint(x, std::min(1.0f, p + ahead));
    if ((b - a).SqrLength() < 1e-12f) {  // at the end: look along the last stretch
        b = a;
        a = PathPoint(x, std::max(0.0f, p - ahead));
    }
    // The path has no length here, so the rotation is left as it is.
    if ((b - a).SqrLength() < 1e-12f) return;
    Vec3 dir = b - a;
    // The angle is written as a local one, so a world direction must first be brought into the
    // parent's space.
    if (t.space == Space::World && g.parent()) dir = g.parent()->transform().WorldToLocal().MultiplyVector(dir);
    float angle = std::atan2(dir.y, dir.x) * kRad2Deg;
    // Here the object's up side leads: moving straight up gives 90 - 90 = 0 degrees.
    if (x.pathMode == PathMode::TopDown2D) angle -= 90.0f;
    Vec3 e = g.transform().localEulerAngles();
    e.z = angle;
    g.transform().SetLocalEulerAngles(e);
}

// p: eased progress of the current cycle; cycles: whole cycles to add (incremental loops).
void Apply(TweenData& t, float p, int cycles, bool atEnd) {
    GameObject* g = TargetOf(t);
    if (t.kind != Kind::Float && !g) return;
    // For the moves, cycles extend the distance: p = 0.25 with cycles = 2 and a delta of 10 puts
    // the object at start + 22.5.
    const float k = p + float(cycles);
    switch (t.kind) {
        case Kind::MoveAxis: {
            // Starts from the current position so that the other two axes keep what others wrote
            // to them.
            Vec3 pos = ReadPos(*g, t.space);
            Vec3 start = t.start;
            AxisRef(pos, t.axis) = AxisRef(start, t.axis) + AxisRef(t.delta, t.axis) * k;
            WritePos(*g, t.space, pos);
            break;
        }
        case Kind::MoveBy: WritePos(*g, t.space, t.start + t.delta * k); break;
        case Kind::MoveTo:
            // The final step writes the target itself, because start + delta may miss it by
            // rounding. Incremental loops past the first end further on and use the sum.
            WritePos(*g, t.space, (atEnd && cycles == 0 && p >= 1) ? t.to : t.start + t.delta * k);
            break;
        case Kind::Shake: {
            Vec3 pos = t.start + ShakeOffset(*t.extra, p);
            // Rounds the whole position, not just the offset.
            if (t.extra->snapping) pos = {std::round(pos.x), std::round(pos.y), std::round(pos.z)};
            // Put last so that snapping cannot leave the object off its start position.
            if (atEnd) pos = t.start;
            g->transform().SetLocalPosition(pos);
            break;
        }
        case Kind::Path: {
            const Extra& x = *t.extra;
            Vec3 pos = PathPoint(x, p);
            // Each finished cycle moves the path on by the distance from its first to its last
            // sample.
            if (cycles != 0 && !x.samples.empty()) pos += (x.samples.back() - x.samples.front()) * float(cycles);
            WritePos(*g, t.space, pos);
            Orient(t, *g, p);
            break;
        }
        case Kind::Float:
            if (t.set) t.set(p >= 1 && atEnd ? t.toValue : t.from + (t.toValue - t.from) * p);
            break;
    }
}

void ApplyEnd(TweenData& t) {
    // An endless tween that is completed by hand ends as if it had one cycle.
    int loops = t.loops < 0 ? 1 : std::max(1, t.loops);
    switch (t.loopType) {
        case LoopType::Restart: Apply(t, 1, 0, true); break;
        // An odd number of cycles ends at the target, an even one back at the start.
        case LoopType::Yoyo: Apply(t, loops % 2 == 1 ? 1.0f : 0.0f, 0, true); break;
        // Three loops give p = 1 and cycles = 2, so a move ends three deltas from its start.
        case LoopType::Incremental: Apply(t, 1, loops - 1, true); break;
    }
}

// Ends the tween: the end value, then the completion (which may start other tweens).
void Finish(TweenData& t, bool callComplete) {
    // Completed before it began, for example during its delay: without Capture the end would be
    // worked out from empty start values.
    if (!t.started) {
        t.started = true;
        Capture(t);
    }
    ApplyEnd(t);
    // Set before the callback, so using this tween's handle inside it does nothing and the tween
    // cannot finish twice.
    t.killed = true;
    // Moved out of the slot because the callback may lead to Compact, which would otherwise clear
    // the function while it runs.
    std::function<void()> done = std::move(t.onComplete);
    t.onComplete = nullptr;
    if (callComplete && done) done();
}

void Advance(TweenData& t, double dt) {
    t.elapsed += dt;
    if (t.elapsed + Time::kEpsilon < t.delay) return;
    if (!t.started) {
        t.started = true;
        Capture(t);
        if (t.kind != Kind::Float && !TargetOf(t)) return;
    }
    // Time beyond the delay counts: a delay of 1 and an elapsed time of 1.2 start the movement 0.2
    // s in.
    const double local = std::max(0.0, t.elapsed - t.delay);
    if (t.loops >= 0 && Time::TimeReached(local, t.duration * std::max(1, t.loops))) {
        Finish(t, true);
        return;
    }
    if (t.duration <= 0) return;  // endless loops of nothing
    // At 1.3 s with a duration of 0.5, cycle is 2 and frac is (1.3 - 1.0) / 0.5 = 0.6.
    double cycle = std::floor(local / t.duration);
    double frac = (local - cycle * t.duration) / t.duration;
    // Rounding can leave frac just short of 1 at a cycle's end; that counts as the start of the
    // next cycle.
    if (Time::TimeReached(frac * t.duration, t.duration)) {
        cycle += 1;
        frac = 0;
    }
    const int c = int(cycle);
    float p;
    int cycles = 0;
    switch (t.loopType) {
        case LoopType::Restart: p = Evaluate(t.ease, float(frac)); break;
        // Odd cycles run the time backwards before easing, so the way back retraces the way out:
        // frac 0.25 evaluates the curve at 0.75.
        case LoopType::Yoyo: p = (c % 2 == 0) ? Evaluate(t.ease, float(frac)) : Evaluate(t.ease, float(1 - frac)); break;
        case LoopType::Incremental:
            p = Evaluate(t.ease, float(frac));
            cycles = c;
            break;
        default: p = float(frac);
    }
    Apply(t, p, cycles, false);
}

// Takes a freed slot, or adds one, and resets it. The pointer is for the starter to fill in its
// own fields; the handle goes to the caller.
std::pair<TweenData*, TweenHandle> Make(Kind kind, const Object* owner, double duration) {
    State& s = S();
    std::uint32_t slot;
    if (!s.freeSlots.empty()) {
        slot = s.freeSlots.back();
        s.freeSlots.pop_back();
    } else {
        slot = std::uint32_t(s.slots.size());
        s.slots.emplace_back();
    }
    TweenData& t = s.slots[slot];
    // Carried over the reset below; a fresh generation 1 could make an old handle match again.
    const std::uint32_t gen = t.gen;
    t = TweenData{};
    t.gen = gen;
    t.inUse = true;
    t.kind = kind;
    t.madeInFrame = Time::frameCount();
    t.duration = std::max(0.0, duration);
    if (owner) {
        t.hasTarget = true;
        // Shares the life record instead of keeping the object's address, so later steps can test
        // whether the object is still there.
        t.target = owner->life();
    }
    t.scene = &Runtime::Get().activeScene();
    if (kind == Kind::Shake || kind == Kind::Path) t.extra = std::make_unique<Extra>();
    s.active.push_back(slot);
    // Matches the default `update` of TweenData; SetUpdate moves the count when the type changes.
    ++s.perType[int(TweenUpdate::Normal)];
    return {&t, TweenHandle(slot, gen)};
}

}  // namespace

// --- Handle ------------------------------------------------------------------------------------

bool TweenHandle::IsActive() const { return Find(slot_, gen_) != nullptr; }

// Also true during the delay, as only a pause counts as not playing.
bool TweenHandle::IsPlaying() const {
    TweenData* t = Find(slot_, gen_);
    return t && !t->paused;
}

// Runs on over all loops and leaves out the delay; 0 when the tween has ended.
double TweenHandle::Elapsed() const {
    TweenData* t = Find(slot_, gen_);
    return t ? std::max(0.0, t->elapsed - t->delay) : 0.0;
}

// Like the setters below, does nothing on an ended tween and returns the handle, so a chain of
// calls still works.
TweenHandle& TweenHandle::SetEase(Ease ease) {
    if (TweenData* t = Find(slot_, gen_)) t->ease = ease;
    return *this;
}

TweenHandle& TweenHandle::SetDelay(double seconds) {
    // Ignored once the tween has started, since a new delay would make its position jump.
    if (TweenData* t = Find(slot_, gen_))
        if (!t->started) t->delay = std::max(0.0, seconds);
    return *this;
}

TweenHandle& TweenHandle::SetLoops(int loops, LoopType type) {
    if (TweenData* t = Find(slot_, gen_)) {
        // 0 becomes one cycle; any negative number becomes -1.
        t->loops = loops < 0 ? -1 : std::max(1, loops);
        t->loopType = type;
    }
    return *this;
}

TweenHandle& TweenHandle::SetUpdate(TweenUpdate type, bool ignoreTimeScale) {
    if (TweenData* t = Find(slot_, gen_)) {
        State& s = S();
        --s.perType[int(t->update)];
        t->update = type;
        ++s.perType[int(type)];
        t->ignoreTimeScale = ignoreTimeScale;
    }
    return *this;
}

TweenHandle& TweenHandle::SetLookAhead(float ratio) {
    if (TweenData* t = Find(slot_, gen_))
        if (t->extra) t->extra->lookAhead = std::max(0.0f, ratio);
    return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) {
    if (TweenData* t = Find(slot_, gen_)) t->onComplete = std::move(fn);
    return *this;
}

void TweenHandle::Pause() {
    if (TweenData* t = Find(slot_, gen_)) t->paused = true;
}

void TweenHandle::Play() {
    if (TweenData* t = Find(slot_, gen_)) t->paused = false;
}

void TweenHandle::Complete() {
    // The completion callback has run by the time this returns. Inside an update pass the slot is
    // freed at the end of the pass.
    if (TweenData* t = Find(slot_, gen_)) {
        Finish(*t, true);
        if (S().updating == 0) Compact();
    }
}

void TweenHandle::Kill(bool complete) {
    if (TweenData* t = Find(slot_, gen_)) {
        if (complete)
            Finish(*t, true);
        else
            t->killed = true;
        if (S().updating == 0) Compact();
    }
}

// --- Starters ----------------------------------------------------------------------------------

TweenHandle Tweens::MoveBy(GameObject& target, Axis axis, float by, double duration, Space space) {
    auto [t, h] = Make(Kind::MoveAxis, &target, duration);
    t->axis = axis;
    t->space = space;
    // Only the distance is stored; the start is read by Capture.
    AxisRef(t->delta, axis) = by;
    return h;
}

TweenHandle Tweens::MoveBy(GameObject& target, Vec3 by, double duration, Space space) {
    auto [t, h] = Make(Kind::MoveBy, &target, duration);
    t->space = space;
    t->delta = by;
    return h;
}

TweenHandle Tweens::MoveTo(GameObject& target, Vec3 to, double duration, Space space) {
    auto [t, h] = Make(Kind::MoveTo, &target, duration);
    t->space = space;
    t->to = to;
    return h;
}

TweenHandle Tweens::ShakePosition(GameObject& target, double duration, Vec3 strength, int vibrato, float randomness,
                                  bool snapping, bool fadeOut) {
    auto [t, h] = Make(Kind::Shake, &target, duration);
    Extra& x = *t->extra;
    x.strength = strength;
    x.vibrato = std::max(1, vibrato);
    x.randomness = randomness;
    x.snapping = snapping;
    x.fadeOut = fadeOut;
    return h;
}

TweenHandle Tweens::ShakePosition(GameObject& target, double duration, float strength, int vibrato, float randomness,
                                  bool snapping, bool fadeOut) {
    // No strength on z, so the shake stays in the x-y plane.
    return ShakePosition(target, duration, Vec3{strength, strength, 0}, vibrato, randomness, snapping, fadeOut);
}

TweenHandle Tweens::Path(GameObject& target, std::vector<Vec3> wayPoints, double duration, PathType type, PathMode mode,
                         int resolution, Space space) {
    auto [t, h] = Make(Kind::Path, &target, duration);
    t->space = space;
    Extra& x = *t->extra;
    // The object's own position need not be included: BuildPath puts it first.
    x.way = std::move(wayPoints);
    x.pathType = type;
    x.pathMode = mode;
    x.resolution = std::max(1, resolution);
    return h;
}

// With an owner the tween ends when that object goes; without one it belongs to the scene active
// now.
TweenHandle Tweens::Float(float from, float to, double duration, std::function<void(float)> set, const Object* owner) {
    auto [t, h] = Make(Kind::Float, owner, duration);
    t->from = from;
    t->toValue = to;
    t->set = std::move(set);
    return h;
}

// --- Queries and killing -----------------------------------------------------------------------

int Tweens::Kill(const GameObject& target, bool complete) {
    State& s = S();
    // The life record identifies the object, so tweens of any kind that it owns match, Float
    // included.
    const detail::Life* life = target.life().get();
    int n = 0;
    // Index: a completion may start new tweens.
    for (size_t i = 0; i < s.active.size(); ++i) {
        TweenData& t = s.slots[s.active[i]];
        if (!t.inUse || t.killed || !t.hasTarget || t.target.get() != life) continue;
        ++n;
        if (complete)
            Finish(t, true);
        else
            t.killed = true;
    }
    if (s.updating == 0) Compact();
    return n;
}

int Tweens::KillAll() {
    State& s = S();
    int n = 0;
    // No completion is called here, so nothing is added to `active` during the loop.
    for (auto slot : s.active) {
        TweenData& t = s.slots[slot];
        if (t.inUse && !t.killed) {
            t.killed = true;
            ++n;
        }
    }
    if (s.updating == 0) Compact();
    return n;
}

bool Tweens::IsTweening(const GameObject& target) { return Count(&target) > 0; }

// Null counts the live tweens of all owners. Paused and delayed ones count too, and so IsTweening
// is true for them.
int Tweens::Count(const GameObject* target) {
    State& s = S();
    const detail::Life* life = target ? target->life().get() : nullptr;
    int n = 0;
    for (auto slot : s.active) {
        const TweenData& t = s.slots[slot];
        if (!t.inUse || t.killed || (t.hasTarget && !t.target->object)) continue;
        if (life && t.target.get() != life) continue;
        ++n;
    }
    return n;
}

void Tweens::Update(TweenUpdate type, double scaledDt, double unscaledDt) {
    State& s = S();
    // Nothing of this type to move, but ended tweens of the other types may still wait to be
    // freed.
    if (s.perType[int(type)] == 0 && s.updating == 0) {
        Compact();
        return;
    }
    ++s.updating;
    Runtime& rt = Runtime::Get();
    const Scene* active = &rt.activeScene();
    const Scene* persistent = &rt.persistentScene();
    // A tween made during this frame starts at this frame's time: it moves from the next one.
    const std::int64_t frame = Time::frameCount();
    // Tweens made by callbacks during this pass wait for the next one.
    const size_t n = s.active.size();
    for (size_t i = 0; i < n; ++i) {
        TweenData& t = s.slots[s.active[i]];
        if (!t.inUse || t.killed || t.paused || t.update != type || t.madeInFrame == frame) continue;
        // A tween without a target runs only while its scene is the active or the persistent one.
        if (t.hasTarget ? !t.target->object : (t.scene != active && t.scene != persistent)) {
            t.killed = true;  // its target or its scene has gone (a runtime reset, for one)
            continue;
        }
        Advance(t, t.ignoreTimeScale ? unscaledDt : scaledDt);
    }
    // Only the outermost pass frees slots; an outer one would still be walking `active`.
    if (--s.updating == 0) Compact();
}

}  // namespace engine
