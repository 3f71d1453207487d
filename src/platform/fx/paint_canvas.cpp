#include "platform/fx/paint_canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/data/field_codec.h"
#include "platform/fx/paint_system.h"
#include "platform/fx/png_file.h"
#include "platform/math/float4.h"
#include "platform/math/mathf.h"

namespace engine {

namespace {

// Share of the radius painted at full strength; the rest fades linearly to the edge.
constexpr float kHardCore = 0.7f;

float axisOf(Vec3 v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }

// Nearest of 0..255, halves up (as lround gives for these values), with no library call: the
// fraction of a value below 256 is exact.
std::uint8_t toByte(float f) {
  const float x = clamp01(f) * 255.0f;
  if (!(x > 0)) return 0;
  const int whole = static_cast<int>(x);
  return static_cast<std::uint8_t>(whole + (x - static_cast<float>(whole) >= 0.5f ? 1 : 0));
}

}  // namespace

void PaintCanvas::reflect(Fields<PaintCanvas>& f) {
  f.field("resolution", &PaintCanvas::resolution_)
      .field("center", &PaintCanvas::center_)
      .field("size", &PaintCanvas::size_)
      .field("axis", &PaintCanvas::axis_)
      .field("baseColor", &PaintCanvas::baseColor_);
}

void PaintCanvas::onEnable() { world().system<PaintSystem>().addCanvas(*this); }

// Only the registration goes; the texels stay, so the paint is still there when the canvas is
// enabled again.
void PaintCanvas::onDisable() { world().system<PaintSystem>().removeCanvas(*this); }

void PaintCanvas::setResolution(int texels) {
  resolution_.value = std::clamp(texels, TextureSize::kMin, TextureSize::kMax);
  texels_.clear();
  pixels_.clear();
  staleFirst_ = staleEnd_ = 0;
  ++version_;
}

void PaintCanvas::setBaseColor(Color c) {
  baseColor_ = c;
  clear();
}

std::size_t PaintCanvas::texelCount() const {
  return static_cast<std::size_t>(resolution_.value) * static_cast<std::size_t>(resolution_.value);
}

void PaintCanvas::ensureAllocated() {
  if (texels_.size() == texelCount()) return;
  // Until paint first lands the canvas is its base colour throughout, and holds no texels (so
  // making them changes nothing that shows).
  texels_.assign(texelCount(), baseColor_);
}

void PaintCanvas::clear() {
  // Back to holding no texels; the memory is kept for the next paint.
  texels_.clear();
  pixels_.clear();
  staleFirst_ = staleEnd_ = 0;
  ++version_;
}

void PaintCanvas::markStale(std::size_t first, std::size_t end) {
  if (staleFirst_ == staleEnd_) {
    staleFirst_ = first;
    staleEnd_ = end;
  } else {
    staleFirst_ = std::min(staleFirst_, first);
    staleEnd_ = std::max(staleEnd_, end);
  }
}

void PaintCanvas::convertTexel(std::size_t index) const { writePixel(index, texels_[index]); }

void PaintCanvas::writePixel(std::size_t index, Color c) const {
  std::uint8_t* p = &pixels_[index * 4];
  p[0] = toByte(c.r);
  p[1] = toByte(c.g);
  p[2] = toByte(c.b);
  p[3] = toByte(c.a);
}

const std::vector<std::uint8_t>& PaintCanvas::pixels() const {
  const std::size_t count = texelCount();
  if (pixels_.size() != count * 4) {
    // The whole copy, once after a clear: a texel like the one before it copies its bytes.
    pixels_.resize(count * 4);
    for (std::size_t i = 0; i < count; ++i) {
      const Color c = texels_.empty() ? baseColor_ : texels_[i];
      if (i > 0 && (texels_.empty() || c == texels_[i - 1]))
        std::copy_n(pixels_.begin() + static_cast<std::ptrdiff_t>((i - 1) * 4), 4, pixels_.begin() + static_cast<std::ptrdiff_t>(i * 4));
      else
        writePixel(i, c);
    }
    staleFirst_ = staleEnd_ = 0;
  }
  for (std::size_t i = staleFirst_; i < staleEnd_; ++i) convertTexel(i);
  staleFirst_ = staleEnd_ = 0;
  return pixels_;
}

Color PaintCanvas::colorAtUV(float u, float v) const {
  if (texels_.empty()) return baseColor_;
  const int n = resolution_.value;
  // u = 1 would floor to n, one past the last column, hence the clamp to n - 1. With n = 4, u =
  // 0.6 picks column 2.
  int x = std::clamp(static_cast<int>(std::floor(clamp01(u) * static_cast<float>(n))), 0, n - 1);
  int y = std::clamp(static_cast<int>(std::floor(clamp01(v) * static_cast<float>(n))), 0, n - 1);
  return texels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(n) + static_cast<std::size_t>(x)];
}

