/*
 * Checks panels, notices, the back key lock, level buttons and interface sounds by loading a small
 * scene and running frames. The fixture turns panel reports into strings, "+" for visible and "-"
 * for hidden, so one list shows what was told and in which order. Showing reports at the call,
 * while hiding reports after the fade, which is why Advance stands between many steps. Notices use
 * panels as templates but have their own calls and queue. The last tests load panels from prefab
 * files.
 */
#include "platform/ui/panel_service.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/core/prefab_library.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "support/log_capture.h"
#include "ui_test_fixture.h"

namespace vx {
namespace {

// The panels start inactive, so whatever becomes active was shown by a test. The two notice
// templates differ: QuickMessagePanel has a title, a message and an icon, QuickGameInfoPanel just
// a message.
constexpr std::string_view kPanels = R"({"objects": [{"name": "UI", "components": [{"type": "Canvas"}], "children": [
  {"name": "LevelsPanel", "components": [{"type": "RectTransform"}], "children": [
    {"name": "Level1", "components": [{"type": "RectTransform"}, {"type": "PanelButton", "levelButton": true}]},
    {"name": "Level2", "components": [{"type": "RectTransform"}, {"type": "PanelButton", "levelButton": true}]}]},
  {"name": "MainMenu", "active": false, "components": [{"type": "RectTransform"}, {"type": "Panel"}], "children": [
    {"name": "HelpButton", "components": [{"type": "RectTransform"}, {"type": "Image"},
      {"type": "PanelButton", "hidePanels": ["MainMenu"], "showPanels": ["Help1"], "clickSound": "Click"}]}]},
  {"name": "Help1", "active": false, "components": [{"type": "RectTransform"}, {"type": "Panel"}], "children": [
    {"name": "CloseButton", "components": [{"type": "RectTransform"}, {"type": "Image"},
      {"type": "PanelButton", "hidePanels": ["Help1"]}]}]},
  {"name": "MsgBoxPanel", "active": false, "components": [{"type": "Panel", "modal": true}]},
  {"name": "QuickMessagePanel", "active": false, "components": [{"type": "Panel", "noticeTemplate": true,
     "messageText": {"ref": "QuickMessagePanel/Message"}, "titleText": {"ref": "QuickMessagePanel/Title"},
     "iconImage": {"ref": "QuickMessagePanel/Icon"}}], "children": [
    {"name": "Title", "components": [{"type": "Text"}]},
    {"name": "Message", "components": [{"type": "Text"}]},
    {"name": "Icon", "components": [{"type": "Image"}]}]},
  {"name": "QuickGameInfoPanel", "active": false, "components": [{"type": "Panel", "noticeTemplate": true,
     "messageText": {"ref": "QuickGameInfoPanel/Message"}}], "children": [
    {"name": "Message", "components": [{"type": "Text"}]}]}
]}]})";

// The scene data gives no panel a category, yet lookups under this name succeed and those under
// "OtherCategory" fail.
constexpr std::string_view kCategory = "Pellam";

class PanelServiceTest : public test::UiFixture {
 protected:
  PanelServiceTest() {
    WriteAsset("Sprites/Info.png", "a picture");  // only its presence matters here
    Load(kPanels);
    // Joined after Load, so the list holds nothing from the loading itself.
    visible_ = service().OnPanelVisible.Join([this](const PanelReport& r) { reports.push_back("+" + r.name); });
    hidden_ = service().OnPanelHidden.Join([this](const PanelReport& r) { reports.push_back("-" + r.name); });
  }
  // The listeners capture this and write to reports. They have to leave here, because the members
  // of this class are gone by the time the base fixture is torn down.
  ~PanelServiceTest() override {
    service().OnPanelVisible.Leave(visible_);
    service().OnPanelHidden.Leave(hidden_);
  }
  PanelService& service() { return engine.System<PanelService>(); }
  Panel* panel(std::string_view name) { return service().FindPanel(name, kCategory); }
  std::vector<std::string> Visible() {
    std::vector<std::string> names;
    // The names keep the order of the service's list, in which the panel shown last comes last.
    for (Panel* p : service().VisiblePanels()) names.push_back(p->panelName());
    return names;
  }
  std::vector<std::string> Notices() {
    std::vector<std::string> out;
    for (const NoticeInfo& n : service().LiveNotices()) out.push_back(n.templateName + ":" + n.message);
    return out;
  }
  void Back() {
    // Feeding the key does no more than queue the input; the frame that follows lets the service
    // act on it.
    engine.System<Input>().FeedBackKey();
    Frames(1);
  }
  std::vector<std::string> reports;
  EventList<const PanelReport&>::Token visible_ = 0, hidden_ = 0;
};

