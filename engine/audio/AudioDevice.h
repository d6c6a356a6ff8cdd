#pragma once
// The one mixing device of the game (SDL2_mixer), opened on first use.
//
// The device always runs at 44100 Hz, 16-bit, stereo: clips are decoded to that format once,
// so a clip can be resampled for pitch without asking the device what it took. When no real
// sound device can be opened (a machine without one, or a headless run with
// SDL_AUDIODRIVER=dummy) SDL's dummy driver takes its place: everything plays, nothing is heard.
// A real device mixes in blocks of 46 ms: a tap's sound is heard within 50 ms of the tap, and the
// sound server wakes half as often as it would for the 23 ms block. The dummy one, which nobody
// hears, mixes in longer blocks still.
//
// While nothing plays, the stream to the sound server costs it as much as a sound would (the
// device keeps sending silence), so once nothing has played for kIdleStopSeconds of the run's
// clock the stream stops; the next sound starts it again. The device stays open for its users
// meanwhile: only the stream goes.
//
// Channels are handed out with a ticket, so that a source that lost its channel (it ended in
// the mixer and someone else took it) can never stop another source's sound. When every
// channel is busy the mixer gets more of them: overlapping sounds never cut each other off.
#include <cstdint>
#include <string>

struct Mix_Chunk;

namespace engine {

class AudioDevice {
public:
    static constexpr int kRate = 44100;
    static constexpr int kChannels = 2;  // interleaved stereo frames
    static constexpr int kInitialMixChannels = 32;
    static constexpr int kBufferFrames = 2048;        // 46 ms at kRate
    static constexpr int kSilentBufferFrames = 4096;  // the dummy driver's
    static constexpr double kIdleStopSeconds = 2.0;

    // Idempotent; starts the stream again when it had stopped. False only when even the dummy
    // driver cannot be opened.
    static bool Open();
    static void Close();
    static bool isOpen();
    // The SDL audio driver in use ("dummy", "pulseaudio", ...), empty while closed.
    static std::string driver();

    struct Voice {
        int channel = -1;
        std::uint64_t ticket = 0;
        explicit operator bool() const { return channel >= 0; }
    };
    // Starts `chunk` on a free channel (adding channels when all are busy).
    static Voice Play(Mix_Chunk* chunk, bool loop, float volume);
    // These do nothing unless `v` still owns its channel.
    static void Halt(Voice v);
    static void Pause(Voice v);
    static void Resume(Voice v);
    static void SetVolume(Voice v, float volume);
    // Stops every channel that plays `chunk` (its samples are about to be freed).
    static void HaltChunk(const Mix_Chunk* chunk);

    static int mixChannels();

    // Once a frame, with the run's unscaled clock: stops the stream after kIdleStopSeconds in
    // which no channel played.
    static void Tick(double now);
    // True while the stream to the sound server runs (it starts with the first sound).
    static bool streaming();
};

}  // namespace engine
