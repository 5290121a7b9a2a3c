/*
 * Takes the game from the first frames of the main scene to the menus, then into levels and back.
 * Start-up is a chain of scheduled steps: the data check, catalogue, local progress, server
 * address, login outcome, and finally the coin ledger's verdict, without which the menus do not
 * open. A level request passes preLoadLevel, waits briefly, and either loads a scene or reuses the
 * active one; Update watches the load and OnSceneLoaded continues from it. current_level_,
 * loading_level_ and pending_level_item_ carry the level between these callbacks. Once
 * critical_stop_ is set, later level and menu steps return without acting.
 */
#include "flow/game_manager.h"

// Sections: creation and frames, start-up, login outcomes, server verdict, level lifecycle,
// scene loads, results, pause and abandon.

#include <nlohmann/json.hpp>

#include "catalogue/data_manager.h"
#include "catalogue/episode_item.h"
#include "catalogue/level_info.h"
#include "catalogue/level_item.h"
#include "catalogue/worlds_list.h"
#include "flow/flow_menus.h"
#include "flow/settings.h"
#include "flow/store_manager.h"
#include "flow/user_session.h"
#include "platform/codec/url_text.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/input/input.h"
#include "platform/services/analytics.h"
#include "platform/services/http_client.h"
#include "platform/services/network_reachability.h"
#include "platform/services/preferences.h"
#include "platform/services/services.h"

