/*
 * Checks how the picture is fitted to the screen and how it leaves the game as a share or a
 * capture. The plain tests call the static calculations with tables of numbers, and the fixture
 * tests let the engine run so that the components do the same work over frames. Much of that work
 * is put off: a share and a capture wait for the end of the frame and a grid waits for its delay,
 * so these tests check that nothing has happened yet, run frames, then look at the result. Shares
 * and captures are read back from the fake device and from files on disk.
 */
#include <gtest/gtest.h>

#include <ctime>

#include <nlohmann/json.hpp>

#include "catalogue/level_item.h"
#include "menus/grid_resize.h"
#include "menus/hi_res_screen_shots.h"
#include "menus/menu_commands.h"
#include "menus/menu_manager.h"
#include "menus/native_share.h"
#include "menus/screen_change_watch.h"
#include "menus/screen_layout.h"
#include "menus/share_sheet_panel.h"
#include "menus/ui_canvas_helper.h"
#include "menus_test_support.h"
#include "platform/codec/image.h"
#include "platform/console/console.h"
#include "platform/console/console_context.h"
#include "platform/core/file_system.h"
#include "platform/core/scene_manager.h"
#include "platform/render/camera.h"
#include "platform/render/render_components.h"
#include "platform/render/texture.h"
#include "platform/services/analytics.h"
#include "platform/services/app_folders.h"
#include "platform/services/services.h"
#include "platform/ui/canvas.h"
#include "platform/ui/grid_layout_group.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "support/log_capture.h"

