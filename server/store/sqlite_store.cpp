#include "server/store/sqlite_store.h"

#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <thread>
#include <map>
#include <mutex>
#include <vector>

#include "server/store/connection_pool.h"
#include "server/store/queries.h"
#include "server/store/schema.h"

namespace vxs {
namespace {

int64_t NowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// One connection with its prepared statements, used by one thread at a time.
class Connection {
 public:
  explicit Connection(const std::string& path) {
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
      std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
      sqlite3_close(db_);
      db_ = nullptr;
      throw StoreError("sqlite: cannot open " + path + ": " + message);
    }
    sqlite3_busy_timeout(db_, 5000);
    Exec("PRAGMA journal_mode = WAL");
    // In WAL mode NORMAL survives a crash of the server process (the commit is in the log);
    // only a power cut may lose the last commits before a checkpoint.
    Exec("PRAGMA synchronous = NORMAL");
    Exec("PRAGMA foreign_keys = ON");
    // Reads map the file instead of copying pages: hundreds of reader connections share them.
    Exec("PRAGMA mmap_size = 268435456");
  }
  ~Connection() {
    for (auto& [text, stmt] : statements_) sqlite3_finalize(stmt);
    sqlite3_close(db_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  void Exec(std::string_view sql) {
    char* error = nullptr;
    std::string text(sql);
    if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
      std::string message = error ? error : "unknown error";
      sqlite3_free(error);
      throw StoreError("sqlite: " + message);
    }
  }

  sqlite3_stmt* Prepare(std::string_view sql) {
    auto it = statements_.find(sql);
    if (it != statements_.end()) {
      sqlite3_reset(it->second);
      sqlite3_clear_bindings(it->second);
      return it->second;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                           nullptr) != SQLITE_OK)
      throw StoreError(std::string("sqlite: cannot prepare: ") + sqlite3_errmsg(db_));
    statements_.emplace(sql, stmt);
    return stmt;
  }

  sqlite3* db() { return db_; }

 private:
  sqlite3* db_ = nullptr;
  std::map<std::string_view, sqlite3_stmt*> statements_;  // keys are the static statement texts
};

// A statement run with its parameters bound in order.
class Statement {
 public:
  Statement(Connection& connection, std::string_view sql) : connection_(connection), stmt_(connection.Prepare(sql)) {}
  ~Statement() { sqlite3_reset(stmt_); }

  Statement& Bind(const std::string& text) {
    Check(sqlite3_bind_text(stmt_, ++index_, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
    return *this;
  }
  Statement& Bind(int64_t value) {
    Check(sqlite3_bind_int64(stmt_, ++index_, value));
    return *this;
  }
  /// Steps once: true when a row is ready.
  bool Step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw StoreError(std::string("sqlite: ") + sqlite3_errmsg(connection_.db()));
  }
  void Run() {
    while (Step()) {
    }
  }
  int64_t Int(int column) { return sqlite3_column_int64(stmt_, column); }
  std::string Text(int column) {
    const unsigned char* text = sqlite3_column_text(stmt_, column);
    return text ? std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(stmt_, column)) : "";
  }

 private:
  void Check(int rc) {
    if (rc != SQLITE_OK) throw StoreError(std::string("sqlite: cannot bind: ") + sqlite3_errmsg(connection_.db()));
  }
  Connection& connection_;
  sqlite3_stmt* stmt_;
  int index_ = 0;
};

// BEGIN IMMEDIATE ... COMMIT, rolled back when the scope is left by an exception.
class Transaction {
 public:
  explicit Transaction(Connection& connection) : connection_(connection) { connection_.Exec("BEGIN IMMEDIATE"); }
  ~Transaction() {
    if (!done_) {
      try {
        connection_.Exec("ROLLBACK");
      } catch (const StoreError&) {
      }
    }
  }
  void Commit() {
    connection_.Exec("COMMIT");
    done_ = true;
  }

 private:
  Connection& connection_;
  bool done_ = false;
};

}  // namespace

