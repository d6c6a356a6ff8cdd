#pragma once
// Sound clips: decoded once to the device's format (engine/audio/AudioDevice.h) and shared.
//
// A clip knows its length in seconds, which is what the game times its sounds by. Playing at
// a pitch other than 1 plays a resampled copy, made on first use and kept with the clip.
//
// Clips of the resource folder are cached by path ("Audios/button_click" finds
// Audios/button_click.wav or .ogg); ReleaseUnused drops the ones only the cache holds.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <SDL2/SDL_mixer.h>

namespace engine {

class AudioClip {
public:
    // Decodes WAV or OGG bytes. nullptr with `error` set when they are not a sound.
    static std::shared_ptr<AudioClip> Decode(const std::string& name, const void* data, size_t size,
                                             std::string* error = nullptr);
    // Wraps samples already in the device's format (interleaved stereo, 44100 Hz).
    static std::shared_ptr<AudioClip> FromSamples(const std::string& name, std::vector<std::int16_t> samples);

    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& name() const { return name_; }
    double length() const { return double(frames()) / 44100.0; }
    size_t frames() const { return samples_.size() / 2; }
    const std::vector<std::int16_t>& samples() const { return samples_; }
    // False once the clip was unloaded with the bundle it came from.
    bool loaded() const { return loaded_; }
    // Frees the samples and stops every sound that plays them.
    void Unload();

    // The mixer chunk for playing at `pitch` (resampled when not 1). nullptr when unloaded.
    Mix_Chunk* Chunk(float pitch);

private:
    AudioClip(std::string name, std::vector<std::int16_t> samples);
    struct Variant {
        std::vector<std::int16_t> samples;
        Mix_Chunk chunk{};
    };
    static void Bind(Variant& v);

    std::string name_;
    std::vector<std::int16_t> samples_;
    Mix_Chunk chunk_{};
    std::map<int, std::unique_ptr<Variant>> pitched_;  // by pitch in thousandths
    bool loaded_ = true;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

class AudioClips {
public:
    // A clip of the resource folder by path without extension; nullptr when there is none
    // (or it cannot be decoded, which is logged with the file).
    static AudioClipPtr Load(const std::string& path);
    static int ReleaseUnused();
    static size_t cachedCount();
    static void Clear();
};

}  // namespace engine