using Strings = std::vector<std::string>;

TEST_F(PanelServiceTest, ShowAndHideReportOnceEachInRealTime) {
  engine.time().SetTimeScale(0);  // a paused game still animates its panels
  ASSERT_TRUE(service().ShowPanel("MainMenu", kCategory));
  // No frame has run yet: the report is sent by the call itself, while alpha is still close to 0.
  EXPECT_EQ(reports, Strings{"+MainMenu"});
  EXPECT_TRUE(Find("MainMenu")->activeSelf());
  EXPECT_EQ(panel("MainMenu")->state(), Panel::State::Showing);
  EXPECT_LT(panel("MainMenu")->alpha(), 0.01f);
  service().ShowPanel("MainMenu", kCategory);  // shown twice: one report
  // Six frames end partway through the fade. The 0.25 seconds further down finish it, and alpha
  // and scale must then be exactly 1, with no rounding left over.
  Frames(6);
  float mid = panel("MainMenu")->alpha();
  EXPECT_GT(mid, 0.1f);
  EXPECT_LT(mid, 1.0f);
  EXPECT_LT(Find("MainMenu")->transform().localScale().x, 1.0f);  // it grows as it fades in
  Advance(0.25);
  EXPECT_EQ(panel("MainMenu")->state(), Panel::State::Visible);
  EXPECT_EQ(panel("MainMenu")->alpha(), 1.0f);
  EXPECT_EQ(Find("MainMenu")->transform().localScale().x, 1.0f);
  service().ShowPanel("MainMenu", kCategory);
  EXPECT_EQ(reports, Strings{"+MainMenu"});

  service().HidePanel("MainMenu", kCategory);
  // A second call during the fade must not restart it or lead to a second report.
  service().HidePanel("MainMenu", kCategory);
  EXPECT_EQ(reports, Strings{"+MainMenu"});  // hidden once its animation is over
  EXPECT_TRUE(Find("MainMenu")->activeSelf());
  Advance(0.3);
  EXPECT_EQ(reports, (Strings{"+MainMenu", "-MainMenu"}));
  EXPECT_FALSE(Find("MainMenu")->activeSelf());
  // Hiding a panel that is already hidden is silent too, so the count stays at 2.
  service().HidePanel("MainMenu", kCategory);
  Advance(0.3);
  EXPECT_EQ(reports.size(), 2u);
}

TEST_F(PanelServiceTest, ShownAgainWhileHidingItNeverStopsBeingVisible) {
  service().ShowPanel("MainMenu", kCategory);
  Advance(0.3);
  service().HidePanel("MainMenu", kCategory);
  // Three frames are too few for the fade to end. The hidden report is due at its end, so showing
  // the panel now cancels it, and no second "+" follows because the panel was not reported hidden.
  Frames(3);
  service().ShowPanel("MainMenu", kCategory);
  Advance(0.5);
  EXPECT_EQ(reports, Strings{"+MainMenu"});
  EXPECT_TRUE(panel("MainMenu")->IsVisible());
  EXPECT_EQ(panel("MainMenu")->alpha(), 1.0f);
}