namespace vx::test {
namespace {

// The rectangles are fractions of the screen worked out in floating point, so they are compared
// within a small tolerance. The text in at names the failing case, since one test calls this for
// many.
void ExpectRect(const Rect& got, const Rect& want, const std::string& at) {
  EXPECT_NEAR(got.x, want.x, 1e-5f) << at;
  EXPECT_NEAR(got.y, want.y, 1e-5f) << at;
  EXPECT_NEAR(got.width, want.width, 1e-5f) << at;
  EXPECT_NEAR(got.height, want.height, 1e-5f) << at;
}

TEST(ScreenLayoutTest, CameraRectangleKeepsThePortraitPictureCentred) {
  struct Case {
    int w, h;
    bool landscape;
    Rect rect;
  };
  const Case cases[] = {
      {1080, 1920, false, {0, 0.125f, 1, 0.75f}},           // taller: bands above and below
      {1536, 2048, false, {0, 0, 1, 1}},                    // exactly 3:4
      {1920, 1080, false, {0.2890625f, 0, 0.421875f, 1}},   // wider: bands left and right (r = 2.3704)
      {768, 1024, false, {0, 0, 1, 1}},
      {1024, 768, true, {0, 0, 1, 1}},                      // 4:3 in landscape
      {0, 1024, false, {0, 0, 1, 1}},                       // no screen size yet
  };
  for (const Case& c : cases)
    ExpectRect(ScreenLayout::CameraRectFor(c.w, c.h, c.landscape), c.rect,
               std::to_string(c.w) + " x " + std::to_string(c.h));
}

class LayoutFixture : public MenusFixture {
 protected:
  // Name and tag are given apart because the layout must reach cameras by more than their tag: the
  // screen change test leaves BackgroundCamera untagged and still expects it to be fitted.
  Camera* MakeCamera(const std::string& name, const std::string& tag) {
    GameObject* o = engine.CreateObject(name);
    o->SetTag(tag);
    return o->AddComponent<Camera>();
  }
};

// A canvas follows a camera only when that camera's object has been set on it. The second canvas
// has none and must keep the full viewport, which shows that the fit is not applied to canvases at
// large.
TEST_F(LayoutFixture, AdjustingACameraAlsoFitsTheCanvasesDrawnWithIt) {
  engine.System<Input>().FeedScreen(1080, 1920);
  Frames(1);
  Camera* ui_camera = MakeCamera("UICamera", "UICamera");
  Canvas* with = engine.CreateObject("With")->AddComponent<Canvas>();
  with->SetCameraObject(&ui_camera->gameObject());
  Canvas* without = engine.CreateObject("Without")->AddComponent<Canvas>();
  ScreenLayout::AdjustCameraRect(ui_camera, false);
  ExpectRect(ui_camera->rect(), {0, 0.125f, 1, 0.75f}, "camera");
  ExpectRect(with->viewport(), {0, 0.125f, 1, 0.75f}, "its canvas");
  ExpectRect(without->viewport(), {0, 0, 1, 1}, "another canvas");
  ScreenLayout::AdjustCameraRect(nullptr, false);  // no camera: nothing
}

// Follows the count of handled changes through four stages: no camera, cameras added, screen
// turned, and a direct call. The event must be raised once for each handled change, so the two
// counters are compared with each other and not with a fixed number.
TEST_F(LayoutFixture, ScreenChangesAreHandledOnceEach) {
  Load(R"({"objects": [{"name": "Watch", "components": [{"type": "ScreenChangeWatch"}]}]})");
  int raised = 0;
  // The listener writes to raised by reference, so raised is declared first and outlives the
  // subscription.
  Subscription sub(MenuManager::OnScreenChangedEvent, [&] { ++raised; });
  ScreenChangeWatch* watch = ScreenChangeWatch::Instance();
  ASSERT_NE(watch, nullptr);
  Frames(3);
  EXPECT_EQ(watch->handledChanges(), 0) << "no main camera: nothing to do";
  engine.System<Input>().FeedScreen(1080, 1920);
  Camera* main = MakeCamera("Main", "MainCamera");
  Camera* ui = MakeCamera("Interface", "UICamera");
  Camera* background = MakeCamera("BackgroundCamera", "Untagged");
  Frames(5);
  // The first frame with a camera handles a change; its new rectangle changes the aspect once more.
  const int settled = watch->handledChanges();
  // Only a lower bound is checked, because fitting the camera can itself count as a further
  // change. What matters is that the count then stands still over the next five frames.
  EXPECT_GE(settled, 1);
  EXPECT_EQ(raised, settled);
  // All three cameras get the same rectangle: the main one, the interface one and the untagged
  // background one. If one were missed, its picture would spill into the bands.
  for (Camera* c : {main, ui, background}) ExpectRect(c->rect(), {0, 0.125f, 1, 0.75f}, c->gameObject().name());
  Frames(5);
  EXPECT_EQ(watch->handledChanges(), settled) << "nothing changed since";
  engine.System<Input>().FeedScreen(1920, 1080);
  Frames(5);
  EXPECT_GT(watch->handledChanges(), settled);
  ExpectRect(main->rect(), {0.2890625f, 0, 0.421875f, 1}, "after the turn");
  ExpectRect(background->rect(), {0.2890625f, 0, 0.421875f, 1}, "background after the turn");
  const int turned = watch->handledChanges();
  // Called directly, it counts as a change even though the screen size is the same as before.
  watch->OnOrientationChanged();
  EXPECT_EQ(watch->handledChanges(), turned + 1);
  // A second watcher stays idle.
  LogCapture log;
  // The first watcher must stay the instance; otherwise changes could be handled twice. The log
  // capture is opened before the load so that it sees the message.
  Load(R"({"objects": [{"name": "Watch2", "components": [{"type": "ScreenChangeWatch"}]}]})");
  EXPECT_EQ(ScreenChangeWatch::Instance(), watch);
  EXPECT_TRUE(log.Contains("stays idle"));
}

// The side is the smaller of the cell width and cell height left after padding and spacing. For 4
// cells in one row of 628 x 170, the width gives (628 - 12 - 3 * 12) / 4 = 145 and the height 170
// - 12 = 158, so the side is 145. For 5 columns by 4 rows in 688 x 514, the width gives (688 - 16
// - 48) / 5 = 124.8 and the height (514 - 16 - 36) / 4 = 115.5, so the height decides.
TEST(GridResizeTest, SquareCellsFromTheContainer) {
  using C = GridLayoutGroup::Constraint;
  struct Case {
    int n;
    Vec2 size;
    GridLayoutGroup::Padding padding;
    Vec2 spacing;
    int columns, rows;
    bool vertical, horizontal;
    C constraint;
    int count;
    float side;
  };
  const Case cases[] = {
      {4, {200, 1000}, {}, {}, 1, 1, true, false, C::FixedColumnCount, 1, 200},   // cw 200, ch 250
      {4, {200, 400}, {}, {}, 1, 1, true, false, C::FixedColumnCount, 1, 100},    // ch 100 is smaller
      {4, {628, 170}, {6, 6, 6, 6}, {12, 12}, 4, 1, false, true, C::FixedRowCount, 1, 145},
      {20, {688, 514}, {8, 8, 8, 8}, {12, 12}, 5, 4, false, false, C::FixedColumnCount, 5, 115.5f},
      {3, {300, 300}, {}, {}, 1, 2, true, true, C::FixedRowCount, 2, 100},         // horizontal wins
      {2, {100, 100}, {}, {}, 0, 0, false, false, C::FixedColumnCount, 1, 100},    // counts below 1 count as 1
  };
  for (const Case& c : cases) {
    auto cells = GridResize::ComputeCells(c.n, c.size, c.padding, c.spacing, c.columns, c.rows, c.vertical, c.horizontal);
    std::string at = std::to_string(c.n) + " in " + std::to_string(c.size.x) + " x " + std::to_string(c.size.y);
    EXPECT_EQ(cells.constraint, c.constraint) << at;
    EXPECT_EQ(cells.count, c.count) << at;
    EXPECT_NEAR(cells.side, c.side, 1e-4f) << at;
  }
}

// ResizeGrid only starts the wait; the cell size changes once the delay has passed. The two frames
// run first must stay within that delay. A grid with no children keeps the size it was loaded
// with, as there is no cell count to divide by.
TEST_F(LayoutFixture, GridResizeWaitsForItsDelayAndLeavesAnEmptyGrid) {
  Load(R"({"objects": [{"name": "UI", "components": [{"type": "Canvas"}], "children": [
    {"name": "Grid", "components": [{"type": "RectTransform", "sizeDelta": [200, 1000]},
      {"type": "GridLayoutGroup", "cellSize": [10, 10]},
      {"type": "GridResize", "NumberOfColumns": 1, "IsVertical": true}]},
    {"name": "Empty", "components": [{"type": "RectTransform", "sizeDelta": [200, 1000]},
      {"type": "GridLayoutGroup", "cellSize": [10, 10]}, {"type": "GridResize", "IsVertical": true}]}]}]})");
  // Four cells in one column of 200 x 1000 could be 200 wide or 1000 / 4 = 250 high, so the
  // expected side is 200.
  for (int i = 0; i < 4; ++i)
    engine.CreateObject("Cell" + std::to_string(i), &Find("Grid")->transform())->AddComponent<RectTransform>();
  auto* grid = Get<GridLayoutGroup>("Grid");
  Get<GridResize>("Grid")->ResizeGrid();
  Get<GridResize>("Empty")->ResizeGrid();
  Frames(2);
  EXPECT_EQ(grid->cellSize(), (Vec2{10, 10})) << "not before 0.1 s";
  Advance(0.15);
  EXPECT_EQ(grid->cellSize(), (Vec2{200, 200}));
  EXPECT_EQ(grid->constraint(), GridLayoutGroup::Constraint::FixedColumnCount);
  EXPECT_EQ(Get<GridLayoutGroup>("Empty")->cellSize(), (Vec2{10, 10}));
}

