/*
 * Joins device touches with one queue shared by all callers; a read empties it, so a second read
 * gets no simulated touch twice.
 */
#include "play/input_helper.h"

#include "platform/core/engine.h"
#include "platform/input/input.h"

namespace vx {

std::vector<Touch> InputHelper::GetTouches(Engine& engine) {
  std::vector<Touch> touches = engine.System<Input>().GetTouches();
  touches.insert(touches.end(), simulated_.begin(), simulated_.end());
  simulated_.clear();
  return touches;
}

void InputHelper::Simulate(const Touch& touch) { simulated_.push_back(touch); }

void InputHelper::Reset() { simulated_.clear(); }

}  // namespace vx
