#pragma once
// Track 0 of a skeleton: the animation playing now and the ones queued behind it.
//
// - Set replaces the current animation at once (the queue is dropped) and cross-fades from
//   the pose on screen over the skeleton's mix time.
// - Queue plays an animation after the last one in line ends: a one-shot ends at its duration,
//   a looping one at the end of the pass it is in; `delay` seconds later (negative: earlier).
// - A one-shot that ends with nothing queued holds its last pose.
// - Events fire once per pass of their animation, when the track passes their time, also when
//   one long frame passes several of them; a completed pass (or the end of a one-shot) gives a
//   complete notice. Notices are collected during Update and handed out afterwards, so a
//   listener may set or queue animations freely.
#include <memory>
#include <string>
#include <vector>

#include "engine/skeleton/Pose.h"

namespace engine::skeleton {

struct TrackEntry {
    const Animation* animation = nullptr;
    bool loop = false;
    float delay = 0;
    float timeScale = 1;
    double trackTime = 0;    // seconds played (counts on across loops)
    double startAt = 0;      // queued: the previous entry's track time at which this one begins
    float mixDuration = 0;   // cross-fade from the pose on screen when this entry began
    double mixTime = 0;
    bool started = false;    // has had its first update (events at time 0 fire then)
    bool completed = false;  // a one-shot reached its end
    bool current = false;    // on the track now (false: queued, or replaced / finished)
};

// What the game holds of an animation it set or queued: safe to keep and to read after the
// animation has been replaced, and empty when the name was unknown.
class AnimationEntry {
public:
    AnimationEntry() = default;
    explicit AnimationEntry(std::shared_ptr<TrackEntry> e) : entry_(std::move(e)) {}

    explicit operator bool() const { return entry_ != nullptr; }
    // The animation's duration: when a one-shot ends, or a loop completes its first pass.
    float animationEnd() const { return entry_ ? entry_->animation->duration : 0.0f; }
    const std::string& name() const;
    bool loop() const { return entry_ && entry_->loop; }
    double trackTime() const { return entry_ ? entry_->trackTime : 0.0; }
    bool isPlaying() const { return entry_ && entry_->current; }
    bool isComplete() const { return entry_ && entry_->completed; }
    float timeScale() const { return entry_ ? entry_->timeScale : 1.0f; }
    void SetTimeScale(float s) {
        if (entry_) entry_->timeScale = s < 0 ? 0 : s;
    }
    const std::shared_ptr<TrackEntry>& raw() const { return entry_; }

private:
    std::shared_ptr<TrackEntry> entry_;
};

struct Notice {
    enum class Kind { Event, Complete };
    Kind kind;
    std::shared_ptr<TrackEntry> entry;
    int event = -1;               // Event: index into the skeleton's events
    const std::string* argument = nullptr;  // Event: the key's string (points into the data)
};

class AnimationState {
public:
    explicit AnimationState(SkeletonDataPtr data);

    // nullptr animation: not allowed (callers look names up and warn).
    std::shared_ptr<TrackEntry> Set(const Animation* animation, bool loop, const Pose& shownPose);
    std::shared_ptr<TrackEntry> Queue(const Animation* animation, bool loop, float delay);
    // Empties the track: the skeleton goes back to its setup pose.
    void Clear();

    // Advances by `dt` seconds (already scaled); appends notices in the order they happened.
    void Update(double dt, std::vector<Notice>& notices);
    // Writes the current pose: setup pose, the current animation, the cross-fade.
    void Apply(Pose& pose) const;

    const std::shared_ptr<TrackEntry>& current() const { return current_; }
    const std::vector<std::shared_ptr<TrackEntry>>& queue() const { return queue_; }

private:
    void BeginMix(const Pose& shown);
    void Advance(TrackEntry& e, double from, double to, bool includeFrom, std::vector<Notice>& out);
    void StartNext();

    SkeletonDataPtr data_;
    std::shared_ptr<TrackEntry> current_;
    std::vector<std::shared_ptr<TrackEntry>> queue_;
    // The pose on screen when the current entry began, faded out over its mix time.
    std::vector<BoneLocal> mixBones_;
    std::vector<Color> mixColors_;
    mutable Pose scratch_;
};

// Where in its animation an entry is: wrapped for loops, held at the end for one-shots.
float AnimationTime(const TrackEntry& e);

}  // namespace engine::skeleton
