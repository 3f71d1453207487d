/*
 * Drives a world frame by frame and keeps the first load failure in error_. Call boot() before
 * stepping, so that scene 0 is open. Once error_ is set, boot() and step() return false without
 * touching the world.
 */
#include "platform/headless/headless_runner.h"

#include <utility>

#include "platform/services/services.h"

namespace engine {

HeadlessRunner::HeadlessRunner(std::shared_ptr<SceneSource> source) : HeadlessRunner(std::move(source), Options{}) {}

HeadlessRunner::HeadlessRunner(std::shared_ptr<SceneSource> source, Options options) : source_(std::move(source)) {
  // Uses the member because the parameter was moved from and is now null.
  world_.setSceneSource(source_);
  world_.random().setSeed(options.seed);
  world_.setPlatform(options.platform);
}

bool HeadlessRunner::boot() {
  if (failed()) return false;
  if (!source_ || source_->sceneCount() == 0) {
    error_ = "the build lists no scene to boot";
    return false;
  }
  world_.loadScene(0);
  if (world_.applyPendingLoad()) return true;
  error_ = world_.lastLoadError();
  return false;
}

bool HeadlessRunner::step() {
  if (failed()) return false;
  world_.step(kFrameTime);
  Services::afterFrame();
  // A load that fails leaves its message; a load that succeeds clears it.
  if (world_.lastLoadError().empty()) return true;
  error_ = world_.lastLoadError();
  return false;
}

// run(60) covers one second of game time; run(0) returns true even on a failed runner.
bool HeadlessRunner::run(std::uint64_t frames) {
  for (std::uint64_t i = 0; i < frames; ++i)
    if (!step()) return false;
  return true;
}

void HeadlessRunner::quit() { world_.sendApplicationQuit(); }

}  // namespace engine
