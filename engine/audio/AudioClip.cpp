#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <SDL2/SDL.h>

#include "engine/assets/Bundle.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SearchPath.h"
#include "engine/assets/SharedCache.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/ClipLimits.h"
#include "engine/audio/WavFile.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// Reads a search-path file for the WAV reader, a piece at a time.
class StreamBytes final : public ByteInput {
public:
    explicit StreamBytes(SearchPath::Reader& r) : r_(r) {}
    std::size_t Read(void* out, std::size_t n) override { return r_.Read(out, n); }
    bool Skip(std::uint64_t n) override { return r_.Skip(n); }
    std::uint64_t remaining() const override { return r_.length() - r_.position(); }

private:
    SearchPath::Reader& r_;
};

}  // namespace

AudioClip::AudioClip(std::string name, std::vector<std::int16_t> samples)
    : name_(std::move(name)), samples_(std::move(samples)) {
    chunk_.allocated = 0;  // the samples are ours, the mixer never frees them
    chunk_.abuf = reinterpret_cast<Uint8*>(samples_.data());
    chunk_.alen = Uint32(samples_.size() * sizeof(std::int16_t));
    chunk_.volume = MIX_MAX_VOLUME;
}

AudioClip::~AudioClip() { Unload(); }

std::shared_ptr<AudioClip> AudioClip::FromSamples(const std::string& name, std::vector<std::int16_t> samples) {
    if (samples.size() % 2) samples.push_back(0);
    return std::shared_ptr<AudioClip>(new AudioClip(name, std::move(samples)));
}

std::shared_ptr<AudioClip> AudioClip::Decode(const std::string& name, const void* data, size_t size, std::string* error) {
    auto fail = [&](std::string why) -> std::shared_ptr<AudioClip> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    if (!data || size == 0) return fail("the file is empty");
    if (size > 0x7fffffff) return fail("the file is too large");
    // The mixer decodes into the device's format, so the device must be open.
    if (!AudioDevice::Open()) return fail("no sound device");
    // Our own clips are read in place; the mixer's loader would copy the whole file first, and
    // its converter hold four times the file while it works (11 MB for a 32 s music loop).
    MemoryBytes bytes(data, size);
    WavRead wav = ReadDeviceFormatWav(bytes);
    if (wav.result == WavRead::Result::Samples) return FromSamples(name, std::move(wav.samples));
    if (wav.result == WavRead::Result::Broken) return fail(wav.error);
    // Anything else goes to the mixer, which decodes it whole: only what it can take sanely.
    if (auto why = CheckForMixer(data, size); !why.empty()) return fail(why);
    SDL_RWops* rw = SDL_RWFromConstMem(data, int(size));
    if (!rw) return fail(SDL_GetError());
    Mix_Chunk* decoded = Mix_LoadWAV_RW(rw, 1);
    if (!decoded) return fail(Mix_GetError());
    std::vector<std::int16_t> samples(decoded->alen / sizeof(std::int16_t));
    // A sound of no samples has no buffer at all.
    if (!samples.empty()) std::memcpy(samples.data(), decoded->abuf, samples.size() * sizeof(std::int16_t));
    Mix_FreeChunk(decoded);
    return FromSamples(name, std::move(samples));
}

void AudioClip::Unload() {
    if (!loaded_) return;
    AudioDevice::HaltChunk(&chunk_);
    for (auto& [k, v] : pitched_) AudioDevice::HaltChunk(&v->chunk);
    pitched_.clear();
    samples_.clear();
    samples_.shrink_to_fit();
    chunk_.abuf = nullptr;
    chunk_.alen = 0;
    loaded_ = false;
}

void AudioClip::Bind(Variant& v) {
    v.chunk.allocated = 0;
    v.chunk.abuf = reinterpret_cast<Uint8*>(v.samples.data());
    v.chunk.alen = Uint32(v.samples.size() * sizeof(std::int16_t));
    v.chunk.volume = MIX_MAX_VOLUME;
}

