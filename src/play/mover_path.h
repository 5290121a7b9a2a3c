#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace vx {

class GameObject;

/// A path of movers: on start it puts one mover per waypoint (at most one per template in
/// `Cars`) on its WaypointPath, each at a different random waypoint, driving round the path.
/// The random start points come from the table's seed, mixed with the path's object path (two
/// paths of one table draw differently): a fixed seed (console "seed", command line --seed) makes
/// every table's movers start the same way each time; without one, each table start draws a new
/// seed from the clock, which a replay keeps to start the movers again where they started.
class MoverPath : public Component {
 public:
  static constexpr std::string_view kTypeName = "MoverPath";
  /// Mover templates (prefab resources).
  std::vector<std::string> Cars;
  /// Units a second the movers drive at.
  float Speed = 20.0f;

  void Bind(FieldBinder& b) override;
  void Start() override;

  /// The movers created, in template order.
  std::vector<GameObject*> Movers() const;
  /// The waypoint each mover started at.
  const std::vector<int>& StartWaypoints() const { return starts_; }

  /// Fixes the generator's seed for every path started from now on (nullopt: the clock again).
  static void SetSeed(std::optional<std::uint32_t> seed);
  static std::optional<std::uint32_t> Seed();
  /// Called as a table is created: its seed is the fixed one, or a new one drawn from the clock.
  static std::uint32_t NewTableSeed();
  /// The seed the paths started from now on draw from (the table's, as NewTableSeed left it).
  static std::uint32_t TableSeed();

 private:
  std::vector<Ref<GameObject>> movers_;
  std::vector<int> starts_;
};

}  // namespace vx
