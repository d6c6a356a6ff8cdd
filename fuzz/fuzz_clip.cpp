// A sound clip's bytes: our own WAV reader first, then the whole decode the game does (the
// mixer's converter for other formats), and a pitched copy of what came out.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/WavFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Nobody listens: the mixer converts for the silent device.
    static const bool quiet = setenv("SDL_AUDIODRIVER", "dummy", 0) == 0;
    (void)quiet;
    fuzz::Init();
    engine::MemoryBytes in(data, size);
    engine::ReadDeviceFormatWav(in);
    std::string error;
    if (auto clip = engine::AudioClip::Decode("fuzz", data, size, &error)) {
        clip->Chunk(1.0f);
        clip->Chunk(1.5f);
        clip->Chunk(0.5f);
    }
    return 0;
}
