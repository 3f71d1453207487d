#pragma once
// An animated object "Hand" with children "Brush" and "Panel/Win", a probe component whose
// registered methods record their calls, and a controller to fill in per test.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/anim_types.h"
#include "platform/anim/animator.h"
#include "platform/core/world.h"
#include "platform/services/log_capture.h"
#include "platform/ui/method_registry.h"

namespace sd_test {

// Records "<frame>:<method>" for each call; Switch plays the state named in `switchTo`.
struct AnimProbe : engine::Component {
  std::vector<std::string> calls;
  std::string switchTo;
  void record(const char* what) { calls.push_back(std::to_string(world().frameCount()) + ":" + what); }
  void Ping() { record("Ping"); }
  void Pong() { record("Pong"); }
  void Switch() {
    record("Switch");
    gameObject().getComponent<engine::Animator>()->play(switchTo);
  }
};
struct OtherProbe : AnimProbe {};

class AnimatorFixture : public ::testing::Test {
 protected:
  static constexpr float kDt = 1.0f / 60.0f;

  void SetUp() override {
    engine::registerAnimTypes(engine::TypeRegistry::global());
    engine::TypeRegistry::global().addComponent<AnimProbe>("AnimProbe");
    engine::TypeRegistry::global().addComponent<OtherProbe>("OtherProbe");
    engine::MethodRegistry::add<AnimProbe>("Ping", &AnimProbe::Ping);
    engine::MethodRegistry::add<AnimProbe>("Pong", &AnimProbe::Pong);
    engine::MethodRegistry::add<AnimProbe>("Switch", &AnimProbe::Switch);
    hand = world.createObject("Hand");
    brush = world.createObject("Brush", hand);
    win = world.createObject("Win", world.createObject("Panel", hand));
    probe = hand->addComponent<AnimProbe>();
    controller = std::make_shared<engine::AnimatorController>();
  }

  // Adds the animator with the controller built so far (creation and enable run at once).
  engine::Animator* start() {
    animator = hand->addComponent<engine::Animator>();
    animator->setController(controller);
    return animator;
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) world.step(kDt);
  }

  static engine::AnimatorState state(std::string name, float length, bool loop = false) {
    engine::AnimatorState s;
    s.name = std::move(name);
    s.length = length;
    s.loop = loop;
    return s;
  }
  static engine::AnimatorTransition transition(std::string from, std::string to,
                                               std::vector<engine::AnimatorCondition> conditions = {},
                                               bool hasExitTime = false) {
    return {std::move(from), std::move(to), std::move(conditions), hasExitTime};
  }

  engine::LogCapture log;
  engine::World world;
  engine::GameObject* hand = nullptr;
  engine::GameObject* brush = nullptr;
  engine::GameObject* win = nullptr;
  AnimProbe* probe = nullptr;
  std::shared_ptr<engine::AnimatorController> controller;
  engine::Animator* animator = nullptr;
};

}  // namespace sd_test
