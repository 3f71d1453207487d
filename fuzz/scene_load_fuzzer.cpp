// Fuzzes the level-data loader: any bytes as a scene, prefab or asset file of the game's asset
// folder (references in it resolve against the real assets/). The positioned JSON reader and the
// checks of AssetDatabase::checkFile must not crash, and every fault they report must be one line
// that starts with the name of a file (a key such as "sc\\ne" must not break it in two).
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "game/register_game_types.h"
#include "fuzz_folder.h"
#include "platform/anim/anim_types.h"
#include "platform/camera/camera_types.h"
#include "platform/core/type_registry.h"
#include "platform/data/asset_database.h"
#include "platform/data/asset_root.h"
#include "platform/data/json_document.h"
#include "platform/data/load_problems.h"
#include "platform/fx/fx_types.h"
#include "platform/physics/register_physics_types.h"
#include "platform/services/log.h"
#include "platform/ui/ui_types.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kName = "scenes/fuzz_input.json";

fs::path& inputFile() {
  static fs::path path;
  return path;
}

std::string& root() {
  static std::string path;
  return path;
}

void expectNamed(const engine::LoadProblems& problems) {
  for (const std::string& line : problems.lines()) {
    const std::size_t colon = line.find(':');
    if (colon == 0 || colon == std::string::npos) std::abort();
    if (line.find('\n') != std::string::npos) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::log::setHook([](engine::log::Level, std::string_view) {});
  engine::TypeRegistry& registry = engine::TypeRegistry::global();
  engine::registerUiTypes(registry);
  engine::registerFxTypes(registry);
  engine::registerAnimTypes(registry);
  engine::registerCameraTypes(registry);
  engine::registerPhysicsTypes(registry);
  registerGameTypes(registry);
  root() = engine::assetRoot();
  inputFile() = sd_fuzz::scratchFolder("scene") / "fuzz_input.json";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  // The positioned reader alone: a document, or exactly one fault that names the file.
  engine::LoadProblems parseProblems;
  const std::shared_ptr<const engine::JsonDocument> doc = engine::JsonDocument::parse(kName, text, parseProblems);
  if ((doc == nullptr) != (parseProblems.size() == 1)) std::abort();
  if (doc == nullptr && parseProblems.lines()[0].rfind(kName, 0) != 0) std::abort();
  if (doc != nullptr) {
    const engine::SourcePos pos = doc->positionOf(doc->root());
    if (pos.line < 1 || pos.column < 1) std::abort();
  }

  // The whole check of a level file, as --validate runs it.
  {
    std::ofstream out(inputFile(), std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  engine::AssetDatabase assets(root());
  engine::LoadProblems problems;
  assets.checkFile(inputFile(), kName, problems);
  expectNamed(problems);
  if (doc == nullptr && problems.empty()) std::abort();  // text the reader refused must not pass
  return 0;
}
