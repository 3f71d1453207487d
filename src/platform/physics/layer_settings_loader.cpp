/*
 * Turns the text of a layer settings file into a LayerSettings or an error string. Reader walks
 * the parsed document and throws a Fault at the first problem, so the settings are assigned only
 * once the whole document has been read. Names are read before the ignore pairs, because a pair
 * may refer to a layer by its name. Installing replaces the process-wide settings only after a
 * successful load.
 */
#include "platform/physics/layer_settings_loader.h"

#include <memory>

#include "platform/data/json_document.h"
#include "platform/data/load_problems.h"
#include "platform/data/project_document.h"
#include "platform/services/atomic_file.h"

namespace engine {

namespace {

// A layer number written as a decimal key ("0".."31").
std::optional<int> parseLayerNumber(const std::string& s) {
  // At most two digits also keeps std::stoi from overflowing.
  if (s.empty() || s.size() > 2) return std::nullopt;
  for (char c : s)
    if (c < '0' || c > '9') return std::nullopt;
  // Each layer has one spelling. If "08" were accepted beside "8", the two distinct keys would
  // both name layer 8 and one name would replace the other.
  if (s.size() == 2 && s[0] == '0') return std::nullopt;
  int n = std::stoi(s);
  if (n >= LayerSettings::kLayerCount) return std::nullopt;
  return n;
}

// Outside 0..31, so it equals no real layer, and different from the -1 that layerOf returns for an
// unknown name.
constexpr int kEveryLayer = -2;

struct Fault {
  std::string message;
};

// Reads the document's content; the first fault stops it, named "file:line:column: at /path: message".
class Reader {
 public:
  explicit Reader(const JsonDocument& doc) : doc_(doc) {}

  LayerSettings read() {
    const Json& root = doc_.root();
    if (!root.is_object()) fail(root, "", "expected an object with \"layers\" and \"ignore\"");
    for (auto it = root.begin(); it != root.end(); ++it)
      if (it.key() != "layers" && it.key() != "ignore") fail(it.value(), "/" + it.key(), "unknown key (expected \"layers\" or \"ignore\")", true);
    if (!root.contains("layers")) fail(root, "", "missing \"layers\"");
    LayerSettings s;
    readNames(root["layers"], s);
    if (root.contains("ignore")) readIgnores(root["ignore"], s);
    return s;
  }

 private:
  [[noreturn]] void fail(const Json& at, const std::string& path, const std::string& message, bool atKey = false) {
    // The position is that of the key when the key itself is wrong, otherwise that of the value.
    // The root's empty path is shown as "/".
    throw Fault{LoadProblems::format(doc_.file(), atKey ? doc_.keyPositionOf(at) : doc_.positionOf(at), path.empty() ? "/" : path, message)};
  }

  void readNames(const Json& layers, LayerSettings& s) {
    if (!layers.is_object()) fail(layers, "/layers", "expected an object of layer number to name");
    for (auto it = layers.begin(); it != layers.end(); ++it) {
      std::string at = "/layers/" + it.key();
      std::optional<int> layer = parseLayerNumber(it.key());
      if (!layer) fail(it.value(), at, "expected a layer number 0..31 as the key", true);
      if (!it.value().is_string()) fail(it.value(), at, "expected the layer's name as a string");
      std::string name = it.value().get<std::string>();
      if (name.empty()) fail(it.value(), at, "a layer name cannot be empty");
      if (name == "*") fail(it.value(), at, "\"*\" stands for every layer and cannot be a name");
      // Names must be unique because layerOf gives one layer per name, so a second layer of the
      // same name could not be reached by it.
      int other = s.layerOf(name);
      if (other >= 0) fail(it.value(), at, "the name \"" + name + "\" is already layer " + std::to_string(other));
      s.setName(*layer, name);
    }
  }

  // Resolves one side of a pair to 0..31 or kEveryLayer. The names must already be in s.
  int readLayerRef(const Json& v, const std::string& at, const LayerSettings& s) {
    if (v.is_number_integer()) {
      // Read as unsigned only when it is one: a negative number or one beyond 32 bits is out of range too.
      const bool inRange = v.is_number_unsigned() ? v.get<unsigned long long>() < LayerSettings::kLayerCount
                                                  : v.get<long long>() >= 0 && v.get<long long>() < LayerSettings::kLayerCount;
      if (!inRange) fail(v, at, "layer number out of range 0..31");
      return static_cast<int>(v.get<long long>());
    }
    if (!v.is_string()) fail(v, at, "expected a layer name, a layer number or \"*\"");
    std::string name = v.get<std::string>();
    if (name == "*") return kEveryLayer;
    // A string of digits is looked up as a name too: "8" is not layer 8 unless a layer is called
    // that.
    int layer = s.layerOf(name);
    if (layer < 0) fail(v, at, "no layer is named \"" + name + "\"");
    return layer;
  }

  void readIgnores(const Json& ignore, LayerSettings& s) {
    if (!ignore.is_array()) fail(ignore, "/ignore", "expected a list of [layer, layer] pairs");
    for (std::size_t i = 0; i < ignore.size(); ++i) {
      std::string at = "/ignore/" + std::to_string(i);
      const Json& pair = ignore[i];
      if (!pair.is_array() || pair.size() != 2) fail(pair, at, "expected a pair [layer, layer]");
      int a = readLayerRef(pair[0], at + "/0", s);
      int b = readLayerRef(pair[1], at + "/1", s);
      // A concrete layer matches one index and "*" matches all 32. With layer 3 and "*", x is only
      // 3 while y runs over 0..31, so layer 3 stops touching every layer, itself included.
      for (int x = 0; x < LayerSettings::kLayerCount; ++x) {
        if (a != kEveryLayer && a != x) continue;
        for (int y = 0; y < LayerSettings::kLayerCount; ++y)
          if (b == kEveryLayer || b == y) s.setCollides(x, y, false);
      }
    }
  }

  const JsonDocument& doc_;
};

}  // namespace

LayerSettingsLoad parseLayerSettings(std::string_view text, const std::string& file) {
  LayerSettingsLoad out;
  // If read() throws, the assignment is not reached and settings stays empty.
  out.error = readProjectDocument<Fault>(text, file, [&](const JsonDocument& doc) { out.settings = Reader(doc).read(); });
  return out;
}

LayerSettingsLoad loadLayerSettings(const std::filesystem::path& path, const std::string& name) {
  const FileContents contents = readFile(path, kLayerSettingsLimit);
  if (!contents.result) {
    LayerSettingsLoad out;
    // There is no text to point into, so the message gets a default position and the root path.
    out.error = LoadProblems::format(name, {}, "/", contents.result.message);
    return out;
  }
  return parseLayerSettings(contents.bytes, name);
}

LayerSettingsLoad loadLayerSettings(const std::filesystem::path& path) { return loadLayerSettings(path, path.string()); }

std::string installProjectLayerSettings(const std::filesystem::path& assets) {
  LayerSettingsLoad loaded = loadLayerSettings(assets / "project" / "layers.json", "project/layers.json");
  if (!loaded.settings) return loaded.error;
  // A PhysicsWorld copies the project's settings when it is constructed, so worlds that already
  // exist keep their old matrix.
  LayerSettings::setProject(*loaded.settings);
  return "";
}

}  // namespace engine
