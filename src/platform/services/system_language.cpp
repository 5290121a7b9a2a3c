/*
 * Finds the system's two-letter language code from the environment, unless an override is set.
 * SetOverride and FromEnvironment both parse through FromLocaleName, so forced and detected codes
 * have the same form. Nothing is cached: without an override, Code() reads the environment again
 * on each call.
 */
#include "platform/services/system_language.h"

#include <cstdlib>

#include "platform/core/log.h"

namespace vx {
namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string_view Env(const char* name) {
  const char* v = std::getenv(name);
  // getenv gives null for an unset variable, and a string_view must not be built from null.
  return v ? std::string_view(v) : std::string_view();
}

}  // namespace

std::optional<std::string> SystemLanguage::FromLocaleName(std::string_view name) {
  // language[_territory][.codeset][@modifier], also "pt-BR" as some desktops write it.
  size_t end = name.find_first_of("_-.@");
  std::string_view language = name.substr(0, end);
  // With no separator, end is npos and the whole name is tested, so "C", "POSIX" and "fil" fail on
  // length.
  if (language.size() != 2 || !IsLetter(language[0]) || !IsLetter(language[1])) return std::nullopt;
  return std::string{Lower(language[0]), Lower(language[1])};
}

std::optional<std::string> SystemLanguage::FromEnvironment() {
  std::string_view list = Env("LANGUAGE");
  // The first non-empty entry of the colon list is the user's first choice.
  while (!list.empty()) {
    size_t colon = list.find(':');
    std::string_view entry = list.substr(0, colon);
    if (!entry.empty()) {
      if (auto code = FromLocaleName(entry)) return code;
      // Later entries are not tried: "C:fr" goes on to LC_ALL below.
      break;
    }
    if (colon == std::string_view::npos) break;
    list.remove_prefix(colon + 1);
  }
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    // LC_ALL=C does not end the search: LANG=fr_FR.UTF-8 after it still gives "fr".
    if (auto code = FromLocaleName(Env(name))) return code;
  }
  return std::nullopt;
}

std::string SystemLanguage::Code() const {
  if (override_) return *override_;
  return FromEnvironment().value_or("en");
}

bool SystemLanguage::SetOverride(std::optional<std::string_view> code) {
  if (!code) {
    override_.reset();
    return true;
  }
  std::optional<std::string> parsed = FromLocaleName(*code);
  if (!parsed) {
    Log::Warning("system language \"" + std::string(*code) + "\" is not a two-letter code; ignored");
    return false;
  }
  override_ = parsed;
  return true;
}

}  // namespace vx
