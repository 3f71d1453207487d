/*
 * Paints the overlays in a fixed order: the feedback flash, then the objects under each root
 * canvas. Before that walk, draw() stores the viewport, the canvas rectangle and the button tints
 * in members that drawImage() reads, so the drawing helpers rely on draw() having set them for
 * this frame. drawObject() pairs each drawable component with its object's widget, whose screen
 * rectangle places it. Blending is left off afterwards.
 */
#include "platform/sdl/ui_drawer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <GLES3/gl3.h>

#include "platform/core/world.h"
#include "platform/fx/screen_feedback.h"
#include "platform/sdl/gl_state.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/widget.h"

namespace engine {
namespace {

Color multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

Color clamped(Color c) {
  auto f = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
  return {f(c.r), f(c.g), f(c.b), f(c.a)};
}

// Keeps only the column of the alignment; the three centre values take the default.
TextCache::Align horizontal(TextAlignment a) {
  switch (a) {
    case TextAlignment::UpperLeft:
    case TextAlignment::MiddleLeft:
    case TextAlignment::LowerLeft: return TextCache::Align::Left;
    case TextAlignment::UpperRight:
    case TextAlignment::MiddleRight:
    case TextAlignment::LowerRight: return TextCache::Align::Right;
    default: return TextCache::Align::Center;
  }
}

// 0 bottom, 1 middle, 2 top.
int vertical(TextAlignment a) {
  switch (a) {
    case TextAlignment::UpperLeft:
    case TextAlignment::UpperCenter:
    case TextAlignment::UpperRight: return 2;
    case TextAlignment::LowerLeft:
    case TextAlignment::LowerCenter:
    case TextAlignment::LowerRight: return 0;
    default: return 1;
  }
}

}  // namespace

bool UiDrawer::init(std::string& error) { return quads_.init(error); }

void UiDrawer::draw(World& world, Vec2 viewport) {
  own_.collect(world);
  draw(world, viewport, own_);
}

void UiDrawer::draw(World& world, Vec2 viewport, DrawnObjects& drawn) {
  // Cleared before the early returns, so a draw that shows nothing reports zeros and not the last
  // frame's numbers.
  stats_ = {};
  // Reset once here because the flash and the canvases each have their own beginScreen and end
  // pair, and both belong to the count.
  quads_.resetCount();
  if (viewport.x <= 0 || viewport.y <= 0) return;
  // Comes before the check for canvases, so the flash shows even when there are none.
  drawFlash(world, viewport);
  std::vector<Canvas*> roots;
  for (Canvas* c : drawn.canvases)
    if (c->isActiveAndEnabled() && c->isRootCanvas()) roots.push_back(c);
  if (roots.empty()) return;
  // Stable, so canvases with equal sorting order keep their order in the list.
  std::stable_sort(roots.begin(), roots.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });

  viewport_ = viewport;
  const float scale = Canvas::scaleFor(viewport);
  const Vec2 half{Canvas::kReferenceWidth * scale * 0.5f, Canvas::kReferenceHeight * scale * 0.5f};
  // The canvas is centred: at scale 1 in a 2160 x 1920 viewport it covers x from 540 to 1620.
  canvasRect_ = {{viewport.x * 0.5f - half.x, viewport.y * 0.5f - half.y}, {viewport.x * 0.5f + half.x, viewport.y * 0.5f + half.y}};
  tints_.clear();
  for (Button* b : drawn.buttons) {
    Image* target = b->targetImage();
    if (!target || !b->isActiveAndEnabled()) continue;
    // The first state that holds wins: a disabled button never looks pressed, and a pressed one
    // does not also take the hover tint.
    if (!b->interactable()) tints_[target] = kDisabledTint;
    else if (b->isPressed()) tints_[target] = kPressedTint;
    else if (b->isHovered()) tints_[target] = kHoveredTint;
  }

  GlState::enable(GL_CULL_FACE, false);
  quads_.beginScreen(viewport);
  for (Canvas* c : roots) {
    c->gameObject().visitDepthFirst(false, [this, &drawn](GameObject& o) {
      drawObject(o, drawn);
      return true;
    });
    ++stats_.canvases;
  }
  quads_.end();
  GlState::enable(GL_BLEND, false);
}

// A knock's flash over the world, under the overlays.
void UiDrawer::drawFlash(World& world, Vec2 viewport) {
  const ScreenFeedback* feedback = world.findSystem<ScreenFeedback>();
  const Color flash = feedback ? feedback->flashAt(world.time()) : Color{0, 0, 0, 0};
  if (flash.a <= 0) return;
  quads_.beginScreen(viewport);
  quads_.drawRect(0, 0, viewport.x, viewport.y, clamped(flash));
  quads_.end();
  GlState::enable(GL_BLEND, false);
}