struct SqliteStore::Impl {
  // One write waiting for its commit, with a lock of its own: the writer thread tells a group
  // of hundreds that it is done without each waiter then queuing for the queue's lock.
  // (A mutex and condition variable rather than a semaphore: libstdc++'s semaphore spins with
  // sched_yield before it sleeps, which burned the cores dozens of waiting handlers share.)
  struct WriteJob {
    std::function<void(Connection&)> work;
    std::exception_ptr error;
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
    void Finish() {
      // Notified under the lock: the waiter, whose stack holds this object, cannot return and
      // destroy it before the notification is done.
      std::lock_guard lock(mutex);
      done = true;
      cv.notify_one();
    }
    void Wait() {
      std::unique_lock lock(mutex);
      cv.wait(lock, [&] { return done; });
    }
  };

  std::string path;
  std::unique_ptr<Connection> writer;
  std::mutex queue_mutex;
  std::condition_variable queue_ready;  // the writer thread waits here for writes or the end
  std::deque<WriteJob*> queue;          // writes waiting for the writer thread
  bool committing = false;              // a group (or a write alone) is being committed
  size_t last_group = 1;                // writes in the last group committed
  bool stopping = false;
  std::thread writer_thread;

  // Checkpoints (the WAL's pages copied back into the file, each copy ending with an fsync)
  // run on a thread of their own with a connection of their own, beside the writes: run by the
  // committing write, as SQLite does by default, each stalled every write queued behind it for
  // milliseconds, half the p99 of a write at a player's pace. A checkpoint beside writes may not
  // catch up with a WAL that never stops growing, so past kInlineFrames the writer connection
  // checkpoints itself after its commit, as SQLite would.
  static constexpr int kCheckpointFrames = 1000;  // SQLite's own automatic checkpoint size
  static constexpr int kInlineFrames = 4 * kCheckpointFrames;
  std::unique_ptr<Connection> checkpointer;
  std::mutex checkpoint_mutex;
  std::condition_variable checkpoint_wanted;
  bool checkpoint_due = false;
  bool checkpoint_stopping = false;
  std::atomic<int> checkpointed_frames{0};  // the WAL's length when the last checkpoint ran
  std::thread checkpoint_thread;

