/*
 * Colours a table and its surroundings after the level's episode. LateUpdate polls the game and
 * table controllers, and once a started table differs from the one last themed it picks a palette
 * and has Apply put it on the renderers, the ground, the background camera and the light. The
 * themed table is remembered, so the work is done once for a table object and again when another
 * takes its place.
 */
#include "play/episode_theme.h"

#include <memory>

#include "catalogue/level_item.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "play/game_controller.h"
#include "play/table_controller.h"

namespace vx {

namespace {
// Felt dark enough for every ball colour and its mark to stand out; wood and backdrop to match.
const EpisodeTheme::Palette kPalettes[] = {
    // 1: the club room, green baize and walnut.
    {Color::Bytes(0x1E, 0x7A, 0x3C), Color::Bytes(0x6E, 0x44, 0x24), Color::Bytes(0x2A, 0x2D, 0x33),
     Color::Bytes(0x14, 0x17, 0x1C), Color::Bytes(0xFF, 0xF8, 0xEE)},
    // 2: the harbour, deep ocean cloth and pale oak.
    {Color::Bytes(0x1D, 0x4E, 0x6E), Color::Bytes(0xA0, 0x72, 0x42), Color::Bytes(0x1E, 0x2A, 0x36),
     Color::Bytes(0x0E, 0x1A, 0x2A), Color::Bytes(0xEE, 0xF4, 0xFF)},
    // 3: the lounge, plum velvet and cherry.
    {Color::Bytes(0x5A, 0x2A, 0x55), Color::Bytes(0x5A, 0x26, 0x1A), Color::Bytes(0x2E, 0x22, 0x2E),
     Color::Bytes(0x1E, 0x10, 0x1C), Color::Bytes(0xFF, 0xEE, 0xE4)},
    // 4: the grand hall, slate cloth and gilded rails.
    {Color::Bytes(0x33, 0x3D, 0x4A), Color::Bytes(0xB0, 0x8A, 0x3E), Color::Bytes(0x22, 0x24, 0x28),
     Color::Bytes(0x0C, 0x0E, 0x12), Color::Bytes(0xFF, 0xF4, 0xDC)},
};

// Copies the material before colouring it, because a change to the shared one would show on other
// renderers that use it. A null material gives a default one in that colour.
std::shared_ptr<Material> Tinted(const std::shared_ptr<Material>& shared, const Color& color) {
  auto own = std::make_shared<Material>(shared ? *shared : Material{});
  own->color = color;
  return own;
}
}  // namespace

const EpisodeTheme::Palette& EpisodeTheme::ForEpisode(int episode) {
  const int n = static_cast<int>(std::size(kPalettes));
  // The second modulo keeps the index in range for numbers below 1, where the C++ remainder can be
  // negative: episode 5 gives index 0, episode 0 gives (-1 + 4) % 4 = 3.
  const int i = ((episode - 1) % n + n) % n;
  return kPalettes[i];
}

void EpisodeTheme::Awake() { WantLateUpdate(); }

void EpisodeTheme::LateUpdate() {
  GameController* game = GameController::Instance();
  TableController* table = TableController::Instance();
  GameObject* table_object = game ? game->TableObject() : nullptr;
  // Waits until the table has started and a level is set; a table already themed ends the work
  // here on later frames.
  if (game == nullptr || table == nullptr || table_object == nullptr || !table->HasStarted() ||
      game->CurrentLevel() == nullptr || themed_table_.get() == table_object)
    return;
  const int episode = game->CurrentLevel()->Episode();
  Apply(*table_object, ForEpisode(episode));
  themed_table_ = table_object;
  shown_episode_ = episode;
}

void EpisodeTheme::Apply(GameObject& table, const Palette& palette) {
  for (MeshRenderer* renderer : table.GetComponentsInChildren<MeshRenderer>(true)) {
    if (renderer->materialPath == "Materials/Felt") renderer->SetMaterial(Tinted(renderer->material(), palette.felt));
    else if (renderer->materialPath == "Materials/Rail") renderer->SetMaterial(Tinted(renderer->material(), palette.wood));
  }
  // These objects are looked up by name, and one that is missing or lacks the component is passed
  // over without stopping the rest.
  if (GameObject* ground = engine().Find("Ground"))
    if (auto* renderer = ground->GetComponent<MeshRenderer>()) renderer->SetMaterial(Tinted(renderer->material(), palette.floor));
  if (GameObject* back = engine().Find("BackgroundCamera"))
    if (auto* camera = back->GetComponent<Camera>()) camera->SetBackgroundColor(palette.backdrop);
  if (GameObject* light = engine().Find("Light"))
    if (auto* l = light->GetComponent<Light>()) l->color = palette.light;
}

}  // namespace vx
