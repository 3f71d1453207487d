// The widget system finds what the pointer is over from the controls' own lists (kept as they are
// enabled, disabled, awake and destroyed) instead of casting every component of every widget. A
// plain search over the canvases with casts is the reference: on random widget trees, changed
// between frames in every way the lists must follow, both must name the same element and handler
// at every point of a grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/random.h"
#include "ui_fixture.h"

namespace {

using namespace engine;

// The search as it was written before the lists: every widget of every live root canvas, in draw
// order, with casts.
bool referenceTakesPointer(const GameObject& o) {
  for (const auto& c : o.components()) {
    if (!c->isActiveAndEnabled()) continue;
    if (dynamic_cast<const Button*>(c.get()) || dynamic_cast<const Slider*>(c.get())) return true;
    if (const auto* image = dynamic_cast<const Image*>(c.get()); image && image->raycastTarget()) return true;
  }
  return false;
}

template <class T>
T* referenceLive(const GameObject& o) {
  for (const auto& c : o.components())
    if (auto* t = dynamic_cast<T*>(c.get()); t && t->isActiveAndEnabled()) return t;
  return nullptr;
}

GameObject* referenceRaycast(const std::vector<Canvas*>& canvases, Vec2 p) {
  std::vector<Canvas*> roots;
  for (Canvas* c : canvases)
    if (c->isActiveAndEnabled() && c->isRootCanvas()) roots.push_back(c);
  std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
  GameObject* top = nullptr;
  for (Canvas* c : roots)
    c->gameObject().visitDepthFirst(false, [&](GameObject& o) {
      const Widget* w = o.getComponent<Widget>();
      if (w && referenceTakesPointer(o) && w->contains(p)) top = &o;
      return true;
    });
  return top;
}

Component* referenceHandler(const std::vector<Canvas*>& canvases, Vec2 p) {
  for (GameObject* o = referenceRaycast(canvases, p); o; o = o->parent()) {
    if (Button* b = referenceLive<Button>(*o)) return b;
    if (Slider* s = referenceLive<Slider>(*o)) return s;
    if (o->getComponent<Canvas>() && o->getComponent<Canvas>()->isRootCanvas()) break;
  }
  return nullptr;
}

class UiRaycastCrossCheck : public sd_test::UiFixture {
 protected:
  void build(Random& rng) {
    canvases_.push_back(canvas->getComponent<Canvas>());
    GameObject* second = world.createObject("Canvas 2");
    canvases_.push_back(second->addComponent<Canvas>());
    canvases_.back()->setSortingOrder(1);
    for (int i = 0; i < 40; ++i) {
      GameObject* parent = objects_.empty() || rng.range(0, 3) == 0 ? (rng.range(0, 2) ? canvas : second)
                                                                      : objects_[static_cast<std::size_t>(rng.range(0, static_cast<int>(objects_.size())))];
      GameObject* o = world.createObject("w" + std::to_string(i), parent);
      o->transform().setLocalPosition({rng.range(-500.0f, 500.0f), rng.range(-900.0f, 900.0f), 0});
      // Some controls come before their widget, some after, some have none.
      const int kind = rng.range(0, 4);
      const bool widgetFirst = rng.range(0, 2) == 0;
      if (widgetFirst) o->addComponent<Widget>()->setSize({rng.range(50.0f, 600.0f), rng.range(50.0f, 600.0f)});
      if (kind == 0) o->addComponent<Image>()->setRaycastTarget(rng.range(0, 2) == 0);
      if (kind == 1) o->addComponent<Button>();
      if (kind == 2) o->addComponent<Slider>();
      if (!widgetFirst && rng.range(0, 4) != 0) o->addComponent<Widget>()->setSize({rng.range(50.0f, 600.0f), rng.range(50.0f, 600.0f)});
      if (rng.range(0, 8) == 0) o->addComponent<Canvas>();  // a nested canvas: never a root here
      objects_.push_back(o);
    }
  }
  void change(Random& rng) {
    GameObject* o = objects_[static_cast<std::size_t>(rng.range(0, static_cast<int>(objects_.size())))];
    switch (rng.range(0, 6)) {
      case 0: o->setActive(!o->activeSelf()); break;
      case 1:
        for (const auto& c : o->components()) c->setEnabled(!c->enabled());
        break;
      case 2:
        if (Image* image = o->getComponent<Image>()) image->setRaycastTarget(!image->raycastTarget());
        break;
      case 3: o->addComponent<Button>(); break;
      case 4: canvases_[static_cast<std::size_t>(rng.range(0, 2))]->setSortingOrder(rng.range(-1, 2)); break;
      case 5:
        if (o->getComponent<Widget>() == nullptr) o->addComponent<Widget>()->setSize({300, 300});
        break;
    }
  }
  int compareGrid() {
    int hits = 0;
    for (float x = 0; x <= 540; x += 27)
      for (float y = 0; y <= 960; y += 32) {
        const Vec2 p{x, y};
        GameObject* expected = referenceRaycast(canvases_, p);
        EXPECT_EQ(ui().raycast(p), expected) << "at (" << x << ", " << y << ")";
        EXPECT_EQ(ui().handlerAt(p), referenceHandler(canvases_, p)) << "at (" << x << ", " << y << ")";
        hits += expected != nullptr;
      }
    return hits;
  }
  std::vector<Canvas*> canvases_;
  std::vector<GameObject*> objects_;
};

TEST_F(UiRaycastCrossCheck, TheListsFindWhatTheCastsFindAsTheTreeChanges) {
  Random rng(11);
  build(rng);
  world.step(kDt);
  int hits = compareGrid();
  for (int round = 0; round < 60 && !HasFailure(); ++round) {
    for (int i = 0; i < 3; ++i) change(rng);
    world.step(kDt);
    hits += compareGrid();
  }
  EXPECT_GT(hits, 1000) << "the grid must hit elements often enough to tell";
}

TEST_F(UiRaycastCrossCheck, ADestroyedControlLeavesNothingBehindForANewObjectInItsPlace) {
  engine::Button* b = button("b", {0, 0});
  world.step(kDt);
  const Vec2 centre = screen({0, 0});
  ASSERT_EQ(ui().raycast(centre), &b->gameObject());
  world.destroy(&b->gameObject());
  world.step(kDt);
  EXPECT_EQ(ui().raycast(centre), nullptr);
  // Objects made now may sit where the old one was; one without a widget is never hit.
  for (int i = 0; i < 8; ++i) world.createObject("bare", canvas)->addComponent<engine::Button>();
  world.step(kDt);
  EXPECT_EQ(ui().raycast(centre), nullptr);
}

}  // namespace