// Each component's kinds come from `drawn`, worked out once per type, not cast to each kind.
void UiDrawer::drawObject(GameObject& object, DrawnObjects& drawn) {
  const Widget* widget = nullptr;  // the object's first, as getComponent<Widget>() finds it
  bool found = false;
  for (const std::shared_ptr<Component>& c : object.components()) {
    const unsigned kinds = drawn.kindsOf(*c);
    if (!(kinds & (DrawnObjects::kImage | DrawnObjects::kSlider | DrawnObjects::kText)) || !c->isActiveAndEnabled()) continue;
    // Looked up only when the object has something to draw, and once per object; the flag also
    // remembers that no widget was found.
    if (!found) {
      for (const std::shared_ptr<Component>& w : object.components())
        if (drawn.kindsOf(*w) & DrawnObjects::kWidget) {
          widget = static_cast<const Widget*>(w.get());
          break;
        }
      found = true;
    }
    if (kinds & DrawnObjects::kImage) drawImage(*static_cast<const Image*>(c.get()), widget);
    else if (kinds & DrawnObjects::kSlider) drawSlider(*static_cast<const Slider*>(c.get()), widget);
    else drawText(*static_cast<const Text*>(c.get()), widget);
  }
}

void UiDrawer::drawImage(const Image& image, const Widget* widget) {
  if (!widget) return;
  Color color = image.color();
  if (const std::shared_ptr<Material>& m = image.material()) color = multiply(color, m->color());
  if (auto it = tints_.find(&image); it != tints_.end()) color = multiply(color, it->second);
  // Clamped after the products, so a factor above 1 can still brighten: 0.5 times 1.5 gives 0.75,
  // where clamping first would give 0.5.
  color = clamped(color);
  ScreenRect r = widget->screenRect();
  constexpr float kSlack = 1;  // pixels of rounding
  const bool backdrop = r.min.x <= canvasRect_.min.x + kSlack && r.min.y <= canvasRect_.min.y + kSlack &&
                        r.max.x >= canvasRect_.max.x - kSlack && r.max.y >= canvasRect_.max.y - kSlack;
  // A partly filled image keeps its own rectangle, as its width shows an amount.
  if (backdrop && image.fillAmount() >= 1) {
    r = {{0, 0}, viewport_};
    stats_.backdrop = std::max(stats_.backdrop, color.a);
  }
  // The fill shortens the right side: 200 pixels at 0.25 draws the left 50.
  const float width = r.size().x * image.fillAmount();
  if (color.a <= 0 || width <= 0 || r.size().y <= 0) return;
  quads_.drawRect(r.min.x, r.min.y, width, r.size().y, color);
  ++stats_.images;
}

// A track across the rectangle, the filled part up to the value, and a round-ish handle.
void UiDrawer::drawSlider(const Slider& slider, const Widget* widget) {
  if (!widget) return;
  const ScreenRect r = widget->screenRect();
  const Vec2 size = r.size();
  if (size.x <= 0 || size.y <= 0) return;
  const float fade = slider.interactable() ? 1.0f : 0.5f;
  // For a 300 x 40 rectangle at value 0.5 the track is 16 high and starts 12 above the bottom, 150
  // of it is filled, and the 40 pixel handle starts at 130.
  const float trackH = size.y * 0.4f;
  const float trackY = r.min.y + (size.y - trackH) * 0.5f;
  const float at = size.x * slider.normalizedValue();
  quads_.drawRect(r.min.x, trackY, size.x, trackH, {0.15f, 0.15f, 0.18f, 0.85f * fade});
  quads_.drawRect(r.min.x, trackY, at, trackH, {0.30f, 0.80f, 0.45f, fade});
  const float handle = size.y;
  // The limits keep the handle's centre within the rectangle, so at either end half of it hangs
  // over the edge.
  const float hx = std::clamp(r.min.x + at - handle * 0.5f, r.min.x - handle * 0.5f, r.max.x - handle * 0.5f);
  const Color face = slider.isDragged() ? Color{0.85f, 0.85f, 0.85f, fade} : Color{1, 1, 1, fade};
  quads_.drawRect(hx, r.min.y, handle, handle, face);
  ++stats_.sliders;
}

void UiDrawer::drawText(const Text& text, const Widget* widget) {
  if (text.text().empty()) return;
  const Transform& t = text.transform();
  const Vec3 centre = t.position();
  // Without a widget the rectangle is a point at the transform's position: the text is not
  // wrapped, and the alignment decides which side of the point it lies on.
  ScreenRect r{{centre.x, centre.y}, {centre.x, centre.y}};
  if (widget) r = widget->screenRect();
  // The absolute value keeps the height positive under a mirrored scale; a height that rounds to 0
  // makes get() return null and the text is skipped.
  const int lineHeight = static_cast<int>(std::lround(text.fontSize() * std::fabs(t.lossyScale().y)));
  const int wrap = static_cast<int>(std::floor(r.size().x));
  const TextCache::Align h = horizontal(text.alignment());
  const TextureRegion* texture = text_.get(text.text(), lineHeight, wrap >= 1 ? wrap : 0, h);
  if (!texture) return;
  const float w = static_cast<float>(texture->width);
  const float hgt = static_cast<float>(texture->height);
  float x = h == TextCache::Align::Left ? r.min.x : (h == TextCache::Align::Right ? r.max.x - w : r.centre().x - w * 0.5f);
  const int v = vertical(text.alignment());
  // y grows upwards: in a rectangle from 100 to 200, a 40 pixel text starts at 160 for top, 130
  // for middle and 100 for bottom.
  float y = v == 2 ? r.max.y - hgt : (v == 0 ? r.min.y : r.centre().y - hgt * 0.5f);
  // Whole pixel positions line the glyph texels up with the screen's pixels, so centring cannot
  // blur the text.
  quads_.drawRect(std::round(x), std::round(y), w, hgt, clamped(text.color()), texture);
  ++stats_.texts;
}

}  // namespace engine
