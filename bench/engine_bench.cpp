// Frame cost of the engine core.
#include <benchmark/benchmark.h>

#include "platform/core/engine.h"

namespace vx {
namespace {

class Spinner : public Component {
 public:
  void Awake() override { WantUpdate(); }
  void Update() override { angle += 0.5f; }
  float angle = 0;
};

/// One frame of a scene with 1,000 objects, each with a component that has per-frame work.
void BM_FrameEmptyScene(benchmark::State& state) {
  Engine engine;
  for (int i = 0; i < 1000; ++i) engine.CreateObject("Object" + std::to_string(i))->AddComponent<Spinner>();
  engine.RunFrame(1.0 / 60);
  for (auto _ : state) engine.RunFrame(1.0 / 60);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FrameEmptyScene);

/// One frame with 10,000 pending delayed calls that are not yet due.
void BM_Scheduler10k(benchmark::State& state) {
  Engine engine;
  GameObject* owner = engine.CreateObject("Owner");
  int calls = 0;
  for (int i = 0; i < 10000; ++i) engine.scheduler().After(owner, 3600.0 + i, [&calls] { ++calls; });
  for (auto _ : state) engine.RunFrame(1.0 / 60);
  benchmark::DoNotOptimize(calls);
}
BENCHMARK(BM_Scheduler10k);

}  // namespace
}  // namespace vx
