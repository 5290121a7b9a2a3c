/*
 * Stores players, friends, scores, balances and best plays in PostgreSQL through prepared
 * statements. The constructor migrates the schema on a separate connection; pooled connections are
 * opened later, on demand, by Connect. Each query method passes a lambda to Impl::With, which
 * borrows a connection, runs the lambda's transaction, returns the connection and turns failures
 * into StoreError. Because With may run a lambda twice, a lambda has to build its results afresh
 * and keep nothing from an earlier run.
 */
#include "server/store/postgres_store.h"

#include <pqxx/pqxx>

#include <chrono>
#include <vector>

#include "server/store/connection_pool.h"
#include "server/store/queries.h"
#include "server/store/schema.h"

namespace vxs {
namespace {

int64_t NowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Fixed key of the advisory lock held while migrating.
constexpr int64_t kMigrationLock = 7265140001;

struct Named {
  const char* name;
  std::string_view sql;
};
// Prepared on each new connection under these names, which the exec_prepared calls below must
// match. PostgreSQL resolves tables and functions while preparing, so one entry that does not fit
// the schema makes every connect fail.
constexpr Named kStatements[] = {
    {"upsert_user", sql::kUpsertUser},       {"upsert_friend", sql::kUpsertFriend},
    {"upsert_highest", sql::kUpsertHighest}, {"my_score", sql::kMyScore},
    {"friends_scores", sql::kFriendsScores}, {"my_highest", sql::kMyHighest},
    {"friends_highest", sql::kFriendsHighest}, {"upsert_balance", sql::kUpsertBalance},
    {"append_ledger", sql::kAppendLedger},   {"query_balance", sql::kQueryBalance},
    {"counts", sql::kCounts},                {"has_user", sql::kHasUser},
    {"upsert_best_play", sql::kUpsertBestPlay}, {"best_play", sql::kBestPlay},
    {"is_friend", sql::kIsFriend},
    {"save_level", "SELECT vdx_save_level($1, $2, $3, $4, $5, $6, $7, $8)"},
};

// Prepared statements belong to a database session, so a replacement connection needs the whole
// set again. If one fails to prepare, the unique_ptr closes the connection as the exception
// leaves.
std::unique_ptr<pqxx::connection> Connect(const std::string& connection) {
  auto c = std::make_unique<pqxx::connection>(connection);
  for (const Named& n : kStatements) c->prepare(n.name, std::string(n.sql));
  return c;
}

}  // namespace

struct PostgresStore::Impl {
  std::unique_ptr<ConnectionPool<pqxx::connection>> pool;