// The canvas outlives the scenes while their cameras do not, so the helper has to look for the
// interface camera again after each load and accept that there may be none.
TEST_F(LayoutFixture, CanvasTakesTheInterfaceCameraAfterEachSceneLoad) {
  // The camera's rectangle is deliberately not the full screen, so a canvas that merely kept its
  // default viewport would fail the check below.
  WriteAsset("Scenes/WithCamera.json", R"({"objects": [{"name": "Cam", "tag": "UICamera",
    "components": [{"type": "Camera", "rect": [0, 0.125, 1, 0.75]}]}]})");
  WriteAsset("Scenes/NoCamera.json", R"({"objects": [{"name": "Nothing"}]})");
  // The fixture points the resources at the game's own assets; the two scenes written above are
  // found only once the root is moved to the temporary folder.
  Resources::SetRoot(assets_dir.path());
  // The scene file names a Camera component, which the registry must know before the scene is
  // loaded.
  RegisterRenderComponents(engine.registry());
  GameObject* holder = engine.CreateObject("Canvas");
  Canvas* canvas = holder->AddComponent<Canvas>();
  holder->AddComponent<UICanvasHelper>();
  // Without this the canvas and its helper would go away with the first scene change, and the
  // pointers held here would dangle.
  engine.KeepAcrossSceneLoads(holder);
  ASSERT_TRUE(engine.scenes().LoadScene("WithCamera"));
  Frames(1);
  ASSERT_NE(canvas->cameraObject(), nullptr);
  EXPECT_EQ(canvas->cameraObject()->name(), "Cam");
  ExpectRect(canvas->viewport(), {0, 0.125f, 1, 0.75f}, "viewport of the camera");
  ASSERT_TRUE(engine.scenes().LoadScene("NoCamera"));
  Frames(1);
  EXPECT_EQ(canvas->cameraObject(), nullptr) << "the camera went with its scene";
  // Disabled, it no longer listens.
  holder->GetComponent<UICanvasHelper>()->SetEnabled(false);
  // This scene does have a tagged camera, so a canvas still without one shows that the disabled
  // helper did not react.
  ASSERT_TRUE(engine.scenes().LoadScene("WithCamera"));
  Frames(1);
  EXPECT_EQ(canvas->cameraObject(), nullptr);
}

