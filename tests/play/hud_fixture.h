#pragma once
// The in-game interface on the headless device: the shipped HUD prefab (playing panel and the
// level dialogs) under the cameras a level scene has, with no game flow around it.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "catalogue/level_info.h"
#include "catalogue/level_item.h"
#include "catalogue/worlds_list.h"
#include "platform/audio/audio_components.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_output.h"
#include "platform/core/game_object.h"
#include "platform/core/prefab_library.h"
#include "platform/core/resources.h"
#include "platform/input/input.h"
#include "platform/motion/motion_components.h"
#include "platform/physics/physics_components.h"
#include "platform/render/camera.h"
#include "platform/render/render_components.h"
#include "platform/ui/panel_service.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_components.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"
#include "play/feedback/feel_components.h"
#include "play/hud_components.h"
#include "play/menu_controller.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"

namespace vx::test {

class HudFixture : public EngineFixture {
 protected:
  HudFixture() {
    Resources::ResetRoot();  // the shipped assets
    RegisterRenderComponents(engine.registry());
    RegisterUiComponents(engine.registry());
    RegisterPhysicsComponents(engine.registry());
    RegisterMotionComponents(engine.registry());
    RegisterAudioComponents(engine.registry());
    RegisterHudComponents(engine.registry());
    RegisterFeelComponents(engine.registry());
    engine.System<Input>().FeedScreen(768, 1024);
    GameObject* main = engine.CreateObject("Main Camera");
    main->SetTag("MainCamera");
    main_camera = main->AddComponent<Camera>();
    top_camera = engine.CreateObject("TopCamera")->AddComponent<Camera>();
    top_camera->transform().SetLocalPosition({0, 20, -5});
    ui_camera = engine.CreateObject("UICamera")->AddComponent<Camera>();
    background_camera = engine.CreateObject("BackgroundCamera")->AddComponent<Camera>();
    hud = engine.System<PrefabLibrary>().Instantiate("Prefabs/UI/HUD");
    Frames(1);
  }

  MenuController& mc() { return *MenuController::Instance(); }
  PanelService& panels() { return engine.System<PanelService>(); }
  UiSystem& ui() { return engine.System<UiSystem>(); }
  bool IsVisible(std::string_view panel) { return panels().IsPanelVisible(panel, "Pellam"); }

  GameObject* Element(std::string_view path) {
    std::string error;
    GameObject* o = ui().FindElement(path, &error);
    EXPECT_NE(o, nullptr) << error;
    return o;
  }
  template <class T>
  T* Get(std::string_view path) {
    GameObject* o = Element(path);
    T* c = o ? o->GetComponent<T>() : nullptr;
    EXPECT_NE(c, nullptr) << path;
    return c;
  }
  std::string TextOf(std::string_view path) {
    Text* t = Get<Text>(path);
    return t ? t->text() : "<no text>";
  }
  bool Active(std::string_view path) {
    GameObject* o = Element(path);
    return o && o->activeSelf();
  }
  /// Names of the clips played so far, in order.
  std::vector<std::string> Sounds() {
    std::vector<std::string> names;
    for (const auto& p : engine.System<AudioMixer>().recording().played) names.push_back(p.clip);
    return names;
  }
  int Count(const std::vector<std::string>& list, std::string_view what) {
    int n = 0;
    for (const auto& s : list) n += s == what;
    return n;
  }
  /// A level definition with that time limit (and optionally a catalogue level).
  static LevelInfo Definition(int time, const LevelItem* level = nullptr) {
    LevelInfo info;
    info.Time = time;
    info.LevelItem = level;
    return info;
  }
  /// A catalogue of two worlds of five episodes of 20 levels (unique numbers up to 20520).
  void BuildCatalogue() {
    pugi::xml_document doc;
    std::string xml = "<Worlds Count=\"2\">";
    for (int w = 1; w <= 2; ++w) {
      xml += "<World" + std::to_string(w) + " Episodes=\"5\">";
      for (int e = 1; e <= 5; ++e) xml += "<Episode" + std::to_string(e) + " Levels=\"20\"/>";
      xml += "</World" + std::to_string(w) + ">";
    }
    xml += "</Worlds>";
    ASSERT_TRUE(doc.load_string(xml.c_str()));
    ASSERT_TRUE(worlds.Parse(doc.child("Worlds")));
  }

  /// Warnings of the load, missing pictures left out (the sprites are built from their sources).
  std::vector<std::string> LoadWarnings() const {
    std::vector<std::string> out;
    for (const auto& line : load_log.Warnings())
      if (line.find("no picture file") == std::string::npos) out.push_back(line);
    return out;
  }

  LogCapture load_log;  // from before the HUD is built
  Camera* main_camera = nullptr;
  Camera* top_camera = nullptr;
  Camera* ui_camera = nullptr;
  Camera* background_camera = nullptr;
  GameObject* hud = nullptr;
  WorldsList worlds;
};

}  // namespace vx::test
