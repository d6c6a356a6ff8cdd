// Our clips' WAV files read in place (from bytes, or from the resource folder a piece at a
// time): the same samples the mixer would make, and files whose chunks do not add up refused with
// the chunk and field named; clips of an extreme rate or length refused before the mixer sees them.
#include <SDL2/SDL_mixer.h>

#include <gtest/gtest.h>

#include <cstring>

#include "audio_fixture.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/ClipLimits.h"
#include "engine/audio/WavFile.h"
#include "support/LogCapture.h"
#include "support/TempAssets.h"

using namespace engine;
using audio_test::Wav;

namespace {

void PutU32(std::string& s, size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + size_t(i)] = char((v >> (8 * i)) & 0xff);
}
void PutU16(std::string& s, size_t at, std::uint16_t v) {
    s[at] = char(v & 0xff);
    s[at + 1] = char(v >> 8);
}
std::string Chunk(const std::string& id, const std::string& body) {
    std::string c = id + "    " + body;
    PutU32(c, 4, std::uint32_t(body.size()));
    if (body.size() % 2) c.push_back('\0');  // chunks are padded to an even length
    return c;
}
// The layout Wav() writes: "RIFF" size "WAVE", "fmt " (16 bytes) at 12, "data" at 36.
constexpr size_t kFmt = 12, kData = 36;

class WavFile : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::Get().Reset();
        ASSERT_TRUE(AudioDevice::Open());
        AudioClips::Clear();
    }
    void TearDown() override {
        AudioClips::Clear();
        Runtime::Get().Reset();
    }
    // The mixer's own reading of the same bytes.
    static std::vector<std::int16_t> MixerSamples(const std::string& bytes) {
        Mix_Chunk* c = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
        EXPECT_TRUE(c) << Mix_GetError();
        if (!c) return {};
        std::vector<std::int16_t> out(c->alen / 2);
        std::memcpy(out.data(), c->abuf, out.size() * 2);
        Mix_FreeChunk(c);
        return out;
    }
};

// The largest difference of two sample lists; a different length counts as a large one.
int Worst(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b) {
    if (a.size() != b.size()) return 1 << 20;
    int worst = 0;
    for (size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    return worst;
}

// Files as other tools write them: a list chunk before the samples, an odd-sized chunk with its
// pad byte, an extensible header, a partial frame at the end. All are read in place, and come
// out as the mixer reads them.
TEST_F(WavFile, OurFormatIsReadInPlaceWithTheMixersSamples) {
    struct Case {
        const char* what;
        int channels;
        std::string bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"mono", 1, Wav(0.2, 44100, 1)});
    cases.push_back({"stereo", 2, Wav(0.2, 44100, 2)});
    {
        std::string w = Wav(0.2, 44100, 2);
        std::string listed = w.substr(0, kData) + Chunk("LIST", "INFOabc") + w.substr(kData);
        PutU32(listed, 4, std::uint32_t(listed.size() - 8));
        cases.push_back({"a list chunk of odd length before the samples", 2, listed});
    }
    {
        std::string w = Wav(0.2, 44100, 1);
        // WAVE_FORMAT_EXTENSIBLE: a 40-byte "fmt " chunk whose subformat GUID starts with PCM's tag.
        std::string fmt = w.substr(kFmt + 8, 16);
        PutU16(fmt, 0, 0xFFFE);
        fmt += std::string("\x16\0\x10\0\x04\0\0\0", 8);
        fmt += std::string("\x01\0\0\0\0\0\x10\0\x80\0\0\xaa\0\x38\x9b\x71", 16);
        std::string ext = w.substr(0, kFmt) + Chunk("fmt ", fmt) + w.substr(kData);
        PutU32(ext, 4, std::uint32_t(ext.size() - 8));
        cases.push_back({"an extensible header", 1, ext});
    }
    {
        std::string w = Wav(0.2, 44100, 2);
        w += "\x01\x02";  // half a frame more, counted in the chunk's size
        PutU32(w, kData + 4, std::uint32_t(w.size() - kData - 8));
        PutU32(w, 4, std::uint32_t(w.size() - 8));
        cases.push_back({"a partial frame at the end", 2, w});
    }
    for (auto& c : cases) {
        MemoryBytes in(c.bytes.data(), c.bytes.size());
        WavRead wav = ReadDeviceFormatWav(in);
        ASSERT_EQ(wav.result, WavRead::Result::Samples) << c.what << ": " << wav.error;
        EXPECT_LE(Worst(wav.samples, MixerSamples(c.bytes)), 1) << c.what;  // the mixer rounds through floats
        EXPECT_EQ(wav.samples.size(), size_t(8820) * 2) << c.what;  // 0.2 s, two channels
    }
}

