/*
 * Judges a clip by its header fields before anything decodes it, answering with an empty string or
 * the reason for refusal. CheckForMixer lets WAV files through, takes channels and rate from an
 * OGG stream's first page and the length from its last, then hands them to Check, which applies
 * the limits.
 */
#include "engine/audio/ClipLimits.h"

#include <cstdio>
#include <cstring>

namespace engine {

namespace {

// The top byte is widened before its shift, since 24 places could push it into an int's sign bit.
// Bytes 44 AC 00 00 (hex) give 44100.
std::uint32_t U32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24; }
std::uint64_t U64(const unsigned char* p) { return U32(p) | std::uint64_t(U32(p + 4)) << 32; }

std::string Seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", s);
    return buf;
}

// An OGG page: "OggS", version, flags, granule position (8), serial (4), sequence (4), checksum
// (4), segment count, segment table, then the page's data.
constexpr std::size_t kPageHeader = 27;

}  // namespace

std::string ClipLimits::Check(std::uint32_t rate, std::uint32_t channels, double frames, const std::string& rateField,
                              const std::string& channelsField, const std::string& lengthField) {
    if (rate < kMinRate || rate > kMaxRate)
        return rateField + " is " + std::to_string(rate) + " Hz, outside the " + std::to_string(kMinRate) + "-" +
               std::to_string(kMaxRate) + " Hz a clip may have";
    if (channels == 0 || channels > kMaxChannels)
        return channelsField + " is " + std::to_string(channels) + ", not 1 to " + std::to_string(kMaxChannels);
    // The rate test above has ruled out a zero divisor. At 44100 Hz, 7938000 frames make exactly
    // 180 s and still pass.
    const double seconds = frames / double(rate);
    if (seconds > kMaxSeconds)
        return lengthField + " makes " + Seconds(seconds) + " s of sound, more than the " + Seconds(kMaxSeconds) +
               " s a clip may last";
    return {};
}

std::string CheckForMixer(const void* data, std::size_t size) {
    const auto* b = static_cast<const unsigned char*>(data);
    if (size >= 12 && std::memcmp(b, "RIFF", 4) == 0 && std::memcmp(b + 8, "WAVE", 4) == 0) return {};
    if (size < 4 || std::memcmp(b, "OggS", 4) != 0) return "neither a WAV file nor an OGG Vorbis stream";
    // The first page holds the identification header alone: 1 "vorbis", version, channels, rate.
    if (size < kPageHeader) return "the OGG stream ends inside its first page";
    // The packet starts after the segment table: with one segment, at byte 28. The 16 bytes
    // required reach just to the end of the rate field.
    const std::size_t segments = b[26], body = kPageHeader + segments;
    if (size < body + 16 || b[body] != 1 || std::memcmp(b + body + 1, "vorbis", 6) != 0)
        return "the OGG stream's first packet is not a Vorbis identification header";
    const std::uint32_t channels = b[body + 11], rate = U32(b + body + 12);
    const std::uint32_t serial = U32(b + 14);
    // The length: the granule position (sample frames so far) of the stream's last page.
    std::uint64_t granule = 0;
    bool found = false;
    // Walks backwards from the last offset where a whole page header fits, down to 0; the size
    // check above keeps the subtraction from wrapping. Comparing serials passes over pages of
    // other streams in the same file.
    for (std::size_t at = size - kPageHeader + 1; at-- > 0;) {
        if (b[at] == 'O' && std::memcmp(b + at, "OggS", 4) == 0 && U32(b + at + 14) == serial) {
            granule = U64(b + at + 6);
            found = true;
            break;
        }
    }
    // All bits set is Ogg's mark for a page on which no packet ends, so it tells no length.
    if (!found || granule == ~std::uint64_t(0)) return "the OGG stream's last page has no granule position";
    return ClipLimits::Check(rate, channels, double(granule), "the Vorbis header's sample rate",
                             "the Vorbis header's channels", "the last OGG page's granule position");
}

}  // namespace engine
