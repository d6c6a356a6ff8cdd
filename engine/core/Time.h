#pragma once
// Game time (scaled), real time (unscaled), frame time and the fixed step.
// Time is kept in double precision so that due times compare exactly frame after frame;
// compare them with TimeReached, which allows for the last bits of rounding.
#include <cstdint>

namespace engine {

class Time {
public:
    static double time() { return time_; }                  // game seconds since start
    // Game seconds of this frame; inside a fixed step, the fixed step's length.
    static double deltaTime() { return inFixed_ ? fixedDelta_ : delta_; }
    static double unscaledTime() { return unscaledTime_; }
    static double unscaledDeltaTime() { return unscaledDelta_; }
    static double fixedDeltaTime() { return fixedDelta_; }
    static double timeScale() { return scale_; }
    static void SetTimeScale(double s) { scale_ = s < 0 ? 0 : s; }
    static std::int64_t frameCount() { return frame_; }
    static bool inFixedStep() { return inFixed_; }

    static constexpr double kEpsilon = 1e-6;
    static bool TimeReached(double now, double due) { return now + kEpsilon >= due; }

    // Driven by the runtime only.
    static void BeginFrame(double unscaledDt);
    static void SetFixedStep(bool inFixed) { inFixed_ = inFixed; }
    static void Reset();

private:
    static inline double time_ = 0, delta_ = 0, unscaledTime_ = 0, unscaledDelta_ = 0;
    static inline double fixedDelta_ = 0.02, scale_ = 1;
    static inline std::int64_t frame_ = 0;
    static inline bool inFixed_ = false;
};

}  // namespace engine