TEST_F(PanelServiceTest, CallsRunInOrderAndTheVisibleListFollowsThem) {
  service().ShowPanel("MainMenu", kCategory);
  service().ShowPanel("Help1", kCategory);
  EXPECT_EQ(Visible(), (Strings{"MainMenu", "Help1"}));
  service().HidePanel("MainMenu", kCategory);
  EXPECT_EQ(Visible(), Strings{"Help1"});  // on its way out: no longer listed
  Advance(0.3);
  service().ShowPanel("MainMenu", kCategory);
  // A panel that is shown again joins the end of the list instead of taking its old place.
  EXPECT_EQ(Visible(), (Strings{"Help1", "MainMenu"}));
  // "-MainMenu" stands third because it was sent during the Advance, after both shows and before
  // the last one.
  EXPECT_EQ(reports, (Strings{"+MainMenu", "+Help1", "-MainMenu", "+MainMenu"}));

  test::LogCapture log;
  EXPECT_FALSE(service().ShowPanel("NoSuchPanel", kCategory));
  EXPECT_FALSE(service().ShowPanel("MainMenu", "OtherCategory"));
  EXPECT_FALSE(service().ShowPanel("QuickMessagePanel", kCategory));  // notices have their own call
  EXPECT_TRUE(log.Contains("no panel 'NoSuchPanel' in category 'Pellam'"));
  // None of the three refused calls adds a report to the four above.
  EXPECT_EQ(reports.size(), 4u);
}

TEST_F(PanelServiceTest, ReportsRaisedByAListenerArriveAfterTheCurrentOne) {
  // This listener shows another panel from inside the report of the first, so a second report is
  // raised while the first is still being handed round.
  service().OnPanelVisible.Join([this](const PanelReport& r) {
    if (r.name == "MainMenu") service().ShowPanel("Help1", kCategory);
  });
  Strings seen_by_second;
  service().OnPanelVisible.Join([&](const PanelReport& r) { seen_by_second.push_back(r.name); });
  service().ShowPanel("MainMenu", kCategory);
  // If the inner report went out at once, the second listener would hear of Help1 before MainMenu.
  EXPECT_EQ(seen_by_second, (Strings{"MainMenu", "Help1"}));
}

TEST_F(PanelServiceTest, TheBackKeyLockNeverGoesBelowZero) {
  PanelService& s = service();
  // An unlock with no lock to match is ignored. A count of -1 would swallow the next lock.
  s.UnlockBackKey();
  EXPECT_EQ(s.backKeyLockCount(), 0);
  s.LockBackKey();
  s.LockBackKey();
  EXPECT_FALSE(s.BackKeyUnlocked());
  // Three unlocks against two locks take the count from 2 to 1 to 0, where it stays.
  for (int i = 0; i < 3; ++i) s.UnlockBackKey();
  EXPECT_EQ(s.backKeyLockCount(), 0);
  EXPECT_TRUE(s.BackKeyUnlocked());
  s.LockBackKey();
  s.LockBackKey();
  s.ResetBackKeyLock();
  EXPECT_TRUE(s.BackKeyUnlocked());
  s.LockBackKey();
  // The reset dropped both earlier locks, so counting starts afresh; leftovers would make this 3.
  EXPECT_EQ(s.backKeyLockCount(), 1);
}

TEST_F(PanelServiceTest, BackNavigationWorksOnlyWhileTheLockIsZero) {
  service().ShowPanel("MainMenu", kCategory);
  service().ShowPanel("Help1", kCategory);
  service().LockBackKey();
  // A press under the lock is dropped, not kept for later: after the unlock, one more press closes
  // Help1 alone and leaves MainMenu.
  Back();
  EXPECT_TRUE(panel("Help1")->IsVisible());
  service().UnlockBackKey();
  Back();
  EXPECT_FALSE(panel("Help1")->IsVisible());
  EXPECT_TRUE(panel("MainMenu")->IsVisible());
  // The steps are undone from the latest to the earliest, so MainMenu goes second.
  Back();
  EXPECT_FALSE(panel("MainMenu")->IsVisible());
  Advance(0.3);
  Back();  // nothing left to go back to
  EXPECT_EQ(reports, (Strings{"+MainMenu", "+Help1", "-Help1", "-MainMenu"}));

  service().ShowPanel("Help1", kCategory);
  // Clearing the history leaves the panel on screen, but the back key no longer has a step to
  // undo.
  service().ClearBackHistory();
  Back();
  EXPECT_TRUE(panel("Help1")->IsVisible());
}

