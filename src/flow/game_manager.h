#pragma once
// The game flow manager: start-up (catalogue, local progress, level menus, remote configuration,
// login state, the server verdict, main menu) and the level lifecycle (check, load, set up,
// complete, pause, resume, restart, abandon). Sections: events, start-up, level lifecycle, state.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event_list.h"
#include "platform/core/single_instance.h"

namespace vx {

class LevelItem;
class FlowMenus;
class WorldsList;
struct SceneLoadOperation;

/// The single game flow manager of the main scene; survives every scene change.
class GameManager : public Component, public SingleInstance<GameManager> {
 public:
  static constexpr std::string_view kTypeName = "GameManager";
  static constexpr std::string_view kMainScene = "MainScene";
  /// Path of the remote-configuration document on the configuration host.
  static constexpr std::string_view kRemoteConfigPath = "/gamesconf/vdx.json";

  // --- events (static lists; each starts with one callback that does nothing) ---------------------
  /// Raised once by the start-up before the starting panel (the menus load the language).
  static inline EventList<> OnGameStartingEvent;
  /// Raised once when the start-up has finished.
  static inline EventList<> OnGameStartedEvent;
  /// PauseGame, and every report of a panel shown.
  static inline EventList<> OnGamePausedEvent;
  /// ResumeLevel, and the last open panel closed once the game is initialized.
  static inline EventList<> OnGameResumedEvent;
  /// RestartLevel: the play controller reloads its level.
  static inline EventList<> OnGameLevelRestartedEvent;
  /// AbandonLevel.
  static inline EventList<> OnLevelAbandonedEvent;
  /// The main menu is shown (start-up end, return from a level).
  static inline EventList<> OnMainMenuEvent;
  /// Just before a scene starts loading.
  static inline EventList<> OnLoadingStarted;
  static inline EventList<> OnLoginCompletedEvent;
  static inline EventList<> OnLoginCanceledOrErrorEvent;
  static inline EventList<> OnLogoutCompletedEvent;
  /// initializeGame, and every availability change of the game server once initialized.
  static inline EventList<> OnStoreStatusChangedEvent;
  /// A level's scene is ready, with the current level (null at the first main-scene load).
  static inline EventList<LevelItem*> OnCurrentLevelChangedEvent;
  /// A level's scene is ready: its play controller starts the setup.
  static inline EventList<> OnLevelIsReadyForSetupEvent;
  /// LevelSetupCompleted: play starts.
  static inline EventList<> OnLevelSetupCompletedEvent;
  /// LevelCompleted, after the result was stored.
  static inline EventList<> OnLevelCompletedEvent;
  /// LevelCompleted while a replay is watched: nothing was stored (WatchedResult holds it).
  static inline EventList<> OnWatchedLevelCompletedEvent;
  /// Back to one no-op callback in every list above (tests).
  static void ClearEventsForTesting();

  GameManager();
  ~GameManager() override;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // --- start-up ------------------------------------------------------------------------------------
  /// A login completed (called by the user manager).
  void LoginCompleted();
  /// A login was cancelled (the start-up, the user manager).
  void LoginCanceled();
  /// A login failed with `error` (the user manager).
  void LoginError(const std::string& error);
  /// A logout completed (the user manager).
  void LogoutCompleted();
  /// The social network accepted the player; no action.
  void LoginInProcess() {}
  /// The coin ledger set the game server's availability (true or false).
  void StoreStatusChanged();
  /// Asks the coin ledger to ping the game server now.
  void CheckStoreStatus();

