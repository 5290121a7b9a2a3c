/*
 * Builds a full-screen error message with a quit button from the scene text embedded below, and
 * stops the game's time. Show looks for an existing root by name and builds one only when there is
 * none; both ways then meet at the SetText calls, which fill the texts the description leaves
 * empty. The object names in the description and the paths used in Show must therefore stay the
 * same.
 */
#include "platform/ui/critical_screen.h"

#include <string>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene_loader.h"
#include "platform/core/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_text.h"

namespace vx {
namespace {

// Plain colours and the default font only: no sprite, font or prefab file is named here.
constexpr std::string_view kScreen = R"({"objects": [{"name": "CriticalScreen", "components": [
  {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
  {"type": "Canvas", "screenMatchMode": "Expand", "sortOrder": 32000}], "children": [
  {"name": "CriticalBackground", "components": [
    {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
    {"type": "Image", "color": "#0E2233FF"}]},
  {"name": "CriticalTitle", "components": [
    {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "anchoredPosition": [0, 170], "sizeDelta": [640, 80]},
    {"type": "Text", "text": "", "fontSize": 40, "alignment": "MiddleCenter", "color": "#FF6B6BFF", "wrap": true}]},
  {"name": "CriticalMessage", "components": [
    {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "anchoredPosition": [0, 20], "sizeDelta": [640, 200]},
    {"type": "Text", "text": "", "fontSize": 28, "alignment": "MiddleCenter", "color": "#FFFFFFFF", "wrap": true}]},
  {"name": "CriticalQuitButton", "components": [
    {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "anchoredPosition": [0, -170], "sizeDelta": [280, 84]},
    {"type": "Image", "color": "#E8434FFF"}, {"type": "Button"}], "children": [
    {"name": "CriticalQuitButtonText", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "Text", "text": "", "fontSize": 30, "alignment": "MiddleCenter", "color": "#FFFFFFFF"}]}]}]}]})";

GameObject* Child(GameObject& root, std::string_view path) {
  Transform* t = root.transform().Find(path);
  return t ? &t->gameObject() : nullptr;
}

// A path that leads nowhere, or to an object without a Text, is passed over, so the rest of the
// screen still shows.
void SetText(GameObject& root, std::string_view path, std::string_view text) {
  if (GameObject* o = Child(root, path))
    if (Text* t = o->GetComponent<Text>()) t->SetText(std::string(text));
}

}  // namespace

bool CriticalScreen::Show(Engine& engine, std::string_view title, std::string_view message,
                          std::string_view quit_caption) {
  // Logged before building, so the message is on record even if the screen fails.
  Log::Error("critical: " + std::string(title) + ": " + std::string(message));
  GameObject* root = engine.Find(kRootName);
  if (root == nullptr) {
    auto result = SceneLoader(engine).Build(kScreen, "the built-in critical screen");
    // The roots are tested too, since front() on an empty vector is undefined.
    if (!result.ok || result.roots.empty()) {
      Log::Error("critical: even the built-in critical screen could not be built");
      return false;
    }
    root = result.roots.front();
    engine.KeepAcrossSceneLoads(root);
    engine.Wake(root);
    // Added only to a newly built screen: doing it on each Show would stack up listeners. The
    // lambda holds the engine by reference, so the engine must outlive the button.
    if (GameObject* quit = Child(*root, "CriticalQuitButton"))
      if (Button* button = quit->GetComponent<Button>()) button->onClick.AddListener([&engine] { engine.Quit(0); });
  }
  SetText(*root, "CriticalTitle", title);
  SetText(*root, "CriticalMessage", message);
  SetText(*root, "CriticalQuitButton/CriticalQuitButtonText", quit_caption);
  // Reached on repeated calls too, so time is stopped again if something has restarted it.
  engine.time().SetTimeScale(0);
  return true;
}

}  // namespace vx