TEST_F(PanelServiceTest, PanelButtonsNavigateAndTheBackKeyUndoesTheStep) {
  service().ShowPanel("MainMenu", kCategory);
  Advance(0.3);
  // HelpButton hides MainMenu and shows Help1 in one tap, and the service remembers the two
  // together as one step.
  TapCentre("MainMenu/HelpButton");
  EXPECT_EQ(Visible(), Strings{"Help1"});
  ASSERT_FALSE(service().uiSoundRequests().empty());
  EXPECT_EQ(service().uiSoundRequests().back().name, "Click");
  Advance(0.3);
  Back();  // undoes the button's step: Help1 goes, the main menu comes back
  EXPECT_EQ(Visible(), Strings{"MainMenu"});
  Advance(0.3);
  // Each time, the panel coming in is reported before the one going out, since "+" is sent at once
  // and "-" after the fade. This holds for the tap and for the step back.
  EXPECT_EQ(reports, (Strings{"+MainMenu", "+Help1", "-MainMenu", "+MainMenu", "-Help1"}));

  // This show is a plain call, so it checks that the close button works however the panel was
  // opened.
  service().ShowPanel("Help1", kCategory);
  Advance(0.3);
  TapCentre("Help1/CloseButton");
  Advance(0.3);
  EXPECT_FALSE(panel("Help1")->IsVisible());
}

TEST_F(PanelServiceTest, ModalPanelsHoldOneLockWhileShown) {
  service().ShowPanel("MsgBoxPanel", kCategory);
  // Showing a modal panel twice must take one lock. With two, the single hide below would leave
  // the count at 1 and the back key blocked.
  service().ShowPanel("MsgBoxPanel", kCategory);
  EXPECT_EQ(service().backKeyLockCount(), 1);
  service().HidePanel("MsgBoxPanel", kCategory);
  // The lock is given back as soon as the hide is asked for, before the fade has run.
  EXPECT_EQ(service().backKeyLockCount(), 0);
  Advance(0.3);

  // A shown panel that goes with its scene is reported hidden and gives its lock back.
  service().ShowPanel("MsgBoxPanel", kCategory);
  service().ShowPanel("MainMenu", kCategory);
  // The object is destroyed with no HidePanel call, so the service has to notice this by itself.
  // Otherwise the lock would stay held by a panel that no longer exists.
  engine.Destroy(Find("MsgBoxPanel"));
  Frames(1);
  EXPECT_EQ(service().backKeyLockCount(), 0);
  EXPECT_EQ(reports, (Strings{"+MsgBoxPanel", "-MsgBoxPanel", "+MsgBoxPanel", "+MainMenu", "-MsgBoxPanel"}));
  EXPECT_EQ(Visible(), Strings{"MainMenu"});
}

TEST_F(PanelServiceTest, AQueuedNoticeWaitsForThePreviousOne) {
  engine.time().SetTimeScale(0);  // notices count real time
  // 2.5 is the lifetime in seconds, and true sends the notice through the queue.
  ASSERT_TRUE(service().PushNotice("QuickMessagePanel", 2.5f, true, "", "first", "Sprites/Info"));
  ASSERT_TRUE(service().PushNotice("QuickMessagePanel", 2.5f, true, "", "second", ""));
  EXPECT_EQ(Notices(), Strings{"QuickMessagePanel:first"});
  // The count covers waiting notices; the one on screen is not part of it.
  EXPECT_EQ(service().queuedNoticeCount(), 1u);
  EXPECT_EQ(Get<Text>("QuickMessagePanel/Message")->text(), "first");
  EXPECT_TRUE(Find("QuickMessagePanel/Icon")->activeSelf());
  Advance(2.4);
  EXPECT_EQ(Notices(), Strings{"QuickMessagePanel:first"});
  // 2.4 and 0.15 make 2.55 seconds, just past the lifetime of 2.5. The notice leaves the live list
  // when its fade starts, but the next one waits for the fade to end, hence the gap with no live
  // notice.
  Advance(0.15);  // its lifetime is over: it hides, and only then does the next one show
  EXPECT_TRUE(Notices().empty());
  Advance(0.3);
  EXPECT_EQ(Notices(), Strings{"QuickMessagePanel:second"});
  EXPECT_EQ(Get<Text>("QuickMessagePanel/Message")->text(), "second");
  EXPECT_FALSE(Find("QuickMessagePanel/Icon")->activeSelf());  // no icon asked for
  // Notices are not panels of the menus: no reports, not in the visible list.
  EXPECT_TRUE(reports.empty());
  EXPECT_TRUE(Visible().empty());
}

