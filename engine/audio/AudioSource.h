#pragma once
// A sound player on a scene object: a clip, loop, volume (0..1) and pitch (a speed factor,
// played by resampling). Nothing plays until Play is called, unless the content sets
// "playOnAwake".
//
// Whether a source is playing follows the run's clock (Time::unscaledTime), never the sound
// device: a clip of 0.5 s is playing for exactly 0.5 s of run time, on every machine and in
// headless runs whose frames go faster than real time. A clip at pitch p lasts length / p.
// The time scale does not stop sounds (the device does not stop either).
//
// Content fields: "clip" (a clip of the resource folder, e.g. "Audios/button_click"), "loop",
// "volume", "pitch", "playOnAwake".
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource : public Component {
    ENGINE_COMPONENT(AudioSource)
public:
    ~AudioSource() override;

    const AudioClipPtr& clip() const { return clip_; }
    // A new clip stops the sound of the old one.
    void SetClip(AudioClipPtr clip);
    bool loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    float volume() const { return volume_; }
    void SetVolume(float volume);  // also changes a sound that is playing
    float pitch() const { return pitch_; }
    void SetPitch(float pitch);  // takes effect at the next Play; below 0.01 counts as 0.01
    // Ducking: every source that ducks plays at its volume times the shared duck gain (0..1),
    // so a spoken line can be heard over music and effects. A voice itself does not duck.
    bool ducks() const { return ducks_; }
    void SetDucks(bool ducks);
    static void SetDuckGain(float gain);
    static float duckGain();
    bool playOnAwake = false;
    // What kind of sound a source plays: each channel has a gain of its own (0..1), the
    // player's volume controls, which multiplies every source on it, playing or not.
    enum class Channel { Effects, Music, Voice };
    Channel channel() const { return channel_; }
    void SetChannel(Channel channel);
    static void SetChannelGain(Channel channel, float gain);
    static float channelGain(Channel channel);

    // From the beginning of the clip, whatever it was doing. Adds the start to the run
    // report's "sounds".
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    bool isPlaying() const;
    bool isPaused() const { return state_ == State::Paused; }
    // Seconds of the clip played so far (at pitch 1 speed).
    double time() const;
    // Run seconds one play of the clip lasts at the current pitch.
    double duration() const;

    // Frees the channels of sounds that have ended by the clock. Called every frame by the
    // audio system and before every start.
    static void SweepEnded();
    static int playingCount();

    void Read(Fields& f) override;
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    enum class State { Stopped, Playing, Paused };
    double Elapsed() const;
    void ReleaseVoice();
    void Track(bool on);

    AudioClipPtr clip_;
    bool loop_ = false;
    float volume_ = 1, pitch_ = 1, playingPitch_ = 1;
    bool ducks_ = true;
    Channel channel_ = Channel::Effects;
    float DeviceVolume() const;
    State state_ = State::Stopped;
    double startedAt_ = 0, pausedElapsed_ = 0;
    AudioDevice::Voice voice_;
    bool tracked_ = false;
};

}  // namespace engine
