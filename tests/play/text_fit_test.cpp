// Every text of the game's panels fits its box in English, French and Spanish: the main scene's
// menus and dialogs, the level's playing panel and dialogs, and the desktop share sheet, measured
// with the real font.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "menus/localized_texts.h"
#include "menus/share_sheet_panel.h"
#include "online/user_manager.h"
#include "platform/ui/rect_transform.h"
#include "play/play_fixture.h"

namespace vx::test {
namespace {

std::vector<std::string> Words(std::string_view text) {
  std::istringstream in{std::string(text)};
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

class TextFitTest : public PlayFixture {
 protected:
  /// The texts that do not fit: wider or taller than their box, or a word broken between letters.
  std::vector<std::string> Misfits(std::string_view when) {
    ui().ForceRebuildLayout();
    std::vector<std::string> misfits;
    for (GameObject* o : engine.Objects(true)) {
      Text* text = o->GetComponent<Text>();
      RectTransform* rect = o->GetComponent<RectTransform>();
      if (text == nullptr || rect == nullptr || text->text().empty()) continue;
      const Vec2 box = rect->size();
      // Laid out afresh in the box the layout gives it now (a hidden element keeps an older one).
      const TextLayout layout = TextLayout::Build(text->text(), text->style(), box);
      const bool broken = Words(text->PlainText()) != Words(layout.PlainText());
      if (layout.width > box.x + 0.5f || layout.height > box.y + 0.5f || broken) {
        std::ostringstream line;
        line << when << ": " << o->Path() << " \"" << text->PlainText() << "\" needs " << layout.width << "x" << layout.height
             << " in " << box.x << "x" << box.y << (broken ? " (a word is broken)" : "");
        misfits.push_back(line.str());
      }
    }
    return misfits;
  }
};

TEST_F(TextFitTest, EveryTextFitsItsBoxInTheThreeLanguages) {
  BootToMainMenu();
  UnlockUpTo(10102);
  PlayLevel(10102);
  ASSERT_TRUE(ShareSheetPanel::Show(engine, ShareRequest{"Vendrix rocks!", "Vendrix", {}}));
  Advance(0.5);
  LevelItem* level = Level(10102);
  level->SetScore(12345, 3, 120, 99);
  for (InterfaceLanguage language : {InterfaceLanguage::English, InterfaceLanguage::French, InterfaceLanguage::Spanish}) {
    std::vector<std::string> misfits;
    std::set<std::string> seen;  // each text once, at the first moment it does not fit
    auto check = [&](std::string_view when) {
      for (std::string& m : Misfits(when))
        if (seen.insert(m.substr(m.find(": ") + 2)).second) misfits.push_back(std::move(m));
    };
    menus().SetLanguage(language);  // the captions, and the level's texts on the language event
    check("captions");
    // Signed in: the sign-in buttons say Log out.
    UserManager::Instance()->LogInAs(FBFriend("42", "Ann"), {});
    menus().SetLanguage(language);
    check("signed in");
    UserManager::Instance()->LogOut();
    menus().SetLanguage(language);
    // The texts composed when a dialog or message opens, with long numbers.
    Hud()->ShowBuyBallsMsg(2, ColorEnum::Blue, 10);
    check("buy balls");
    Hud()->BuyBallsNoButtonPressed();
    for (RetryReason reason : {RetryReason::TimeOut, RetryReason::NoMoreBalls, RetryReason::PenaltiesReached,
                               RetryReason::NoHits, RetryReason::WrongBalls}) {
      Hud()->ShowRetryMsgPanel(reason);
      check("retry " + std::to_string(static_cast<int>(reason)));
    }
    Hud()->ShowLevelCompletedMsgPanel(level, true);
    check("level completed");
    for (auto show : {&MenuManager::ShowCoins4Free, &MenuManager::ShowOfflineUE, &MenuManager::ShowStoreIsOfflineMessage}) {
      (menus().*show)();
      check("message box");
      menus().HideMsgBox();
    }
    menus().ShowStartingInfo();
    check("starting");
    menus().ShowVerifyingServerStatus();
    check("server status");
    menus().ShowVerifyingLoginStatus();
    check("login status");
    menus().HideInfoPanel();
    menus().ShowUnlock(Level(10103));
    check("unlock");
    // The panel of a page no browser opened, with a sign-in's long address.
    device.SetOpenUrlFails(true);
    menus().ShowUrlNotOpened("http://127.0.0.1:8470/social/dialog/oauth?client_id=vendrix-dev&response_type=code&"
                             "scope=public_profile%2Cemail%2Cuser_friends&state=ryFpf8uuCTTO8n-8_whgQA&code_challenge="
                             "5BFX_xd3xXszZN9R9lBqzpSSYNnuGmcWQIapOCt_omk&code_challenge_method=S256");
    Advance(0.3);
    EXPECT_TRUE(panels().IsPanelVisible("PageNotOpenedPanel", "Pellam"));
    check("page not opened");
    panels().HidePanel("PageNotOpenedPanel", "Pellam");
    Advance(0.5);
    // The notices with the longest texts the game composes.
    device.SetOpenUrlFails(false);
    menus().ShowStoreIsOfflineMessage();
    check("store offline");
    menus().HideMsgBox();
    std::string list;
    for (const std::string& m : misfits) list += "\n  " + m;
    EXPECT_TRUE(misfits.empty()) << LanguageCode(language) << ":" << list;
  }
}

}  // namespace
}  // namespace vx::test
