#pragma once

namespace vx {

class ComponentRegistry;

/// The play feedback and celebration components: aim guide, feedback layer, counters, stamps,
/// confetti, the first level's hand.
void RegisterFeelComponents(ComponentRegistry& registry);

}  // namespace vx