PaintCanvas::Placement PaintCanvas::placement() const {
  Placement p;
  const Transform& t = transform();
  p.center = t.transformPoint(center_);
  // Only the rotation is undone here. Scale goes into the half extents, so distances along the box
  // axes stay in world units and a brush stays round on a stretched box.
  p.toLocal = t.rotation().inverse();
  Vec3 s = t.lossyScale();
  // A mirrored object has negative scale; the absolute value keeps the extents usable as sizes.
  Vec3 extent{std::fabs(size_.x * s.x), std::fabs(size_.y * s.y), std::fabs(size_.z * s.z)};
  p.half[0] = extent.x / 2;
  p.half[1] = extent.y / 2;
  p.half[2] = extent.z / 2;

  CanvasAxis axis = axis_;
  if (axis == CanvasAxis::Auto) {
    // Auto takes the thinnest side as the normal: extents 0.2, 3, 10 give X. The strict
    // comparisons settle ties in the order X, Z, Y, so a cube gives X.
    axis = CanvasAxis::X;
    if (extent.z < extent.x) axis = CanvasAxis::Z;
    if (extent.y < std::min(extent.x, extent.z)) axis = CanvasAxis::Y;
  }
  switch (axis) {
    case CanvasAxis::Z: p.n = 2; p.u = 0; p.v = 1; break;
    case CanvasAxis::Y: p.n = 1; p.u = 0; p.v = 2; break;
    default:            p.n = 0; p.u = 2; p.v = 1; break;
  }
  return p;
}

std::optional<Vec2> PaintCanvas::uvAt(Vec3 worldPoint) const {
  Placement p = placement();
  // A face without width or height would divide by zero below.
  if (p.half[p.u] <= 0 || p.half[p.v] <= 0) return std::nullopt;
  Vec3 local = p.toLocal * (worldPoint - p.center);
  float u = (axisOf(local, p.u) + p.half[p.u]) / (2 * p.half[p.u]);
  float v = (axisOf(local, p.v) + p.half[p.v]) / (2 * p.half[p.v]);
  if (u < 0 || u > 1 || v < 0 || v > 1) return std::nullopt;
  return Vec2{u, v};
}

std::optional<Color> PaintCanvas::colorAt(Vec3 worldPoint) const {
  std::optional<Vec2> uv = uvAt(worldPoint);
  if (!uv) return std::nullopt;
  return colorAtUV(uv->x, uv->y);
}