  // --- level lifecycle ---------------------------------------------------------------------------
  /// Checks that the level may be played (unlocking it through the ledger), then loads it.
  void LoadLevel(LevelItem* level);
  /// True when the level exists and is not Locked; otherwise the quick message "Locked".
  bool IsLevelValid(LevelItem* level);
  /// The level after the current one exists and is not Locked.
  bool IsNextLevelActive();
  /// Loads the level after the current one, if there is one.
  void NextLevelButtonPressed();
  /// Loads the level before the current one, if there is one.
  void PreviousLevelButtonPressed();
  /// Coins a level costs: 0 for every level.
  int GetLevelCost(const LevelItem* level) const;
  /// Coins the level after `level` costs: 0.
  int NextLevelCost(const LevelItem* level) const;
  /// The unlock dialog's answer for the pending level.
  void MsgUnlockResponse(bool unlock);
  /// The play controller has set the level up: hide the loading panel, start play.
  void LevelSetupCompleted();
  /// The level was won: store the result, recompute progress, save and upload it.
  void LevelCompleted(int score, int stars, int tries, int hits);
  /// While a replay is watched in the running game its win is only kept for the watcher: the
  /// player's progress, files and server stay as they were.
  void SetWatchingReplay(bool on) { watching_replay_ = on; }
  bool IsWatchingReplay() const { return watching_replay_; }
  struct WatchedLevelResult {
    int score = 0, stars = 0, tries = 0, hits = 0;
  };
  const WatchedLevelResult& WatchedResult() const { return watched_result_; }
  /// Sharing the game finished; no action.
  void ShareAppCompleted() {}
  /// Sending invitations finished; no action.
  void InviteFriendsCompleted() {}
  /// The in-game pause button: the pause menu.
  void PauseGame();
  /// Closes the pause menu and resumes play.
  void ResumeLevel();
  /// Closes the pause menu; the play controller reloads the level.
  void RestartLevel();
  /// Leaves the level for the main menu.
  void AbandonLevel();

  // --- state ---------------------------------------------------------------------------------------
  /// The catalogue with the player's progress (owned for the whole run).
  vx::WorldsList& WorldsList() { return *worlds_list_; }
  /// The level being played or last played; null until the first level is loaded.
  LevelItem* CurrentLevel() const { return current_level_; }
  /// The level waiting for an unlock decision (null when none ever did).
  LevelItem* PendingLevelItem() const { return pending_level_item_; }
  /// Unique number of the first available level right after the catalogue was loaded.
  int32_t LevelReached() const { return level_reached_; }
  int32_t MaxLevels() const { return max_levels_; }
  /// The first verdict on the game server (or the bypass) has been taken.
  bool IsStoreInitialized() const { return store_initialized_; }
  /// The start-up has finished and the main menu was shown.
  bool IsGameInitialized() const { return game_initialized_; }
  /// The game server's base URL (the user manager's while one exists; ends with "/").
  std::string BaseUrl() const;
  /// A critical error stopped the game (the error panel with its quit button is up).
  bool IsCriticallyStopped() const { return critical_stop_; }
  /// The game server's signing key (a setting; never logged).
  const std::string& Secret() const;
  /// Password of the encrypted balance (a setting of 19 letters and digits).
  static std::string UserPreferredTheme();
  /// Password of the encrypted spent coins (a setting of 18 letters and digits).
  static std::string UserPreferredUILanguage();
  /// Password of the encrypted unlock mark (a setting of 19 letters and digits).
  static std::string UserMaxLevelsInfo();

 private:
  void loadDelayed();
  bool preSetupGame();
  void startGame();
  void TellDamagedSaves();
  void getConnectionInfo();
  void fetchRemoteConfiguration();
  void validateUser();
  void initializeGame();
  void serverStatusByPass();
  void SetBaseUrl(const std::string& url);
  bool preLoadLevel(LevelItem* level);
  void loadSceneDelayed();
  void StartSceneLoad(const std::string& scene);
  void OnSceneLoaded(const std::string& scene);
  void LevelReadySteps();
  void myOnLevelCompletedEvent();
  void CriticalStop();
  void RetrySavesLater();
  FlowMenus* Menus() const;

  std::unique_ptr<vx::WorldsList> worlds_list_;
  LevelItem* current_level_ = nullptr;
  LevelItem* pending_level_item_ = nullptr;
  bool store_initialized_ = false;
  bool game_initialized_ = false;
  bool critical_stop_ = false;
  bool save_retry_scheduled_ = false;
  bool watching_replay_ = false;
  WatchedLevelResult watched_result_;
  int32_t level_reached_ = 0;
  int32_t max_levels_ = 0;
  std::string base_url_;  // used while no user manager exists
  std::shared_ptr<const SceneLoadOperation> loading_;
  LevelItem* loading_level_ = nullptr;  // the level whose scene is loading (null: the main scene)
  std::vector<Subscription> subscriptions_;
};

}  // namespace vx
