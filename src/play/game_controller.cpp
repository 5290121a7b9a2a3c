#include "play/game_controller.h"

#include <algorithm>
#include <cstdint>

#include "catalogue/data_controller.h"
#include "catalogue/level_item.h"
#include "flow/flow_menus.h"
#include "flow/game_manager.h"
#include "flow/store_manager.h"
#include "menus/menu_manager.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/field_binder.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/prefab_library.h"
#include "play/ball_controller.h"
#include "play/menu_controller.h"
#include "play/play_signals.h"
#include "play/table_controller.h"
#include "play/table_seed.h"

namespace vx {

namespace {
constexpr std::string_view kBallsBooster = "Balls";
constexpr int kMinScore = 100;

MenuController* Hud() { return MenuController::Instance(); }
}  // namespace

void GameController::Bind(FieldBinder& b) {
  b.Field("BuyBallsAudioClip", BuyBallsAudioClip);
  b.Field("MenuAudioSource", MenuAudioSource);
}

void GameController::Awake() {
  ClaimSceneInstance(this);
  // A source bound from the scene wins; the object's own one is just the fallback.
  if (!MenuAudioSource) MenuAudioSource = gameObject().GetComponent<AudioSource>();
  subscriptions_.emplace_back(BallController::EventShot, [this] { OnShot(); });
  subscriptions_.emplace_back(BallController::EventDidPrepareNewTurn, [this] { OnNewTurn(); });
  subscriptions_.emplace_back(GameManager::OnGamePausedEvent, [this] { OnGamePaused(); });
  subscriptions_.emplace_back(GameManager::OnGameResumedEvent, [this] { OnGameResumed(); });
  subscriptions_.emplace_back(GameManager::OnGameLevelRestartedEvent, [this] { OnLevelRestarted(); });
  subscriptions_.emplace_back(GameManager::OnLevelAbandonedEvent, [this] { OnLevelAbandoned(); });
  subscriptions_.emplace_back(GameManager::OnLevelSetupCompletedEvent, [this] { OnLevelSetupCompleted(); });
  subscriptions_.emplace_back(GameManager::OnLevelIsReadyForSetupEvent, [this] { OnLevelIsReadyForSetup(); });
}

void GameController::Start() {
  // Replaces the store's whole price map, so a booster left out of CoinsPerBooster has no entry
  // there.
  if (StoreManager* store = StoreManager::Instance())
    store->BoosterPrices = std::map<std::string, int, std::less<>>(CoinsPerBooster.begin(), CoinsPerBooster.end());
}

// The handlers made in Awake capture this object, so their subscriptions must not outlive it.
void GameController::OnDestroy() { subscriptions_.clear(); }

// --- state ---------------------------------------------------------------------------------------

TableController* GameController::CurTableController() const { return table_controller_.get(); }

// The HUD keeps the clock; without a HUD the time left counts as 0.
int GameController::TimeLeft() const {
  MenuController* hud = Hud();
  return hud ? hud->TimeLeft() : 0;
}

// Runs the exit step of the old state before the entry step of the new one. Setting Playing while
// already playing therefore makes the HUD leave and enter again, and each call with LevelSetup
// schedules another SetupSecondHalf, so set that state once per table.
void GameController::SetState(States state) {
  if (cur_state_ == States::Playing)
    if (MenuController* hud = Hud()) hud->ExitPlayingState();
  cur_state_ = state;
  if (state == States::Playing) {
    if (MenuController* hud = Hud()) hud->EnterPlayingState();
  } else if (state == States::LevelSetup) {
    engine().scheduler().After(this, kSetupStepDelay, [this] { SetupSecondHalf(); });
  }
}

void GameController::RegisterTableController(TableController* table) { table_controller_ = table; }

// --- setup ---------------------------------------------------------------------------------------

void GameController::OnLevelIsReadyForSetup() {
  engine().scheduler().After(this, kSetupStepDelay, [this] { SetupFirstHalf(); });
}

std::string GameController::TableResourcePath(const LevelItem& level) {
  return "Prefabs/Levels/Level" + std::to_string(level.SeqNumber());
}

void GameController::SetupFirstHalf() {
  SetState(States::Idle);
  BallController* balls = BallController::Instance();
  if (balls != nullptr) balls->DestroyBalls();
  GameManager* game = GameManager::Instance();
  current_level_ = game ? game->CurrentLevel() : nullptr;
  if (current_level_ == nullptr) {
    Log::Warning("GameController: the level scene is ready but no level is current; nothing to set up");
    return;
  }
  level_info_ = DataController::Instance().GetLevelInfo(*current_level_);
  hits_ = 0;
  tries_ = 0;
  is_level_finished_ = false;
  level_lost_ = false;
  abandoned_ = false;
  hits_mode_ = level_info_.LevelMode == LevelModeEnum::MaxHits;
  if (MenuController* hud = Hud()) hud->SetupLevelPre(level_info_);

  if (GameObject* old = table_object_.get()) engine().Destroy(old);
  table_object_ = nullptr;
  table_controller_ = nullptr;
  const std::string path = TableResourcePath(*current_level_);
  TableSeed::NewTable();  // the movers' start points of this play (a replay keeps the seed)
  GameObject* table = engine().System<PrefabLibrary>().Instantiate(path);
  const std::string problem = table ? TableController::CheckTable(*table, path)
                                    : "the table " + path + " could not be created";
  if (!problem.empty()) {
    // A broken table is a broken level: say which file, show the level's loading error, stop here.
    Log::Warning("GameController: " + problem);
    if (table != nullptr) engine().Destroy(table);
    if (FlowMenus* menus = FlowMenus::Get()) menus->ShowCriticalLoadingLevelError(*current_level_);
    return;
  }
  table_object_ = table;
  OnTableCreatedEvent.Raise();

  if (MenuController* hud = Hud()) hud->UpdateUI(CurTableController(), balls);
  SetState(States::LevelSetup);
}

void GameController::SetupSecondHalf() {
  if (MenuController* hud = Hud()) hud->SetupLevelPost();
  if (GameManager* game = GameManager::Instance()) game->LevelSetupCompleted();
}

void GameController::OnLevelSetupCompleted() {
  BallController* balls = BallController::Instance();
  if (balls != nullptr && !balls->BallCreated()) {
    balls->CreateBallCurrentColor();
    // A table without balls of the starting colour (blue) starts with the first colour it has,
    // rather than with no ball until the player picks a colour.
    TableController* table = CurTableController();
    // Goes through kAllColors in order and tests BallCreated before each one, so it stops at the
    // first colour that yields a ball and does nothing when the current colour already did.
    for (ColorEnum color : kAllColors) {
      if (balls->BallCreated() || table == nullptr) break;
      if (table->CanCreateBall(color)) balls->CreateBall(color);
    }
  }
  MenuController* hud = Hud();
  if (hud) hud->UpdateUI(CurTableController(), balls);
  if (current_level_ != nullptr && current_level_->UniqueNum() == kFirstLevel) {
    // The first level waits in LevelSetup: closing the help (the last panel) resumes into play.
    if (hud) hud->ShowHelpPanel();
    return;
  }
  if (hud) hud->ShowPlayingMenu();
  SetState(States::Playing);
}

// --- pause, resume, abandon, restart --------------------------------------------------------------

void GameController::OnGamePaused() {
  SetState(States::Paused);
  // Game time stands still until OnGameResumed, for an unfinished level, or OnLevelAbandoned sets
  // the scale back to 1.
  engine().time().SetTimeScale(0);
  if (MenuController* hud = Hud()) hud->HidePlayingMenu();
}

void GameController::OnGameResumed() {
  // An abandoned level is on its way out: the panels closing behind it do not bring it back.
  if (abandoned_) return;
  // A finished level keeps its state and time scale, so closing a panel after a time-out does not
  // start play again.
  if (!is_level_finished_) {
    SetState(States::Playing);
    engine().time().SetTimeScale(1);
  }
  MenuController* hud = Hud();
  if (hud) hud->ShowPlayingMenu();
  // A lost level (out of time, no hits) whose retry message was closed stays over: the playing
  // panel offers the retry button, the way on besides the pause menu.
  if ((level_lost_ || OutOfBalls()) && hud) hud->ShowRetryButton();
}

void GameController::OnLevelAbandoned() {
  abandoned_ = true;
  SetState(States::Idle);
  // Must be done here: OnGameResumed returns early for an abandoned level and would leave a paused
  // clock at 0.
  engine().time().SetTimeScale(1);
  if (MenuController* hud = Hud()) hud->HidePlayingMenu();
}

void GameController::OnLevelRestarted() { RetryLevel(); }

// Resets nothing itself. The level is loaded again, and SetupFirstHalf clears counters and flags
// once the ready event arrives.
void GameController::RetryLevel() {
  GameManager* game = GameManager::Instance();
  if (game == nullptr || current_level_ == nullptr) {
    Log::Warning("GameController: retry asked with no game manager or no current level");
    return;
  }
  game->LoadLevel(current_level_);
}

// --- shots ---------------------------------------------------------------------------------------

void GameController::OnShot() {
  BallController* balls = BallController::Instance();
  TableController* table = CurTableController();
  if (MenuController* hud = Hud()) {
    hud->UpdateUI(table, balls);
    hud->HideJoystick();
  }
  if (table == nullptr || table->RemainingBalls() <= 0) {
    if (MenuController* hud = Hud()) hud->ShowRetryButton();
  } else {
    // The ball controller is looked up when the delay ends, not now, and a ball is made only if
    // none exists: the player may have picked a colour in the meantime, which creates one through
    // CreateBall.
    engine().scheduler().After(this, kNextBallDelay, [] {
      BallController* controller = BallController::Instance();
      if (controller != nullptr && !controller->BallCreated()) controller->CreateBallCurrentColor();
    });
  }
  ++tries_;
}

void GameController::OnNewTurn() {
  if (MenuController* hud = Hud()) hud->HideRetryButton();
}

// --- holes and time ------------------------------------------------------------------------------

void GameController::OnBallInHole(ColorEnum, HoleAI*) {
  // Hits count only in MaxHits levels; in the others hits_ stays 0.
  if (is_level_finished_ || !hits_mode_) return;
  ++hits_;
  if (MenuController* hud = Hud()) hud->UpdateUI(CurTableController(), BallController::Instance());
}

void GameController::OnBallInHoleCompleted() {
  if (is_level_finished_) return;
  // Going through Idle makes the HUD leave its playing state before the retry button is hidden and
  // the level is shown as finished.
  SetState(States::Idle);
  if (MenuController* hud = Hud()) hud->HideRetryButton();
  SetState(States::Finished);
  // Set before the delay, not in Completion, so that another hole, a wrong ball or a time-out
  // during the wait is ignored and the result is recorded once.
  is_level_finished_ = true;
  engine().scheduler().After(this, kCompletionDelay, [this] { Completion(); });
}

void GameController::OnWrongBallInHole(ColorEnum, HoleAI*) {
  if (is_level_finished_) return;
  SetState(States::Idle);
  // Not cancelled by anything that happens meanwhile: the retry panel always comes.
  engine().scheduler().After(this, kWrongBallDelay, [this] {
    // Set again because a pause and resume during the delay would have put the state back to
    // Playing.
    SetState(States::Idle);
    engine().time().SetTimeScale(0);
    ShowRetry(RetryReason::WrongBalls);
  });
}

// Ends the level by mode. Outside hits mode running out of time is a loss. In hits mode a single
// hit is enough to complete the level with a score, and none is a loss. A loss sets level_lost_,
// which lets OnGameResumed offer the retry button after the message is closed.
void GameController::TimeOut() {
  if (is_level_finished_) {
    // A second end (the lose shortcut after a win, a late timer) would record the level twice.
    Log::Info("GameController: time-out after the level was finished; ignored");
    return;
  }
  is_level_finished_ = true;
  engine().time().SetTimeScale(0);
  PlaySignals::TimeOut.Raise();
  if (!hits_mode_) {
    SetState(States::Idle);
    level_lost_ = true;
    ShowRetry(RetryReason::TimeOut);
  } else if (hits_ > 0) {
    SetState(States::Finished);
    engine().scheduler().After(this, kSetupStepDelay, [this] { Completion(); });
  } else {
    SetState(States::Idle);
    level_lost_ = true;
    ShowRetry(RetryReason::NoHits);
  }
}

void GameController::ShowRetry(RetryReason reason) {
  if (MenuController* hud = Hud()) hud->ShowRetryMsgPanel(reason);
}

void GameController::winlevel() {
  if (!hits_mode_) {
    // Won at once; marked finished so a late ball or a second shortcut cannot record it again.
    if (is_level_finished_) return;
    is_level_finished_ = true;
    Completion();
    return;
  }
  // TimeOut completes a hits level only with at least one hit, so a win asked for at 0 hits is
  // counted as 1.
  if (hits_ == 0) hits_ = 1;
  TimeOut();
}

void GameController::loseLevel() { TimeOut(); }

// --- completion ----------------------------------------------------------------------------------

LevelResult GameController::ComputeResult(const ScoreInputs& in) {
  // Worked example without hits mode: 6 holes, 15 tries, 20 seconds and 3 balls left give 6600 +
  // 1000 + 1500 - 200 = 8900. In hits mode 5 hits with no time and 2 balls left give 5000 + 1000 =
  // 6000. The sums use 64 bits so that large inputs do not overflow before the clamp.
  const int64_t holes = in.numberOfHoles;
  const int64_t base = in.hitsMode ? int64_t{in.hits} * 1000 : holes * 1100;
  // Whole tries per hole, rounded down: 15 tries on 6 holes give 2. The test for holes also keeps
  // a table without any from dividing by zero.
  const int64_t malus = in.hitsMode || holes <= 0 ? 0 : in.tries / holes;
  const int64_t raw = base + int64_t{in.timeLeft} * 50 + int64_t{in.remainingBalls} * 500 - malus * 100;
  LevelResult result;
  // Limited before the cast to int, so a heavy malus still leaves 100 points and a huge sum stops
  // at the largest int.
  result.score = static_cast<int>(std::clamp<int64_t>(raw, kMinScore, INT32_MAX));
  if (!in.hitsMode) {
    // With 6 holes, up to 12 tries earn three stars, up to 24 earn two, and more earn one.
    result.stars = in.tries <= 2 * holes ? 3 : in.tries <= 4 * holes ? 2 : 1;
  } else {
    // The thresholds are whole numbers: a level time of 60 asks for 6 hits for three stars and 3
    // for two, while 59 asks for 5 and 2.
    result.stars = in.hits >= in.levelTime / 10 ? 3 : in.hits >= in.levelTime / 20 ? 2 : 1;
  }
  return result;
}

// Collects the inputs, scores them and hands the result to the game manager and the HUD. Without a
// table nothing is recorded or shown. It has no guard against a second run, so callers set
// is_level_finished_ first.
void GameController::Completion() {
  TableController* table = CurTableController();
  if (table == nullptr) return;
  ScoreInputs in;
  in.hitsMode = hits_mode_;
  in.hits = hits_;
  in.tries = tries_;
  in.numberOfHoles = table->NumberOfHoles();
  in.remainingBalls = table->RemainingBalls();
  // A negative limit means none: it never counts as time left.
  in.timeLeft = std::max(0, TimeLeft());
  // The full limit from the definition, not the time left: the star thresholds of hits mode are
  // fractions of it.
  in.levelTime = level_info_.Time;
  const LevelResult result = ComputeResult(in);
  if (GameManager* game = GameManager::Instance())
    game->LevelCompleted(result.score, result.stars, tries_, hits_mode_ ? hits_ : 0);
  if (MenuController* hud = Hud()) hud->ShowLevelCompletedMsgPanel(current_level_, hits_mode_);
}

// --- colours and purchases -----------------------------------------------------------------------

void GameController::CreateBall(ColorEnum color) {
  TableController* table = CurTableController();
  BallController* balls = BallController::Instance();
  if (table == nullptr) return;
  if (table->CanCreateBall(color)) {
    if (balls != nullptr) balls->CreateBall(color);
    return;
  }
  const bool buyable = color == ColorEnum::Blue || color == ColorEnum::Yellow || color == ColorEnum::Green ||
                       color == ColorEnum::Red;
  if (!buyable || table->MaxBalls(color) <= 0 || table->Balls(color) != 0) return;
  if (current_level_ == nullptr) return;
  // The colour's button is empty: a tap says why no ball comes rather than doing nothing.
  if (current_level_->UniqueNum() <= kFirstLevel) {
    if (MenuManager* menus = MenuManager::Instance()) menus->ShowNoBallsLeft(false);
    return;
  }
  StoreManager* store = StoreManager::Instance();
  if (store != nullptr && (store->CanBuyBooster(kBallsBooster) || store->IsStoreAvailable())) {
    if (MenuController* hud = Hud()) hud->ShowBuyBallsMsg(store->GetBoosterPrice(kBallsBooster), color, table->MaxBalls(color));
    return;
  }
  if (MenuManager* menus = MenuManager::Instance()) menus->ShowNoBallsLeft(true);
  if (store != nullptr) store->CheckStoreStatus();
}

// Charges first and adds the balls afterwards, so a refused payment changes nothing on the table.
// While a replay is watched, the store steps are skipped but the balls, sound and HUD update still
// happen.
void GameController::BuyBallsConfirmed(ColorEnum color, int count) {
  StoreManager* store = StoreManager::Instance();
  // A watched replay shows the purchase again without spending the player's coins a second time.
  GameManager* game = GameManager::Instance();
  const bool watching = game != nullptr && game->IsWatchingReplay();
  if (store == nullptr && !watching) {
    Log::Warning("GameController: balls cannot be bought without the coin ledger");
    return;
  }
  // The order of this test matters: store may be null while watching, because the check above lets
  // that case through.
  if (!watching && !store->CanBuyBooster(kBallsBooster)) {
    if (FlowMenus* menus = FlowMenus::Get()) menus->ShowNoEnoughCoins();
    // With no ball left at all, the level can only be played again: offer it at once.
    if (OutOfBalls()) ShowRetry(RetryReason::NoMoreBalls);
    return;
  }
  // The purchase itself can still be refused after CanBuyBooster agreed, and then no balls are
  // added.
  if (!watching && !store->BuyBooster(kBallsBooster)) return;
  PlayBuyBallsClip();
  TableController* table = CurTableController();
  // Must come before CreateBall at the end, as the colour may have had no balls until now.
  if (table != nullptr) table->AddExtraBalls(color, count);
  BallController* balls = BallController::Instance();
  if (MenuController* hud = Hud()) hud->UpdateUI(table, balls);
  if (!watching) store->SubmitLevelPurchases();
  if (balls != nullptr) balls->CreateBall(color);
}

void GameController::PlayBuyBallsClip() {
  if (BuyBallsAudioClip.empty() || !MenuAudioSource) return;
  if (auto sound = engine().System<AudioMixer>().Clip(BuyBallsAudioClip)) MenuAudioSource->PlayOneShot(sound);
}

// Does nothing without a table; otherwise the ball controller keeps the force and the HUD is
// redrawn from it.
void GameController::OnForceChanged(float force) {
  TableController* table = CurTableController();
  if (table == nullptr) return;
  BallController* balls = BallController::Instance();
  if (balls != nullptr) balls->Force = force;
  if (MenuController* hud = Hud()) hud->UpdateUI(table, balls);
}

void GameController::ShootDirect() {
  // Like swipes, only while the level is played: not after a time-out, a win or a wrong ball.
  if (!InGameModePlay()) return;
  BallController* balls = BallController::Instance();
  if (balls == nullptr) return;
  if (!balls->BallCreated() && OutOfBalls()) {
    // The shoot button pressed with every ball gone: say so, and show the way on.
    TellOutOfBalls();
    return;
  }
  balls->ShootDirect();
}

// True only when the table's count is used up and no created ball remains, so a last ball waiting
// to be shot still counts. Without a table the answer is false, which keeps the retry offers away
// before setup.
bool GameController::OutOfBalls() const {
  TableController* table = CurTableController();
  BallController* balls = BallController::Instance();
  return table != nullptr && table->RemainingBalls() <= 0 && (balls == nullptr || !balls->BallCreated());
}

// Only coins the player has now count here, while CreateBall also opens its offer when the store
// is merely available.
void GameController::TellOutOfBalls() {
  StoreManager* store = StoreManager::Instance();
  MenuController* hud = Hud();
  if (hud == nullptr) return;
  // Outside the first level, with coins to pay, the colour buttons sell more balls; otherwise
  // only a restart goes on: the retry message says why and offers it.
  const bool can_buy = current_level_ != nullptr && current_level_->UniqueNum() > kFirstLevel && store != nullptr &&
                       store->CanBuyBooster(kBallsBooster);
  if (can_buy) {
    hud->ShowQuickMessage(std::string(Localized(hud->Language(), "No more balls: a colour button buys more.",
                                                "Plus de balles: un bouton de couleur en achète.",
                                                "No quedan bolas: un botón de color compra más.")));
  } else {
    ShowRetry(RetryReason::NoMoreBalls);
  }
}

}  // namespace vx
