/*
 * Picks the storage engine from the connection setting's prefix and does the averaging behind
 * episode and world totals.
 */
#include "server/store/store.h"

#include "server/store/postgres_store.h"
#include "server/store/sqlite_store.h"

namespace vxs {

LevelResult Store::Totals(int64_t score_sum, int64_t stars_sum, int64_t tries_sum, int64_t hits_sum, int64_t count) {
  // Integer division drops the fraction: 8 stars over 3 levels give 2. A count of zero would
  // otherwise divide by zero.
  return {score_sum, count > 0 ? stars_sum / count : 0, tries_sum, hits_sum};
}

std::unique_ptr<Store> Store::Open(const std::string& connection, int pool_size) {
  if (connection.starts_with("sqlite:")) {
    // Skips the 7 characters of "sqlite:", so "sqlite:game.db" opens "game.db".
    std::string path = connection.substr(7);
    if (path.empty()) throw StoreError("the database setting \"sqlite:\" names no file");
    return std::make_unique<SqliteStore>(path, pool_size);
  }
  // Unlike the SQLite path, the URL is passed on whole, scheme included.
  if (connection.starts_with("postgresql://") || connection.starts_with("postgres://"))
    return std::make_unique<PostgresStore>(connection, pool_size);
  throw StoreError("the database setting must start with \"sqlite:\" or \"postgresql://\"");
}

}  // namespace vxs
