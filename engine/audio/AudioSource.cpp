/*
 * Plays a clip through a voice of the mixing device, but keeps its own account of the sound by the
 * run's clock. Play records the start time and the pitch, and isPlaying, time and duration are
 * worked out from those, so a source that got no voice still runs its course. Started sources sit
 * in a shared list, through which the gain setters reach live sounds and SweepEnded finds those
 * that are over.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/platform/Report.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(AudioSource);

namespace {
// Sources that hold a channel or may still be playing; they leave it when they stop.
std::vector<AudioSource*>& Tracked() {
    static std::vector<AudioSource*> list;
    return list;
}
// Keeps the division in duration finite: at this floor a 1 s clip lasts 100 s.
constexpr float kMinPitch = 0.01f;
float g_duckGain = 1;
float g_channelGain[3] = {1, 1, 1};  // Effects, Music, Voice
}  // namespace

// Volume, channel gain and, for a source that ducks, duck gain multiplied together: 0.8 x 0.5 x
// 0.5 gives 0.2.
float AudioSource::DeviceVolume() const {
    const float v = volume_ * g_channelGain[int(channel_)];
    return ducks_ ? v * g_duckGain : v;
}

void AudioSource::SetChannel(Channel channel) {
    channel_ = channel;
    AudioDevice::SetVolume(voice_, DeviceVolume());
}

float AudioSource::channelGain(Channel channel) { return g_channelGain[int(channel)]; }

void AudioSource::SetChannelGain(Channel channel, float gain) {
    g_channelGain[int(channel)] = std::clamp(gain, 0.0f, 1.0f);
    // The gain is stored first because DeviceVolume reads it. Sources outside the list pick it up
    // at their next Play.
    for (AudioSource* s : Tracked())
        if (s->channel_ == channel) AudioDevice::SetVolume(s->voice_, s->DeviceVolume());
}

void AudioSource::SetDucks(bool ducks) {
    ducks_ = ducks;
    AudioDevice::SetVolume(voice_, DeviceVolume());
}

float AudioSource::duckGain() { return g_duckGain; }

void AudioSource::SetDuckGain(float gain) {
    gain = std::clamp(gain, 0.0f, 1.0f);
    if (gain == g_duckGain) return;
    g_duckGain = gain;
    for (AudioSource* s : Tracked())
        if (s->ducks_) AudioDevice::SetVolume(s->voice_, s->DeviceVolume());
}

AudioSource::~AudioSource() {
    ReleaseVoice();
    Track(false);
}

void AudioSource::Track(bool on) {
    if (on == tracked_) return;
    tracked_ = on;
    auto& list = Tracked();
    if (on) {
        list.push_back(this);
    } else {
        // The last entry fills the gap, so the list's order is not kept; a loop that removes while
        // walking must look at the same index again.
        auto it = std::find(list.begin(), list.end(), this);
        if (it != list.end()) {
            *it = list.back();
            list.pop_back();
        }
    }
}

void AudioSource::SetClip(AudioClipPtr clip) {
    if (clip == clip_) return;
    // Halts the channel while clip_ still holds the old clip, whose samples the mixer may be
    // reading.
    Stop();
    clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    AudioDevice::SetVolume(voice_, DeviceVolume());
}

void AudioSource::SetPitch(float pitch) { pitch_ = std::max(pitch, kMinPitch); }

double AudioSource::duration() const {
    if (!clip_) return 0;
    // A started sound keeps the pitch it began with, so SetPitch cannot move its end.
    return clip_->length() / double(state_ == State::Stopped ? pitch_ : playingPitch_);
}

double AudioSource::Elapsed() const {
    if (state_ == State::Paused) return pausedElapsed_;
    if (state_ == State::Playing) return Time::unscaledTime() - startedAt_;
    return 0;
}

bool AudioSource::isPlaying() const {
    if (state_ != State::Playing || !clip_ || !clip_->loaded()) return false;
    // A sound past its end counts as over here even while state_ still says Playing, until
    // SweepEnded stops it.
    return loop_ || !Time::TimeReached(Elapsed(), duration());
}

double AudioSource::time() const {
    if (!clip_ || state_ == State::Stopped) return 0;
    // Run seconds become clip seconds: 3 s into a 2 s loop at pitch 1.5 is 4.5, which wraps to
    // 0.5.
    double t = Elapsed() * playingPitch_;
    if (loop_ && clip_->length() > 0) t = std::fmod(t, clip_->length());
    return std::min(t, clip_->length());
}

void AudioSource::ReleaseVoice() {
    AudioDevice::Halt(voice_);
    voice_ = {};
}

void AudioSource::Play() {
    ReleaseVoice();
    state_ = State::Stopped;
    if (!clip_ || !clip_->loaded()) return;
    // Gives back the channels of ended sounds first, so that the device can reuse them before it
    // has to add more.
    SweepEnded();
    playingPitch_ = pitch_;
    startedAt_ = Time::unscaledTime();
    state_ = State::Playing;
    Track(true);
    // The voice may come back empty when the device cannot play; the state stays Playing and the
    // clock ends the sound as usual.
    voice_ = AudioDevice::Play(clip_->Chunk(playingPitch_), loop_, DeviceVolume());
    RunReport::Add("sounds", {{"clip", clip_->name()}, {"t", Time::time()}, {"loop", loop_}, {"volume", volume_}});
}

void AudioSource::Stop() {
    ReleaseVoice();
    state_ = State::Stopped;
    Track(false);
}

void AudioSource::Pause() {
    if (!isPlaying()) return;
    pausedElapsed_ = Elapsed();
    state_ = State::Paused;
    AudioDevice::Pause(voice_);
}

void AudioSource::UnPause() {
    if (state_ != State::Paused) return;
    // Moves the start forward by the length of the pause: paused at 1.2 s and resumed at 50 s, the
    // start becomes 48.8 and Elapsed goes on from 1.2.
    startedAt_ = Time::unscaledTime() - pausedElapsed_;
    state_ = State::Playing;
    AudioDevice::Resume(voice_);
}

void AudioSource::SweepEnded() {
    auto& list = Tracked();
    for (size_t i = 0; i < list.size();) {
        AudioSource* s = list[i];
        // Also catches a source whose clip was unloaded; paused ones keep their channel.
        if (s->state_ == State::Playing && !s->isPlaying()) {
            s->Stop();  // swaps the last entry into place i
        } else {
            ++i;
        }
    }
}

int AudioSource::playingCount() {
    int n = 0;
    for (auto* s : Tracked())
        if (s->isPlaying()) ++n;
    return n;
}

void AudioSource::Read(Fields& f) {
    std::string clipPath;
    if (f.Read("clip", clipPath) && !clipPath.empty()) {
        clip_ = AudioClips::Load(clipPath);
        if (!clip_) f.Fail("clip", "no sound clip '" + clipPath + "' in the resource folder");
    }
    f.Read("loop", loop_);
    if (f.Read("volume", volume_)) volume_ = std::clamp(volume_, 0.0f, 1.0f);
    if (f.Read("pitch", pitch_)) pitch_ = std::max(pitch_, kMinPitch);
    f.Read("playOnAwake", playOnAwake);
}

void AudioSource::Awake() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }
void AudioSource::OnDestroy() { Stop(); }

}  // namespace engine
