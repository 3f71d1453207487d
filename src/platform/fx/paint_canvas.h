#pragma once
// The paint layer of a paintable surface: a square RGBA texture laid over one face of a box in the
// object's local space ("center", "size", like a box collider's, scaled and placed by the object's
// transform). Painting projects along the face normal ("axis"):
//   normal x (a wall standing along the track, long in z, tall in y): u runs along +z, v along +y;
//   normal z (a wall across the track):                                  u along +x, v along +y;
//   normal y (a floor):                                                  u along +x, v along +z.
// u and v are 0..1 over the box; texel row 0 is v = 0 (the bottom of a wall). Unpainted texels
// hold "baseColor" (transparent by default, so the surface's own material shows through).
// Paint is blended "over" in float precision, so faint strokes still add up; an 8-bit copy is kept
// for the window, which re-uploads it only when version() has changed.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/type_registry.h"
#include "platform/fx/canvas_axis.h"
#include "platform/fx/texture_size.h"
#include "platform/math/color.h"
#include "platform/math/quat.h"
#include "platform/math/vec3.h"

namespace engine {

class PaintCanvas : public Component {
 public:
  static void reflect(Fields<PaintCanvas>& f);

  // Texels along each side. Changing it clears the canvas. Values outside 1..4096 are clamped.
  int resolution() const { return resolution_.value; }
  void setResolution(int texels);
  Vec3 center() const { return center_; }
  void setCenter(Vec3 c) { center_ = c; }
  Vec3 size() const { return size_; }
  void setSize(Vec3 s) { size_ = s; }
  CanvasAxis axis() const { return axis_; }
  void setAxis(CanvasAxis a) { axis_ = a; }
  Color baseColor() const { return baseColor_; }
  // Sets the unpainted colour and clears the canvas to it.
  void setBaseColor(Color c);

  // Fills every texel with the base colour.
  void clear();

  // The colour at texture coordinates (clamped to 0..1).
  Color colorAtUV(float u, float v) const;
  // Texture coordinates of a world point projected onto the face, or nothing when the point lies
  // outside the face's rectangle (its distance along the normal does not matter).
  std::optional<Vec2> uvAt(Vec3 worldPoint) const;
  // The colour under a world point, or nothing off the canvas.
  std::optional<Color> colorAt(Vec3 worldPoint) const;

  // Blends `color` with `opacity` over every texel within `radius` (world units) of the segment
  // from `from` to `to` (a still sphere gives from == to): full strength in the inner 70% of the
  // radius, fading to nothing at its edge, each texel once. Only the texel rectangle the stroke
  // covers is visited. Returns whether it touched the canvas.
  bool stamp(Vec3 from, Vec3 to, float radius, Color color, float opacity);

  // 8-bit RGBA, resolution x resolution texels, row 0 = v 0. Brought up to date from the paint
  // when read, so frames that nobody draws (headless) convert nothing.
  const std::vector<std::uint8_t>& pixels() const;
  // Goes up by one whenever a texel changes; the window compares it with what it uploaded.
  std::uint64_t version() const { return version_; }

  // Writes the canvas as a PNG picture, top row = top of the face (v = 1). On failure returns
  // false with a message naming the file in `error` and leaves no partial file behind.
  bool savePng(const std::string& path, std::string* error = nullptr) const;

 private:
  // Lifecycle steps, called by the world only.
  void onEnable() override;
  void onDisable() override;

  // The box face in world terms for this frame.
  struct Placement {
    Vec3 center;          // world position of the box centre
    Quat toLocal;         // world direction -> box axes
    float half[3] = {};   // half extents along the box axes, world units
    int n = 0, u = 2, v = 1;  // axis indices: normal, texture u, texture v
  };
  Placement placement() const;
  std::size_t texelCount() const;
  // The texels, filled with the base colour, made when paint first lands.
  void ensureAllocated();
  // Texels [first, end) were painted: their 8-bit copy is made again when next read.
  void markStale(std::size_t first, std::size_t end);
  void convertTexel(std::size_t index) const;
  void writePixel(std::size_t index, Color c) const;

  TextureSize resolution_{};
  Vec3 center_{};
  Vec3 size_ = Vec3::one();
  CanvasAxis axis_ = CanvasAxis::Auto;
  Color baseColor_ = Color::clear();

  std::vector<Color> texels_;          // the paint, float RGBA; empty while it is all base colour
  mutable std::vector<std::uint8_t> pixels_;  // the same, 8-bit, for upload and PNG
  mutable std::size_t staleFirst_ = 0, staleEnd_ = 0;  // texels painted since pixels_ was made
  std::uint64_t version_ = 0;
};

}  // namespace engine
