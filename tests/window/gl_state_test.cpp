// The GL state cache skips only calls that would change nothing: what GL holds after each set is
// what was asked for, also after the state was changed behind the cache's back (then forget()).
#if SD_HAVE_SDL
#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include <vector>

#include "platform/sdl/gl_state.h"
#include "support/drawing_required.h"
#include "window/offscreen_window.h"

namespace {

using engine::GlState;

GLint integer(GLenum name) {
  GLint v = -1;
  glGetIntegerv(name, &v);
  return v;
}

class GlStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!window.open()) SD_CANNOT_DRAW("no offscreen GLES window: " << window.error());
  }
  sd_test::OffscreenWindow window;
};

TEST_F(GlStateTest, WhatGlHoldsIsWhatWasAskedFor) {
  for (GLenum cap : {GL_DEPTH_TEST, GL_BLEND, GL_SCISSOR_TEST, GL_CULL_FACE, GL_POLYGON_OFFSET_FILL})
    for (bool on : {true, true, false, false, true}) {
      GlState::enable(cap, on);
      EXPECT_EQ(glIsEnabled(cap), on ? GL_TRUE : GL_FALSE) << "capability " << cap;
    }
  for (bool on : {false, false, true}) {
    GlState::depthMask(on);
    GlState::colorMask(on);
    GLboolean depth = 2, colour[4] = {2, 2, 2, 2};
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depth);
    glGetBooleanv(GL_COLOR_WRITEMASK, colour);
    EXPECT_EQ(depth, on ? GL_TRUE : GL_FALSE);
    for (GLboolean c : colour) EXPECT_EQ(c, on ? GL_TRUE : GL_FALSE);
  }
  GlState::blendFuncSeparate(GL_ONE, GL_ZERO, GL_ONE, GL_ZERO);
  GlState::blendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  EXPECT_EQ(integer(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
  EXPECT_EQ(integer(GL_BLEND_DST_ALPHA), GL_ONE_MINUS_SRC_ALPHA);
  GlState::viewport(1, 2, 30, 40);
  GLint v[4] = {};
  glGetIntegerv(GL_VIEWPORT, v);
  EXPECT_EQ(std::vector<GLint>(v, v + 4), (std::vector<GLint>{1, 2, 30, 40}));

  // Changed behind its back: after forget() the next set is made again.
  GlState::enable(GL_BLEND, true);
  glDisable(GL_BLEND);
  GlState::forget();
  GlState::enable(GL_BLEND, true);
  EXPECT_EQ(glIsEnabled(GL_BLEND), GL_TRUE);
}

}  // namespace
#endif
