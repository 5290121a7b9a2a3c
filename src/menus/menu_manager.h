#pragma once
// The menu manager: every panel outside a level's own play screen (main menu, pause menu,
// loading, information and error panels, message box, quick messages, help pages, podium and
// invitable-friends panels), the open-panel table that tells the game flow whether play is
// covered, the utility commands, coin texts and the sign-in display.
// Sections: events, panels, messages, sign-in, covering panels, commands, level menus, state.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "flow/flow_menus.h"
#include "flow/interface_language.h"
#include "menus/panel_element.h"
#include "platform/core/component.h"
#include "platform/core/event_list.h"
#include "platform/core/object.h"
#include "platform/core/single_instance.h"

namespace vx {

class LevelItem;
class EpisodeItem;
class WorldsList;
class LevelMenus;
class GameObject;
class Text;
class Button;
class Slider;
class UiImage;
class Toggle;
class PanelService;
class Texture;

/// The single menu manager of the main scene; survives every scene change.
class MenuManager : public Component, public SingleInstance<MenuManager>, public FlowMenus {
 public:
  static constexpr std::string_view kTypeName = "MenuManager";
  /// The category of every panel the game names.
  static constexpr std::string_view kCategory = "Pellam";
  static constexpr std::string_view kQuickMessageTemplate = "QuickMessagePanel";
  static constexpr float kQuickMessageSeconds = 2.5f;

  // --- events (static lists; each starts with one callback that does nothing) ---------------------
  /// After all texts were set for a language.
  static inline EventList<> OnLanguageChangedEvent;
  /// After a screen change was handled.
  static inline EventList<> OnScreenChangedEvent;
  /// After the sign-in display was updated.
  static inline EventList<> OnLoginInformationUpdateEvent;
  // OnPanelWasActivatedEvent and OnPanelWasDeactivatedEvent come from FlowMenus: the game flow
  // pauses and resumes levels on them without knowing the menus.
  /// Back to one no-op callback in every list above (tests).
  static void ClearEventsForTesting();

  void Bind(FieldBinder& b) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  /// The desktop's Escape key.
  void Update() override;

  // --- language ------------------------------------------------------------------------------------
  /// The current interface language.
  InterfaceLanguage Language() const { return language_; }
  void SetLanguage(InterfaceLanguage language);
  /// Chooses the language from the preference "Language" or the system language, then SetLanguage().
  void loadLanguageInformation();
  /// Writes the captions for Language and raises OnLanguageChangedEvent.
  void SetLanguage();

  // --- main, pause and levels panels ---------------------------------------------------------------
  /// Resets the back-key lock; shows "Background", then "MainMenu".
  void ShowMainMenu() override;
  /// Locks the back key; hides "MainMenu", then "Background".
  void HideMainMenu() override;
  /// Clears the back history, resets the lock; shows "Background", then "GamePausedMenu".
  void ShowGamePausedMenu() override;
  /// Locks the back key; hides "GamePausedMenu", then "Background".
  void HideGamePausedMenu() override;
  /// Hides "LevelsPanel".
  void HideLevelsPanel() override;

  // --- loading, information and error panels -------------------------------------------------------
  /// The loading panel with the level's title (none: an empty, hidden message) and a bar at 0%;
  /// every other panel is hidden first.
  void ShowLoadingInfo(const LevelItem* levelItem, bool showProgress) override;
  /// Bar := clamp(progress / 0.9, 0, 1); text := that × 100 rounded, followed by "%".
  void UpdateLoadingProgress(float progress) override;
  /// Hides "LoadingPanel"; after a level load also plays "Woosh Out".
  void HideLoadingPanel(bool fromLevelLoading) override;
  void ShowStartingInfo() override;
  void ShowVerifyingServerStatus() override;
  void ShowVerifyingLoginStatus();
  void HideInfoPanel() override;
  /// The error panel with the critical title and message, `extra` as the detail, and its quit button.
  void ShowCriticalError(const std::string& extra) override;
  void ShowCriticalLoginCanceled();
  void ShowCriticalLoginError(const std::string& error);
  void ShowCriticalLoggedOut();
  void ShowCriticalLoadingLevelError(const LevelItem& level) override;
  void HideErrorMessage();

