#pragma once
// A bounded pool of database connections handed out first come, first served: a thread that has to
// wait gets the next connection returned before any thread that asked after it (a plain condition
// variable lets late comers overtake, and under hundreds of clients some waited seconds).
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <condition_variable>
#include <vector>

namespace vxs {

template <typename Connection>
class ConnectionPool {
 public:
  using Factory = std::function<std::unique_ptr<Connection>()>;

  ConnectionPool(int limit, Factory factory) : limit_(limit < 1 ? 1 : limit), factory_(std::move(factory)) {}

  /// A connection for the caller alone (opened when the pool is not full yet); waits in turn when
  /// all are out. Throws what the factory throws.
  std::unique_ptr<Connection> Borrow() {
    Waiter waiter;
    {
      std::unique_lock lock(mutex_);
      if (!idle_.empty() && waiters_.empty()) {
        auto c = std::move(idle_.back());
        idle_.pop_back();
        return c;
      }
      if (open_ < limit_) {
        ++open_;
        lock.unlock();
        try {
          return factory_();
        } catch (...) {
          Release(nullptr);
          throw;
        }
      }
      waiters_.push_back(&waiter);
    }
    waiter.Wait();
    if (waiter.connection) return std::move(waiter.connection);
    // A slot was freed (a broken connection dropped): open a fresh one in it.
    try {
      return factory_();
    } catch (...) {
      Release(nullptr);
      throw;
    }
  }

  /// Gives a connection back; a null one (broken, dropped) frees its slot.
  void Release(std::unique_ptr<Connection> c) {
    std::lock_guard lock(mutex_);
    if (!waiters_.empty()) {
      Waiter* next = waiters_.front();
      waiters_.pop_front();
      next->connection = std::move(c);  // null: the waiter opens its own in this slot
      next->Wake();
      return;
    }
    if (c)
      idle_.push_back(std::move(c));
    else
      --open_;
  }

  /// Closes every idle connection (their slots are freed): after one was found broken, the others
  /// opened before the break are likely broken too, and the next Borrow opens a fresh one.
  void DropIdle() {
    std::vector<std::unique_ptr<Connection>> dropped;
    {
      std::lock_guard lock(mutex_);
      open_ -= static_cast<int>(idle_.size());
      dropped.swap(idle_);
    }
  }

 private:
  // Woken through a condition variable: libstdc++'s semaphore spins with sched_yield first.
  struct Waiter {
    std::mutex mutex;
    std::condition_variable cv;
    bool ready = false;
    std::unique_ptr<Connection> connection;
    void Wake() {
      // Notified under the lock: the waiter, whose stack holds this object, cannot return and
      // destroy it before the notification is done.
      std::lock_guard lock(mutex);
      ready = true;
      cv.notify_one();
    }
    void Wait() {
      std::unique_lock lock(mutex);
      cv.wait(lock, [&] { return ready; });
    }
  };
  std::mutex mutex_;
  std::vector<std::unique_ptr<Connection>> idle_;
  std::deque<Waiter*> waiters_;
  int open_ = 0;
  int limit_;
  Factory factory_;
};

}  // namespace vxs
