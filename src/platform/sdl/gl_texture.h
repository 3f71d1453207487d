#pragma once
// An RGBA8 2D texture with linear filtering and clamped edges. Owns the GL object; needs the GL
// context current while it lives. Movable, not copyable.
#include <cstdint>

#include <GLES3/gl3.h>

#include "platform/math/vec3.h"

namespace engine {

class GlTexture {
 public:
  GlTexture() = default;
  GlTexture(const GlTexture&) = delete;
  GlTexture& operator=(const GlTexture&) = delete;
  GlTexture(GlTexture&& other) noexcept { *this = static_cast<GlTexture&&>(other); }
  GlTexture& operator=(GlTexture&& other) noexcept;
  ~GlTexture() { release(); }

  // Replaces the contents with `width` x `height` texels, rows `rowBytes` apart (first row = t 0).
  void upload(int width, int height, const std::uint8_t* rgba, int rowBytes);
  // Replaces the `width` x `height` texels at (x, y) (from the first row) of an uploaded texture.
  void uploadPart(int x, int y, int width, int height, const std::uint8_t* rgba, int rowBytes);
  // Replaces the contents with the bottom-left `width` x `height` pixels of what is drawn (first
  // row = the framebuffer's bottom row).
  void copyFramebuffer(int width, int height);
  void bind(int unit = 0) const;
  bool valid() const { return id_ != 0; }
  int width() const { return width_; }
  int height() const { return height_; }
  void release();

 private:
  GLuint id_ = 0;
  int width_ = 0;
  int height_ = 0;
};

// A rectangle of a texture (an entry of an atlas page) `width` x `height` texels: uv0 is its
// corner on the texture's first row and left edge, uv1 the opposite corner.
struct TextureRegion {
  const GlTexture* texture = nullptr;
  Vec2 uv0{0, 0};
  Vec2 uv1{1, 1};
  int width = 0;
  int height = 0;
};

}  // namespace engine