namespace vx {
namespace {

constexpr double kLoadDelay = 0.1;
constexpr double kConnectionDelay = 0.2;
// A fixed wait, not a limit on the request: validateUser runs when it ends, whether or not the
// configuration has arrived, and a later answer still changes the base URL.
constexpr double kConfigWindow = 2.0;
// Longest wait for the ledger's first verdict; after it serverStatusByPass lets the game go on
// offline.
constexpr double kServerBypass = 5.0;
constexpr double kLevelSceneDelay = 0.4;
constexpr double kMainMenuDelay = 0.2;
constexpr double kAbandonDelay = 0.1;
constexpr int32_t kFreeCoinsLevel = 10101;
constexpr int kFreeCoins = 10;
constexpr double kSaveRetry = 5.0;
// Levels numbered above this within their episode are refused (tables exist for 80 at most).
constexpr int32_t kMaxLevelInEpisode = 80;

}  // namespace

void GameManager::ClearEventsForTesting() {
  for (EventList<>* list : {&OnGameStartingEvent, &OnGameStartedEvent, &OnGamePausedEvent, &OnGameResumedEvent,
                            &OnGameLevelRestartedEvent, &OnLevelAbandonedEvent, &OnMainMenuEvent, &OnLoadingStarted,
                            &OnLoginCompletedEvent, &OnLoginCanceledOrErrorEvent, &OnLogoutCompletedEvent,
                            &OnStoreStatusChangedEvent, &OnLevelIsReadyForSetupEvent, &OnLevelSetupCompletedEvent,
                            &OnLevelCompletedEvent, &OnWatchedLevelCompletedEvent})
    list->Clear();
  // Cleared apart from the others because it carries the level as an argument, so it is not an
  // EventList<> and cannot go in the array above.
  OnCurrentLevelChangedEvent.Clear();
}

// The vx:: is needed: inside the class, WorldsList names the accessor method, which hides the
// type.
GameManager::GameManager() : worlds_list_(std::make_unique<vx::WorldsList>()) {}
GameManager::~GameManager() = default;

FlowMenus* GameManager::Menus() const { return FlowMenus::Get(); }

// --- creation and frames -------------------------------------------------------------------------

void GameManager::Awake() {
  // A second manager stops here without subscribing, and Start returns for it too, so no event is
  // handled twice.
  if (!ClaimManagerInstance(this)) return;
  subscriptions_.emplace_back(engine().scenes().OnSceneLoaded, [this](const std::string& scene) { OnSceneLoaded(scene); });
  subscriptions_.emplace_back(FlowMenus::OnPanelWasActivatedEvent, [] { OnGamePausedEvent.Raise(); });
  // Panels also close during start-up (the starting and verifying notices); until the game is
  // initialised that must not be announced as a resume.
  subscriptions_.emplace_back(FlowMenus::OnPanelWasDeactivatedEvent, [this] {
    if (game_initialized_) OnGameResumedEvent.Raise();
  });
}

void GameManager::Start() {
  if (Instance() != this) return;
  engine().scheduler().After(this, kLoadDelay, [this] { loadDelayed(); });
  // LevelCompleted raises this event after the score is set and the statuses are recomputed, so
  // the handler sees the new progress.
  subscriptions_.emplace_back(OnLevelCompletedEvent, [this] { myOnLevelCompletedEvent(); });
  WantUpdate();
}

// The panel and level events are static and outlive this object; dropping the subscriptions here
// keeps them from calling into a destroyed manager.
void GameManager::OnDestroy() { subscriptions_.clear(); }

void GameManager::Update() {
  if (engine().System<Input>().BackKeyPressed())
    if (FlowMenus* menus = Menus()) menus->UtilityButtonPressed("quit");
  if (!loading_) return;
  // A failed load ends the game. loading_level_ tells which error to show: loadSceneDelayed sets
  // it for a level, AbandonLevel empties it for the way back to the main scene.
  if (loading_->failed) {
    auto op = std::move(loading_);
    Log::Error("GameManager: the scene \"" + op->scene + "\" could not be loaded");
    if (FlowMenus* menus = Menus()) {
      if (loading_level_ != nullptr)
        menus->ShowCriticalLoadingLevelError(*loading_level_);
      else
        menus->ShowCriticalError(op->scene);
    }
    CriticalStop();
    return;
  }
  // Progress is passed on before the finished operation is dropped, so the panel also gets the
  // last value.
  if (FlowMenus* menus = Menus()) menus->UpdateLoadingProgress(loading_->progress);
  if (loading_->isDone) loading_.reset();
}

// A critical error stops the game where it is: nothing plays behind the error panel, no level
// or menu is started afterwards; only quitting is left.
void GameManager::CriticalStop() {
  // Callbacks already scheduled are not cancelled here. Those that load a level, show the main
  // menu or abandon a level test this flag when they run, and any new delayed step of that kind
  // must do the same.
  critical_stop_ = true;
  loading_.reset();
  engine().time().SetTimeScale(0);
}

// --- settings-backed values ----------------------------------------------------------------------

const std::string& GameManager::Secret() const { return Settings::Current().signing_key; }
std::string GameManager::UserPreferredTheme() { return Settings::Current().theme_password; }
std::string GameManager::UserPreferredUILanguage() { return Settings::Current().ui_language_password; }
std::string GameManager::UserMaxLevelsInfo() { return Settings::Current().max_levels_password; }

std::string GameManager::BaseUrl() const {
  // The session's address wins while a session is registered; base_url_ is the fallback.
  // SetBaseUrl writes both, so the two agree after each change made through it.
  if (UserSession* session = UserSession::Get()) return session->BaseUrl();
  return base_url_;
}

void GameManager::SetBaseUrl(const std::string& url) {
  base_url_ = url;
  if (UserSession* session = UserSession::Get()) session->SetBaseUrl(url);
}

// --- start-up ------------------------------------------------------------------------------------

void GameManager::loadDelayed() {
  // Without usable settings the coins can be neither read nor written: stop before anything is.
  std::string keeping_fault = Settings::Current().fault;
  // The ledger is asked only when the settings have no fault, so a settings fault is the one
  // reported when both are broken.
  if (StoreManager* store = StoreManager::Instance(); keeping_fault.empty() && store && store->IsHalted())
    keeping_fault = store->HaltReason();
  if (!keeping_fault.empty()) {
    Log::Error("GameManager: the game cannot keep the player's data: " + keeping_fault);
    if (FlowMenus* menus = Menus()) menus->ShowCriticalError("Settings");
    CriticalStop();
    return;
  }
  if (preSetupGame()) {
    startGame();
    return;
  }
  if (FlowMenus* menus = Menus()) menus->ShowCriticalError("PreSetup");
  CriticalStop();
}

// False only when the catalogue cannot be loaded, which loadDelayed turns into a critical error.
// The default server address must be set here because getConnectionInfo decides its path from
// BaseUrl().
bool GameManager::preSetupGame() {
  if (!DataManager::Instance().LoadWorldsInfo(*worlds_list_)) return false;
  LevelItem* first = worlds_list_->GetFirstAvailableLevel();
  level_reached_ = first ? first->UniqueNum() : 0;
  max_levels_ = 80;
  if (UserSession* session = UserSession::Get()) session->SetSecret(Secret());
  SetBaseUrl(Settings::Current().game_server_url);
  return true;
}

void GameManager::startGame() {
  OnGameStartingEvent.Raise();
  if (FlowMenus* menus = Menus()) menus->ShowStartingInfo();
  // Stored results are read before the damage notices, which report on the score files, and before
  // the levels menu is set up from the same catalogue.
  DataManager::Instance().LoadWorldsProgressFromLocalStorage(*worlds_list_);
  TellDamagedSaves();
  if (FlowMenus* menus = Menus()) menus->SetupLevelsMenu(*worlds_list_);
  engine().scheduler().After(this, kConnectionDelay, [this] { getConnectionInfo(); });
}

// What start-up found damaged or missing in the player's files, told once in the player's language.
void GameManager::TellDamagedSaves() {
  FlowMenus* menus = Menus();
  if (menus == nullptr) return;
  bool repaired = !DataManager::Instance().TakeRepairedFiles().empty();
  if (!DataManager::Instance().TakeUnreadableFiles().empty()) menus->ShowSaveNotice(SaveNotice::SaveUnreadable);
  const Preferences& prefs = engine().System<Services>().prefs();
  const Preferences::Origin origin = prefs.origin();
  // Separates lost coins from other lost settings. If preferences were salvaged and only the
  // balance key is missing, with the balance still unknown, coins is true and settings stays
  // false: the player sees CoinsNotRestored alone. If neither is true, the salvage lost nothing
  // that matters and counts as a plain repair. Origin Lost always gives the settings notice.
  if (origin == Preferences::Origin::Salvaged || origin == Preferences::Origin::Lost) {
    StoreManager* store = StoreManager::Instance();
    const bool coins = store != nullptr && !store->IsBalanceKnown();
    bool settings = origin == Preferences::Origin::Lost;
    for (const std::string& key : prefs.UnrestoredKeys())
      settings = settings || key != StoreManager::kBalanceKey;
    if (coins) menus->ShowSaveNotice(SaveNotice::CoinsNotRestored);
    if (settings) menus->ShowSaveNotice(SaveNotice::SettingsNotRestored);
    repaired = repaired || (!coins && !settings);
  }
  if (repaired) menus->ShowSaveNotice(SaveNotice::SaveRepaired);
}

void GameManager::getConnectionInfo() {
  // A server on this machine answers at once: no configuration names another one.
  if (UrlText::IsLoopback(BaseUrl())) {
    validateUser();
    return;
  }
  fetchRemoteConfiguration();
  engine().scheduler().After(this, kConfigWindow, [this] { validateUser(); });
}

void GameManager::fetchRemoteConfiguration() {
  const std::string& host = Settings::Current().config_host;
  if (host.empty()) {
    Log::Warning("GameManager: no configuration host is set; the default game server address stays");
    return;
  }
  std::string url = host;
  if (!url.empty() && url.back() == '/') url.pop_back();
  url += kRemoteConfigPath;
  // The answer can arrive after this manager is gone, so the handler holds a Ref and tests it
  // before touching anything.
  Ref<GameManager> self(this);
  engine().System<Services>().http().Get(url, [self, url](HttpResponse response) {
    if (!self) return;
    if (!response.ok) {
      Log::Info("GameManager: remote configuration unavailable (" + response.error + ")");
      return;
    }
    // With exceptions turned off, malformed text yields a discarded value instead of a throw; the
    // next check catches it together with valid JSON that is not an object.
    nlohmann::json doc = nlohmann::json::parse(response.body, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
      Log::Warning("GameManager: the remote configuration " + url + " is not a JSON object");
      return;
    }
    auto it = doc.find("gameUrl");
    // An absent or empty "gameUrl" keeps the current address silently; a wrong type or scheme
    // keeps it with a warning.
    if (it == doc.end()) return;
    if (!it->is_string()) {
      Log::Warning("GameManager: \"gameUrl\" of the remote configuration is not a text");
      return;
    }
    std::string game_url = it->get<std::string>();
    if (game_url.empty()) return;
    if (!game_url.starts_with("http://") && !game_url.starts_with("https://")) {
      Log::Warning("GameManager: \"gameUrl\" of the remote configuration is not an http(s) address: " + game_url);
      return;
    }
    if (game_url.back() != '/') game_url += '/';  // every base URL ends with "/"
    self->SetBaseUrl(game_url);
  });
}

// Each start goes on as logged out: a session still logged in is ended when the network is
// reachable, and LoginCanceled then leads into initializeGame.
void GameManager::validateUser() {
  if (FlowMenus* menus = Menus()) menus->HideInfoPanel();
  UserSession* session = UserSession::Get();
  if (session && engine().System<Services>().reachability().IsReachable() && session->IsLoggedIn()) session->LogOut();
  LoginCanceled();
}

void GameManager::initializeGame() {
  if (critical_stop_) return;
  FlowMenus* menus = Menus();
  // Runs in two passes. The first pings the ledger, starts the bypass timer and returns;
  // StoreStatusChanged sets store_initialized_ and calls again, and that second pass opens the
  // menus. A login outcome arriving in between only pings and starts a timer again, and
  // serverStatusByPass does nothing once a verdict is in.
  if (!store_initialized_) {
    if (menus) menus->ShowVerifyingServerStatus();
    if (StoreManager* store = StoreManager::Instance()) store->PingStore();
    engine().scheduler().After(this, kServerBypass, [this] { serverStatusByPass(); });
    return;
  }
  if (game_initialized_) return;
  // Levels the player had opened without a stored result: their files were deleted or lost.
  if (worlds_list_->SetProgressFromStore() > 0)
    if (menus) menus->ShowSaveNotice(SaveNotice::ResultsMissing);
  RetrySavesLater();
  if (menus) menus->SelectEpisode(menus->CurrentEpisode());
  game_initialized_ = true;
  OnGameStartedEvent.Raise();
  // Raised here because StoreStatusChanged returns right after calling initializeGame, so
  // listeners would otherwise miss the first verdict.
  OnStoreStatusChangedEvent.Raise();
  if (menus) {
    menus->SetActiveLevelMenu(worlds_list_->GetFirstAvailableLevel());
    menus->ShowMainMenu();
  }
  OnMainMenuEvent.Raise();
}

void GameManager::serverStatusByPass() {
  if (store_initialized_) return;
  if (StoreManager* store = StoreManager::Instance())
    store->SetIsStoreAvailable(false);
  else
    StoreStatusChanged();  // no ledger: nothing will ever answer, go on offline
}

// --- login outcomes ------------------------------------------------------------------------------

void GameManager::LoginCanceled() {
  if (FlowMenus* menus = Menus()) menus->LoginCanceled();
  OnLoginCanceledOrErrorEvent.Raise();
  if (!game_initialized_) initializeGame();
}

void GameManager::LoginError(const std::string& error) {
  if (FlowMenus* menus = Menus()) menus->LoginError(error);
  OnLoginCanceledOrErrorEvent.Raise();
  if (!game_initialized_) initializeGame();
}

void GameManager::LoginCompleted() {
  Preferences& prefs = engine().System<Services>().prefs();
  prefs.SetInt("UserLoggedIn", 1);
  prefs.Save();
  // Merged before the menus and listeners hear of the login, so they read the combined progress.
  DataManager::Instance().SynchroWorldsProgressWithCloud(*worlds_list_);
  if (FlowMenus* menus = Menus()) menus->LoginCompleted();
  OnLoginCompletedEvent.Raise();
  if (!game_initialized_) initializeGame();
}

void GameManager::LogoutCompleted() {
  if (FlowMenus* menus = Menus()) {
    menus->updateLoginInformation();
    if (current_level_ != nullptr) menus->SetActiveLevelMenu(current_level_);
  }
  OnLogoutCompletedEvent.Raise();
  Preferences& prefs = engine().System<Services>().prefs();
  prefs.SetInt("UserLoggedIn", 0);
  prefs.Save();
}

// --- server verdict ------------------------------------------------------------------------------

void GameManager::StoreStatusChanged() {
  if (!store_initialized_)
    if (FlowMenus* menus = Menus()) menus->HideInfoPanel();
  store_initialized_ = true;
  if (!game_initialized_) {
    initializeGame();
    return;
  }
  StoreManager* store = StoreManager::Instance();
  LevelItem* first = worlds_list_->GetFirstAvailableLevel();
  // True when a level before the unlock mark has no score. With the mark at 10106 and 10103 the
  // first level scored 0, 10103 < 10106, so SetProgressFromStore fills the gaps before 10106 with
  // the token result. It also clears results beyond the mark.
  if (store && first && first->UniqueNum() < store->LastUnlockedLevel()) {
    worlds_list_->SetProgressFromStore();
    if (FlowMenus* menus = Menus()) menus->SelectEpisode(menus->CurrentEpisode());
  }
  OnStoreStatusChangedEvent.Raise();
}

void GameManager::CheckStoreStatus() {
  if (StoreManager* store = StoreManager::Instance()) store->CheckStoreStatus();
}

// --- level lifecycle -----------------------------------------------------------------------------

int GameManager::GetLevelCost(const LevelItem*) const { return 0; }
int GameManager::NextLevelCost(const LevelItem*) const { return 0; }

bool GameManager::IsLevelValid(LevelItem* level) {
  if (level != nullptr && level->Status() != ItemStatus::Locked) return true;
  if (FlowMenus* menus = Menus()) menus->ShowQuickMessage("Locked");
  return false;
}

// True only when the caller may load the level at once. False means it was refused, a panel was
// shown, or MsgUnlockResponse has already dealt with it. Level number 80 in an episode passes, 81
// is refused.
bool GameManager::preLoadLevel(LevelItem* level) {
  FlowMenus* menus = Menus();
  if (level == nullptr || level->Status() == ItemStatus::Locked || level->Number() > kMaxLevelInEpisode) {
    if (menus) menus->ShowQuickMessage("Locked");
    return false;
  }
  StoreManager* store = StoreManager::Instance();
  if (store == nullptr || store->LastUnlockedLevel() >= level->UniqueNum()) return true;
  // Remembered because the player's answer to ShowUnlock comes later through MsgUnlockResponse,
  // which has no level argument.
  pending_level_item_ = level;
  if (store->CanBuyLevel(level)) {
    // This re-enters LoadLevel and this check. It ends because a purchase is expected to raise
    // LastUnlockedLevel to this level; if BuyLevel succeeded without that, the calls would repeat
    // for as long as the level could be bought.
    MsgUnlockResponse(true);  // records the unlock and loads the level itself
    return false;
  }
  if (store->IsStoreAvailable()) {
    if (menus) menus->ShowUnlock(level);
  } else {
    if (menus) menus->ShowOfflineUE();
    CheckStoreStatus();
  }
  return false;
}

void GameManager::LoadLevel(LevelItem* level) {
  if (critical_stop_) return;
  if (!preLoadLevel(level)) return;
  // Changed only after the check passes, so a refused request leaves the current level as it was.
  current_level_ = level;
  if (FlowMenus* menus = Menus()) {
    menus->ShowLoadingInfo(level, true);
    menus->HideMainMenu();
  }
  engine().scheduler().After(this, kLevelSceneDelay, [this] { loadSceneDelayed(); });
}

void GameManager::MsgUnlockResponse(bool unlock) {
  if (!unlock) return;
  StoreManager* store = StoreManager::Instance();
  if (store == nullptr || pending_level_item_ == nullptr) return;
  // Asked again because the balance may have changed while the unlock panel was open.
  if (!store->CanBuyLevel(pending_level_item_)) {
    if (FlowMenus* menus = Menus()) {
      menus->HideLevelsPanel();
      menus->ShowNoEnoughCoins();
    }
    return;
  }
  if (store->BuyLevel(pending_level_item_)) LoadLevel(pending_level_item_);
}

void GameManager::loadSceneDelayed() {
  if (critical_stop_ || current_level_ == nullptr) return;
  LevelInfo info;
  if (!info.Load(*current_level_)) {
    // A definition that cannot be read: the error panel, and no level started behind it.
    if (FlowMenus* menus = Menus()) menus->ShowCriticalLoadingLevelError(*current_level_);
    CriticalStop();
    return;
  }
  // Levels can share a scene. When it is already active no load takes place, so the steps that
  // OnSceneLoaded would run are run directly.
  if (engine().scenes().activeSceneName() == info.SceneName) {
    LevelReadySteps();
    return;
  }
  if (current_level_->Number() > kMaxLevelInEpisode) return;  // refused at the check already
  OnLoadingStarted.Raise();
  loading_level_ = current_level_;
  StartSceneLoad(info.SceneName);
}

void GameManager::StartSceneLoad(const std::string& scene) {
  loading_ = engine().scenes().LoadSceneAsync(scene);
}

// --- scene loads ---------------------------------------------------------------------------------

void GameManager::OnSceneLoaded(const std::string& scene) {
  if (critical_stop_) return;
  FlowMenus* menus = Menus();
  if (scene == kMainScene && game_initialized_) {
    // Back from a level: whatever froze it (a pause, a lost level, the loading panel opening
    // over it) must not freeze the menus.
    engine().time().SetTimeScale(1);
    if (menus) {
      menus->SetupLevelsMenu(*worlds_list_);
      menus->SetActiveLevelMenu(current_level_);
      menus->HideLoadingPanel(false);
    }
    // The stop flag is tested again inside, since a critical error can occur during the delay.
    engine().scheduler().After(this, kMainMenuDelay, [this] {
      if (critical_stop_) return;
      if (FlowMenus* m = Menus()) m->ShowMainMenu();
      OnMainMenuEvent.Raise();
    });
    return;
  }
  LevelReadySteps();
}

void GameManager::LevelReadySteps() {
  // Order matters: listeners and menus learn the level first, then setup is requested. The loading
  // panel stays until LevelSetupCompleted is called.
  OnCurrentLevelChangedEvent.Raise(current_level_);
  if (FlowMenus* menus = Menus()) menus->SetActiveLevelMenu(current_level_);
  OnLevelIsReadyForSetupEvent.Raise();
}

void GameManager::LevelSetupCompleted() {
  if (FlowMenus* menus = Menus()) menus->HideLoadingPanel(true);
  OnLevelSetupCompletedEvent.Raise();
}

// --- results -------------------------------------------------------------------------------------

void GameManager::LevelCompleted(int score, int stars, int tries, int hits) {
  if (current_level_ == nullptr) {
    Log::Warning("GameManager: LevelCompleted with no current level; the result is dropped");
    return;
  }
  // A watched replay leaves score, statuses and files alone. OnLevelCompletedEvent is not raised
  // either, so it cannot earn the free coins.
  if (watching_replay_) {
    watched_result_ = {score, stars, tries, hits};
    OnWatchedLevelCompletedEvent.Raise();
    return;
  }
  LevelItem& level = *current_level_;
  // Must come before SetScore: a score of 0 marks the first result, so replays of a level that has
  // one are not recorded.
  if (level.Score() == 0)
    engine().System<Services>().analytics().Record(
        "LevelCompleted", {{"world", level.World()}, {"episode", level.Episode()}, {"level", level.Number()}, {"score", score}});
  level.SetScore(score, stars, tries, hits);
  // Recomputes the statuses before anyone is told, so IsNextLevelActive already sees the next
  // level opened by this result.
  worlds_list_->ProcessProgress();
  if (!DataManager::Instance().SaveLevelScore(level, true)) {
    // Kept in memory for this run and written again every few seconds; the player is told.
    if (FlowMenus* menus = Menus()) menus->ShowSaveNotice(SaveNotice::ResultNotSaved);
    RetrySavesLater();
  }
  if (FlowMenus* menus = Menus()) menus->SetActiveLevelMenu(current_level_);
  OnLevelCompletedEvent.Raise();
}

void GameManager::RetrySavesLater() {
  // Keeps at most one retry timer running. The flag is cleared before the retry, otherwise the
  // call that schedules the next round would return here.
  if (save_retry_scheduled_ || DataManager::Instance().PendingSaves() == 0) return;
  save_retry_scheduled_ = true;
  engine().scheduler().After(this, kSaveRetry, [this] {
    save_retry_scheduled_ = false;
    if (DataManager::Instance().RetryFailedSaves() > 0) RetrySavesLater();
  });
}

void GameManager::myOnLevelCompletedEvent() {
  StoreManager* store = StoreManager::Instance();
  if (store == nullptr || current_level_ == nullptr || current_level_->UniqueNum() != kFreeCoinsLevel) return;
  LevelItem* first = worlds_list_->GetFirstAvailableLevel();
  // The gift needs an empty balance and no progress past the second level. After a first win of
  // 10101 the first level without a score is 10102, which is not above 10101 + 1, so 10 coins are
  // added; with 10102 also scored, it lies further on and nothing is given.
  if (store->GetCoinsBalance() != 0 || first == nullptr || first->UniqueNum() > kFreeCoinsLevel + 1) return;
  // The gift is announced only once it is on disk (a failed save shows its own notice).
  if (!store->AddCoins(kFreeCoins)) return;
  if (FlowMenus* menus = Menus()) menus->ShowCoins4Free();
}

// --- next, previous, pause and abandon ------------------------------------------------------------

bool GameManager::IsNextLevelActive() {
  if (current_level_ == nullptr) return false;
  LevelItem* next = worlds_list_->GetNextLevel(*current_level_);
  return next != nullptr && next->Status() != ItemStatus::Locked;
}

void GameManager::NextLevelButtonPressed() {
  if (current_level_ == nullptr) return;
  // The status is not checked here: LoadLevel refuses a locked level with a message.
  if (LevelItem* next = worlds_list_->GetNextLevel(*current_level_)) LoadLevel(next);
}

void GameManager::PreviousLevelButtonPressed() {
  if (current_level_ == nullptr) return;
  if (LevelItem* previous = worlds_list_->GetPreviousLevel(*current_level_)) LoadLevel(previous);
}

void GameManager::PauseGame() {
  if (FlowMenus* menus = Menus()) menus->ShowGamePausedMenu();
  // Showing the menu can already raise this event through the panel subscription made in Awake, so
  // listeners must accept it twice for one pause.
  OnGamePausedEvent.Raise();
}

void GameManager::ResumeLevel() {
  if (FlowMenus* menus = Menus()) menus->HideGamePausedMenu();
  OnGameResumedEvent.Raise();
}

void GameManager::RestartLevel() {
  if (FlowMenus* menus = Menus()) menus->HideGamePausedMenu();
  OnGameLevelRestartedEvent.Raise();
}

void GameManager::AbandonLevel() {
  // Raised first, while the level's scene is still active, so listeners can act before it is
  // replaced.
  OnLevelAbandonedEvent.Raise();
  FlowMenus* menus = Menus();
  if (engine().scenes().activeSceneName() == kMainScene) {
    if (menus) {
      menus->HideGamePausedMenu();
      menus->ShowMainMenu();
    }
    OnMainMenuEvent.Raise();
    return;
  }
  if (menus) menus->ShowLoadingInfo(nullptr, true);
  engine().scheduler().After(this, kAbandonDelay, [this] {
    if (critical_stop_) return;
    OnLoadingStarted.Raise();
    // Tells Update that a failure now concerns the main scene and not a level. current_level_ is
    // kept, and OnSceneLoaded selects it in the menu on return.
    loading_level_ = nullptr;
    StartSceneLoad(std::string(kMainScene));
  });
}

}  // namespace vx
