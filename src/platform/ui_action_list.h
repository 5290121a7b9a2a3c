#pragma once
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace vx {

/// The actions of one interface element (a button's clicks, a slider's changes): unlike the
/// game's static event lists these belong to one instance and may be cleared. Adding or removing
/// while the actions run is safe: a removed action is not called any more, an added one is called
/// from the next invocation on.
template <class... Args>
class UiActionList {
 public:
  using Callback = std::function<void(Args...)>;
  using Token = std::uint64_t;

  /// Adds an action at the end; the token removes it again.
  Token AddListener(Callback callback) {
    Token token = ++last_token_;
    entries_.push_back({token, std::move(callback)});
    return token;
  }
  /// Removes one action; unknown tokens are ignored.
  void RemoveListener(Token token) {
    for (auto& entry : entries_)
      if (entry.token == token) entry.token = 0;
    if (running_ == 0) Compact();
  }
  /// Removes every action (the element then does nothing when used).
  void RemoveAllListeners() {
    for (auto& entry : entries_) entry.token = 0;
    if (running_ == 0) Compact();
  }
  size_t listenerCount() const {
    size_t n = 0;
    for (const auto& entry : entries_) n += entry.token != 0;
    return n;
  }
  /// Runs every action in the order added.
  void Invoke(Args... args) {
    ++running_;
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
      if (entries_[i].token == 0) continue;
      Callback callback = entries_[i].callback;  // a copy: the list may change while it runs
      callback(args...);
    }
    if (--running_ == 0) Compact();
  }

 private:
  struct Entry {
    Token token;
    Callback callback;
  };
  void Compact() {
    std::erase_if(entries_, [](const Entry& e) { return e.token == 0; });
  }
  std::vector<Entry> entries_;
  Token last_token_ = 0;
  int running_ = 0;
};

}  // namespace vx