// What the mixer must convert, and what is no WAV at all, is left to it.
TEST_F(WavFile, OtherFormatsAreLeftToTheMixer) {
    std::string eightBit = Wav(0.1, 44100, 1);
    PutU16(eightBit, kFmt + 8 + 12, 1);  // block align
    PutU16(eightBit, kFmt + 8 + 14, 8);  // bits
    for (const std::string& bytes : {Wav(0.1, 22050, 1), Wav(0.1, 48000, 2), eightBit, std::string("OggS....")}) {
        MemoryBytes in(bytes.data(), bytes.size());
        EXPECT_EQ(ReadDeviceFormatWav(in).result, WavRead::Result::OtherFormat) << bytes.substr(0, 4);
    }
}

TEST_F(WavFile, ChunksThatDoNotAddUpNameTheFieldAtFault) {
    const std::string good = Wav(0.1, 44100, 2);
    auto with = [&](auto change) {
        std::string b = good;
        change(b);
        return b;
    };
    struct Case {
        const char* what;
        std::string bytes;
        const char* error;
    } cases[] = {
        {"cut short in its samples", good.substr(0, good.size() - 1000), "the \"data\" chunk claims 17640 bytes, only 16640 follow"},
        {"cut short before the samples", good.substr(0, kData), "without a \"data\" chunk"},
        {"no format", good.substr(0, kFmt) + good.substr(kData), "the \"data\" chunk comes before the \"fmt \" chunk"},
        {"nothing but the header", good.substr(0, kFmt), "without a \"fmt \" chunk"},
        {"a short format", with([](std::string& b) { PutU32(b, kFmt + 4, 12); }), "the \"fmt \" chunk is 12 bytes, fewer than 16"},
        {"no channels", with([](std::string& b) { PutU16(b, kFmt + 8 + 2, 0); }), "the \"fmt \" chunk's channels is 0"},
        {"a block that does not fit", with([](std::string& b) { PutU16(b, kFmt + 8 + 12, 3); }),
         "the \"fmt \" chunk's block align is 3, not 4 for 2 channels of 16 bits"},
        {"a chunk longer than the file", good.substr(0, kData) + "LIST" + std::string("\xff\xff\0\0abcd", 8),
         "the \"LIST\" chunk claims 65535 bytes, more than the file holds"},
    };
    for (auto& c : cases) {
        MemoryBytes in(c.bytes.data(), c.bytes.size());
        WavRead wav = ReadDeviceFormatWav(in);
        EXPECT_EQ(wav.result, WavRead::Result::Broken) << c.what;
        EXPECT_NE(wav.error.find(c.error), std::string::npos) << c.what << ": " << wav.error;
        EXPECT_TRUE(wav.samples.empty()) << c.what;
        // The same through the clip decoder: an error, no clip.
        std::string error;
        EXPECT_FALSE(AudioClip::Decode("x", c.bytes.data(), c.bytes.size(), &error)) << c.what;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    }
}

// A WAV of `frames` sample frames of a flat level, with any header values.
std::string WavOf(std::uint32_t rate, std::uint16_t channels, std::uint32_t frames, std::uint16_t bits = 16) {
    std::string w = Wav(0, 44100, 1);
    const std::uint32_t bytes = frames * channels * (bits / 8u);
    PutU16(w, kFmt + 8 + 2, channels);
    PutU32(w, kFmt + 8 + 4, rate);
    PutU16(w, kFmt + 8 + 12, std::uint16_t(channels * (bits / 8u)));
    PutU16(w, kFmt + 8 + 14, bits);
    PutU32(w, kData + 4, bytes);
    PutU32(w, 4, std::uint32_t(36 + bytes));
    return w + std::string(bytes, '\x40');
}

// An OGG stream as far as the limits look: a first page holding the Vorbis identification
// header, and a last page whose granule position is the length in sample frames.
std::string Ogg(std::uint32_t rate, std::uint8_t channels, std::uint64_t frames) {
    auto page = [](std::uint64_t granule, const std::string& body) {
        std::string p = "OggS";
        p += std::string(1, '\0') + std::string(1, '\2');
        for (int i = 0; i < 8; ++i) p.push_back(char((granule >> (8 * i)) & 0xff));
        p += std::string("\x07\0\0\0", 4) + std::string(8, '\0');  // serial 7, sequence, checksum
        p.push_back(char(1));
        p.push_back(char(body.size()));
        return p + body;
    };
    std::string id = "\x01vorbis" + std::string(4, '\0') + std::string(1, char(channels)) + std::string(4, '\0') +
                     std::string(12, '\0') + "\x01";
    PutU32(id, 12, rate);
    return page(0, id) + page(frames / 2, std::string(40, 'x')) + page(frames, std::string(40, 'y'));
}