TEST_F(PanelServiceTest, ANoticeThatIsNotQueuedShowsAtOnce) {
  service().PushNotice("QuickMessagePanel", 2.5f, true, "", "queued", "");
  // With false the notice passes by the queue and stands beside the live one, which uses another
  // template.
  service().PushNotice("QuickGameInfoPanel", 2.5f, false, "", "Out of time", "");
  EXPECT_EQ(Notices(), (Strings{"QuickMessagePanel:queued", "QuickGameInfoPanel:Out of time"}));
  // Another one on the same template replaces what it shows.
  service().PushNotice("QuickGameInfoPanel", 2.5f, false, "", "Hurry", "");
  // Still two entries: the new text took the place of the old one on that template.
  EXPECT_EQ(Notices(), (Strings{"QuickMessagePanel:queued", "QuickGameInfoPanel:Hurry"}));
  EXPECT_EQ(Get<Text>("QuickGameInfoPanel/Message")->text(), "Hurry");

  test::LogCapture log;
  EXPECT_FALSE(service().PushNotice("NoSuchNotice", 1, false, "", "x", ""));
  EXPECT_TRUE(log.Contains("no notice template 'NoSuchNotice'"));
}

TEST_F(PanelServiceTest, DismissingHidesOnlyALiveNotice) {
  EXPECT_FALSE(service().DismissNotice("QuickMessagePanel"));  // nothing live: nothing happens
  // A lifetime of 0 means no time limit, so the notice is still there after the 5 seconds below.
  service().PushNotice("QuickMessagePanel", 0, true, "", "until dismissed", "");
  service().PushNotice("QuickMessagePanel", 2.5f, true, "", "next", "");
  // Naming a template with no live notice leaves the live one and the queue as they are.
  EXPECT_FALSE(service().DismissNotice("QuickGameInfoPanel"));
  EXPECT_EQ(Notices(), Strings{"QuickMessagePanel:until dismissed"});
  EXPECT_EQ(service().queuedNoticeCount(), 1u);
  Advance(5);
  EXPECT_EQ(Notices(), Strings{"QuickMessagePanel:until dismissed"});

  EXPECT_TRUE(service().DismissNotice("QuickMessagePanel"));
  // A dismissed notice counts as gone at once, although its object stays active for the fade and
  // the next notice waits until that is over.
  EXPECT_TRUE(Notices().empty());
  EXPECT_TRUE(Find("QuickMessagePanel")->activeSelf());  // still fading out
  EXPECT_FALSE(service().DismissNotice("QuickMessagePanel"));  // already on its way out
  Advance(0.3);
  EXPECT_EQ(Notices(), Strings{"QuickMessagePanel:next"});
}

TEST_F(PanelServiceTest, SelectingASecondLevelButtonDeselectsTheFirst) {
  auto* one = Get<PanelButton>("Level1");
  auto* two = Get<PanelButton>("Level2");
  service().SetLevelButtonSelected(one, true);
  Advance(0.5);
  // The pulse has a period of one second, so half a second after the selection the button is near
  // its largest.
  EXPECT_GT(one->transform().localScale().x, 1.05f);  // the selected one pulses
  service().SetLevelButtonSelected(two, true);
  EXPECT_FALSE(one->isSelected());
  // Losing the selection sets the scale back to exactly 1; stopping the pulse where it stood would
  // leave the button enlarged.
  EXPECT_EQ(one->transform().localScale().x, 1.0f);
  EXPECT_TRUE(two->isSelected());
  EXPECT_EQ(service().selectedLevelButton(), two);
  // The pulse is timed from this button's own selection, not from that of the first.
  Advance(1.0);  // a whole period: back where it started
  EXPECT_NEAR(two->transform().localScale().x, 1.0f, 0.01f);
  Advance(0.5);
  EXPECT_GT(two->transform().localScale().x, 1.05f);

  service().SetLevelButtonSelected(one, false);  // not the selected one: nothing changes
  EXPECT_TRUE(two->isSelected());
  service().SetLevelButtonSelected(two, false);
  EXPECT_EQ(service().selectedLevelButton(), nullptr);
  EXPECT_EQ(two->transform().localScale().x, 1.0f);
}

