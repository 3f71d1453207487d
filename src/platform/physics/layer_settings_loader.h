#pragma once
// Reads the project's layer settings file (assets/project/layers.json):
//   {
//     "layers": {"0": "Default", "8": "Player", ...},     layer number -> name; unnamed layers left out
//     "ignore": [["Default", "*"], ["Bullet", "Bullet"]]   pairs that do not touch; every other pair does
//   }
// An entry of an "ignore" pair is a layer name, a layer number 0..31, or "*" for every layer.
// Faults name the file and the place, as every level-data fault does:
// "file:line:column: at /json/path: message"; nothing is returned then. Read by the positioned
// JSON reader (duplicate keys, numbers beyond a double and the like are faults).
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/physics/layer_settings.h"

namespace engine {

struct LayerSettingsLoad {
  std::optional<LayerSettings> settings;
  std::string error;  // empty on success
};

// The largest layer settings file read.
constexpr std::size_t kLayerSettingsLimit = 1u << 20;

// `name` is the file as messages name it (its path in the asset folder); the one-argument form
// names it by `path`.
LayerSettingsLoad loadLayerSettings(const std::filesystem::path& path, const std::string& name);
LayerSettingsLoad loadLayerSettings(const std::filesystem::path& path);
// The same from text already read; `file` is the name used in messages.
LayerSettingsLoad parseLayerSettings(std::string_view text, const std::string& file);

// Reads <assets>/project/layers.json and makes it the project's settings (LayerSettings::project):
// the one place every run, test and benchmark installs them. "" or the fault.
std::string installProjectLayerSettings(const std::filesystem::path& assets);

}  // namespace engine
