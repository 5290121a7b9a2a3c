/*
 * Supplies the SQL that builds the database for SQLite and for PostgreSQL, as two separate lists
 * of numbered migrations. At start the SQLite store reads the highest recorded version, runs the
 * later migrations in list order and records them, all in one transaction. An edit to a migration
 * already applied therefore never reaches an existing database; a change needs a new entry with a
 * higher version at the end. Both lists must give the tables and columns that the shared
 * statements in queries.h name.
 */
#include "server/store/schema.h"

namespace vxs {

// Scores hold levels (level > 0), episode totals (level 0) and world totals (episode 0, level 0)
// in one table, so a friends' podium query is the same for all three: a lookup by primary key
// for each friend. SQLite keeps the tables clustered on their keys (WITHOUT ROWID): one B-tree per
// table instead of a table and its key's index.
const std::vector<Migration>& Schema::Sqlite() {
  // In version 2 the trigger runs inside the transaction that updates the score, so a play and a
  // newer result are never committed side by side. A play held for 500 points and 2 stars is
  // deleted when the level's row goes to 700, but stays when the update leaves score and stars
  // unchanged. Writes to total rows (level 0) are skipped by the WHEN clause. A new level's INSERT
  // does not fire it, and kUpsertBestPlay needs the score row first, so a play is saved after its
  // result.
  static const std::vector<Migration> migrations = {
      {1,
       {
           "CREATE TABLE users (id TEXT PRIMARY KEY, name TEXT NOT NULL, email TEXT NOT NULL DEFAULT '',"
           " updated_at INTEGER NOT NULL) WITHOUT ROWID",
           "CREATE TABLE friends (user_id TEXT NOT NULL, friend_id TEXT NOT NULL, friend_name TEXT NOT NULL,"
           " PRIMARY KEY (user_id, friend_id)) WITHOUT ROWID",
           "CREATE TABLE scores (user_id TEXT NOT NULL, world INTEGER NOT NULL, episode INTEGER NOT NULL,"
           " level INTEGER NOT NULL, score INTEGER NOT NULL, stars INTEGER NOT NULL, tries INTEGER NOT NULL,"
           " hits INTEGER NOT NULL, PRIMARY KEY (user_id, world, episode, level)) WITHOUT ROWID",
           "CREATE TABLE highest_levels (user_id TEXT PRIMARY KEY, world INTEGER NOT NULL,"
           " episode INTEGER NOT NULL, level INTEGER NOT NULL) WITHOUT ROWID",
           "CREATE TABLE balances (device_id TEXT PRIMARY KEY, user_id TEXT NOT NULL, balance INTEGER NOT NULL,"
           " unlocked INTEGER NOT NULL, updated_at INTEGER NOT NULL) WITHOUT ROWID",
           "CREATE TABLE balance_ledger (seq INTEGER PRIMARY KEY AUTOINCREMENT, device_id TEXT NOT NULL,"
           " user_id TEXT NOT NULL, balance INTEGER NOT NULL, unlocked INTEGER NOT NULL,"
           " received_at INTEGER NOT NULL)",
       }},
      // Best plays: one replay a player and level, of the result held for it. A better result
      // saved afterwards drops the play, which is no longer the best.
      {2,
       {
           "CREATE TABLE best_plays (user_id TEXT NOT NULL, world INTEGER NOT NULL, episode INTEGER NOT NULL,"
           " level INTEGER NOT NULL, score INTEGER NOT NULL, stars INTEGER NOT NULL, format INTEGER NOT NULL,"
           " replay TEXT NOT NULL, updated_at INTEGER NOT NULL, PRIMARY KEY (user_id, world, episode, level))"
           " WITHOUT ROWID",
           "CREATE TRIGGER best_play_outdated AFTER UPDATE OF score, stars ON scores WHEN NEW.level > 0 BEGIN"
           " DELETE FROM best_plays WHERE user_id = NEW.user_id AND world = NEW.world AND episode = NEW.episode"
           " AND level = NEW.level AND (score <> NEW.score OR stars <> NEW.stars); END",
       }},
  };
  // The list is built once, on the first call, and lives until the program ends, so callers may
  // keep the reference. Its string_views point at literals, which live as long.
  return migrations;
}

// Version numbers belong to one engine: best plays are version 2 in SQLite and 3 here, so the two
// cannot be compared. Scores, balances and times are BIGINT because PostgreSQL's INTEGER has 32
// bits, while SQLite's holds up to 64.
const std::vector<Migration>& Schema::Postgres() {
  // In vdx_save_level the lock comes first and lasts until the transaction ends; players whose ids
  // hash alike merely wait for each other. The sums follow the upsert so that they include the new
  // result. A total's stars are an average rounded down: levels with 3 and 2 stars give 5 / 2 = 2.
  // The cast makes this an integer division, since SUM over BIGINT yields NUMERIC, and the CASE
  // avoids dividing by zero. The row filters repeat those of kSumEpisode and kSumWorld, so change
  // them together.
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
           "CREATE TABLE highest_levels (user_id TEXT PRIMARY KEY, world INTEGER NOT NULL,"
           " episode INTEGER NOT NULL, level INTEGER NOT NULL)",
           "CREATE TABLE balances (device_id TEXT PRIMARY KEY, user_id TEXT NOT NULL, balance BIGINT NOT NULL,"
           " unlocked BIGINT NOT NULL, updated_at BIGINT NOT NULL)",
           "CREATE TABLE balance_ledger (seq BIGSERIAL PRIMARY KEY, device_id TEXT NOT NULL,"
           " user_id TEXT NOT NULL, balance BIGINT NOT NULL, unlocked BIGINT NOT NULL,"
           " received_at BIGINT NOT NULL)",
       }},
      // A level result with its totals in one call: one round trip instead of seven. The player's
      // advisory lock keeps two instances from summing behind each other's back.
      {2,
       {
           R"SQL(CREATE FUNCTION vdx_save_level(p_id TEXT, p_world INTEGER, p_episode INTEGER, p_level INTEGER,
  p_score BIGINT, p_stars BIGINT, p_tries BIGINT, p_hits BIGINT) RETURNS VOID LANGUAGE plpgsql AS $fn$
BEGIN
  PERFORM pg_advisory_xact_lock(hashtext(p_id));
  INSERT INTO scores (user_id, world, episode, level, score, stars, tries, hits)
    VALUES (p_id, p_world, p_episode, p_level, p_score, p_stars, p_tries, p_hits)
    ON CONFLICT (user_id, world, episode, level) DO UPDATE SET
      score = excluded.score, stars = excluded.stars, tries = excluded.tries, hits = excluded.hits
    WHERE excluded.score > scores.score OR (excluded.score = scores.score AND excluded.stars > scores.stars);
  INSERT INTO scores (user_id, world, episode, level, score, stars, tries, hits)
    SELECT p_id, p_world, p_episode, 0, COALESCE(SUM(score), 0),
           CASE WHEN COUNT(*) > 0 THEN CAST(SUM(stars) AS BIGINT) / COUNT(*) ELSE 0 END, COALESCE(SUM(tries), 0), COALESCE(SUM(hits), 0)
    FROM scores WHERE user_id = p_id AND world = p_world AND episode = p_episode AND level > 0 AND score > 0
    ON CONFLICT (user_id, world, episode, level) DO UPDATE SET
      score = excluded.score, stars = excluded.stars, tries = excluded.tries, hits = excluded.hits;
  INSERT INTO scores (user_id, world, episode, level, score, stars, tries, hits)
    SELECT p_id, p_world, 0, 0, COALESCE(SUM(score), 0),
           CASE WHEN COUNT(*) > 0 THEN CAST(SUM(stars) AS BIGINT) / COUNT(*) ELSE 0 END, COALESCE(SUM(tries), 0), COALESCE(SUM(hits), 0)
    FROM scores WHERE user_id = p_id AND world = p_world AND episode > 0 AND level > 0 AND score > 0
    ON CONFLICT (user_id, world, episode, level) DO UPDATE SET
      score = excluded.score, stars = excluded.stars, tries = excluded.tries, hits = excluded.hits;
END
$fn$)SQL",
       }},
      // Best plays, as in SQLite's migration 2.
      {3,
       {
           "CREATE TABLE best_plays (user_id TEXT NOT NULL, world INTEGER NOT NULL, episode INTEGER NOT NULL,"
           " level INTEGER NOT NULL, score BIGINT NOT NULL, stars BIGINT NOT NULL, format INTEGER NOT NULL,"
           " replay TEXT NOT NULL, updated_at BIGINT NOT NULL, PRIMARY KEY (user_id, world, episode, level))",
           R"SQL(CREATE FUNCTION vdx_best_play_outdated() RETURNS TRIGGER LANGUAGE plpgsql AS $fn$
BEGIN
  DELETE FROM best_plays WHERE user_id = NEW.user_id AND world = NEW.world AND episode = NEW.episode
    AND level = NEW.level AND (score <> NEW.score OR stars <> NEW.stars);
  RETURN NULL;
END
$fn$)SQL",
           "CREATE TRIGGER best_play_outdated AFTER UPDATE OF score, stars ON scores FOR EACH ROW"
           " WHEN (NEW.level > 0) EXECUTE FUNCTION vdx_best_play_outdated()",
       }},
  };
  // An entry in a statement list is one whole statement: the function bodies contain semicolons,
  // so the text must not be split at them. The trigger function stands before the trigger that
  // names it.
  return migrations;
}

}  // namespace vxs
