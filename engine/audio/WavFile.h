#pragma once
// Our own clips' WAV files read straight into a clip's samples.
//
// The content build writes every clip as 16-bit PCM at the device's rate, mono or stereo. Such a
// file needs no converter: its sample frames are read from the bytes (or from the file, a piece
// at a time) into the clip's vector, mono ones then spread to both channels in place, so a clip
// costs its samples and nothing on top while it is read. Any other WAV (another rate, 8 or 24
// bits, compressed) is left to the mixer, and so is anything that is not a WAV at all (OGG).
//
// A file that says it is a WAV but whose chunks do not add up (no "fmt " chunk, a "data" chunk
// longer than the file, a block size that does not fit the channels) is refused with a message
// naming the chunk and field at fault, and so is one whose rate or length lies outside what a
// clip may have (engine/audio/ClipLimits.h), whatever its format.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Bytes read in order from the start of a file.
class ByteInput {
public:
    virtual ~ByteInput() = default;
    // Reads up to `n` bytes; fewer only at the end (or on a read error).
    virtual std::size_t Read(void* out, std::size_t n) = 0;
    // Skips `n` bytes; false when fewer are left.
    virtual bool Skip(std::uint64_t n) = 0;
    // Bytes not yet read.
    virtual std::uint64_t remaining() const = 0;
};

// Bytes already in memory (a bundle's entry, a test's file).
class MemoryBytes final : public ByteInput {
public:
    MemoryBytes(const void* data, std::size_t size) : data_(static_cast<const unsigned char*>(data)), size_(size) {}
    std::size_t Read(void* out, std::size_t n) override;
    bool Skip(std::uint64_t n) override;
    std::uint64_t remaining() const override { return size_ - pos_; }

private:
    const unsigned char* data_;
    std::size_t size_, pos_ = 0;
};

struct WavRead {
    enum class Result {
        Samples,      // `samples` holds the clip: interleaved stereo at the device's rate
        OtherFormat,  // a sound the mixer must convert (or not a WAV at all): start again with it
        Broken,       // a WAV whose chunks do not add up: `error` says which field
    };
    Result result = Result::OtherFormat;
    std::vector<std::int16_t> samples;
    std::string error;
};

// Reads a WAV from the start of `in`. With Samples or Broken, `in` has been read from; with
// OtherFormat the caller starts again from the beginning of the file.
WavRead ReadDeviceFormatWav(ByteInput& in);

}  // namespace engine
