/*
 * Plays one track: it moves the current entry's time forward, reports the events and completed
 * passes it crosses, and writes the resulting pose. Update walks the elapsed time through delays
 * and handovers, with Advance collecting notices and StartNext replacing the entry. Set and
 * StartNext both freeze a pose through BeginMix, and Apply fades from it to the new animation.
 * Entries are shared with their holders, so an entry's current flag is cleared when it leaves the
 * track.
 */
#include "engine/skeleton/AnimationState.h"

#include <algorithm>
#include <cmath>

namespace engine::skeleton {

namespace {
// Absorbs rounding at range ends: a key this close after the end of one update fires there, and
// the next update, which starts from that end, leaves it out.
constexpr double kEps = 1e-6;
// A frame that passes more loops than this (a tiny animation after a long stall) reports only
// the first of them; nobody can see the rest.
constexpr long kMaxPassesPerUpdate = 256;

// fmod leaves a value between -360 and 360, and one turn brings it into -180..180: from 170 to
// -170 gives -340, then 20.
float ShortestAngle(float from, float to) {
    float d = std::fmod(to - from, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}
}  // namespace

const std::string& AnimationEntry::name() const {
    static const std::string kNone;
    return entry_ ? entry_->animation->name : kNone;
}

// With a duration of 2, a track time of 5 reads as 1 in a loop and as 2 in a one-shot.
float AnimationTime(const TrackEntry& e) {
    const double d = e.animation->duration;
    if (d <= 0) return 0;
    if (e.loop) return float(std::fmod(e.trackTime, d));
    return float(std::min(e.trackTime, d));
}

AnimationState::AnimationState(SkeletonDataPtr data) : data_(data), scratch_(data) {}

void AnimationState::BeginMix(const Pose& shown) {
    mixBones_ = shown.bones;
    mixColors_.resize(shown.slots.size());
    for (size_t i = 0; i < shown.slots.size(); ++i) mixColors_[i] = shown.slots[i].color;
}

// From an empty track mixDuration stays 0, so the new animation shows in full at once.
std::shared_ptr<TrackEntry> AnimationState::Set(const Animation* animation, bool loop, const Pose& shownPose) {
    auto e = std::make_shared<TrackEntry>();
    e->animation = animation;
    e->loop = loop;
    for (auto& q : queue_) q->current = false;
    queue_.clear();
    if (current_) {
        e->mixDuration = data_->MixDuration(current_->animation, animation);
        if (e->mixDuration > 0) BeginMix(shownPose);
        current_->current = false;
    }
    e->current = true;
    current_ = e;
    return e;
}

std::shared_ptr<TrackEntry> AnimationState::Queue(const Animation* animation, bool loop, float delay) {
    auto e = std::make_shared<TrackEntry>();
    e->animation = animation;
    e->loop = loop;
    const TrackEntry* last = queue_.empty() ? current_.get() : queue_.back().get();
    if (!last) {
        // Nothing plays: it begins now, after its delay, from the setup pose.
        e->delay = std::max(0.0f, delay);
        e->current = true;
        current_ = e;
        return e;
    }
    const double d = last->animation->duration;
    // startAt counts in the previous entry's track time; one still waiting in the queue has not
    // played, so it counts from 0.
    const double t = last == current_.get() ? last->trackTime : 0.0;
    // A loop of duration 2 at track time 4.5 ends its pass at 6; a delay of -0.5 then makes
    // startAt 5.5.
    double end;
    if (d <= 0) end = t;
    else if (last->loop) end = d * (std::floor(t / d + kEps) + 1);
    else end = std::max(d, t);
    e->startAt = std::max(0.0, end + delay);
    queue_.push_back(e);
    return e;
}

void AnimationState::Clear() {
    for (auto& q : queue_) q->current = false;
    queue_.clear();
    if (current_) current_->current = false;
    current_.reset();
}

// Needs a current entry and a non-empty queue. Apply must run before current_ changes, and into
// scratch_, because it still reads the old snapshot when a fade is interrupted.
void AnimationState::StartNext() {
    auto next = queue_.front();
    queue_.erase(queue_.begin());
    next->mixDuration = data_->MixDuration(current_->animation, next->animation);
    if (next->mixDuration > 0) {
        Apply(scratch_);  // the pose on screen at the moment of the change
        BeginMix(scratch_);
    }
    current_->current = false;
    next->current = true;
    current_ = std::move(next);
}

// Covers the times after `from` up to and including `to`; includeFrom adds `from` itself. `e` must
// be the current entry, since the notices carry current_.
void AnimationState::Advance(TrackEntry& e, double from, double to, bool includeFrom, std::vector<Notice>& out) {
    const Animation& a = *e.animation;
    const double d = a.duration;
    auto inRange = [&](double t) { return (includeFrom ? t >= from - kEps : t > from + kEps) && t <= to + kEps; };
    auto event = [&](const EventKey& k) {
        out.push_back({Notice::Kind::Event, current_, k.event, &k.stringValue});
    };
    if (!e.loop || d <= 0) {
        for (const auto& k : a.events)
            if (inRange(k.time)) event(k);
        // The track time of a one-shot runs on past its end, so the flag keeps it from completing
        // again.
        if (!e.completed && to + kEps >= d) {
            e.completed = true;
            out.push_back({Notice::Kind::Complete, current_});
        }
        return;
    }
    // With duration 2, going from 1.5 to 4.5 visits passes 0, 1 and 2 and completes at 2 and 4.
    long n = std::max(0L, long(std::floor((from - kEps) / d)));
    for (long passes = 0; n * d <= to + kEps && passes < kMaxPassesPerUpdate; ++n, ++passes) {
        const double base = n * d;
        for (const auto& k : a.events) {
            const double t = base + k.time;
            // Relies on the keys being sorted by time.
            if (t > to + kEps) break;
            if (inRange(t)) event(k);
        }
        const double end = base + d;
        if (end > from + kEps && end <= to + kEps) {
            e.completed = true;
            out.push_back({Notice::Kind::Complete, current_});
        }
    }
}

void AnimationState::Update(double dt, std::vector<Notice>& notices) {
    if (dt <= 0) return;  // time scale 0: everything stands still, queued changes too
    double remaining = dt;
    for (int guard = 0; current_ && guard < 64; ++guard) {
        TrackEntry& c = *current_;
        if (!c.started && c.delay > 0) {
            // The delay uses up unscaled time: a dt of 0.5 against a delay of 0.3 leaves 0.2 to
            // play.
            const double wait = std::min<double>(remaining, c.delay);
            c.delay -= float(wait);
            remaining -= wait;
            if (c.delay > kEps) return;
            c.delay = 0;
        }
        const double scale = c.timeScale;
        const double from = c.trackTime, to = from + remaining * scale;
        const bool includeFrom = !c.started;
        c.started = true;
        if (!queue_.empty() && to + kEps >= queue_.front()->startAt) {
            // A negative delay can put startAt behind the track time; the handover then happens at
            // `from`, so time does not run backwards.
            const double at = std::max(from, queue_.front()->startAt);
            Advance(c, from, at, includeFrom, notices);
            c.trackTime = at;
            c.mixTime += at - from;
            // Converts track time back to elapsed time: at timeScale 2, going from 1 to 1.5 uses
            // 0.25 of a remaining 0.4, and the next entry gets 0.15.
            remaining = scale > 0 ? std::max(0.0, remaining - (at - from) / scale) : remaining;
            // The old entry may be freed here, so `c` must not be used afterwards.
            StartNext();
            continue;
        }
        Advance(c, from, to, includeFrom, notices);
        c.trackTime = to;
        c.mixTime += to - from;
        return;
    }
}

void AnimationState::Apply(Pose& pose) const {
    pose.SetToSetupPose();
    if (current_) {
        const TrackEntry& c = *current_;
        ApplyAnimation(*c.animation, AnimationTime(c), pose);
        if (c.mixDuration > 0 && c.mixTime < c.mixDuration && mixBones_.size() == pose.bones.size()) {
            float t = float(c.mixTime / c.mixDuration);
            t = t * t * (3 - 2 * t);  // eased so the change starts and lands softly
            for (size_t i = 0; i < pose.bones.size(); ++i) {
                const BoneLocal& m = mixBones_[i];
                BoneLocal& b = pose.bones[i];
                b.x = Lerp(m.x, b.x, t);
                b.y = Lerp(m.y, b.y, t);
                b.rotation = m.rotation + ShortestAngle(m.rotation, b.rotation) * t;
                b.scaleX = Lerp(m.scaleX, b.scaleX, t);
                b.scaleY = Lerp(m.scaleY, b.scaleY, t);
            }
            for (size_t i = 0; i < pose.slots.size() && i < mixColors_.size(); ++i)
                pose.slots[i].color = Lerp(mixColors_[i], pose.slots[i].color, t);
        }
    }
    // The blend changes local bone values, so world transforms have to be computed last.
    pose.UpdateWorld();
}

}  // namespace engine::skeleton