bool PaintCanvas::stamp(Vec3 from, Vec3 to, float radius, Color color, float opacity) {
  const float strength = clamp01(opacity) * clamp01(color.a);
  if (!(radius > 0) || strength <= 0) return false;
  const Placement p = placement();
  const float hu = p.half[p.u], hv = p.half[p.v], hn = p.half[p.n];
  if (hu <= 0 || hv <= 0) return false;

  // Both ends in the box's axes, world units from its centre.
  const Vec3 a = p.toLocal * (from - p.center);
  const Vec3 b = p.toLocal * (to - p.center);
  const float au = axisOf(a, p.u), av = axisOf(a, p.v), an = axisOf(a, p.n);
  const float bu = axisOf(b, p.u), bv = axisOf(b, p.v), bn = axisOf(b, p.n);
  auto depthAt = [hn](float along) { return std::max(0.0f, std::fabs(along) - hn); };
  // Nearest the stroke comes to the face: through it when the ends lie on either side.
  const float nearest = an * bn <= 0 ? 0.0f : depthAt(std::min(std::fabs(an), std::fabs(bn)));
  if (nearest >= radius) return false;
  const Color paint{clamp01(color.r), clamp01(color.g), clamp01(color.b), 1};

  // The texel rectangle the stroke can reach.
  const int n = resolution_.value;
  const float texelsPerU = static_cast<float>(n) / (2 * hu);
  const float texelsPerV = static_cast<float>(n) / (2 * hv);
  auto toTexel = [](float metric, float half, float perUnit) { return (metric + half) * perUnit; };
  const int x0 = std::max(0, static_cast<int>(std::floor(toTexel(std::min(au, bu) - radius, hu, texelsPerU))));
  const int x1 = std::min(n - 1, static_cast<int>(std::floor(toTexel(std::max(au, bu) + radius, hu, texelsPerU))));
  const int y0 = std::max(0, static_cast<int>(std::floor(toTexel(std::min(av, bv) - radius, hv, texelsPerV))));
  const int y1 = std::min(n - 1, static_cast<int>(std::floor(toTexel(std::max(av, bv) + radius, hv, texelsPerV))));
  if (x0 > x1 || y0 > y1) return false;
  ensureAllocated();

  const float du = bu - au, dv = bv - av, dn = bn - an;
  const float len2 = du * du + dv * dv;
  // Each row visits only the columns the stroke's shadow can reach there: that shadow lies within
  // the capsule of points `radius` from the segment, whose cut by the row is one interval. The
  // capsule is widened by a texel and a half (and rounding), so no texel the test below would
  // paint is left out; the test itself decides, texel by texel, as over the whole rectangle.
  const float slack = 1.5f * std::max(1 / texelsPerU, 1 / texelsPerV) +
                      1e-5f * (std::fabs(au) + std::fabs(bu) + std::fabs(av) + std::fabs(bv) + hu + hv + radius);
  // Nowhere along the stroke does the sphere reach farther over the face than where it comes
  // nearest to it: a sphere sunk deep into the wall paints a much thinner band than its radius.
  const float wide = std::sqrt(radius * radius - nearest * nearest) + slack;
  const float len = std::sqrt(len2);
  const float rowLow = std::min(av, bv) - wide, rowHigh = std::max(av, bv) + wide;
  // Along the row, half the capsule's width at stroke parameter s.
  auto halfWidth = [&](float s, float tv) {
    const float w = av + dv * s - tv;
    return std::sqrt(std::max(0.0f, wide * wide - w * w));
  };
  // The stroke parameter of the capsule's right-most point on a row, relative to the row's v.
  const bool level = dv == 0 || !(len > 0);  // a stroke along the rows, or a still sphere
  const float reachOffset = level ? 0.0f : wide * du / len * (dv > 0 ? 1.0f : -1.0f);
  std::size_t paintedLow = 0, paintedHigh = 0;  // the texel indices painted, [low, high)
  bool touched = false;
  // The texel rule, the same operations on the same values as for a stroke of any kind, written
  // once for the kinds whose terms are constant over the stamp (a still sphere, a stroke parallel
  // to the face), so those skip the work and the pixels stay the same bit for bit.
  auto paintRows = [&]<bool Moving, bool Parallel>() {
    const float parallelReach2 = radius * radius - depthAt(an) * depthAt(an);
    for (int y = y0; y <= y1; ++y) {
      const float tv = (static_cast<float>(y) + 0.5f) / texelsPerV - hv;
      if (tv < rowLow || tv > rowHigh) continue;
      float low = 0, high = 0;
      if (level) {
        const float half = halfWidth(0, tv);
        low = std::min(au, bu) - half;
        high = std::max(au, bu) + half;
      } else {
        const float sHigh = clamp01((tv + reachOffset - av) / dv);
        const float sLow = clamp01((tv - reachOffset - av) / dv);
        high = au + du * sHigh + halfWidth(sHigh, tv);
        low = au + du * sLow - halfWidth(sLow, tv);
      }
      // Column x's centre is (x + 0.5) / texelsPerU - hu.
      const float first = std::floor((low + hu) * texelsPerU - 0.5f) - 1;
      const float last = std::ceil((high + hu) * texelsPerU - 0.5f) + 1;
      const int xa = first > static_cast<float>(x0) ? static_cast<int>(std::min(first, static_cast<float>(x1) + 1)) : x0;
      const int xb = last < static_cast<float>(x1) ? static_cast<int>(std::max(last, static_cast<float>(x0) - 1)) : x1;
      const float rowAlong = (tv - av) * dv;
      const std::size_t rowStart = static_cast<std::size_t>(y) * static_cast<std::size_t>(n);
      int rowFirst = -1, rowLast = -1;
      // Four columns at a time, each lane by the scalar rule's own operations.
      for (int x = xa; x <= xb; x += 4) {
        const int count = std::min(4, xb - x + 1);
        const f4::Floats tu = (f4::all(static_cast<float>(x)) + f4::lanes() + 0.5f) / texelsPerU - hu;
        // Nearest point of the stroke's shadow on the face; the sphere's reach there shrinks with
        // its distance off the face (0 times s adds nothing along a parallel stroke).
        f4::Floats s = f4::all(0);
        if constexpr (Moving) s = f4::clamp01(((tu - au) * du + rowAlong) / len2);
        f4::Floats reach2 = f4::all(parallelReach2);
        if constexpr (!Parallel) {
          const f4::Floats depth = f4::max0(f4::abs(an + dn * s) - hn);
          reach2 = radius * radius - depth * depth;
        }
        const f4::Floats ou = tu - (au + du * s), ov = tv - (av + dv * s);
        const f4::Floats dist2 = ou * ou + ov * ov;
        f4::Mask hit = ~(reach2 <= f4::all(0)) & ~(dist2 > reach2) & f4::first(count);
        if (f4::bits(hit) == 0) continue;
        const f4::Floats q = f4::sqrt(dist2 / reach2);
        const f4::Mask inCore = q <= f4::all(kHardCore);
        const f4::Floats fade = strength * ((1.0f - q) / (1.0f - kHardCore));
        hit &= inCore | ~(fade <= f4::all(0));
        const int painted = f4::bits(hit);
        if (painted == 0) continue;
        // The "over" blend of each painted lane's coverage, the four texels as columns.
        const f4::Floats alpha = f4::select(inCore, f4::all(strength), fade);
        // Texels past the row's end are read and written back unchanged (lanes not hit keep
        // theirs), except at the canvas's very end, which only a short copy may touch.
        const std::size_t at = rowStart + static_cast<std::size_t>(x);
        const bool whole = at + 4 <= texels_.size();
        f4::Floats t[4];
        if (whole) {
          for (int i = 0; i < 4; ++i) t[i] = f4::load(&texels_[at + static_cast<std::size_t>(i)].r);
        } else {
          for (int i = 0; i < 4; ++i) t[i] = i < count ? f4::load(&texels_[at + static_cast<std::size_t>(i)].r) : f4::all(0);
        }
        f4::transpose(t[0], t[1], t[2], t[3]);
        const f4::Floats keep = 1.0f - alpha;
        const f4::Floats outA = alpha + t[3] * keep;
        f4::Floats blend[4];
        blend[0] = (paint.r * alpha + t[0] * t[3] * keep) / outA;
        blend[1] = (paint.g * alpha + t[1] * t[3] * keep) / outA;
        blend[2] = (paint.b * alpha + t[2] * t[3] * keep) / outA;
        blend[3] = outA;
        // Nothing left of the texel (no coverage in paint or below): all four channels 0.
        const f4::Mask cleared = outA <= f4::all(0);
        if (f4::bits(cleared) != 0)
          for (f4::Floats& channel : blend) channel = f4::select(cleared, f4::all(0), channel);
        if (painted == 0xF) {
          for (int i = 0; i < 4; ++i) t[i] = blend[i];
        } else {
          for (int i = 0; i < 4; ++i) t[i] = f4::select(hit, blend[i], t[i]);
        }
        f4::transpose(t[0], t[1], t[2], t[3]);
        if (whole) {
          for (int i = 0; i < 4; ++i) f4::store(&texels_[at + static_cast<std::size_t>(i)].r, t[i]);
        } else {
          for (int i = 0; i < count; ++i) f4::store(&texels_[at + static_cast<std::size_t>(i)].r, t[i]);
        }
        if (rowFirst < 0) rowFirst = x + __builtin_ctz(static_cast<unsigned>(painted));
        rowLast = x + 31 - __builtin_clz(static_cast<unsigned>(painted));
      }
      if (rowFirst < 0) continue;
      if (!touched) paintedLow = rowStart + static_cast<std::size_t>(rowFirst);
      paintedHigh = rowStart + static_cast<std::size_t>(rowLast) + 1;
      touched = true;
    }
  };
  const bool moving = len2 > 0, parallel = dn == 0;
  if (moving && parallel) paintRows.template operator()<true, true>();
  else if (moving) paintRows.template operator()<true, false>();
  else if (parallel) paintRows.template operator()<false, true>();
  else paintRows.template operator()<false, false>();
  if (touched) markStale(paintedLow, paintedHigh);
  if (touched) ++version_;
  return touched;
}

bool PaintCanvas::savePng(const std::string& path, std::string* error) const {
  const int n = resolution_.value;
  const std::vector<std::uint8_t>& pixels = this->pixels();
  if (pixels.empty()) {
    if (error) *error = path + ": the canvas has no texels yet";
    return false;
  }
  const int rowBytes = n * 4;
  // PNG rows run top first; texel row 0 is the bottom of the face.
  const std::uint8_t* lastRow = pixels.data() + static_cast<std::size_t>(n - 1) * static_cast<std::size_t>(rowBytes);
  std::vector<std::uint8_t> flipped(pixels.size());
  for (int y = 0; y < n; ++y)
    std::copy_n(lastRow - static_cast<std::ptrdiff_t>(y) * rowBytes, rowBytes,
                flipped.begin() + static_cast<std::ptrdiff_t>(y) * rowBytes);
  return writePngFile(path, n, n, flipped.data(), rowBytes, error);
}

}  // namespace engine
