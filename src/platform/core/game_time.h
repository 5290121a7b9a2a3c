#pragma once
#include <cstdint>

namespace vx {

/// Game time of the engine: the time scale, scaled and unscaled frame durations, the fixed step.
/// Scaled time stops while the scale is 0; real (unscaled) time always runs.
class GameTime {
 public:
  static constexpr double kFixedStep = 0.02;
  static constexpr int kMaxStepsPerFrame = 5;  // catch-up cap: a long frame drops the rest

  float timeScale() const { return time_scale_; }
  /// Negative scales are treated as 0.
  void SetTimeScale(float scale) { time_scale_ = scale < 0 ? 0 : scale; }

  double time() const { return time_; }                  // scaled seconds since start
  double unscaledTime() const { return unscaled_time_; }  // real seconds since start
  double deltaTime() const { return delta_; }
  double unscaledDeltaTime() const { return unscaled_delta_; }
  double fixedDeltaTime() const { return kFixedStep; }
  std::uint64_t frameCount() const { return frame_count_; }

  /// The clock's whole state between frames: what a replay restores so that its frames fall on
  /// the same fixed steps and the same scheduler times as when it was recorded.
  struct Clock {
    double time = 0, unscaledTime = 0, accumulator = 0;
    float timeScale = 1;
    bool operator==(const Clock&) const = default;
  };
  Clock clock() const { return {time_, unscaled_time_, accumulator_, time_scale_}; }

 private:
  friend class Engine;
  void BeginFrame(double real_delta) {
    unscaled_delta_ = real_delta < 0 ? 0 : real_delta;
    delta_ = unscaled_delta_ * time_scale_;
    unscaled_time_ += unscaled_delta_;
    time_ += delta_;
    accumulator_ += delta_;
  }
  float time_scale_ = 1.0f;
  double time_ = 0, unscaled_time_ = 0, delta_ = 0, unscaled_delta_ = 0, accumulator_ = 0;
  std::uint64_t frame_count_ = 0;
};

}  // namespace vx
