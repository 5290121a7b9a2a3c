/*
 * Gathers the server's settings from a JSON file, the environment and the command line, checks
 * them and derives addresses and paths from them. Every source hands its values as text to Set,
 * which looks the key up in kEntries, checks the value and stores it; Load calls the sources from
 * weakest to strongest, so a later one simply overwrites. Checks that need several settings at
 * once, such as those for production mode, come at the end of Load. The derived values are worked
 * out on each call, so they follow later changes to the fields.
 */
#include "server/settings/server_settings.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>

#include "platform/codec/hmac_sha256.h"

namespace vxs {
namespace {

// Picks the check that Set makes on a value's text before the limits of the single key: kInt and
// kNumber refuse anything below 0, kBool takes just the words true and false, and kText passes
// everything on.
enum class Kind { kText, kInt, kNumber, kBool };
struct Entry {
  const char* key;
  Kind kind;
  const char* help;
};
// Find, the environment loop in Load and the help text all run over this table. A new setting
// needs an entry here and a branch in Set; with the entry alone, Set would accept the value and
// drop it. The defaults in brackets are only text for the help and set nothing.
constexpr Entry kEntries[] = {
    {"listen", Kind::kText, "address to listen on (127.0.0.1)"},
    {"port", Kind::kInt, "port to listen on, 0 for any free port (8470)"},
    {"base_path", Kind::kText, "path of the game's endpoints (/vdx/)"},
    {"public_url", Kind::kText, "base URL handed out by /gamesconf/vdx.json (http://LISTEN:PORT/vdx/)"},
    {"data_dir", Kind::kText, "folder of the default SQLite file (server-data)"},
    {"database", Kind::kText, "sqlite:PATH or postgresql://... (sqlite:DATA_DIR/vendrix.db)"},
    {"signing_key", Kind::kText, "request signing key shared with the game (no default)"},
    {"key_file", Kind::kText, "file holding the signing key; wins over signing_key"},
    {"mode", Kind::kText, "development or production; production refuses the development key, a short key and social (development)"},
    {"threads", Kind::kInt, "threads running the connections and the handlers: requests handled at once (32)"},
    {"db_pool", Kind::kInt, "database connections at most (16)"},
    {"body_limit", Kind::kInt, "largest request body in bytes (65536)"},
    {"rate_limit", Kind::kNumber, "requests a second per client on average, 0 for no limit (20)"},
    {"rate_burst", Kind::kNumber, "requests a client may make at once; a first sign-in uploads every local result (200)"},
    {"trust_proxy", Kind::kBool, "client address from X-Forwarded-For, behind a load balancer (false)"},
    {"proxy_hops", Kind::kInt, "trusted proxies in front: the client is the X-Forwarded-For entry this many from the right (1)"},
    {"catalogue", Kind::kText, "the catalogue's levels per episode, worlds separated by / (20,20,20,20)"},
    {"max_score", Kind::kInt, "highest score a level's result may carry (100000)"},
    {"max_tries", Kind::kInt, "most shots a level's result may count (10000)"},
    {"max_hits", Kind::kInt, "most holes a level's result may count (1000)"},
    {"max_balance", Kind::kInt, "largest coin balance a device may upload (1000000)"},
    {"max_replay_bytes", Kind::kInt, "largest replay file a best play may carry (16384)"},
    {"max_friends", Kind::kInt, "friends in one savefriendsinfo page (1000)"},
    {"max_page", Kind::kInt, "rows in one page of a friends' query (100)"},
    {"access_log", Kind::kText, "- for standard output, off, or a file (-)"},
    {"metrics", Kind::kBool, "serve /metrics (true)"},
    {"keep_alive_timeout", Kind::kInt, "seconds an idle connection is kept (5)"},
    {"social", Kind::kBool, "serve the development social provider under /social/ (false)"},
    {"social_app_id", Kind::kText, "the game's client id at the social provider (vendrix-dev)"},
    {"social_public_url", Kind::kText, "graph address handed out in pictures and pages (http://LISTEN:PORT/social/graph/)"},
    {"social_database", Kind::kText, "the social provider's SQLite file (DATA_DIR/social.db)"},
    {"web_root", Kind::kText, "folder of the game's web build (<web build>/play), served under /play/ (off)"},
    {"social_token_lifetime", Kind::kInt, "seconds an access token of the social provider stays valid (2592000)"},
};

// The development key ships in the game's settings and in server/vendrix-server.json, so it is
// public; it is recognised by its HMAC under a fixed label rather than kept here in clear.
constexpr const char* kDevelopmentKeyMark = "3e139d6693a9bc6ff65db8bd796f6a8008ed3da5c5db8388c5a1ca8be1a213e2";

// Keys are compared exactly, in lower case with underscores; Load turns the dashes of command line
// names into underscores beforehand. The pointer leads into the constant table and stays valid;
// nullptr means an unknown key.
const Entry* Find(const std::string& key) {
  for (const Entry& e : kEntries)
    if (key == e.key) return &e;
  return nullptr;
}

// For example, db_pool gives VENDRIX_SERVER_DB_POOL.
std::string EnvName(const char* key) {
  std::string name = "VENDRIX_SERVER_";
  for (const char* c = key; *c; ++c) name += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
  return name;
}

// The whole text must be a number that fits an int: an empty text, "+5", " 5" and "12x" are all
// refused. After "12x" out already holds 12, so use it only when the result is true.
bool ParseInt(const std::string& text, int& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

// Checks the value first by its kind and then by its key, and changes a field only when the value
// passes. On false, error names the setting and what it must be, and Load puts the source in front
// for the file and the environment.
bool ServerSettings::Set(const std::string& key, const std::string& value, std::string& error) {
  const Entry* e = Find(key);
  if (!e) {
    error = "unknown setting \"" + key + "\" (see --help)";
    return false;
  }
  // Returns false so that a check can fill error and leave Set in one statement.
  auto bad = [&](const char* what) {
    error = "setting \"" + key + "\" must be " + what;
    return false;
  };
  // Filled for kInt keys only; the text branches below must use value.
  int n = 0;
  switch (e->kind) {
    case Kind::kInt:
      if (!ParseInt(value, n) || n < 0) return bad("a whole number of 0 or more");
      break;
    case Kind::kNumber: {
      char* end = nullptr;
      double d = std::strtod(value.c_str(), &end);
      // An empty text needs its own test, because strtod stops at once and leaves end on the
      // closing zero, as after a full number. Writing !(d >= 0) rather than d < 0 refuses NaN as
      // well.
      if (value.empty() || *end != '\0' || !(d >= 0)) return bad("a number of 0 or more");
      if (key == "rate_limit") rate_limit = d;
      if (key == "rate_burst") rate_burst = d;
      // Number and bool keys are finished inside the switch, so a new key of either kind must be
      // stored there and not in the chain below.
      return true;
    }
    case Kind::kBool:
      if (value != "true" && value != "false") return bad("true or false");
      if (key == "trust_proxy") trust_proxy = value == "true";
      if (key == "metrics") metrics = value == "true";
      if (key == "social") social = value == "true";
      return true;
    case Kind::kText:
      break;
  }
  if (key == "listen") listen = value;
  else if (key == "port") {
    if (n > 65535) return bad("a port from 0 to 65535");
    port = n;
  } else if (key == "base_path") {
    // PublicUrl joins this straight after the port, and endpoint names follow its last slash, so
    // both slashes are required. A single "/" meets both tests.
    if (value.empty() || value.front() != '/' || value.back() != '/') return bad("a path starting and ending with /");
    base_path = value;
  } else if (key == "public_url") {
    // An empty value is allowed and brings back the address that PublicUrl derives from listen,
    // port and base_path.
    if (!value.empty() && value.back() != '/') return bad("an address ending with /");
    public_url = value;
  } else if (key == "data_dir") data_dir = value;
  else if (key == "database") database = value;
  else if (key == "signing_key") signing_key = value;
  else if (key == "key_file") key_file = value;
  else if (key == "mode") {
    if (value != "development" && value != "production") return bad("development or production");
    mode = value;
  } else if (key == "threads") {
    if (n < 1) return bad("at least 1");
    threads = n;
  } else if (key == "db_pool") {
    if (n < 1) return bad("at least 1");
    db_pool = n;
  } else if (key == "body_limit") {
    if (n < 256) return bad("at least 256");
    body_limit = n;
  } else if (key == "max_friends") max_friends = n;
  else if (key == "proxy_hops") {
    if (n < 1) return bad("at least 1");
    proxy_hops = n;
  } else if (key == "catalogue") {
    // CatalogueShape reads the field, not an argument, so the new text is put in place, tried, and
    // replaced by the old one when it gives no shape.
    std::string saved = catalogue;
    catalogue = value;
    if (CatalogueShape().empty()) {
      catalogue = saved;
      return bad("level counts per episode (1 to 99) separated by commas, worlds by /, such as 20,20,20,20");
    }
  } else if (key == "max_score") max_score = n;
  else if (key == "max_tries") max_tries = n;
  else if (key == "max_hits") max_hits = n;
  else if (key == "max_balance") max_balance = n;
  else if (key == "max_replay_bytes") {
    if (n < 64) return bad("at least 64");
    max_replay_bytes = n;
  }
  else if (key == "max_page") {
    if (n < 1) return bad("at least 1");
    max_page = n;
  } else if (key == "access_log") access_log = value;
  else if (key == "keep_alive_timeout") keep_alive_timeout = n;
  else if (key == "social_app_id") {
    if (value.empty()) return bad("a client id that is not empty");
    social_app_id = value;
  } else if (key == "social_public_url") {
    if (!value.empty() && value.back() != '/') return bad("an address ending with /");
    social_public_url = value;
  } else if (key == "social_database") social_database = value;
  else if (key == "web_root") web_root = value;
  else if (key == "social_token_lifetime") {
    if (n < 1) return bad("at least 1");
    social_token_lifetime = n;
  }

  return true;
}

// The order of the steps is the order of precedence: file, environment, command line, then the key
// file and the checks on the final values. Each value is checked as it is applied, so a bad one in
// the settings file fails the start even when the command line would override it. The closing
// checks also run when an administration command was given.
bool ServerSettings::Load(int argc, const char* const* argv, std::string& error, bool& help) {
  help = false;
  // Held back until the file and the environment are applied, because --config can stand anywhere
  // among the options and these values must win.
  std::vector<std::pair<std::string, std::string>> command_line;
  std::string config;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Leaves before any file or variable is read, so help works without a signing key.
    if (arg == "--help" || arg == "-h") {
      help = true;
      return true;
    }
    // Words after this one are no longer read as settings, so options have to come before it.
    if (arg == "social") {
      // An administration command: this word and every one after it.
      command.assign(argv + i, argv + argc);
      break;
    }
    if (!arg.starts_with("--")) {
      error = "unexpected argument \"" + arg + "\" (see --help)";
      return false;
    }
    std::string key = arg.substr(2), value;
    // Both --port=80 and --port 80 work. The split is at the first '=', so a value such as a
    // database address can hold more of them.
    if (auto eq = key.find('='); eq != std::string::npos) {
      value = key.substr(eq + 1);
      key.resize(eq);
    } else if (i + 1 < argc) {
      value = argv[++i];
    } else {
      error = "--" + key + " needs a value";
      return false;
    }
    // Makes --rate-limit the same as --rate_limit; the value is already split off and keeps its
    // dashes.
    for (char& c : key)
      if (c == '-') c = '_';
    if (key == "config")
      config = value;
    else
      command_line.emplace_back(key, value);
  }
  if (config.empty())
    if (const char* env = std::getenv("VENDRIX_SERVER_CONFIG")) config = env;
  if (!config.empty()) {
    std::ifstream in(config);
    if (!in) {
      error = "cannot read the settings file " + config;
      return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    // With false as the last argument, broken JSON gives a discarded value instead of an
    // exception, and the next test turns it into an error message.
    nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
      error = "the settings file " + config + " is not a JSON object";
      return false;
    }
    for (const auto& [key, value] : doc.items()) {
      std::string as_text;
      // Numbers and booleans become text again so that the file passes the same checks as the
      // other sources: 8470 arrives as "8470", while 8470.0 arrives as "8470.0" and is refused for
      // a whole number.
      if (value.is_string())
        as_text = value.get<std::string>();
      else if (value.is_boolean() || value.is_number())
        as_text = value.dump();
      else {
        error = config + ": \"" + key + "\" must be a text, a number or true/false";
        return false;
      }
      if (!Set(key, as_text, error)) {
        error = config + ": " + error;
        return false;
      }
    }
  }
  // A variable that is set but empty still counts: it empties a text setting that may be empty and
  // is an error for a number.
  for (const Entry& e : kEntries)
    if (const char* env = std::getenv(EnvName(e.key).c_str()))
      if (!Set(e.key, env, error)) {
        error = EnvName(e.key) + ": " + error;
        return false;
      }
  for (const auto& [key, value] : command_line)
    if (!Set(key, value, error)) return false;

  // Read after every source has been applied, so the file wins over signing_key wherever either
  // was given. Only line ends are cut from the end, as editors add them; spaces stay part of the
  // key.
  if (!key_file.empty()) {
    std::ifstream in(key_file, std::ios::binary);
    if (!in) {
      error = "cannot read the key file " + key_file;
      return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    signing_key = text.str();
    while (!signing_key.empty() && (signing_key.back() == '\n' || signing_key.back() == '\r')) signing_key.pop_back();
  }
  if (signing_key.empty()) {
    error = "no signing key: set signing_key (setting, VENDRIX_SERVER_SIGNING_KEY) or key_file; it must be the key "
            "the game's settings hold";
    return false;
  }
  // This and the checks below need the final mode, key and social values, so they cannot move into
  // Set, which sees one setting at a time and in any order.
  if (mode == "production" && UsesDevelopmentKey()) {
    error = "refusing to start in production mode with the development signing key, which ships with the game's "
            "source; give the live key with key_file";
    return false;
  }
  if (mode == "production" && signing_key.size() < kMinProductionKeyBytes) {
    error = "refusing to start in production mode with a signing key of " + std::to_string(signing_key.size()) +
            " bytes; the live key has at least " + std::to_string(kMinProductionKeyBytes);
    return false;
  }
  if (mode == "production" && social) {
    error = "refusing to start in production mode with social true: the development social provider lets anyone "
            "sign in as any account; it is for development only";
    return false;
  }
  return true;
}

// Turns the catalogue text into level counts, one inner list per world and one number per episode;
// an empty result means the text is not valid. "20,20/15" gives two worlds, {20, 20} and {15}. An
// empty part, as in "20,,20" or after a closing slash, fails in take, and spaces are dropped
// wherever they stand.
std::vector<std::vector<int>> ServerSettings::CatalogueShape() const {
  std::vector<std::vector<int>> worlds(1);
  std::string number;
  auto take = [&]() {
    int n = 0;
    if (!ParseInt(number, n) || n < 1 || n > 99) return false;
    worlds.back().push_back(n);
    number.clear();
    return true;
  };
  // The added slash closes the last number and world like the others, so no separate step is
  // needed after the loop.
  for (char c : catalogue + "/") {
    if (c == ',' || c == '/') {
      if (!take()) return {};
      if (c == '/') worlds.emplace_back();
    } else if (c != ' ') {
      number += c;
    }
  }
  // Each slash opens a new world, the added one too, so the last list is always an empty extra.
  worlds.pop_back();
  if (worlds.empty() || worlds.size() > 99) return {};
  for (const auto& w : worlds)
    if (w.empty() || w.size() > 99) return {};
  return worlds;
}

std::string ServerSettings::Database() const {
  return database.empty() ? "sqlite:" + data_dir + "/vendrix.db" : database;
}

std::string ServerSettings::PublicUrl() const {
  // With port 0 this is useful only once the real port is stored in port, as main does after Bind.
  return public_url.empty() ? "http://" + listen + ":" + std::to_string(port) + base_path : public_url;
}

// Letters, digits, dots and dashes cover names, colons a port, and square brackets an IPv6
// address. A slash, space, quote or '@' is refused, so the host cannot add a path or a user part
// to the address built from it.
bool ServerSettings::IsPlainHost(std::string_view host) {
  return !host.empty() && host.size() <= 255 && std::all_of(host.begin(), host.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']';
  });
}

// Lets a client get the address under the host name it used itself: the port then comes from host,
// not from the port setting. A configured public_url wins, and a host that fails IsPlainHost falls
// back to PublicUrl.
std::string ServerSettings::PublicUrlFor(std::string_view host) const {
  if (!public_url.empty() || !IsPlainHost(host)) return PublicUrl();
  return "http://" + std::string(host) + base_path;
}

std::string ServerSettings::SocialDatabase() const {
  return social_database.empty() ? data_dir + "/social.db" : social_database;
}

// The path is fixed and does not follow base_path.
std::string ServerSettings::SocialPublicUrl() const {
  return social_public_url.empty() ? "http://" + listen + ":" + std::to_string(port) + "/social/graph/" : social_public_url;
}

// Looks at signing_key as it stands, so it gives the right answer only after Load has read the key
// file.
bool ServerSettings::UsesDevelopmentKey() const {
  return vx::HmacSha256::Hex("vendrix-development-key", signing_key) == kDevelopmentKeyMark;
}

std::string ServerSettings::Help() {
  std::string text =
      "vendrix-server: the Vendrix game server (scores, friends' podiums, highest levels, coin balances).\n\n"
      "Usage: vendrix-server [--config FILE] [--SETTING VALUE | --SETTING=VALUE]...\n\n"
      "Settings come from the built-in defaults, then the JSON file FILE (or $VENDRIX_SERVER_CONFIG),\n"
      "then environment variables VENDRIX_SERVER_<SETTING IN CAPITALS>, then the command line.\n\n"
      "Settings:\n";
  // One column for the meanings, as wide as the longest setting's name needs.
  size_t column = 0;
  // The 4 is for the two spaces and two dashes before each name. The longest,
  // social_token_lifetime, has 21 letters and underscores, so the names are padded to 25 and the
  // meanings start after one more space.
  for (const Entry& e : kEntries) column = std::max(column, std::string_view(e.key).size() + 4);
  for (const Entry& e : kEntries) {
    std::string name = std::string("  --") + e.key;
    name.resize(column, ' ');
    text += name + " " + e.help + "\n";
  }
  text += "\nEndpoints: POST BASE_PATH{saveuserinfo,savefriendsinfo,savelevelscoreinfo,savehighestlevel,\n"
          "querymyscore,queryfriendsscores,querymyhl,queryfriendshl,savebalance,querybalance}, GET BASE_PATHping,\n"
          "GET /gamesconf/vdx.json, GET /healthz, GET /metrics. SIGTERM or SIGINT stops it gracefully.\n"
          "With social true: the development social provider under /social/graph/ and /social/dialog/.\n\n"
          "Social provider administration (the settings as above, then one command):\n"
          "  vendrix-server [SETTINGS] social add ID NAME [EMAIL [PICTURE_COLOUR|none [playing]]]\n"
          "  vendrix-server [SETTINGS] social befriend ID1 ID2\n"
          "  vendrix-server [SETTINGS] social list\n"
          "  vendrix-server [SETTINGS] social seed-demo\n";
  return text;
}

}  // namespace vxs
