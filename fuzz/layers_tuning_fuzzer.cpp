// Fuzzes the project files beside the levels: the first byte picks the layer settings
// ("project/layers.json") or the player tuning ("tuning/player_settings.json"), the rest is the
// file. Reading must not crash; every fault must be one line naming the file.
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "game/register_game_types.h"
#include "fuzz_folder.h"
#include "platform/core/type_registry.h"
#include "platform/data/asset_database.h"
#include "platform/data/asset_root.h"
#include "platform/data/load_problems.h"
#include "platform/engine_types.h"
#include "platform/physics/layer_settings_loader.h"
#include "platform/services/log.h"

namespace {

namespace fs = std::filesystem;

// Holds one path for the whole process: LLVMFuzzerInitialize assigns it through the returned
// reference, and each tuning input then overwrites that same file.
fs::path& inputFile() {
  static fs::path path;
  return path;
}

// rfind with position 0 matches only at the very start, so this is a prefix test. Aborting is how
// a broken rule reaches the fuzzer as a crash.
void expectOneNamedLine(const std::string& line, std::string_view file) {
  if (line.rfind(std::string(file), 0) != 0) std::abort();
  if (line.find('\n') != std::string::npos) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::log::setHook([](engine::log::Level, std::string_view) {});
  engine::TypeRegistry& registry = engine::TypeRegistry::global();
  engine::registerEngineTypes(registry);
  registerGameTypes(registry);
  inputFile() = sd_fuzz::scratchFolder("tuning") / "player_settings.json";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // An empty input has no selector byte, and size - 1 below would wrap around.
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  // Only the lowest bit selects: '1' (0x31) goes to the layer settings, '0' (0x30) to the tuning.
  if (data[0] & 1) {
    const engine::LayerSettingsLoad loaded = engine::parseLayerSettings(text, "project/layers.json");
    // Exactly one of settings and error must be present; both or neither makes the two sides equal
    // and aborts.
    if (loaded.settings.has_value() == !loaded.error.empty()) std::abort();
    if (!loaded.settings) expectOneNamedLine(loaded.error, "project/layers.json");
    return 0;
  }
  {
    // The enclosing block closes the stream, so the bytes are flushed before checkFile gets the
    // path; trunc drops the tail of a longer earlier input.
    std::ofstream out(inputFile(), std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  engine::AssetDatabase database(engine::assetRoot());
  engine::LoadProblems problems;
  database.checkFile(inputFile(), "tuning/player_settings.json", problems);
  for (const std::string& line : problems.lines()) expectOneNamedLine(line, "tuning/player_settings.json");
  return 0;
}
