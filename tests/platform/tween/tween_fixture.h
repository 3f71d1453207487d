#pragma once
// A world stepped at the fixed 1/60 s frame time, with its tween system, for the tween tests.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/core/world.h"
#include "platform/tween/tweens.h"

namespace sd_test {

inline constexpr float kFrame = 1.0f / 60.0f;

// Runs a one-shot action in its own per-frame step, to make tweens "during frame k".
struct FrameAction : engine::Component {
  std::function<void()> action;
  void update(float) override {
    if (!action) return;
    auto run = std::move(action);
    action = nullptr;
    run();
  }
};

class TweenTest : public testing::Test {
 protected:
  engine::World world;
  engine::Tweens& tweens = world.system<engine::Tweens>();

  void frames(int count) {
    for (int i = 0; i < count; ++i) world.step(kFrame);
  }
  engine::GameObject* object(engine::Vec3 position = {}, engine::GameObject* parent = nullptr) {
    engine::GameObject* o = world.createObject("Tweened", parent);
    o->transform().setPosition(position);
    return o;
  }
  // Runs `action` inside the per-frame steps of the next frame.
  void duringNextFrame(std::function<void()> action) {
    if (!actor_) actor_ = world.createObject("Actor")->addComponent<FrameAction>();
    actor_->action = std::move(action);
  }

 private:
  FrameAction* actor_ = nullptr;
};

}  // namespace sd_test
