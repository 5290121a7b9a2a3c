#pragma once
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace vx {

/// A list of callbacks owned by a class, raised in joining order. It starts holding one callback
/// that does nothing, so raising a list nobody joined is harmless. Joining or leaving while the
/// list is being raised is safe: a callback that left is not called any more, one that joined
/// is called from the next raise on.
template <class... Args>
class EventList {
 public:
  using Callback = std::function<void(Args...)>;
  using Token = std::uint64_t;

  EventList() { Clear(); }

  /// Adds a callback at the end; the token leaves it again.
  Token Join(Callback callback) {
    Token token = ++last_token_;
    entries_.push_back({token, std::move(callback)});
    return token;
  }
  /// Removes the callback; unknown tokens are ignored.
  void Leave(Token token) {
    for (auto& entry : entries_)
      if (entry.token == token) entry.token = 0;  // compacted after the outermost raise
    if (raising_ == 0) Compact();
  }
  void Raise(Args... args) {
    ++raising_;
    const size_t count = entries_.size();  // late joiners wait for the next raise
    for (size_t i = 0; i < count; ++i) {
      if (entries_[i].token == 0) continue;
      Callback callback = entries_[i].callback;  // a copy: the entry may move while it runs
      callback(args...);
    }
    if (--raising_ == 0) Compact();
  }
  /// Back to the single callback that does nothing (tests reset the game's lists with it).
  void Clear() {
    if (raising_ > 0) {
      for (auto& entry : entries_) entry.token = 0;  // compacted after the raise
    } else {
      entries_.clear();
    }
    entries_.push_back({kNoOpToken, [](Args...) {}});
  }
  /// Callbacks joined, the initial one included.
  size_t Count() const {
    size_t n = 0;
    for (const auto& entry : entries_) n += entry.token != 0;
    return n;
  }

 private:
  static constexpr Token kNoOpToken = ~Token{0};
  struct Entry {
    Token token;
    Callback callback;
  };
  void Compact() {
    std::erase_if(entries_, [](const Entry& e) { return e.token == 0; });
  }
  std::vector<Entry> entries_;
  Token last_token_ = 0;
  int raising_ = 0;
};

/// Leaves an event list when it goes out of scope (a member of the subscriber).
class Subscription {
 public:
  Subscription() = default;
  template <class... Args>
  Subscription(EventList<Args...>& list, typename EventList<Args...>::Callback callback) {
    auto token = list.Join(std::move(callback));
    leave_ = [&list, token] { list.Leave(token); };
  }
  Subscription(Subscription&& other) noexcept : leave_(std::exchange(other.leave_, nullptr)) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      Reset();
      leave_ = std::exchange(other.leave_, nullptr);
    }
    return *this;
  }
  ~Subscription() { Reset(); }
  void Reset() {
    if (leave_) std::exchange(leave_, nullptr)();
  }

 private:
  std::function<void()> leave_;
};

}  // namespace vx
