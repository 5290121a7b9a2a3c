#pragma once
#include <string>
#include <string_view>

namespace vx {

/// The interface language. Every text choice reads it the same way: French when French,
/// Spanish when Spanish, English otherwise.
enum class InterfaceLanguage { English = 0, French = 1, Spanish = 2 };

/// The language of the stored preference "Language" ("fr", "es", anything else English); an
/// empty preference takes the system language's code when it is "en", "fr" or "es", else English.
InterfaceLanguage ChooseInterfaceLanguage(std::string_view stored, std::string_view system_code);
/// "en", "fr" or "es".
std::string_view LanguageCode(InterfaceLanguage language);
/// One of three texts by language.
inline std::string_view Localized(InterfaceLanguage language, std::string_view english, std::string_view french,
                                  std::string_view spanish) {
  return language == InterfaceLanguage::French ? french : language == InterfaceLanguage::Spanish ? spanish : english;
}

}  // namespace vx
