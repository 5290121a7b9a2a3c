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
/// The random start points come from a clock-seeded generator unless a seed is set (console
/// "seed", command line --seed), which makes every table's movers start the same way each time.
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

 private:
  std::vector<Ref<GameObject>> movers_;
  std::vector<int> starts_;
};

}  // namespace vx
