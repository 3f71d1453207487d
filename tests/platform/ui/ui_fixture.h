#pragma once
// A world with a 540 x 960 screen (canvas scale 0.5), one canvas and scripted pointer frames.
// Canvas positions are in canvas units from the canvas centre; `screen()` converts them.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_types.h"
#include "platform/ui/widget.h"
#include "platform/ui/pointer_script.h"

namespace sd_test {

class UiFixture : public ::testing::Test {
 protected:
  static constexpr float kDt = 1.0f / 60.0f;

  void SetUp() override {
    engine::registerUiTypes(engine::TypeRegistry::global());
    world.input().setScreenSize({540, 960});
    world.input().setSource(&pointer);
    canvas = world.createObject("Canvas");
    canvas->addComponent<engine::Canvas>();
  }

  // A widget object at a canvas position with a size, under the canvas unless a parent is given.
  engine::GameObject* widget(const std::string& name, engine::Vec2 at, engine::Vec2 size,
                             engine::GameObject* parent = nullptr) {
    engine::GameObject* o = world.createObject(name, parent ? parent : canvas);
    o->transform().setLocalPosition({at.x, at.y, 0});
    o->addComponent<engine::Widget>()->setSize(size);
    return o;
  }
  // A button with its image.
  engine::Button* button(const std::string& name, engine::Vec2 at, engine::Vec2 size = {200, 100},
                         engine::GameObject* parent = nullptr) {
    engine::GameObject* o = widget(name, at, size, parent);
    o->addComponent<engine::Image>();
    return o->addComponent<engine::Button>();
  }

  // Screen pixels of a canvas position on this screen.
  static engine::Vec2 screen(engine::Vec2 canvasPoint) { return {270 + canvasPoint.x * 0.5f, 480 + canvasPoint.y * 0.5f}; }

  void step(const engine::PointerFrame& f) {
    pointer.frame = f;
    world.step(kDt);
  }

  engine::UiSystem& ui() { return world.system<engine::UiSystem>(); }

  engine::World world;
  PointerScript pointer;
  engine::GameObject* canvas = nullptr;
};

}  // namespace sd_test