// --- sharing -------------------------------------------------------------------------------------

class ShareTest : public MenusFixture {
 protected:
  UiImage* Logo() {
    GameObject* o = engine.CreateObject("ShareLogo");
    return o->AddComponent<UiImage>();
  }
};

// Covers a sprite that cannot be found and a missing logo. Frames are run after the refusals to
// show that no share was queued for later, no event was recorded and no picture was written.
TEST_F(ShareTest, LogoWithoutReadablePictureSharesNothing) {
  UiImage* logo = Logo();
  logo->SetSprite("Sprites/NoSuchPicture");
  EXPECT_FALSE(NativeShare::shareNative(engine, logo, logo, InterfaceLanguage::English));
  EXPECT_FALSE(NativeShare::shareNative(engine, nullptr, nullptr, InterfaceLanguage::English));
  Frames(2);
  EXPECT_TRUE(device.shares().empty());
  EXPECT_TRUE(engine.System<Services>().analytics().Events().empty());
  EXPECT_FALSE(FileSystem::Exists(AppFolders::Temp() / "VdxShare.png"));
}

TEST_F(ShareTest, ReadableLogoGoesToTheShareSheetAtTheEndOfTheFrame) {
  struct Case {
    InterfaceLanguage language;
    const char* text;
  };
  const Case cases[] = {{InterfaceLanguage::English, "Vendrix rocks!"},
                        {InterfaceLanguage::French, "Vendrix est génial!"},
                        {InterfaceLanguage::Spanish, "¡Vendrix es genial!"}};
  UiImage* logo = Logo();
  auto picture = std::make_shared<Texture>();
  // The colour is read back from the written PNG below, so the test follows the pixels through the
  // texture and the file and not just the file name.
  ASSERT_TRUE(picture->SetFromImage(Image::Filled(8, 6, 0x3366CCFF)));
  logo->SetPicture(picture);
  for (const Case& c : cases) {
    // The device keeps the shares of earlier rounds, so each round compares with the count at its
    // start.
    const size_t before = device.shares().size();
    EXPECT_TRUE(NativeShare::shareNative(engine, logo, c.language));  // finds "ShareLogo" by name
    EXPECT_EQ(device.shares().size(), before) << "not before the end of the frame";
    Frames(1);
    ASSERT_EQ(device.shares().size(), before + 1);
    const ShareRequest& shared = device.shares().back();
    EXPECT_EQ(shared.subject, "Vendrix");
    EXPECT_EQ(shared.text, c.text);
    EXPECT_EQ(shared.image, AppFolders::Temp() / "VdxShare.png");
    auto written = Image::LoadPng(shared.image);
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(written->width, 8);
    EXPECT_EQ(written->PixelAt(3, 3), 0x3366CCFFu);
  }
  // One event is expected for each of the three shares, recorded whatever the language.
  const auto& events = engine.System<Services>().analytics().Events();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events.back().name, "SocialMediaShared");
  EXPECT_EQ(events.back().values["type"], "application");
  EXPECT_EQ(events.back().values["network"], std::string(NativeShare::kNetwork));
}

