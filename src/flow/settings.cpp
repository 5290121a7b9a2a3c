/*
 * Builds one set of settings from layered sources and holds it for the rest of the program. Load
 * starts from the struct's defaults, lets the shipped JSON, an optional override file and the
 * environment write over them in turn, then judges the result: problems are collected for the
 * caller, while `fault` is kept only when a password or the signing key is missing at the end.
 * Files, environment and key listing share one table that ties key names to fields. The finished
 * object replaces the current one in a single slot, which Current fills on first use.
 */
#include "flow/settings.h"

#include <cctype>
#include <cstdlib>
#include <memory>

#include <nlohmann/json.hpp>

#include "platform/core/file_system.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"

namespace vx {
namespace {

// Owns the current settings; null means not loaded yet. Being a function-local static, it is
// constructed on the first call, so it does not depend on initialization order between source
// files.
std::unique_ptr<Settings>& CurrentSlot() {
  static std::unique_ptr<Settings> current;
  return current;
}

// The fields and their file keys, in file order.
struct Entry {
  std::string_view key;
  // A pointer to member rather than to a string, so the one constant table works on whichever
  // Settings object is being filled.
  std::string Settings::*field;
};
// A field missing here cannot be set from JSON or the environment. `fault` is left out, so no file
// can set or clear it.
constexpr Entry kEntries[] = {
    {"game_server_url", &Settings::game_server_url},
    {"config_host", &Settings::config_host},
    {"signing_key", &Settings::signing_key},
    {"theme_password", &Settings::theme_password},
    {"ui_language_password", &Settings::ui_language_password},
    {"max_levels_password", &Settings::max_levels_password},
    {"app_store", &Settings::app_store},
    {"app_id", &Settings::app_id},
    {"app_samsung_id", &Settings::app_samsung_id},
    {"kelvo_package", &Settings::kelvo_package},
    {"kelvo_samsung", &Settings::kelvo_samsung},
    {"mirrat_package", &Settings::mirrat_package},
    {"mirrat_samsung", &Settings::mirrat_samsung},
    {"maker_site", &Settings::maker_site},
    {"maker_privacy_site", &Settings::maker_privacy_site},
    {"facebook_privacy_en", &Settings::facebook_privacy_en},
    {"facebook_privacy_fr", &Settings::facebook_privacy_fr},
    {"facebook_privacy_es", &Settings::facebook_privacy_es},
    {"google_privacy", &Settings::google_privacy},
    {"social_graph_url", &Settings::social_graph_url},
    {"social_dialog_url", &Settings::social_dialog_url},
    {"social_app_id", &Settings::social_app_id},
    {"social_token_password", &Settings::social_token_password},
    {"social_page_url", &Settings::social_page_url},
    {"share_picture_url", &Settings::share_picture_url},
};

std::string EnvName(std::string_view key) {
  std::string name = "VENDRIX_";
  // std::toupper is undefined for negative values other than EOF, hence the cast to unsigned char
  // before the call.
  for (char c : key) name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

// Logs first and moves afterwards, because the text is gone once it is in the list.
void Problem(std::vector<std::string>& problems, std::string text) {
  Log::Warning("settings: " + text);
  problems.push_back(std::move(text));
}

// Checks that need the whole set: a wrong password length still works (any fixed text does), but
// it is not what the stored format was made with, so it is worth a line.
void CheckShape(const Settings& s, std::vector<std::string>& problems) {
  auto check_length = [&](std::string_view key, const std::string& value, size_t length) {
    if (value.empty())
      Problem(problems, std::string(key) + " is not set");
    else if (value.size() != length)
      Problem(problems, std::string(key) + " should be " + std::to_string(length) + " characters long");
  };
  // Only the key and the expected length are reported, never the secret itself. A 12-character
  // theme_password adds a problem but sets no fault.
  check_length("signing_key", s.signing_key, 19);
  check_length("theme_password", s.theme_password, 19);
  check_length("ui_language_password", s.ui_language_password, 18);
  check_length("max_levels_password", s.max_levels_password, 19);
  if (!s.game_server_url.empty() && s.game_server_url.back() != '/')
    Problem(problems, "game_server_url should end with \"/\"");
  if (s.app_store != "google" && s.app_store != "amazon" && s.app_store != "samsung")
    Problem(problems, "app_store \"" + s.app_store + "\" is none of google, amazon, samsung (links use Google Play)");
}

}  // namespace

// The reference points into the slot, so Load, Disconnect and the testing functions end its life;
// fetch it again after any of them.
const Settings& Settings::Current() {
  if (!CurrentSlot()) Load();
  return *CurrentSlot();
}

// The object is built aside and put in the slot last. Nothing called from here may use Current():
// on a first load the slot is still empty, and the two would call each other without end.
std::vector<std::string> Settings::Load(std::optional<std::filesystem::path> override_file) {
  auto settings = std::make_unique<Settings>();
  std::vector<std::string> problems;
  if (auto shipped = Resources::Locate("Settings/settings", ".json")) {
    if (auto text = FileSystem::ReadText(*shipped, FileSystem::kMaxSmallFile)) {
      if (!settings->ApplyJson(*text, shipped->string(), problems))
        settings->fault = "the settings file " + shipped->string() + " is damaged";
    } else {
      Problem(problems, "cannot read " + shipped->string());
      settings->fault = "the settings file " + shipped->string() + " cannot be read";
    }
  } else {
    Problem(problems, "no shipped settings file Settings/settings.json under " + Resources::Root().string());
    settings->fault = "no settings file Settings/settings.json";
  }
  // An unreadable or damaged override only adds a problem; it sets no fault, and the values loaded
  // so far stay.
  if (override_file) {
    if (auto text = FileSystem::ReadText(*override_file, FileSystem::kMaxSmallFile))
      settings->ApplyJson(*text, override_file->string(), problems);
    else
      Problem(problems, "cannot read the settings file " + override_file->string());
  }
  settings->ApplyEnvironment();
  CheckShape(*settings, problems);
  // Values from the environment or --settings may stand in for a missing shipped file; what
  // cannot be done without is a password (the coin values) or the signing key.
  if (!settings->theme_password.empty() && !settings->ui_language_password.empty() &&
      !settings->max_levels_password.empty() && !settings->signing_key.empty()) {
    if (!settings->fault.empty()) Log::Warning("settings: " + settings->fault + "; the values given elsewhere are used");
    settings->fault.clear();
  } else if (settings->fault.empty()) {
    // Reached only when no earlier step gave a reason, so a damaged or missing shipped file keeps
    // its more specific message.
    settings->fault = "a password or the signing key is not set";
  }
  if (!settings->fault.empty()) Log::Error("settings: " + settings->fault + "; the game cannot keep the player's coins");
  CurrentSlot() = std::move(settings);
  return problems;
}

void Settings::Disconnect() {
  // Works on a copy, since Current() is const. The copy carries `fault` along, so going offline
  // does not change whether the settings are usable.
  Settings offline = Current();
  offline.game_server_url.clear();
  offline.config_host.clear();
  offline.social_graph_url.clear();
  offline.social_dialog_url.clear();
  CurrentSlot() = std::make_unique<Settings>(std::move(offline));
}

void Settings::SetForTesting(const Settings& settings) { CurrentSlot() = std::make_unique<Settings>(settings); }

void Settings::ResetForTesting() { CurrentSlot().reset(); }

bool Settings::ApplyJson(std::string_view text, std::string_view source, std::vector<std::string>& problems) {
  // With exceptions turned off, malformed text comes back as a discarded value, which the next
  // test catches together with valid JSON that is not an object.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    Problem(problems, std::string(source) + ": not a JSON object; its settings are ignored");
    return false;
  }
  // Entries are judged one by one: {"app_id": 5, "app_store": "amazon"} reports app_id, still
  // applies app_store and returns true.
  for (const auto& [key, value] : doc.items()) {
    std::string* field = Field(key);
    if (field == nullptr) {
      Problem(problems, std::string(source) + ": unknown key \"" + key + "\"");
      continue;
    }
    if (!value.is_string()) {
      Problem(problems, std::string(source) + ": \"" + key + "\" must be a text");
      continue;
    }
    *field = value.get<std::string>();
  }
  return true;
}

void Settings::ApplyEnvironment() {
  // Only an unset variable gives null; one that is set but empty replaces the value with an empty
  // text.
  for (const auto& entry : kEntries)
    if (const char* value = std::getenv(EnvName(entry.key).c_str())) this->*entry.field = value;
}

std::vector<std::string_view> Settings::Keys() {
  std::vector<std::string_view> keys;
  // The views refer to the table's string literals, so they stay valid for the whole run.
  for (const auto& entry : kEntries) keys.push_back(entry.key);
  return keys;
}

// The pointer leads into this object and lives no longer than it does; null means an unknown key.
std::string* Settings::Field(std::string_view key) {
  for (const auto& entry : kEntries)
    if (entry.key == key) return &(this->*entry.field);
  return nullptr;
}

}  // namespace vx
