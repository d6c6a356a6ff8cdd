#pragma once
// Sound test helpers: WAV files made in memory, and a clean runtime with the (dummy) device.
#include <cmath>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Runtime.h"

namespace audio_test {

// A WAV file of a soft sine tone: 16-bit PCM, `rate` Hz, `channels` channels.
inline std::string Wav(double seconds, int rate = 22050, int channels = 1, double hz = 440) {
    const std::uint32_t frames = std::uint32_t(std::lround(seconds * rate));
    const std::uint32_t dataBytes = frames * std::uint32_t(channels) * 2;
    std::string out;
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&](std::uint16_t v) {
        out.push_back(char(v & 0xff));
        out.push_back(char(v >> 8));
    };
    out += "RIFF";
    u32(36 + dataBytes);
    out += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(std::uint16_t(channels));
    u32(std::uint32_t(rate));
    u32(std::uint32_t(rate * channels * 2));
    u16(std::uint16_t(channels * 2));
    u16(16);
    out += "data";
    u32(dataBytes);
    for (std::uint32_t i = 0; i < frames; ++i) {
        auto s = std::int16_t(std::lround(8000 * std::sin(2 * M_PI * hz * i / rate)));
        for (int c = 0; c < channels; ++c) u16(std::uint16_t(s));
    }
    return out;
}

inline void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Runtime::Get().Frame(1.0 / 60.0);
}

}  // namespace audio_test
