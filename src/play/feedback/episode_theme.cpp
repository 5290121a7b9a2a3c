/*
 * Puts an episode's palette on the current table, the floor, the backdrop and the light.
 * LateUpdate does it once for a new table that has started, using the level's episode;
 * ShowEpisodeLook puts another palette over it on request. Both go through Apply and record the
 * episode shown.
 */
#include "play/feedback/episode_theme.h"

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
// Works on a copy, so other users of the shared material keep their colour; a null material starts
// from a default one.
std::shared_ptr<Material> Tinted(const std::shared_ptr<Material>& shared, const Color& color) {
  auto own = std::make_shared<Material>(shared ? *shared : Material{});
  own->color = color;
  return own;
}
}  // namespace

void EpisodeTheme::Awake() { WantLateUpdate(); }

void EpisodeTheme::LateUpdate() {
  GameController* game = GameController::Instance();
  TableController* table = TableController::Instance();
  GameObject* table_object = game ? game->TableObject() : nullptr;
  // The last test ends the work for a table already themed, which also lets a look set by
  // ShowEpisodeLook stay until the table object changes.
  if (game == nullptr || table == nullptr || table_object == nullptr || !table->HasStarted() ||
      game->CurrentLevel() == nullptr || themed_table_.get() == table_object)
    return;
  const int episode = game->CurrentLevel()->Episode();
  Apply(*table_object, ForEpisode(episode));
  themed_table_ = table_object;
  shown_episode_ = episode;
}

bool EpisodeTheme::ShowEpisodeLook(int episode) {
  LateUpdate();  // the table's own look first, so that it does not come back over this one
  GameObject* table = themed_table_.get();
  // Null until a table has been themed, so there is nothing to colour yet.
  if (table == nullptr) return false;
  Apply(*table, ForEpisode(episode));
  shown_episode_ = episode;
  return true;
}

void EpisodeTheme::Apply(GameObject& table, const Palette& palette) {
  for (MeshRenderer* renderer : table.GetComponentsInChildren<MeshRenderer>(true)) {
    if (renderer->materialPath == "Materials/Felt") renderer->SetMaterial(Tinted(renderer->material(), palette.felt));
    else if (renderer->materialPath == "Materials/Rail") renderer->SetMaterial(Tinted(renderer->material(), palette.wood));
  }
  if (GameObject* ground = engine().Find("Ground"))
    if (auto* renderer = ground->GetComponent<MeshRenderer>()) renderer->SetMaterial(Tinted(renderer->material(), palette.floor));
  if (GameObject* back = engine().Find("BackgroundCamera"))
    if (auto* camera = back->GetComponent<Camera>()) camera->SetBackgroundColor(palette.backdrop);
  if (GameObject* light = engine().Find("Light"))
    if (auto* l = light->GetComponent<Light>()) l->color = palette.light;
}

}  // namespace vx
