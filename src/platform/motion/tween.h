#pragma once
// Tweens: values driven from a start to an end over time, in scaled game time by default.
// Sections: easing and settings, the tween core (internal), the Tween and Sequence handles.
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/object.h"

namespace vx {

/// Easing curves: progress in [0, 1] to eased progress.
enum class Ease { Linear, InSine, OutSine, InOutSine, InQuad, OutQuad, InOutQuad };
/// What a loop does at its end: start again, come back, or go on from where it ended.
enum class LoopType { Restart, Yoyo, Incremental };
/// The clock a tween runs on. Fixed tweens advance with the physics step, so the kinematic
/// bodies they move give the physics an even speed.
enum class TweenUpdate { Scaled, Unscaled, Fixed };

float Evaluate(Ease ease, float t);

/// The state of one tween; driven by the TweenSystem, or by the sequence that holds it.
class TweenCore {
 public:
  virtual ~TweenCore() = default;

  double duration = 0;  // of one loop, seconds
  double delay = 0;
  Ease ease = Ease::Linear;
  int loops = 1;  // -1: endless
  LoopType loop_type = LoopType::Restart;
  TweenUpdate update = TweenUpdate::Scaled;
  bool relative = false;  // the end is added to the start value
  std::function<void()> on_complete;
  std::shared_ptr<LifeToken> owner;  // the tween dies with this object (none: lives on)

  double elapsed = 0;  // since it was created, delay included
  bool killed = false, completed = false, paused = false, started = false, in_sequence = false;

  /// The owner is gone or going: the tween must not touch its target any more.
  bool OwnerGone() const { return owner && (owner->object == nullptr || owner->destroying); }
  bool Finished() const { return killed || completed; }
  /// Delay plus every loop; infinite when endless.
  double FullDuration() const;
  /// Moves to the given time and applies the value; answers true when this reached the end.
  bool Goto(double time);
  /// Puts the target back to the start value (a sequence looping around).
  void Rewind();

 protected:
  /// Reads the start value; runs once, when the tween first plays.
  virtual void Begin() {}
  /// Applies eased progress p (0 start, 1 end) of the given loop.
  virtual void Apply(float p, int loop) = 0;
};

/// A handle to a tween; copies share it. An empty or finished handle does nothing.
class Tween {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<TweenCore> core) : core_(std::move(core)) {}

  /// Playing or waiting to: neither finished nor killed.
  bool IsActive() const { return core_ && !core_->Finished() && !core_->OwnerGone(); }
  bool IsPlaying() const { return IsActive() && !core_->paused; }
  Tween& SetEase(Ease ease);
  /// loops: how many times to play (-1 endlessly).
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  Tween& SetDelay(double seconds);
  Tween& SetUpdate(TweenUpdate update);
  /// The end value is added to the value the tween starts from.
  Tween& SetRelative(bool relative = true);
  /// Called once, when the last loop ends (never for an endless tween).
  Tween& OnComplete(std::function<void()> callback);
  void Pause();
  void Play();
  /// Stops the tween where it is; with complete, it jumps to its end first and reports completion.
  void Kill(bool complete = false);

  double elapsed() const { return core_ ? core_->elapsed : 0; }
  double duration() const { return core_ ? core_->duration : 0; }
  const std::shared_ptr<TweenCore>& core() const { return core_; }

 protected:
  std::shared_ptr<TweenCore> core_;
};

/// Tweens played one after another (or side by side), as one tween that can loop.
class Sequence : public Tween {
 public:
  Sequence() = default;
  /// A new empty sequence, not yet playing; TweenSystem::CreateSequence makes one that plays.
  static Sequence Create();

  /// Plays the tween after everything added so far; the sequence now drives it. Set a tween up
  /// (loops, ease, delay) before adding it: its length is taken when it is added.
  Sequence& Append(Tween tween);
  /// Plays the tween at the same time as the last one appended.
  Sequence& Join(Tween tween);
  Sequence& Insert(double at_seconds, Tween tween);
  Sequence& AppendInterval(double seconds);
  Sequence& AppendCallback(std::function<void()> callback);
  Sequence& InsertCallback(double at_seconds, std::function<void()> callback);
};

}  // namespace vx
