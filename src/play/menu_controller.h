#pragma once
// The level scene's interface object: the playing panel (title, timer, coins, colour buttons,
// force slider and gauge, retry and restart buttons, joysticks, small table view) and the
// level's dialogs ("RetryMsg", "ConfirmMsg", "LevelCompletedMsg", "BuyBalls") with the share of a
// completed level. The play controller drives it; its buttons call back into the play controller,
// the game manager and the menu manager. It also owns the level timer.
// Sections: events and lifecycle, play controller calls, panel commands, dialogs, pure texts, state.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "flow/interface_language.h"
#include "menus/panel_element.h"
#include "platform/core/component.h"
#include "platform/core/event_list.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/single_instance.h"
#include "play/color_enum.h"
#include "play/retry_reason.h"

namespace vx {

class LevelInfo;
class LevelItem;
class TableController;
class BallController;
class GameObject;
class Canvas;
class Camera;
class RectTransform;
class Text;
class UiImage;
class Button;
class Slider;
class AudioSource;

/// One per level scene, reachable as MenuController::Instance() while it lives.
class MenuController : public Component, public SingleInstance<MenuController> {
 public:
  static constexpr std::string_view kTypeName = "MenuController";
  static constexpr std::string_view kCategory = "Pellam";
  static constexpr std::string_view kRetryPanel = "RetryMsg";
  static constexpr std::string_view kConfirmPanel = "ConfirmMsg";
  static constexpr std::string_view kLevelCompletedPanel = "LevelCompletedMsg";
  static constexpr std::string_view kBuyBallsPanel = "BuyBalls";
  static constexpr std::string_view kQuickInfoTemplate = "QuickGameInfoPanel";
  static constexpr float kQuickInfoSeconds = 2.5f;
  /// Colour buttons: Blue, Yellow, Green, Red, then White (the neutral balls).
  static constexpr int kColorButtons = 5;
  /// The picture a completed level is shared with, in the temporary folder.
  static constexpr std::string_view kShareFileName = "VdxLevelShare.png";
  /// The "network" value of the share analytics event: the device's own share sheet (the same
  /// name the menus' game share uses).
  static constexpr std::string_view kShareNetwork = "NativeShareSheet";

  // --- events and lifecycle ----------------------------------------------------------------------
  void Bind(FieldBinder& b) override;
  /// Claims the instance, joins the language, screen and coin-balance events, registers actions.
  void Awake() override;
  void Start() override;
  /// Counts the timer down in scaled time while it is on.
  void Update() override;
  /// Leaves the events and clears the instance.
  void OnDestroy() override;

  // --- play controller calls ----------------------------------------------------------------------
  /// First half of the setup: timer from the level's Time, coin balance, result parts hidden.
  void SetupLevelPre(const LevelInfo& levelInfo);
  /// Second half: cameras by the level's unique number, slider sizes, camera rectangles.
  void SetupLevelPost();
  /// Refresh: texts, force slider and gauge, colour buttons (table or ball controller may be null).
  void UpdateUI(const TableController* table, const BallController* ballController);
  /// The timer counts when the level has a limit; the first beep plays when play starts.
  void EnterPlayingState();
  /// The timer stops counting.
  void ExitPlayingState();
  /// Shows the UICamera object and the playing panel.
  void ShowPlayingMenu();
  /// Hides the playing panel and the UICamera object.
  void HidePlayingMenu();
  /// Hides the retry and restart buttons and the joysticks, disables both sliders.
  void DisablePlayingControls();
  /// Shows both rotation joysticks.
  void ShowJoystick();
  /// Hides both rotation joysticks.
  void HideJoystick();
  /// After 0.5 s the retry button, unless HideRetryButton came meanwhile (then the restart one).
  void ShowRetryButton();
  /// Restart button instead of retry, at once; cancels a retry button still due.
  void HideRetryButton();
  /// The menu manager's help panel.
  void ShowHelpPanel();
  /// Seconds left on the level timer (the level's Time at setup; counts only while it runs).
  float remainingTime() const { return remaining_time_; }
  /// Seconds left truncated toward zero.
  int32_t TimeLeft() const { return static_cast<int32_t>(remaining_time_); }

