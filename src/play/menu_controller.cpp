/*
 * Runs the in-game interface of a level: the playing panel with its buttons, sliders, timer and
 * ball counts, and the retry, restart, buy-balls and level-completed dialogs. Clicks arrive as
 * named actions of the UI system, reach the current MenuController and, where they concern the
 * rules or the level flow, go on to GameController, GameManager or MenuManager. SetupLevelPre has
 * to run before SetupLevelPost and EnterPlayingState, because it stores the level number and the
 * time limit they read. The countdown in Update moves only while use_timer_ is set, and ends in
 * GameController::TimeOut. Widget references may be unset, so they are tested before use, often
 * through the SetText and SetActive helpers.
 */
#include "play/menu_controller.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "catalogue/level_info.h"
#include "catalogue/level_item.h"
#include "flow/game_manager.h"
#include "flow/store_manager.h"
#include "menus/menu_manager.h"
#include "menus/screen_layout.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/field_binder.h"
#include "platform/core/file_system.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scheduler.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/render/render_texture_library.h"
#include "platform/services/analytics.h"
#include "platform/services/app_folders.h"
#include "platform/services/services.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/panel_service.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/render_texture_view.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"
#include "play/ball_controller.h"
#include "play/game_controller.h"
#include "play/level_watch.h"
#include "play/table_controller.h"

