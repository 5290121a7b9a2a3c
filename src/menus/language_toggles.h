#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include "flow/interface_language.h"
#include "platform/core/component.h"
#include "platform/core/event_list.h"
#include "platform/core/object.h"

namespace vx {

class Toggle;

/// The three language toggles of the settings panel. A player's toggle report changes the
/// menu manager's language and stores the preference "Language"; the toggles themselves follow
/// every language change (set with their reports ignored). Place it on an object that is always
/// active (the settings panel is hidden most of the time); unset references are found by name.
class LanguageToggles : public Component {
 public:
  static constexpr std::string_view kTypeName = "LanguageToggles";
  static constexpr std::string_view kPreference = "Language";

  void Bind(FieldBinder& b) override;
  void Awake() override;
  void OnDestroy() override;

  /// The live component (the latest one created), or null.
  static LanguageToggles* Current();

  Toggle* ToggleEnglish() const;
  Toggle* ToggleSpanish() const;
  Toggle* ToggleFrench() const;
  /// True while the toggles are being set by code: their reports are ignored then.
  bool skipLanguageUpdate = false;

  /// A toggle's change report (on or off alike): the language of that toggle becomes current
  /// unless it already is; after a change the preference is stored and saved. The captions are
  /// always written again.
  void OnToggleLanguageChanged(Toggle* toggle);
  /// Sets the toggles for the language (its toggle alone on), their reports ignored.
  void ShowLanguage(InterfaceLanguage language);

  /// The language a report of that toggle asks for when `current` is the language now; nullopt
  /// when it changes nothing.
  static std::optional<InterfaceLanguage> RequestedChange(InterfaceLanguage toggle, InterfaceLanguage current);

 private:
  void Resolve();
  void Listen(Toggle* toggle);
  std::optional<InterfaceLanguage> LanguageOf(const Toggle* toggle) const;

  Ref<Toggle> english_, spanish_, french_;
  std::vector<Subscription> subscriptions_;
};

}  // namespace vx
