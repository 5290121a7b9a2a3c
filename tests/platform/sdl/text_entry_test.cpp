// Typing through the desktop device: SDL's key, text and editing events pushed into SDL's own
// queue and pumped by a real SdlDevice (offscreen window), first into a bare engine's input,
// then into the whole game's invite panel, clicked open with the mouse as a player would.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "flow/game_fixture.h"
#include "platform/core/engine.h"
#include "platform/headless/headless_device.h"
#include "platform/input/input.h"
#include "platform/sdl/sdl_device.h"
#include "platform/ui/input_field.h"
#include "support/device_required.h"

namespace vx {
namespace {

void PushKeyEvent(bool down, SDL_Keycode key, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = key;
  e.key.keysym.mod = mod;
  e.key.repeat = repeat;
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// What SDL sends for a key that types: the key, then its text.
void PushTyped(SDL_Keycode key, const char* text) {
  PushKeyEvent(true, key);
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::strncpy(e.text.text, text, sizeof(e.text.text) - 1);
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  PushKeyEvent(false, key);
}

void PushComposition(const char* text, int start) {
  SDL_Event e{};
  e.type = SDL_TEXTEDITING;
  std::strncpy(e.edit.text, text, sizeof(e.edit.text) - 1);
  e.edit.start = start;
  e.edit.length = 0;
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

std::unique_ptr<SdlDevice> OffscreenDevice(int width, int height, std::string& error) {
  SdlDevice::Options options;
  options.window.offscreen = true;
  options.window.width = width;
  options.window.height = height;
  options.audio = false;
  return SdlDevice::Create(options, error);
}

class SdlTypingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    device = OffscreenDevice(300, 400, error);
    if (!device) VX_DEVICE_MISSING("no offscreen SDL window: " + error);
    engine = std::make_unique<Engine>();
    engine->SetDevice(device.get());
    engine->System<Input>().FeedScreen(300, 400);
    device->Attach(*engine);
    device->inputMapper().SetClipboardReader([] { return std::string("Ana\nBel"); });
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override {
    engine.reset();
    device.reset();
  }
  Input& input() { return engine->System<Input>(); }
  void Frame() {
    device->PumpEvents(input());
    engine->RunFrame(HeadlessDevice::kFrameSeconds);
  }
  std::unique_ptr<SdlDevice> device;
  std::unique_ptr<Engine> engine;
};

TEST_F(SdlTypingTest, WhileAFieldHasTheKeyboardKeysTypeAndNoneReachesPlay) {
  EXPECT_FALSE(SDL_IsTextInputActive()) << "the keys are play's until a field asks for them";
  device->StartTextInput(Rect{10, 300, 200, 40});
  EXPECT_TRUE(SDL_IsTextInputActive());
  input().SetTextEntry(true);
  PushTyped(SDLK_SPACE, " ");
  PushTyped(SDLK_1, "1");
  PushTyped(SDLK_p, "p");
  PushKeyEvent(true, SDLK_LEFT);
  PushKeyEvent(true, SDLK_LEFT, KMOD_NONE, 1);  // a held key repeats while typing
  PushKeyEvent(true, SDLK_BACKSPACE);
  PushKeyEvent(true, SDLK_HOME);
  PushKeyEvent(true, SDLK_END);
  PushKeyEvent(true, SDLK_DELETE);
  PushKeyEvent(true, SDLK_v, KMOD_LCTRL);
  PushComposition("に", 1);
  PushKeyEvent(true, SDLK_RETURN);
  PushKeyEvent(true, SDLK_ESCAPE);
  Frame();
  EXPECT_FALSE(input().AnyButtonPressed()) << "Space, the numbers and P are the field's";
  EXPECT_FALSE(input().EscapeKeyPressed()) << "Escape leaves the field, not the panel";
  using K = TextEvent::Kind;
  const std::vector<TextEvent> expected = {
      {K::Text, " "},  {K::Text, "1"}, {K::Text, "p"},
      {K::Key, "", TextKey::Left}, {K::Key, "", TextKey::Left}, {K::Key, "", TextKey::Backspace},
      {K::Key, "", TextKey::Home}, {K::Key, "", TextKey::End}, {K::Key, "", TextKey::Delete},
      {K::Text, "Ana Bel"},  // a pasted line break is a space in a one-line field
      {K::Composition, "に", TextKey::Enter, 1},
      {K::Key, "", TextKey::Enter}, {K::Key, "", TextKey::Escape}};
  EXPECT_EQ(input().TextEvents(), expected);

  // The field let the keyboard go: keys are play's again, text events are dropped.
  device->StopTextInput();
  input().SetTextEntry(false);
  EXPECT_FALSE(SDL_IsTextInputActive());
  PushTyped(SDLK_SPACE, " ");
  PushKeyEvent(true, SDLK_ESCAPE);
  Frame();
  EXPECT_TRUE(input().ButtonPressed(InputButton::Shoot));
  EXPECT_TRUE(input().EscapeKeyPressed());
  EXPECT_TRUE(input().TextEvents().empty());
}

TEST_F(SdlTypingTest, TheInputMethodsWindowIsPlacedAtTheFieldInWindowPoints) {
  // Engine pixels from the bottom left; SDL's rectangle in window points from the top left.
  device->inputMapper().SetSizes(150, 200, 300, 400);  // a high-DPI window: 2 pixels a point
  int r[4];
  device->inputMapper().ToWindowRect(Rect{20, 300, 200, 40}, r);
  EXPECT_EQ(r[0], 10);
  EXPECT_EQ(r[1], 30);  // (400 - 300 - 40) / 2
  EXPECT_EQ(r[2], 100);
  EXPECT_EQ(r[3], 20);
}

// The whole game; the desktop device takes over from the test device once the menu is up, so
// that clicks and keys arrive as SDL events.
class GameTypingTest : public test::GameFixture {
 protected:
  void SetUp() override {
    std::string error;
    sdl = OffscreenDevice(768, 1024, error);
    if (!sdl) VX_DEVICE_MISSING("no offscreen SDL window: " + error);
    BootToMainMenu();
    engine.SetDevice(sdl.get());
    sdl->Attach(engine);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override { engine.SetDevice(&device); }
  void SdlFrames(int n) {
    for (int i = 0; i < n; ++i) {
      sdl->PumpEvents(engine.System<Input>());
      engine.RunFrame(HeadlessDevice::kFrameSeconds);
    }
  }
  // A click with the mouse, at the element's centre (window points from the top left).
  void Click(std::string_view path) {
    const Rect r = ui().ScreenRectOf(*Element(path));
    const int x = static_cast<int>(r.Center().x), y = 1024 - static_cast<int>(r.Center().y);
    for (bool down : {true, false}) {
      SDL_Event e{};
      e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
      ASSERT_EQ(SDL_PushEvent(&e), 1);
      SdlFrames(2);
    }
    SdlFrames(30);
  }
  std::unique_ptr<SdlDevice> sdl;
};

TEST_F(GameTypingTest, TheInvitePanelsSearchTakesWhatIsTypedAndEscapeLeavesTheFieldFirst) {
  Click("MainMenu/ShareButton");
  Click("SocialButton");
  Click("FBInviteButton");
  ASSERT_TRUE(IsVisible("InvitableFriendsPanel"));
  Click("InvitableSearchField");
  EXPECT_TRUE(SDL_IsTextInputActive()) << "the field opened the device's text input";
  for (const char* letter : {"b", "a", "n"}) {
    PushTyped(static_cast<SDL_Keycode>(letter[0]), letter);
    SdlFrames(1);
  }
  auto* field = Element("InvitableSearchField")->GetComponent<InputField>();
  EXPECT_EQ(field->text(), "ban");
  PushTyped(SDLK_SPACE, " ");
  PushKeyEvent(true, SDLK_LEFT);
  PushKeyEvent(true, SDLK_BACKSPACE);
  SdlFrames(1);
  EXPECT_EQ(field->text(), "ba ");
  EXPECT_FALSE(engine.System<Input>().AnyButtonPressed());

  // The first Escape lets go of the field; the panel stays. The second one closes the panel.
  PushKeyEvent(true, SDLK_ESCAPE);
  SdlFrames(2);
  EXPECT_FALSE(field->isFocused());
  EXPECT_FALSE(SDL_IsTextInputActive());
  EXPECT_TRUE(IsVisible("InvitableFriendsPanel"));
  PushKeyEvent(false, SDLK_ESCAPE);
  PushKeyEvent(true, SDLK_ESCAPE);
  SdlFrames(30);
  EXPECT_FALSE(IsVisible("InvitableFriendsPanel"));
}

}  // namespace
}  // namespace vx
