#include "platform/physics/layer_settings_loader.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

namespace {

using Json = nlohmann::ordered_json;

struct Fault {
  std::string message;
};

// "/a/0/b" style path of the values being parsed, and a check for keys given twice in an object
// (the JSON library would silently keep one of them).
class PathTracker {
 public:
  bool onEvent(Json::parse_event_t event, const Json& parsed) {
    using E = Json::parse_event_t;
    switch (event) {
      case E::object_start:
        frames_.push_back({true, {}, 0, {}});
        break;
      case E::array_start:
        frames_.push_back({false, {}, 0, {}});
        break;
      case E::key: {
        Frame& f = frames_.back();
        f.key = parsed.get<std::string>();
        if (!f.seen.insert(f.key).second && duplicate_.empty()) duplicate_ = path() + ": key \"" + f.key + "\" appears twice";
        f.hasKey = true;
        break;
      }
      case E::object_end:
      case E::array_end:
        frames_.pop_back();
        endValue();
        break;
      case E::value:
        endValue();
        break;
    }
    return true;
  }
  const std::string& duplicate() const { return duplicate_; }

 private:
  struct Frame {
    bool isObject;
    std::string key;
    std::size_t index;
    std::set<std::string> seen;
    bool hasKey = false;
  };
  void endValue() {
    if (frames_.empty()) return;
    Frame& f = frames_.back();
    if (f.isObject)
      f.hasKey = false;
    else
      ++f.index;
  }
  std::string path() const {
    std::string p;
    for (const Frame& f : frames_) {
      if (f.isObject) {
        if (!f.hasKey || &f == &frames_.back()) continue;
        p += '/';
        p += f.key;
      } else {
        p += '/';
        p += std::to_string(f.index);
      }
    }
    return p.empty() ? "/" : p;
  }

  std::vector<Frame> frames_;
  std::string duplicate_;
};

// Line and column (both from 1) of a byte offset.
std::pair<std::size_t, std::size_t> lineColumn(std::string_view text, std::size_t offset) {
  std::size_t line = 1;
  std::size_t column = 1;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return {line, column};
}

// A layer number written as a decimal key ("0".."31").
std::optional<int> parseLayerNumber(const std::string& s) {
  if (s.empty() || s.size() > 2) return std::nullopt;
  for (char c : s)
    if (c < '0' || c > '9') return std::nullopt;
  if (s.size() == 2 && s[0] == '0') return std::nullopt;
  int n = std::stoi(s);
  if (n >= LayerSettings::kLayerCount) return std::nullopt;
  return n;
}

constexpr int kEveryLayer = -2;

class Reader {
 public:
  explicit Reader(const std::string& file) : file_(file) {}

  LayerSettings read(const Json& root) {
    if (!root.is_object()) fail("", "expected an object with \"layers\" and \"ignore\"");
    for (auto it = root.begin(); it != root.end(); ++it)
      if (it.key() != "layers" && it.key() != "ignore") fail("/" + it.key(), "unknown key (expected \"layers\" or \"ignore\")");
    if (!root.contains("layers")) fail("", "missing \"layers\"");
    LayerSettings s;
    readNames(root["layers"], s);
    if (root.contains("ignore")) readIgnores(root["ignore"], s);
    return s;
  }

 private:
  [[noreturn]] void fail(const std::string& path, const std::string& message) {
    throw Fault{file_ + ": at " + (path.empty() ? "/" : path) + ": " + message};
  }

  void readNames(const Json& layers, LayerSettings& s) {
    if (!layers.is_object()) fail("/layers", "expected an object of layer number to name");
    for (auto it = layers.begin(); it != layers.end(); ++it) {
      std::string at = "/layers/" + it.key();
      std::optional<int> layer = parseLayerNumber(it.key());
      if (!layer) fail(at, "expected a layer number 0..31 as the key");
      if (!it.value().is_string()) fail(at, "expected the layer's name as a string");
      std::string name = it.value().get<std::string>();
      if (name.empty()) fail(at, "a layer name cannot be empty");
      if (name == "*") fail(at, "\"*\" stands for every layer and cannot be a name");
      int other = s.layerOf(name);
      if (other >= 0) fail(at, "the name \"" + name + "\" is already layer " + std::to_string(other));
      s.setName(*layer, name);
    }
  }

  int readLayerRef(const Json& v, const std::string& at, const LayerSettings& s) {
    if (v.is_number_integer()) {
      auto n = v.get<long long>();
      if (n < 0 || n >= LayerSettings::kLayerCount) fail(at, "layer number out of range 0..31");
      return static_cast<int>(n);
    }
    if (!v.is_string()) fail(at, "expected a layer name, a layer number or \"*\"");
    std::string name = v.get<std::string>();
    if (name == "*") return kEveryLayer;
    int layer = s.layerOf(name);
    if (layer < 0) fail(at, "no layer is named \"" + name + "\"");
    return layer;
  }

  void readIgnores(const Json& ignore, LayerSettings& s) {
    if (!ignore.is_array()) fail("/ignore", "expected a list of [layer, layer] pairs");
    for (std::size_t i = 0; i < ignore.size(); ++i) {
      std::string at = "/ignore/" + std::to_string(i);
      const Json& pair = ignore[i];
      if (!pair.is_array() || pair.size() != 2) fail(at, "expected a pair [layer, layer]");
      int a = readLayerRef(pair[0], at + "/0", s);
      int b = readLayerRef(pair[1], at + "/1", s);
      for (int x = 0; x < LayerSettings::kLayerCount; ++x) {
        if (a != kEveryLayer && a != x) continue;
        for (int y = 0; y < LayerSettings::kLayerCount; ++y)
          if (b == kEveryLayer || b == y) s.setCollides(x, y, false);
      }
    }
  }

  const std::string& file_;
};

}  // namespace

LayerSettingsLoad parseLayerSettings(std::string_view text, const std::string& file) {
  LayerSettingsLoad out;
  PathTracker tracker;
  Json root;
  try {
    root = Json::parse(text.begin(), text.end(),
                       [&](int, Json::parse_event_t event, Json& parsed) { return tracker.onEvent(event, parsed); });
  } catch (const Json::parse_error& e) {
    std::size_t offset = e.byte > 0 ? e.byte - 1 : 0;
    auto [line, column] = lineColumn(text, offset);
    std::string what = e.what();
    // The library's message starts with its own prefix and position; keep the part after it.
    auto colon = what.find(": ", what.find("parse error"));
    std::string detail = colon == std::string::npos ? what : what.substr(colon + 2);
    out.error = file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + detail;
    return out;
  }
  if (!tracker.duplicate().empty()) {
    out.error = file + ": at " + tracker.duplicate();
    return out;
  }
  try {
    out.settings = Reader(file).read(root);
  } catch (const Fault& f) {
    out.error = f.message;
  }
  return out;
}

LayerSettingsLoad loadLayerSettings(const std::filesystem::path& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    LayerSettingsLoad out;
    out.error = path.string() + ": is a folder, not a layer settings file";
    return out;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    LayerSettingsLoad out;
    out.error = path.string() + ": cannot read the file (" + std::strerror(errno) + ")";
    return out;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    LayerSettingsLoad out;
    out.error = path.string() + ": cannot read the file";
    return out;
  }
  return parseLayerSettings(text.str(), path.string());
}

}  // namespace engine
