#pragma once
// The play feedback layer of the level scene (a canvas between the playing panel and the
// dialogs): what the table's events look like to the player. A scored hole gets its done mark
// (a lit lid with a tick and the colour's mark, "Prefabs/Effects/HoleDone-<colour>") and the
// points rising from it; the holes-done counter under the title counts up; a wrong ball flashes
// red and shakes the camera, a ball lost in a black hole flashes violet, a time-out flashes amber
// with the clock stamped over the retry message; coins won fly to the coin counter. Everything is drawn
// from unscaled time, so it plays out while the level is frozen. None of it feeds back into play.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event_list.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "play/color_enum.h"

namespace vx {

class Canvas;
class GameObject;
class HoleAI;
class RectTransform;
class Text;
class UiImage;

class PlayFeedback : public Component {
 public:
  static constexpr std::string_view kTypeName = "PlayFeedback";
  /// Prefab of one rising points text (a Text on a RectTransform).
  std::string PointsTemplate = "Prefabs/UI/PointsPopup";
  /// Prefab of one flying coin (an Image on a RectTransform).
  std::string CoinTemplate = "Prefabs/UI/FlyingCoin";
  /// Prefix of the done marks; the hole's colour name follows ("White" for NoColor).
  std::string HoleDonePrefix = "Prefabs/Effects/HoleDone-";

  void Bind(FieldBinder& b) override;
  void Awake() override;
  void OnDestroy() override;
  void LateUpdate() override;

  /// "done/total" of the holes-done counter.
  static std::string HolesText(int done, int total);
  /// The points a scored hole shows rising: 1000 a hit in hits mode; in arcade mode the hole's
  /// share of the base score (colours x 1100 over the table's holes).
  static int HolePoints(bool hitsMode, int colours, int holeObjects);
  /// The done mark's resource for a hole colour.
  std::string HoleDonePrefab(ColorEnum color) const;

  /// Flash strength (alpha) of the screen overlay now: 0 when no flash plays.
  float FlashAlpha() const;
  /// Live rising-points texts and flying coins (tests and the benchmark).
  size_t PopupCount() const { return popups_.size(); }
  size_t CoinCount() const { return coins_.size(); }

 private:
  struct Popup {
    Ref<GameObject> object;
    Ref<RectTransform> rect;
    std::vector<Ref<Text>> texts;
    Vec2 start;
    float age = 0;
  };
  struct Coin {
    Ref<GameObject> object;
    Ref<RectTransform> rect;
    Vec2 from, to;
    float delay = 0, age = 0;
  };

  void OnHoleScored(HoleAI* hole);
  void OnWrongBall(HoleAI* hole);
  void OnSwallowed(const Vec3& where);
  void OnTimeOut();
  void OnCoins(int balance);
  void Flash(Color color, float seconds);
  bool ScreenToLayer(Vec2 screen, Vec2& layer) const;
  bool WorldToLayer(const Vec3& world, Vec2& layer) const;
  void FollowHudViewport();
  void UpdateCounter();
  void UpdatePopups(float dt);
  void UpdateCoins(float dt);
  void UpdateShake(float dt);
  void UpdateFlash(float dt);
  void UpdateStamp(float dt);

  Ref<RectTransform> layer_;        // full-screen layer the popups and coins live in
  Ref<UiImage> flash_;              // full-screen overlay
  Ref<GameObject> holes_counter_;   // pill under the title
  Ref<Text> holes_text_;
  Ref<GameObject> stamp_;           // the clock stamped at a time-out
  Ref<GameObject> playing_panel_;   // the HUD's, whose visibility the counter follows
  Ref<GameObject> score_text_;      // the HUD's result line, which takes the counter's place
  Ref<Canvas> hud_canvas_;          // the playing panel's canvas, whose screen part ours follow
  Ref<RectTransform> coins_target_; // the HUD's coin icon
  std::vector<Popup> popups_;
  std::vector<Coin> coins_;
  std::vector<Subscription> subscriptions_;
  Color flash_color_;
  float flash_age_ = 0, flash_length_ = 0;
  float shake_age_ = 0, shake_length_ = 0;
  Vec3 shake_base_;
  Ref<GameObject> shaken_camera_;
  float stamp_age_ = -1;
  int last_done_ = -1, last_total_ = -1;
  int last_balance_ = -1;
  float counter_pulse_ = 0;
};

}  // namespace vx
