#include "engine/audio/WavFile.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/ClipLimits.h"

namespace engine {

std::size_t MemoryBytes::Read(void* out, std::size_t n) {
    n = std::min(n, size_ - pos_);
    if (n) std::memcpy(out, data_ + pos_, n);
    pos_ += n;
    return n;
}

bool MemoryBytes::Skip(std::uint64_t n) {
    if (n > remaining()) {
        pos_ = size_;
        return false;
    }
    pos_ += std::size_t(n);
    return true;
}

namespace {

std::uint32_t U32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24; }
std::uint16_t U16(const unsigned char* p) { return std::uint16_t(p[0] | p[1] << 8); }

constexpr std::uint16_t kPcm = 1, kExtensible = 0xFFFE;

struct Format {
    std::uint16_t tag = 0, channels = 0, blockAlign = 0, bits = 0;
    std::uint32_t rate = 0;
};

std::string Quoted(const unsigned char* id) {
    std::string s = "\"";
    for (int i = 0; i < 4; ++i) s.push_back(id[i] >= 32 && id[i] < 127 ? char(id[i]) : '?');
    return s + "\"";
}

WavRead Broken(std::string why) {
    WavRead r;
    r.result = WavRead::Result::Broken;
    r.error = std::move(why);
    return r;
}

// The sample frames of the "data" chunk, `bytes` long, straight into stereo samples.
WavRead ReadFrames(ByteInput& in, const Format& f, std::uint32_t bytes) {
    const std::size_t frames = bytes / f.blockAlign;  // a partial frame at the end is dropped, as the mixer does
    WavRead r;
    r.result = WavRead::Result::Samples;
    r.samples.resize(frames * AudioDevice::kChannels);
    // A mono file is read into the upper half and spread forward: frame i's two samples land at
    // 2i and 2i+1, never past the mono sample frames + i still to be read.
    std::int16_t* to = r.samples.data() + (f.channels == 1 ? frames : 0);
    const std::size_t want = frames * f.blockAlign;
    if (in.Read(to, want) != want)
        return Broken("the \"data\" chunk could not be read to its end (" + std::to_string(bytes) + " bytes)");
    if constexpr (std::endian::native == std::endian::big) {
        for (std::size_t i = 0; i < frames * f.channels; ++i) {
            auto u = std::uint16_t(to[i]);
            to[i] = std::int16_t(std::uint16_t(u << 8 | u >> 8));
        }
    }
    if (f.channels == 1) {
        std::int16_t* s = r.samples.data();
        for (std::size_t i = 0; i < frames; ++i) {
            const std::int16_t v = s[frames + i];
            s[2 * i] = v;
            s[2 * i + 1] = v;
        }
    }
    return r;
}

}  // namespace

WavRead ReadDeviceFormatWav(ByteInput& in) {
    unsigned char head[12];
    if (in.Read(head, sizeof head) != sizeof head || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0)
        return {};  // not a WAV: the mixer knows what else it might be
    Format f;
    bool haveFormat = false;
    for (;;) {
        unsigned char chunk[8];
        const std::size_t got = in.Read(chunk, sizeof chunk);
        if (got != sizeof chunk) {
            if (!haveFormat) return Broken("the file ends without a \"fmt \" chunk");
            return Broken("the file ends without a \"data\" chunk");
        }
        const std::uint32_t size = U32(chunk + 4);
        const std::uint64_t padded = std::uint64_t(size) + (size & 1);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16) return Broken("the \"fmt \" chunk is " + std::to_string(size) + " bytes, fewer than 16");
            if (size > in.remaining())
                return Broken("the \"fmt \" chunk claims " + std::to_string(size) + " bytes, only " +
                              std::to_string(in.remaining()) + " follow");
            unsigned char fmt[40] = {};
            const std::size_t keep = std::min<std::size_t>(size, sizeof fmt);
            if (in.Read(fmt, keep) != keep || !in.Skip(padded - keep))
                return Broken("the \"fmt \" chunk could not be read");
            f.tag = U16(fmt);
            f.channels = U16(fmt + 2);
            f.rate = U32(fmt + 4);
            f.blockAlign = U16(fmt + 12);
            f.bits = U16(fmt + 14);
            // An extensible header names its real format in the first two bytes of its subformat.
            if (f.tag == kExtensible && keep >= 26) f.tag = U16(fmt + 24);
            if (f.channels == 0) return Broken("the \"fmt \" chunk's channels is 0");
            if (f.tag == kPcm && f.bits > 0 && f.blockAlign != f.channels * ((f.bits + 7) / 8))
                return Broken("the \"fmt \" chunk's block align is " + std::to_string(f.blockAlign) + ", not " +
                              std::to_string(f.channels * ((f.bits + 7) / 8)) + " for " + std::to_string(f.channels) +
                              " channels of " + std::to_string(f.bits) + " bits");
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) return Broken("the \"data\" chunk comes before the \"fmt \" chunk");
            // Checked before anything is allocated for it.
            if (size > in.remaining())
                return Broken("the \"data\" chunk claims " + std::to_string(size) + " bytes, only " +
                              std::to_string(in.remaining()) + " follow (the file is cut short)");
            // The rate and length are checked for every file, ours or the mixer's: a rate of a
            // few hertz or an hour of sound would cost the converter (or the clip) gigabytes.
            // A compressed format packs a frame into fewer bytes than its block, so its frames
            // are reckoned from the bits per sample (4 for ADPCM), never fewer than it holds.
            const double frames = f.tag == kPcm && f.blockAlign
                                      ? double(size / f.blockAlign)
                                      : double(size) * 8.0 / (double(f.channels) * (f.bits ? f.bits : 4));
            if (auto why = ClipLimits::Check(f.rate, f.channels, frames, "the \"fmt \" chunk's sample rate",
                                             "the \"fmt \" chunk's channels", "the \"data\" chunk's size of " +
                                                                                   std::to_string(size) + " bytes");
                !why.empty())
                return Broken(why);
            const bool ours = f.tag == kPcm && f.bits == 16 && f.rate == std::uint32_t(AudioDevice::kRate) &&
                              (f.channels == 1 || f.channels == AudioDevice::kChannels);
            if (!ours) return {};
            return ReadFrames(in, f, size);
        } else if (!in.Skip(padded)) {
            // A chunk we do not read (a list of names, say), but it must fit the file.
            return Broken("the " + Quoted(chunk) + " chunk claims " + std::to_string(size) + " bytes, more than the file holds");
        }
    }
}

}  // namespace engine