namespace vx {

namespace {

constexpr std::string_view kActionPrefix = "MenuController.";
constexpr double kRetryButtonDelay = 0.5;
constexpr double kResultButtonsDelay = 0.5;
// Seconds counted from the opening of the dialog, not from the previous star: a three-star result
// shows its stars at 0.2, 0.8 and 1.2 s.
constexpr double kStarDelays[3] = {0.2, 0.8, 1.2};
// White last: the neutral balls have a button of their own, or a player who switched colour could
// never get them back. White balls are never sold (no coin badge, no "+M").
constexpr ColorEnum kButtonColors[MenuController::kColorButtons] = {ColorEnum::Blue, ColorEnum::Yellow, ColorEnum::Green,
                                                                    ColorEnum::Red, ColorEnum::NoColor};
// Runs parallel to kButtonColors, so both must keep the same order. The names are also the stems
// of the field names in Bind.
constexpr std::string_view kButtonNames[MenuController::kColorButtons] = {"Blue", "Yellow", "Green", "Red", "White"};
// Colour of a full force gauge; GaugeColor blends towards it from yellow.
constexpr Color kGaugeOrange{1.0f, 0.4f, 0.0f, 1.0f};

// Every name a button's data file may use, "MenuController.<name>".
constexpr std::string_view kActionNames[] = {
    "CreateBall", "ShootDirect", "PauseGame", "NextLevelButtonPressed", "PreviousLevelButtonPressed",
    "winLevel", "loseLevel", "ResizeTopRenderer", "ShowJoystick", "HideJoystick", "ShowQuickMessage",
    "RetryButtonPressed", "AbandonButtonPressed", "RestartLevelButtonPressed", "RestartLevelYesButtonPressed",
    "RestartLevelNoButtonPressed", "HideLevelCompletedMsgPanel", "LevelCompletedMsgClosePressed",
    "LevelCompletedNextLevelPressed", "LevelCompletedPlayAgainPressed", "LevelCompletedMsgSharePressed",
    "LevelCompletedWatchPressed", "LevelCompletedRacePressed", "BuyBallsYesButtonPressed", "BuyBallsNoButtonPressed"};

// Replaces the first "{0}" only, so "Level {0}" with "12" gives "Level 12". A pattern without the
// mark comes back unchanged.
std::string Format1(std::string_view pattern, std::string_view value) {
  std::string out(pattern);
  if (auto at = out.find("{0}"); at != std::string::npos) out.replace(at, 3, value);
  return out;
}

// The level the texts speak of: the level lifecycle's current level, else the play controller's.
const LevelItem* CurrentLevelItem() {
  // The result can be null when neither controller has a level yet, so callers test it.
  if (GameManager* gm = GameManager::Instance(); gm && gm->CurrentLevel()) return gm->CurrentLevel();
  if (GameController* gc = GameController::Instance()) return gc->CurrentLevel();
  return nullptr;
}

// The dialogs that ask a question during play set 0 when they open; their No answers set 1 again.
void SetTimeScale(Engine& engine, float scale) { engine.time().SetTimeScale(scale); }

}  // namespace

// --- events and lifecycle ---------------------------------------------------------------------------

void MenuController::Bind(FieldBinder& b) {
  b.Field("PlayingCanvas", playing_canvas_);
  b.Field("UICamera", ui_camera_);
  b.Field("TopCamera", top_camera_);
  b.Field("BackgroundCamera", background_camera_);
  b.Field("TopRenderer", top_renderer_);
  b.Field("PlayingPanel", playing_panel_);
  b.Field("RetryButton", retry_button_);
  b.Field("LevelRestartButton", level_restart_button_);
  b.Field("RotateToLeft", rotate_to_left_);
  b.Field("RotateToRight", rotate_to_right_);
  for (int i = 0; i < kColorButtons; ++i) {
    // The stem "Blue" gives the three fields BlueButton, BlueText and BlueButtonCoins, all stored
    // at the same index as the colour in kButtonColors.
    std::string name(kButtonNames[i]);
    b.Field(name + "Button", color_buttons_[i]);
    b.Field(name + "Text", color_texts_[i]);
    b.Field(name + "ButtonCoins", color_coins_[i]);
  }
  b.Field("LevelTitleText", level_title_text_);
  b.Field("ScoreText", score_text_);
  b.Field("StarsContainer", stars_container_);
  b.Field("Star1", star1_);
  b.Field("Star2", star2_);
  b.Field("Star3", star3_);
  b.Field("CoinsBalancePlayingPanelText", coins_balance_text_);
  b.Field("TimerText", timer_text_);
  b.Field("TimerImage", timer_image_);
  b.Field("TimerBeep", timer_beep_);
  b.Field("ForceSlider", force_slider_);
  b.Field("ForceTitle", force_title_);
  b.Field("BallFiller", ball_filler_);
  b.Field("AngleSlider", angle_slider_);
  b.Field("NextLevelButtonOnPlaying", next_level_button_on_playing_);
  b.Field("PlayAgainButtonOnPlaying", play_again_button_on_playing_);
  b.Field("PlayingNextLevelText", playing_next_level_text_);
  b.Field("PlayingPlayAgainText", playing_play_again_text_);
  b.Field("InterfaceAudioSource", audio_source_);

  b.Field("RetryTitleText", retry_title_text_);
  b.Field("RetryButtonText", retry_button_text_);
  b.Field("AbandonButtonText", abandon_button_text_);
  b.Field("ConfirmMsgText", confirm_msg_text_);
  b.Field("TimeoutSound", timeout_sound_);
  b.Field("NoMoreBallsSound", no_more_balls_sound_);
  b.Field("NoHitsSound", no_hits_sound_);
  b.Field("PenaltiesSound", penalties_sound_);
  b.Field("LevelCompletedTitleText", level_completed_title_text_);
  b.Field("LevelCompletedScoreText", level_completed_score_text_);
  b.Field("LevelCompletedHitsText", level_completed_hits_text_);
  b.Field("LevelCompletedTriesText", level_completed_tries_text_);
  b.Field("LevelCompletedNextText", level_completed_next_text_);
  b.Field("LevelCompletedCloseText", level_completed_close_text_);
  b.Field("LevelCompletedShareText", level_completed_share_text_);
  b.Field("LevelCompletedWatchText", level_completed_watch_text_);
  b.Field("LevelCompletedWatchButton", level_completed_watch_button_);
  b.Field("LevelCompletedRaceText", level_completed_race_text_);
  b.Field("LevelCompletedRaceButton", level_completed_race_button_);
  b.Field("LevelCompletedStar1", level_completed_star1_);
  b.Field("LevelCompletedStar2", level_completed_star2_);
  b.Field("LevelCompletedStar3", level_completed_star3_);
  b.Field("LevelCompletedNextButton", level_completed_next_button_);
  b.Field("LevelCompletedOKButton", level_completed_ok_button_);
  b.Field("LevelCompletedShareButton", level_completed_share_button_);
  b.Field("LevelCompletedShareGift", level_completed_share_gift_);
  b.Field("LevelCompletedCoinsCost", level_completed_coins_cost_);
  b.Field("CoinsCostOnPlaying", coins_cost_on_playing_);
  b.Field("BuyBallsTitle", buy_balls_title_);
  b.Field("BuyBallsText", buy_balls_text_);
  b.Field("BuyBallsNumBallsText", buy_balls_num_balls_text_);
  b.Field("BuyBallsNoText", buy_balls_no_text_);
  b.Field("BuyBallsYesText", buy_balls_yes_text_);
  b.Field("BuyBallsCoinsCost", buy_balls_coins_cost_);
  b.Field("BuyBallsBallImage", buy_balls_ball_image_);
}

void MenuController::Awake() {
  // Makes this object the one Instance() returns, which the registered actions look up at click
  // time.
  ClaimSceneInstance(this);
  subscriptions_.emplace_back(MenuManager::OnLanguageChangedEvent, [this] { RefreshTexts(); });
  subscriptions_.emplace_back(MenuManager::OnScreenChangedEvent, [this] { OnScreenChanged(); });
  // Keeps the balance current after a change; the first value is written by SetupLevelPre, since
  // this event says nothing until the balance moves.
  subscriptions_.emplace_back(StoreManager::OnCoinsBalanceChangedEvent,
                              [this](int balance) { SetText(coins_balance_text_, std::to_string(balance)); });
  // A source given by the scene wins; otherwise the one on this object is used, and with neither
  // PlaySound stays silent.
  if (!audio_source_) audio_source_ = gameObject().GetComponent<AudioSource>();
  RegisterActions();
  WantUpdate();
}

void MenuController::Start() {
  // The cameras live in the level scene, outside the interface's own data file: found by name
  // when the scene did not hand them over.
  auto find_camera = [this](Ref<Camera>& camera, std::string_view name) {
    // A camera bound by the scene is kept; the search by name only fills a gap.
    if (camera) return;
    if (GameObject* object = engine().Find(name)) camera = object->GetComponent<Camera>();
  };
  find_camera(ui_camera_, "UICamera");
  find_camera(top_camera_, "TopCamera");
  find_camera(background_camera_, "BackgroundCamera");
  // A canvas that already has a camera keeps it.
  if (playing_canvas_ && ui_camera_ && playing_canvas_->cameraObject() == nullptr)
    playing_canvas_->SetCameraObject(&ui_camera_->gameObject());
  // The small table view shows what TopCamera renders.
  // The view may still be asleep under the hidden playing panel: the library hands out the texture
  // it will show.
  if (top_renderer_ && top_camera_ && !top_camera_->targetTexture()) {
    auto* view = top_renderer_->gameObject().GetComponent<RenderTextureView>();
    // A view that already holds its texture shares it with the camera directly.
    if (view && view->renderTexture()) {
      top_camera_->SetTargetTexture(view->renderTexture());
    } else if (view && !view->renderTextureName.empty()) {
      // Sizes outside 1 to 4096 fall back to 256, and so does NaN, because both comparisons fail
      // for it. The check comes before the cast, which would be undefined for values an int cannot
      // hold.
      const int w = view->size.x >= 1 && view->size.x <= 4096 ? static_cast<int>(view->size.x) : 256;
      const int h = view->size.y >= 1 && view->size.y <= 4096 ? static_cast<int>(view->size.y) : 256;
      // Asking by name is what makes the sleeping view and the camera meet on one texture: the
      // view's renderTextureName is the key.
      top_camera_->SetTargetTexture(engine().System<RenderTextureLibrary>().GetOrCreate(view->renderTextureName, w, h));
    }
  }
  // Reports the player's moves of the slider. UpdateUI writes the slider without notification, so
  // a refresh does not come back through this listener.
  if (force_slider_) force_slider_->onValueChanged.AddListener([this](float force) { OnForceChanged(force); });
  RefreshTexts();
}

void MenuController::Update() {
  // The clock stands still outside play; remaining_time_ keeps its value for the next
  // EnterPlayingState.
  if (!use_timer_) return;
  remaining_time_ -= static_cast<float>(engine().time().deltaTime());
  // Written before the end test, so the colour and the beeps follow the new value in the same
  // frame.
  WriteTimer();
  if (remaining_time_ <= 0) {
    SetText(timer_text_, "0:00");
    SetTimerColor(Color::Red());
    // Stopped before TimeOut is called, so the next Update returns at once and the time-out is
    // reported a single time.
    use_timer_ = false;
    // With the limit at zero, EnterPlayingState cannot start the clock again until SetupLevelPre
    // sets a new one.
    time_limit_ = 0;
    if (GameController* gc = GameController::Instance()) gc->TimeOut();
  }
}

void MenuController::OnDestroy() {
  // Drops the event subscriptions first, since their handlers capture this object.
  subscriptions_.clear();
  // A newer interface object (the next level scene) has registered the same names already.
  if (Instance() == nullptr) {
    UiSystem& ui = engine().System<UiSystem>();
    for (std::string_view name : kActionNames) ui.UnregisterAction(std::string(kActionPrefix) + std::string(name));
  }
}

void MenuController::RegisterActions() {
  // Each name added here must also stand in kActionNames, the list OnDestroy walks to unregister;
  // a name missing there would stay registered after the interface is gone.
  UiSystem& ui = engine().System<UiSystem>();
  // The actions reach whichever interface object is current, so a late click never lands on a
  // destroyed one.
  auto add = [&ui](std::string_view name, std::function<void(MenuController&, std::string_view)> fn) {
    // The component passed by the UI system is ignored in favour of Instance(). The handler is
    // copied into the action, so it outlives this method, and with no current interface the click
    // does nothing.
    ui.RegisterAction(std::string(kActionPrefix) + std::string(name), [fn](Component&, std::string_view arg) {
      if (MenuController* mc = MenuController::Instance()) fn(*mc, arg);
    });
  };
  // The argument is the colour's name from the button's data; CreateBall parses it.
  add("CreateBall", [](MenuController& m, std::string_view arg) { m.CreateBall(std::string(arg)); });
  add("ShootDirect", [](MenuController& m, std::string_view) { m.ShootDirect(); });
  add("PauseGame", [](MenuController& m, std::string_view) { m.PauseGame(); });
  add("NextLevelButtonPressed", [](MenuController& m, std::string_view) { m.NextLevelButtonPressed(); });
  add("PreviousLevelButtonPressed", [](MenuController& m, std::string_view) { m.PreviousLevelButtonPressed(); });
  add("winLevel", [](MenuController& m, std::string_view) { m.winLevel(); });
  add("loseLevel", [](MenuController& m, std::string_view) { m.loseLevel(); });
  add("ResizeTopRenderer", [](MenuController& m, std::string_view) { m.ResizeTopRenderer(); });
  add("ShowJoystick", [](MenuController& m, std::string_view) { m.ShowJoystick(); });
  add("HideJoystick", [](MenuController& m, std::string_view) { m.HideJoystick(); });
  add("ShowQuickMessage", [](MenuController& m, std::string_view arg) { m.ShowQuickMessage(std::string(arg)); });
  add("RetryButtonPressed", [](MenuController& m, std::string_view) { m.RetryButtonPressed(); });
  add("AbandonButtonPressed", [](MenuController& m, std::string_view) { m.AbandonButtonPressed(); });
  add("RestartLevelButtonPressed", [](MenuController& m, std::string_view) { m.RestartLevelButtonPressed(); });
  add("RestartLevelYesButtonPressed", [](MenuController& m, std::string_view) { m.RestartLevelYesButtonPressed(); });
  add("RestartLevelNoButtonPressed", [](MenuController& m, std::string_view) { m.RestartLevelNoButtonPressed(); });
  add("HideLevelCompletedMsgPanel", [](MenuController& m, std::string_view) { m.HideLevelCompletedMsgPanel(); });
  add("LevelCompletedMsgClosePressed", [](MenuController& m, std::string_view) { m.LevelCompletedMsgClosePressed(); });
  add("LevelCompletedNextLevelPressed",
      [](MenuController& m, std::string_view) { m.LevelCompletedNextLevelPressed(); });
  add("LevelCompletedPlayAgainPressed",
      [](MenuController& m, std::string_view) { m.LevelCompletedPlayAgainPressed(); });
  add("LevelCompletedMsgSharePressed", [](MenuController& m, std::string_view) { m.LevelCompletedMsgSharePressed(); });
  add("LevelCompletedWatchPressed", [](MenuController& m, std::string_view) { m.LevelCompletedWatchPressed(); });
  add("LevelCompletedRacePressed", [](MenuController& m, std::string_view) { m.LevelCompletedRacePressed(); });
  add("BuyBallsYesButtonPressed", [](MenuController& m, std::string_view) { m.BuyBallsYesButtonPressed(); });
  add("BuyBallsNoButtonPressed", [](MenuController& m, std::string_view) { m.BuyBallsNoButtonPressed(); });
}

// --- play controller calls --------------------------------------------------------------------------

void MenuController::SetupLevelPre(const LevelInfo& levelInfo) {
  // 0 stands for an unknown level; SetupLevelPost and UpdateColorButtons then ask CurrentLevelItem
  // instead.
  level_unique_ = levelInfo.LevelItem ? levelInfo.LevelItem->UniqueNum() : 0;
  // Forgets the last play's reason, so the RefreshTexts at the end puts the default retry title
  // back.
  retry_reason_set_ = false;
  time_limit_ = static_cast<float>(levelInfo.Time);
  remaining_time_ = static_cast<float>(levelInfo.Time);
  // The time is loaded but does not run yet: EnterPlayingState starts it.
  use_timer_ = false;
  if (levelInfo.Time > 0) {
    // Reset before WriteTimer, which beeps when the count is 1 or 2. At 0 it stays silent, even
    // for a limit already under ten seconds, and EnterPlayingState knows the start beep is still
    // due.
    timer_beep_count_ = 0;
    WriteTimer();
    // Has to follow WriteTimer, which would already have painted a limit of 10 s or less yellow or
    // red. The timer thus starts white for any limit.
    SetTimerColor(Color::White());
    SetTimerVisible(true);
  } else {
    SetTimerVisible(false);
  }
  if (StoreManager* store = StoreManager::Instance())
    SetText(coins_balance_text_, std::to_string(store->GetCoinsBalance()));
  // From here on, what the previous play's result left on the HUD is hidden: its buttons, score
  // and stars.
  SetActive(play_again_button_on_playing_, false);
  SetActive(next_level_button_on_playing_, false);
  if (score_text_) score_text_->gameObject().SetActive(false);
  SetActive(stars_container_, false);
  SetActive(star1_, false);
  SetActive(star2_, false);
  SetActive(star3_, false);
  SetActive(retry_button_, false);
  SetActive(level_restart_button_, false);
  // Undoes DisablePlayingControls, which locked the sliders when the last result was shown.
  if (force_slider_) force_slider_->SetInteractable(true);
  if (angle_slider_) angle_slider_->SetInteractable(true);
  HideJoystick();
  // Comes last so the texts follow the state set above, the cleared retry reason included.
  RefreshTexts();
}

void MenuController::SetupLevelPost() {
  // Works on a local copy, so a number found through CurrentLevelItem does not overwrite
  // level_unique_.
  int32_t unique = level_unique_;
  if (unique == 0)
    if (const LevelItem* level = CurrentLevelItem()) unique = level->UniqueNum();
  float top_z = 0, top_fov = 0, main_fov = 0;
  bool change = true;
  // The view depends on the range of the level's unique number. For example 10101 is below 10300
  // and gets the near view (fields of view 67 and 40), while 10300 to 10499 get the farther one
  // (86 and 50).
  if (unique < 10300) {
    top_z = -1.94f, top_fov = 67, main_fov = 40;
  } else if (unique <= 10499) {
    top_z = -3.1f, top_fov = 86, main_fov = 50;
  } else {
    // From 10500 on the cameras keep the position and field of view they already have.
    change = false;
  }
  if (change) {
    if (top_camera_) {
      Transform& t = top_camera_->transform();
      // Only z is replaced; x and y stay as the scene placed them.
      Vec3 p = t.localPosition();
      p.z = top_z;
      t.SetLocalPosition(p);
      top_camera_->SetFieldOfView(top_fov);
    }
    if (Camera* main = Camera::Main(engine())) main->SetFieldOfView(main_fov);
  }
  // Fits the camera rectangles and sliders now, as no screen change may come to trigger it.
  OnScreenChanged();
}

void MenuController::OnScreenChanged() {
  // The cameras first: the playing canvas covers the interface camera's rectangle, and the sliders
  // are sized from that canvas, so sizing them first would use the previous screen's shape.
  AdjustCameras();
  // Runs last because it reads the canvas size that results from the camera rectangles.
  ResizeSliders();
}

void MenuController::ResizeSliders() {
  if (!playing_canvas_) return;
  // Forces the layout now, otherwise size() could still return the measures of the previous
  // screen.
  engine().System<UiSystem>().ForceRebuildLayout();
  Vec2 size = playing_canvas_->size();
  // The shorter side is used, so the sliders fit in portrait and landscape alike. On a 1080 by
  // 1920 canvas, a is 1080: the force slider becomes 1080 long, the angle slider 540, placed at y
  // -270.
  float a = std::min(size.x, size.y);
  if (!(a > 0)) return;  // a canvas not laid out yet keeps the sliders as they are
  if (force_slider_)
    if (auto* rt = force_slider_->gameObject().GetComponent<RectTransform>()) rt->SetSizeWithCurrentAnchors(1, a);
  if (angle_slider_)
    if (auto* rt = angle_slider_->gameObject().GetComponent<RectTransform>()) {
      rt->SetSizeWithCurrentAnchors(1, a * 0.5f);
      Vec2 p = rt->anchoredPosition();
      // Moves the angle slider down by half its own length; its x is left alone.
      rt->SetAnchoredPosition({p.x, a * -0.25f});
    }
}

void MenuController::AdjustCameras() {
  Camera* main = Camera::Main(engine());
  // The main camera goes first, and the tests below skip a reference to a camera already handled,
  // so none is adjusted twice when the scene uses one camera for several roles. The top camera is
  // not part of this.
  ScreenLayout::AdjustCameraRect(main, false);
  Camera* ui = ui_camera_.get();
  if (ui && ui != main) ScreenLayout::AdjustCameraRect(ui, false);
  Camera* background = background_camera_.get();
  if (background && background != main && background != ui) ScreenLayout::AdjustCameraRect(background, false);
}

void MenuController::UpdateUI(const TableController* table, const BallController* ballController) {
  // Done before the null test, so the texts are refreshed even when there is no table or ball
  // controller to read.
  RefreshTexts();
  if (table == nullptr || ballController == nullptr) return;
  float force = ballController->Force;
  // The silent setter breaks a loop: a notification would reach GameController::OnForceChanged,
  // which sets the force and refreshes the HUD again.
  if (force_slider_) force_slider_->SetValueWithoutNotify(force);
  SetText(force_title_, ForceText(force));
  if (ball_filler_) {
    Slider* slider = force_slider_.get();
    // The slider's own limits define an empty and a full gauge; without a slider GaugeFill's
    // default range applies.
    float fill = slider ? GaugeFill(force, slider->minValue(), slider->maxValue()) : GaugeFill(force);
    ball_filler_->SetFillAmount(fill);
    ball_filler_->SetColor(GaugeColor(fill));
  }
  UpdateColorButtons(*table);
}

void MenuController::UpdateColorButtons(const TableController& table) {
  // The same fallback as in SetupLevelPost: 0 means the setup gave no level item.
  int32_t unique = level_unique_;
  if (unique == 0)
    if (const LevelItem* level = CurrentLevelItem()) unique = level->UniqueNum();
  bool first_level = unique == GameController::kFirstLevel;
  for (int i = 0; i < kColorButtons; ++i) {
    ColorEnum color = kButtonColors[i];
    int maximum = table.MaxBalls(color);
    int remaining = table.Balls(color);
    // A colour is in use when the table has a maximum for it, even if its balls are all spent.
    bool used = maximum > 0;
    // Balls are not for sale on the first level, and neutral balls nowhere; this decides both the
    // "+M" text and the coin badge.
    bool sold = !first_level && color != ColorEnum::NoColor;
    if (Button* button = color_buttons_[i].get()) {
      // Depends on the maximum, not on what remains: a spent colour must stay clickable, because
      // that click is how extra balls are offered.
      button->SetInteractable(used);
      // Blue stays on screen, greyed, so the row never looks empty.
      if (color != ColorEnum::Blue) button->gameObject().SetActive(used);
    }
    if (Text* text = color_texts_[i].get()) {
      text->gameObject().SetActive(used);
      // ColorCountText's firstLevel argument really means "not for sale" here, which is why white
      // gets it on every level. With a maximum of 3 and none left, blue shows "+3" on a later
      // level and white shows "0".
      text->SetText(ColorCountText(maximum, remaining, !sold));
    }
    // The coin appears together with the "+M" text: in use, for sale and none left.
    SetActive(color_coins_[i], sold && used && remaining == 0);
  }
}

void MenuController::EnterPlayingState() {
  // A limit of 0 means an untimed level, or one whose time has already run out; the clock stays
  // off in both cases.
  if (time_limit_ > 0) {
    use_timer_ = true;
    // Only the first entry finds 0 here, so coming back from a pause resumes the clock without a
    // second start beep.
    if (timer_beep_count_ == 0) {
      timer_beep_count_ = 1;
      PlayTimerBeep();
    }
  }
}

// Stops the clock without touching remaining_time_ or the beep count, so EnterPlayingState goes on
// from the same second.
void MenuController::ExitPlayingState() { use_timer_ = false; }

void MenuController::ShowPlayingMenu() {
  if (ui_camera_) ui_camera_->gameObject().SetActive(true);
  SetActive(playing_panel_, true);
}

void MenuController::HidePlayingMenu() {
  SetActive(playing_panel_, false);
  if (ui_camera_) ui_camera_->gameObject().SetActive(false);
}

void MenuController::DisablePlayingControls() {
  // Takes away the means to shoot, turn or restart while a result is shown; SetupLevelPre unlocks
  // the sliders for the next play.
  SetActive(retry_button_, false);
  SetActive(level_restart_button_, false);
  if (force_slider_) force_slider_->SetInteractable(false);
  if (angle_slider_) angle_slider_->SetInteractable(false);
  HideJoystick();
}

void MenuController::ShowJoystick() {
  SetActive(rotate_to_left_, true);
  SetActive(rotate_to_right_, true);
}

void MenuController::HideJoystick() {
  SetActive(rotate_to_left_, false);
  SetActive(rotate_to_right_, false);
}

void MenuController::ShowRetryButton() {
  // The flag, not the call, decides the outcome: the delayed step reads it when it fires.
  hide_retry_ = false;
  engine().scheduler().After(this, kRetryButtonDelay, [this] {
    // If HideRetryButton was called during the half second, hide_retry_ is true again and the
    // restart button is shown instead. The two buttons get opposite values, so this step never
    // leaves both on.
    SetActive(retry_button_, !hide_retry_);
    SetActive(level_restart_button_, hide_retry_);
  });
}

void MenuController::HideRetryButton() {
  // Set besides hiding the button, so a ShowRetryButton still waiting for its delay does not bring
  // it back.
  hide_retry_ = true;
  SetActive(retry_button_, false);
  SetActive(level_restart_button_, true);
}

void MenuController::ShowHelpPanel() {
  // Without a menu manager the panel cannot open, and the log line is the only trace.
  if (MenuManager* mm = MenuManager::Instance()) mm->ShowHelp();
  else Log::Warning("MenuController: no menu manager to show the help panel");
}

// --- panel commands ---------------------------------------------------------------------------------

void MenuController::CreateBall(const std::string& colorStr) {
  std::optional<ColorEnum> color = ParseColor(colorStr);
  // Text that is not a colour, such as a mistake in a button's data, is ignored.
  if (!color) return;
  if (GameController* gc = GameController::Instance()) gc->CreateBall(*color);
}

void MenuController::OnForceChanged(float force) {
  // The new force returns to the gauge and its text through the HUD refresh that the play
  // controller makes.
  if (GameController* gc = GameController::Instance()) gc->OnForceChanged(force);
}

void MenuController::ShootDirect() {
  if (GameController* gc = GameController::Instance()) gc->ShootDirect();
}

void MenuController::PauseGame() {
  if (GameManager* gm = GameManager::Instance()) gm->PauseGame();
}

void MenuController::NextLevelButtonPressed() {
  if (GameManager* gm = GameManager::Instance()) gm->NextLevelButtonPressed();
}

void MenuController::PreviousLevelButtonPressed() {
  if (GameManager* gm = GameManager::Instance()) gm->PreviousLevelButtonPressed();
}

void MenuController::winLevel() {
  if (GameController* gc = GameController::Instance()) gc->winlevel();
}

void MenuController::loseLevel() {
  // Takes the same path as the clock reaching zero, so the shortcut ends the level as out of time.
  if (GameController* gc = GameController::Instance()) gc->TimeOut();
}

void MenuController::ResizeTopRenderer() {
  if (!top_renderer_) return;
  // A view with point anchors is sized by its sizeDelta alone, laid out or not.
  bool point_anchors = top_renderer_->anchorMin() == top_renderer_->anchorMax();
  // With stretched anchors the real size depends on the parent, so the layout must be up to date
  // before size() is read.
  if (!point_anchors) engine().System<UiSystem>().ForceRebuildLayout();
  Vec2 next = NextTopRendererSize(point_anchors ? top_renderer_->sizeDelta() : top_renderer_->size());
  // Axis 0 is the width and axis 1 the height. Setting the size with the current anchors keeps the
  // view attached where it is.
  top_renderer_->SetSizeWithCurrentAnchors(0, next.x);
  top_renderer_->SetSizeWithCurrentAnchors(1, next.y);
}

void MenuController::PanelIsActivated(const PanelElement& element) {
  if (MenuManager* mm = MenuManager::Instance()) mm->PanelIsActivated(element);
}

void MenuController::PanelWasDeactivated(const PanelElement& element) {
  if (MenuManager* mm = MenuManager::Instance()) mm->PanelWasDeactivated(element);
}

void MenuController::ShowQuickMessage(const std::string& message) {
  PanelService& panels = engine().System<PanelService>();
  // An empty message is the command to take the current notice away.
  if (message.empty()) {
    panels.DismissNotice(kQuickInfoTemplate);
    return;
  }
  panels.PushNotice(kQuickInfoTemplate, kQuickInfoSeconds, false, "", message, "");
}

void MenuController::RefreshTexts() {
  InterfaceLanguage lang = Language();
  // Without a level the title and score texts keep what they show; the fixed labels below are
  // still translated.
  if (const LevelItem* level = CurrentLevelItem()) {
    // For a level titled "12" this reads "Level 12" in English and "Nivel 12" in Spanish.
    std::string title = Format1(Localized(lang, "Level {0}", "Niveau {0}", "Nivel {0}"), level->Title());
    std::string score =
        Format1(Localized(lang, "Score {0}", "Score {0}", "Puntos {0}"), std::to_string(level->Score()));
    // The playing panel and the completed dialog get the same strings, so they cannot disagree.
    SetText(level_title_text_, title);
    SetText(level_completed_title_text_, title);
    SetText(score_text_, score);
    SetText(level_completed_score_text_, score);
  }
  std::string next(Localized(lang, "Next", "Suivant", "Siguiente"));
  SetText(playing_next_level_text_, next);
  SetText(level_completed_next_text_, next);
  SetText(playing_play_again_text_, std::string(Localized(lang, "Play again", "Rejouer", "Jugar de nuevo")));
  SetText(level_completed_close_text_, std::string(Localized(lang, "Close", "Fermer", "Cerrar")));
  SetText(level_completed_share_text_, std::string(Localized(lang, "Share", "Partager", "Compartir")));
  SetText(level_completed_watch_text_, std::string(Localized(lang, "Watch", "Revoir", "Repetición")));
  SetText(level_completed_race_text_, std::string(Localized(lang, "Race", "Défier", "Retar")));
  SetText(retry_button_text_, std::string(Localized(lang, "Retry", "Réessayer", "Reintentar")));
  SetText(abandon_button_text_, std::string(Localized(lang, "Home", "Accueil", "Inicio")));
  // Ours: the restart confirmation's question (its buttons are pictures).
  SetText(confirm_msg_text_,
          std::string(Localized(lang, "Restart the level?", "Recommencer le niveau?", "¿Reiniciar el nivel?")));
  // The default title stands until a reason writes its own; a refresh while the message is open
  // must not turn "Wrong color" back into "Out of time".
  SetText(retry_title_text_, RetryTitle(retry_reason_set_ ? retry_reason_ : RetryReason::TimeOut, lang));
}

// --- dialogs ----------------------------------------------------------------------------------------

void MenuController::ShowRetryMsgPanel(RetryReason reason) {
  DisablePlayingControls();
  // Points at one of the bound sound paths; the time-out sound stands for the reasons the switch
  // does not name.
  const std::string* sound = &timeout_sound_;
  switch (reason) {
    case RetryReason::NoMoreBalls: sound = &no_more_balls_sound_; break;
    case RetryReason::PenaltiesReached:
    case RetryReason::WrongBalls: sound = &penalties_sound_; break;
    case RetryReason::NoHits: sound = &no_hits_sound_; break;
    default: break;
  }
  // Kept so that RefreshTexts, for instance after a language change, writes this reason's title
  // again.
  retry_reason_ = reason;
  retry_reason_set_ = true;
  SetText(retry_title_text_, RetryTitle(reason, Language()));
  // The restart question may be open when the level ends, and would otherwise stay beside the
  // retry message.
  HidePanel(kConfirmPanel);
  ShowPanel(kRetryPanel);
  PlaySound(*sound);
}

void MenuController::RetryButtonPressed() {
  // Hidden before the reload, so the message does not stand over the new play.
  HidePanel(kRetryPanel);
  if (GameController* gc = GameController::Instance()) gc->RetryLevel();
}

void MenuController::AbandonButtonPressed() {
  if (MenuManager* mm = MenuManager::Instance()) mm->AbandonLevel();
}

void MenuController::RestartLevelButtonPressed() {
  // The game freezes while the player decides; a ball in motion waits for the answer.
  SetTimeScale(engine(), 0);
  ShowPanel(kConfirmPanel);
}

void MenuController::RestartLevelYesButtonPressed() {
  HidePanel(kConfirmPanel);
  if (GameController* gc = GameController::Instance()) gc->RetryLevel();
}

void MenuController::RestartLevelNoButtonPressed() {
  HidePanel(kConfirmPanel);
  // The player goes on with the same play, so time runs again from where it stopped.
  SetTimeScale(engine(), 1);
}

void MenuController::ShowLevelCompletedMsgPanel(const LevelItem* level, bool hitsMode) {
  DisablePlayingControls();
  // The score was just settled, so the dialog's title and score are rewritten before it opens.
  RefreshTexts();
  // The dialog's stars start hidden, because ShowStarLater reveals them one after the other; stars
  // from an earlier opening would spoil that.
  SetActive(level_completed_star1_, false);
  SetActive(level_completed_star2_, false);
  SetActive(level_completed_star3_, false);
  SetActive(level_completed_share_gift_, false);
  SetActive(level_completed_coins_cost_, false);
  SetActive(coins_cost_on_playing_, false);

  GameManager* gm = GameManager::Instance();
  bool next_active = gm != nullptr && gm->IsNextLevelActive();
  // Next and OK exclude each other: with no next level to go to, OK takes its place.
  SetActive(level_completed_next_button_, next_active);
  SetActive(level_completed_ok_button_, !next_active);
  SetActive(level_completed_watch_button_, CanWatchLastPlay());
  SetActive(level_completed_race_button_, CanRaceBestPlay());
  // next_active is captured by value, so the HUD's button agrees with the dialog's even if the
  // answer changes in the meantime.
  engine().scheduler().After(this, kResultButtonsDelay, [this, next_active] {
    SetActive(next_level_button_on_playing_, next_active);
    SetActive(play_again_button_on_playing_, true);
  });

  InterfaceLanguage lang = Language();
  // A missing level counts as 0 hits, 0 tries and 0 stars, and the dialog still opens.
  int hits = level ? level->Hits() : 0;
  int tries = level ? level->Tries() : 0;
  // Outside the hits mode the text is emptied, not left, since an earlier level may have filled
  // it.
  SetText(level_completed_hits_text_,
          hitsMode ? std::to_string(hits) + std::string(Localized(lang, " Hits", " Hits", " Aciertos")) : "");
  SetText(level_completed_tries_text_,
          std::to_string(tries) + std::string(Localized(lang, " Attempts", " Essais", " Intentos")));
  ShowPanel(kLevelCompletedPanel);

  // The limit to 0 to 3 keeps the loop inside kStarDelays and the star arrays, whatever the level
  // stores.
  int stars = level ? std::clamp(level->Stars(), 0, 3) : 0;
  const Ref<GameObject>* playing_stars[3] = {&star1_, &star2_, &star3_};
  for (int i = 0; i < stars; ++i) {
    // The HUD's stars are switched on at once, but stay unseen until LevelCompletedMsgClosePressed
    // shows their container. A two-star result also shows the dialog's stars at 0.2 and 0.8 s.
    SetActive(*playing_stars[i], true);
    ShowStarLater(i, kStarDelays[i]);
  }
}

void MenuController::ShowStarLater(int index, double seconds) {
  engine().scheduler().After(this, seconds, [this, index] {
    // The array is built when the delay ends, as pointers to this object's own fields; index must
    // be 0 to 2.
    const Ref<GameObject>* stars[3] = {&level_completed_star1_, &level_completed_star2_, &level_completed_star3_};
    SetActive(*stars[index], true);
  });
}

void MenuController::HideLevelCompletedMsgPanel() { HidePanel(kLevelCompletedPanel); }

void MenuController::LevelCompletedMsgClosePressed() {
  HideLevelCompletedMsgPanel();
  // Closing leaves the player on the finished table, where the score and stars take over from the
  // timer.
  SetTimerVisible(false);
  if (score_text_) score_text_->gameObject().SetActive(true);
  SetActive(stars_container_, true);
}

void MenuController::LevelCompletedNextLevelPressed() {
  HideLevelCompletedMsgPanel();
  if (GameManager* gm = GameManager::Instance()) gm->NextLevelButtonPressed();
}

void MenuController::LevelCompletedPlayAgainPressed() {
  HideLevelCompletedMsgPanel();
  GameManager* gm = GameManager::Instance();
  // Loads the level again through the game manager, while the retry message goes through
  // GameController::RetryLevel. Without a current level the button just closes the dialog.
  if (gm && gm->CurrentLevel()) gm->LoadLevel(gm->CurrentLevel());
}

void MenuController::LevelCompletedMsgSharePressed() {
  const LevelItem* level = CurrentLevelItem();
  // An unknown level is shared as number 0.
  std::string text = ShareText(level ? level->SeqNumber() : 0, Language());
  // This only queues the capture, so the closing below runs before the picture is taken, and the
  // HUD's score and stars are already switched on.
  CaptureAndShare("Vendrix", std::move(text));
  LevelCompletedMsgClosePressed();
}

bool MenuController::CanWatchLastPlay() {
  const LevelItem* level = CurrentLevelItem();
  const LevelWatch* watch = LevelWatch::Get();
  // Needs a level, a registered watch and a kept play of that very level; a play kept from another
  // level does not count.
  return level != nullptr && watch != nullptr && watch->HasLastPlayOf(level->UniqueNum());
}

void MenuController::LevelCompletedWatchPressed() {
  // Asked again at the click, because the watch may have gone or kept another play since the
  // dialog decided to show the button.
  if (!CanWatchLastPlay()) {
    Log::Warning("MenuController: no play of this level is kept to watch");
    return;
  }
  HideLevelCompletedMsgPanel();
  // Get() cannot be null here, as CanWatchLastPlay has just tested it.
  LevelWatch::Get()->WatchLastPlay();
}

bool MenuController::CanRaceBestPlay() {
  const LevelItem* level = CurrentLevelItem();
  const LevelWatch* watch = LevelWatch::Get();
  // The same conditions as for watching, but for the best play, which LevelWatch reports as absent
  // unless an implementation overrides it.
  return level != nullptr && watch != nullptr && watch->HasBestPlayOf(level->UniqueNum());
}

void MenuController::LevelCompletedRacePressed() {
  if (!CanRaceBestPlay()) {
    Log::Warning("MenuController: no best play of this level is kept to race");
    return;
  }
  // CanRaceBestPlay has just shown that there is a level, so the pointer can be used without
  // another test.
  const int level = CurrentLevelItem()->UniqueNum();
  HideLevelCompletedMsgPanel();
  // When the race cannot start, the dialog is built and opened anew, so the player is not left
  // without a way on.
  if (!LevelWatch::Get()->RaceBestPlay(level))
    if (GameController* gc = GameController::Instance()) ShowLevelCompletedMsgPanel(CurrentLevelItem(), gc->HitsMode());
}

void MenuController::CaptureAndShare(std::string title, std::string text) {
  Scheduler& scheduler = engine().scheduler();
  // The end-of-frame work runs before this frame is drawn; the next scheduler pass comes after it.
  scheduler.AtEndOfFrame(this, [this, title = std::move(title), text = std::move(text)]() mutable {
    // The outer callback is mutable so that the texts can be moved on into the second one instead
    // of copied.
    engine().scheduler().Post(this, [this, title = std::move(title), text = std::move(text)] {
      std::filesystem::path file = ShareFile();
      std::error_code ec;
      std::filesystem::remove(file, ec);  // a failed capture must not attach an older picture
      // The folder may not exist yet, and the capture needs it in place.
      FileSystem::CreateDirectories(file.parent_path());
      // Stays empty without a main camera, so the capture then gets no rectangle.
      std::optional<Rect> pixels;
      if (Camera* main = Camera::Main(engine())) {
        Rect r = main->pixelRect();
        // Drops the fractions to get whole pixels: a left edge of 10.7 becomes 10.
        pixels = Rect(std::trunc(r.x), std::trunc(r.y), std::trunc(r.width), std::trunc(r.height));
      }
      Device& device = engine().device();
      ShareRequest request;
      request.subject = title;
      request.text = text;
      // Success is not taken on the call's word alone: the file must be there before it is
      // attached.
      if (device.CaptureScreen(file, pixels) && FileSystem::Exists(file)) {
        request.image = file;
      } else {
        Log::Warning("MenuController: no screenshot for the level share; sharing the text alone");
      }
      if (!device.Share(request)) {
        Log::Warning("MenuController: the share sheet did not open");
        // Returns before the analytics record, so a sheet that never opened is not counted as a
        // share.
        return;
      }
      engine().System<Services>().analytics().Record("SocialMediaShared",
                                             {{"network", std::string(kShareNetwork)}, {"type", "level"}});
    });
  });
}

void MenuController::ShowBuyBallsMsg(int32_t coins, ColorEnum color, int32_t numBalls) {
  InterfaceLanguage lang = Language();
  SetText(buy_balls_title_, std::string(Localized(lang, "Purchase", "Acheter", "Comprar")));
  // The text is composed from the price and number passed in, such as "2 coins to get 3 extra
  // balls!".
  SetText(buy_balls_text_, BuyBallsText(coins, numBalls, lang));
  SetText(buy_balls_no_text_, std::string(Localized(lang, "No", "Non", "No")));
  SetText(buy_balls_yes_text_, std::string(Localized(lang, "Yes", "Oui", "Si")));
  SetText(buy_balls_num_balls_text_, "+" + std::to_string(numBalls));
  // The picture changes only for prices of 1 to 3; with another price the previous picture stays
  // and the text tells the amount.
  if (buy_balls_coins_cost_ && coins >= 1 && coins <= 3)
    buy_balls_coins_cost_->SetSprite("Sprites/GoldCoinSmallx" + std::to_string(coins));
  // The offer is remembered for BuyBallsYesButtonPressed, as the button itself carries neither
  // colour nor number.
  pending_ball_to_buy_ = color;
  pending_number_of_balls_to_buy_ = numBalls;
  if (buy_balls_ball_image_) buy_balls_ball_image_->SetSprite(BallSprite(color));
  SetTimeScale(engine(), 0);
  ShowPanel(kBuyBallsPanel);
}

void MenuController::BuyBallsYesButtonPressed() {
  HidePanel(kBuyBallsPanel);
  // Time runs again before the purchase is passed on, so the new balls do not arrive in a frozen
  // game.
  SetTimeScale(engine(), 1);
  if (GameController* gc = GameController::Instance())
    gc->BuyBallsConfirmed(pending_ball_to_buy_, pending_number_of_balls_to_buy_);
}

void MenuController::BuyBallsNoButtonPressed() {
  HidePanel(kBuyBallsPanel);
  // The pending offer is left as it is; the next ShowBuyBallsMsg overwrites it.
  SetTimeScale(engine(), 1);
}

// --- pure texts and formulas ------------------------------------------------------------------------

std::string MenuController::TimerText(float remainingSeconds) {
  // Fractions are cut, not rounded: 65.9 gives "1:05" and 0.4 gives "0:00". Negative values and
  // NaN fail the test and count as 0.
  int s = remainingSeconds > 0 ? static_cast<int>(remainingSeconds) : 0;
  std::string seconds = std::to_string(s % 60);
  // Pads the seconds to two digits; the minutes stay unpadded.
  if (seconds.size() < 2) seconds = "0" + seconds;
  return std::to_string(s / 60) + ":" + seconds;
}

std::string MenuController::RetryTitle(RetryReason reason, InterfaceLanguage language) {
  switch (reason) {
    case RetryReason::TimeOut: return std::string(Localized(language, "Out of time", "Hors du temps", "Fuera de tiempo"));
    case RetryReason::NoMoreBalls:
      return std::string(Localized(language, "No more balls!", "Pas plus de ballons!", "No más balones!"));
    case RetryReason::PenaltiesReached: return std::string(Localized(language, "Penalized", "Pénalisé", "Sancionado"));
    case RetryReason::NoHits: return std::string(Localized(language, "No hits!", "Pas de hits!", "Sin aciertos!"));
    case RetryReason::WrongBalls:
      return std::string(Localized(language, "Wrong color", "Mauvaise couleur", "Color incorrecto"));
  }
  // Reached only by a value outside the listed reasons.
  return "";
}

std::string MenuController::BuyBallsText(int32_t coins, int32_t numBalls, InterfaceLanguage language) {
  // The plural follows the coins alone, and 0 is treated like 1; the word for balls is plural in
  // all three languages.
  std::string plural = coins < 2 ? "" : "s";
  std::string c = std::to_string(coins), n = std::to_string(numBalls);
  switch (language) {
    case InterfaceLanguage::French: return c + " pièce" + plural + " pour obtenir " + n + " balles supplémentaires!";
    case InterfaceLanguage::Spanish: return c + " moneda" + plural + " para obtener " + n + " bolas extra!";
    default: return c + " coin" + plural + " to get " + n + " extra balls!";
  }
}

std::string MenuController::ColorCountText(int32_t maximum, int32_t remaining, bool firstLevel) {
  // A colour the table does not use has no text at all.
  if (maximum <= 0) return "";
  // A spent colour shows what a purchase would add: maximum 3 and remaining 0 give "+3", or "0"
  // when firstLevel is true. With 2 remaining both cases give "2".
  if (remaining == 0 && !firstLevel) return "+" + std::to_string(maximum);
  return std::to_string(remaining);
}

float MenuController::GaugeFill(float force, float minForce, float maxForce) {
  // Written as a negation so that NaN limits are caught along with an empty or reversed range; it
  // also prevents a division by zero.
  if (!(maxForce > minForce)) return 0.0f;
  // A force of 6 on a range from 2 to 10 gives 4 / 8, half a gauge.
  float fill = (force - minForce) / (maxForce - minForce);
  // Forces beyond the limits are held at 0 or 1, but an infinite or NaN force gives an empty
  // gauge.
  return std::isfinite(fill) ? Clamp01(fill) : 0.0f;
}

std::string MenuController::ForceText(float force) {
  // No number is shown for NaN or infinity, which would print as words.
  if (!std::isfinite(force)) return "";
  char buffer[32];
  // One decimal, so 7.26 reads "7.3". snprintf never writes past the buffer and cuts a longer
  // number.
  std::snprintf(buffer, sizeof buffer, "%.1f", static_cast<double>(force));
  return buffer;
}

Color MenuController::GaugeColor(float fill) {
  // Limited here as well, so a caller may pass a fill that did not come from GaugeFill.
  float t = Clamp01(fill);
  Color y = Color::Yellow();
  return {Lerp(y.r, kGaugeOrange.r, t), Lerp(y.g, kGaugeOrange.g, t), Lerp(y.b, kGaugeOrange.b, t), 1.0f};
}

std::string MenuController::BallSprite(ColorEnum color) {
  std::string_view name = ToString(color);
  // A colour without a name gets the neutral ball's picture, "Sprites/BallNoColor".
  return "Sprites/Ball" + std::string(name.empty() ? "NoColor" : name);
}

Vec2 MenuController::NextTopRendererSize(Vec2 size) {
  // Only the width is tested. From 200 by 200, repeated presses give 250, then 300, then 200
  // again.
  if (size.x < 300) return {size.x + 50, size.y + 50};
  return {200, 200};
}

std::string MenuController::ShareText(int32_t seqNumber, InterfaceLanguage language) {
  // All three patterns must keep their "{0}", or Format1 would leave the level number out.
  return Format1(Localized(language, "Vendrix: I just completed level {0}! Oh Yeah!",
                           "Vendrix: je viens de compléter le niveau {0}! Oh oui!",
                           "Vendrix: ¡Acabo de completar el nivel {0}! ¡Oh si!"),
                 std::to_string(seqNumber));
}

// The name is fixed, so each share reuses the same file; CaptureAndShare removes the old one
// first.
std::filesystem::path MenuController::ShareFile() { return AppFolders::Temp() / std::string(kShareFileName); }

// --- internals --------------------------------------------------------------------------------------

InterfaceLanguage MenuController::Language() const {
  MenuManager* mm = MenuManager::Instance();
  // English stands in until a menu manager exists.
  return mm ? mm->Language() : InterfaceLanguage::English;
}

void MenuController::WriteTimer() {
  SetText(timer_text_, TimerText(remaining_time_));
  // The lower limit is tested first, since a time under 5 is also under 10. Above 10 s no colour
  // is written, and the white from SetupLevelPre remains.
  if (remaining_time_ <= 5) {
    SetTimerColor(Color::Red());
    // The count moves one way: 1 after the start beep, 2 after the one at 10 s, 3 after the one at
    // 5 s. Each step asks for the one before it, so a beep sounds once although this runs every
    // frame. A 30 s level beeps at 30, 10 and 5 s left.
    if (timer_beep_count_ == 2) {
      PlayTimerBeep();
      timer_beep_count_ = 3;
    }
  } else if (remaining_time_ <= 10) {
    SetTimerColor(Color::Yellow());
    if (timer_beep_count_ == 1) {
      PlayTimerBeep();
      timer_beep_count_ = 2;
    }
  }
}

void MenuController::SetTimerColor(const Color& color) {
  if (timer_text_) timer_text_->SetColor(color);
  if (timer_image_) timer_image_->SetColor(color);
}

void MenuController::SetTimerVisible(bool on) {
  if (timer_text_) timer_text_->gameObject().SetActive(on);
  if (timer_image_) timer_image_->gameObject().SetActive(on);
}

void MenuController::PlayTimerBeep() {
  if (timer_beep_) timer_beep_->Play();
}

void MenuController::PlaySound(const std::string& resource_path) {
  if (resource_path.empty() || !audio_source_) return;
  // A clip that cannot be loaded is skipped. PlayOneShot lets the sound play beside others from
  // the same source.
  if (auto clip = AudioClip::Load(resource_path)) audio_source_->PlayOneShot(clip);
}

// Shown and hidden under the same category, kCategory, so HidePanel addresses the panels opened
// here.
void MenuController::ShowPanel(std::string_view name) { engine().System<PanelService>().ShowPanel(name, kCategory); }

void MenuController::HidePanel(std::string_view name) { engine().System<PanelService>().HidePanel(name, kCategory); }

void MenuController::SetActive(const Ref<GameObject>& object, bool on) {
  // An unset reference is accepted, so an interface data file may leave widgets out.
  if (object) object->SetActive(on);
}

void MenuController::SetText(const Ref<Text>& text, const std::string& value) {
  if (text) text->SetText(value);
}

}  // namespace vx
