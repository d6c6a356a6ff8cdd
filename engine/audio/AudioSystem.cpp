// The audio backend of a run: opens the mixing device and frees the channels of sounds
// that have ended by the run's clock, once per frame.
#include <memory>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Idle.h"
#include "engine/core/Time.h"
#include "engine/platform/Backends.h"
#include "engine/platform/Runner.h"

namespace engine {

namespace {
class AudioSystem : public System {
public:
    AudioSystem() { AudioDevice::Open(); }
    ~AudioSystem() override { AudioDevice::Close(); }
    void EndFrame() override {
        AudioSource::SweepEnded();
        AudioDevice::Tick(Time::unscaledTime());
    }
    // Sounds play on the device's own thread; sweeping the ended ones can wait.
    double IdleSeconds() const override { return kIdleForever; }
};
}  // namespace

ENGINE_REGISTER_BACKEND(BackendSpec{"audio", 40, [](const RunOptions&) -> std::unique_ptr<System> {
                                        return std::make_unique<AudioSystem>();
                                    }});

}  // namespace engine
