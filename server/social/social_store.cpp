/*
 * Keeps the provider's state in SQLite through one shared connection. A query method takes the
 * mutex, prepares a Statement, binds and steps it, and copies the columns out before the statement
 * is finalized and the lock released. Nothing is cached in memory, so methods affect each other
 * only through the tables. Callers pass in digests and the current time; this code neither hashes
 * nor reads a clock. Failures to open, prepare or step surface as StoreError.
 */
#include "server/social/social_store.h"

#include <sqlite3.h>

#include <mutex>

#include "server/store/store.h"

namespace vxs {
namespace {

// Runs at every open, so existing tables must be tolerated; a column changed here does not reach a
// file that already has the table. AUTOINCREMENT keeps the id of a deleted app request from being
// handed out again.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS social_accounts (
  id TEXT PRIMARY KEY, name TEXT NOT NULL, email TEXT NOT NULL, picture TEXT NOT NULL, plays INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS social_friends (
  a TEXT NOT NULL, b TEXT NOT NULL, PRIMARY KEY (a, b));
CREATE TABLE IF NOT EXISTS social_app_requests (
  id INTEGER PRIMARY KEY AUTOINCREMENT, from_id TEXT NOT NULL, to_id TEXT NOT NULL, message TEXT NOT NULL,
  data TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS social_codes (
  digest TEXT PRIMARY KEY, account TEXT NOT NULL, client_id TEXT NOT NULL, redirect_uri TEXT NOT NULL,
  challenge TEXT NOT NULL, expires INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS social_tokens (
  digest TEXT PRIMARY KEY, account TEXT NOT NULL, expires INTEGER NOT NULL, browser INTEGER NOT NULL);
)";

// One statement, reset and bound per use; columns read by index.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
      throw StoreError(std::string("social store: cannot prepare: ") + sqlite3_errmsg(db));
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement& Bind(int i, const std::string& v) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the string may be a temporary. An empty
    // string is bound as empty text, not NULL, which the NOT NULL columns would refuse.
    sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& Bind(int i, int64_t v) {
    sqlite3_bind_int64(stmt_, i, v);
    return *this;
  }
  // True while a row is ready to read, false once the statement has finished; the writes here
  // complete in a single call.
  bool Step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw StoreError(std::string("social store: ") + sqlite3_errmsg(db_));
  }
  // Columns count from 0, placeholders from 1. The text is fetched before its byte count because
  // fetching may convert the value; NULL reads as an empty string.
  std::string Text(int i) const {
    const unsigned char* t = sqlite3_column_text(stmt_, i);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(stmt_, i))) : "";
  }
  int64_t Int(int i) const { return sqlite3_column_int64(stmt_, i); }

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

// Relies on the column order id, name, email, picture, plays in the select that was stepped.
SocialAccount ReadAccount(const Statement& s) { return {s.Text(0), s.Text(1), s.Text(2), s.Text(3), s.Int(4) != 0}; }

}  // namespace

struct SocialStore::Impl {
  sqlite3* db = nullptr;
  std::mutex mutex;  // one connection, taken in turns: the provider is for development loads
};

