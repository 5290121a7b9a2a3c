/*
 * Holds the SQL text for users, friends, scores, highest levels, balances and best plays as
 * compile-time constants. The SQLite store prepares a statement once per connection and caches it
 * under its string_view, so the text must live as long as the program. Result rows are read by
 * column number, which ties a SELECT list to the code reading it. Saving a level there runs
 * kUpsertLevel, then each of the two sums followed by kPutTotal, inside one transaction.
 */
#pragma once
// The statements both engines run. Parameters are written $1, $2, ... and every statement uses them
// in increasing order of first appearance, so SQLite's numbering of named parameters matches
// PostgreSQL's positional one. Outside input only ever reaches SQL through these parameters.
#include <string_view>

namespace vxs::sql {

inline constexpr std::string_view kUpsertUser =
    "INSERT INTO users (id, name, email, updated_at) VALUES ($1, $2, $3, $4) ON CONFLICT (id) DO UPDATE SET"
    " name = excluded.name, email = excluded.email, updated_at = excluded.updated_at";
// Saving a list adds or renames friends; one left out of a later list keeps its row. A row counts
// in one direction only, from user_id to friend_id.
inline constexpr std::string_view kUpsertFriend =
    "INSERT INTO friends (user_id, friend_id, friend_name) VALUES ($1, $2, $3) ON CONFLICT (user_id, friend_id)"
    " DO UPDATE SET friend_name = excluded.friend_name";
// A result replaces the stored one only when it is better: a higher score, or the same score with
// more stars.
inline constexpr std::string_view kUpsertLevel =
    "INSERT INTO scores (user_id, world, episode, level, score, stars, tries, hits)"
    " VALUES ($1, $2, $3, $4, $5, $6, $7, $8) ON CONFLICT (user_id, world, episode, level) DO UPDATE SET"
    " score = excluded.score, stars = excluded.stars, tries = excluded.tries, hits = excluded.hits"
    " WHERE excluded.score > scores.score OR (excluded.score = scores.score AND excluded.stars > scores.stars)";
// The level > 0 test leaves out the total's own row, which would otherwise be added to itself.
// Levels scoring 100, 200 and 0 give a sum of 300 and a count of 2. With no rows SUM is NULL,
// hence COALESCE.
inline constexpr std::string_view kSumEpisode =
    "SELECT CAST(COALESCE(SUM(score), 0) AS BIGINT), CAST(COALESCE(SUM(stars), 0) AS BIGINT),"
    " CAST(COALESCE(SUM(tries), 0) AS BIGINT), CAST(COALESCE(SUM(hits), 0) AS BIGINT), COUNT(*) FROM scores"
    " WHERE user_id = $1 AND world = $2 AND episode = $3 AND level > 0 AND score > 0";
// Adds up levels, not episode totals, which would count the scores twice. It has no episode
// parameter, so the SQLite store skips that bind.
inline constexpr std::string_view kSumWorld =
    "SELECT CAST(COALESCE(SUM(score), 0) AS BIGINT), CAST(COALESCE(SUM(stars), 0) AS BIGINT),"
    " CAST(COALESCE(SUM(tries), 0) AS BIGINT), CAST(COALESCE(SUM(hits), 0) AS BIGINT), COUNT(*) FROM scores"
    " WHERE user_id = $1 AND world = $2 AND episode > 0 AND level > 0 AND score > 0";
// No comparison here, unlike kUpsertLevel: a higher score with fewer stars may lower the total's
// stars, and the fresh total must still win.
inline constexpr std::string_view kPutTotal =
    "INSERT INTO scores (user_id, world, episode, level, score, stars, tries, hits)"
    " VALUES ($1, $2, $3, $4, $5, $6, $7, $8) ON CONFLICT (user_id, world, episode, level) DO UPDATE SET"
    " score = excluded.score, stars = excluded.stars, tries = excluded.tries, hits = excluded.hits";
// The key is packed into one number to compare: 1-2-3 gives 10203, so 1-3-1 (10301) replaces it
// and 1-2-2 does not. The order holds while episode and level stay below 100.
inline constexpr std::string_view kUpsertHighest =
    "INSERT INTO highest_levels (user_id, world, episode, level) VALUES ($1, $2, $3, $4)"
    " ON CONFLICT (user_id) DO UPDATE SET world = excluded.world, episode = excluded.episode, level = excluded.level"
    " WHERE excluded.world * 10000 + excluded.episode * 100 + excluded.level >"
    " highest_levels.world * 10000 + highest_levels.episode * 100 + highest_levels.level";
inline constexpr std::string_view kMyScore =
    "SELECT score, stars, tries, hits FROM scores WHERE user_id = $1 AND world = $2 AND episode = $3 AND level = $4";
// The inner join drops friends with no score for this key. Ties are ordered by user_id so that
// pages do not shuffle equal scores, and the SQLite store binds limit + 1 to learn whether more
// rows follow: 11 for a page of 10.
inline constexpr std::string_view kFriendsScores =
    "SELECT s.user_id, s.score, s.stars, s.tries, s.hits, EXISTS (SELECT 1 FROM best_plays b WHERE"
    " b.user_id = s.user_id AND b.world = s.world AND b.episode = s.episode AND b.level = s.level)"
    " FROM friends f JOIN scores s ON s.user_id = f.friend_id"
    " WHERE f.user_id = $1 AND s.world = $2 AND s.episode = $3 AND s.level = $4 AND f.friend_id <> $1"
    " ORDER BY s.score DESC, s.user_id LIMIT $5 OFFSET $6";
inline constexpr std::string_view kHasUser = "SELECT 1 FROM users WHERE id = $1";
inline constexpr std::string_view kMyHighest = "SELECT world, episode, level FROM highest_levels WHERE user_id = $1";
inline constexpr std::string_view kFriendsHighest =
    "SELECT h.user_id, h.world, h.episode, h.level FROM friends f JOIN highest_levels h ON h.user_id = f.friend_id"
    " WHERE f.user_id = $1 AND f.friend_id <> $1"
    " ORDER BY h.world DESC, h.episode DESC, h.level DESC, h.user_id LIMIT $2 OFFSET $3";
// The unlock mark only rises, as on the device.
inline constexpr std::string_view kUpsertBalance =
    "INSERT INTO balances (device_id, user_id, balance, unlocked, updated_at) VALUES ($1, $2, $3, $4, $5)"
    " ON CONFLICT (device_id) DO UPDATE SET user_id = excluded.user_id, balance = excluded.balance,"
    " unlocked = CASE WHEN excluded.unlocked > balances.unlocked THEN excluded.unlocked ELSE balances.unlocked END,"
    " updated_at = excluded.updated_at";
// Runs in the same transaction as kUpsertBalance but keeps the values as sent: with 12 unlocked on
// record and 10 received, balances stays at 12 and the ledger row says 10.
inline constexpr std::string_view kAppendLedger =
    "INSERT INTO balance_ledger (device_id, user_id, balance, unlocked, received_at) VALUES ($1, $2, $3, $4, $5)";
inline constexpr std::string_view kQueryBalance = "SELECT balance, unlocked FROM balances WHERE device_id = $1";
// A best play is taken only when the result held for the level is the play's: the check and the
// write are one statement, so a better result saved meanwhile cannot slip between them.
inline constexpr std::string_view kUpsertBestPlay =
    "INSERT INTO best_plays (user_id, world, episode, level, score, stars, format, replay, updated_at)"
    " SELECT $1, $2, $3, $4, $5, $6, $7, $8, $9 FROM scores WHERE user_id = $1 AND world = $2 AND episode = $3"
    " AND level = $4 AND score = $5 AND stars = $6"
    " ON CONFLICT (user_id, world, episode, level) DO UPDATE SET score = excluded.score, stars = excluded.stars,"
    " format = excluded.format, replay = excluded.replay, updated_at = excluded.updated_at";
inline constexpr std::string_view kBestPlay =
    "SELECT score, stars, format, replay FROM best_plays WHERE user_id = $1 AND world = $2 AND episode = $3"
    " AND level = $4";
inline constexpr std::string_view kIsFriend = "SELECT 1 FROM friends WHERE user_id = $1 AND friend_id = $2";
// One statement, so the counts come from one snapshot. The scores count includes the total rows.
inline constexpr std::string_view kCounts =
    "SELECT (SELECT COUNT(*) FROM users), (SELECT COUNT(*) FROM friends), (SELECT COUNT(*) FROM scores),"
    " (SELECT COUNT(*) FROM highest_levels), (SELECT COUNT(*) FROM balances), (SELECT COUNT(*) FROM balance_ledger),"
    " (SELECT COUNT(*) FROM best_plays)";

}  // namespace vxs::sql
