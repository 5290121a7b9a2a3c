#include "play/table_seed.h"

#include <chrono>

namespace vx {

namespace {
std::optional<std::uint32_t> g_fixed;       // fixed by --seed or the console
std::optional<std::uint32_t> g_table_seed;  // the table being played

std::uint32_t ClockSeed() {
  const auto ticks = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  return static_cast<std::uint32_t>(ticks ^ (ticks >> 32));
}
}  // namespace

void TableSeed::SetFixed(std::optional<std::uint32_t> seed) {
  g_fixed = seed;
  NewTable();  // a table made without the play controller (tools, tests) draws from it too
}

std::optional<std::uint32_t> TableSeed::Fixed() { return g_fixed; }

std::uint32_t TableSeed::NewTable() {
  g_table_seed = g_fixed ? *g_fixed : ClockSeed();
  return *g_table_seed;
}

std::uint32_t TableSeed::Current() { return g_table_seed ? *g_table_seed : NewTable(); }

}  // namespace vx
