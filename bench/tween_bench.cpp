// Cost of one tween stage with many running eased tweens: value tweens through a setter, moves of
// root objects, and a churn where tweens end and restart from their completion callbacks.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/world.h"
#include "platform/tween/tweens.h"

namespace {

using namespace engine;

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kForever = 1.0e9f;  // seconds: the tweens stay mid-way for the whole run

enum class Mix { Values, Moves, AxisMoves, Mixed };

// Makes `count` running tweens of the given mix, admitted by one frame so that every later stage
// advances all of them.
void makeTweens(World& world, Mix mix, int count, std::vector<float>& values) {
  Tweens& tweens = world.system<Tweens>();
  values.assign(static_cast<std::size_t>(count), 0.0f);
  for (int i = 0; i < count; ++i) {
    Mix kind = mix == Mix::Mixed ? static_cast<Mix>(i % 3) : mix;
    float* v = &values[static_cast<std::size_t>(i)];
    if (kind == Mix::Values) {
      tweens.floatTo([v] { return *v; }, [v](float x) { *v = x; }, 100.0f, kForever);
      continue;
    }
    GameObject* o = world.createObject("Moved");
    if (kind == Mix::Moves) tweens.moveTo(o, {1, 2, 3}, kForever);
    if (kind == Mix::AxisMoves) tweens.moveZ(o, 50, kForever);
  }
  world.step(kFrame);
}

void reportPerTween(benchmark::State& state, int count) {
  state.counters["per_tween"] = benchmark::Counter(static_cast<double>(state.iterations()) * count,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The tween stage alone.
void BM_TweenStage(benchmark::State& state, Mix mix) {
  const int count = static_cast<int>(state.range(0));
  World world;
  std::vector<float> values;
  makeTweens(world, mix, count, values);
  Tweens& tweens = world.system<Tweens>();
  for (auto _ : state) {
    tweens.runStage(FrameStage::Tweens, kFrame);
    benchmark::ClobberMemory();
  }
  reportPerTween(state, count);
}

// A whole frame of a world whose only work is its tweens.
void BM_WorldFrame(benchmark::State& state, Mix mix) {
  const int count = static_cast<int>(state.range(0));
  World world;
  std::vector<float> values;
  makeTweens(world, mix, count, values);
  for (auto _ : state) {
    world.step(kFrame);
    benchmark::ClobberMemory();
  }
  reportPerTween(state, count);
}

// Tweens of 0.5 s that restart from their completion, in whole frames: about one in thirty ends,
// is swept out and replaced every frame.
void BM_TweenChurn(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  World world;
  Tweens& tweens = world.system<Tweens>();
  std::vector<float> values(static_cast<std::size_t>(count), 0.0f);
  struct Restart {
    Tweens* tweens;
    float* value;
    void operator()() const {
      Restart again = *this;
      tweens->floatTo([v = value] { return *v; }, [v = value](float x) { *v = x; }, *value > 0.5f ? 0.0f : 1.0f, 0.5f)
          .onComplete(again);
    }
  };
  for (int i = 0; i < count; ++i) {
    Restart start{&tweens, &values[static_cast<std::size_t>(i)]};
    start();
    if (i % 30 == 0) world.step(kFrame);  // staggered, so completions spread over the frames
  }
  world.step(kFrame);
  for (auto _ : state) {
    world.step(kFrame);  // a whole frame: restarted tweens are admitted in the next one
    benchmark::ClobberMemory();
  }
  reportPerTween(state, count);
}

// Baseline: the same world writes done by hand, to show what the tween layer adds.
void BM_HandWrittenMoves(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  World world;
  std::vector<GameObject*> objects;
  for (int i = 0; i < count; ++i) objects.push_back(world.createObject("Moved"));
  float t = 0;
  for (auto _ : state) {
    t += 1e-9f;
    for (GameObject* o : objects) o->transform().setPosition({t, 2 * t, 3 * t});
    benchmark::ClobberMemory();
  }
  reportPerTween(state, count);
}

BENCHMARK(BM_HandWrittenMoves)->Arg(10000);
BENCHMARK_CAPTURE(BM_TweenStage, values, Mix::Values)->Arg(10000);
BENCHMARK_CAPTURE(BM_TweenStage, moves, Mix::Moves)->Arg(10000);
BENCHMARK_CAPTURE(BM_TweenStage, axis_moves, Mix::AxisMoves)->Arg(10000);
BENCHMARK_CAPTURE(BM_TweenStage, mixed, Mix::Mixed)->Arg(1000)->Arg(10000);
BENCHMARK_CAPTURE(BM_WorldFrame, mixed, Mix::Mixed)->Arg(10000);
BENCHMARK(BM_TweenChurn)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
