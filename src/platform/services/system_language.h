#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace vx {

/// The system's language as a lowercase two-letter code ("en", "fr", "es", ...).
/// Read from LANGUAGE (its first entry), LC_ALL, LC_MESSAGES, then LANG; "en" when none of
/// them names a language ("C" and "POSIX" do not).
class SystemLanguage {
 public:
  /// The override when set, else the environment's language, else "en".
  std::string Code() const;
  /// Forces the code (--system-language); nullopt goes back to the environment. A code that is
  /// not two letters is refused (warning) and leaves the override unchanged.
  bool SetOverride(std::optional<std::string_view> code);

  /// The language the environment names now, or nullopt.
  static std::optional<std::string> FromEnvironment();
  /// The two-letter code of one locale name ("fr_FR.UTF-8" -> "fr"); nullopt for "C", "POSIX",
  /// empty or malformed names.
  static std::optional<std::string> FromLocaleName(std::string_view name);

 private:
  std::optional<std::string> override_;
};

}  // namespace vx
