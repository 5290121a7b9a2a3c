/*
 * Checks how the interface turns anchors, canvas scaling, grids and scrolling into rectangles on
 * the screen. The layout tests build a small tree, usually from JSON through the fixture, change
 * it, then read back pixel rectangles whose origin is the bottom left with y up. The fixture's
 * screen is 768 x 1024, the canvas reference size, so one canvas unit is one pixel until a test
 * feeds another screen. Several tests read straight after a setter with no frame in between, so
 * they also pin down that such changes show at once. Two tests at the end need no engine: one for
 * listener lists, one for picture cropping.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/grid_layout_group.h"
#include "platform/ui/panel.h"
#include "platform/ui/panel_service.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/ui_action_list.h"
#include "platform/ui/ui_image.h"
#include "ui_test_fixture.h"

namespace vx {
namespace {

// The checks do not stop at the first mismatch, so one run reports all four fields, with the label
// naming the case.
void ExpectRect(const Rect& actual, const Rect& expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 0.01f) << what;
  EXPECT_NEAR(actual.y, expected.y, 0.01f) << what;
  EXPECT_NEAR(actual.width, expected.width, 0.01f) << what;
  EXPECT_NEAR(actual.height, expected.height, 0.01f) << what;
}

class UiLayoutTest : public test::UiFixture {};

// A canvas that keeps the whole 768 x 1024 reference in view ("Expand") on portrait and
// landscape screens, with the usual kinds of anchoring.
TEST_F(UiLayoutTest, AnchoredRectanglesFollowTheScreenShape) {
  Load(R"({"objects": [{"name": "UI", "components": [{"type": "Canvas", "screenMatchMode": "Expand"}], "children": [
    {"name": "TopBar", "components": [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1],
      "pivot": [0.5, 1], "sizeDelta": [0, 100]}]},
    {"name": "Centre", "components": [{"type": "RectTransform", "sizeDelta": [200, 100], "anchoredPosition": [0, 0]}],
     "children": [{"name": "Inset", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
       "offsetMin": [10, 10], "offsetMax": [-10, -10]}]}]},
    {"name": "Corner", "components": [{"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0],
      "pivot": [1, 0], "sizeDelta": [50, 50], "anchoredPosition": [-10, 10]}]},
    {"name": "Body", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
      "offsetMin": [20, 30], "offsetMax": [-20, -40]}]}
  ]}]})");

  // Expand takes the smaller of the two ratios to the reference. At 1080 x 1920 they are 1080/768
  // = 1.40625 and 1920/1024 = 1.875, so the scale is 1.40625; at 1024 x 768 the height decides,
  // 768/1024 = 0.75.
  struct Case {
    int width, height;
    float scale;  // pixels per canvas unit
  } cases[] = {{768, 1024, 1.0f}, {1080, 1920, 1.40625f}, {1024, 768, 0.75f}};
  for (const Case& c : cases) {
    engine.System<Input>().FeedScreen(c.width, c.height);
    Frames(1);
    const float W = static_cast<float>(c.width), H = static_cast<float>(c.height), s = c.scale;
    std::string at = std::to_string(c.width) + "x" + std::to_string(c.height);
    ExpectRect(ScreenRect("UI"), {0, 0, W, H}, at + " canvas");
    // Anchors and pivot both sit on the top edge, so the bar hangs down from it; a width delta of
    // 0 between stretched anchors means the full width. At 1080 x 1920 it is 140.625 px tall and
    // starts at y = 1779.375.
    ExpectRect(ScreenRect("TopBar"), {0, H - 100 * s, W, 100 * s}, at + " top bar");
    ExpectRect(ScreenRect("Centre"), {W / 2 - 100 * s, H / 2 - 50 * s, 200 * s, 100 * s}, at + " centre");
    // The inset is measured from its parent, not the canvas: 200 x 100 less 10 units on each side
    // leaves 180 x 80.
    ExpectRect(ScreenRect("Centre/Inset"), {W / 2 - 90 * s, H / 2 - 40 * s, 180 * s, 80 * s}, at + " inset");
    // The lower-right pivot stands 10 units in from the corner, so the left edge is 10 + 50 = 60
    // units from the right of the screen.
    ExpectRect(ScreenRect("Corner"), {W - 60 * s, 10 * s, 50 * s, 50 * s}, at + " corner");
    ExpectRect(ScreenRect("Body"), {20 * s, 30 * s, W - 40 * s, H - 70 * s}, at + " body");
    // Sizes in canvas units: the canvas is the screen divided by the scale.
    EXPECT_NEAR(Get<Canvas>("UI")->size().y, H / s, 0.01f) << at;
    // With stretched anchors the size follows the canvas: at 1080 x 1920 the canvas is 768 units
    // wide and the body 768 - 40 = 728.
    EXPECT_NEAR(Get<RectTransform>("Body")->size().x, W / s - 40, 0.01f) << at;
  }
}

TEST_F(UiLayoutTest, CanvasScalerModes) {
  Canvas* canvas = engine.CreateObject("UI")->AddComponent<Canvas>();
  // Match 0 follows the width and 1 the height. Between them the ratios blend by their logarithms:
  // 1536/768 = 2 and 512/1024 = 0.5 meet at 1.0, where a plain average would give 1.25. Expand
  // picks the smaller ratio, Shrink the larger.
  struct Case {
    Canvas::MatchMode mode;
    float match;
    Vec2 pixels;
    float factor;
  } cases[] = {
      {Canvas::MatchMode::MatchWidthOrHeight, 0, {1080, 1920}, 1.40625f},
      {Canvas::MatchMode::MatchWidthOrHeight, 1, {1080, 1920}, 1.875f},
      {Canvas::MatchMode::MatchWidthOrHeight, 0.5f, {1536, 512}, 1.0f},  // twice as wide, half as tall
      {Canvas::MatchMode::Expand, 0, {1024, 768}, 0.75f},
      {Canvas::MatchMode::Shrink, 0, {1024, 768}, 1024.0f / 768.0f},
  };
  for (const Case& c : cases) {
    canvas->SetMatchMode(c.mode);
    canvas->SetMatchWidthOrHeight(c.match);
    EXPECT_NEAR(canvas->ScaleFactorFor(c.pixels), c.factor, 1e-4f) << c.pixels.x << "x" << c.pixels.y;
  }
  // The viewport limits the canvas to a part of the screen (a letterboxed interface camera).
  engine.System<Input>().FeedScreen(1080, 1920);
  canvas->SetMatchMode(Canvas::MatchMode::MatchWidthOrHeight);
  canvas->SetMatchWidthOrHeight(0);
  // The viewport is in fractions of the screen: y = 0.125 * 1920 = 240 and height = 0.75 * 1920 =
  // 1440.
  canvas->SetViewport({0, 0.125f, 1, 0.75f});
  ExpectRect(ui().ScreenRectOf(canvas->gameObject()), {0, 240, 1080, 1440}, "letterboxed canvas");
}

TEST_F(UiLayoutTest, ChangesAreSeenAtOnceAndScaleWorksAroundThePivot) {
  Load(R"({"objects": [{"name": "UI", "components": [{"type": "Canvas"}], "children": [
    {"name": "Box", "components": [{"type": "RectTransform", "sizeDelta": [200, 100]}]}]}]})");
  auto* box = Get<RectTransform>("Box");
  // Default anchors centre the box: (768 - 200) / 2 = 284 and (1024 - 100) / 2 = 462.
  ExpectRect(box->screenRect(), {284, 462, 200, 100}, "before");
  box->SetSizeDelta({300, 100});
  ExpectRect(box->screenRect(), {234, 462, 300, 100}, "read right after a change");
  // Axis 1 is the height; the width of 300 set above stays.
  box->SetSizeWithCurrentAnchors(1, 40);
  EXPECT_NEAR(box->size().y, 40, 1e-4f);
  box->transform().SetLocalScale({0.5f, 0.5f, 1});  // a Transform change is seen from the next layout
  ui().ForceRebuildLayout();
  // The 300 x 40 box halves to 150 x 20 and keeps its centre, so x = (768 - 150) / 2 = 309 and y =
  // (1024 - 20) / 2 = 502.
  ExpectRect(box->screenRect(), {309, 502, 150, 20}, "half scale about the centre");
}

// The layout is kept from frame to frame and worked out again only when the interface changed;
// a change of any kind shows in the next frame's layout.
TEST_F(UiLayoutTest, TheLayoutIsKeptUntilTheInterfaceChanges) {
  Load(R"({"objects": [{"name": "UI", "components": [{"type": "Canvas"}], "children": [
    {"name": "Box", "components": [{"type": "RectTransform", "sizeDelta": [200, 100]}, {"type": "Panel"}]},
    {"name": "Other", "components": [{"type": "RectTransform", "sizeDelta": [10, 10]}]}]}]})");
  ui().ForceRebuildLayout();
  Frames(2);
  // The count is taken after a forced rebuild and two frames, so that work left over from loading
  // is not mistaken for a needless pass.
  const std::uint64_t still = ui().layoutPasses();
  Frames(5);
  EXPECT_EQ(ui().layoutPasses(), still) << "nothing changed, yet the layout was worked out again";

  GameObject* box = Find("Box");
  // The cases share one interface and run in order, so each starts from what the earlier ones
  // left: the box stays at half scale and "Other" stays off. A new case must allow for that.
  struct Case {
    const char* change;
    std::function<void()> apply;
    std::function<bool()> seen;
  };
  const std::vector<Case> cases = {
      {"a scale set on the transform", [&] { box->transform().SetLocalScale({0.5f, 0.5f, 1}); },
       [&] { return std::abs(ui().ScreenRectOf(*box).width - 100) < 1e-3f; }},
      {"a panel fading in, frame after frame", [&] {
         // The panel is hidden first so that showing it starts a real fade. The six frames here
         // and the one in the loop below must end before the fade does, or alpha would already be
         // 1 and the check would fail.
         box->SetActive(false);
         Frames(1);
         engine.System<PanelService>().ShowPanel(*box->GetComponent<Panel>());
         Frames(6);
       },
       [&] {
         const float alpha = box->GetComponent<Panel>()->alpha();
         // The comparison is exact on purpose: a layout one frame behind the fade would hold a
         // different alpha.
         return alpha > 0 && alpha < 1 && ui().NodeOf(*box)->alpha == alpha;
       }},
      {"an object made inactive", [&] { Find("Other")->SetActive(false); },
       [&] { return !ui().IsShown(*Find("Other")); }},
      {"a new element", [&] {
         GameObject* o = engine.CreateObject("New", &box->transform());
         o->AddComponent<RectTransform>();
       },
       [&] { return ui().NodeOf(*Find("New")) != nullptr; }},
      {"a screen of another size", [&] { engine.System<Input>().FeedScreen(1024, 768); },
       [&] { return std::abs(ui().ScreenRectOf(*Find("UI")).width - 1024) < 1e-3f; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    // Read before the change, so passes made inside apply() count too. The test asks for at least
    // one more pass, not for an exact number.
    const std::uint64_t before = ui().layoutPasses();
    c.apply();
    Frames(1);
    EXPECT_GT(ui().layoutPasses(), before);
    EXPECT_TRUE(c.seen());
  }
}

class UiGridTest : public test::UiFixture {
 protected:
  // The fields are pasted into the GridLayoutGroup object after a comma, so they must be at least
  // one "key": value pair, without braces. The cells carry no size of their own; the grid gives
  // it.
  void LoadGrid(std::string_view grid_fields, int cells) {
    std::string children;
    for (int i = 0; i < cells; ++i)
      children += std::string(i ? "," : "") + R"({"name": "Cell)" + std::to_string(i) +
                  R"(", "components": [{"type": "RectTransform"}]})";
    Load(std::string(R"({"objects": [{"name": "UI", "components": [{"type": "Canvas"}], "children": [
      {"name": "Grid", "components": [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1],
        "pivot": [0, 1], "sizeDelta": [400, 300]}, {"type": "GridLayoutGroup", )") +
         std::string(grid_fields) + "}], \"children\": [" + children + "]}]}]}");
  }
  /// A cell's lower-left corner relative to the grid's upper-left corner, y down, in units.
  Vec2 CellTopLeft(int i) {
    // Screen rectangles have y up, so the distance is taken from the grid's top edge down to the
    // cell's top edge.
    Rect grid = ScreenRect("Grid"), cell = ScreenRect("Cell" + std::to_string(i));
    return {cell.x - grid.x, (grid.y + grid.height) - (cell.y + cell.height)};
  }
};

TEST_F(UiGridTest, FixedColumnsPlaceCellsRowByRowWithPaddingAndSpacing) {
  LoadGrid(R"("padding": [10, 10, 20, 20], "cellSize": [100, 50], "spacing": [5, 8],
              "constraint": "FixedColumnCount", "constraintCount": 3)", 7);
  for (int i = 0; i < 7; ++i) {
    Vec2 at = CellTopLeft(i);
    // A column step is 100 + 5 and a row step 50 + 8. Cell 4 is in column 1 of row 1, at 10 + 105
    // = 115 across and 20 + 58 = 78 down.
    EXPECT_NEAR(at.x, 10 + (i % 3) * 105, 1e-3f) << "cell " << i;
    EXPECT_NEAR(at.y, 20 + (i / 3) * 58, 1e-3f) << "cell " << i;
    EXPECT_NEAR(ScreenRect("Cell" + std::to_string(i)).width, 100, 1e-3f);
  }
  auto* grid = Get<GridLayoutGroup>("Grid");
  EXPECT_EQ(grid->GridShape(7, 400).x, 3);
  // Seven cells in three columns fill two rows and leave one cell for a third.
  EXPECT_EQ(grid->GridShape(7, 400).y, 3);
}

TEST_F(UiGridTest, FixedRowsFlexibleColumnsInactiveCellsAndFitting) {
  LoadGrid(R"("cellSize": [100, 50], "constraint": "FixedRowCount", "constraintCount": 2, "fitWidth": true)", 5);
  // Five cells in two rows need three columns; the grid grows to hold them.
  EXPECT_NEAR(CellTopLeft(2).x, 200, 1e-3f);
  // Even with a fixed row count the cells fill along the rows, so cell 3 opens the second row.
  EXPECT_NEAR(CellTopLeft(3).y, 50, 1e-3f);
  EXPECT_NEAR(Get<RectTransform>("Grid")->size().x, 300, 1e-3f);

  // A cell switched off leaves the grid: the following ones move up a place.
  Find("Cell1")->SetActive(false);
  // Four active cells in two rows need two columns, so Cell2 takes the place of Cell1 and the
  // fitted width drops to 200.
  EXPECT_NEAR(CellTopLeft(2).x, 100, 1e-3f);
  EXPECT_NEAR(Get<RectTransform>("Grid")->size().x, 200, 1e-3f);

  // As many columns as fit: (400 + 10) / (100 + 10) = 3.
  auto* grid = Get<GridLayoutGroup>("Grid");
  // Fitting had narrowed the grid to 200, so it is turned off and the width set back to 400 to
  // give the flexible columns a known space.
  grid->SetFit(false, false);
  grid->SetSpacing({10, 0});
  grid->SetConstraint(GridLayoutGroup::Constraint::Flexible, 1);
  Get<RectTransform>("Grid")->SetSizeDelta({400, 300});
  EXPECT_NEAR(CellTopLeft(4).x, 0, 1e-3f);
  EXPECT_NEAR(CellTopLeft(4).y, 50, 1e-3f);
  // Cell1 is still off, so the first row holds cells 0, 2 and 3 at x = 0, 110 and 220, and Cell4
  // wraps to the second.
  EXPECT_NEAR(CellTopLeft(3).x, 220, 1e-3f);
}

class UiScrollTest : public test::UiFixture {
 protected:
  // Ten rows of 100 make a content 1000 tall in a view of 400, which leaves 600 to scroll. The
  // content hangs from the view's top edge and grows downwards through fitHeight. The rows have
  // buttons so that taps and drags have something to land on.
  UiScrollTest() {
    std::string cells;
    for (int i = 0; i < 10; ++i)
      cells += std::string(i ? "," : "") + R"({"name": "Row)" + std::to_string(i) +
               R"(", "components": [{"type": "RectTransform"}, {"type": "Button"}]})";
    Load(R"({"objects": [{"name": "UI", "components": [{"type": "Canvas"}], "children": [
      {"name": "List", "components": [{"type": "RectTransform", "sizeDelta": [300, 400]},
        {"type": "ScrollRect", "content": {"ref": "List/Content"}}],
       "children": [{"name": "Content", "components": [
         {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 0]},
         {"type": "GridLayoutGroup", "cellSize": [300, 100], "constraint": "FixedColumnCount", "constraintCount": 1,
          "fitHeight": true}],
         "children": [)" + cells + "]}]}]}]}");
  }
};

TEST_F(UiScrollTest, VerticalPositionRunsFromBottomToTop) {
  auto* scroll = Get<ScrollRect>("List");
  Rect view = ScreenRect("List");
  EXPECT_NEAR(ScreenRect("Content").height, 1000, 1e-3f);
  // Position 1 shows the top of the content, so its bottom lies 400 - 1000 = -600 from the view's
  // bottom; position 0 lines up the two bottoms. In between the offset is -600 times the position.
  struct Case {
    float position;
    float content_bottom;  // relative to the view's bottom
  } cases[] = {{1, -600}, {0, 0}, {0.5f, -300}, {0.25f, -150}};
  for (const Case& c : cases) {
    scroll->SetVerticalNormalizedPosition(c.position);
    EXPECT_NEAR(ScreenRect("Content").y - view.y, c.content_bottom, 1e-2f) << "position " << c.position;
  }
  // Values outside 0 to 1 are clamped, so 7 reads back as 1.
  scroll->SetVerticalNormalizedPosition(7);
  EXPECT_EQ(scroll->verticalNormalizedPosition(), 1);
  EXPECT_NEAR(scroll->ScrollRangePixels().y, 600, 1e-3f);
}

TEST_F(UiScrollTest, ChangesReportAndDraggingScrollsWithoutClicking) {
  auto* scroll = Get<ScrollRect>("List");
  std::vector<float> reports;
  scroll->onValueChanged.AddListener([&](Vec2 p) { reports.push_back(p.y); });
  int clicks = 0;
  Get<Button>("Row0")->onClick.AddListener([&] { ++clicks; });

  // The list starts at the top, which is position 1 already.
  scroll->SetVerticalNormalizedPosition(1);  // no change, no report
  EXPECT_TRUE(reports.empty());
  // A finger that lands on the first row and drags 300 px up scrolls half way, and the row
  // it landed on is not clicked.
  Vec2 start = ScreenRect("Row0").Center();
  // The content follows the finger upwards: 300 of the 600 px range takes the position from 1 to
  // 0.5.
  Tap(start, {start.x, start.y + 300});
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.5f, 1e-3f);
  EXPECT_EQ(clicks, 0);
  ASSERT_FALSE(reports.empty());
  // Only the last report is compared, as the number sent during a drag is not part of what is
  // tested.
  EXPECT_NEAR(reports.back(), 0.5f, 1e-3f);

  // A row scrolled out of the view is clipped: a tap where it would be hits nothing.
  Rect view = ScreenRect("List");
  Rect row0 = ScreenRect("Row0");
  // Guards the tap below: Row0 must be wholly above the view, whose top is at 712. It now spans
  // 912 to 1012, still on the 1024 px screen, so a missing click comes from the clipping and not
  // from a touch off the screen.
  ASSERT_GT(row0.y, view.y + view.height);
  int hits_before = clicks;
  Tap(row0.Center());
  EXPECT_EQ(clicks, hits_before);
}

TEST_F(UiScrollTest, ShortContentSitsAtTheTop) {
  for (int i = 3; i < 10; ++i) Find("Row" + std::to_string(i))->SetActive(false);  // 300 tall in a 400 view
  auto* scroll = Get<ScrollRect>("List");
  scroll->SetVerticalNormalizedPosition(0);
  Rect view = ScreenRect("List"), content = ScreenRect("Content");
  // Position 0 would normally line up the bottoms, which would leave a gap of 100 above the rows.
  // With nothing to scroll the tops meet instead and the range is 0, not negative.
  EXPECT_NEAR(content.y + content.height, view.y + view.height, 1e-3f);
  EXPECT_NEAR(scroll->ScrollRangePixels().y, 0, 1e-3f);
}

TEST(UiActionListTest, ActionsCanBeAddedRemovedAndClearedEvenWhileRunning) {
  UiActionList<int> list;
  std::vector<int> calls;
  // Declared before the first listener because that lambda captures it by reference; it gets its
  // real value below, before Invoke runs.
  UiActionList<int>::Token second = 0;
  list.AddListener([&](int v) {
    calls.push_back(v);
    list.RemoveListener(second);  // removed while running: not called this time
    list.AddListener([&](int w) { calls.push_back(100 + w); });
  });
  second = list.AddListener([&](int v) { calls.push_back(-v); });
  list.Invoke(1);
  // A call to the removed listener would have added -1, and a call to the one added during the run
  // would have added 101. Neither takes part in this round.
  EXPECT_EQ(calls, (std::vector<int>{1}));
  list.RemoveAllListeners();
  list.Invoke(2);
  EXPECT_EQ(calls, (std::vector<int>{1}));
  EXPECT_EQ(list.listenerCount(), 0u);
}

TEST(UiImageCover, ABackdropCoversAnyWindowKeepingItsProportions) {
  // Shapes are width divided by height, and uv is the part of the picture that is shown, centred.
  // A 16:9 window over a 3:4 picture shows 0.75 * 9 / 16 = 0.421875 of its height, starting at
  // about 0.289. A rectangle without size gets the whole picture.
  struct Case {
    const char* what;
    float rect, picture;
    Rect uv;
  } cases[] = {
      {"same shape", 0.75f, 0.75f, {0, 0, 1, 1}},
      {"landscape window, portrait picture: top and bottom cut", 16.0f / 9, 0.75f,
       {0, (1 - 0.75f * 9 / 16) / 2, 1, 0.75f * 9 / 16}},
      {"tall phone, 3:4 picture: sides cut", 9.0f / 19.5f, 0.75f, {(1 - 9 / 19.5f / 0.75f) / 2, 0, 9 / 19.5f / 0.75f, 1}},
      {"no size", 0, 0.75f, {0, 0, 1, 1}},
  };
  for (const auto& c : cases) {
    const Rect uv = UiImage::CoverUv(c.rect, c.picture);
    EXPECT_NEAR(uv.x, c.uv.x, 1e-5f) << c.what;
    EXPECT_NEAR(uv.y, c.uv.y, 1e-5f) << c.what;
    EXPECT_NEAR(uv.width, c.uv.width, 1e-5f) << c.what;
    EXPECT_NEAR(uv.height, c.uv.height, 1e-5f) << c.what;
    // What is shown has the rectangle's shape: the picture is not stretched.
    if (c.rect > 0) {
      // Shape of the visible part: for the tall phone 0.6154 * 0.75 / 1 = 0.4615, which is 9 /
      // 19.5. The case without size is left out, since the whole picture's 0.75 cannot equal 0.
      EXPECT_NEAR(uv.width * c.picture / uv.height, c.rect, 1e-4f) << c.what;
    }
  }
}

}  // namespace
}  // namespace vx