  // Runs `work` with a pooled connection. A connection found broken (a PostgreSQL restart leaves
  // every pooled one so) is dropped and the work runs again, once, on a fresh connection inside the
  // same request: every statement here is idempotent (upserts that keep the best value; a balance
  // whose commit was in doubt can add a second identical ledger row, never another balance). Every
  // libpqxx failure becomes a StoreError.
  template <typename F>
  auto With(F&& work) {
    // Attempt 0 may be repeated after a broken connection; attempt 1 ends in a result or a
    // StoreError.
    for (int attempt = 0;; ++attempt) {
      std::unique_ptr<pqxx::connection> c;
      try {
        c = pool->Borrow();  // a failed connect has already freed its slot
      } catch (const std::exception& e) {
        throw StoreError(std::string("postgresql: cannot connect: ") + e.what());
      }
      try {
        // A void result cannot be held in a variable while the connection is released, hence the
        // separate branch.
        if constexpr (std::is_void_v<decltype(work(*c))>) {
          work(*c);
          pool->Release(std::move(c));
          return;
        } else {
          auto result = work(*c);
          pool->Release(std::move(c));
          return result;
        }
      } catch (const pqxx::broken_connection& e) {
        // This handler must precede the general one, since broken_connection also derives from
        // std::exception. Releasing null frees the slot or passes it to a waiting thread; dropping
        // the idle connections keeps the second attempt from picking up another one left from
        // before the break.
        pool->Release(nullptr);
        pool->DropIdle();
        if (attempt == 0) continue;
        throw StoreError(std::string("postgresql: connection lost: ") + e.what());
      } catch (const std::exception& e) {
        // Some failures arrive as another exception type although the connection is gone, so its
        // state decides. After an ordinary SQL error it is still open: it returns to the pool, its
        // transaction already ended by unwinding, and the error is reported without a retry.
        const bool broken = c && !c->is_open();
        if (broken) c.reset();
        pool->Release(std::move(c));
        if (broken) pool->DropIdle();
        if (broken && attempt == 0) continue;
        throw StoreError(std::string("postgresql: ") + e.what());
      }
    }
  }
};

PostgresStore::PostgresStore(const std::string& connection, int pool_size) : impl_(std::make_unique<Impl>()) {
  // Opens nothing yet: the factory first runs at the first Borrow, after the migrations below. It
  // captures the connection string by value because it outlives this constructor. A pool_size
  // below 1 counts as 1.
  impl_->pool = std::make_unique<ConnectionPool<pqxx::connection>>(
      pool_size, [connection] { return Connect(connection); });
  // Migrations run on a connection of their own: the pool's connections prepare statements that
  // need the schema.
  try {
    pqxx::connection c(connection);
    pqxx::work tx(c);
    // Taken before the version is read, so when two servers start together the second waits here
    // and then sees what the first committed. The lock ends with the transaction.
    tx.exec("SELECT pg_advisory_xact_lock(" + std::to_string(kMigrationLock) + ")");
    tx.exec("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, applied_at BIGINT NOT NULL)");
    int current = tx.exec1("SELECT COALESCE(MAX(version), 0) FROM schema_migrations")[0].as<int>();
    for (const Migration& m : Schema::Postgres()) {
      // Compares with the highest applied version: with 3 recorded, 4 and 5 run, but a newly added
      // 2 would be skipped. New migrations therefore need higher numbers.
      if (m.version <= current) continue;
      for (std::string_view statement : m.statements) tx.exec(std::string(statement));
      tx.exec("INSERT INTO schema_migrations (version, applied_at) VALUES (" + std::to_string(m.version) + ", " +
              std::to_string(NowSeconds()) + ")");
    }
    // All pending migrations and their version rows commit together; a failure in any of them
    // leaves the schema as it was. Statements that PostgreSQL refuses inside a transaction cannot
    // be used as migrations.
    tx.commit();
  } catch (const std::exception& e) {
    throw StoreError(std::string("postgresql: cannot open the database or apply the migrations: ") + e.what());
  }
}

// Defined here because destroying the unique_ptr needs the complete Impl.
PostgresStore::~PostgresStore() = default;

void PostgresStore::SaveUser(const std::string& id, const std::string& name, const std::string& email) {
  impl_->With([&](pqxx::connection& c) {
    pqxx::work tx(c);
    tx.exec_prepared("upsert_user", id, name, email, NowSeconds());
    // Without the commit, the destructor of pqxx::work would roll the write back.
    tx.commit();
  });
}

void PostgresStore::SaveFriends(const std::string& id, const std::vector<FriendEntry>& friends) {
  impl_->With([&](pqxx::connection& c) {
    pqxx::work tx(c);
    // The whole list shares one transaction, so a failure partway stores none of it. This loop
    // issues no deletes for friends absent from the list.
    for (const FriendEntry& f : friends) tx.exec_prepared("upsert_friend", id, f.id, f.name);
    tx.commit();
  });
}

void PostgresStore::SaveLevelScore(const std::string& id, const LevelKey& level, const LevelResult& result) {
  impl_->With([&](pqxx::connection& c) {
    // One statement in autocommit is one transaction: the function writes the level and both
    // totals under the player's lock, or nothing.
    pqxx::nontransaction tx(c);
    tx.exec_prepared("save_level", id, level.world, level.episode, level.level, result.score, result.stars,
                     result.tries, result.hits);
  });
}

void PostgresStore::SaveHighestLevel(const std::string& id, const LevelKey& level) {
  impl_->With([&](pqxx::connection& c) {
    pqxx::work tx(c);
    tx.exec_prepared("upsert_highest", id, level.world, level.episode, level.level);
    tx.commit();
  });
}

LevelResult PostgresStore::QueryMyScore(const std::string& id, const LevelKey& level) {
  return impl_->With([&](pqxx::connection& c) {
    // A read_transaction makes PostgreSQL reject writes, and with nothing to save it needs no
    // commit.
    pqxx::read_transaction tx(c);
    pqxx::result r = tx.exec_prepared("my_score", id, level.world, level.episode, level.level);
    // No stored row is an ordinary answer, returned as a default LevelResult rather than an error.
    if (r.empty()) return LevelResult{};
    return LevelResult{r[0][0].as<int64_t>(), r[0][1].as<int64_t>(), r[0][2].as<int64_t>(), r[0][3].as<int64_t>()};
  });
}

std::vector<FriendScore> PostgresStore::QueryFriendsScores(const std::string& id, const LevelKey& level, int limit,
                                                           int64_t offset, bool& more) {
  return impl_->With([&](pqxx::connection& c) {
    pqxx::read_transaction tx(c);
    // One extra row reveals whether another page follows: with limit 10 it asks for 11, and if 11
    // arrive `more` is true and the loop stops after 10. Widening before adding 1 avoids overflow
    // at the largest int.
    pqxx::result r = tx.exec_prepared("friends_scores", id, level.world, level.episode, level.level,
                                      int64_t{limit} + 1, offset);
    std::vector<FriendScore> rows;
    more = static_cast<int64_t>(r.size()) > limit;
    for (const auto& row : r) {
      if (static_cast<int>(rows.size()) == limit) break;
      rows.push_back({row[0].as<std::string>(),
                      {row[1].as<int64_t>(), row[2].as<int64_t>(), row[3].as<int64_t>(), row[4].as<int64_t>()},
                      row[5].as<bool>()});
    }
    return rows;
  });
}

bool PostgresStore::HasUser(const std::string& id) {
  return impl_->With([&](pqxx::connection& c) {
    pqxx::read_transaction tx(c);
    return !tx.exec_prepared("has_user", id).empty();
  });
}

LevelKey PostgresStore::QueryMyHighestLevel(const std::string& id) {
  return impl_->With([&](pqxx::connection& c) {
    pqxx::read_transaction tx(c);
    pqxx::result r = tx.exec_prepared("my_highest", id);
    if (r.empty()) return LevelKey{};
    return LevelKey{r[0][0].as<int>(), r[0][1].as<int>(), r[0][2].as<int>()};
  });
}

std::vector<FriendHighestLevel> PostgresStore::QueryFriendsHighestLevels(const std::string& id, int limit,
                                                                         int64_t offset, bool& more) {
  return impl_->With([&](pqxx::connection& c) {
    pqxx::read_transaction tx(c);
    pqxx::result r = tx.exec_prepared("friends_highest", id, int64_t{limit} + 1, offset);
    std::vector<FriendHighestLevel> rows;
    // Assigned on every run, so a retry replaces whatever the first attempt left in the caller's
    // variable.
    more = static_cast<int64_t>(r.size()) > limit;
    for (const auto& row : r) {
      if (static_cast<int>(rows.size()) == limit) break;
      rows.push_back({row[0].as<std::string>(), {row[1].as<int>(), row[2].as<int>(), row[3].as<int>()}});
    }
    return rows;
  });
}

void PostgresStore::SaveBalance(const std::string& device_id, const std::string& user_id, const Balance& balance) {
  impl_->With([&](pqxx::connection& c) {
    // One timestamp serves both statements, which commit together, so the balance and its ledger
    // row cannot be stored one without the other.
    int64_t now = NowSeconds();
    pqxx::work tx(c);
    tx.exec_prepared("upsert_balance", device_id, user_id, balance.balance, balance.unlocked, now);
    tx.exec_prepared("append_ledger", device_id, user_id, balance.balance, balance.unlocked, now);
    tx.commit();
  });
}

Balance PostgresStore::QueryBalance(const std::string& device_id) {
  return impl_->With([&](pqxx::connection& c) {
    pqxx::read_transaction tx(c);
    pqxx::result r = tx.exec_prepared("query_balance", device_id);
    if (r.empty()) return Balance{};
    return Balance{r[0][0].as<int64_t>(), r[0][1].as<int64_t>()};
  });
}

bool PostgresStore::SaveBestPlay(const std::string& id, const LevelKey& level, const BestPlay& play) {
  return impl_->With([&](pqxx::connection& c) {
    pqxx::work tx(c);
    pqxx::result r = tx.exec_prepared("upsert_best_play", id, level.world, level.episode, level.level, play.score,
                                      play.stars, play.format, play.replay, NowSeconds());
    tx.commit();
    // The result keeps its own data and stays readable after the commit. False means the statement
    // affected no row.
    return r.affected_rows() > 0;
  });
}

std::optional<BestPlay> PostgresStore::QueryBestPlay(const std::string& id, const LevelKey& level) {
  // The return type is spelled out because nullopt and BestPlay would otherwise deduce to
  // different types.
  return impl_->With([&](pqxx::connection& c) -> std::optional<BestPlay> {
    pqxx::read_transaction tx(c);
    pqxx::result r = tx.exec_prepared("best_play", id, level.world, level.episode, level.level);
    if (r.empty()) return std::nullopt;
    return BestPlay{r[0][0].as<int64_t>(), r[0][1].as<int64_t>(), r[0][2].as<int>(), r[0][3].as<std::string>()};
  });
}

bool PostgresStore::IsFriend(const std::string& id, const std::string& friend_id) {
  return impl_->With([&](pqxx::connection& c) {
    pqxx::read_transaction tx(c);
    return !tx.exec_prepared("is_friend", id, friend_id).empty();
  });
}

bool PostgresStore::IsHealthy() {
  try {
    // Goes through the pool like any request, so it waits its turn when all connections are out.
    // Stale connections after a database restart get With's retry, so the answer can still be
    // true.
    return impl_->With([](pqxx::connection& c) {
      pqxx::read_transaction tx(c);
      return tx.exec1("SELECT 1")[0].as<int>() == 1;
    });
  } catch (const StoreError&) {
    return false;
  }
}

TableCounts PostgresStore::Count() {
  return impl_->With([](pqxx::connection& c) {
    pqxx::read_transaction tx(c);
    // Expects exactly one row, otherwise libpqxx throws and With reports a StoreError. The seven
    // columns must follow the member order of TableCounts.
    pqxx::row r = tx.exec_prepared1("counts");
    return TableCounts{r[0].as<int64_t>(), r[1].as<int64_t>(), r[2].as<int64_t>(),
                       r[3].as<int64_t>(), r[4].as<int64_t>(), r[5].as<int64_t>(), r[6].as<int64_t>()};
  });
}

int PostgresStore::SchemaVersion() {
  return impl_->With([](pqxx::connection& c) {
    pqxx::read_transaction tx(c);
    // COALESCE turns the NULL maximum of an empty table into 0.
    return tx.exec1("SELECT COALESCE(MAX(version), 0) FROM schema_migrations")[0].as<int>();
  });
}

}  // namespace vxs