TEST_F(PanelServiceTest, InterfaceSoundsKeepTheirNameAndVolume) {
  std::vector<std::pair<std::string, float>> played;
  service().SetUiSoundPlayer([&](std::string_view name, float volume) { played.emplace_back(name, volume); });
  service().SetUiSoundVolume(0.4f);
  service().PlayUiSound("Woosh Out");
  // Volumes are held between 0 and 1, so 3 becomes 1 and -1 becomes 0.
  service().SetUiSoundVolume(3);
  EXPECT_EQ(service().uiSoundVolume(), 1.0f);
  service().SetUiSoundVolume(-1);
  EXPECT_EQ(service().uiSoundVolume(), 0.0f);
  // NaN compares false with any bound, so a plain clamp would let it through. The volume must
  // remain 0 here.
  service().SetUiSoundVolume(std::nanf(""));
  EXPECT_EQ(service().uiSoundVolume(), 0.0f);
  // Changing the volume plays nothing: the player ran once, with the 0.4 in force at that moment.
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played[0].first, "Woosh Out");
  EXPECT_FLOAT_EQ(played[0].second, 0.4f);
  EXPECT_EQ(service().uiSoundRequests().back().name, "Woosh Out");
}

class PanelFileTest : public test::UiFixture {};

TEST_F(PanelFileTest, APanelFileWithADuplicateNameFailsToLoad) {
  // Parts of a panel are found by path, as in "BrokenPanel/CloseButton", and two children of one
  // name would make such a path ambiguous.
  WriteAsset("Prefabs/UI/BrokenPanel.json", R"({"object": {"name": "BrokenPanel", "components": [
    {"type": "RectTransform"}, {"type": "Panel"}], "children": [
    {"name": "CloseButton", "components": [{"type": "RectTransform"}, {"type": "Button"}]},
    {"name": "CloseButton", "components": [{"type": "RectTransform"}, {"type": "Button"}]}]}})");
  test::LogCapture log;
  EXPECT_EQ(engine.System<PrefabLibrary>().Instantiate("Prefabs/UI/BrokenPanel"), nullptr);
  EXPECT_TRUE(log.Contains("Prefabs/UI/BrokenPanel")) << "the message names the file";
  EXPECT_TRUE(log.Contains("two children are named 'CloseButton'"));
  EXPECT_TRUE(engine.Objects().empty()) << "nothing is left behind";
  // The panel must not stay known to the service after its object was thrown away.
  EXPECT_EQ(engine.System<PanelService>().FindPanel("BrokenPanel", "Pellam"), nullptr);
}

TEST_F(PanelFileTest, TheSampleMessagePanelLoadsAndClosesWithItsCloseButton) {
  // The real asset is copied into the test's own asset folder, so the file that gets checked is
  // the one in the project.
  std::ifstream in(std::string(VENDRIX_ASSETS_DIR) + "/Prefabs/UI/MessagePanel.json");
  ASSERT_TRUE(in) << "assets/Prefabs/UI/MessagePanel.json";
  std::stringstream text;
  text << in.rdbuf();
  WriteAsset("Prefabs/UI/MessagePanel.json", text.str());
  // The name given beside the prefab is the one the instance and its panel are found by.
  Load(R"({"objects": [{"name": "UI", "components": [{"type": "Canvas"}], "children": [
    {"prefab": "Prefabs/UI/MessagePanel", "name": "MsgBoxPanel"}]}]})");
  PanelService& service = engine.System<PanelService>();
  ASSERT_NE(service.FindPanel("MsgBoxPanel", "Pellam"), nullptr);
  // The file itself has to start the panel inactive, or the box would be on screen before anyone
  // asked for it.
  EXPECT_FALSE(Find("MsgBoxPanel")->activeSelf());
  service.ShowPanel("MsgBoxPanel", "Pellam");
  Get<Text>("MsgBoxPanel/MsgBoxText")->SetText("<b>Welcome!</b>\nYou have 10 free coins");
  Advance(0.3);
  EXPECT_EQ(service.backKeyLockCount(), 1);  // a message box is modal
  TapCentre("MsgBoxPanel/CloseButton");
  Advance(0.3);
  EXPECT_FALSE(Find("MsgBoxPanel")->activeSelf());
  // The close button has to give the lock back as well, since the back key does nothing while the
  // count is above 0.
  EXPECT_EQ(service.backKeyLockCount(), 0);
}

}  // namespace
}  // namespace vx
