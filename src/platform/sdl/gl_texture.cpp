/*
 * Keeps one GL texture object and its size in step: the object is made on first upload, its
 * storage is reallocated only when the size changes, and both are reset on release. Binding goes
 * through GlState with the texture active, so each update binds first and then works on
 * GL_TEXTURE_2D.
 */
#include "platform/sdl/gl_texture.h"

#include "platform/sdl/gl_state.h"

namespace engine {

GlTexture& GlTexture::operator=(GlTexture&& other) noexcept {
  if (this == &other) return *this;
  release();
  id_ = other.id_;
  width_ = other.width_;
  height_ = other.height_;
  // Ownership has passed over; a kept id would let the other's destructor delete this texture.
  other.id_ = 0;
  other.width_ = other.height_ = 0;
  return *this;
}

void GlTexture::upload(int width, int height, const std::uint8_t* rgba, int rowBytes) {
  if (!id_) {
    glGenTextures(1, &id_);
    GlState::bindTexture(0, id_);
    // No mipmaps are uploaded, and GL's default minifying filter needs them to sample the texture
    // at all.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  } else {
    GlState::bindTexture(0, id_);
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // GL counts row length in pixels: rows 256 bytes apart give 64, even if only 60 texels are used.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, rowBytes / 4);
  if (width == width_ && height == height_) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  }
  // Unpack state is global to the context, so later uploads expect tightly packed rows again.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  width_ = width;
  height_ = height;
}

void GlTexture::uploadPart(int x, int y, int width, int height, const std::uint8_t* rgba, int rowBytes) {
  if (!id_) return;
  GlState::bindTexture(0, id_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, rowBytes / 4);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

void GlTexture::copyFramebuffer(int width, int height) {
  // A null source only allocates storage; the copy below fills it.
  if (!id_ || width != width_ || height != height_) upload(width, height, nullptr, width * 4);
  GlState::bindTexture(0, id_);
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width, height);
}

void GlTexture::bind(int unit) const {
  GlState::bindTexture(unit, id_);
}

void GlTexture::release() {
  if (id_) {
    glDeleteTextures(1, &id_);
    // Deleting unbinds the texture and lets GL reuse its name, so remembered bindings no longer
    // hold.
    GlState::forget();
  }
  id_ = 0;
  width_ = height_ = 0;
}

}  // namespace engine
