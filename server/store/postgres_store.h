#pragma once
#include <memory>
#include <string>

#include "server/store/store.h"

namespace vxs {

/// The engine to scale: PostgreSQL through libpqxx, a pool of connections shared by the request
/// threads. Several server processes may share one database: every write is one transaction, and a
/// player's totals are recomputed under a transaction-scoped advisory lock on that player.
class PostgresStore : public Store {
 public:
  /// Connects (a libpq connection string or postgresql:// URI) and applies the migrations under
  /// an advisory lock, so instances starting together migrate once. Throws StoreError.
  PostgresStore(const std::string& connection, int pool_size);
  ~PostgresStore() override;

  void SaveUser(const std::string& id, const std::string& name, const std::string& email) override;
  bool HasUser(const std::string& id) override;
  void SaveFriends(const std::string& id, const std::vector<FriendEntry>& friends) override;
  void SaveLevelScore(const std::string& id, const LevelKey& level, const LevelResult& result) override;
  void SaveHighestLevel(const std::string& id, const LevelKey& level) override;
  LevelResult QueryMyScore(const std::string& id, const LevelKey& level) override;
  std::vector<FriendScore> QueryFriendsScores(const std::string& id, const LevelKey& level, int limit, int64_t offset,
                                              bool& more) override;
  LevelKey QueryMyHighestLevel(const std::string& id) override;
  std::vector<FriendHighestLevel> QueryFriendsHighestLevels(const std::string& id, int limit, int64_t offset,
                                                            bool& more) override;
  void SaveBalance(const std::string& device_id, const std::string& user_id, const Balance& balance) override;
  Balance QueryBalance(const std::string& device_id) override;
  bool SaveBestPlay(const std::string& id, const LevelKey& level, const BestPlay& play) override;
  std::optional<BestPlay> QueryBestPlay(const std::string& id, const LevelKey& level) override;
  bool IsFriend(const std::string& id, const std::string& friend_id) override;
  bool IsHealthy() override;
  TableCounts Count() override;
  int SchemaVersion() override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vxs
