// Typing into a text field through the input, as a device feeds the keyboard: focus by a tap,
// the caret, text and compositions at the caret, the editing keys, the limit, and every way the
// field lets the keyboard go (Enter, Escape, a touch elsewhere, the field hidden).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/input/input.h"
#include "platform/ui/input_field.h"
#include "platform/ui/ui_image.h"
#include "ui_test_fixture.h"

namespace vx {
namespace {

constexpr std::string_view kFieldScene = R"({"objects": [
  {"name": "UI", "components": [{"type": "Canvas"}], "children": [
    {"name": "Search", "components": [{"type": "RectTransform", "sizeDelta": [400, 60], "anchoredPosition": [0, 200]},
      {"type": "Image"}, {"type": "InputField", "characterLimit": 12, "textComponent": {"ref": "Search/Typed"},
       "placeholder": {"ref": "Search/Hint"}}],
     "children": [
      {"name": "Hint", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-40, 0]},
        {"type": "Text", "text": "Search here...", "fontSize": 26, "alignment": "MiddleLeft"}]},
      {"name": "Typed", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-40, 0]},
        {"type": "Text", "fontSize": 26, "alignment": "MiddleLeft"}]}]},
    {"name": "Elsewhere", "components": [{"type": "RectTransform", "sizeDelta": [200, 80], "anchoredPosition": [0, -300]},
      {"type": "Image"}, {"type": "Button"}]}]}]})";

class TextFieldTest : public test::UiFixture {
 protected:
  TextFieldTest() {
    Load(kFieldScene);
    field = Get<InputField>("Search");
    field->onValueChanged.AddListener([this](const std::string& t) { changes.push_back(t); });
    field->onEndEdit.AddListener([this](const std::string& t) { ended.push_back(t); });
    Frames(1);
  }
  // The engine goes after this fixture's lists: a field still focused then ends its edit into none.
  ~TextFieldTest() override {
    field->onValueChanged.RemoveAllListeners();
    field->onEndEdit.RemoveAllListeners();
  }
  Input& input() { return engine.System<Input>(); }
  void Type(std::string_view text) {
    input().FeedText(text);
    Frames(1);
  }
  void Key(TextKey key) {
    input().FeedTextKey(key);
    Frames(1);
  }
  void FocusByTap() {
    TapCentre("Search");
    ASSERT_TRUE(field->isFocused());
  }
  InputField* field = nullptr;
  std::vector<std::string> changes, ended;
};

TEST_F(TextFieldTest, ATapTakesTheKeyboardAndTheDeviceOpensItsTextInputAtTheField) {
  EXPECT_FALSE(input().textEntry());
  EXPECT_FALSE(device.textInputOpen());
  FocusByTap();
  EXPECT_TRUE(input().textEntry()) << "devices feed the keyboard as text now";
  ASSERT_TRUE(device.textInputOpen());
  EXPECT_EQ(device.textInputRequests().back().field, ScreenRect("Search"));
  EXPECT_EQ(ui().focusedField(), field);
  // The caret blinks: shown, hidden half a second later, shown again.
  GameObject* caret = Find("Search/Typed/Caret");
  ASSERT_NE(caret, nullptr);
  EXPECT_TRUE(caret->activeInHierarchy());
  Advance(InputField::kCaretBlinkSeconds + 0.05);
  EXPECT_FALSE(caret->activeInHierarchy());
  Advance(InputField::kCaretBlinkSeconds);
  EXPECT_TRUE(caret->activeInHierarchy());
}

TEST_F(TextFieldTest, TextGoesInAtTheCaretAndTheEditingKeysMoveAndDelete) {
  FocusByTap();
  Type("ban");
  EXPECT_EQ(field->text(), "ban");
  EXPECT_FALSE(Find("Search/Hint")->activeSelf()) << "the placeholder goes with the first letter";
  struct Step {
    std::vector<TextKey> keys;
    std::string typed;
    std::string text;
    size_t caret;
  } steps[] = {
      {{TextKey::Home}, "É", "Éban", 1},
      {{TextKey::End, TextKey::Left}, "x", "Ébaxn", 4},
      {{TextKey::Backspace}, "", "Éban", 3},
      {{TextKey::Delete}, "", "Éba", 3},
      {{TextKey::Delete}, "", "Éba", 3},  // nothing after the caret
      {{TextKey::Home, TextKey::Backspace, TextKey::Left}, "", "Éba", 0},
      {{TextKey::Right, TextKey::Right}, " 1 ", "Éb 1 a", 5},
  };
  for (const Step& s : steps) {
    for (TextKey k : s.keys) Key(k);
    if (!s.typed.empty()) Type(s.typed);
    EXPECT_EQ(field->text(), s.text);
    EXPECT_EQ(field->caret(), s.caret) << s.text;
  }
  // Every change reported once, none for keys that changed nothing.
  EXPECT_EQ(changes, (std::vector<std::string>{"ban", "Éban", "Ébaxn", "Éban", "Éba", "Éb 1 a"}));
  EXPECT_TRUE(field->isFocused()) << "editing keys keep the keyboard";
  // Several events of one frame apply in order.
  input().FeedTextKey(TextKey::Home);
  input().FeedText("<");
  input().FeedTextKey(TextKey::End);
  input().FeedText(">");
  Frames(1);
  EXPECT_EQ(field->text(), "<Éb 1 a>");
}

