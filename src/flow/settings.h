#pragma once
// The game's settings outside the code: server addresses, keys, passwords, store and link
// identifiers. Shipped in assets/Settings/settings.json; a file given with --settings and then
// environment variables (VENDRIX_<KEY IN CAPITALS>, e.g. VENDRIX_GAME_SERVER_URL) override it.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

/// One run's settings. Without a readable shipped file (or with an empty password or signing key)
/// `fault` says why: the game then stops with a critical error before it writes anything, since
/// the encrypted coin values can be neither read nor written without the passwords.
struct Settings {
  std::string game_server_url;      ///< built-in default base URL of the game server (ends with "/")
  std::string config_host;          ///< host of the remote-configuration document ("https://...")
  std::string signing_key;          ///< game-server request signing key (19 bytes; a secret: never logged)
  std::string theme_password;       ///< password of the encrypted balance (19 letters and digits)
  std::string ui_language_password; ///< password of the encrypted spent coins (18 letters and digits)
  std::string max_levels_password;  ///< password of the encrypted unlock mark (19 letters and digits)
  std::string app_store = "google"; ///< "google", "amazon" or "samsung": the store the build is published on
  std::string app_id;               ///< the game's own package identifier
  std::string app_samsung_id;       ///< the game's Samsung product name
  std::string kelvo_package;        ///< promoted game Kelvo: package identifier
  std::string kelvo_samsung;        ///< promoted game Kelvo: Samsung product name
  std::string mirrat_package;       ///< promoted game Mirrat: package identifier
  std::string mirrat_samsung;       ///< promoted game Mirrat: Samsung product name
  std::string maker_site;           ///< the maker's web site ("https://...", no trailing "/")
  std::string maker_privacy_site;   ///< host of the maker's privacy pages
  std::string facebook_privacy_en;  ///< the social network's default host
  std::string facebook_privacy_fr;  ///< its French host
  std::string facebook_privacy_es;  ///< its Spanish host
  std::string google_privacy;       ///< Google's policies host
  std::string social_graph_url;     ///< the social network's graph address (ends with "/"); empty: no social sign-in
  std::string social_dialog_url;    ///< the address of its dialog pages (sign-in, app requests, sharing; ends with "/")
  std::string social_app_id;        ///< the game's client id at the social network
  std::string social_token_password;  ///< password of the encrypted access token (a secret: never logged)
  std::string social_page_url;      ///< the game's page on the social network (shared links point there)
  std::string share_picture_url;    ///< the 560 × 292 picture of shared links, on the maker's site
  /// Empty when the settings can be used; otherwise why not (never holds a value of a setting).
  std::string fault;

  bool Usable() const { return fault.empty(); }

  /// The settings of this run (loaded on first use from the shipped file and the environment).
  static const Settings& Current();
  /// Loads the shipped file, then `override_file` when given, then the environment. Problems
  /// (unreadable file, bad JSON, a value of the wrong type, an unknown key) are logged and the
  /// value keeps its previous source. Answers the list of problems.
  static std::vector<std::string> Load(std::optional<std::filesystem::path> override_file = std::nullopt);
  /// Forgets every server address of the current settings (the game server, its configuration
  /// host, the social network): a game that must talk to nobody, such as a replay watched in a
  /// fresh game, sends nothing.
  static void Disconnect();
  /// Replaces the current settings (tests).
  static void SetForTesting(const Settings& settings);
  /// Back to "not loaded": the next Current() loads again.
  static void ResetForTesting();

  /// Applies one JSON document's keys; problems are appended to `problems`. False when the
  /// text is not a JSON object (nothing applied).
  bool ApplyJson(std::string_view text, std::string_view source, std::vector<std::string>& problems);
  /// Applies VENDRIX_<KEY> variables from the environment.
  void ApplyEnvironment();
  /// Field names as they appear in the file.
  static std::vector<std::string_view> Keys();
  std::string* Field(std::string_view key);
};

}  // namespace vx
