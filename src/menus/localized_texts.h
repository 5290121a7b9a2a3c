#pragma once
// The interface texts in English, French and Spanish: every caption of the main-scene panels,
// the unlock dialog's texts, the share text, and the captions of our own panels (settings,
// credits, share sheet). Sections: tables, applying captions, composed texts.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "flow/interface_language.h"

namespace vx {

class Engine;

/// The caption tables and the texts composed from them.
class LocalizedTexts {
 public:
  /// One caption: the name of the text element it goes to and its three versions.
  struct Caption {
    std::string_view field;
    std::string_view english, french, spanish;
    std::string_view In(InterfaceLanguage language) const { return Localized(language, english, french, spanish); }
  };
  /// Caption groups in the order they are written.
  enum class Group {
    MainPanel,
    Credits,
    Privacy,
    SignIn,
    Levels,
    Social,
    Share,
    RateUs,
    Podium,
    InvitableFriends,
    Help,
    Settings,    ///< our own: the settings panel's language choice
    ShareSheet,  ///< our own: the desktop share sheet
    MenusExtra,  ///< our own: main and pause menu captions no table names
    PageNotOpened,  ///< our own: the panel that offers the address of a page no browser opened
  };
  static constexpr Group kAllGroups[] = {Group::MainPanel, Group::Credits,  Group::Privacy,  Group::SignIn,
                                         Group::Levels,    Group::Social,   Group::Share,    Group::RateUs,
                                         Group::Podium,    Group::InvitableFriends, Group::Help, Group::Settings,
                                         Group::ShareSheet, Group::MenusExtra, Group::PageNotOpened};

  // --- tables ------------------------------------------------------------------------------------
  /// The fixed captions of a group (the credits' first text and the sign-in texts are composed).
  static std::span<const Caption> Table(Group group);
  /// The caption of a field in any table; empty when no table has it.
  static std::string_view Get(std::string_view field, InterfaceLanguage language);

  // --- applying captions -------------------------------------------------------------------------
  /// Writes every caption group, in order, to the text elements so named anywhere in the running
  /// scenes (hidden panels too). `loggedIn` chooses the sign-in message; the maker's web address of
  /// the credits comes from the settings. Fields the scene lacks are skipped. Answers how many text
  /// elements were written.
  static int ApplyMainSceneCaptions(Engine& engine, InterfaceLanguage language, bool loggedIn);
  /// The sign-in panel's message and button captions (`setLoginPanelTexts`).
  static int SetLoginPanelTexts(Engine& engine, InterfaceLanguage language, bool loggedIn);
  /// Writes one text to every text element named `field`; answers how many there were.
  static int SetCaption(Engine& engine, std::string_view field, std::string_view text);

  // --- composed texts ----------------------------------------------------------------------------
  /// `CreditsText1` with the maker's web address in bold.
  static std::string CreditsText1(InterfaceLanguage language, std::string_view address);
  /// The address as the credits show it: the setting without its "https://" or "http://".
  static std::string DisplayAddress(std::string_view site);
  /// `LoginPanelMessageText` for the signed-in state.
  static std::string_view LoginPanelMessage(InterfaceLanguage language, bool loggedIn);
  /// "Unlock level {0}?" with the level's number within its episode.
  static std::string UnlockLevelTitle(InterfaceLanguage language, int levelNumber);
  /// "Only {0} coin{1} to continue the fun!": {1} is "s" from 2 coins on.
  static std::string UnlockLevelText(InterfaceLanguage language, int coins);
  static std::string_view UnlockLevelNo(InterfaceLanguage language);
  static std::string_view UnlockLevelYes(InterfaceLanguage language);
  /// The message box's OK caption (`MsgOKButtonText`).
  static std::string_view MsgOkButton(InterfaceLanguage language);
  /// The error panel's quit caption (`QuitButtonOnErrorText`).
  static std::string_view QuitButtonOnError(InterfaceLanguage language);
  /// The text shared with the game: "Vendrix rocks!" and its translations.
  static std::string_view ShareAppText(InterfaceLanguage language);
  /// The share sheet's notices after copying the text (done or failed).
  static std::string_view TextCopied(InterfaceLanguage language, bool copied);
};

}  // namespace vx
