#include "platform/sdl/frame_drawer.h"

#include <cstdlib>
#include <string>

#include <GLES3/gl3.h>

#include "platform/core/scene_source.h"
#include "platform/core/world.h"
#include "platform/sdl/gl_state.h"

namespace engine {

bool FrameDrawer::init(std::string& error, std::string& warning) {
  if (!text_.init(warning)) warning = "text will not be drawn: " + warning;
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const std::string name = renderer ? renderer : "";
  const char* asked = std::getenv("SD_RENDER_QUALITY");
  if ((asked && std::string(asked) == "full") || name.find("llvmpipe") != std::string::npos ||
      name.find("softpipe") != std::string::npos || name.find("SwiftShader") != std::string::npos)
    quality_.pin();
  if (!scene_.init(error)) return false;
  if (!scene_.modelWarning().empty())
    warning += (warning.empty() ? "" : "; ") + ("models drawn as shapes: " + scene_.modelWarning());
  return ui_.init(error) && snapshot_.init(error) && hint_.init(error) && readout_.init(error) && pause_.init(error) && overlay_.init(error);
}

void FrameDrawer::draw(World& world, Vec2 viewport) {
  GlState::forget();  // what else ran since the last frame may have changed the GL state
  for (QuadPainter* p : {&hint_.painter(), &readout_.painter(), &pause_.painter(), &overlay_.painter()}) p->resetCount();
  // The last frame's widgets tell whether a dialog hides the world.
  const bool hidden = ui_.stats().backdrop >= kHidingBackdrop;
  scene_.setQuality(quality_.shadows() && !hidden, quality_.rim() && !hidden, !hidden);
  const SceneSource* source = world.sceneSource();
  const Theme& theme = palette_.theme(source ? source->sceneTheme(world.activeSceneBuildIndex()) : "");
  if (&theme != themed_) scene_.setTheme(*(themed_ = &theme));
  drawn_.collect(world);
  fromSnapshot_ = hidden && snapshot_.holds(viewport);
  if (fromSnapshot_) {
    snapshot_.draw(viewport);
  } else {
    scene_.draw(world, viewport, drawn_);
    if (hidden) snapshot_.take(viewport);
    else snapshot_.drop();
  }
  hint_.draw(viewport, world.time());  // under every overlay, so under any dialog that opens
  readout_.update(drawn_.paintCanvases, world.time());
  readout_.draw(viewport);
  ui_.draw(world, viewport, drawn_);
  pause_.draw(viewport);
  overlay_.draw(viewport);
  text_.endFrame();
  if (fromSnapshot_ && ui_.stats().backdrop < kHidingBackdrop) {
    // The dialog closed in this frame: the copy would show bare for a frame, so the frame is drawn again.
    snapshot_.drop();
    return draw(world, viewport);
  }
  draws_ = fromSnapshot_ ? snapshot_.counted() : scene_.stats().draws;
  draws_ += ui_.counted();
  for (QuadPainter* p : {&hint_.painter(), &readout_.painter(), &pause_.painter(), &overlay_.painter()}) draws_ += p->counted();
  overlay_.setDraws(draws_);
}

void FrameDrawer::addFrame(double seconds) {
  overlay_.addFrame(seconds);
  quality_.addFrame(seconds);
}

}  // namespace engine
