#pragma once

namespace vx {

class ComponentRegistry;

/// Registers the play components (GameController, TableController, BallController, BallAI,
/// HoleAI) under their data-file names. The HUD registers its own (RegisterHudComponents).
void RegisterPlayComponents(ComponentRegistry& registry);

}  // namespace vx
