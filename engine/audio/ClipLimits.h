#pragma once
// What a sound clip may be before anything decodes it.
//
// The mixer converts a clip to the device's format in one go, in memory: a rate of a few hertz
// makes its converter ask for thousands of times the file, and an hour-long file becomes
// hundreds of megabytes of samples. So every clip is looked at first (its header, and for an
// OGG stream its last page) and refused, naming the field, when its rate lies outside what the
// converter handles well or its sound lasts longer than any clip of a game needs.
#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

struct ClipLimits {
    static constexpr std::uint32_t kMinRate = 4000;     // below telephone quality
    static constexpr std::uint32_t kMaxRate = 192000;   // studio masters
    static constexpr std::uint32_t kMaxChannels = 8;
    // The longest clip: 3 minutes are 31 MB of samples at the device's format (our music loops
    // last half a minute).
    static constexpr double kMaxSeconds = 180;

    // Empty when a sound of `rate` Hz and `channels` channels lasting `frames` sample frames is
    // fine; else what is wrong, naming `rateField` / `lengthField` (e.g. "the \"fmt \" chunk's
    // sample rate").
    static std::string Check(std::uint32_t rate, std::uint32_t channels, double frames, const std::string& rateField,
                             const std::string& channelsField, const std::string& lengthField);
};

// The bytes the mixer would be handed (anything but our own WAVs): empty when they are an OGG
// Vorbis stream within the limits; else why they are refused. WAV files are checked by their
// reader (engine/audio/WavFile.h) and pass here.
std::string CheckForMixer(const void* data, std::size_t size);

}  // namespace engine
