// Clips, sources and the mixing device: lengths, playing state on the run's clock, pitch,
// overlapping sounds, the report of started sounds.
#include <SDL2/SDL_mixer.h>

#include <gtest/gtest.h>

#include "audio_fixture.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Report.h"

using namespace engine;
using audio_test::Frames;
using audio_test::Wav;

namespace {

// Resetting the runtime before and after each test keeps objects, clock and playing sounds from
// reaching the next one. That is what lets tests expect exact channel counts such as 1 or 0.
class Audio : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::Get().Reset();
        ASSERT_TRUE(AudioDevice::Open());
    }
    void TearDown() override { Runtime::Get().Reset(); }

    // Checks with EXPECT because gtest's fatal ASSERT needs a function that returns void. A failed
    // decode is therefore reported with its error text and a null clip goes back to the caller.
    static AudioClipPtr Clip(double seconds, const std::string& name = "tone") {
        std::string bytes = Wav(seconds);
        std::string error;
        auto clip = AudioClip::Decode(name, bytes.data(), bytes.size(), &error);
        EXPECT_TRUE(clip) << error;
        return clip;
    }
    // Puts every source on a new object of its own, so several can share one clip. Nothing plays
    // yet: the test calls Play() once loop and pitch are set.
    static AudioSource* Source(AudioClipPtr clip, bool loop = false, float pitch = 1) {
        auto* s = GameObject::Create("Sound")->AddComponent<AudioSource>();
        s->SetClip(std::move(clip));
        s->SetLoop(loop);
        s->SetPitch(pitch);
        return s;
    }
};

TEST_F(Audio, ClipsKnowTheirLengthWhateverTheirRateAndChannels) {
    struct Case {
        double seconds;
        int rate, channels;
    } cases[] = {{0.5, 22050, 1}, {0.25, 44100, 2}, {1.2, 8000, 1}, {0.05, 48000, 2}};
    for (auto& c : cases) {
        std::string bytes = Wav(c.seconds, c.rate, c.channels);
        auto clip = AudioClip::Decode("x", bytes.data(), bytes.size());
        ASSERT_TRUE(clip);
        EXPECT_NEAR(clip->length(), c.seconds, 1.0 / 1000) << c.rate << " Hz, " << c.channels << " channels";
    }
}

// Clips already at the device's rate (all of ours) skip the mixer's converter: they must come
// out as the mixer would make them, mono ones on both channels, and so must every other format.
TEST_F(Audio, ClipsDecodeToTheSamplesTheMixerWouldMake) {
    // One row is mono and one stereo at the device's rate, and the other two need a rate change,
    // so both decoding routes are compared with the mixer.
    struct Case {
        int rate, channels;
    } cases[] = {{44100, 1}, {44100, 2}, {22050, 1}, {48000, 2}};
    for (auto& c : cases) {
        const std::string bytes = Wav(0.3, c.rate, c.channels);
        auto clip = AudioClip::Decode("x", bytes.data(), bytes.size());
        ASSERT_TRUE(clip);
        // The final 1 tells the mixer to free the SDL_RWops itself. The stream only points into
        // `bytes`, so that string has to stay alive during the call.
        Mix_Chunk* mixer = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
        ASSERT_TRUE(mixer) << Mix_GetError();
        const auto* expected = reinterpret_cast<const std::int16_t*>(mixer->abuf);
        // alen counts bytes and the samples are 16 bits wide, so 400 bytes are 200 samples.
        const size_t count = mixer->alen / sizeof(std::int16_t);
        // An odd count is padded to a whole left and right pair: 7 samples become 8, while 8 stay
        // 8.
        EXPECT_EQ(clip->samples().size(), count + count % 2) << c.rate << " Hz, " << c.channels << " channels";
        int worst = 0;
        // The size check above is not fatal, so the loop stops at the shorter of the two buffers
        // rather than reading past one.
        for (size_t i = 0; i < std::min(count, clip->samples().size()); ++i)
            worst = std::max(worst, std::abs(int(clip->samples()[i]) - int(expected[i])));
        EXPECT_LE(worst, 1) << c.rate << " Hz, " << c.channels << " channels";  // the mixer rounds through floats
        Mix_FreeChunk(mixer);
    }
}

