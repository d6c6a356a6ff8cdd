#pragma once
// The tween library: relative moves, position shakes, path tweens and plain value tweens,
// each bound to a scene object (its target) and driven once per frame.
//
//   Tweens::MoveBy(*box, Axis::Y, 2.0f, 0.25).SetEase(Ease::OutQuad);
//   Tweens::ShakePosition(*camera, 0.4, 0.6f, 10, 90, false, true);
//   Tweens::Path(*ship, points, 1.5, PathType::CatmullRom).SetLoops(-1, LoopType::Yoyo);
//   Tweens::Kill(*box);                      // every tween of the box, at once
//
// Lifetime: a tween dies with its target object (without calling its completion), and a
// tween belongs to the scene of its target (or, without a target, to the scene that was
// active when it was made): it is killed when that scene is released. Settings made on the
// returned handle right after creation apply from the first update: start values are taken
// when the tween starts, after its delay.
//
// Timing: game time (scaled) unless SetUpdate asks for real time. The normal and the late
// updates run once per frame after LateUpdate (the late ones after the normal ones), the fixed
// one in each fixed step. A tween made during a frame first moves in the next update.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/Ease.h"

namespace engine {

class GameObject;
class Object;

enum class LoopType { Restart, Yoyo, Incremental };
enum class TweenUpdate { Normal, Late, Fixed };
// Straight segments between the way points, or a Catmull-Rom curve through them.
enum class PathType { Linear, CatmullRom };
// How a path tween turns its target along the path (with SetLookAhead): not at all; the
// object's x axis along the path (side-scrolling 2D, and the 3D mode in this 2D engine); or
// its y axis along the path (top-down 2D).
enum class PathMode { Ignore, Full3D, TopDown2D, Sidescroller2D };
enum class Axis { X, Y, Z };
enum class Space { Local, World };

// Refers to one tween; reads as inactive once it has completed or was killed.
class TweenHandle {
public:
    TweenHandle() = default;

    bool IsActive() const;
    bool IsPlaying() const;
    // Seconds run since it started (after its delay), over all loops.
    double Elapsed() const;

    TweenHandle& SetEase(Ease ease);
    TweenHandle& SetDelay(double seconds);
    // loops: how many cycles (1: once, -1: for ever).
    TweenHandle& SetLoops(int loops, LoopType type = LoopType::Restart);
    TweenHandle& SetUpdate(TweenUpdate type, bool ignoreTimeScale = false);
    // Path tweens: turn the target towards the point this fraction of the path ahead.
    TweenHandle& SetLookAhead(float ratio);
    TweenHandle& OnComplete(std::function<void()> fn);

    void Pause();
    void Play();
    // Jumps to the end value and calls the completion.
    void Complete();
    void Kill(bool complete = false);

    // Made by the library.
    TweenHandle(std::uint32_t slot, std::uint32_t gen) : slot_(slot), gen_(gen) {}
    bool operator==(const TweenHandle&) const = default;

private:
    std::uint32_t slot_ = 0, gen_ = 0;
};

class Tweens {
public:
    // Moves one axis of the position by `by`, from where it is when the tween starts.
    static TweenHandle MoveBy(GameObject& target, Axis axis, float by, double duration, Space space = Space::Local);
    static TweenHandle MoveBy(GameObject& target, Vec3 by, double duration, Space space = Space::Local);
    static TweenHandle MoveTo(GameObject& target, Vec3 to, double duration, Space space = Space::Local);

    // Shakes the local position around where it is when the shake starts, and puts it back
    // there at the end. vibrato: direction changes per second; randomness: degrees (0-180)
    // that each new direction may stray from the opposite of the last one; snapping rounds
    // the position to whole units; fadeOut lets the strength fall to 0 over the shake.
    // A float strength shakes in the plane (x and y).
    static TweenHandle ShakePosition(GameObject& target, double duration, Vec3 strength, int vibrato = 10,
                                     float randomness = 90, bool snapping = false, bool fadeOut = true);
    static TweenHandle ShakePosition(GameObject& target, double duration, float strength = 1, int vibrato = 10,
                                     float randomness = 90, bool snapping = false, bool fadeOut = true);

    // Moves through the way points at an even speed, starting from where the target is
    // when the tween starts (a first way point equal to that place adds nothing). Way points
    // are in the space given (local: relative to the parent). resolution: subdivisions per
    // segment used to measure a curved path.
    static TweenHandle Path(GameObject& target, std::vector<Vec3> wayPoints, double duration,
                            PathType type = PathType::Linear, PathMode mode = PathMode::Ignore, int resolution = 10,
                            Space space = Space::Local);

    // A float from `from` to `to`, handed to `set` each update. With an owner, the tween
    // dies with it; without, it belongs to the active scene.
    static TweenHandle Float(float from, float to, double duration, std::function<void(float)> set,
                             const Object* owner = nullptr);

    // Kills every tween of the target; with `complete`, each jumps to its end and completes
    // first. Returns how many there were.
    static int Kill(const GameObject& target, bool complete = false);
    static int KillAll();
    static bool IsTweening(const GameObject& target);
    // Active tweens (of one target, or all).
    static int Count(const GameObject* target = nullptr);

    // Called by the library's driver (a runtime system); benchmarks call it directly.
    static void Update(TweenUpdate type, double scaledDt, double unscaledDt);
};

}  // namespace engine
