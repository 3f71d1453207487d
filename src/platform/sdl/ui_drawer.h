#pragma once
// Draws the screen overlays: every active root canvas in sorting order, and under it every
// active object depth-first (hierarchy order: later is drawn on top), each with its images
// (colour x material colour, the filled share from the left edge), sliders and text. Button looks
// follow the state the widget system computed (hovered, pressed, not interactable); nothing here
// decides what the pointer does. An image that covers the whole canvas (a dialog's backdrop) covers
// the whole window, so a wide or tall window shows no undimmed strips beside the canvas.
#include <string>
#include <unordered_map>

#include "platform/math/color.h"
#include "platform/math/vec3.h"
#include "platform/sdl/drawn_objects.h"
#include "platform/sdl/quad_painter.h"
#include "platform/sdl/text_cache.h"
#include "platform/ui/screen_rect.h"

namespace engine {

class GameObject;
class Image;
class Slider;
class Text;
class Widget;
class World;

class UiDrawer {
 public:
  struct Stats {
    int canvases = 0;
    int images = 0;
    int sliders = 0;
    int texts = 0;
    float backdrop = 0;  // the most opaque image drawn over the whole window (a dialog's backdrop)
  };

  // Tints a button lays over its image, multiplied with the image's colour.
  static constexpr Color kHoveredTint{0.96f, 0.96f, 0.96f, 1};
  static constexpr Color kPressedTint{0.78f, 0.78f, 0.78f, 1};
  static constexpr Color kDisabledTint{0.78f, 0.78f, 0.78f, 0.5f};

  explicit UiDrawer(TextCache& text) : text_(text) {}

  bool init(std::string& error);
  // Draws over what is in the viewport (`viewport` pixels, origin bottom-left like the input).
  void draw(World& world, Vec2 viewport);
  // The same with the canvases and buttons `drawn` lists of `world`, collected after its last change.
  void draw(World& world, Vec2 viewport, DrawnObjects& drawn);
  const Stats& stats() const { return stats_; }
  // The draw calls of the last draw().
  const DrawCount& counted() const { return quads_.counted(); }

 private:
  void drawFlash(World& world, Vec2 viewport);
  void drawObject(GameObject& object, DrawnObjects& drawn);
  // `widget`: the component's object's (null when it has none).
  void drawImage(const Image& image, const Widget* widget);
  void drawSlider(const Slider& slider, const Widget* widget);
  void drawText(const Text& text, const Widget* widget);

  TextCache& text_;
  DrawnObjects own_;  // for the form that is given the world alone
  QuadPainter quads_;
  std::unordered_map<const Image*, Color> tints_;  // this frame's button looks, by target image
  Vec2 viewport_{};
  ScreenRect canvasRect_{};  // where the 1080 x 1920 canvas lands in the viewport
  Stats stats_{};
};

}  // namespace engine