TEST_F(Audio, BytesThatAreNoSoundGiveAnError) {
    std::string error;
    // The text starts with the RIFF tag, so a decoder that looked at the first four bytes alone
    // would accept it.
    std::string junk = "RIFF....not a wave at all";
    EXPECT_FALSE(AudioClip::Decode("x", junk.data(), junk.size(), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(AudioClip::Decode("x", nullptr, 0, &error));
}

TEST_F(Audio, APlayLastsTheClipLengthOverPitchOnTheRunClock) {
    // 60 frames per second: 0.5 s are 30 frames.
    struct Case {
        // Frames are length / pitch * 60: 0.5 / 2 * 60 gives 15 and 0.5 / 0.5 * 60 gives 60.
        float pitch;
        int playingFrames;
    } cases[] = {{1, 30}, {2, 15}, {0.5f, 60}};
    for (auto& c : cases) {
        auto* s = Source(Clip(0.5), false, c.pitch);
        s->Play();
        // Stopping one frame short and then stepping once pins the end to a single frame. A sound
        // that ends early or late fails one of the two checks.
        Frames(c.playingFrames - 1);
        EXPECT_TRUE(s->isPlaying()) << "pitch " << c.pitch;
        Frames(1);
        EXPECT_FALSE(s->isPlaying()) << "pitch " << c.pitch;
    }
}

TEST_F(Audio, TheTimeScaleDoesNotHoldSoundsBack) {
    auto* s = Source(Clip(0.5));
    Time::SetTimeScale(0);
    s->Play();
    // 30 frames are the whole 0.5 s, so a source that followed the scaled clock would still be at
    // its start here.
    Frames(30);
    EXPECT_FALSE(s->isPlaying());
    Time::SetTimeScale(1);
}

TEST_F(Audio, ALoopPlaysUntilStopped) {
    auto* s = Source(Clip(0.2), true);
    s->Play();
    Frames(120);
    EXPECT_TRUE(s->isPlaying());
    // 120 frames are 2 s, ten rounds of the clip. time() has to be the position within the current
    // round, not the 2 s played in total.
    EXPECT_LT(s->time(), 0.2);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(Audio, PlayAfterStopOrPauseStartsFromTheBeginning) {
    auto* s = Source(Clip(0.5));
    s->Play();
    Frames(12);
    EXPECT_NEAR(s->time(), 0.2, 1e-6);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    // The pause lasts 1 s, longer than the clip, so a source that went on counting while paused
    // would already be over.
    Frames(60);
    s->UnPause();  // resumes where it was
    EXPECT_NEAR(s->time(), 0.2, 1e-6);
    // 12 frames before the pause and 17 after make 29 of the clip's 30. The next one ends it.
    Frames(17);
    EXPECT_TRUE(s->isPlaying());
    Frames(1);
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    EXPECT_NEAR(s->time(), 0, 1e-9);
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(Audio, PitchPlaysAResampledCopy) {
    auto clip = Clip(0.5);
    Mix_Chunk* plain = clip->Chunk(1);
    Mix_Chunk* fast = clip->Chunk(2);
    Mix_Chunk* slow = clip->Chunk(0.5f);
    ASSERT_TRUE(plain && fast && slow);
    // Double pitch halves the bytes and half pitch doubles them. The allowance of 8 bytes is two
    // stereo frames of 16-bit samples, for rounding in the resampling.
    EXPECT_NEAR(double(fast->alen), plain->alen / 2.0, 8);
    EXPECT_NEAR(double(slow->alen), plain->alen * 2.0, 8);
    EXPECT_EQ(clip->Chunk(2), fast);  // made once
}

TEST_F(Audio, OverlappingSoundsNeverCutEachOtherOff) {
    auto clip = Clip(2.0);
    // Eight more than the device starts with, so it has to add channels. No frame runs in this
    // test, so every source is still within its 2 s when counted.
    const int n = AudioDevice::kInitialMixChannels + 8;
    std::vector<AudioSource*> sources;
    for (int i = 0; i < n; ++i) {
        sources.push_back(Source(clip));
        sources.back()->Play();
    }
    EXPECT_GE(AudioDevice::mixChannels(), n);
    EXPECT_EQ(Mix_Playing(-1), n);
    for (auto* s : sources) EXPECT_TRUE(s->isPlaying());
}

TEST_F(Audio, EndedSoundsFreeTheirChannels) {
    auto clip = Clip(0.1);
    auto* s = Source(clip);
    s->Play();
    EXPECT_EQ(Mix_Playing(-1), 1);
    Frames(6);  // 0.1 s: over by the clock, though the device may still be mixing it
    // The source knows from the clock that it has ended, but the mixer's channel is given back by
    // the sweep, so the count is read after it.
    AudioSource::SweepEnded();
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(Audio, EveryStartGoesIntoTheReport) {
    RunReport::Start();
    auto* s = Source(Clip(0.5, "button_click"), true);
    s->SetVolume(0.5f);
    // Three frames pass before Play() so that the reported time is 3 / 60 = 0.05 s and a time left
    // at zero would fail.
    Frames(3);
    s->Play();
    auto sounds = RunReport::Build()["sounds"];
    RunReport::Stop();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0]["clip"], "button_click");
    EXPECT_EQ(sounds[0]["loop"], true);
    EXPECT_DOUBLE_EQ(sounds[0]["volume"].get<double>(), 0.5);
    EXPECT_NEAR(sounds[0]["t"].get<double>(), 3.0 / 60, 1e-9);
}

TEST_F(Audio, AnUnloadedClipStopsItsSounds) {
    auto clip = Clip(1);
    auto* s = Source(clip);
    s->Play();
    // The test still holds the clip, so what stops the sound is the unloading and not the release
    // of the last pointer.
    clip->Unload();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(Audio, DestroyingTheObjectStopsTheSound) {
    auto* s = Source(Clip(1));
    s->Play();
    // `s` dangles after this call, so the checks that follow ask the mixer and the static count
    // instead of the source.
    GameObject::DestroyImmediate(&s->gameObject());
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_EQ(AudioSource::playingCount(), 0);
}

}  // namespace

namespace {

// The stream to the sound server stops once nothing has played for a while, and the next sound
// (or a clip that must be converted) starts it again with every channel usable.
TEST_F(Audio, TheStreamStopsWhileNothingPlaysAndTheNextSoundStartsIt) {
    auto clip = Clip(1.0);
    auto* loop = Source(clip, true);
    loop->Play();
    ASSERT_TRUE(AudioDevice::streaming());
    AudioDevice::Tick(10.0);
    AudioDevice::Tick(20.0);
    EXPECT_TRUE(AudioDevice::streaming()) << "a loop that plays keeps the stream";

    loop->Pause();
    AudioDevice::Tick(30.0);
    AudioDevice::Tick(40.0);
    EXPECT_TRUE(AudioDevice::streaming()) << "a paused sound goes on later, so it keeps the stream";

    loop->Stop();
    AudioDevice::Tick(50.0);
    AudioDevice::Tick(50.0 + AudioDevice::kIdleStopSeconds * 0.9);
    EXPECT_TRUE(AudioDevice::streaming());
    AudioDevice::Tick(50.0 + AudioDevice::kIdleStopSeconds);
    EXPECT_FALSE(AudioDevice::streaming());
    EXPECT_TRUE(AudioDevice::isOpen());

    // A sound of another rate needs the mixer's converter, which needs the stream.
    std::string other = Wav(0.3, 8000);
    std::string error;
    auto converted = AudioClip::Decode("other", other.data(), other.size(), &error);
    ASSERT_TRUE(converted) << error;
    AudioDevice::Tick(60.0);
    AudioDevice::Tick(60.0 + AudioDevice::kIdleStopSeconds);
    ASSERT_FALSE(AudioDevice::streaming());
    converted->Unload();  // a scene change frees its clips while the stream is stopped
    EXPECT_FALSE(AudioDevice::streaming());

    // Many sounds at once after a stop: the channels the device had grown to are back.
    std::vector<AudioSource*> sources;
    for (int i = 0; i < AudioDevice::kInitialMixChannels + 4; ++i) {
        sources.push_back(Source(clip));
        sources.back()->Play();
    }
    EXPECT_TRUE(AudioDevice::streaming());
    EXPECT_EQ(Mix_Playing(-1), int(sources.size()));
    for (auto* s : sources) EXPECT_TRUE(s->isPlaying());
}

}  // namespace
