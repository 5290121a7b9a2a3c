/*
 * Holds each waiting call in a table by id, while two heaps and two lists carry ids and decide the
 * order. Tick sets both clocks, then runs due real-time calls, due scaled ones and posts;
 * RunEndOfFrame empties the last list separately. Every route ends in Fire, which skips ids no
 * longer in the table.
 */
#include "platform/core/scheduler.h"

#include <algorithm>

#include "platform/core/log.h"

namespace vx {

Scheduler::Id Scheduler::Add(const Object* owner, Clock clock, double at, Fn fn) {
  Id id = next_id_++;
  Entry entry{owner ? std::weak_ptr<LifeToken>(owner->life()) : std::weak_ptr<LifeToken>(),
              owner != nullptr, clock, std::move(fn)};
  entries_.emplace(id, std::move(entry));
  switch (clock) {
    case Clock::Real:
      real_heap_.push_back({at, id});
      // std::greater puts the earliest time at the front; two calls due at 2.0 with ids 5 and 7
      // run as 5, then 7.
      std::push_heap(real_heap_.begin(), real_heap_.end(), std::greater<>());
      break;
    case Clock::Scaled:
      scaled_heap_.push_back({at, id});
      std::push_heap(scaled_heap_.begin(), scaled_heap_.end(), std::greater<>());
      break;
    case Clock::Post: posts_.push_back(id); break;
    case Clock::EndOfFrame: end_of_frame_.push_back(id); break;
  }
  return id;
}

Scheduler::Id Scheduler::After(const Object* owner, double seconds, Fn fn) {
  return Add(owner, Clock::Real, real_now_ + std::max(0.0, seconds), std::move(fn));
}
Scheduler::Id Scheduler::AfterScaled(const Object* owner, double seconds, Fn fn) {
  return Add(owner, Clock::Scaled, scaled_now_ + std::max(0.0, seconds), std::move(fn));
}
Scheduler::Id Scheduler::Post(const Object* owner, Fn fn) { return Add(owner, Clock::Post, 0, std::move(fn)); }
Scheduler::Id Scheduler::AtEndOfFrame(const Object* owner, Fn fn) {
  return Add(owner, Clock::EndOfFrame, 0, std::move(fn));
}

// The id stays behind in its heap or list, where Fire later finds no entry and skips it.
void Scheduler::Cancel(Id id) { entries_.erase(id); }

std::optional<double> Scheduler::NextRealDue() const {
  if (real_heap_.empty()) return std::nullopt;
  return real_heap_.front().at;  // perhaps a cancelled call's: waking early for it costs a frame
}

void Scheduler::CancelAll(const Object* owner) {
  if (owner == nullptr) return;
  const LifeToken* token = owner->life().get();
  std::erase_if(entries_, [token](const auto& kv) { return kv.second.owner.lock().get() == token; });
}

bool Scheduler::Fire(Id id) {
  auto it = entries_.find(id);
  if (it == entries_.end()) return false;  // cancelled
  // Taken out of the table before it runs, since fn may add or cancel calls and so invalidate the
  // iterator.
  Entry entry = std::move(it->second);
  entries_.erase(it);
  if (entry.owned) {
    auto token = entry.owner.lock();
    if (!token || token->object == nullptr || token->destroying) return false;  // owner is gone
  }
  entry.fn();
  return true;
}

void Scheduler::RunDue(std::vector<Due>& heap, const double& now) {
  while (!heap.empty() && heap.front().at <= now) {
    // Popped before the call, which may push onto this same heap; a zero delay it adds there is
    // due at once and runs in this pass.
    std::pop_heap(heap.begin(), heap.end(), std::greater<>());
    Id id = heap.back().id;
    heap.pop_back();
    Fire(id);
  }
}

void Scheduler::RunList(std::vector<Id>& list) {
  std::vector<Id> batch;
  batch.swap(list);  // calls added while running wait for the next pass
  for (Id id : batch) Fire(id);
}

void Scheduler::Tick(double real_now, double scaled_now) {
  real_now_ = real_now;
  scaled_now_ = scaled_now;
  RunDue(real_heap_, real_now_);
  RunDue(scaled_heap_, scaled_now_);
  RunList(posts_);
}

void Scheduler::RunEndOfFrame() { RunList(end_of_frame_); }

}  // namespace vx
