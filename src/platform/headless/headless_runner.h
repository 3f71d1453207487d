#pragma once
// Runs a world without a window: boots scene 0 of a build, steps frames of fixed game time
// (1/60 s) and ends the run as a player would (the application's quit step). A scene load that
// fails stops the run with the loader's message.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/runtime_platform.h"
#include "platform/core/scene_source.h"
#include "platform/core/world.h"

namespace engine {

class HeadlessRunner {
 public:
  static constexpr float kFrameTime = 1.0f / 60.0f;

  struct Options {
    std::uint64_t seed = 1;  // the world's random generator
    RuntimePlatform platform = RuntimePlatform::Desktop;
  };

  explicit HeadlessRunner(std::shared_ptr<SceneSource> source);
  HeadlessRunner(std::shared_ptr<SceneSource> source, Options options);
  HeadlessRunner(const HeadlessRunner&) = delete;
  HeadlessRunner& operator=(const HeadlessRunner&) = delete;

  // Opens build index 0 now (its creation steps run). False, with error(), when it cannot.
  bool boot();
  // One frame; false (with error()) when a scene load of this frame failed. A failed runner
  // steps no more.
  bool step();
  // Up to `frames` frames; stops at the first failed one.
  bool run(std::uint64_t frames);
  // The application's quit step on every live component (saves the progress, among others).
  void quit();

  World& world() { return world_; }
  const std::string& error() const { return error_; }
  bool failed() const { return !error_.empty(); }

 private:
  std::shared_ptr<SceneSource> source_;
  World world_;
  std::string error_;
};

}  // namespace engine
