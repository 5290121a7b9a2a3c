/*
 * Maps language codes to the interface language and back; matching is exact, so a stored "FR" or
 * "fr-CA" gives English whatever the system language.
 */
#include "flow/interface_language.h"

namespace vx {

InterfaceLanguage ChooseInterfaceLanguage(std::string_view stored, std::string_view system_code) {
  std::string_view code = stored.empty() ? system_code : stored;
  if (code == "fr") return InterfaceLanguage::French;
  if (code == "es") return InterfaceLanguage::Spanish;
  return InterfaceLanguage::English;
}

std::string_view LanguageCode(InterfaceLanguage language) {
  return Localized(language, "en", "fr", "es");
}

}  // namespace vx