  // --- messages ------------------------------------------------------------------------------------
  /// Locks the back key; the message box with rich text and the picture "Sprites/<imageName>".
  void ShowMsgBox(const std::string& htmlMessage, const std::string& imageName);
  /// Unlocks the back key; hides "MsgBoxPanel".
  void HideMsgBox();
  /// A queued 2.5 s notice with the icon "Sprites/Info"; an empty message dismisses the live one.
  void ShowQuickMessage(const std::string& message) override;
  /// The same with the icon "Sprites/<imageName>" ("Sprites/Info" when empty).
  void ShowQuickMessage(const std::string& message, const std::string& imageName);
  void HideQuickMessage();
  void ShowCoins4Free() override;
  void ShowNoEnoughCoins() override;
  void ShowSaveNotice(SaveNotice notice) override;
  void ShowOfflineUE() override;
  void ShowStoreIsOfflineMessage();
  /// A tap on a colour whose balls are spent that cannot bring more: says so and why, the store
  /// being offline with no coins to spend (a message box), or the first level, which sells none.
  void ShowNoBallsLeft(bool storeOffline);
  /// The invitations the player sent from the app-request dialog arrived: a quick message says so.
  void ShowInvitationsSent(int count);

  void ShowEpisodeUnlocked();

  // --- sign-in -------------------------------------------------------------------------------------
  /// Updates the sign-in display; 10 s later rebuilds the current episode's level list.
  void LoginCompleted() override;
  /// Updates the sign-in display; dismisses the quick message.
  void LoginCanceled() override;
  /// Updates the sign-in display; a non-empty error as a quick message with the image "Stop".
  void LoginError(const std::string& error) override;
  void LogoutCompleted();
  /// The player's picture on the sign-in, main and pause screens (none: the default picture).
  void ShowProfilePicture(const std::shared_ptr<Texture>& picture);
  /// Sign-in buttons by the user manager's state, sign-in texts, OnLoginInformationUpdateEvent.
  void updateLoginInformation() override;

  // --- covering panels (help, podium, invitable friends) -------------------------------------------
  void ShowHelp();
  void HideHelp(const std::string& elementName);
  void ShowPodiumPanel();
  /// Hides the podium panel (its close button; also when a friend's play starts from it).
  void ClosePodiumPanel();
  void ShowInvitableFriendsPanel();
  void InvitableFriendsSelectAllChanged(bool value);
  void InvitableFriendsSearch(const std::string& search);
  /// The invitable-friends panel's invite button: the user manager sends the invitations.
  void InviteSelectedFriends();
  /// Shows a panel from the pause menu's own buttons (settings, levels): the pause menu would
  /// hide it, so the pause menu is hidden meanwhile and comes back when that panel closes.
  void ShowPanelOverMenus(const std::string& name);
  /// The levels panel's back button: back to the pause menu it was opened from, else the main menu.
  void CloseLevelsPanel();
  /// The desktop's Escape key: closes the topmost panel as its own close (or back, OK, no) button
  /// would, resumes from the pause menu, or pauses a level being played. Nothing over the main
  /// menu alone, the loading, information and error panels.
  void EscapePressed();
  /// The application's pause (the page or the app hidden): a level being played with nothing
  /// open over it pauses as the pause button would, and comes back when the application does.
  void ApplicationPaused(bool paused);
  /// A level's table is the scene (set up or being played).
  bool LevelIsOnScreen() const;
  bool IsShown(std::string_view panel) const;

  // --- panel reports and buttons -------------------------------------------------------------------
  /// A panel became visible: into the open-panel table; raises OnPanelWasActivatedEvent.
  void PanelIsActivated(const PanelElement& element);
  /// A panel was hidden: out of the table; OnPanelWasDeactivatedEvent when the table is empty.
  void PanelWasDeactivated(const PanelElement& element);
  /// A panel's close button (nothing while the back-key lock is 0).
  void CloseButtonPressedOnPanel(const PanelElement& element);
  /// Runs a utility command by name ("quit", "rateus", "goToPellam", ...); unknown ones do nothing.
  void UtilityButtonPressed(const std::string& param) override;
  /// The web address a link command opens (empty for commands that open none), for this language and store.
  std::string LinkFor(std::string_view command) const;
  void ResumeLevel();
  void RestartLevel();
  void NextLevel();
  void PrevLevel();
  void AbandonLevel();
  /// Opens the analytics service's data-privacy page.
  void OpenDataURL();

