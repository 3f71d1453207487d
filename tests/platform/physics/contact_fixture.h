#pragma once
// Shared helpers of the contact tests: volumes made in code and a component that writes every
// contact call it gets into a log ("<object> enter <other>", "<object> stay <other> <dt>", ...).
// The layers are the shipped settings' (assets/project/layers.json), by the game's names.
#include <cstdio>
#include <string>
#include <vector>

#include "game/game_layers.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/sphere_collider.h"

namespace sd_test {

constexpr float kDt = 1.0f / 60.0f;

struct ContactLog : engine::Component {
  std::vector<std::string>* log = nullptr;
  void write(const std::string& line) {
    if (log) log->push_back(line);
  }
  void onTriggerEnter(engine::Collider& other) override { write(gameObject().name() + " enter " + other.gameObject().name()); }
  void onTriggerStay(engine::Collider& other, float dt) override {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", static_cast<double>(dt));
    write(gameObject().name() + " stay " + other.gameObject().name() + " " + buf);
  }
  void onTriggerExit(engine::Collider& other) override { write(gameObject().name() + " exit " + other.gameObject().name()); }
};

// An active object with a box volume of `size` at `position` on `layer`, logging into `log`
// when given.
inline engine::GameObject* makeBox(engine::World& w, const std::string& name, engine::Vec3 position,
                                   engine::Vec3 size, int layer, std::vector<std::string>* log = nullptr,
                                   engine::GameObject* parent = nullptr) {
  engine::GameObject* o = w.createObject(name, parent);
  o->setLayer(layer);
  o->transform().setPosition(position);
  o->addComponent<engine::BoxCollider>()->setSize(size);
  if (log) o->addComponent<ContactLog>()->log = log;
  return o;
}

inline engine::GameObject* makeSphere(engine::World& w, const std::string& name, engine::Vec3 position, float radius,
                                      int layer, std::vector<std::string>* log = nullptr) {
  engine::GameObject* o = w.createObject(name);
  o->setLayer(layer);
  o->transform().setPosition(position);
  o->addComponent<engine::SphereCollider>()->setRadius(radius);
  if (log) o->addComponent<ContactLog>()->log = log;
  return o;
}

// Lines of the log written since the last call, then the log is emptied.
inline std::vector<std::string> take(std::vector<std::string>& log) {
  std::vector<std::string> out;
  out.swap(log);
  return out;
}

}  // namespace sd_test