// Takes one sheet through its life: shown with a picture, text copied, folder opened, a failing
// clipboard, closed, then shown again without a picture.
TEST_F(ShareTest, DesktopShareSheetShowsTheRequestAndOffersCopyAndFolder) {
  Load(R"({"objects": [{"name": "Holder"}]})");
  const std::filesystem::path picture = data_dir / "pics" / "VdxShare.png";
  ASSERT_TRUE(Image::Filled(6, 8, 0xFF0000FF).SavePng(picture));  // a portrait screen
  ASSERT_TRUE(ShareSheetPanel::Show(engine, ShareRequest{"Vendrix rocks!", "Vendrix", picture}));
  Advance(0.5);
  EXPECT_TRUE(panels().IsPanelVisible("SharePanel", "Pellam"));
  EXPECT_EQ(Get<Text>("ShareSheetMessage")->text(), "Vendrix rocks!");
  EXPECT_EQ(Get<Text>("ShareSheetSubject")->text(), "Vendrix");
  EXPECT_EQ(Get<Text>("ShareSheetCopyText")->text(), "Copy text");
  ASSERT_NE(Get<RawImage>("SharePicture")->texture(), nullptr);
  EXPECT_EQ(Get<RawImage>("SharePicture")->texture()->width(), 6);
  // The picture is 6 x 8, so the shown size must keep 6 / 8 = 0.75 whatever size the sheet gives
  // it.
  const Vec2 shown = Find("SharePicture")->GetComponent<RectTransform>()->sizeDelta();
  EXPECT_NEAR(shown.x / shown.y, 0.75f, 1e-3f) << "the capture keeps its proportions";

  TapCentre("SharePanel/CopyTextButton");
  EXPECT_EQ(device.clipboardText(), "Vendrix rocks!");
  // The notice is the sheet's own, drawn over the sheet (not behind it in a lower canvas).
  Advance(0.3);
  const auto notices = panels().LiveNotices();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].templateName, "ShareSheetNotice");
  EXPECT_EQ(notices[0].message, "Text copied");
  const auto draw = ui().DrawList();
  // Gives a graphic's place in the draw list, where later entries are painted over earlier ones,
  // or -1 if it is not drawn. Both places are checked to be 0 or more before they are compared,
  // since a missing caption at -1 would let the comparison pass.
  auto index_of = [&draw](const UiGraphic* graphic) {
    for (size_t i = 0; i < draw.size(); ++i)
      if (draw[i].graphic == graphic) return static_cast<long>(i);
    return -1L;
  };
  const long message = index_of(Get<Text>("ShareSheetNoticeMessage"));
  const long copy_caption = index_of(Get<Text>("ShareSheetCopyText"));
  ASSERT_GE(message, 0);
  ASSERT_GE(copy_caption, 0);
  EXPECT_GT(message, copy_caption) << "drawn after (over) the sheet";
  TapCentre("SharePanel/OpenFolderButton");
  ASSERT_FALSE(device.openedUrls().empty());
  // The link names the folder holding the picture, not the picture itself, and is made from the
  // absolute path.
  EXPECT_EQ(device.openedUrls().back(), "file://" + std::filesystem::absolute(picture).parent_path().string());
  device.SetClipboardFails(true);
  {
    LogCapture log;
    // Called directly instead of through the button, because the result is what is being checked.
    EXPECT_FALSE(engine.FindObjectOfType<ShareSheetPanel>()->CopyText());
    EXPECT_TRUE(log.Contains("no clipboard"));
  }
  TapCentre("SharePanel/CloseButton");
  Advance(0.5);
  EXPECT_FALSE(panels().IsPanelVisible("SharePanel", "Pellam"));
  // A second share reuses the sheet.
  ASSERT_TRUE(ShareSheetPanel::Show(engine, ShareRequest{"again", "Vendrix", {}}));
  // Two shares must leave a single sheet object.
  EXPECT_EQ(engine.FindObjectsOfType<ShareSheetPanel>(true).size(), 1u);
  EXPECT_FALSE(Find("SharePicture")->activeSelf()) << "no picture to show";
}

