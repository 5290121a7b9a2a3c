#pragma once
// The first time a player meets a kind of table element, a short card over the top of the table
// says what it does: its picture, its name and one line. It comes up when the level is played,
// stays 5 s (or until a shot is taken, after 1.5 s), then fades; several new kinds come one after
// another in the order the game teaches them. Like the first level's hand it never stops the play
// nor takes a touch, so recorded plays replay the same with or without it. The kinds met are kept
// in the preference "SeenElements" (their names, comma-separated): a card comes up once.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "flow/interface_language.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace vx {

class GameObject;
class Preferences;
class RectTransform;
class Text;
class UiGraphic;
class UiImage;

class ElementCard : public Component {
 public:
  static constexpr std::string_view kTypeName = "ElementCard";
  static constexpr std::string_view kSeenKey = "SeenElements";
  static constexpr float kShowSeconds = 5.0f;
  static constexpr float kShotSeconds = 1.5f;  ///< a shot ends the card, once it has been up this long
  static constexpr float kFadeSeconds = 0.35f;

  /// The kinds, in the order the game brings them in.
  enum class Kind { Arrow, Slower, SpinPad, BlackHole, Switch, Spinner, Barrier, CircularMover, Movers };
  static constexpr Kind kAllKinds[] = {Kind::Arrow,  Kind::Slower,  Kind::SpinPad,       Kind::BlackHole, Kind::Switch,
                                       Kind::Spinner, Kind::Barrier, Kind::CircularMover, Kind::Movers};

  // --- settings (prefab) ---
  Ref<RectTransform> card;  ///< the card's frame (inactive while no card shows)
  Ref<UiImage> picture;
  Ref<Text> title;
  Ref<Text> line;

  void Bind(FieldBinder& b) override;
  void Awake() override;
  void Update() override;

  /// The name kept in the preference ("Arrow", "SpinPad"...).
  static std::string_view Name(Kind kind);
  static std::optional<Kind> Parse(std::string_view name);
  static std::string_view Title(Kind kind, InterfaceLanguage language);
  static std::string_view Line(Kind kind, InterfaceLanguage language);
  /// The card's picture (a sprite resource).
  static std::string Picture(Kind kind);
  /// The kinds a table carries (active elements), in teaching order.
  static std::vector<Kind> KindsOn(GameObject& table);
  /// The kinds the preference says were met; names it does not know are left out.
  static std::vector<Kind> Seen(const Preferences& prefs);

  /// The kind whose card shows now, if any.
  std::optional<Kind> Showing() const { return showing_; }

 private:
  void Show(Kind kind);
  void Hide();
  void SetAlpha(float alpha);

  std::vector<std::pair<UiGraphic*, float>> graphics_;  // the card's graphics and their own alpha
  GameObject* table_ = nullptr;      // the table the cards were picked for
  std::uint64_t table_start_ = 0;    // and its first physics step (a new table at the same address)
  std::vector<Kind> queue_;
  std::optional<Kind> showing_;
  float age_ = 0;
  float fade_from_ = -1;  // the age at which the card began to fade, or -1
  int tries_at_show_ = 0;
};

}  // namespace vx
