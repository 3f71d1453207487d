#pragma once
// A linked GLSL ES 3.00 program. Owns the GL object; needs the GL context current while it lives.
#include <string>

#include <GLES3/gl3.h>

#include "platform/sdl/gl_state.h"

namespace engine {

class GlProgram {
 public:
  GlProgram() = default;
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;
  ~GlProgram();

  // Compiles and links; on failure returns false with the compiler's log in `error` (naming which
  // stage failed) and keeps no program.
  bool build(const char* name, const char* vertexSource, const char* fragmentSource, std::string& error);
  bool valid() const { return program_ != 0; }
  void use() const { GlState::useProgram(program_); }
  // -1 for a uniform the program does not have (GL then ignores the writes).
  GLint uniform(const char* name) const { return glGetUniformLocation(program_, name); }

 private:
  GLuint program_ = 0;
};

}  // namespace engine
