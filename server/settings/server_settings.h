#pragma once
// The server's settings. Sources, later ones winning: built-in defaults, a JSON file (--config),
// environment variables (VENDRIX_SERVER_<KEY IN CAPITALS>), the command line (--key value or
// --key=value). The signing key has no built-in value: it comes from a setting or a key file.
#include <string>
#include <string_view>
#include <vector>

namespace vxs {

struct ServerSettings {
  std::string listen = "127.0.0.1";   ///< address to listen on
  int port = 8470;                    ///< port (0: any free port)
  std::string base_path = "/vdx/";    ///< path the game's endpoints live under (starts and ends with "/")
  std::string public_url;             ///< the base URL the remote configuration hands out; default http://listen:port/base_path
  std::string data_dir = "server-data";  ///< folder of the default SQLite file
  std::string database;               ///< "sqlite:PATH" or "postgresql://..."; default sqlite:<data_dir>/vendrix.db
  std::string signing_key;            ///< the key shared with the game (a secret: never logged)
  std::string key_file;               ///< a file holding the key (trailing line breaks ignored); wins over signing_key
  std::string mode = "development";   ///< "development" or "production" (refuses the development key)
  int threads = 32;                   ///< threads running the connections and the handlers (requests handled at once)
  int db_pool = 16;                   ///< database connections at most (SQLite: reader connections)
  int body_limit = 65536;             ///< largest request body in bytes (413 beyond)
  double rate_limit = 20;             ///< requests a second per client, on average (0: no limit)
  double rate_burst = 200;            ///< requests a client may make at once (a first sign-in uploads every result)
  bool trust_proxy = false;           ///< take the client address from X-Forwarded-For (behind a load balancer)
  int proxy_hops = 1;                 ///< trusted proxies in front: the client is this many entries from the right
  /// The catalogue's shape: each world's episodes as their level counts, worlds separated by "/"
  /// ("20,20,20,20": one world of four episodes of twenty levels, the shipped one).
  std::string catalogue = "20,20,20,20";
  long long max_score = 100000;       ///< highest score a level's result may carry
  long long max_tries = 10000;        ///< most shots a level's result may count
  long long max_hits = 1000;          ///< most holes a level's result may count
  long long max_balance = 1000000;    ///< largest coin balance a device may upload
  long long max_replay_bytes = 16384; ///< largest replay file a best play may carry
  int max_friends = 1000;             ///< friends in one "savefriendsinfo" page
  int max_page = 100;                 ///< rows in one page of a friends' query
  std::string access_log = "-";       ///< "-" standard output, "off", or a file
  bool metrics = true;                ///< serve /metrics
  int keep_alive_timeout = 5;         ///< seconds an idle keep-alive connection is kept
  bool social = false;                ///< serve the development social provider under /social/
  std::string social_app_id = "vendrix-dev";  ///< the only client id the provider accepts
  std::string social_public_url;      ///< graph address in pictures and pages; default http://listen:port/social/graph/
  std::string social_database;        ///< the provider's SQLite file; default <data_dir>/social.db
  int social_token_lifetime = 2592000;  ///< seconds an access token stays valid (30 days)
  std::string web_root;               ///< the game's web build (<web build>/play) served under /play/; empty: off
  std::vector<std::string> command;   ///< words after the settings (an administration command)

  /// Reads the sources. On a problem (unknown key, bad value, unreadable file, no key, the
  /// development key in production) answers false with the reason in `error`. `help` is set
  /// when --help was asked.
  bool Load(int argc, const char* const* argv, std::string& error, bool& help);
  /// The resolved database setting and public URL (defaults filled in).
  std::string Database() const;
  std::string PublicUrl() const;
  /// The base URL for a client that reached this server as `host` (its Host header): public_url
  /// when set, else this server at that host (a phone on the network reaches it by the machine's
  /// address, not by the listening one); PublicUrl() for an empty or odd host.
  std::string PublicUrlFor(std::string_view host) const;
  /// A Host header fit to be written back into an address: a name or address with a port.
  static bool IsPlainHost(std::string_view host);
  std::string SocialDatabase() const;
  std::string SocialPublicUrl() const;
  /// Whether the signing key is the development key that ships with the game.
  bool UsesDevelopmentKey() const;
  /// The catalogue setting read: each world's level counts per episode (empty when malformed).
  std::vector<std::vector<int>> CatalogueShape() const;
  /// Shortest signing key production takes (the game's key is 19 bytes).
  static constexpr size_t kMinProductionKeyBytes = 19;
  /// The --help text.
  static std::string Help();
  /// Applies one setting given as text; false with `error` set when the key or value is bad.
  bool Set(const std::string& key, const std::string& value, std::string& error);
};

}  // namespace vxs
