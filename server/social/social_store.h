#pragma once
// The development social provider's storage: accounts, friendships, app requests, authorization
// codes, access tokens and browser sessions, in one SQLite file. Tokens, codes and sessions are
// kept as SHA-256 digests only: the file never holds a credential that could be replayed.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vxs {

/// One account of the provider.
struct SocialAccount {
  std::string id;
  std::string name;
  std::string email;
  std::string picture;  ///< the picture's colour as "#RRGGBB"; empty: the account has no picture
  bool plays = false;   ///< has signed in to the game once (friends who do not are invitable)
};

/// One app request addressed to an account.
struct SocialAppRequest {
  int64_t id = 0;
  std::string from_id;
  std::string from_name;
  std::string to_id;
  std::string message;
  std::string data;
};

/// A pending authorization code.
struct SocialCode {
  std::string account;
  std::string client_id;
  std::string redirect_uri;
  std::string challenge;
  int64_t expires = 0;
};

class SocialStore {
 public:
  /// Opens (creating) the SQLite file and its tables. Throws StoreError.
  explicit SocialStore(const std::string& path);
  ~SocialStore();
  SocialStore(const SocialStore&) = delete;
  SocialStore& operator=(const SocialStore&) = delete;

  /// Inserts or replaces an account (its `plays` mark is kept when it exists).
  void SaveAccount(const SocialAccount& account);
  std::optional<SocialAccount> FindAccount(const std::string& id);
  std::vector<SocialAccount> Accounts();
  void MarkPlaying(const std::string& id);
  /// Makes the two accounts friends (both ways); false when one is missing or they are the same.
  bool Befriend(const std::string& a, const std::string& b);
  bool AreFriends(const std::string& a, const std::string& b);
  /// The account's friends that play (or, with `playing` false, that do not), by id, one page.
  std::vector<SocialAccount> Friends(const std::string& id, bool playing, int limit, int64_t offset, bool& more);

  int64_t AddAppRequest(const std::string& from, const std::string& to, const std::string& message, const std::string& data);
  std::vector<SocialAppRequest> AppRequestsTo(const std::string& id);
  /// Deletes the request when it is addressed to `to`; false otherwise.
  bool DeleteAppRequest(int64_t request, const std::string& to);

  void SaveCode(const std::string& code_digest, const SocialCode& code);
  /// Takes the code out (it can be used once); nullopt when unknown or expired.
  std::optional<SocialCode> TakeCode(const std::string& code_digest, int64_t now);
  void SaveToken(const std::string& digest, const std::string& account, int64_t expires, bool browser);
  /// The account of a valid token (or browser session); nullopt when unknown or expired.
  std::optional<std::string> TokenAccount(const std::string& digest, int64_t now, bool browser);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vxs
