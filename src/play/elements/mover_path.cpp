/*
 * Fills a waypoint path with movers when it starts. A generator seeded from the table seed and the
 * object's path draws a free waypoint for each template, which is then instantiated under this
 * object, given a PathMover and a PathFollower where it lacks them, and set driving. The two
 * result lists grow together, one entry for each mover created.
 */
#include "play/elements/mover_path.h"

#include <algorithm>
#include <functional>
#include <random>

#include "platform/core/engine.h"
#include "platform/core/field_binder.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/prefab_library.h"
#include "platform/motion/path_follower.h"
#include "platform/motion/waypoint_path.h"
#include "play/elements/path_mover.h"
#include "play/table_seed.h"

namespace vx {

void MoverPath::Bind(FieldBinder& b) {
  b.Field("Cars", Cars);
  b.Field("Speed", Speed);
}

// Leaves out movers destroyed since the start, so after such a loss the indices no longer match
// StartWaypoints().
std::vector<GameObject*> MoverPath::Movers() const {
  std::vector<GameObject*> out;
  for (const auto& m : movers_)
    if (m) out.push_back(m.get());
  return out;
}

void MoverPath::Start() {
  WaypointPath* path = gameObject().GetComponent<WaypointPath>();
  if (path == nullptr) return;
  const int waypoints = path->waypointCount();
  // The same seed gives every path its own fixed draw (two paths of one table differ).
  std::mt19937 random(TableSeed::Current() ^ static_cast<std::uint32_t>(std::hash<std::string>{}(gameObject().Path())));
  // The distribution needs a lower bound no greater than its upper one; the max keeps that true
  // for a path with no waypoints.
  std::uniform_int_distribution<int> draw(0, std::max(0, waypoints - 1));
  std::vector<int> used;
  // The waypoint limit also lets the redraw below end: on pass i only i waypoints are taken, so
  // one is still free. With 3 waypoints and 5 templates, 3 passes run.
  for (int i = 0; i < waypoints && i < static_cast<int>(Cars.size()); ++i) {
    int start = draw(random);
    while (std::find(used.begin(), used.end(), start) != used.end()) start = draw(random);
    used.push_back(start);
    GameObject* car = engine().System<PrefabLibrary>().Instantiate(Cars[static_cast<size_t>(i)], &transform());
    if (car == nullptr) {
      Log::Warning("MoverPath: the mover template " + Cars[static_cast<size_t>(i)] + " could not be created");
      continue;
    }
    if (car->GetComponent<PathMover>() == nullptr) car->AddComponent<PathMover>();
    PathFollower* follower = car->GetComponent<PathFollower>();
    if (follower == nullptr) follower = car->AddComponent<PathFollower>();
    follower->SetPath(path);
    follower->SetOnStart(true);
    follower->SetSpeed(Speed);
    follower->SetStartPoint(start);
    follower->SetLoop(true);
    follower->SetFixedStep(true);  // moved in the physics step: an even push on the balls
    movers_.emplace_back(car);
    starts_.push_back(start);
  }
}

}  // namespace vx