  // --- level menus (delegated to the registered LevelMenus) ----------------------------------------
  static void SetLevelMenus(LevelMenus* menus) { level_menus_ = menus; }
  static LevelMenus* GetLevelMenus() { return level_menus_; }
  void SetupLevelsMenu(WorldsList& worlds) override;
  void SelectEpisode(EpisodeItem* episode) override;
  /// The episode the level menus show (null when none).
  EpisodeItem* CurrentEpisode() const override;
  void SetActiveLevelMenu(LevelItem* level) override;
  void RefreshLevels();
  void ShowUnlock(LevelItem* level) override;

  // --- state ---------------------------------------------------------------------------------------
  /// Names of the open panels, as reported.
  std::vector<std::string> OpenPanelNames() const;
  bool IsPanelOpen(std::string_view name) const;
  bool RestoreMainMenuAfter() const { return restore_main_menu_after_; }
  bool RestoreGamePausedMenuAfter() const { return restore_game_paused_menu_after_; }
  bool RestoreLevelsPanelAfter() const { return restore_levels_panel_after_; }
  /// The system could not open the address (no browser started): a panel says so and offers the
  /// address to copy into a browser by hand.
  void ShowUrlNotOpened(const std::string& url);

 private:
  void ShowPanel(std::string_view name);
  void HidePanel(std::string_view name);
  void HidePanel(const PanelElement& element);
  void hideAllActivePanels();
  void showErrorMessage(const std::string& title, const std::string& message, const std::string& details);
  void showInfoPanel(const std::string& title, const std::string& message);
  void CloseInvitableFriendsPanel();
  void OnCoinsBalanceChanged(int balance);
  void OpenUrl(const std::string& url);
  /// The panel's copy button: the address to the clipboard; its caption says whether it worked.
  void CopyPageAddress();
  void SetActive(const Ref<GameObject>& object, bool on);
  Text* PanelText(std::string_view name) const;
  void ShowSignInOnButtons(bool signed_in);
  static std::string ShortAddress(const std::string& url, const Text& text);
  void SetText(const Ref<Text>& text, const std::string& value);
  void RegisterActions();
  void UnregisterActions();
  PanelService& Panels() const;

  static inline LevelMenus* level_menus_ = nullptr;
  InterfaceLanguage language_ = InterfaceLanguage::English;
  std::map<std::string, PanelElement, std::less<>> open_panels_;
  bool restore_main_menu_after_ = false;
  bool restore_game_paused_menu_after_ = false;
  bool restore_levels_panel_after_ = false;
  bool paused_by_application_ = false;
  // Panels shown over the pause menu, with the menu each hid (shown again when it closes).
  std::map<std::string, std::string, std::less<>> covered_menus_;
  std::string podium_covered_menu_;
  std::string page_not_opened_url_;  // the address the page-not-opened panel offers  // the menu the levels panel covered when the podium covered it
  std::vector<Subscription> subscriptions_;

  // Scene references, by panel.
  Ref<Text> error_title_, error_msg_, error_details_, quit_button_on_error_text_;
  Ref<GameObject> quit_button_on_error_;
  Ref<Text> info_title_, info_msg_;
  Ref<Text> loading_title_, loading_msg_, progress_text_;
  Ref<Slider> progress_bar_;
  Ref<UiImage> msg_box_image_;
  Ref<Text> msg_box_text_, msg_ok_button_text_;
  Ref<GameObject> quit_button_on_main_, rate_us_button_on_main_;
  Ref<Text> coins_balance_on_main_text_, coins_balance_on_levels_text_;
  Ref<GameObject> login_button_fb_, logout_button_fb_;
  Ref<Text> login_button_fb_text_, logout_button_fb_text_, login_panel_message_text_;
  Ref<UiImage> user_image_on_login_, user_image_on_main_menu_, user_image_on_playing_menu_;
};

}  // namespace vx
