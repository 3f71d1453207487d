/*
 * Filters GL state calls against a record of the values last set. Each setter compares its
 * argument with the record, and only on a difference updates it and calls GL. The record is one
 * per process and is never read back from GL, so state changed by direct GL calls goes unnoticed
 * until forget().
 */
#include "platform/sdl/gl_state.h"

#include <array>

namespace engine {
namespace {

constexpr GLenum kCapabilities[] = {GL_DEPTH_TEST, GL_BLEND, GL_SCISSOR_TEST, GL_CULL_FACE, GL_POLYGON_OFFSET_FILL};
constexpr int kUnknown = -1;

// What was last set; kUnknown (or a name no object has) until set after forget().
struct Known {
  // Wider than GLuint, so that -1 cannot equal an object name; 0 is a real value here, meaning
  // nothing bound.
  long long program = kUnknown, array = kUnknown, buffer = kUnknown, unit = kUnknown;
  // One kUnknown per unit: if kUnits grows, entries left out would start as 0 and a first bind of
  // texture 0 would be skipped. The same goes for `enabled` and kCapabilities, where 0 reads as
  // off.
  std::array<long long, GlState::kUnits> textures{kUnknown, kUnknown, kUnknown, kUnknown};
  std::array<int, std::size(kCapabilities)> enabled{kUnknown, kUnknown, kUnknown, kUnknown, kUnknown};
  int depthMask = kUnknown, colorMask = kUnknown;
  std::array<long long, 4> blend{kUnknown, kUnknown, kUnknown, kUnknown};
  std::array<long long, 4> viewport{kUnknown, kUnknown, kUnknown, kUnknown};
};

Known known;

// Whether `value` differs from what `slot` holds; `slot` takes it.
template <class Slot, class Value>
bool changes(Slot& slot, Value value) {
  if (slot == static_cast<Slot>(value)) return false;
  slot = static_cast<Slot>(value);
  return true;
}

}  // namespace

void GlState::forget() { known = Known{}; }

void GlState::useProgram(GLuint program) {
  if (changes(known.program, program)) glUseProgram(program);
}

void GlState::bindVertexArray(GLuint array) {
  if (changes(known.array, array)) glBindVertexArray(array);
}

void GlState::bindArrayBuffer(GLuint buffer) {
  if (changes(known.buffer, buffer)) glBindBuffer(GL_ARRAY_BUFFER, buffer);
}

void GlState::bindTexture(int unit, GLuint texture) {
  // The unit is selected first because glBindTexture acts on the active one, and it is selected
  // even if the texture turns out to be bound already.
  if (changes(known.unit, unit)) glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
  // Units beyond the record are bound with a real call each time.
  if (unit < 0 || unit >= kUnits) {
    glBindTexture(GL_TEXTURE_2D, texture);
    return;
  }
  if (changes(known.textures[static_cast<std::size_t>(unit)], texture)) glBindTexture(GL_TEXTURE_2D, texture);
}

void GlState::enable(GLenum capability, bool on) {
  // A capability that is not in the table falls out of the loop and is set unconditionally.
  for (std::size_t i = 0; i < std::size(kCapabilities); ++i)
    if (kCapabilities[i] == capability) {
      if (!changes(known.enabled[i], on ? 1 : 0)) return;
      break;
    }
  if (on) glEnable(capability);
  else glDisable(capability);
}

void GlState::depthMask(bool write) {
  if (changes(known.depthMask, write ? 1 : 0)) glDepthMask(write ? GL_TRUE : GL_FALSE);
}

void GlState::colorMask(bool write) {
  const GLboolean w = write ? GL_TRUE : GL_FALSE;
  if (changes(known.colorMask, write ? 1 : 0)) glColorMask(w, w, w, w);
}

void GlState::blendFuncSeparate(GLenum sourceColour, GLenum destColour, GLenum sourceAlpha, GLenum destAlpha) {
  const std::array<long long, 4> asked{sourceColour, destColour, sourceAlpha, destAlpha};
  // The four values count as one state: a change in one of them sends all four.
  if (asked == known.blend) return;
  known.blend = asked;
  glBlendFuncSeparate(sourceColour, destColour, sourceAlpha, destAlpha);
}

void GlState::viewport(GLint x, GLint y, GLsizei width, GLsizei height) {
  const std::array<long long, 4> asked{x, y, width, height};
  if (asked == known.viewport) return;
  known.viewport = asked;
  glViewport(x, y, width, height);
}

}  // namespace engine
