#pragma once
// The server's storage: one small interface, two engines (SQLite, PostgreSQL). Every method is
// one transaction; a failure throws StoreError and leaves nothing half-written.
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vxs {

/// A storage failure (connection lost, disk full, constraint broken); the request answers 503.
class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// One friend edge of a "savefriendsinfo" page.
struct FriendEntry {
  std::string id;
  std::string name;
};

/// A level (world, episode, level); level 0 is an episode's totals, episode 0 and level 0 a world's.
struct LevelKey {
  int world = 0;
  int episode = 0;
  int level = 0;
};

/// One player's result for a level (or totals).
struct LevelResult {
  int64_t score = 0;
  int64_t stars = 0;
  int64_t tries = 0;
  int64_t hits = 0;
};

/// One row of a friends' scores page.
struct FriendScore {
  std::string friend_id;
  LevelResult result;
  bool best_play = false;  ///< the friend's play of that result is stored (levels only)
};

/// A player's best play of a level: the replay file of the result the server holds for it.
struct BestPlay {
  int64_t score = 0;
  int64_t stars = 0;
  int format = 0;      ///< the replay file's format version
  std::string replay;  ///< the file's bytes as Base64 text
};

/// One row of a friends' highest levels page.
struct FriendHighestLevel {
  std::string friend_id;
  LevelKey level;
};

/// A device's coin balance and unlock mark.
struct Balance {
  int64_t balance = 0;
  int64_t unlocked = 0;
};

/// Row counts of every table (checks after load runs and tests).
struct TableCounts {
  int64_t users = 0;
  int64_t friends = 0;
  int64_t scores = 0;
  int64_t highest_levels = 0;
  int64_t balances = 0;
  int64_t ledger = 0;
  int64_t best_plays = 0;
};

class Store {
 public:
  virtual ~Store() = default;

  /// Inserts or replaces the player's name and e-mail.
  virtual void SaveUser(const std::string& id, const std::string& name, const std::string& email) = 0;
  /// Whether the player has saved user info.
  virtual bool HasUser(const std::string& id) = 0;
  /// Adds the friend edges (id -> each friend) and their names; edges already there are kept.
  virtual void SaveFriends(const std::string& id, const std::vector<FriendEntry>& friends) = 0;
  /// Keeps the better of the stored and the new result, then recomputes the episode's and the
  /// world's totals, all in one transaction.
  virtual void SaveLevelScore(const std::string& id, const LevelKey& level, const LevelResult& result) = 0;
  /// Raises the player's highest level; a lower one changes nothing.
  virtual void SaveHighestLevel(const std::string& id, const LevelKey& level) = 0;
  /// The player's stored result (zeros when none).
  virtual LevelResult QueryMyScore(const std::string& id, const LevelKey& level) = 0;
  /// The friends' results for a level, best score first; at most `limit` rows from `offset`.
  /// `more` tells whether rows follow the page.
  virtual std::vector<FriendScore> QueryFriendsScores(const std::string& id, const LevelKey& level, int limit,
                                                      int64_t offset, bool& more) = 0;
  /// The player's highest level (zeros when none).
  virtual LevelKey QueryMyHighestLevel(const std::string& id) = 0;
  /// The friends' highest levels, highest first.
  virtual std::vector<FriendHighestLevel> QueryFriendsHighestLevels(const std::string& id, int limit, int64_t offset,
                                                                    bool& more) = 0;
  /// Stores the device's balance and appends the upload to the ledger.
  virtual void SaveBalance(const std::string& device_id, const std::string& user_id, const Balance& balance) = 0;
  /// The device's stored balance (zeros when unknown).
  virtual Balance QueryBalance(const std::string& device_id) = 0;
  /// Stores the play as the player's best of the level when the result the server holds for it
  /// has the play's score and stars (replacing the play kept before); false, storing nothing,
  /// when it has not. A better result saved later drops the play (it is no longer the best).
  virtual bool SaveBestPlay(const std::string& id, const LevelKey& level, const BestPlay& play) = 0;
  /// The player's best play of the level, if one is stored.
  virtual std::optional<BestPlay> QueryBestPlay(const std::string& id, const LevelKey& level) = 0;
  /// Whether `friend_id` is among the friends `id` uploaded.
  virtual bool IsFriend(const std::string& id, const std::string& friend_id) = 0;
  /// Whether the database answers.
  virtual bool IsHealthy() = 0;
  /// Row counts of every table.
  virtual TableCounts Count() = 0;
  /// The schema version after the migrations ran.
  virtual int SchemaVersion() = 0;

  /// Totals from the sums over the played levels: score, tries and hits summed, stars the
  /// rounded-down mean.
  static LevelResult Totals(int64_t score_sum, int64_t stars_sum, int64_t tries_sum, int64_t hits_sum, int64_t count);

  /// Opens the engine a connection setting names ("sqlite:PATH" or "postgresql://..."), applies
  /// the migrations; `pool_size` connections at most. Throws StoreError.
  static std::unique_ptr<Store> Open(const std::string& connection, int pool_size);
};

}  // namespace vxs
