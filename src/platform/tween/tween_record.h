#pragma once
// The per-step state of one tween: a plain, trivially copyable record kept in a contiguous array
// by the tween system and advanced every frame, with the value writing of each kind of tween.
// Everything a step does not need (callbacks, the target key, the liveness watch) lives in
// parallel arrays beside it.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "platform/core/game_object.h"
#include "platform/math/bit_cast.h"
#include "platform/math/quat.h"
#include "platform/math/vec3.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween_calls.h"

namespace engine {

enum class TweenKind : std::uint8_t {
  Move,       // position, the axes in `axes`, world or local
  Jump,       // position with hops on y, world or local
  RotateAdd,  // world rotation turned about a world axis
  Scale,      // local scale, the axes in `axes`
  Float,      // a float through getter and setter
  Int,        // an int through getter and setter, rounded to nearest
  Custom,     // any value type through a type-erased stepper
};

struct TweenRecord {
  static constexpr std::uint8_t kAllAxes = 0b111;

  GameObject* object = nullptr;  // moved object of the transform kinds; its removal ends the tween
  float elapsed = 0;             // seconds advanced so far
  float duration = 0;            // seconds; until a speed-based tween starts: units per second
  // Start and end values. Move/Jump/Scale: xyz. RotateAdd: from = start rotation (x, y, z, w),
  // to = world axis xyz and degrees. Float: [0]. Int: [0] holds the int's bits.
  float from[4] = {0, 0, 0, 0};
  float to[4] = {0, 0, 0, 0};
  float jumpPower = 0;           // hop height in world units
  std::uint16_t hops = 0;        // number of hops of a jump, at least 1
  TweenKind kind = TweenKind::Float;
  Ease ease = kDefaultEase;
  std::uint8_t axes = 0;         // all three (kAllAxes) or exactly one: bit 0 x, 1 y, 2 z
  bool local = false;            // Move and Jump work in the parent's space
  bool started = false;          // start values taken (at the first step)
  bool speedBased = false;       // `duration` is a speed until the start
  bool watched = false;          // the step checks the liveness watch (value tweens)
  bool dead = false;             // finished or killed; swept out after the step
  bool hasUpdate = false;
  bool hasComplete = false;

  // Reads the start value (user code for value tweens) and returns the distance to the end, in
  // the kind's units: world units, degrees, or the value's own.
  float takeStart(TweenCalls& calls);
  // Writes the value at eased `progress`; the final step writes the end exactly.
  void apply(TweenCalls& calls, float progress, bool final);

  std::int32_t intFrom() const { return engine::bitCast<std::int32_t>(from[0]); }
  std::int32_t intTo() const { return engine::bitCast<std::int32_t>(to[0]); }
  void setIntFrom(std::int32_t v) { from[0] = engine::bitCast<float>(v); }
  void setIntTo(std::int32_t v) { to[0] = engine::bitCast<float>(v); }
  Vec3 fromVec() const { return {from[0], from[1], from[2]}; }
  Vec3 toVec() const { return {to[0], to[1], to[2]}; }
  void setFromVec(Vec3 v) { from[0] = v.x; from[1] = v.y; from[2] = v.z; }
  void setToVec(Vec3 v) { to[0] = v.x; to[1] = v.y; to[2] = v.z; }

  // A root object's local position is its world position: those skip the parent walk.
  Vec3 position() const {
    const Transform& t = object->transform();
    return local || !object->parent() ? t.localPosition() : t.position();
  }
  void setPosition(Vec3 v) const {
    Transform& t = object->transform();
    if (local || !object->parent()) {
      t.setLocalPosition(v);
      return;
    }
    t.setPosition(v);
  }
  // `current` with the driven axes at `progress`, built as a value so it goes straight on.
  Vec3 blendAxes(Vec3 current, float progress, bool final) const {
    if (axes == kAllAxes) return final ? toVec() : lerp(fromVec(), toVec(), progress);
    const int a = std::min(std::countr_zero(static_cast<unsigned>(axes)), 2);  // one of x, y, z
    const float value = final ? to[a] : from[a] + (to[a] - from[a]) * progress;
    if (a == 0) return {value, current.y, current.z};
    if (a == 1) return {current.x, value, current.z};
    return {current.x, current.y, value};
  }
};

static_assert(std::is_trivially_copyable_v<TweenRecord>, "tween records are copied as plain data");

// Inline: it runs once per tween per frame, from the step loop.
[[gnu::always_inline]] inline void TweenRecord::apply(TweenCalls& calls, float progress, bool final) {
  switch (kind) {
    case TweenKind::Move:
      setPosition(blendAxes(axes == kAllAxes ? Vec3{} : position(), progress, final));
      return;
    case TweenKind::Jump: {
      if (final) {
        setPosition(toVec());
        return;
      }
      Vec3 v = lerp(fromVec(), toVec(), progress);
      // Each hop is the parabola 4s(1-s) over its share s of the way: up and down once.
      float s = progress * static_cast<float>(hops);
      s -= std::floor(s);
      v.y += jumpPower * 4.0f * s * (1.0f - s);
      setPosition(v);
      return;
    }
    case TweenKind::RotateAdd: {
      const Quat start{from[0], from[1], from[2], from[3]};
      object->transform().setRotation(Quat::angleAxis(to[3] * progress, toVec()) * start);
      return;
    }
    case TweenKind::Scale: {
      Transform& t = object->transform();
      t.setLocalScale(blendAxes(axes == kAllAxes ? Vec3{} : t.localScale(), progress, final));
      return;
    }
    case TweenKind::Float:
      calls.setFloat(final ? to[0] : from[0] + (to[0] - from[0]) * progress);
      return;
    case TweenKind::Int: {
      if (final) {
        calls.setInt(intTo());
        return;
      }
      const double start = intFrom();
      calls.setInt(static_cast<int>(std::lround(start + (static_cast<double>(intTo()) - start) * progress)));
      return;
    }
    case TweenKind::Custom:
      calls.custom(final ? 1.0f : progress, false);
      return;
  }
}

}  // namespace engine
