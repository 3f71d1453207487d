#pragma once
// How much of the paint area the player has covered, shown while painting: "PAINTED 42%" over a
// bar near the top of the 1080 x 1920 canvas, scaled to fit. The canvas shown is the one painted
// last; the readout stays kHold seconds after its last stroke. Drawn only: it reads the canvases'
// pixels, which the window converts for drawing anyway.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/handle.h"
#include "platform/math/vec3.h"
#include "platform/sdl/quad_painter.h"
#include "platform/sdl/text_cache.h"

namespace engine {

class PaintCanvas;
class World;

class PaintReadout {
 public:
  static constexpr float kHold = 1.5f;       // seconds shown after the last stroke
  static constexpr float kBarY = 560;        // canvas units above the centre
  static constexpr float kBarWidth = 520;
  static constexpr std::uint8_t kPainted = 128;  // a texel this opaque or more counts as painted

  explicit PaintReadout(TextCache& text) : text_(text) {}

  bool init(std::string& error) { return quads_.init(error); }
  QuadPainter& painter() { return quads_; }
  // The share (0..1) of a canvas's texels that are painted.
  static float coverage(const PaintCanvas& canvas);
  // Follows the canvases of `world` at game time `seconds`: which was painted last, and its share.
  void update(World& world, double seconds);
  // The same with the world's canvases as World::findAll lists them.
  void update(const std::vector<PaintCanvas*>& canvases, double seconds);
  bool visible() const { return visible_; }
  float shown() const { return share_; }
  // "PAINTED 42%"
  static std::string label(float share);
  void draw(Vec2 viewport);

 private:
  TextCache& text_;
  QuadPainter quads_;
  Handle<PaintCanvas> canvas_;
  std::unordered_map<const PaintCanvas*, std::uint64_t> versions_;  // last frame's, of the active canvases
  double lastStroke_ = -1e9;
  bool visible_ = false;
  float share_ = 0;
};

}  // namespace engine
