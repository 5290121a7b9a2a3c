/*
 * Drives the game's menu panels: it opens, hides and restores them by name, fills in their texts
 * in the player's language, and turns button presses into calls on the game, the user session or
 * the system. Awake claims the single instance and subscribes to game, store, session and panel
 * events; OnDestroy undoes that. The panel service reports what became visible or hidden, and
 * those reports keep open_panels_, which the covering code consults to decide what to hide and
 * later bring back. Buttons arrive as actions named in data files, and Escape ends in the same
 * handlers by clicking a panel's own leaving button. Covering panels rely on order: what is open
 * is recorded before anything is hidden, and the back-key lock taken on opening is given back on
 * closing.
 */
#include "menus/menu_manager.h"

// Sections: creation, language, main and pause menus, loading, information and error panels,
// messages, sign-in, covering panels, panel reports and close dispatch, commands and links,
// level menus.

#include <algorithm>
#include <cmath>

#include "catalogue/data_controller.h"
#include "catalogue/level_item.h"
#include "flow/game_manager.h"
#include "flow/settings.h"
#include "flow/store_manager.h"
#include "flow/user_session.h"
#include "menus/level_menus.h"
#include "menus/localized_texts.h"
#include "menus/native_share.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/field_binder.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/core/utf8.h"
#include "platform/input/input.h"
#include "platform/render/texture.h"
#include "platform/services/analytics.h"
#include "platform/services/preferences.h"
#include "platform/services/services.h"
#include "platform/services/system_language.h"
#include "platform/ui/button.h"
#include "platform/ui/input_field.h"
#include "platform/ui/panel.h"
#include "platform/ui/panel_service.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"

