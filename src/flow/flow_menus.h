#pragma once
#include <string>

#include "platform/core/event_list.h"

namespace vx {

class LevelItem;
class EpisodeItem;
class WorldsList;

/// Notices about the player's saved data.
enum class SaveNotice {
  ResultNotSaved,  ///< a level's result could not be written (it is kept and retried)
  CoinsNotSaved,   ///< the coin balance could not be written (it is kept and retried)
  SaveRepaired,    ///< a damaged save file was repaired at start-up
  SaveUnreadable,  ///< a score file could not be read at start-up (left as it is)
  ResultsMissing,  ///< levels the player had opened had no stored result at start-up
  CoinsNotRestored,     ///< damaged preferences lost the balance: it comes from the game server
  SettingsNotRestored,  ///< damaged preferences lost some settings: they are back to their defaults
  StorageFull,     ///< the browser's storage is full: the data lasts while the page is open
  NoStorage,       ///< the browser keeps no data (a private window): the same
};

/// What the game flow asks of the menu manager. MenuManager implements it and registers itself
/// with FlowMenus::Set while it exists; the flow skips every call while none is registered (tests
/// of the flow alone, a scene without menus).
class FlowMenus {
 public:
  virtual ~FlowMenus() = default;

  /// On every report of a panel shown (the menu manager raises it).
  static inline EventList<> OnPanelWasActivatedEvent;
  /// When no panel is open any more after a hide report, and after hiding all panels.
  static inline EventList<> OnPanelWasDeactivatedEvent;

  static FlowMenus* Get() { return current_; }
  static void Set(FlowMenus* menus) { current_ = menus; }

  virtual void ShowStartingInfo() = 0;
  virtual void ShowVerifyingServerStatus() = 0;
  virtual void HideInfoPanel() = 0;
  virtual void ShowCriticalError(const std::string& extra) = 0;
  virtual void ShowCriticalLoadingLevelError(const LevelItem& level) = 0;
  virtual void SetupLevelsMenu(WorldsList& worlds) = 0;
  virtual void SelectEpisode(EpisodeItem* episode) = 0;
  virtual EpisodeItem* CurrentEpisode() const = 0;
  virtual void SetActiveLevelMenu(LevelItem* level) = 0;
  virtual void ShowUnlock(LevelItem* level) = 0;
  virtual void ShowMainMenu() = 0;
  virtual void HideMainMenu() = 0;
  virtual void ShowGamePausedMenu() = 0;
  virtual void HideGamePausedMenu() = 0;
  virtual void HideLevelsPanel() = 0;
  virtual void ShowLoadingInfo(const LevelItem* levelItem, bool showProgress) = 0;
  virtual void UpdateLoadingProgress(float progress) = 0;
  virtual void HideLoadingPanel(bool fromLevelLoading) = 0;
  virtual void ShowQuickMessage(const std::string& message) = 0;
  virtual void ShowOfflineUE() = 0;
  virtual void ShowNoEnoughCoins() = 0;
  virtual void ShowCoins4Free() = 0;
  virtual void LoginCompleted() = 0;
  virtual void LoginCanceled() = 0;
  virtual void LoginError(const std::string& error) = 0;
  virtual void updateLoginInformation() = 0;
  virtual void UtilityButtonPressed(const std::string& param) = 0;
  /// A quick message about the player's saved data, in the interface language.
  virtual void ShowSaveNotice(SaveNotice notice) { (void)notice; }

 private:
  static inline FlowMenus* current_ = nullptr;
};

}  // namespace vx
