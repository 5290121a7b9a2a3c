#pragma once

namespace vx {

class ComponentRegistry;

/// Registers the table elements (arrows, slowers, spin pads, spinners, switches, black holes,
/// barrier holes, circular movers, mover paths and their relays) under their data-file names.
void RegisterElementComponents(ComponentRegistry& registry);

}  // namespace vx