// A rate far from what the mixer converts sanely, or a sound that would decode to hundreds of
// megabytes, is refused from the header (the field named), before the mixer sees the bytes:
// WAVs of our format and of others, and OGG streams by their header and last page.
TEST_F(WavFile, ClipsOfAnExtremeRateOrLengthAreRefusedNamingTheField) {
    const std::uint32_t longest = std::uint32_t(ClipLimits::kMaxSeconds);
    struct Case {
        const char* what;
        std::string bytes;
        const char* error;  // empty: the clip is fine
    } cases[] = {
        {"1 Hz", WavOf(1, 1, 200), "the \"fmt \" chunk's sample rate is 1 Hz, outside the 4000-192000 Hz"},
        {"4 MHz", WavOf(4'000'000, 2, 2000), "the \"fmt \" chunk's sample rate is 4000000 Hz"},
        {"too many channels", WavOf(44100, 300, 10), "the \"fmt \" chunk's channels is 300, not 1 to 8"},
        {"longer than a clip may last, 8 bits", WavOf(4000, 1, 4000 * (longest + 1), 8),
         "the \"data\" chunk's size of 724000 bytes makes 181.0 s of sound"},
        {"the lowest rate, the longest clip", WavOf(4000, 1, 4000 * longest, 8), ""},
        {"an OGG at 1 Hz", Ogg(1, 2, 100), "the Vorbis header's sample rate is 1 Hz"},
        {"an OGG of an hour", Ogg(44100, 2, 44100ull * 3600), "the last OGG page's granule position makes 3600.0 s"},
        {"an OGG of no channels", Ogg(44100, 0, 100), "the Vorbis header's channels is 0"},
        {"an MP3", "ID3\x04" + std::string(200, '\0'), "neither a WAV file nor an OGG Vorbis stream"},
    };
    for (auto& c : cases) {
        std::string error;
        auto clip = AudioClip::Decode("x", c.bytes.data(), c.bytes.size(), &error);
        if (!*c.error) {
            EXPECT_TRUE(clip) << c.what << ": " << error;
            continue;
        }
        EXPECT_FALSE(clip) << c.what;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
        if (c.bytes.rfind("OggS", 0) == 0) {
            EXPECT_EQ(CheckForMixer(c.bytes.data(), c.bytes.size()), error) << c.what;
        }
    }
    // Within the limits the OGG check lets the stream through to the mixer.
    const std::string fine = Ogg(44100, 2, 44100 * 30);
    EXPECT_EQ(CheckForMixer(fine.data(), fine.size()), "");
}

// From the resource folder the file is read a piece at a time, straight into the clip: the same
// samples as from its bytes; a broken file is named with the field, and the game goes on.
TEST_F(WavFile, ClipsOfTheFolderAreReadFromTheFile) {
    testing_support::TempAssets assets;
    const std::string mono = Wav(0.3, 44100, 1), other = Wav(0.3, 22050, 1);
    std::string cut = Wav(0.3, 44100, 2);
    cut.resize(cut.size() / 2);
    assets.Write("resources/Audios/mono.wav", mono);
    assets.Write("resources/Audios/other.wav", other);
    assets.Write("resources/Audios/cut.wav", cut);
    assets.Write("resources/Audios/slow.wav", WavOf(2, 1, 300));
    ASSERT_TRUE(assets.Mount());
    testing_support::LogCapture log;

    auto clip = AudioClips::Load("Audios/mono");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), "mono");
    auto fromBytes = AudioClip::Decode("mono", mono.data(), mono.size());
    ASSERT_TRUE(fromBytes);
    EXPECT_TRUE(clip->samples() == fromBytes->samples());
    EXPECT_LE(Worst(clip->samples(), MixerSamples(mono)), 1);
    auto converted = AudioClips::Load("Audios/other");  // through the mixer's converter
    ASSERT_TRUE(converted);
    EXPECT_NEAR(converted->length(), 0.3, 0.001);

    EXPECT_FALSE(AudioClips::Load("Audios/cut"));
    const std::string errors = log.Errors();
    EXPECT_NE(errors.find((assets.root() / "resources/Audios/cut.wav").string() + ": not a sound clip: the \"data\" chunk claims"),
              std::string::npos)
        << errors;
    EXPECT_FALSE(AudioClips::Load("Audios/slow"));
    EXPECT_NE(log.Errors().find((assets.root() / "resources/Audios/slow.wav").string() +
                                ": not a sound clip: the \"fmt \" chunk's sample rate is 2 Hz"),
              std::string::npos)
        << log.Errors();
    EXPECT_EQ(log.Count(LogLevel::Error), 2) << log.Errors();
    EXPECT_EQ(AudioClips::cachedCount(), 2u);
}

}  // namespace