  // SQLite's WAL hook: after every commit of the writer connection, with the WAL's length.
  static int AfterCommit(void* context, sqlite3* db, const char* name, int frames) {
    auto* impl = static_cast<Impl*>(context);
    int since = impl->checkpointed_frames.load(std::memory_order_relaxed);
    if (frames < since) since = 0;  // the WAL started again from its beginning
    if (frames >= kInlineFrames) {
      int log = 0, done = 0;
      sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, &log, &done);
    } else if (frames - since >= kCheckpointFrames) {
      std::lock_guard lock(impl->checkpoint_mutex);
      impl->checkpoint_due = true;
      impl->checkpoint_wanted.notify_one();
    }
    return SQLITE_OK;
  }

  void CheckpointLoop() {
    std::unique_lock lock(checkpoint_mutex);
    for (;;) {
      checkpoint_wanted.wait(lock, [&] { return checkpoint_due || checkpoint_stopping; });
      if (checkpoint_stopping) return;
      checkpoint_due = false;
      lock.unlock();
      int log = 0, done = 0;
      // Passive: it copies what no reader still needs and waits for nobody; busy only while
      // another checkpoint runs, and the next commit asks again.
      const int rc = sqlite3_wal_checkpoint_v2(checkpointer->db(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &log, &done);
      if (rc == SQLITE_OK) checkpointed_frames.store(log, std::memory_order_relaxed);
      lock.lock();
    }
  }

  // A write that finds the writer connection idle and nobody waiting commits alone, on its own
  // thread: at a player's pace that is nearly every write, and nothing is handed to another
  // thread and back. Otherwise it queues for the writer thread, which takes every write waiting
  // (up to kBatch) into one transaction, each in a savepoint of its own so that a failing one is
  // undone alone (group commit). The one chain every write waits for, commit after commit, stays
  // on the writer thread and its raised priority: handing the next group to a request thread
  // would put a wake-up at the normal priority, behind every busy request, between two commits.
  // Returns once the write is committed.
  void Write(std::function<void(Connection&)> work) {
    WriteJob job;
    job.work = std::move(work);
    std::unique_lock lock(queue_mutex);
    // Alone only while writes come one at a time: under load, when the last group held several,
    // a write alone would split the next group in two (one commit more).
    if (!committing && queue.empty() && last_group <= 1) {
      committing = true;
      lock.unlock();
      // At the request thread's own priority: raising and lowering it costs two system calls
      // that take the scheduler's lock, a few per cent of a write at a player's pace, and only
      // writes that arrive during this one commit wait for it.
      std::vector<WriteJob*> alone{&job};
      Commit(alone);
      lock.lock();
      committing = false;
      const bool waiting = !queue.empty();  // writes that came meanwhile
      lock.unlock();
      if (waiting) queue_ready.notify_one();
    } else {
      queue.push_back(&job);
      lock.unlock();
      queue_ready.notify_one();
      job.Wait();
    }
    if (job.error) std::rethrow_exception(job.error);
  }

  void WriterLoop() {
    // Every queued write waits for this one thread: under hundreds of busy request threads a
    // fair share of the cores starves it, so it asks for a higher priority (granted to root or
    // with CAP_SYS_NICE; otherwise it runs at the normal one).
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), -10);
    constexpr size_t kBatch = 256;
    std::vector<WriteJob*> batch;
    std::unique_lock lock(queue_mutex);
    for (;;) {
      queue_ready.wait(lock, [&] { return (!queue.empty() && !committing) || (stopping && queue.empty()); });
      if (queue.empty()) return;  // stopping, and every queued write is done
      while (!queue.empty() && batch.size() < kBatch) {
        batch.push_back(queue.front());
        queue.pop_front();
      }
      committing = true;
      lock.unlock();
      Commit(batch);
      for (WriteJob* job : batch) job->Finish();
      lock.lock();
      committing = false;
      last_group = batch.size();
      batch.clear();
    }
  }

  void Commit(const std::vector<WriteJob*>& batch) {
    Connection& db = *writer;
    try {
      Statement(db, "BEGIN IMMEDIATE").Run();
      for (WriteJob* job : batch) {
        Statement(db, "SAVEPOINT write").Run();
        try {
          job->work(db);
          Statement(db, "RELEASE write").Run();
        } catch (...) {
          job->error = std::current_exception();
          Statement(db, "ROLLBACK TO write").Run();
          Statement(db, "RELEASE write").Run();
        }
      }
      Statement(db, "COMMIT").Run();
    } catch (...) {
      // The group did not commit: none of its writes is kept, and each one says so.
      std::exception_ptr failure = std::current_exception();
      try {
        db.Exec("ROLLBACK");
      } catch (const StoreError&) {
      }
      for (WriteJob* job : batch)
        if (!job->error) job->error = failure;
    }
  }

  std::unique_ptr<ConnectionPool<Connection>> readers;

  // A reader connection borrowed for one query; returned to the pool at the end of the scope.
  class Reader {
   public:
    explicit Reader(Impl& impl) : impl_(impl), connection_(impl.readers->Borrow()) {}
    ~Reader() { impl_.readers->Release(std::move(connection_)); }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    Connection& operator*() { return *connection_; }

   private:
    Impl& impl_;
    std::unique_ptr<Connection> connection_;
  };
};

