#include "engine/audio/AudioDevice.h"

#include <algorithm>
#include <string>
#include <vector>

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include "engine/core/Log.h"

namespace engine {

namespace {
struct State {
    bool open = false;
    bool initedSubsystem = false;
    bool streaming = false;      // the mixer's stream to the driver is open
    double silentSince = -1.0;   // run time since which no channel played; -1 while one plays
    int channels = 0;
    // Counts on through Close, so a voice from before a reopening cannot match a new one. It
    // starts at 1 because 0 in owner marks an unheld channel.
    std::uint64_t nextTicket = 1;
    std::vector<std::uint64_t> owner;  // ticket of the voice that holds each channel
};
State& S() {
    static State s;
    return s;
}

// Rounds to the nearest mixer step: with a maximum of 128, 0.3 gives 38.9, cut to 38.
int VolumeOf(float v) { return int(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f); }

bool Owns(AudioDevice::Voice v) {
    State& s = S();
    return s.open && v.channel >= 0 && v.channel < int(s.owner.size()) && s.owner[size_t(v.channel)] == v.ticket;
}

bool TryOpen() {
    const char* driver = SDL_GetCurrentAudioDriver();
    const bool silent = driver && std::string(driver) == "dummy";
    // Exactly this format, whatever the hardware prefers: SDL converts behind the mixer.
    return Mix_OpenAudioDevice(AudioDevice::kRate, AUDIO_S16SYS, AudioDevice::kChannels,
                               silent ? AudioDevice::kSilentBufferFrames : AudioDevice::kBufferFrames, nullptr, 0) == 0;
}
// Opens the mixer's stream with the channels the device had before.
bool StartStream() {
    State& s = S();
    if (s.streaming) return true;
    if (!TryOpen()) {
        Log::Warning(std::string("The sound device could not start again: ") + Mix_GetError());
        return false;
    }
    s.channels = Mix_AllocateChannels(std::max(AudioDevice::kInitialMixChannels, s.channels));
    s.owner.assign(size_t(s.channels), 0);
    s.streaming = true;
    s.silentSince = -1.0;
    return true;
}

void StopStream() {
    State& s = S();
    if (!s.streaming) return;
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    // No channel plays, so no voice owns one any more: old tickets find nothing.
    std::fill(s.owner.begin(), s.owner.end(), 0);
    s.streaming = false;
}
}  // namespace

bool AudioDevice::Open() {
    State& s = S();
    // Decoding needs the stream too (the mixer converts to what the stream takes).
    if (s.open) return StartStream();
    bool ok = false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        s.initedSubsystem = true;
        ok = TryOpen();
        if (!ok) {
            Log::Warning(std::string("No sound device (") + Mix_GetError() + "); sounds play silently");
            SDL_AudioQuit();
        }
    } else {
        Log::Warning(std::string("No sound system (") + SDL_GetError() + "); sounds play silently");
    }
    if (!ok) {
        // The silent stand-in keeps every clip decodable and every source playable.
        if (SDL_AudioInit("dummy") == 0) ok = TryOpen();
        if (!ok) {
            Log::Error(std::string("The silent sound device cannot be opened either: ") + SDL_GetError());
            return false;
        }
    }
    s.open = true;
    s.streaming = true;
    s.silentSince = -1.0;
    s.channels = Mix_AllocateChannels(kInitialMixChannels);
    s.owner.assign(size_t(s.channels), 0);
    return true;
}

void AudioDevice::Close() {
    State& s = S();
    if (!s.open) return;
    StopStream();
    if (s.initedSubsystem && SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.initedSubsystem = false;
    s.open = false;
    s.channels = 0;
    s.owner.clear();
}

bool AudioDevice::isOpen() { return S().open; }

std::string AudioDevice::driver() {
    if (!S().open) return {};
    const char* d = SDL_GetCurrentAudioDriver();
    return d ? d : "";
}

int AudioDevice::mixChannels() { return S().channels; }

bool AudioDevice::streaming() { return S().open && S().streaming; }

void AudioDevice::Tick(double now) {
    State& s = S();
    if (!s.open || !s.streaming) return;
    // A paused channel counts as playing: its sound goes on where it stopped.
    if (Mix_Playing(-1) > 0 || Mix_PlayingMusic()) {
        s.silentSince = -1.0;
        return;
    }
    if (s.silentSince < 0.0 || now < s.silentSince) s.silentSince = now;
    else if (now - s.silentSince >= kIdleStopSeconds) StopStream();
}

AudioDevice::Voice AudioDevice::Play(Mix_Chunk* chunk, bool loop, float volume) {
    State& s = S();
    if (!chunk || (!s.open && !Open())) return {};
    if (!StartStream()) return {};
    s.silentSince = -1.0;
    int ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (ch < 0) {
        // Every channel is busy: double them rather than cut a sound off.
        s.channels = Mix_AllocateChannels(std::max(kInitialMixChannels, s.channels * 2));
        s.owner.resize(size_t(s.channels), 0);
        ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        if (ch < 0) {
            Log::Warning(std::string("A sound could not start: ") + Mix_GetError());
            return {};
        }
    }
    if (ch >= int(s.owner.size())) s.owner.resize(size_t(ch) + 1, 0);
    Mix_Volume(ch, VolumeOf(volume));
    Voice v{ch, s.nextTicket++};
    s.owner[size_t(ch)] = v.ticket;
    return v;
}

void AudioDevice::Halt(Voice v) {
    if (!Owns(v)) return;
    Mix_HaltChannel(v.channel);
    // Cleared at once, so a second Halt or a late SetVolume with this voice does nothing.
    S().owner[size_t(v.channel)] = 0;
}

void AudioDevice::Pause(Voice v) {
    if (Owns(v)) Mix_Pause(v.channel);
}

void AudioDevice::Resume(Voice v) {
    if (Owns(v)) Mix_Resume(v.channel);
}

void AudioDevice::SetVolume(Voice v, float volume) {
    if (Owns(v)) Mix_Volume(v.channel, VolumeOf(volume));
}

void AudioDevice::HaltChunk(const Mix_Chunk* chunk) {
    State& s = S();
    // A stopped stream plays nothing (and the mixer has no channels to ask then).
    if (!s.open || !s.streaming || !chunk) return;
    for (int i = 0; i < s.channels; ++i)
        if (Mix_GetChunk(i) == chunk) {
            Mix_HaltChannel(i);
            s.owner[size_t(i)] = 0;
        }
}

}  // namespace engine