// --- captures ------------------------------------------------------------------------------------

/// A device whose screen capture writes a small picture and remembers the rectangle asked for.
class CapturingDevice : public HeadlessDevice {
 public:
  // Calls the base for its own handling but ignores its result; success here depends on whether
  // the small PNG could be saved. A request without a rectangle is remembered as an empty Rect, so
  // there is one entry in areas for each call.
  bool CaptureScreen(const std::filesystem::path& file, std::optional<Rect> pixels) override {
    HeadlessDevice::CaptureScreen(file, pixels);
    areas.push_back(pixels.value_or(Rect{}));
    return Image::Filled(2, 2, 0x000000FF).SavePng(file);
  }
  std::vector<Rect> areas;
};

class CaptureTest : public MenusFixture {
 protected:
  CaptureTest() {
    engine.SetDevice(&capturing);
    HiResScreenShots::SetOutputFolder(data_dir / "output");
    catalogue = MakeCatalogue(1, 4, 20);
  }
  // The output folder is static and would otherwise carry over into later tests, pointing at this
  // test's data folder.
  ~CaptureTest() override { HiResScreenShots::SetOutputFolder(std::nullopt); }
  CapturingDevice capturing;
  std::unique_ptr<WorldsList> catalogue;
};

// With a level and a suffix, the file goes under world, episode and suffix folders; an empty
// suffix drops both the folder and the ending. The suffix P gives a name made of the time and size
// instead, with or without a level.
TEST_F(CaptureTest, FileNamesByLevelAndSuffix) {
  const LevelItem& level = catalogue->GetWorld(1).GetEpisode(2).GetLevel(3);
  std::tm local{};
  // tm_year counts from 1900 and tm_mon from 0, so month 4 prints as 05. A tm_isdst of -1 lets
  // mktime decide on summer time. The time is 12:00:00 plus 123456 microseconds, so the last six
  // digits of the stamp are the microseconds and not the time of day.
  local.tm_year = 2024 - 1900;
  local.tm_mon = 4;
  local.tm_mday = 1;
  local.tm_hour = 12;
  local.tm_isdst = -1;
  const auto now = std::chrono::system_clock::from_time_t(std::mktime(&local)) + std::chrono::microseconds(123456);
  const std::filesystem::path out = data_dir / "output";
  struct Case {
    const LevelItem* level;
    std::string suffix;
    std::optional<std::filesystem::path> name;
  };
  const Case cases[] = {
      {&level, "G", out / "1" / "2" / "G" / "Level_1.2.3-G.png"},
      {&level, "", out / "1" / "2" / "Level_1.2.3.png"},
      {&level, "P", out / "2024_05_01_123456_800x600.png"},
      {nullptr, "P", out / "2024_05_01_123456_800x600.png"},
      {nullptr, "G", std::nullopt},           // named after a level, with none
      {&level, "../x", std::nullopt},         // would climb out of the output folder
  };
  for (const Case& c : cases) {
    LogCapture log;
    auto name = HiResScreenShots::ScreenShotName(out, c.level, 800, 600, c.suffix, now);
    EXPECT_EQ(name, c.name) << "suffix '" << c.suffix << "'";
    if (name) {
      // Making the name also makes its folders, so the capture can be written straight to it.
      EXPECT_TRUE(FileSystem::Exists(name->parent_path())) << "folders made for " << name->string();
    }
  }
  EXPECT_EQ(HiResScreenShots::TimeStamp(now), "2024_05_01_123456");
}