SocialStore::SocialStore(const std::string& path) : impl_(std::make_unique<Impl>()) {
  if (sqlite3_open_v2(path.c_str(), &impl_->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    // A failed open usually still yields a handle that owns the message, so the text is copied
    // before the handle is closed.
    std::string message = impl_->db ? sqlite3_errmsg(impl_->db) : "out of memory";
    sqlite3_close(impl_->db);
    impl_->db = nullptr;
    throw StoreError("social store: cannot open " + path + ": " + message);
  }
  // Set before the schema runs, so that creating tables also waits up to 5 seconds for another
  // connection's lock.
  sqlite3_busy_timeout(impl_->db, 5000);
  char* error = nullptr;
  std::string schema = std::string("PRAGMA journal_mode = WAL;") + kSchema;
  if (sqlite3_exec(impl_->db, schema.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error ? error : "unknown error";
    sqlite3_free(error);
    throw StoreError("social store: " + message);
  }
}

SocialStore::~SocialStore() {
  if (impl_->db) sqlite3_close(impl_->db);
}

void SocialStore::SaveAccount(const SocialAccount& a) {
  std::lock_guard lock(impl_->mutex);
  // The larger plays value wins: a stored 1 meeting an incoming 0 stays 1, while the other columns
  // are overwritten.
  Statement s(impl_->db,
              "INSERT INTO social_accounts (id, name, email, picture, plays) VALUES (?1, ?2, ?3, ?4, ?5) "
              "ON CONFLICT (id) DO UPDATE SET name = ?2, email = ?3, picture = ?4, plays = max(plays, ?5)");
  s.Bind(1, a.id).Bind(2, a.name).Bind(3, a.email).Bind(4, a.picture).Bind(5, int64_t{a.plays ? 1 : 0}).Step();
}

std::optional<SocialAccount> SocialStore::FindAccount(const std::string& id) {
  std::lock_guard lock(impl_->mutex);
  Statement s(impl_->db, "SELECT id, name, email, picture, plays FROM social_accounts WHERE id = ?1");
  s.Bind(1, id);
  if (!s.Step()) return std::nullopt;
  return ReadAccount(s);
}

std::vector<SocialAccount> SocialStore::Accounts() {
  std::lock_guard lock(impl_->mutex);
  Statement s(impl_->db, "SELECT id, name, email, picture, plays FROM social_accounts ORDER BY id");
  std::vector<SocialAccount> out;
  while (s.Step()) out.push_back(ReadAccount(s));
  return out;
}

void SocialStore::MarkPlaying(const std::string& id) {
  std::lock_guard lock(impl_->mutex);
  Statement(impl_->db, "UPDATE social_accounts SET plays = 1 WHERE id = ?1").Bind(1, id).Step();
}

bool SocialStore::Befriend(const std::string& a, const std::string& b) {
  // FindAccount locks the same non-recursive mutex, so these checks must stay ahead of the lock
  // below or the call would deadlock.
  if (a == b || !FindAccount(a) || !FindAccount(b)) return false;
  std::lock_guard lock(impl_->mutex);
  // One statement stores both directions or neither, which lets AreFriends and Friends search by
  // column a alone. Befriending twice is ignored and still returns true.
  Statement s(impl_->db, "INSERT OR IGNORE INTO social_friends (a, b) VALUES (?1, ?2), (?2, ?1)");
  s.Bind(1, a).Bind(2, b).Step();
  return true;
}

bool SocialStore::AreFriends(const std::string& a, const std::string& b) {
  std::lock_guard lock(impl_->mutex);
  Statement s(impl_->db, "SELECT 1 FROM social_friends WHERE a = ?1 AND b = ?2");
  s.Bind(1, a).Bind(2, b);
  return s.Step();
}

std::vector<SocialAccount> SocialStore::Friends(const std::string& id, bool playing, int limit, int64_t offset, bool& more) {
  std::lock_guard lock(impl_->mutex);
  Statement s(impl_->db,
              "SELECT c.id, c.name, c.email, c.picture, c.plays FROM social_friends f JOIN social_accounts c ON c.id = f.b "
              "WHERE f.a = ?1 AND c.plays = ?2 ORDER BY c.id LIMIT ?3 OFFSET ?4");
  // Asks for one row beyond the page: with limit 2 it fetches up to 3, and a third row sets `more`
  // and is dropped. The limit is widened before adding 1, so it cannot overflow.
  s.Bind(1, id).Bind(2, int64_t{playing ? 1 : 0}).Bind(3, int64_t{limit} + 1).Bind(4, offset);
  std::vector<SocialAccount> out;
  while (s.Step()) out.push_back(ReadAccount(s));
  more = static_cast<int>(out.size()) > limit;
  if (more) out.pop_back();
  return out;
}

int64_t SocialStore::AddAppRequest(const std::string& from, const std::string& to, const std::string& message,
                                   const std::string& data) {
  std::lock_guard lock(impl_->mutex);
  Statement s(impl_->db, "INSERT INTO social_app_requests (from_id, to_id, message, data) VALUES (?1, ?2, ?3, ?4)");
  s.Bind(1, from).Bind(2, to).Bind(3, message).Bind(4, data).Step();
  // The last rowid belongs to the connection, so it must be read before the lock lets another
  // thread insert.
  return sqlite3_last_insert_rowid(impl_->db);
}

std::vector<SocialAppRequest> SocialStore::AppRequestsTo(const std::string& id) {
  std::lock_guard lock(impl_->mutex);
  // The LEFT JOIN keeps requests whose sender has no account row, giving them an empty name.
  Statement s(impl_->db,
              "SELECT r.id, r.from_id, coalesce(a.name, ''), r.to_id, r.message, r.data FROM social_app_requests r "
              "LEFT JOIN social_accounts a ON a.id = r.from_id WHERE r.to_id = ?1 ORDER BY r.id");
  s.Bind(1, id);
  std::vector<SocialAppRequest> out;
  while (s.Step()) out.push_back({s.Int(0), s.Text(1), s.Text(2), s.Text(3), s.Text(4), s.Text(5)});
  return out;
}

bool SocialStore::DeleteAppRequest(int64_t request, const std::string& to) {
  std::lock_guard lock(impl_->mutex);
  Statement(impl_->db, "DELETE FROM social_app_requests WHERE id = ?1 AND to_id = ?2").Bind(1, request).Bind(2, to).Step();
  // The change count is connection-wide, hence read under the same lock; it is 0 for an unknown id
  // or another recipient.
  return sqlite3_changes(impl_->db) > 0;
}

void SocialStore::SaveCode(const std::string& digest, const SocialCode& c) {
  std::lock_guard lock(impl_->mutex);
  // A plain INSERT: a digest already stored makes Step throw instead of overwriting the pending
  // code.
  Statement s(impl_->db,
              "INSERT INTO social_codes (digest, account, client_id, redirect_uri, challenge, expires) "
              "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
  s.Bind(1, digest).Bind(2, c.account).Bind(3, c.client_id).Bind(4, c.redirect_uri).Bind(5, c.challenge).Bind(6, c.expires).Step();
}

std::optional<SocialCode> SocialStore::TakeCode(const std::string& digest, int64_t now) {
  std::lock_guard lock(impl_->mutex);
  Statement s(impl_->db, "SELECT account, client_id, redirect_uri, challenge, expires FROM social_codes WHERE digest = ?1");
  s.Bind(1, digest);
  if (!s.Step()) return std::nullopt;
  SocialCode code{s.Text(0), s.Text(1), s.Text(2), s.Text(3), s.Int(4)};
  // Deleting comes before the expiry check, so an expired code is removed too, along with other
  // expired ones. With expires 100, the code is accepted at now 100 and refused at 101.
  Statement(impl_->db, "DELETE FROM social_codes WHERE digest = ?1 OR expires < ?2").Bind(1, digest).Bind(2, now).Step();
  if (code.expires < now) return std::nullopt;
  return code;
}

void SocialStore::SaveToken(const std::string& digest, const std::string& account, int64_t expires, bool browser) {
  std::lock_guard lock(impl_->mutex);
  Statement s(impl_->db, "INSERT OR REPLACE INTO social_tokens (digest, account, expires, browser) VALUES (?1, ?2, ?3, ?4)");
  s.Bind(1, digest).Bind(2, account).Bind(3, expires).Bind(4, int64_t{browser ? 1 : 0}).Step();
}

std::optional<std::string> SocialStore::TokenAccount(const std::string& digest, int64_t now, bool browser) {
  std::lock_guard lock(impl_->mutex);
  // The browser flag is part of the lookup, so an access token's digest is not found as a browser
  // session, nor the reverse.
  Statement s(impl_->db, "SELECT account, expires FROM social_tokens WHERE digest = ?1 AND browser = ?2");
  s.Bind(1, digest).Bind(2, int64_t{browser ? 1 : 0});
  if (!s.Step() || s.Int(1) < now) return std::nullopt;
  return s.Text(0);
}

}  // namespace vxs
