#pragma once
#include <cstdint>

namespace vx {

/// A level named by its numbers, without a catalogue node (results arriving from the server).
struct SimpleLevelItem {
  int32_t world = 0;
  int32_t episode = 0;
  int32_t level = 0;
};

}  // namespace vx
