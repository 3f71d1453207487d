/*
 * Writes the game state as plain text lines and digests that text. of() passes the result of
 * dump() through fnv1a64 and hex, so a change to the wording, order or rounding of the dump
 * changes the hashes. When two hashes differ, comparing the two dumps shows which line parted.
 */
#include "app/record/state_hash.h"

#include <charconv>
#include <cmath>
#include <variant>

#include "game/record/persist_data.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/text/float_text.h"
#include "player/player_controller.h"

namespace app {
namespace {

// A float as its shortest exact decimal text, so equal values always print alike.
void appendFloat(std::string& out, float value) {
  out += engine::shortestText(value);
}

// A coordinate in units of 1e-4, so tiny float differences below that do not count.
void appendRounded(std::string& out, float value) {
  // 1.23456 becomes 12346. Infinity and NaN are written as 0, because llround has no defined
  // result for them.
  const long long units = std::isfinite(value) ? std::llround(static_cast<double>(value) * 10000.0) : 0;
  out += std::to_string(units);
}

// Parents come before their children, and a destroyed object drops out with its whole subtree. The
// depth tells a child from a sibling on the next line.
void appendObject(std::string& out, const engine::GameObject& object, int sceneIndex, int depth) {
  if (object.isDestroyed()) return;
  const engine::Vec3 p = object.transform().position();
  out += "object ";
  out += std::to_string(sceneIndex);
  out += ' ';
  out += std::to_string(depth);
  out += ' ';
  out += object.name();
  out += " layer=";
  out += std::to_string(object.layer());
  out += object.activeSelf() ? " on " : " off ";
  appendRounded(out, p.x);
  out += ' ';
  appendRounded(out, p.y);
  out += ' ';
  appendRounded(out, p.z);
  out += '\n';
  for (const engine::GameObject* child : object.children()) appendObject(out, *child, sceneIndex, depth + 1);
}

}  // namespace

std::string StateHash::dump(engine::World& world) {
  std::string out;
  out += "frame " + std::to_string(world.frameCount()) + "\n";
  out += "play-state " + std::to_string(static_cast<int>(PlayerController::PlayerState)) + "\n";
  out += "random " + hex(world.random().state()) + "\n";
  const PersistData& record = PersistData::Instance();
  for (const PersistField<PersistData>& field : PersistData::PersistFields()) {
    out += "record ";
    out += field.name;
    out += '=';
    // A field that is not an int must be a float, or std::get throws.
    if (const auto* i = std::get_if<int PersistData::*>(&field.member))
      out += std::to_string(record.*(*i));
    else
      appendFloat(out, record.*std::get<float PersistData::*>(field.member));
    out += '\n';
  }
  // The position in the loaded list, not the build index, which has its own place on the scene
  // line.
  int sceneIndex = 0;
  for (const auto& scene : world.loadedScenes()) {
    out += "scene " + std::to_string(scene->buildIndex()) + " " + scene->name() + "\n";
    for (const engine::GameObject* root : scene->roots()) appendObject(out, *root, sceneIndex, 0);
    ++sceneIndex;
  }
  return out;
}

std::string StateHash::of(engine::World& world) { return hex(fnv1a64(dump(world))); }

std::uint64_t StateHash::fnv1a64(std::string_view bytes) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  // Unsigned char keeps bytes above 127 from being sign-extended, and the product is meant to wrap
  // at 64 bits.
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

std::string StateHash::hex(std::uint64_t value) {
  static const char digits[] = "0123456789abcdef";
  std::string out(16, '0');
  // Fills from the right, four bits at a time, so leading zeros stay: 255 ends in "ff" after
  // fourteen zeros.
  for (int i = 15; i >= 0; --i) {
    out[static_cast<std::size_t>(i)] = digits[value & 0xF];
    value >>= 4;
  }
  return out;
}

}  // namespace app
