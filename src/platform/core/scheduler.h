#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/core/object.h"

namespace vx {

/// Delayed calls, waits and continuations, each owned by an object and dropped when that object
/// is destroyed. Real-time delays run while the time scale is 0; scaled waits do not.
/// Nothing is ever cancelled by later events: only by the owner's death or Cancel.
class Scheduler {
 public:
  using Id = std::uint64_t;
  using Fn = std::function<void()>;

  /// Calls fn after `seconds` of real time (a null owner lives as long as the engine).
  Id After(const Object* owner, double seconds, Fn fn);
  /// Calls fn after `seconds` of scaled game time.
  Id AfterScaled(const Object* owner, double seconds, Fn fn);
  /// Calls fn at the next scheduler pass (continuations of asynchronous work land here).
  Id Post(const Object* owner, Fn fn);
  /// Calls fn in this frame's end-of-frame work.
  Id AtEndOfFrame(const Object* owner, Fn fn);
  void Cancel(Id id);
  void CancelAll(const Object* owner);
  /// When the earliest real-time delay falls due, on the clock of SetNow (none when nothing
  /// waits): a main loop that sleeps between frames wakes for it, so the call is not a frame late.
  std::optional<double> NextRealDue() const;
  /// Calls not yet run (their owners may be dead already).
  size_t PendingCount() const { return entries_.size(); }

  /// The clocks that new delays count from; set by the engine at the start of each frame.
  void SetNow(double real_now, double scaled_now) {
    real_now_ = real_now;
    scaled_now_ = scaled_now;
  }
  /// Runs what is due; called by the engine once a frame with the current clocks.
  void Tick(double real_now, double scaled_now);
  void RunEndOfFrame();

 private:
  enum class Clock { Real, Scaled, Post, EndOfFrame };
  struct Entry {
    std::weak_ptr<LifeToken> owner;
    bool owned = false;
    Clock clock;
    Fn fn;
  };
  struct Due {
    double at;
    Id id;  // ids grow: equal times run in the order they were asked for
    bool operator>(const Due& o) const { return at != o.at ? at > o.at : id > o.id; }
  };
  Id Add(const Object* owner, Clock clock, double at, Fn fn);
  /// `now` is the scheduler's own: a call that sets the clock (a replay starting) holds for the
  /// calls due after it in the same pass.
  void RunDue(std::vector<Due>& heap, const double& now);
  void RunList(std::vector<Id>& list);
  bool Fire(Id id);

  std::unordered_map<Id, Entry> entries_;
  std::vector<Due> real_heap_, scaled_heap_;
  std::vector<Id> posts_, end_of_frame_;
  double real_now_ = 0, scaled_now_ = 0;
  Id next_id_ = 1;
};

}  // namespace vx
