// Fuzzes what the game does with stored values, not just their parsing: the fuzzer's bytes are
// split at "|||" into a progress file, a settings file and a remote configuration, laid into a
// fresh data folder, and the game boots from them and plays 300 frames with the bot, then steps
// to the next level, buys each upgrade and quits (which saves). Under ASan + UBSan an overflow
// anywhere aborts; afterwards the saved progress must read back whole and in range.
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "app/runners/app_runner.h"
#include "app/bot/autoplay_bot.h"
#include "game/record/persist_data.h"
#include "game/player_states.h"
#include "flow/game_manager.h"
#include "fuzz_folder.h"
#include "platform/core/world.h"
#include "platform/data/asset_root.h"
#include "platform/data/json_scene_source.h"
#include "platform/headless/headless_runner.h"
#include "platform/services/atomic_file.h"
#include "platform/services/data_folder.h"
#include "platform/services/log.h"
#include "platform/services/services.h"
#include "player/player_controller.h"
#include "shop/incremental_manager.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFrames = 300;

fs::path& folder() {
  static fs::path path;
  return path;
}

std::shared_ptr<engine::JsonSceneSource>& build() {
  static std::shared_ptr<engine::JsonSceneSource> source;
  return source;
}

// The next part of `rest` up to "|||" (all of it when there is none).
std::string_view take(std::string_view& rest) {
  const std::size_t at = rest.find("|||");
  const std::string_view part = rest.substr(0, at);
  rest = at == std::string_view::npos ? std::string_view() : rest.substr(at + 3);
  return part;
}

void lay(const char* name, std::string_view bytes) {
  const fs::path file = folder() / name;
  std::error_code ec;
  fs::remove(file, ec);
  if (!bytes.empty() && !engine::writeFileAtomically(file, bytes)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::log::setHook([](engine::log::Level, std::string_view) {});
  app::AppRunner::registerTypes();
  const std::string assets = engine::assetRoot();
  if (!app::AppRunner::loadLayers(assets).empty()) std::abort();
  std::string error;
  build() = engine::JsonSceneSource::create(assets, error);
  if (!build()) std::abort();
  folder() = sd_fuzz::scratchFolder("start");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  lay("Persist Tolvera", take(rest));
  lay("settings.json", take(rest));
  lay("remote_config.json", take(rest));
  for (const char* name : {"events.jsonl"}) lay(name, {});
  // Whatever was kept aside by the last input goes, so the folder does not grow.
  for (const fs::directory_entry& entry : fs::directory_iterator(folder()))
    if (entry.path().filename().string().find(".unreadable-") != std::string::npos) fs::remove(entry.path());

  if (!engine::DataFolder::set(folder())) std::abort();
  engine::Services::reset();
  PersistManager<PersistData>::DropInstance();
  PlayerController::PlayerState = PlayerStates::Idle;
  {
    engine::HeadlessRunner runner(build(), engine::HeadlessRunner::Options{1, engine::RuntimePlatform::Desktop});
    std::string error;
    if (!build()->loadResources(runner.world().resources(), error)) std::abort();
    app::AutoplayBot bot(runner.world());
    runner.world().input().setSource(&bot);
    if (!runner.boot() || !runner.run(kFrames)) std::abort();
    // The arithmetic of a level's end and of the shop, on whatever values were loaded.
    if (GameManager* manager = GameManager::Instance(runner.world())) manager->NextLevel();
    if (IncrementalManager* shop = runner.world().findFirstActive<IncrementalManager>()) {
      shop->IncreaseStamina();
      shop->IncreaseSpeed();
      shop->IncreaseIncome();
    }
    if (!runner.run(2)) std::abort();
    runner.quit();
    runner.world().input().setSource(nullptr);
  }
  const engine::FileContents saved = engine::readFile(folder() / "Persist Tolvera");
  if (!saved.result) std::abort();
  PersistData reread;
  if (!PersistFromJson(reread, saved.bytes).ok) std::abort();
  engine::Services::reset();
  PersistManager<PersistData>::DropInstance();
  return 0;
}
