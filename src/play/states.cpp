/*
 * Gives a level state its name; a value outside the enum yields an empty view.
 */
#include "play/states.h"

namespace vx {

std::string_view ToString(States state) {
  switch (state) {
    case States::Idle: return "Idle";
    case States::Playing: return "Playing";
    case States::Paused: return "Paused";
    case States::Finished: return "Finished";
    case States::LevelSetup: return "LevelSetup";
  }
  return "";
}

}  // namespace vx
