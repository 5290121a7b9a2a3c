#pragma once
#include <cstddef>

#include "platform/core/event_list.h"

namespace vx {

/// The actions of one interface element (a button's clicks, a slider's changes): unlike the
/// game's static event lists these belong to one instance and may be cleared. It is an event
/// list with the names interface code expects, so adding or removing while the actions run is
/// safe in the same way: a removed action is not called any more, an added one from the next
/// invocation on.
template <class... Args>
class UiActionList {
 public:
  using Callback = typename EventList<Args...>::Callback;
  using Token = typename EventList<Args...>::Token;

  /// Adds an action at the end; the token removes it again.
  Token AddListener(Callback callback) { return list_.Join(std::move(callback)); }
  /// Removes one action; unknown tokens are ignored.
  void RemoveListener(Token token) { list_.Leave(token); }
  /// Removes every action (the element then does nothing when used).
  void RemoveAllListeners() { list_.Clear(); }
  /// Actions added and not removed.
  size_t listenerCount() const { return list_.Count() - 1; }  // less the list's own no-op
  /// Runs every action in the order added.
  void Invoke(Args... args) { list_.Raise(args...); }

 private:
  EventList<Args...> list_;
};

}  // namespace vx