Mix_Chunk* AudioClip::Chunk(float pitch) {
    if (!loaded_ || samples_.empty()) return nullptr;
    int key = int(std::lround(double(pitch) * 1000.0));
    if (key == 1000 || key <= 0) return &chunk_;
    auto& slot = pitched_[key];
    if (!slot) {
        // Linear interpolation between neighbouring frames: a higher pitch reads the clip
        // faster, so the copy is shorter by the same factor.
        const double step = key / 1000.0;
        const size_t in = frames();
        const size_t out = std::max<size_t>(1, size_t(std::floor(double(in) / step)));
        slot = std::make_unique<Variant>();
        slot->samples.resize(out * 2);
        for (size_t i = 0; i < out; ++i) {
            double pos = double(i) * step;
            size_t a = std::min(in - 1, size_t(pos));
            size_t b = std::min(in - 1, a + 1);
            double f = pos - double(a);
            for (int c = 0; c < 2; ++c) {
                double v = samples_[a * 2 + c] * (1.0 - f) + samples_[b * 2 + c] * f;
                slot->samples[i * 2 + c] = std::int16_t(std::clamp(std::lround(v), -32768L, 32767L));
            }
        }
        Bind(*slot);
    }
    return &slot->chunk;
}

// --- The resource folder's clips --------------------------------------------------------------

namespace {
std::map<std::string, AudioClipPtr>& Cache() {
    static std::map<std::string, AudioClipPtr> cache;
    return cache;
}

[[maybe_unused]] const bool kReleaser = Resources::AddCache("audio clips", [] { return AudioClips::ReleaseUnused(); });

AudioClipPtr DecodeEntry(const std::string& name, const std::string& bytes, const std::string& origin) {
    std::string error;
    auto clip = AudioClip::Decode(name, bytes.data(), bytes.size(), &error);
    if (!clip) Log::Error(origin + ": not a sound clip: " + error);
    return clip;
}

// Clips inside bundles are found by their plain name with either extension.
[[maybe_unused]] const bool kBundleLoader = BundleLoaders::Register<AudioClip>(
    {".wav", ".ogg"},
    [](const std::string& name, const std::string& bytes, const std::string& origin) -> std::shared_ptr<void> {
        return DecodeEntry(name, bytes, origin);
    },
    [](const std::shared_ptr<void>& asset) { static_cast<AudioClip*>(asset.get())->Unload(); });
}  // namespace

AudioClipPtr AudioClips::Load(const std::string& path) {
    auto& cache = Cache();
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    const std::string name = std::filesystem::path(path).filename().string();
    // Through the search path: an open bundle's resources/Audios/ first, then the folder. A WAV
    // in the device's format is read from the file straight into the clip's samples, so loading
    // a music loop costs the loop and not the file on top.
    if (auto stream = Resources::Open(path, {".wav", ".ogg"}); stream && stream->ext == std::string(".wav")) {
        StreamBytes in(*stream->reader);
        WavRead wav = ReadDeviceFormatWav(in);
        if (wav.result == WavRead::Result::Broken) {
            Log::Error(stream->origin + ": not a sound clip: " + wav.error);
            return nullptr;
        }
        if (wav.result == WavRead::Result::Samples) {
            auto clip = AudioClip::FromSamples(name, std::move(wav.samples));
            cache[path] = clip;
            return clip;
        }
    }
    auto file = Resources::Read(path, {".wav", ".ogg"});
    if (!file) return nullptr;
    auto clip = DecodeEntry(name, file->bytes, file->origin);
    if (clip) cache[path] = clip;
    return clip;
}

int AudioClips::ReleaseUnused() {
    return DropUnreferenced(Cache());
}

size_t AudioClips::cachedCount() { return Cache().size(); }
void AudioClips::Clear() { Cache().clear(); }

}  // namespace engine