  // --- panel commands ----------------------------------------------------------------------------
  /// "Blue", "Yellow", "Green", "Red" (or "NoColor"): GameController::CreateBall; other texts nothing.
  void CreateBall(const std::string& colorStr);
  void OnForceChanged(float force);
  void ShootDirect();
  void PauseGame();
  void NextLevelButtonPressed();
  void PreviousLevelButtonPressed();
  /// GameController::winlevel().
  void winLevel();
  /// GameController::TimeOut().
  void loseLevel();
  /// Small table view: +50 in width and height below a width of 300, else back to 200 × 200.
  void ResizeTopRenderer();
  /// Forwards a panel-shown report to the menu manager.
  void PanelIsActivated(const PanelElement& element);
  /// Forwards a panel-hidden report to the menu manager.
  void PanelWasDeactivated(const PanelElement& element);
  /// `message` for 2.5 s in "QuickGameInfoPanel"; an empty message hides that notice.
  void ShowQuickMessage(const std::string& message);
  /// Resizes the sliders and readjusts the camera rectangles (every screen change, and setup).
  void OnScreenChanged();
  /// Rewrites the title, score and label texts in the interface language.
  void RefreshTexts();
  /// The interface language: the menu manager's, English without one.
  InterfaceLanguage Language() const;

  // --- dialogs -----------------------------------------------------------------------------------
  /// Retry message: title and sound by reason; a restart confirmation still open is dropped.
  void ShowRetryMsgPanel(RetryReason reason);
  /// Hides "RetryMsg", then GameController::RetryLevel().
  void RetryButtonPressed();
  /// The menu manager's abandon command.
  void AbandonButtonPressed();
  /// Time scale 0 and the restart confirmation.
  void RestartLevelButtonPressed();
  /// Hides "ConfirmMsg", then GameController::RetryLevel().
  void RestartLevelYesButtonPressed();
  /// Hides "ConfirmMsg", time scale 1.
  void RestartLevelNoButtonPressed();
  /// The completed message for the result just recorded in `level` (score, stars, tries, hits);
  /// its stars appear 0.2, 0.8 and 1.2 s after it opens.
  void ShowLevelCompletedMsgPanel(const LevelItem* level, bool hitsMode);
  void HideLevelCompletedMsgPanel();
  /// Closes the message; the playing panel shows the score, stars and next/play-again buttons.
  void LevelCompletedMsgClosePressed();
  /// Closes the message, then the next level.
  void LevelCompletedNextLevelPressed();
  /// Closes the message, then the current level again.
  void LevelCompletedPlayAgainPressed();
  /// Shares the completed level (screenshot, share sheet, analytics), then closes the message.
  void LevelCompletedMsgSharePressed();
  /// Closes the message and plays the last play of the level again (LevelWatch); the message
  /// comes back at its end, the player's progress as it was. Shown only when that play was kept.
  void LevelCompletedWatchPressed();
  /// Closes the message and races the player's best play of the level as ghost balls
  /// (LevelWatch); the message comes back when it cannot be raced.
  void LevelCompletedRacePressed();
  /// The buy-balls offer: `coins` for `numBalls` balls of `color`; freezes the game.
  void ShowBuyBallsMsg(int32_t coins, ColorEnum color, int32_t numBalls);
  /// Hides "BuyBalls", time scale 1, then GameController::BuyBallsConfirmed with the offer.
  void BuyBallsYesButtonPressed();
  /// Hides "BuyBalls", time scale 1.
  void BuyBallsNoButtonPressed();

  // --- pure texts and formulas (what the panels show) --------------------------------------------
  /// "m:ss" of the seconds truncated toward zero (65.9 gives "1:05"; 0 or less "0:00").
  static std::string TimerText(float remainingSeconds);
  /// The retry message's title for a reason (empty for an unknown value).
  static std::string RetryTitle(RetryReason reason, InterfaceLanguage language);
  /// "{coins} coin{s} to get {numBalls} extra balls!" in the language (s from 2 coins on).
  static std::string BuyBallsText(int32_t coins, int32_t numBalls, InterfaceLanguage language);
  /// A colour button's count: n, or "+M" when n is 0 outside the first level; empty when M is 0.
  /// `firstLevel` stands for any case where no purchase is offered (the first level, white balls).
  static std::string ColorCountText(int32_t maximum, int32_t remaining, bool firstLevel);
  /// The force slider's range when the scene gives no slider: the direct shot's impulse (force x
  /// 10) then runs from 5 to the strongest swipe's 35, and swipes from a third to over twice the
  /// scene's 1.5.
  static constexpr float kForceMin = 0.5f, kForceMax = 3.5f;
  /// The gauge fill for a force: its place in the slider's range, clamped to 0..1.
  static float GaugeFill(float force, float minForce = kForceMin, float maxForce = kForceMax);
  /// The force as the HUD writes it: one decimal ("1.5").
  static std::string ForceText(float force);
  /// The gauge colour for a fill: yellow at 0 to orange (1, 0.4, 0) at 1.
  static Color GaugeColor(float fill);
  /// The ball picture of a colour ("Sprites/BallBlue"...).
  static std::string BallSprite(ColorEnum color);
  /// The small view's next size (width and height) after a press.
  static Vec2 NextTopRendererSize(Vec2 size);
  /// The share text for a level's sequential number.
  static std::string ShareText(int32_t seqNumber, InterfaceLanguage language);
  /// Where the share picture is written.
  static std::filesystem::path ShareFile();