// Position and size are cut down to whole pixels, not rounded: 10.9 becomes 10 and 300.7 becomes
// 300. The callback fills written when the shot is taken, so that variable must live until the
// frame has run.
TEST_F(CaptureTest, ShotIsTakenAtTheEndOfTheFrameWithWholePixels) {
  HiResScreenShots* shots = engine.CreateObject("Shots")->AddComponent<HiResScreenShots>();
  ASSERT_EQ(HiResScreenShots::Instance(), shots);
  // A second one removes itself.
  GameObject* second = engine.CreateObject("Shots2");
  second->AddComponent<HiResScreenShots>();
  EXPECT_TRUE(second->IsDestroying());
  EXPECT_EQ(HiResScreenShots::Instance(), shots);

  std::optional<std::filesystem::path> written;
  LogCapture log;
  shots->TakeHiResShot(&catalogue->GetWorld(1).GetEpisode(2).GetLevel(3), 10.9f, 20.2f, 300.7f, 200.1f, "G",
                       [&](const std::optional<std::filesystem::path>& f) { written = f; });
  EXPECT_EQ(shots->resWidth, 300);
  EXPECT_EQ(shots->resHeight, 200);
  EXPECT_TRUE(capturing.areas.empty()) << "not before the end of the frame";
  Frames(1);
  ASSERT_EQ(capturing.areas.size(), 1u);
  EXPECT_EQ(capturing.areas[0], (Rect{10, 20, 300, 200}));
  ASSERT_TRUE(written.has_value());
  EXPECT_EQ(*written, data_dir / "output" / "1" / "2" / "G" / "Level_1.2.3-G.png");
  EXPECT_TRUE(log.Contains("Took screenshot to: " + written->string()));
}

TEST_F(CaptureTest, ConsoleCommandAnswersTheFile) {
  Console console;
  // The shot is taken only at the end of a frame, yet the command answers with a finished file.
  // The function given here lets the command run the engine's frames itself while it is being
  // executed.
  ConsoleContext ctx{engine, console, [this](int n) { Frames(n); }, HeadlessDevice::kFrameSeconds};
  MenuCommands::Register(ctx);
  auto answer = nlohmann::json::parse(console.Execute("capture 64 48 P"));
  ASSERT_TRUE(answer["ok"].get<bool>()) << answer.dump();
  const std::string file = answer["file"];
  EXPECT_TRUE(FileSystem::Exists(file));
  EXPECT_TRUE(file.ends_with("_64x48.png")) << file;
  // The suffix G needs a level to name the file after, so the command must refuse instead of
  // inventing a name.
  auto refused = nlohmann::json::parse(console.Execute("capture 64 48 G"));
  EXPECT_FALSE(refused["ok"].get<bool>()) << "no level has been played";
  // A size of 0 and a size that is not a number are both answered with ok set to false.
  EXPECT_FALSE(nlohmann::json::parse(console.Execute("capture 0 48 P"))["ok"].get<bool>());
  EXPECT_FALSE(nlohmann::json::parse(console.Execute("capture wide 48"))["ok"].get<bool>());
  // On a device that cannot capture, the answer says so.
  engine.SetDevice(&device);
  auto failed = nlohmann::json::parse(console.Execute("capture 64 48 P"));
  EXPECT_FALSE(failed["ok"].get<bool>());
}

}  // namespace
}  // namespace vx::test