// Applies the migrations not applied yet, in one transaction.
static void Migrate(Connection& db) {
  db.Exec("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, applied_at INTEGER NOT NULL)");
  Transaction tx(db);
  int current = 0;
  {
    Statement s(db, "SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
    if (s.Step()) current = static_cast<int>(s.Int(0));
  }
  for (const Migration& m : Schema::Sqlite()) {
    if (m.version <= current) continue;
    for (std::string_view statement : m.statements) db.Exec(statement);
    Statement s(db, "INSERT INTO schema_migrations (version, applied_at) VALUES ($1, $2)");
    s.Bind(int64_t{m.version}).Bind(NowSeconds()).Run();
  }
  tx.Commit();
}

SqliteStore::SqliteStore(const std::string& path, int readers) : impl_(std::make_unique<Impl>()) {
  impl_->path = path;
  impl_->readers = std::make_unique<ConnectionPool<Connection>>(
      readers, [path] { return std::make_unique<Connection>(path); });
  // Two servers started together on a fresh file race to make it: turning on the WAL journal and
  // the first migration take locks that SQLite's busy handler does not always wait for. The loser
  // waits and tries again (up to 30 s) instead of dying with "database is locked".
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (;;) {
    try {
      impl_->writer = std::make_unique<Connection>(path);
      Migrate(*impl_->writer);
      break;
    } catch (const StoreError& e) {
      const std::string what = e.what();
      const bool locked = what.find("locked") != std::string::npos || what.find("busy") != std::string::npos;
      impl_->writer.reset();
      if (!locked || std::chrono::steady_clock::now() > deadline) throw;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  impl_->checkpointer = std::make_unique<Connection>(path);
  sqlite3_wal_hook(impl_->writer->db(), &Impl::AfterCommit, impl_.get());  // in place of SQLite's own checkpoints
  impl_->checkpoint_thread = std::thread([impl = impl_.get()] { impl->CheckpointLoop(); });
  impl_->writer_thread = std::thread([impl = impl_.get()] { impl->WriterLoop(); });
}

SqliteStore::~SqliteStore() {
  {
    std::lock_guard lock(impl_->queue_mutex);
    impl_->stopping = true;
  }
  impl_->queue_ready.notify_one();
  impl_->writer_thread.join();
  {
    std::lock_guard lock(impl_->checkpoint_mutex);
    impl_->checkpoint_stopping = true;
  }
  impl_->checkpoint_wanted.notify_one();
  impl_->checkpoint_thread.join();
}

void SqliteStore::SaveUser(const std::string& id, const std::string& name, const std::string& email) {
  impl_->Write([&](Connection& db) {
    Statement(db, sql::kUpsertUser).Bind(id).Bind(name).Bind(email).Bind(NowSeconds()).Run();
  });
}

void SqliteStore::SaveFriends(const std::string& id, const std::vector<FriendEntry>& friends) {
  impl_->Write([&](Connection& db) {
    for (const FriendEntry& f : friends) Statement(db, sql::kUpsertFriend).Bind(id).Bind(f.id).Bind(f.name).Run();
  });
}

void SqliteStore::SaveLevelScore(const std::string& id, const LevelKey& level, const LevelResult& result) {
  impl_->Write([&](Connection& db) {
    Statement(db, sql::kUpsertLevel)
        .Bind(id).Bind(int64_t{level.world}).Bind(int64_t{level.episode}).Bind(int64_t{level.level})
        .Bind(result.score).Bind(result.stars).Bind(result.tries).Bind(result.hits)
        .Run();
    auto put_total = [&](std::string_view sum_sql, int episode) {
      LevelResult total;
      {
        Statement sum(db, sum_sql);
        sum.Bind(id).Bind(int64_t{level.world});
        if (episode != 0) sum.Bind(int64_t{episode});
        if (sum.Step()) total = Totals(sum.Int(0), sum.Int(1), sum.Int(2), sum.Int(3), sum.Int(4));
      }
      Statement(db, sql::kPutTotal)
          .Bind(id).Bind(int64_t{level.world}).Bind(int64_t{episode}).Bind(int64_t{0})
          .Bind(total.score).Bind(total.stars).Bind(total.tries).Bind(total.hits)
          .Run();
    };
    put_total(sql::kSumEpisode, level.episode);
    put_total(sql::kSumWorld, 0);
  });
}

void SqliteStore::SaveHighestLevel(const std::string& id, const LevelKey& level) {
  impl_->Write([&](Connection& db) {
    Statement(db, sql::kUpsertHighest)
        .Bind(id).Bind(int64_t{level.world}).Bind(int64_t{level.episode}).Bind(int64_t{level.level})
        .Run();
  });
}

LevelResult SqliteStore::QueryMyScore(const std::string& id, const LevelKey& level) {
  Impl::Reader db(*impl_);
  Statement s(*db, sql::kMyScore);
  s.Bind(id).Bind(int64_t{level.world}).Bind(int64_t{level.episode}).Bind(int64_t{level.level});
  if (!s.Step()) return {};
  return {s.Int(0), s.Int(1), s.Int(2), s.Int(3)};
}

std::vector<FriendScore> SqliteStore::QueryFriendsScores(const std::string& id, const LevelKey& level, int limit,
                                                         int64_t offset, bool& more) {
  Impl::Reader db(*impl_);
  Statement s(*db, sql::kFriendsScores);
  s.Bind(id).Bind(int64_t{level.world}).Bind(int64_t{level.episode}).Bind(int64_t{level.level})
      .Bind(int64_t{limit} + 1).Bind(offset);
  std::vector<FriendScore> rows;
  more = false;
  while (s.Step()) {
    if (static_cast<int>(rows.size()) == limit) {
      more = true;
      break;
    }
    rows.push_back({s.Text(0), {s.Int(1), s.Int(2), s.Int(3), s.Int(4)}, s.Int(5) != 0});
  }
  return rows;
}

bool SqliteStore::HasUser(const std::string& id) {
  Impl::Reader db(*impl_);
  Statement s(*db, sql::kHasUser);
  s.Bind(id);
  return s.Step();
}

LevelKey SqliteStore::QueryMyHighestLevel(const std::string& id) {
  Impl::Reader db(*impl_);
  Statement s(*db, sql::kMyHighest);
  s.Bind(id);
  if (!s.Step()) return {};
  return {static_cast<int>(s.Int(0)), static_cast<int>(s.Int(1)), static_cast<int>(s.Int(2))};
}

std::vector<FriendHighestLevel> SqliteStore::QueryFriendsHighestLevels(const std::string& id, int limit,
                                                                       int64_t offset, bool& more) {
  Impl::Reader db(*impl_);
  Statement s(*db, sql::kFriendsHighest);
  s.Bind(id).Bind(int64_t{limit} + 1).Bind(offset);
  std::vector<FriendHighestLevel> rows;
  more = false;
  while (s.Step()) {
    if (static_cast<int>(rows.size()) == limit) {
      more = true;
      break;
    }
    rows.push_back({s.Text(0), {static_cast<int>(s.Int(1)), static_cast<int>(s.Int(2)), static_cast<int>(s.Int(3))}});
  }
  return rows;
}

void SqliteStore::SaveBalance(const std::string& device_id, const std::string& user_id, const Balance& balance) {
  int64_t now = NowSeconds();
  impl_->Write([&](Connection& db) {
    Statement(db, sql::kUpsertBalance).Bind(device_id).Bind(user_id).Bind(balance.balance).Bind(balance.unlocked)
        .Bind(now).Run();
    Statement(db, sql::kAppendLedger).Bind(device_id).Bind(user_id).Bind(balance.balance).Bind(balance.unlocked)
        .Bind(now).Run();
  });
}

Balance SqliteStore::QueryBalance(const std::string& device_id) {
  Impl::Reader db(*impl_);
  Statement s(*db, sql::kQueryBalance);
  s.Bind(device_id);
  if (!s.Step()) return {};
  return {s.Int(0), s.Int(1)};
}

bool SqliteStore::SaveBestPlay(const std::string& id, const LevelKey& level, const BestPlay& play) {
  bool stored = false;
  impl_->Write([&](Connection& db) {
    Statement(db, sql::kUpsertBestPlay)
        .Bind(id).Bind(int64_t{level.world}).Bind(int64_t{level.episode}).Bind(int64_t{level.level})
        .Bind(play.score).Bind(play.stars).Bind(int64_t{play.format}).Bind(play.replay).Bind(NowSeconds())
        .Run();
    stored = sqlite3_changes(db.db()) > 0;
  });
  return stored;
}

std::optional<BestPlay> SqliteStore::QueryBestPlay(const std::string& id, const LevelKey& level) {
  Impl::Reader db(*impl_);
  Statement s(*db, sql::kBestPlay);
  s.Bind(id).Bind(int64_t{level.world}).Bind(int64_t{level.episode}).Bind(int64_t{level.level});
  if (!s.Step()) return std::nullopt;
  return BestPlay{s.Int(0), s.Int(1), static_cast<int>(s.Int(2)), s.Text(3)};
}

bool SqliteStore::IsFriend(const std::string& id, const std::string& friend_id) {
  Impl::Reader db(*impl_);
  Statement s(*db, sql::kIsFriend);
  s.Bind(id).Bind(friend_id);
  return s.Step();
}

bool SqliteStore::IsHealthy() {
  try {
    Impl::Reader db(*impl_);
    Statement s(*db, "SELECT 1");
    return s.Step() && s.Int(0) == 1;
  } catch (const StoreError&) {
    return false;
  }
}

TableCounts SqliteStore::Count() {
  Impl::Reader db(*impl_);
  Statement s(*db, sql::kCounts);
  if (!s.Step()) return {};
  return {s.Int(0), s.Int(1), s.Int(2), s.Int(3), s.Int(4), s.Int(5), s.Int(6)};
}

int SqliteStore::SchemaVersion() {
  Impl::Reader db(*impl_);
  Statement s(*db, "SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
  return s.Step() ? static_cast<int>(s.Int(0)) : 0;
}

}  // namespace vxs
