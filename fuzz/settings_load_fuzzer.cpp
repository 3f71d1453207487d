// Fuzzes the settings store's reader through the real file code: any bytes as "settings.json".
// Reading must not crash; an unusable file must be kept aside byte for byte (never lost), a usable
// one left as it is; and the store must save, reopen without a complaint and hold the same values.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "fuzz_folder.h"
#include "platform/services/flat_json_object.h"
#include "platform/services/log.h"
#include "platform/services/settings_store.h"

namespace {

namespace fs = std::filesystem;

fs::path& folder() {
  static fs::path path;
  return path;
}

std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int& warnings() {
  static int count = 0;
  return count;
}

void removeEverything() {
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder(), ec)) fs::remove(entry.path(), ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::log::setHook([](engine::log::Level level, std::string_view) {
    if (level != engine::log::Level::Info) ++warnings();
  });
  folder() = sd_fuzz::scratchFolder("settings");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  removeEverything();
  const fs::path file = folder() / engine::SettingsStore::kFileName;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  engine::SettingsStore store(file);
  int keptCopies = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder())) {
    const std::string name = entry.path().filename().string();
    if (name == engine::SettingsStore::kFileName) continue;
    if (name.rfind("settings.json.unreadable-", 0) != 0) std::abort();
    if (readAll(entry.path()) != bytes) std::abort();  // the kept copy is the file, whole
    ++keptCopies;
  }
  const bool keptAside = keptCopies == 1;
  if (keptCopies > 1 || keptAside == fs::exists(file)) std::abort();  // either kept aside or in place
  if (!keptAside && readAll(file) != bytes) std::abort();

  // Save and reopen: the saved file reads back without a complaint and with the same values.
  if (!store.save()) std::abort();
  const std::string saved = readAll(file);
  warnings() = 0;
  engine::SettingsStore again(file);
  if (warnings() != 0) std::abort();
  engine::FlatJsonObject object;
  std::string error;
  if (!engine::FlatJsonObject::parse(saved, object, error)) std::abort();
  for (const auto& [key, value] : object.entries()) {
    if (!store.hasKey(key) || again.getInt(key, 0) != store.getInt(key, 1)) std::abort();
  }
  if (!again.save() || readAll(file) != saved) std::abort();
  return 0;
}
