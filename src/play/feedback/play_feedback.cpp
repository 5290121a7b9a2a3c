/*
 * Turns play signals and coin balance changes into short effects: done marks, point popups, flying
 * coins, a camera shake, a screen flash and a stamp. The handlers start an effect by resetting its
 * age or adding an entry to a list, and LateUpdate then ages the effects by a capped step and ends
 * those that are over. World points reach the feedback layer through WorldToLayer, which goes by
 * way of screen coordinates. A new balance is compared with the one before it, so last_balance_
 * must follow each change.
 */
#include "play/feedback/play_feedback.h"

#include <algorithm>
#include <cmath>

#include "flow/store_manager.h"
#include "platform/core/engine.h"
#include "platform/core/field_binder.h"
#include "platform/core/game_object.h"
#include "platform/core/prefab_library.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/panel_service.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "play/game_controller.h"
#include "play/hole_ai.h"
#include "play/play_signals.h"
#include "play/table_controller.h"

namespace vx {

namespace {
constexpr float kPopupSeconds = 1.1f;
constexpr float kPopupRise = 120.0f;   // canvas units
constexpr float kPopupLift = 50.0f;    // canvas units above the hole it starts from
constexpr float kCoinSeconds = 0.7f;
constexpr int kCoinsPerGift = 8;
constexpr float kShakeSeconds = 0.45f;
constexpr float kStampSeconds = 1.4f;

// Runs from 0 at t = 0 to 1 at t = 1 and overshoots to about 1.1 shortly after halfway.
float EaseOutBack(float t) {
  const float c = 1.70158f;
  const float u = t - 1;
  return 1 + (c + 1) * u * u * u + c * u * u;
}

Color ColorOf(ColorEnum color) {
  switch (color) {
    case ColorEnum::Blue: return Color::Bytes(0x6F, 0xA4, 0xFF);
    case ColorEnum::Yellow: return Color::Bytes(0xFF, 0xDE, 0x4A);
    case ColorEnum::Green: return Color::Bytes(0x5F, 0xDB, 0x7E);
    case ColorEnum::Red: return Color::Bytes(0xFF, 0x6E, 0x5E);
    case ColorEnum::NoColor: break;
  }
  return Color::White();
}
}  // namespace

void PlayFeedback::Bind(FieldBinder& b) {
  b.Field("PointsTemplate", PointsTemplate);
  b.Field("CoinTemplate", CoinTemplate);
  b.Field("HoleDonePrefix", HoleDonePrefix);
  b.Field("layer", layer_);
  b.Field("flash", flash_);
  b.Field("holesCounter", holes_counter_);
  b.Field("holesText", holes_text_);
  b.Field("stamp", stamp_);
}

void PlayFeedback::Awake() {
  // The handlers capture this, so the subscriptions are kept in a member and dropped in OnDestroy.
  subscriptions_.emplace_back(PlaySignals::HoleScored, [this](HoleAI* hole) { OnHoleScored(hole); });
  subscriptions_.emplace_back(PlaySignals::WrongBall, [this](HoleAI* hole) { OnWrongBall(hole); });
  subscriptions_.emplace_back(PlaySignals::BallSwallowed, [this](Vec3 at) { OnSwallowed(at); });
  subscriptions_.emplace_back(PlaySignals::TimeOut, [this] { OnTimeOut(); });
  subscriptions_.emplace_back(StoreManager::OnCoinsBalanceChangedEvent, [this](int balance) { OnCoins(balance); });
  if (flash_) flash_->SetAlpha(0);
  if (stamp_) stamp_->SetActive(false);
  WantLateUpdate();
}

void PlayFeedback::OnDestroy() {
  subscriptions_.clear();
  // A shake cut short would leave the camera off its place, so its resting position is put back.
  if (GameObject* camera = shaken_camera_.get(); camera && shake_age_ < shake_length_)
    camera->transform().SetPosition(shake_base_);
}

// --- pure parts ----------------------------------------------------------------------------------

std::string PlayFeedback::HolesText(int done, int total) {
  return std::to_string(std::max(0, done)) + "/" + std::to_string(std::max(0, total));
}

int PlayFeedback::HolePoints(bool hitsMode, int colours, int holeObjects) {
  if (hitsMode) return 1000;
  if (holeObjects <= 0 || colours <= 0) return 0;
  // Integer division drops the fraction: 4 colours over 8 hole objects give 550 a hole, 3 over 7
  // give 471.
  return colours * 1100 / holeObjects;
}

std::string PlayFeedback::HoleDonePrefab(ColorEnum color) const {
  return HoleDonePrefix + (color == ColorEnum::NoColor ? std::string("White") : std::string(ToString(color)));
}

float PlayFeedback::FlashAlpha() const {
  if (flash_length_ <= 0 || flash_age_ >= flash_length_) return 0;
  const float t = flash_age_ / flash_length_;
  // A quick rise, then a slow fade.
  const float envelope = t < 0.12f ? t / 0.12f : 1 - (t - 0.12f) / 0.88f;
  // With a peak of 0.42 over 0.7 seconds, the flash is full after 0.084 s and at half, 0.21, after
  // 0.392 s.
  return flash_color_.a * std::clamp(envelope, 0.0f, 1.0f);
}

// --- events --------------------------------------------------------------------------------------

void PlayFeedback::OnHoleScored(HoleAI* hole) {
  if (hole == nullptr) return;
  TableController* table = TableController::Instance();
  // The done mark lives under the table, beside the hole, and goes with it at the next setup.
  Transform* parent = table ? &table->transform() : nullptr;
  const Vec3 at = hole->transform().position();
  const Vec3 local = parent ? parent->InverseTransformPoint(at) : at;
  if (GameObject* mark = engine().System<PrefabLibrary>().Instantiate(HoleDonePrefab(hole->Color), local, parent))
    mark->transform().SetPosition(at);
  GameController* game = GameController::Instance();
  const bool hits_mode = game && game->HitsMode();
  const int points = HolePoints(hits_mode, table ? table->NumberOfHoles() : 0,
                                table ? static_cast<int>(table->AllHoles().size()) : 0);
  Vec2 on_layer;
  // No points, no layer or a hole behind the camera means no popup; the mark, the pulse and the
  // sound do not depend on it.
  if (points > 0 && layer_ && WorldToLayer(at, on_layer)) {
    if (GameObject* popup = engine().System<PrefabLibrary>().Instantiate(PointsTemplate, &layer_->transform())) {
      Popup p;
      p.object = popup;
      p.rect = popup->GetComponent<RectTransform>();
      p.start = on_layer + Vec2{0, kPopupLift};  // starts over the hole, clear of its burst
      // A label in the hole's colour over a dark shadow (the last text is the label).
      for (Text* text : popup->GetComponentsInChildren<Text>(true)) {
        text->SetText("+" + std::to_string(points));
        p.texts.emplace_back(text);
      }
      if (!p.texts.empty()) p.texts.back()->SetColor(ColorOf(hole->Color));
      if (p.rect) {
        // Both anchors on the layer's (0, 0) corner, the origin that ScreenToLayer counts from.
        p.rect->SetAnchors({0, 0}, {0, 0});
        p.rect->SetAnchoredPosition(p.start);
      }
      popups_.push_back(p);
    }
  }
  // Seconds left of the counter's pulse; UpdateCounter divides by the same 0.35, so the two must
  // change together.
  counter_pulse_ = 0.35f;
  engine().System<PanelService>().PlayUiSound("Score");
}

void PlayFeedback::OnWrongBall(HoleAI* /*hole*/) {
  Flash(Color{0.95f, 0.12f, 0.1f, 0.42f}, 0.7f);
  if (Camera* camera = Camera::Main(engine())) {
    // Taken only when no shake is running: a second wrong ball in mid-shake would otherwise save a
    // displaced position as the resting one, and the camera would stay off its place.
    if (!(shake_age_ < shake_length_)) shake_base_ = camera->transform().position();
    shaken_camera_ = &camera->gameObject();
    shake_age_ = 0;
    shake_length_ = kShakeSeconds;
  }
}

void PlayFeedback::OnSwallowed(const Vec3& /*where*/) { Flash(Color{0.45f, 0.15f, 0.75f, 0.38f}, 0.8f); }

void PlayFeedback::OnTimeOut() {
  Flash(Color{1.0f, 0.55f, 0.1f, 0.4f}, 1.0f);
  if (stamp_) {
    stamp_->SetActive(true);
    // An age of 0 or more makes UpdateStamp run; it sets -1 when the stamp is over.
    stamp_age_ = 0;
  }
}

void PlayFeedback::OnCoins(int balance) {
  const int before = last_balance_;
  // Stored before the early returns, so a gain that is not shown does not add to the next one.
  last_balance_ = balance;
  // A negative earlier balance means none was known yet, so there is no gain to show.
  if (before < 0 || balance <= before || !layer_) return;
  if (!coins_target_) {
    if (GameObject* icon = engine().Find("CoinsIcon")) coins_target_ = icon->GetComponent<RectTransform>();
  }
  if (!coins_target_) return;
  Vec2 from, to;
  const Rect screen = layer_->screenRect();
  if (!ScreenToLayer(screen.Center(), from) || !ScreenToLayer(coins_target_->screenRect().Center(), to)) return;
  // Between 3 and 8 coins: a gain of 1 shows 3, of 5 shows 5, of 50 shows 8.
  const int n = std::min(kCoinsPerGift, std::max(3, balance - before));
  for (int i = 0; i < n; ++i) {
    GameObject* coin = engine().System<PrefabLibrary>().Instantiate(CoinTemplate, &layer_->transform());
    if (coin == nullptr) return;
    Coin c;
    c.object = coin;
    c.rect = coin->GetComponent<RectTransform>();
    const float angle = static_cast<float>(i) * 2.39996f;  // golden-angle spread round the centre
    c.from = from + Vec2{std::cos(angle), std::sin(angle)} * (30.0f + 12.0f * static_cast<float>(i));
    c.to = to;
    // Staggers the coins; the eighth starts after 0.42 s and lands at 1.12 s.
    c.delay = 0.06f * static_cast<float>(i);
    if (c.rect) {
      c.rect->SetAnchors({0, 0}, {0, 0});
      c.rect->SetAnchoredPosition(c.from);
    }
    coin->transform().SetLocalScale({0, 0, 1});
    coins_.push_back(c);
  }
}

void PlayFeedback::Flash(Color color, float seconds) {
  flash_color_ = color;
  flash_age_ = 0;
  flash_length_ = seconds;
}

// --- per frame -----------------------------------------------------------------------------------

void PlayFeedback::LateUpdate() {
  // Unscaled time keeps the effects moving while game time is slowed or stopped, and the cap keeps
  // a long frame from skipping through them.
  const float dt = static_cast<float>(std::min(0.1, engine().time().unscaledDeltaTime()));
  // Takes the starting balance as soon as a store exists, so that the first gain after it has
  // something to be compared with.
  if (last_balance_ < 0)
    if (StoreManager* store = StoreManager::Instance()) last_balance_ = store->GetCoinsBalance();
  FollowHudViewport();
  UpdateCounter();
  UpdatePopups(dt);
  UpdateCoins(dt);
  UpdateShake(dt);
  UpdateFlash(dt);
  UpdateStamp(dt);
}

void PlayFeedback::FollowHudViewport() {
  // The HUD's canvas covers the interface camera's rectangle (letterboxed on some screens); the
  // feedback canvases cover the same part of the screen, so the counter sits under the title.
  if (!hud_canvas_)
    if (GameObject* o = engine().Find("PlayingCanvas")) hud_canvas_ = o->GetComponent<Canvas>();
  if (!hud_canvas_) return;
  const Rect viewport = hud_canvas_->viewport();
  for (Canvas* canvas : gameObject().GetComponentsInChildren<Canvas>(true))
    if (canvas->viewport() != viewport) canvas->SetViewport(viewport);
}

void PlayFeedback::UpdateCounter() {
  if (!holes_counter_) return;
  if (!playing_panel_) playing_panel_ = engine().Find("PlayingPanel");
  if (!score_text_) score_text_ = engine().Find("ScoreText");
  TableController* table = TableController::Instance();
  // Shown with the playing panel, until the panel's result (score and stars) takes its place.
  const bool show = table && table->HasStarted() && playing_panel_ && playing_panel_->activeInHierarchy() &&
                    !(score_text_ && score_text_->activeInHierarchy());
  if (holes_counter_->activeSelf() != show) holes_counter_->SetActive(show);
  if (!show) return;
  const int total = static_cast<int>(table->AllHoles().size());
  // Counted from the holes still open: 8 in all with 5 open reads 3/8.
  const int done = total - static_cast<int>(table->OpenHoles().size());
  if ((done != last_done_ || total != last_total_) && holes_text_) holes_text_->SetText(HolesText(done, total));
  last_done_ = done;
  last_total_ = total;
  const float dt = static_cast<float>(std::min(0.1, engine().time().unscaledDeltaTime()));
  counter_pulse_ = std::max(0.0f, counter_pulse_ - dt);
  // The sine is about zero at both ends of the pulse, so the scale leaves and returns to 1 without
  // a jump; with 0.175 s left it is 1.0875.
  const float s = 1.0f + 0.5f * counter_pulse_ * std::sin(counter_pulse_ / 0.35f * 3.14159f);
  holes_counter_->transform().SetLocalScale({s, s, 1});
}

void PlayFeedback::UpdatePopups(float dt) {
  for (Popup& p : popups_) {
    p.age += dt;
    const float t = std::min(1.0f, p.age / kPopupSeconds);
    // Rises fast, then slows: at half its time the popup has covered 0.75 of the way, 90 of 120
    // units.
    if (p.rect) p.rect->SetAnchoredPosition(p.start + Vec2{0, kPopupRise * (1 - (1 - t) * (1 - t))});
    if (GameObject* o = p.object.get()) {
      const float pop = t < 0.25f ? EaseOutBack(t / 0.25f) : 1.0f;
      o->transform().SetLocalScale({pop, pop, 1});
    }
    const float fade = t < 0.55f ? 1.0f : 1.0f - (t - 0.55f) / 0.45f;
    for (size_t i = 0; i < p.texts.size(); ++i)
      if (Text* text = p.texts[i].get()) text->SetAlpha(fade * (i + 1 < p.texts.size() ? 0.8f : 1.0f));
  }
  std::erase_if(popups_, [this](Popup& p) {
    // An entry also goes when its object has been destroyed elsewhere; otherwise the object is
    // destroyed here along with it.
    if (p.age < kPopupSeconds && p.object) return false;
    if (GameObject* o = p.object.get()) engine().Destroy(o);
    return true;
  });
}

void PlayFeedback::UpdateCoins(float dt) {
  bool landed = false;
  for (Coin& c : coins_) {
    c.age += dt;
    const float t = std::clamp((c.age - c.delay) / kCoinSeconds, 0.0f, 1.0f);
    GameObject* o = c.object.get();
    if (o == nullptr) continue;
    // Pops out where it is won, then curves up to the counter, shrinking as it arrives.
    const float e = t * t * (3 - 2 * t);
    Vec2 p = c.from + (c.to - c.from) * e;
    // Bows the path sideways by up to 60 units at mid-flight, away from the side the counter is
    // on.
    p.x += std::sin(t * 3.14159f) * 60.0f * (c.from.x < c.to.x ? -1.0f : 1.0f);
    if (c.rect) c.rect->SetAnchoredPosition(p);
    // Zero while the coin waits for its delay, then a pop to full size in the first 0.15 of the
    // flight, and down to 0.6 at landing.
    const float s = c.age < c.delay ? 0.0f : (t < 0.15f ? EaseOutBack(t / 0.15f) : 1.0f - 0.4f * t);
    o->transform().SetLocalScale({s, s, 1});
    // True only in the frame in which the flight ends, since one step earlier the coin was still
    // under way; coins landing together share one sound.
    if (t >= 1.0f && c.age - c.delay < kCoinSeconds + dt) landed = true;
  }
  if (landed) engine().System<PanelService>().PlayUiSound("Coin");
  std::erase_if(coins_, [this](Coin& c) {
    if (c.age < c.delay + kCoinSeconds + 0.05f && c.object) return false;
    if (GameObject* o = c.object.get()) engine().Destroy(o);
    return true;
  });
}

void PlayFeedback::UpdateShake(float dt) {
  GameObject* camera = shaken_camera_.get();
  if (camera == nullptr || !(shake_age_ < shake_length_)) return;
  shake_age_ += dt;
  if (shake_age_ >= shake_length_) {
    camera->transform().SetPosition(shake_base_);
    return;
  }
  const float fade = 1 - shake_age_ / shake_length_;
  // Falls with the square of the time left: 0.18 at first, 0.045 at half. The offset is added to
  // the resting position, so nothing builds up from frame to frame.
  const float amp = 0.18f * fade * fade;
  camera->transform().SetPosition(shake_base_ + Vec3{amp * std::sin(shake_age_ * 73.0f), 0,
                                                     amp * 0.6f * std::sin(shake_age_ * 51.0f + 1.3f)});
}

void PlayFeedback::UpdateFlash(float dt) {
  if (!flash_) return;
  if (flash_age_ < flash_length_) flash_age_ += dt;
  Color c = flash_color_;
  c.a = FlashAlpha();
  // Written only on a change, so an ended flash causes no further updates.
  if (flash_->color() != c) flash_->SetColor(c);
}

void PlayFeedback::UpdateStamp(float dt) {
  GameObject* stamp = stamp_.get();
  if (stamp == nullptr || stamp_age_ < 0) return;
  stamp_age_ += dt;
  const float t = stamp_age_ / kStampSeconds;
  if (t >= 1.0f) {
    stamp->SetActive(false);
    stamp_age_ = -1;
    return;
  }
  // Slammed down from twice its size, held, then faded.
  const float s = t < 0.15f ? 2.0f - EaseOutBack(t / 0.15f) : 1.0f;
  // 2 minus the easing goes from 2 to 1 within 0.21 s, dipping to about 0.9 on the way.
  stamp->transform().SetLocalScale({s, s, 1});
  for (UiImage* image : stamp->GetComponentsInChildren<UiImage>(false))
    image->SetAlpha(t < 0.7f ? 1.0f : 1.0f - (t - 0.7f) / 0.3f);
}

// --- coordinates ---------------------------------------------------------------------------------

bool PlayFeedback::ScreenToLayer(Vec2 screen, Vec2& out) const {
  if (!layer_) return false;
  const Rect r = layer_->screenRect();
  const Vec2 size = layer_->size();
  // An empty rectangle would divide by zero.
  if (r.width <= 0 || r.height <= 0) return false;
  // Shifts to the rectangle's corner, then scales: with x = 100, width 800 and a layer 1600 wide,
  // screen x 500 gives 800.
  out = {(screen.x - r.x) * size.x / r.width, (screen.y - r.y) * size.y / r.height};
  return true;
}

bool PlayFeedback::WorldToLayer(const Vec3& world, Vec2& out) const {
  Camera* camera = Camera::Main(engine());
  if (camera == nullptr) return false;
  const Vec3 p = camera->WorldToScreenPoint(world);
  // A point behind the camera has no place on the screen.
  if (p.z <= 0) return false;
  return ScreenToLayer({p.x, p.y}, out);
}

}  // namespace vx