TEST_F(TextFieldTest, TheLimitCutsWhatIsTypedOrPastedAndControlCharactersStayOut) {
  FocusByTap();
  Type("Élodie Martín et");  // 16 characters, the limit is 12
  EXPECT_EQ(field->text(), "Élodie Martí");
  Type("n");
  EXPECT_EQ(field->text(), "Élodie Martí") << "a full field takes nothing more";
  Key(TextKey::Home);
  Key(TextKey::Delete);
  Type("\tx\n");
  EXPECT_EQ(field->text(), "xlodie Martí");
}

TEST_F(TextFieldTest, AnInputMethodsCompositionShowsAtTheCaretUntilItIsCommitted) {
  FocusByTap();
  Type("ab");
  Key(TextKey::Left);
  input().FeedComposition("にほ", 2);
  Frames(1);
  EXPECT_EQ(field->text(), "ab") << "composed text is not the field's text yet";
  EXPECT_EQ(Get<Text>("Search/Typed")->text(), "aにほb");
  EXPECT_TRUE(Find("Search/Typed/CompositionUnderline")->activeSelf());
  Key(TextKey::Backspace);  // the input method's own key while it composes
  EXPECT_EQ(field->text(), "ab");
  input().FeedComposition("", 0);
  input().FeedText("日本");
  Frames(1);
  EXPECT_EQ(field->text(), "a日本b");
  EXPECT_EQ(field->caret(), 3u);
  EXPECT_FALSE(Find("Search/Typed/CompositionUnderline")->activeSelf());
}

TEST_F(TextFieldTest, EnterEscapeATouchElsewhereOrHidingTheFieldLetTheKeyboardGo) {
  struct Case {
    const char* how;
    std::function<void()> leave;
  } cases[] = {
      {"Enter", [&] { Key(TextKey::Enter); }},
      {"Escape", [&] { Key(TextKey::Escape); }},
      {"a tap elsewhere", [&] { TapCentre("Elsewhere"); }},
      {"a tap on nothing", [&] { Tap({5, 5}); }},
      {"the field hidden", [&] {
         Find("Search")->SetActive(false);
         Frames(1);
       }},
  };
  for (const Case& c : cases) {
    Find("Search")->SetActive(true);
    Frames(1);
    ended.clear();
    FocusByTap();
    Type("ok");
    c.leave();
    EXPECT_FALSE(field->isFocused()) << c.how;
    EXPECT_EQ(ui().focusedField(), nullptr) << c.how;
    EXPECT_FALSE(input().textEntry()) << c.how;
    EXPECT_FALSE(device.textInputOpen()) << c.how;
    ASSERT_EQ(ended.size(), 1u) << c.how;
    // Text fed after the field let go goes nowhere.
    Type("zz");
    EXPECT_EQ(field->text().find("zz"), std::string::npos) << c.how;
    field->SetText("");
  }
}

TEST_F(TextFieldTest, ATapInsideTheTextPutsTheCaretAtTheNearestCharacterAndLongTextScrolls) {
  FocusByTap();
  Type("abcdef");
  const Rect typed = ScreenRect("Search/Typed");
  Tap({typed.x + 1, typed.Center().y});
  EXPECT_EQ(field->caret(), 0u);
  EXPECT_TRUE(field->isFocused());
  // Past the end of the text: the caret goes to the end.
  Tap({typed.x + typed.width - 2, typed.Center().y});
  EXPECT_EQ(field->caret(), 6u);
  // Text wider than the field scrolls so the caret stays inside it, clipped to the field.
  field->SetText("");
  Type("MMMMMMMMMMMM");
  const Rect caret = ui().ScreenRectOf(*Find("Search/Typed/Caret"));
  const Rect box = ScreenRect("Search");
  EXPECT_LE(caret.x + caret.width, box.x + box.width);
  EXPECT_GE(caret.x, box.x);
  Key(TextKey::Home);
  EXPECT_GE(ui().ScreenRectOf(*Find("Search/Typed/Caret")).x, box.x);
  EXPECT_NEAR(ScreenRect("Search/Typed").x, typed.x, 0.5) << "back to its place at the start";
}

}  // namespace
}  // namespace vx