namespace vx {
namespace {

// Delay that LoginCompleted hands to the scheduler before the level menus are refreshed.
constexpr double kRefreshAfterLogin = 10.0;

// Names of the data-file actions this manager answers (buttons: "MenuManager.ShowHelp").
constexpr std::string_view kActionPrefix = "MenuManager.";

// Replaces the first "{0}" only, and returns a pattern without one unchanged. For example "Level
// {0}" with "12" becomes "Level 12"; the 3 is the length of the placeholder.
std::string Format(std::string_view pattern, const std::string& value) {
  std::string out(pattern);
  if (auto at = out.find("{0}"); at != std::string::npos) out.replace(at, 3, value);
  return out;
}

}  // namespace

void MenuManager::ClearEventsForTesting() {
  for (EventList<>* list : {&OnLanguageChangedEvent, &OnScreenChangedEvent, &OnLoginInformationUpdateEvent,
                            &OnPanelWasActivatedEvent, &OnPanelWasDeactivatedEvent})
    list->Clear();
}

// --- creation ------------------------------------------------------------------------------------

void MenuManager::Bind(FieldBinder& b) {
  // The quoted names are the keys under which the data gives these references, so renaming one
  // here needs the same change there. A reference may stay unset: the code below tests each one
  // before using it, directly or through SetText and SetActive.
  b.Field("ErrorTitle", error_title_);
  b.Field("ErrorMsg", error_msg_);
  b.Field("ErrorDetails", error_details_);
  b.Field("QuitButtonOnError", quit_button_on_error_);
  b.Field("QuitButtonOnErrorText", quit_button_on_error_text_);
  b.Field("InfoTitle", info_title_);
  b.Field("InfoMsg", info_msg_);
  b.Field("LoadingTitle", loading_title_);
  b.Field("LoadingMsg", loading_msg_);
  b.Field("ProgressBar", progress_bar_);
  b.Field("ProgressText", progress_text_);
  b.Field("MsgBoxImage", msg_box_image_);
  b.Field("MsgBoxText", msg_box_text_);
  b.Field("MsgOKButtonText", msg_ok_button_text_);
  b.Field("QuitButtonOnMain", quit_button_on_main_);
  b.Field("RateUsButtonOnMain", rate_us_button_on_main_);
  b.Field("CoinsBalanceOnMainText", coins_balance_on_main_text_);
  b.Field("CoinsBalanceOnLevelsText", coins_balance_on_levels_text_);
  b.Field("LoginButtonFB", login_button_fb_);
  b.Field("LogoutButtonFB", logout_button_fb_);
  b.Field("LoginButtonFBText", login_button_fb_text_);
  b.Field("LogoutButtonFBText", logout_button_fb_text_);
  b.Field("LoginPanelMessageText", login_panel_message_text_);
  b.Field("UserImageOnLogin", user_image_on_login_);
  b.Field("UserImageOnMainMenu", user_image_on_main_menu_);
  b.Field("UserImageOnPlayingMenu", user_image_on_playing_menu_);
}

PanelService& MenuManager::Panels() const { return engine().System<PanelService>(); }

void MenuManager::Awake() {
  // A second manager stops here before it subscribes or registers anything, which is why OnDestroy
  // must leave everything alone for a duplicate.
  if (!ClaimManagerInstance(this)) return;
  FlowMenus::Set(this);
  // The player's language from the start: a notice raised before the game starts (a save that
  // fails on the first frame) speaks it too.
  Services& services = engine().System<Services>();
  // This is a first choice only; loadLanguageInformation repeats it when the game starts and then
  // applies the captions as well.
  language_ = ChooseInterfaceLanguage(services.prefs().GetString("Language"), services.language().Code());
  // The handler captures this object, so OnDestroy has to take it back before the object goes
  // away.
  DataController::SetCriticalErrorHandler([this](const LevelItem& level) { ShowCriticalLoadingLevelError(level); });
  // The callbacks kept in subscriptions_ capture this object too. New ones belong in the same
  // list, because clearing it in OnDestroy is what ends them all.
  subscriptions_.emplace_back(GameManager::OnGameStartingEvent, [this] { loadLanguageInformation(); });
  // A status change that leaves the store unavailable does not refresh the level menus.
  subscriptions_.emplace_back(GameManager::OnStoreStatusChangedEvent, [this] {
    if (StoreManager* store = StoreManager::Instance(); store && store->IsStoreAvailable()) RefreshLevels();
  });
  subscriptions_.emplace_back(GameManager::OnLevelCompletedEvent, [this] { RefreshLevels(); });
  subscriptions_.emplace_back(StoreManager::OnCoinsBalanceChangedEvent, [this](int v) { OnCoinsBalanceChanged(v); });
  subscriptions_.emplace_back(UserSession::OnProfilePictureChangedEvent,
                              [this](const std::shared_ptr<Texture>& picture) { ShowProfilePicture(picture); });
  PanelService& panels = Panels();
  // These two reports are the source of open_panels_. Showing or hiding a panel does not touch
  // that map directly, so IsPanelOpen answers from what has been reported so far.
  subscriptions_.emplace_back(panels.OnPanelVisible, [this](const PanelReport& r) { PanelIsActivated({r.name, r.category}); });
  subscriptions_.emplace_back(panels.OnPanelHidden, [this](const PanelReport& r) { PanelWasDeactivated({r.name, r.category}); });
  RegisterActions();
  // An address the system took but could not open after all (the desktop's opener found no
  // browser) is told the same way as one refused at once.
  subscriptions_.emplace_back(engine().device().OnOpenUrlFailed, [this](const std::string& url) { ShowUrlNotOpened(url); });
  WantUpdate();
}

// Escape is polled here on each update, so it works whichever panel is open; EscapePressed decides
// what it means.
void MenuManager::Update() {
  if (engine().System<Input>().EscapeKeyPressed()) EscapePressed();
}

void MenuManager::Start() {
  // The same rule as in Awake, tested by comparing instances: a duplicate must not subscribe or
  // add listeners.
  if (Instance() != this) return;
  // Tracking starts empty here, so reports received between Awake and Start are not counted as
  // open panels.
  open_panels_.clear();
  subscriptions_.emplace_back(engine().OnApplicationPause, [this](bool paused) { ApplicationPaused(paused); });
  SetActive(quit_button_on_main_, true);
  SetActive(rate_us_button_on_main_, true);
  // The invitable friends' search field reports each change of its text.
  for (GameObject* o : engine().Objects(true))
    if (o->name() == "InvitableSearchField")
      if (auto* field = o->GetComponent<InputField>())
        field->onValueChanged.AddListener([this](const std::string& text) { InvitableFriendsSearch(text); });
  updateLoginInformation();
}

void MenuManager::OnDestroy() {
  // A null instance is let through as well, since the claim may already have been released when
  // the real manager is destroyed; only a different, live instance marks this one as the
  // duplicate.
  if (Instance() != nullptr && Instance() != this) return;  // a duplicate: it set nothing up
  subscriptions_.clear();
  // Another object may have registered itself since Awake, and its registration must survive this
  // one's destruction.
  if (FlowMenus::Get() == this) FlowMenus::Set(nullptr);
  DataController::SetCriticalErrorHandler(nullptr);
  UnregisterActions();
}

// An unset reference is skipped, so callers can pass bound fields without testing them first.
void MenuManager::SetActive(const Ref<GameObject>& object, bool on) {
  if (object) object->SetActive(on);
}

void MenuManager::SetText(const Ref<Text>& text, const std::string& value) {
  if (text) text->SetText(value);
}

// The overloads that take a name work in the manager's own category. The PanelElement overload
// uses the category it carries, which a close button needs when its panel belongs to another one.
void MenuManager::ShowPanel(std::string_view name) { Panels().ShowPanel(name, kCategory); }
void MenuManager::HidePanel(std::string_view name) { Panels().HidePanel(name, kCategory); }
void MenuManager::HidePanel(const PanelElement& element) { Panels().HidePanel(element.name, element.category); }

// --- language ------------------------------------------------------------------------------------

void MenuManager::loadLanguageInformation() {
  // The preference is read again rather than reusing the choice made in Awake, so a language
  // stored in between takes effect before the captions are written.
  Services& services = engine().System<Services>();
  language_ = ChooseInterfaceLanguage(services.prefs().GetString("Language"), services.language().Code());
  SetLanguage();
}

// Changes the language in memory and refreshes the captions, but does not write the "Language"
// preference. A caller that wants the choice to last must store it, or the next
// loadLanguageInformation replaces it.
void MenuManager::SetLanguage(InterfaceLanguage language) {
  language_ = language;
  SetLanguage();
}

void MenuManager::SetLanguage() {
  // The captions of the main-scene panels come from the localized texts; the texts composed
  // when a panel opens read Language directly.
  UserSession* session = UserSession::Get();
  LocalizedTexts::ApplyMainSceneCaptions(engine(), language_, session != nullptr && session->IsLoggedIn());
  // Runs after the general captions, so the wording chosen from the session is the last one
  // written on the sign-in buttons.
  ShowSignInOnButtons(session != nullptr && session->IsLoggedIn());
  // Raised last, so listeners find both the new language and the new captions in place.
  OnLanguageChangedEvent.Raise();
}

// --- main and pause menus --------------------------------------------------------------------------

void MenuManager::ShowMainMenu() {
  // Forgets which menu each panel covers. Otherwise a covering panel that finishes hiding later
  // would bring the pause menu up over the main menu.
  covered_menus_.clear();
  // Drops the locks left by earlier panels and by HideMainMenu or HideGamePausedMenu, which take a
  // lock and do not release it themselves.
  Panels().ResetBackKeyLock();
  ShowPanel("Background");
  ShowPanel("MainMenu");
}

void MenuManager::HideMainMenu() {
  // The lock is taken before the panels start to hide and stays until ShowMainMenu or
  // ShowGamePausedMenu resets it.
  Panels().LockBackKey();
  HidePanel("MainMenu");
  HidePanel("Background");
}

void MenuManager::ShowGamePausedMenu() {
  covered_menus_.clear();
  // Unlike ShowMainMenu, the back history is cleared too, so going back from the pause menu cannot
  // lead to panels opened before it.
  Panels().ClearBackHistory();
  Panels().ResetBackKeyLock();
  ShowPanel("Background");
  ShowPanel("GamePausedMenu");
}

void MenuManager::HideGamePausedMenu() {
  // As in HideMainMenu, the lock taken here is released by the reset when one of the two menus is
  // next shown.
  Panels().LockBackKey();
  HidePanel("GamePausedMenu");
  HidePanel("Background");
}

void MenuManager::HideLevelsPanel() { HidePanel("LevelsPanel"); }

// --- loading, information and error panels ---------------------------------------------------------

void MenuManager::ShowLoadingInfo(const LevelItem* levelItem, bool showProgress) {
  InterfaceLanguage l = language_;
  SetText(loading_title_, std::string(Localized(l, "Loading", "Chargement", "Cargando")));
  // Without a level the message is empty, and its text object is switched off below instead of
  // leaving a blank line.
  std::string message = levelItem ? Format(Localized(l, "Level {0}", "Niveau {0}", "Nivel {0}"), levelItem->Title()) : "";
  SetText(loading_msg_, message);
  if (loading_msg_) loading_msg_->gameObject().SetActive(levelItem != nullptr);
  if (progress_bar_) {
    // The bar and the percentage go back to zero on each opening, so the end value of the previous
    // loading does not flash up.
    progress_bar_->SetValue(0);
    progress_bar_->gameObject().SetActive(showProgress);
  }
  SetText(progress_text_, "0%");
  // Has to come before the loading panel is shown, because it hides whatever is visible and would
  // take the loading panel with it.
  hideAllActivePanels();
  ShowPanel("LoadingPanel");
}

// Scales the loader's value so that 0.9 counts as complete. For example 0.45 gives 0.5 and "50%",
// while 0.9 and anything above give "100%".
void MenuManager::UpdateLoadingProgress(float progress) {
  // Values that are not finite become 0: clamping does not remove a NaN, and rounding one to an
  // integer has no defined result. Infinity therefore shows 0%, not 100%.
  float v = std::isfinite(progress) ? std::clamp(progress / 0.9f, 0.0f, 1.0f) : 0.0f;
  if (progress_bar_) progress_bar_->SetValue(v);
  SetText(progress_text_, std::to_string(static_cast<int>(std::lround(v * 100.0f))) + "%");
}

void MenuManager::HideLoadingPanel(bool fromLevelLoading) {
  HidePanel("LoadingPanel");
  // The sound goes with the end of a level's loading only; other callers hide the panel silently.
  if (fromLevelLoading) Panels().PlayUiSound("Woosh Out");
}

// The starting, server and login notices share this one panel, so a later notice replaces the text
// of the earlier one and a single HideInfoPanel closes whichever is up.
void MenuManager::showInfoPanel(const std::string& title, const std::string& message) {
  SetText(info_title_, title);
  SetText(info_msg_, message);
  ShowPanel("InfoPanel");
}

void MenuManager::ShowStartingInfo() {
  InterfaceLanguage l = language_;
  showInfoPanel(std::string(Localized(l, "Starting", "Départ", "Iniciando")),
                std::string(Localized(l, "Please wait...", "SVP, attendez...", "Por favor espere...")));
}

void MenuManager::ShowVerifyingServerStatus() {
  InterfaceLanguage l = language_;
  showInfoPanel(std::string(Localized(l, "Initializing...", "Initialisation...", "Inicializando...")),
                std::string(Localized(l, "Server status...", "État du serveur...", "Estado del servidor...")));
}

void MenuManager::ShowVerifyingLoginStatus() {
  InterfaceLanguage l = language_;
  showInfoPanel(std::string(Localized(l, "Network", "Réseau", "Red")),
                std::string(Localized(l, "Verifying connection...", "Vérification de la connexion...",
                                      "Verificando la conexión...")));
}

void MenuManager::HideInfoPanel() { HidePanel("InfoPanel"); }

// The texts are set before the panel is shown, so it does not open with the previous error's
// words.
void MenuManager::showErrorMessage(const std::string& title, const std::string& message, const std::string& details) {
  SetText(error_title_, title);
  SetText(error_msg_, message);
  SetText(error_details_, details);
  ShowPanel("ErrorPanel");
}

// The common end of the critical errors below. The title and message are fixed and localized; what
// sets one error apart is the extra text, which goes both to the log and to the details line.
void MenuManager::ShowCriticalError(const std::string& extra) {
  InterfaceLanguage l = language_;
  Log::Error("critical error: " + extra);
  showErrorMessage(std::string(Localized(l, "Something goes wrong!", "Quelque chose ne va pas!", "Algo va mal!")),
                   std::string(Localized(l, "Please relaunch the application", "Veuillez relancer l'application",
                                         "Por favor reinicie la aplicación")),
                   extra);
  // The quit button is switched on here and not in showErrorMessage, so only critical errors ask
  // for it.
  SetActive(quit_button_on_error_, true);
}

void MenuManager::ShowCriticalLoginCanceled() {
  ShowCriticalError(std::string(Localized(language_, "Login canceled", "Connexion annulée", "Ingreso cancelado")));
}

// The error text is passed on as received, so unlike its neighbours this one may reach the player
// untranslated.
void MenuManager::ShowCriticalLoginError(const std::string& error) { ShowCriticalError(error); }

void MenuManager::ShowCriticalLoggedOut() {
  ShowCriticalError(std::string(Localized(language_, "Logged out", "Déconnecté", "Desconectado")));
}

// Also the handler that Awake installs in DataController. The level's title fills the placeholder,
// so a title of "7" reads "Error loading level 7" in English.
void MenuManager::ShowCriticalLoadingLevelError(const LevelItem& level) {
  ShowCriticalError(Format(Localized(language_, "Error loading level {0}", "Erreur lors du chargement du niveau {0}",
                                     "Error cargando el nivel {0}"),
                           level.Title()));
}

void MenuManager::HideErrorMessage() { HidePanel("ErrorPanel"); }

// --- messages --------------------------------------------------------------------------------------

void MenuManager::ShowMsgBox(const std::string& htmlMessage, const std::string& imageName) {
  // HideMsgBox gives this lock back, so a message box should be closed through it and not by
  // hiding the panel directly.
  Panels().LockBackKey();
  bool has_image = false;
  if (msg_box_image_) {
    if (!imageName.empty()) msg_box_image_->SetSprite("Sprites/" + imageName);
    // A name alone is not enough: the sprite must have produced a picture. Otherwise the image
    // object is switched off, which also keeps the previous message's picture from showing next to
    // this text.
    has_image = !imageName.empty() && msg_box_image_->HasPicture();
    msg_box_image_->gameObject().SetActive(has_image);
  }
  SetText(msg_box_text_, htmlMessage);
  ShowPanel("MsgBoxPanel");
}

void MenuManager::HideMsgBox() {
  // Releases the lock that ShowMsgBox took.
  Panels().UnlockBackKey();
  HidePanel("MsgBoxPanel");
}

void MenuManager::ShowQuickMessage(const std::string& message) { ShowQuickMessage(message, ""); }

void MenuManager::ShowQuickMessage(const std::string& message, const std::string& imageName) {
  // An empty message means "take the notice away", so callers can clear it through the same method
  // without leaving an empty box.
  if (message.empty()) {
    Panels().DismissNotice(kQuickMessageTemplate);
    return;
  }
  std::string icon = "Sprites/" + (imageName.empty() ? std::string("Info") : imageName);
  // All quick messages use one template, so dismissing by that template removes the current one
  // whoever raised it.
  Panels().PushNotice(kQuickMessageTemplate, kQuickMessageSeconds, true, "", message, icon);
}

void MenuManager::HideQuickMessage() { Panels().DismissNotice(kQuickMessageTemplate); }

// The amount is written into the three texts; nothing here reads or grants coins. If the starting
// balance changes elsewhere, these strings have to change with it.
void MenuManager::ShowCoins4Free() {
  ShowMsgBox(std::string(Localized(
                 language_, "<b>Welcome!</b>\nYou have 10 free coins to start enjoying this amazing game!",
                 "<b>Bienvenue!</b>\nVous avez 10 pièces gratuites pour commencer à profiter de ce jeu incroyable!",
                 "<b>¡Bienvenido!</b>\nTienes 10 monedas gratis para empezar a disfrutar de este increíble juego!")),
             "GoldCoin");
}

void MenuManager::ShowNoEnoughCoins() {
  ShowQuickMessage(std::string(Localized(language_, "There are not enough coins.", "Il n'y a pas assez de pièces.",
                                         "No hay suficientes monedas.")),
                   "GoldCoin");
}

// Tells the player about a problem with saved data as a quick notice, so play is not interrupted.
// The repaired save is good news and keeps the default icon, while the other cases use "Stop".
// There is no default branch: a new SaveNotice value shows nothing until it gets its own case.
void MenuManager::ShowSaveNotice(SaveNotice notice) {
  switch (notice) {
    case SaveNotice::ResultNotSaved:
      ShowQuickMessage(std::string(Localized(language_, "Your result could not be saved. Trying again...",
                                             "Votre résultat n'a pas pu être enregistré. Nouvel essai...",
                                             "No se pudo guardar tu resultado. Reintentando...")),
                       "Stop");
      return;
    case SaveNotice::CoinsNotSaved:
      ShowQuickMessage(std::string(Localized(language_, "Your coins could not be saved. Trying again...",
                                             "Vos pièces n'ont pas pu être enregistrées. Nouvel essai...",
                                             "No se pudieron guardar tus monedas. Reintentando...")),
                       "Stop");
      return;
    case SaveNotice::SaveRepaired:
      ShowQuickMessage(std::string(Localized(language_, "A damaged save was repaired.",
                                             "Une sauvegarde endommagée a été réparée.",
                                             "Se reparó una partida guardada dañada.")));
      return;
    case SaveNotice::SaveUnreadable:
      ShowQuickMessage(std::string(Localized(language_, "Some saved results could not be read. They are left as they are.",
                                             "Certains résultats enregistrés n'ont pas pu être lus. Ils restent tels quels.",
                                             "No se pudieron leer algunos resultados guardados. Se dejan como están.")),
                       "Stop");
      return;
    case SaveNotice::ResultsMissing:
      ShowQuickMessage(std::string(Localized(language_, "Some saved results were missing. Those levels stay open.",
                                             "Certains résultats enregistrés manquaient. Ces niveaux restent ouverts.",
                                             "Faltaban algunos resultados guardados. Esos niveles siguen abiertos.")),
                       "Stop");
      return;
    case SaveNotice::CoinsNotRestored:
      ShowQuickMessage(
          std::string(Localized(language_, "Your saved coins were damaged. They are taken from the game server when it answers.",
                                "Vos pièces enregistrées étaient endommagées. Elles sont reprises du serveur du jeu dès qu'il répond.",
                                "Tus monedas guardadas estaban dañadas. Se toman del servidor del juego en cuanto responda.")),
          "Stop");
      return;
    case SaveNotice::SettingsNotRestored:
      ShowQuickMessage(std::string(Localized(language_, "Some saved settings were damaged and are back to their defaults.",
                                             "Certains réglages enregistrés étaient endommagés et ont repris leur valeur par défaut.",
                                             "Algunos ajustes guardados estaban dañados y volvieron a sus valores predeterminados.")),
                       "Stop");
      return;
    case SaveNotice::StorageFull:
      ShowQuickMessage(std::string(Localized(
                           language_, "The browser's storage is full: your progress lasts only while this page is open.",
                           "Le stockage du navigateur est plein : votre progression ne dure que tant que cette page est ouverte.",
                           "El almacenamiento del navegador está lleno: tu progreso solo dura mientras esta página esté abierta.")),
                       "Stop");
      return;
    case SaveNotice::NoStorage:
      ShowQuickMessage(std::string(Localized(
                           language_, "This browser keeps nothing for this page (private window?): your progress lasts only while it is open.",
                           "Ce navigateur ne garde rien pour cette page (fenêtre privée ?) : votre progression ne dure que tant qu'elle est ouverte.",
                           "Este navegador no guarda nada para esta página (¿ventana privada?): tu progreso solo dura mientras esté abierta.")),
                       "Stop");
      return;
  }
}

void MenuManager::ShowOfflineUE() {
  ShowMsgBox(std::string(Localized(
                 language_, "The store is offline, level cannot be unlocked!  Check your internet connection.",
                 "Le magasin est hors ligne, le niveau ne peut pas être débloqué!  Vérifiez l'Internet.",
                 "La tienda está fuera de línea, el nievel no se puede desbloquear!  Verifique la conexión a internet.")),
             "Stop");
}

namespace {
// Shared by ShowStoreIsOfflineMessage and ShowNoBallsLeft, so both describe the offline store in
// the same words.
std::string_view StoreOfflineText(InterfaceLanguage language) {
  return Localized(language, "The store is offline, transactions are not available.  Check your internet connection.",
                   "Le magasin est hors ligne, les transactions ne sont pas disponibles.  Vérifiez l'Internet.",
                   "La tienda está fuera de línea, las transacciones no están disponibles.  Verifique la conexión a internet.");
}
}  // namespace

void MenuManager::ShowStoreIsOfflineMessage() { ShowMsgBox(std::string(StoreOfflineText(language_)), "GoldCoinNoDisp"); }

// Singular and plural are separate texts because the noun changes in each language. A count of 3
// gives "Invitation sent to 3 friends.", 1 uses the singular sentence, and zero or a negative
// count gives "Invitation sent." without a number.
void MenuManager::ShowInvitationsSent(int count) {
  std::string text;
  if (count == 1) {
    text = Localized(language_, "Invitation sent to 1 friend.", "Invitation envoyée à 1 ami.", "Invitación enviada a 1 amigo.");
  } else if (count > 1) {
    const std::string n = std::to_string(count);
    text = std::string(Localized(language_, "Invitation sent to ", "Invitation envoyée à ", "Invitación enviada a ")) + n +
           std::string(Localized(language_, " friends.", " amis.", " amigos."));
  } else {
    text = Localized(language_, "Invitation sent.", "Invitation envoyée.", "Invitación enviada.");
  }
  ShowQuickMessage(text);
}

// With the store offline the reason needs reading, so it goes into a message box the player
// closes. Otherwise a passing notice tells from which level balls can be bought.
void MenuManager::ShowNoBallsLeft(bool storeOffline) {
  const std::string none(Localized(language_, "No balls of this colour left.", "Plus de ballons de cette couleur.",
                                   "No quedan balones de este color."));
  if (storeOffline) {
    ShowMsgBox("<b>" + none + "</b>\n" + std::string(StoreOfflineText(language_)), "GoldCoinNoDisp");
    return;
  }
  ShowQuickMessage(none + " " + std::string(Localized(language_, "Balls can be bought from the second level on.",
                                                      "Les ballons s'achètent à partir du deuxième niveau.",
                                                      "Los balones se compran a partir del segundo nivel.")),
                   "Stop");
}

void MenuManager::ShowEpisodeUnlocked() {
  ShowQuickMessage(std::string(Localized(language_, "Episode unlocked.  Enjoy it!", "Episode déverrouillé. Profitez-en!",
                                         "Episodio desbloqueado. ¡Disfrútalo!")));
}

// Both balance texts are written each time, whichever panel is open, so neither shows an old
// amount when its panel appears.
void MenuManager::OnCoinsBalanceChanged(int balance) {
  SetText(coins_balance_on_main_text_, std::to_string(balance));
  SetText(coins_balance_on_levels_text_, std::to_string(balance));
}

// --- sign-in ---------------------------------------------------------------------------------------

void MenuManager::updateLoginInformation() {
  // Without a session the player counts as signed out: the captions and pictures follow that, but
  // the two sign-in buttons keep the visibility they had.
  bool signed_in = false;
  std::string name;
  if (UserSession* session = UserSession::Get()) {
    signed_in = session->IsLoggedIn();
    name = session->PlayerName();
    SetActive(login_button_fb_, !signed_in);
    SetActive(logout_button_fb_, signed_in);
  }
  // Must run before the name is put above the message below, since it writes the sign-in panel's
  // texts and would overwrite that line.
  LocalizedTexts::SetLoginPanelTexts(engine(), language_, signed_in);
  ShowSignInOnButtons(signed_in);
  // Signed in: the player's name above the sign-in message.
  if (signed_in && !name.empty() && login_panel_message_text_)
    SetText(login_panel_message_text_,
            "<b>" + name + "</b>\n" + std::string(LocalizedTexts::LoginPanelMessage(language_, true)));
  // The pictures of the main and pause screens show who is signed in (the sign-in panel's own
  // picture keeps the scene's visibility: it sits under the log-out button).
  for (const Ref<UiImage>& image : {user_image_on_main_menu_, user_image_on_playing_menu_})
    if (image) image->gameObject().SetActive(signed_in);
  // Raised after the buttons, captions and pictures are up to date, so listeners see a consistent
  // state.
  OnLoginInformationUpdateEvent.Raise();
}

void MenuManager::ShowSignInOnButtons(bool signed_in) {
  // Signed in, the pause menu's and the social panel's sign-in button signs out: it says so.
  for (std::string_view caption : {"LoginButtonOnPlayingText", "LoginButtonText"})
    LocalizedTexts::SetCaption(engine(), caption,
                               signed_in ? LocalizedTexts::Get("LogoutButtonFBText", language_)
                                         : LocalizedTexts::Get(caption, language_));
}

void MenuManager::ShowProfilePicture(const std::shared_ptr<Texture>& picture) {
  for (const Ref<UiImage>& image : {user_image_on_login_, user_image_on_main_menu_, user_image_on_playing_menu_}) {
    if (!image) continue;
    // A texture without pixels is treated like no picture at all, so a failed or unfinished image
    // falls back to the placeholder.
    if (picture && picture->HasPixels()) {
      image->SetPicture(picture);
    } else {
      // The earlier player's picture is taken off first, then the placeholder sprite is set in its
      // place.
      image->SetPicture(nullptr);
      image->SetSprite("Sprites/UI/User");
    }
  }
}

void MenuManager::LoginCompleted() {
  updateLoginInformation();
  // The sign-in display changes at once, but the level menus are refreshed only after the delay.
  engine().scheduler().After(this, kRefreshAfterLogin, [this] { RefreshLevels(); });
}

// Takes down whatever quick message is up, including one that has nothing to do with signing in,
// because they share a template.
void MenuManager::LoginCanceled() {
  updateLoginInformation();
  Panels().DismissNotice(kQuickMessageTemplate);
}

// An empty error still updates the sign-in display but raises no notice.
void MenuManager::LoginError(const std::string& error) {
  updateLoginInformation();
  // The network's own text says what went wrong (often in English only); the player's language
  // says that it was the sign-in.
  if (!error.empty())
    ShowQuickMessage(std::string(Localized(language_, "Sign-in failed: ", "Échec de la connexion : ",
                                           "No se pudo iniciar sesión: ")) +
                         error,
                     "Stop");
}

void MenuManager::LogoutCompleted() { updateLoginInformation(); }

// --- covering panels -------------------------------------------------------------------------------

void MenuManager::ShowPodiumPanel() {
  Panels().LockBackKey();
  // What is open is noted before anything is hidden, because ClosePodiumPanel restores from these
  // flags alone.
  restore_levels_panel_after_ = IsPanelOpen("LevelsPanel");
  if (restore_levels_panel_after_) {
    // With the levels panel open, the main menu is not brought back by the podium; the levels
    // panel is the one that returns. The pause menu is still checked separately, as it may be open
    // as well.
    restore_main_menu_after_ = false;
    restore_game_paused_menu_after_ = IsPanelOpen("GamePausedMenu");
  } else {
    // Without the levels panel, at most one of the two menus is restored, and the main menu takes
    // precedence.
    restore_main_menu_after_ = IsPanelOpen("MainMenu");
    restore_game_paused_menu_after_ = !restore_main_menu_after_ && IsPanelOpen("GamePausedMenu");
  }
  ShowPanel("PodiumPanel");
  // The levels panel may itself cover the pause menu: that menu stays away while the podium is
  // up (hiding the levels panel would bring it back under the podium) and the levels panel covers
  // it again when it comes back.
  if (auto it = covered_menus_.find("LevelsPanel"); restore_levels_panel_after_ && it != covered_menus_.end()) {
    podium_covered_menu_ = it->second;
    // The entry has to go before the levels panel is hidden, as PanelWasDeactivated would
    // otherwise find it and show the pause menu.
    covered_menus_.erase(it);
  }
  if (restore_levels_panel_after_) HidePanel("LevelsPanel");
  if (restore_main_menu_after_) HidePanel("MainMenu");
  if (restore_game_paused_menu_after_) HidePanel("GamePausedMenu");
}

// Undoes ShowPodiumPanel from the recorded flags. They are not cleared here but overwritten by the
// next opening, so this should follow a matching ShowPodiumPanel.
void MenuManager::ClosePodiumPanel() {
  Panels().UnlockBackKey();
  HidePanel("PodiumPanel");
  if (restore_levels_panel_after_) ShowPanel("LevelsPanel");
  if (!podium_covered_menu_.empty()) {
    // Puts the link between the levels panel and its menu back, so closing the levels panel later
    // returns to the pause menu as it would have without the podium.
    if (restore_levels_panel_after_) covered_menus_["LevelsPanel"] = podium_covered_menu_;
    podium_covered_menu_.clear();
  }
  if (restore_main_menu_after_) ShowPanel("MainMenu");
  if (restore_game_paused_menu_after_) ShowPanel("GamePausedMenu");
}

void MenuManager::ShowHelp() {
  Panels().LockBackKey();
  // Help uses the same two flags as the podium, so the code relies on one of them being closed
  // before the other opens. Like there, the flags are set before the menus are hidden.
  restore_main_menu_after_ = IsPanelOpen("MainMenu");
  restore_game_paused_menu_after_ = !restore_main_menu_after_ && IsPanelOpen("GamePausedMenu");
  ShowPanel("Help1");
  if (restore_main_menu_after_) HidePanel("MainMenu");
  if (restore_game_paused_menu_after_) HidePanel("GamePausedMenu");
}

// Takes the name of the help page being closed, which need not be the "Help1" that ShowHelp
// opened. Whichever page it is, one lock is released and the recorded menu comes back.
void MenuManager::HideHelp(const std::string& elementName) {
  Panels().UnlockBackKey();
  HidePanel(elementName);
  if (restore_main_menu_after_) ShowPanel("MainMenu");
  if (restore_game_paused_menu_after_) ShowPanel("GamePausedMenu");
}

void MenuManager::ShowInvitableFriendsPanel() {
  if (Panels().IsPanelVisible("InvitableFriendsPanel", kCategory)) return;  // its retry: the lock is held
  Panels().LockBackKey();
  ShowPanel("InvitableFriendsPanel");
}

// Closing also reaches the session: once the panel is reported hidden, PanelWasDeactivated calls
// HideInvitableFriends.
void MenuManager::CloseInvitableFriendsPanel() {
  Panels().UnlockBackKey();
  HidePanel("InvitableFriendsPanel");
}

void MenuManager::InvitableFriendsSelectAllChanged(bool value) {
  if (UserSession* session = UserSession::Get()) session->InvitableFriendsSelectAll(value);
}

void MenuManager::InviteSelectedFriends() {
  if (UserSession* session = UserSession::Get()) session->InviteSelectedFriends();
}

// Opens a panel in place of the pause menu when that menu is open, and otherwise simply shows it.
// The pause menu returns through PanelWasDeactivated, so the panel can be closed in whatever way
// its own button uses.
void MenuManager::ShowPanelOverMenus(const std::string& name) {
  if (name.empty()) return;
  if (IsPanelOpen("GamePausedMenu")) {
    // Keyed by the covering panel, so each one remembers its own menu and several can be tracked
    // at once.
    covered_menus_[name] = "GamePausedMenu";
    ShowPanel(name);
    HidePanel("GamePausedMenu");
    return;
  }
  ShowPanel(name);
}

void MenuManager::CloseLevelsPanel() {
  // Read before the hide, so the choice of what to show next does not depend on when the hidden
  // report arrives.
  const bool covers_a_menu = covered_menus_.contains("LevelsPanel");
  HidePanel("LevelsPanel");
  if (!covers_a_menu) {
    ShowPanel("MainMenu");
    return;
  }
  // Shown again at once (not at the end of the hide animation), as the main menu would be.
  ShowPanel(covered_menus_["LevelsPanel"]);
  // Removed here so that the report at the end of the hide animation does not show the same menu a
  // second time.
  covered_menus_.erase("LevelsPanel");
}

// True when a current level exists and the active scene is neither the main scene nor "GameStart".
// A true result also guarantees that GameManager has an instance, which ApplicationPaused and
// EscapePressed rely on when they call it without a test.
bool MenuManager::LevelIsOnScreen() const {
  GameManager* game = GameManager::Instance();
  const std::string& scene = engine().scenes().activeSceneName();
  return game != nullptr && game->CurrentLevel() != nullptr && scene != GameManager::kMainScene && scene != "GameStart";
}

// Asks the panel service directly, by name and in any category, while IsPanelOpen answers from the
// reports collected in open_panels_.
bool MenuManager::IsShown(std::string_view name) const {
  for (Panel* panel : Panels().VisiblePanels())
    if (panel->panelName() == name) return true;
  return false;
}

// Pauses a running level when the application goes to the background, and resumes it on return
// only if that pause was made here. A level the player had paused before stays paused.
void MenuManager::ApplicationPaused(bool paused) {
  if (paused) {
    // Only a level being played with nothing over it: a dialog already holds it (and the
    // menus have nothing to pause).
    bool open = false;
    // Notices do not count as something over the level, so a passing quick message does not
    // prevent the pause.
    for (Panel* panel : Panels().VisiblePanels()) open = open || !panel->isNoticeTemplate();
    paused_by_application_ = LevelIsOnScreen() && !open;
    if (paused_by_application_) GameManager::Instance()->PauseGame();
    return;
  }
  // Back with the pause menu still as the hiding left it: the level goes on by itself.
  const bool resume = paused_by_application_ && IsShown("GamePausedMenu");
  // Cleared before resuming, so one trip to the background can resume the level at most once.
  paused_by_application_ = false;
  if (resume) ResumeLevel();
}

// Works from the topmost panel down: kept panels ignore the key, no panel at all pauses a running
// level, the pause menu resumes it, and any other panel is left through its own button.
void MenuManager::EscapePressed() {
  PanelService& panels = Panels();
  Panel* top = panels.TopmostPanel();  // the one drawn over the others (notices are not panels here)
  const std::string name = top ? top->panelName() : std::string();
  // Panels Escape leaves alone: the menu underneath everything, and those that wait or stop.
  static constexpr std::string_view kKept[] = {"Background", "MainMenu", "LoadingPanel", "InfoPanel", "ErrorPanel"};
  if (top != nullptr && std::find(std::begin(kKept), std::end(kKept), name) != std::end(kKept)) {
    // "Background" is in the kept list but gets its own treatment: alone on top, it counts as
    // nothing being open. The other kept panels swallow the key.
    if (name != "Background") return;
    top = nullptr;  // the pause menu's backdrop alone (on its way between panels): as no panel
  }
  if (top == nullptr) {
    // Nothing open over a level being played: Escape pauses it.
    if (LevelIsOnScreen()) GameManager::Instance()->PauseGame();
    return;
  }
  if (name == "GamePausedMenu") {
    ResumeLevel();
    return;
  }
  // What the panel's own button for leaving it does, so every rule of that button holds.
  static constexpr std::string_view kLeavingButtons[] = {"CloseButton", "BackButton", "SettingsCloseButton", "OkButton",
                                                         "UnlockLevelNoButton"};
  // The order of the names is the order of preference: a panel with both a "CloseButton" and an
  // "OkButton" is closed by the first. Hidden or disabled buttons are passed over and the next
  // name is tried.
  for (std::string_view button_name : kLeavingButtons) {
    Button* found = nullptr;
    top->gameObject().VisitTree([&](GameObject& o) {
      if (found == nullptr && o.name() == button_name && o.activeInHierarchy())
        if (Button* b = o.GetComponent<Button>(); b && b->interactable()) found = b;
      return found == nullptr;
    });
    if (found != nullptr) {
      // Clicking instead of hiding runs the button's registered action, so lock release, restored
      // menus and session calls happen as they do for a real press.
      found->Click();
      return;
    }
  }
  // Reached when the panel has no usable leaving button. It is hidden directly, and a menu it
  // covers still returns through the hidden report.
  panels.HidePanel(*top);
}

void MenuManager::InvitableFriendsSearch(const std::string& search) {
  // The select-all toggle of the panel goes off with the friends' panel content (online issue).
  if (UserSession* session = UserSession::Get()) session->InvitableFriendsSearch(search);
}

// --- panel reports and close dispatch --------------------------------------------------------------

void MenuManager::PanelIsActivated(const PanelElement& element) {
  // An entry already there is kept, so a panel reported visible twice is tracked once and a single
  // hidden report removes it. The event below is raised both times.
  open_panels_.try_emplace(element.name, element);
  OnPanelWasActivatedEvent.Raise();
}

void MenuManager::PanelWasDeactivated(const PanelElement& element) {
  // A name that is not tracked is tolerated, because hideAllActivePanels may have emptied the map
  // before this report arrives.
  if (auto it = open_panels_.find(element.name); it != open_panels_.end()) open_panels_.erase(it);
  if (auto it = covered_menus_.find(element.name); it != covered_menus_.end()) {
    // Copied before the erase, which destroys the string the iterator points to. Erasing before
    // ShowPanel also leaves the map settled if showing triggers further reports.
    const std::string menu = it->second;
    covered_menus_.erase(it);
    ShowPanel(menu);
  }
  if (UserSession* session = UserSession::Get()) {
    // Tied to the hidden report and not to the close methods, so the session is told however the
    // panel was closed.
    if (element.name == "PodiumPanel") session->HidePodium();
    if (element.name == "InvitableFriendsPanel") session->HideInvitableFriends();
  }
  // Raised once no tracked panel remains, not for each panel that closes.
  if (open_panels_.empty()) OnPanelWasDeactivatedEvent.Raise();
}

void MenuManager::hideAllActivePanels() {
  covered_menus_.clear();  // nothing comes back over the loading panel
  // Without this, a podium closed later would link the levels panel to a menu from before the
  // loading.
  podium_covered_menu_.clear();
  PanelService& panels = Panels();
  for (Panel* panel : panels.VisiblePanels()) panels.HidePanel(*panel);
  // Emptied at once, without waiting for the hidden reports; any that arrive later find no entry
  // to remove.
  open_panels_.clear();
  OnPanelWasDeactivatedEvent.Raise();
}

// Decides how a panel closes by its name: some must give back a lock or restore menus, and the
// rest are simply hidden.
void MenuManager::CloseButtonPressedOnPanel(const PanelElement& element) {
  const std::string& name = element.name;
  // Showing the pause menu resets the back-key lock to 0, so the lock cannot gate its own close
  // button: it closes whatever the lock.
  if (name == "GamePausedMenu") {
    HideGamePausedMenu();
    return;
  }
  // Past the pause menu, a close button acts only while the back key is locked. Podium, help and
  // invitable friends hold a lock while open and release it on closing, so if theirs was the last
  // one, a second press during the hide animation does nothing and cannot release or restore
  // twice.
  if (Panels().BackKeyUnlocked()) return;
  if (name == "InvitableFriendsPanel") {
    CloseInvitableFriendsPanel();
  } else if (name == "PodiumPanel") {
    ClosePodiumPanel();
  } else if (name.size() == 5 && name.starts_with("Help") && name[4] >= '1' && name[4] <= '5') {
    // Covers "Help1" to "Help5" exactly. A name such as "Help6" or "Help10" fails the test and
    // falls through to the plain hide, without unlocking or restoring a menu.
    HideHelp(name);
  } else {
    // Uses the element's own category, since the button's panel may lie outside the manager's.
    HidePanel(element);
  }
}

std::vector<std::string> MenuManager::OpenPanelNames() const {
  std::vector<std::string> names;
  for (const auto& [name, element] : open_panels_) names.push_back(name);
  return names;
}

bool MenuManager::IsPanelOpen(std::string_view name) const { return open_panels_.find(name) != open_panels_.end(); }

// --- commands and links ----------------------------------------------------------------------------

std::string MenuManager::LinkFor(std::string_view command) const {
  // Builds the address for a command from the current settings. The result is empty for a command
  // it does not know, so a new link command needs a line here as well as in UtilityButtonPressed.
  const Settings& s = Settings::Current();
  InterfaceLanguage l = language_;
  // Picks the address form by the store the settings name. Only the "samsung" form uses the second
  // id; any value other than "samsung" or "amazon", an empty one included, takes the last form.
  auto store_page = [&](const std::string& package, const std::string& samsung) {
    if (s.app_store == "samsung") return "samsungapps://ProductDetail/" + samsung;
    if (s.app_store == "amazon") return "amzn://apps/android?p=" + package;
    return "market://details?id=" + package;
  };
  if (command == "rateus") return store_page(s.app_id, s.app_samsung_id);
  if (command == "goToKelvo") return store_page(s.kelvo_package, s.kelvo_samsung);
  if (command == "goToMirrat") return store_page(s.mirrat_package, s.mirrat_samsung);
  if (command == "goToPellam") return s.maker_site + std::string(Localized(l, "/index.php", "/index-fr.php", "/index-es.php"));
  if (command == "goToPellamPrivacy")
    return s.maker_privacy_site + std::string(Localized(l, "/privacy.php", "/privacy-fr.php", "/privacy-es.php"));
  if (command == "goToFacebookPrivacy")
    return std::string(Localized(l, s.facebook_privacy_en, s.facebook_privacy_fr, s.facebook_privacy_es)) + "/about/privacy";
  if (command == "goToGooglePrivacy") return s.google_privacy + "/privacy?hl=" + std::string(LanguageCode(l));
  return {};
}

// A refusal known at once is handled here; one discovered later comes through OnOpenUrlFailed.
// Both end in ShowUrlNotOpened, so the player sees the same panel.
void MenuManager::OpenUrl(const std::string& url) {
  if (engine().device().OpenUrl(url)) return;
  Log::Warning("MenuManager: the system could not open " + url);
  ShowUrlNotOpened(url);
}

void MenuManager::ShowUrlNotOpened(const std::string& url) {
  // Without a browser (or the store's application) the button would seem dead: say so, and give
  // the address to open by hand. The panel stays until the player closes it.
  Log::Warning("MenuManager: no browser opened " + url + " (the BROWSER variable chooses one; see the README)");
  // Kept whole for CopyPageAddress, because the text on the panel may be shortened and could not
  // be copied back into a working address.
  page_not_opened_url_ = url;
  if (Text* t = PanelText("PageNotOpenedAddress")) {
    // An address is data, so anything in it that looks like markup must appear as written.
    // ShortAddress measures with rich text off for the same reason.
    t->SetRichText(false);
    t->SetText(ShortAddress(url, *t));
  }
  // Puts the button's normal caption back, as CopyPageAddress may have changed it the last time
  // the panel was open.
  if (Text* t = PanelText("PageNotOpenedCopyText"))
    t->SetText(std::string(LocalizedTexts::Get("PageNotOpenedCopyText", language_)));
  ShowPanel("PageNotOpenedPanel");
}

std::string MenuManager::ShortAddress(const std::string& url, const Text& text) {
  // A sign-in address runs long: the panel shows the page on one line and the beginning of its
  // query on the next, each cut to the box (the copy is whole).
  const auto* rect = text.gameObject().GetComponent<RectTransform>();
  // Without a rectangle the width stays 0, which the helper below takes as "unknown" and leaves
  // the lines uncut.
  const float width = rect != nullptr ? rect->size().x : 0;
  TextStyle style = text.style();
  style.richText = false;
  auto fit = [&](const std::string& line) {
    if (width <= 0 || TextLayout::MeasureWidth(line, style) <= width) return line;
    // Counted in decoded characters, not bytes, so a cut cannot split a multi-byte UTF-8
    // character.
    const size_t length = Utf8::Decode(line).size();
    // Tries the longest beginning first and drops one character at a time, so the first that fits
    // together with the ellipsis is the longest possible. If not even one character fits, the
    // ellipsis stands alone.
    for (size_t n = length; n > 0; --n) {
      std::string cut = Utf8::Truncate(line, n) + "…";
      if (TextLayout::MeasureWidth(cut, style) <= width) return cut;
    }
    return std::string("…");
  };
  const size_t query = url.find('?');
  if (query == std::string::npos) return fit(url);
  // The question mark begins the second line: "page?a=1" is shown as "page" and "?a=1". Each part
  // is cut on its own, so a long query does not shorten the page.
  return fit(url.substr(0, query)) + "\n" + fit(url.substr(query));
}

void MenuManager::CopyPageAddress() {
  // Nothing is sent to the clipboard when no address has been recorded; that counts as a failure,
  // like a refusal by the device, and the button's caption says so.
  const bool copied = !page_not_opened_url_.empty() && engine().device().SetClipboardText(page_not_opened_url_);
  if (!copied) Log::Warning("MenuManager: the address could not be put on the clipboard");
  if (Text* t = PanelText("PageNotOpenedCopyText"))
    t->SetText(copied ? std::string(Localized(language_, "Copied", "Copiée", "Copiada"))
                      : std::string(Localized(language_, "No clipboard", "Pas de presse-papiers", "Sin portapapeles")));
}

Text* MenuManager::PanelText(std::string_view name) const {
  // Panels wait hidden: their texts are found among inactive objects too.
  GameObject* o = engine().System<UiSystem>().FindElement(name);
  return o != nullptr ? o->GetComponent<Text>() : nullptr;
}

// Handles the buttons that share one action and differ by their argument. The tests run in order:
// "loginOrLogout" signs out when someone is signed in, and only otherwise reaches the sign-in
// branch. An argument that matches nothing is ignored.
void MenuManager::UtilityButtonPressed(const std::string& param) {
  if (param == "quit") {
    engine().Quit(0);
  } else if (param == "logout") {
    if (UserSession* session = UserSession::Get()) session->LogOut();
  } else if (param == "loginOrLogout" && UserSession::Get() != nullptr && UserSession::Get()->IsLoggedIn()) {
    // The pause menu's and the social panel's one sign-in button: signed in, it signs out, and says so.
    UserSession::Get()->LogOut();
    ShowQuickMessage(std::string(Localized(language_, "Logged out", "Déconnecté", "Desconectado")));
  } else if (param == "loginFB" || param == "loginOrLogout") {
    if (UserSession* session = UserSession::Get(); session && session->CanSignIn()) {
      session->LogInWithFB();
    } else {
      // This build has no social sign-in: say so rather than let the button do nothing.
      Log::Warning("MenuManager: sign-in asked for, but this build has no social sign-in");
      ShowQuickMessage(std::string(Localized(language_, "Sign-in is not available in this version.",
                                             "La connexion n'est pas disponible dans cette version.",
                                             "El inicio de sesión no está disponible en esta versión.")));
    }
  } else if (param == "shareApp") {
    if (UserSession* session = UserSession::Get()) session->ShareApp();
  } else if (param == "shareNative") {
    NativeShare::shareNative(engine(), this, language_);
  } else if (param == "showHelp") {
    ShowHelp();
  } else if (param == "hideMsgBox") {
    HideMsgBox();
  } else if (param == "rateus") {
    OpenUrl(LinkFor(param));
    const std::string& store = Settings::Current().app_store;
    // Follows the same fallback as LinkFor, so any store other than the two named is recorded as
    // "google". The event is recorded whether or not the address could be opened.
    std::string type = store == "samsung" ? "samsung" : store == "amazon" ? "amazon" : "google";
    engine().System<Services>().analytics().Record("RateUsCalled", {{"type", type}});
  } else if (param == "goToKelvo" || param == "goToMirrat" || param == "goToPellam" || param == "goToPellamPrivacy" ||
             param == "goToFacebookPrivacy" || param == "goToGooglePrivacy") {
    OpenUrl(LinkFor(param));
  }
}

// This and the four commands after it pass the press on to the game manager and do nothing when
// there is none.
void MenuManager::ResumeLevel() {
  if (GameManager* game = GameManager::Instance()) game->ResumeLevel();
}
void MenuManager::RestartLevel() {
  if (GameManager* game = GameManager::Instance()) game->RestartLevel();
}
void MenuManager::NextLevel() {
  if (GameManager* game = GameManager::Instance()) game->NextLevelButtonPressed();
}
void MenuManager::PrevLevel() {
  if (GameManager* game = GameManager::Instance()) game->PreviousLevelButtonPressed();
}
void MenuManager::AbandonLevel() {
  if (GameManager* game = GameManager::Instance()) game->AbandonLevel();
}

void MenuManager::OpenDataURL() {
  // The analytics sink here is a local file: it has no data-privacy page to offer.
  Log::Warning("Failed to get data privacy page URL: the analytics service offers no data-privacy page");
}

namespace {
// The panel a button belongs to: its nearest Panel ancestor.
PanelElement PanelOf(Component& sender, std::string_view argument) {
  // An argument from the data names the panel outright and is assumed to be in the manager's
  // category. Otherwise the nearest enclosing panel supplies its own name and category. With
  // neither, the name is empty, which the close action reports in the log.
  if (!argument.empty()) return {std::string(argument), std::string(MenuManager::kCategory)};
  if (Panel* panel = sender.gameObject().GetComponentInParent<Panel>()) return {panel->panelName(), panel->category()};
  return {};
}
}  // namespace

// Ties the action names used in the data files to the methods above. Each callback captures this
// object, so a name added here must also be added to UnregisterActions.
void MenuManager::RegisterActions() {
  UiSystem& ui = engine().System<UiSystem>();
  // Adds the prefix, so the names below appear in the data as, for example,
  // "MenuManager.ShowHelp".
  auto add = [&](std::string_view name, UiSystem::Action action) {
    ui.RegisterAction(std::string(kActionPrefix) + std::string(name), std::move(action));
  };
  add("UtilityButtonPressed", [this](Component&, std::string_view arg) { UtilityButtonPressed(std::string(arg)); });
  add("CloseButtonPressedOnPanel", [this](Component& sender, std::string_view arg) {
    PanelElement element = PanelOf(sender, arg);
    if (element.name.empty())
      Log::Warning("MenuManager: a close button outside any panel (" + sender.gameObject().Path() + ")");
    else
      CloseButtonPressedOnPanel(element);
  });
  add("ShowHelp", [this](Component&, std::string_view) { ShowHelp(); });
  // Without an argument the page to close is the panel that holds the button, so each help page
  // can use the same action.
  add("HideHelp", [this](Component& sender, std::string_view arg) { HideHelp(PanelOf(sender, arg).name); });
  add("HideMsgBox", [this](Component&, std::string_view) { HideMsgBox(); });
  add("HideErrorMessage", [this](Component&, std::string_view) { HideErrorMessage(); });
  add("HideQuickMessage", [this](Component&, std::string_view) { HideQuickMessage(); });
  add("ResumeLevel", [this](Component&, std::string_view) { ResumeLevel(); });
  add("RestartLevel", [this](Component&, std::string_view) { RestartLevel(); });
  add("NextLevel", [this](Component&, std::string_view) { NextLevel(); });
  add("PrevLevel", [this](Component&, std::string_view) { PrevLevel(); });
  add("AbandonLevel", [this](Component&, std::string_view) { AbandonLevel(); });
  add("OpenDataURL", [this](Component&, std::string_view) { OpenDataURL(); });
  add("ShowPodiumPanel", [this](Component&, std::string_view) { ShowPodiumPanel(); });
  add("ShowInvitableFriendsPanel", [this](Component&, std::string_view) {
    // The user manager loads the list the first time and opens the panel.
    if (UserSession* session = UserSession::Get())
      session->ShowInvitableFriends();
    else
      ShowInvitableFriendsPanel();
  });
  add("InviteSelectedFriends", [this](Component&, std::string_view) { InviteSelectedFriends(); });
  add("ShowPanelOverMenus", [this](Component&, std::string_view arg) { ShowPanelOverMenus(std::string(arg)); });
  add("CloseLevelsPanel", [this](Component&, std::string_view) { CloseLevelsPanel(); });
  add("CopyPageAddress", [this](Component&, std::string_view) { CopyPageAddress(); });
}

void MenuManager::UnregisterActions() {
  UiSystem* ui = engine().FindSystem<UiSystem>();
  // During shutdown there may be no UI system left to unregister from.
  if (ui == nullptr) return;
  // Has to list the same names as RegisterActions: one left out would keep a callback to a
  // destroyed manager.
  for (std::string_view name : {"UtilityButtonPressed", "CloseButtonPressedOnPanel", "ShowHelp", "HideHelp", "HideMsgBox",
                                "HideErrorMessage", "HideQuickMessage", "ResumeLevel", "RestartLevel", "NextLevel",
                                "PrevLevel", "AbandonLevel", "OpenDataURL", "ShowPodiumPanel", "ShowInvitableFriendsPanel",
                                "InviteSelectedFriends", "ShowPanelOverMenus", "CloseLevelsPanel", "CopyPageAddress"})
    ui->UnregisterAction(std::string(kActionPrefix) + std::string(name));
}

// --- level menus -----------------------------------------------------------------------------------

void MenuManager::SetupLevelsMenu(WorldsList& worlds) {
  // The level menus are a separate object that may not be set; this call and the ones below then
  // do nothing, and CurrentEpisode returns null.
  if (level_menus_) level_menus_->SetupLevelsMenu(worlds);
}
void MenuManager::SelectEpisode(EpisodeItem* episode) {
  if (level_menus_) level_menus_->SelectEpisode(episode);
}
EpisodeItem* MenuManager::CurrentEpisode() const { return level_menus_ ? level_menus_->CurrentEpisode() : nullptr; }
void MenuManager::SetActiveLevelMenu(LevelItem* level) {
  if (level_menus_) level_menus_->SetActiveLevelMenu(level);
}
// Called from store, level-completed and delayed sign-in events as well as directly, so it can
// arrive while no level menus exist.
void MenuManager::RefreshLevels() {
  if (level_menus_) level_menus_->RefreshLevels();
}
void MenuManager::ShowUnlock(LevelItem* level) {
  if (level_menus_) level_menus_->ShowUnlock(level);
}

}  // namespace vx
