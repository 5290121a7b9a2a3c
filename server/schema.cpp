/*
 * Holds the SQL that builds the server's tables, once in SQLite's dialect and once in
 * PostgreSQL's. Both lists make the same tables, columns, keys and index and differ only in
 * integer types and in how the ledger numbers its rows, so a change to one needs its match in the
 * other. Each list is a function-local static: it is built on the first call, and the returned
 * reference stays valid until the program ends.
 */
#include "server/schema.h"

namespace vxs {

// Scores hold levels (level > 0), episode totals (level 0) and world totals (episode 0, level 0)
// in one table, so a friends' podium query is the same for all three.
const std::vector<Migration>& Schema::Sqlite() {
  // The keys decide what may repeat: scores has one row per user, world, episode and level, and
  // balances one per device, so a second plain INSERT with the same key fails. balance_ledger has
  // its own seq key and can hold many rows for one device. The total of episode 3 in world 2 is
  // the row with 2, 3, 0.
  static const std::vector<Migration> migrations = {
      {1,
       {
           "CREATE TABLE users (id TEXT PRIMARY KEY, name TEXT NOT NULL, email TEXT NOT NULL DEFAULT '',"
           " updated_at INTEGER NOT NULL)",
           "CREATE TABLE friends (user_id TEXT NOT NULL, friend_id TEXT NOT NULL, friend_name TEXT NOT NULL,"
           " PRIMARY KEY (user_id, friend_id))",
           "CREATE TABLE scores (user_id TEXT NOT NULL, world INTEGER NOT NULL, episode INTEGER NOT NULL,"
           " level INTEGER NOT NULL, score INTEGER NOT NULL, stars INTEGER NOT NULL, tries INTEGER NOT NULL,"
           " hits INTEGER NOT NULL, PRIMARY KEY (user_id, world, episode, level))",
           "CREATE INDEX scores_by_level ON scores (world, episode, level, score DESC)",
           "CREATE TABLE highest_levels (user_id TEXT PRIMARY KEY, world INTEGER NOT NULL,"
           " episode INTEGER NOT NULL, level INTEGER NOT NULL)",
           "CREATE TABLE balances (device_id TEXT PRIMARY KEY, user_id TEXT NOT NULL, balance INTEGER NOT NULL,"
           " unlocked INTEGER NOT NULL, updated_at INTEGER NOT NULL)",
           "CREATE TABLE balance_ledger (seq INTEGER PRIMARY KEY AUTOINCREMENT, device_id TEXT NOT NULL,"
           " user_id TEXT NOT NULL, balance INTEGER NOT NULL, unlocked INTEGER NOT NULL,"
           " received_at INTEGER NOT NULL)",
       }},
  };
  return migrations;
}

const std::vector<Migration>& Schema::Postgres() {
  // PostgreSQL's INTEGER has 32 bits where SQLite's holds up to 64, hence BIGINT for scores,
  // counts, coins and times; BIGSERIAL does the work of AUTOINCREMENT.
  static const std::vector<Migration> migrations = {
      {1,
       {
           "CREATE TABLE users (id TEXT PRIMARY KEY, name TEXT NOT NULL, email TEXT NOT NULL DEFAULT '',"
           " updated_at BIGINT NOT NULL)",
           "CREATE TABLE friends (user_id TEXT NOT NULL, friend_id TEXT NOT NULL, friend_name TEXT NOT NULL,"
           " PRIMARY KEY (user_id, friend_id))",
           "CREATE TABLE scores (user_id TEXT NOT NULL, world INTEGER NOT NULL, episode INTEGER NOT NULL,"
           " level INTEGER NOT NULL, score BIGINT NOT NULL, stars BIGINT NOT NULL, tries BIGINT NOT NULL,"
           " hits BIGINT NOT NULL, PRIMARY KEY (user_id, world, episode, level))",
           "CREATE INDEX scores_by_level ON scores (world, episode, level, score DESC)",
           "CREATE TABLE highest_levels (user_id TEXT PRIMARY KEY, world INTEGER NOT NULL,"
           " episode INTEGER NOT NULL, level INTEGER NOT NULL)",
           "CREATE TABLE balances (device_id TEXT PRIMARY KEY, user_id TEXT NOT NULL, balance BIGINT NOT NULL,"
           " unlocked BIGINT NOT NULL, updated_at BIGINT NOT NULL)",
           "CREATE TABLE balance_ledger (seq BIGSERIAL PRIMARY KEY, device_id TEXT NOT NULL,"
           " user_id TEXT NOT NULL, balance BIGINT NOT NULL, unlocked BIGINT NOT NULL,"
           " received_at BIGINT NOT NULL)",
       }},
  };
  return migrations;
}

}  // namespace vxs
