#include "platform/sdl/frame_drawer.h"

#include "platform/core/world.h"

namespace engine {

bool FrameDrawer::init(std::string& error, std::string& warning) {
  if (!text_.init(warning)) warning = "text will not be drawn: " + warning;
  return scene_.init(error) && ui_.init(error) && hint_.init(error) && pause_.init(error) && overlay_.init(error);
}

void FrameDrawer::draw(World& world, Vec2 viewport) {
  scene_.draw(world, viewport);
  hint_.draw(viewport, world.time());  // under every overlay, so under any dialog that opens
  ui_.draw(world, viewport);
  pause_.draw(viewport);
  overlay_.draw(viewport);
  text_.endFrame();
}

}  // namespace engine
