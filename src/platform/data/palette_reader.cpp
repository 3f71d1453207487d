/*
 * Checks palette JSON and builds a Palette from it, and finds scenes whose theme the palette
 * lacks. Reader takes the surfaces first, because they decide which colour keys a theme must have,
 * then the themes, then the default, which must name one of them. A fault is thrown as a finished
 * message, so a bad document yields an error and no palette. In a theme each surface's colour is
 * spread over that surface's material paths.
 */
#include "platform/data/palette_reader.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "platform/data/json_document.h"
#include "platform/data/json_scene_source.h"
#include "platform/data/load_problems.h"
#include "platform/data/project_document.h"
#include "platform/services/atomic_file.h"

namespace engine {

namespace {

struct Fault {
  std::string message;
};

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "#5494E5" gives 84, 148 and 229 over 255, about 0.33, 0.58 and 0.90, with alpha 1. For the first
// channel hi is 5 and lo is 4, so 5 * 16 + 4 = 84. Short forms such as "#FFF" fail the length
// test.
std::optional<Color> parseHexColour(const std::string& s) {
  if (s.size() != 7 || s[0] != '#') return std::nullopt;
  float channel[3];
  for (int i = 0; i < 3; ++i) {
    const int hi = hexDigit(s[1 + 2 * i]), lo = hexDigit(s[2 + 2 * i]);
    if (hi < 0 || lo < 0) return std::nullopt;
    channel[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return Color{channel[0], channel[1], channel[2], 1};
}

// Good for one read() only, as surfaces_ is filled and not cleared. It keeps a reference to the
// document, which must outlive it.
class Reader {
 public:
  explicit Reader(const JsonDocument& doc) : doc_(doc) {}

  Palette read() {
    const Json& root = doc_.root();
    if (!root.is_object()) fail(root, "", "expected an object with \"surfaces\", \"default\" and \"themes\"");
    // Unknown keys come before missing ones, so a misspelt "theme" is reported at the key itself
    // and not as a missing "themes".
    for (auto it = root.begin(); it != root.end(); ++it)
      if (it.key() != "surfaces" && it.key() != "default" && it.key() != "themes")
        fail(it.value(), "/" + it.key(), "unknown key (expected \"surfaces\", \"default\" or \"themes\")", true);
    // Must pass before the lookups below: operator[] on a const object requires the key to exist.
    for (const char* key : {"surfaces", "default", "themes"})
      if (!root.contains(key)) fail(root, "", std::string("missing \"") + key + "\"");
    readSurfaces(root["surfaces"]);
    const Json& themes = root["themes"];
    if (!themes.is_object() || themes.empty()) fail(themes, "/themes", "expected an object of theme name to theme, at least one");
    std::map<std::string, Theme> out;
    for (auto it = themes.begin(); it != themes.end(); ++it) out.emplace(it.key(), readTheme(it.key(), it.value()));
    const Json& fallback = root["default"];
    if (!fallback.is_string()) fail(fallback, "/default", "expected the name of a theme");
    const std::string name = fallback.get<std::string>();
    if (!out.count(name)) fail(fallback, "/default", "no theme is named \"" + name + "\"");
    return Palette(std::move(out), name);
  }

 private:
  // Never returns, so callers can use a value right after the check that refuses it. `at` must be
  // a node of the document itself and not a copy, as its position is looked up from it; `atKey`
  // points the message at the key instead of the value.
  [[noreturn]] void fail(const Json& at, const std::string& path, const std::string& message, bool atKey = false) {
    throw Fault{LoadProblems::format(doc_.file(), atKey ? doc_.keyPositionOf(at) : doc_.positionOf(at), path.empty() ? "/" : path, message)};
  }

  void readSurfaces(const Json& surfaces) {
    if (!surfaces.is_object()) fail(surfaces, "/surfaces", "expected an object of surface name to a list of material paths");
    for (auto it = surfaces.begin(); it != surfaces.end(); ++it) {
      const std::string at = "/surfaces/" + it.key();
      // A theme holds its own keys and the surface colours in one object, so a surface called
      // "fog" would be ambiguous there.
      if (isThemeKey(it.key())) fail(it.value(), at, "\"" + it.key() + "\" is a theme's own key and cannot name a surface", true);
      if (!it.value().is_array() || it.value().empty()) fail(it.value(), at, "expected a list of material paths, at least one");
      std::vector<std::string> paths;
      for (std::size_t i = 0; i < it.value().size(); ++i) {
        const Json& p = it.value()[i];
        if (!p.is_string() || p.get_ref<const std::string&>().empty())
          fail(p, at + "/" + std::to_string(i), "expected a material's path in the asset folder");
        paths.push_back(p.get<std::string>());
      }
      surfaces_.emplace_back(it.key(), std::move(paths));
    }
  }

  static bool isThemeKey(const std::string& key) {
    return key == "zenith" || key == "horizon" || key == "ambient" || key == "fog" || key == "grass";
  }

  Color colour(const Json& v, const std::string& at) {
    if (!v.is_string()) fail(v, at, "expected a colour \"#RRGGBB\"");
    const std::optional<Color> c = parseHexColour(v.get<std::string>());
    if (!c) fail(v, at, "\"" + v.get<std::string>() + "\" is not a colour \"#RRGGBB\"");
    return *c;
  }

  // Needs surfaces_ filled, both to tell unknown keys and to demand a colour for each surface.
  // "grass" is the one key that may be missing.
  Theme readTheme(const std::string& name, const Json& v) {
    const std::string at = "/themes/" + name;
    if (!v.is_object()) fail(v, at, "expected a theme: an object of its colours");
    Theme t;
    t.name = name;
    for (auto it = v.begin(); it != v.end(); ++it) {
      const bool surface = std::any_of(surfaces_.begin(), surfaces_.end(), [&](const auto& s) { return s.first == it.key(); });
      if (!isThemeKey(it.key()) && !surface)
        fail(it.value(), at + "/" + it.key(), "unknown key (a theme takes zenith, horizon, ambient, fog, grass and one colour per surface)", true);
    }
    auto need = [&](const std::string& key) -> const Json& {
      if (!v.contains(key)) fail(v, at, "missing \"" + key + "\"");
      return v[key];
    };
    t.zenith = colour(need("zenith"), at + "/zenith");
    t.horizon = colour(need("horizon"), at + "/horizon");
    t.ambient = colour(need("ambient"), at + "/ambient");
    if (v.contains("grass")) t.grass = colour(v["grass"], at + "/grass");  // left out: the built-in grass
    const Json& fog = need("fog");
    if (!fog.is_array() || fog.size() != 2 || !fog[0].is_number() || !fog[1].is_number())
      fail(fog, at + "/fog", "expected [start, end]: the fog's distances from the eye in world units");
    t.fogStart = fog[0].get<float>();
    t.fogEnd = fog[1].get<float>();
    // [45, 140] passes; [40, 40] and [-1, 50] are refused.
    if (!(t.fogStart >= 0 && t.fogStart < t.fogEnd)) fail(fog, at + "/fog", "the fog must start at 0 or more and end after it starts");
    // A surface with two material paths adds two entries of the same colour.
    for (const auto& [surface, paths] : surfaces_) {
      const Color c = colour(need(surface), at + "/" + surface);
      for (const std::string& path : paths) t.surfaces.emplace_back(path, c);
    }
    return t;
  }

  const JsonDocument& doc_;
  std::vector<std::pair<std::string, std::vector<std::string>>> surfaces_;
};

}  // namespace

PaletteLoad parsePalette(std::string_view text, const std::string& file) {
  PaletteLoad out;
  // The palette is assigned after read() has returned, so a fault leaves it empty.
  out.error = readProjectDocument<Fault>(text, file, [&](const JsonDocument& doc) { out.palette = Reader(doc).read(); });
  return out;
}

PaletteLoad loadPalette(const std::filesystem::path& path, const std::string& name) {
  const FileContents contents = readFile(path, kPaletteLimit);
  if (!contents.result) {
    PaletteLoad out;
    out.error = LoadProblems::format(name, {}, "/", contents.result.message);
    return out;
  }
  return parsePalette(contents.bytes, name);
}

PaletteLoad loadProjectPalette(const std::filesystem::path& assets) { return loadPalette(assets / kPaletteFile, kPaletteFile); }

// Scenes that name no theme are skipped, as the default covers them. The others are all checked,
// and a bad one does not stop the loop. The names the palette does have are joined as in "day,
// night" to end the message.
std::vector<std::string> unknownSceneThemes(const JsonSceneSource& build, const Palette& palette) {
  std::vector<std::string> lines;
  for (int i = 0; i < build.sceneCount(); ++i) {
    const std::string theme = build.sceneTheme(i);
    if (theme.empty() || palette.has(theme)) continue;
    std::string known;
    for (const std::string& name : palette.names()) known += (known.empty() ? "" : ", ") + name;
    lines.push_back(LoadProblems::format(build.scenePath(i), build.sceneThemeAt(i), "/scene/theme",
                                         "no theme \"" + theme + "\" in " + kPaletteFile + " (it has " + known + ")"));
  }
  return lines;
}

}  // namespace engine
