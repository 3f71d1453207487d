// Loading the largest level of the build (reading and checking the scene and every file it uses
// into a template that builds without JSON) against a bare nlohmann parse of the same files.
// Goal: the load costs at most 1.5x the bare parse. Also the cost of building the loaded scene.
//   build/release/bench/load_bench
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/runners/app_runner.h"
#include "platform/core/world.h"
#include "platform/data/asset_database.h"
#include "platform/data/asset_root.h"
#include "platform/data/json_scene_source.h"

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every path that a value names ({"instance"|"prefab"|"asset": path}), walking the files it
// reaches: the files loading the scene reads.
void collect(const fs::path& root, const std::string& file, std::set<std::string>& out) {
  if (!out.insert(file).second) return;
  const nlohmann::json doc = nlohmann::json::parse(readAll(root / file), nullptr, false);
  std::vector<const nlohmann::json*> stack{&doc};
  while (!stack.empty()) {
    const nlohmann::json* v = stack.back();
    stack.pop_back();
    if (v->is_object()) {
      for (const char* key : {"instance", "prefab", "asset"})
        if (auto it = v->find(key); it != v->end() && it->is_string()) collect(root, it->get<std::string>(), out);
      for (const auto& [k, child] : v->items()) stack.push_back(&child);
    } else if (v->is_array()) {
      for (const auto& child : *v) stack.push_back(&child);
    }
  }
}

struct Largest {
  int index = 2;
  std::string path;
  std::vector<std::string> files;
};

Largest largestLevel() {
  app::AppRunner::registerTypes();
  std::string error;
  auto build = engine::JsonSceneSource::create(engine::assetRoot(), error);
  Largest out;
  std::uintmax_t size = 0;
  for (int i = 2; build && i < build->sceneCount(); ++i) {
    std::error_code ec;
    const std::uintmax_t s = fs::file_size(fs::path(engine::assetRoot()) / build->scenePath(i), ec);
    if (!ec && s > size) {
      size = s;
      out.index = i;
      out.path = build->scenePath(i);
    }
  }
  std::set<std::string> files;
  if (!out.path.empty()) collect(engine::assetRoot(), out.path, files);
  out.files.assign(files.begin(), files.end());
  return out;
}

void BM_LoadLargestLevel(benchmark::State& state) {
  const Largest level = largestLevel();
  for (auto _ : state) {
    engine::AssetDatabase assets(engine::assetRoot());
    engine::LoadProblems problems;
    auto scene = assets.scene(level.path, problems);
    if (!scene) state.SkipWithError(problems.text().c_str());
    benchmark::DoNotOptimize(scene);
  }
  state.counters["files"] = static_cast<double>(level.files.size());
}
BENCHMARK(BM_LoadLargestLevel)->Unit(benchmark::kMicrosecond);

void BM_BareParseOfTheSameFiles(benchmark::State& state) {
  const Largest level = largestLevel();
  for (auto _ : state) {
    for (const std::string& file : level.files) {
      nlohmann::ordered_json doc = nlohmann::ordered_json::parse(readAll(fs::path(engine::assetRoot()) / file));
      benchmark::DoNotOptimize(doc);
    }
  }
  state.counters["files"] = static_cast<double>(level.files.size());
}
BENCHMARK(BM_BareParseOfTheSameFiles)->Unit(benchmark::kMicrosecond);

// Building the loaded scene into a world (creation and enable steps of every object).
void BM_BuildLargestLevel(benchmark::State& state) {
  const Largest level = largestLevel();
  engine::AssetDatabase assets(engine::assetRoot());
  engine::LoadProblems problems;
  auto scene = assets.scene(level.path, problems);
  if (!scene) {
    state.SkipWithError(problems.text().c_str());
    return;
  }
  for (auto _ : state) {
    engine::World world;
    world.openScene(*scene, "bench", level.index, false);
    state.counters["objects"] = static_cast<double>(world.liveObjectCount());
  }
}
BENCHMARK(BM_BuildLargestLevel)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