  // --- state (readable for the play controller, tests and the console) ---------------------------
  bool useTimer() const { return use_timer_; }
  float timeLimit() const { return time_limit_; }
  bool hideRetry() const { return hide_retry_; }
  int32_t timerBeepCount() const { return timer_beep_count_; }
  ColorEnum pendingBallToBuy() const { return pending_ball_to_buy_; }
  int32_t pendingNumberOfBallsToBuy() const { return pending_number_of_balls_to_buy_; }

 private:
  void WriteTimer();
  void SetTimerColor(const Color& color);
  void SetTimerVisible(bool on);
  void ResizeSliders();
  void AdjustCameras();
  void UpdateColorButtons(const TableController& table);
  void CaptureAndShare(std::string title, std::string text);
  /// Whether the last play kept (LevelWatch) is a play of the current level.
  bool CanWatchLastPlay();
  /// Whether the player's best play of the current level is kept (LevelWatch), to race it.
  bool CanRaceBestPlay();
  void ShowStarLater(int index, double seconds);
  void PlayTimerBeep();
  void PlaySound(const std::string& resource_path);
  void ShowPanel(std::string_view name);
  void HidePanel(std::string_view name);
  static void SetActive(const Ref<GameObject>& object, bool on);
  static void SetText(const Ref<Text>& text, const std::string& value);
  void RegisterActions();

  bool use_timer_ = false;
  float remaining_time_ = 0;
  float time_limit_ = 0;
  bool hide_retry_ = false;
  int32_t timer_beep_count_ = 0;
  ColorEnum pending_ball_to_buy_ = ColorEnum::NoColor;
  int32_t pending_number_of_balls_to_buy_ = 0;
  int32_t level_unique_ = 0;       // unique number of the level being set up (0 before setup)
  bool retry_reason_set_ = false;  // a reason wrote the retry title since the last setup
  RetryReason retry_reason_ = RetryReason::TimeOut;
  std::vector<Subscription> subscriptions_;

  // Scene parts of the playing panel.
  Ref<Canvas> playing_canvas_;
  Ref<Camera> ui_camera_, top_camera_, background_camera_;
  Ref<RectTransform> top_renderer_;
  Ref<GameObject> playing_panel_;
  Ref<GameObject> retry_button_, level_restart_button_;
  Ref<GameObject> rotate_to_left_, rotate_to_right_;
  Ref<Button> color_buttons_[kColorButtons];
  Ref<Text> color_texts_[kColorButtons];
  Ref<GameObject> color_coins_[kColorButtons];
  Ref<Text> level_title_text_, score_text_;
  Ref<GameObject> stars_container_, star1_, star2_, star3_;
  Ref<Text> coins_balance_text_;
  Ref<Text> timer_text_;
  Ref<UiImage> timer_image_;
  Ref<AudioSource> timer_beep_;
  Ref<Slider> force_slider_, angle_slider_;
  Ref<Text> force_title_;
  Ref<UiImage> ball_filler_;
  Ref<GameObject> next_level_button_on_playing_, play_again_button_on_playing_;
  Ref<Text> playing_next_level_text_, playing_play_again_text_;
  Ref<AudioSource> audio_source_;

  // Scene parts of the dialogs.
  Ref<Text> retry_title_text_, retry_button_text_, abandon_button_text_;
  Ref<Text> confirm_msg_text_;
  std::string timeout_sound_, no_more_balls_sound_, no_hits_sound_, penalties_sound_;
  Ref<Text> level_completed_title_text_, level_completed_score_text_, level_completed_hits_text_,
      level_completed_tries_text_;
  Ref<Text> level_completed_next_text_, level_completed_close_text_, level_completed_share_text_,
      level_completed_watch_text_, level_completed_race_text_;
  Ref<GameObject> level_completed_watch_button_, level_completed_race_button_;
  Ref<GameObject> level_completed_star1_, level_completed_star2_, level_completed_star3_;
  Ref<GameObject> level_completed_next_button_, level_completed_ok_button_, level_completed_share_button_;
  Ref<GameObject> level_completed_share_gift_, level_completed_coins_cost_, coins_cost_on_playing_;
  Ref<Text> buy_balls_title_, buy_balls_text_, buy_balls_num_balls_text_, buy_balls_no_text_, buy_balls_yes_text_;
  Ref<UiImage> buy_balls_coins_cost_, buy_balls_ball_image_;
};

}  // namespace vx
