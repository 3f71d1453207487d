#pragma once
// The GL state the painters set, remembered so that a call which would set what is set already is
// not made: in a browser every WebGL call costs the page's main thread, and the painters of a
// frame each set the state they need. One context is current at a time (the window's): forget()
// makes the next set of each state a real call again, and is called when a context is made, at
// the start of each frame (anything outside the painters may have changed the state between) and
// when a GL object is deleted (GL unbinds it, and a new object may get its name).
#include <GLES3/gl3.h>

namespace engine {

class GlState {
 public:
  static void forget();
  static void useProgram(GLuint program);
  static void bindVertexArray(GLuint array);
  static void bindArrayBuffer(GLuint buffer);
  // On texture unit `unit` (0 to kUnits - 1), which becomes the active unit.
  static void bindTexture(int unit, GLuint texture);
  // GL_DEPTH_TEST, GL_BLEND, GL_SCISSOR_TEST, GL_CULL_FACE or GL_POLYGON_OFFSET_FILL on or off.
  static void enable(GLenum capability, bool on);
  static void depthMask(bool write);
  // All four channels written, or none.
  static void colorMask(bool write);
  static void blendFuncSeparate(GLenum sourceColour, GLenum destColour, GLenum sourceAlpha, GLenum destAlpha);
  static void viewport(GLint x, GLint y, GLsizei width, GLsizei height);

  static constexpr int kUnits = 4;
};

}  // namespace engine
