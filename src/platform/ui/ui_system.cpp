#include "platform/ui/ui_system.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/widget.h"

namespace engine {

namespace {

// These run for every widget of every canvas in each frame the pointer is down: no lists made.
template <class T>
T* liveComponent(const GameObject& o) {
  for (const auto& c : o.components())
    if (auto* t = dynamic_cast<T*>(c.get()); t && t->isActiveAndEnabled()) return t;
  return nullptr;
}

bool takesPointer(const GameObject& o) {
  for (const auto& c : o.components()) {
    if (!c->isActiveAndEnabled()) continue;
    if (dynamic_cast<const Button*>(c.get()) || dynamic_cast<const Slider*>(c.get())) return true;
    if (const auto* image = dynamic_cast<const Image*>(c.get()); image && image->raycastTarget()) return true;
  }
  return false;
}

}  // namespace

UiSystem::UiSystem(World& world) : WorldSystem(world) {
  world.input().setOverUiTest([this](int fingerId) { return isPointerOverUi(fingerId); });
}

void UiSystem::runStage(FrameStage stage, float dt) {
  (void)dt;
  if (stage != FrameStage::AfterInput) return;
  layoutCanvases();
  handlePointer(world().input().frame());
}

void UiSystem::layoutCanvases() {
  Vec2 screen = world().input().screenSize();
  for (Canvas* c : canvases_)
    if (c->isActiveAndEnabled()) c->fitToScreen(screen);
}

void UiSystem::addCanvas(Canvas* c) {
  if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
}

void UiSystem::removeCanvas(Canvas* c) { std::erase(canvases_, c); }

std::vector<Canvas*> UiSystem::canvasesInDrawOrder() const {
  std::vector<Canvas*> roots;
  for (Canvas* c : canvases_)
    if (c->isActiveAndEnabled() && c->isRootCanvas()) roots.push_back(c);
  std::stable_sort(roots.begin(), roots.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
  return roots;
}

GameObject* UiSystem::raycast(Vec2 screenPoint) const {
  GameObject* top = nullptr;  // the last one drawn under the point
  for (Canvas* c : canvasesInDrawOrder())
    c->gameObject().visitDepthFirst(false, [&](GameObject& o) {
      const Widget* widget = o.getComponent<Widget>();
      if (widget && takesPointer(o) && widget->contains(screenPoint)) top = &o;
      return true;
    });
  return top;
}

Component* UiSystem::handlerAt(Vec2 screenPoint) const {
  for (GameObject* o = raycast(screenPoint); o; o = o->parent()) {
    if (Button* b = liveComponent<Button>(*o)) return b;
    if (Slider* s = liveComponent<Slider>(*o)) return s;
    if (o->getComponent<Canvas>() && o->getComponent<Canvas>()->isRootCanvas()) break;
  }
  return nullptr;
}

bool UiSystem::isPointerOverUi(int fingerId) const {
  const PointerFrame& f = world().input().frame();
  if (fingerId >= 0 && (f.touchCount <= 0 || fingerId != f.fingerId)) return false;
  return isOverUi(f.position);
}

void UiSystem::setHovered(Component* handler) {
  auto* button = dynamic_cast<Button*>(handler);
  auto* slider = dynamic_cast<Slider*>(handler);
  if (Button* old = hoveredButton_.get(); old && old != button) old->hovered_ = false;
  if (Slider* old = hoveredSlider_.get(); old && old != slider) old->hovered_ = false;
  hoveredButton_ = button && button->interactable() ? handleOf(button) : Handle<Button>{};
  hoveredSlider_ = slider && slider->interactable() ? handleOf(slider) : Handle<Slider>{};
  if (Button* b = hoveredButton_.get()) b->hovered_ = true;
  if (Slider* s = hoveredSlider_.get()) s->hovered_ = true;
}

void UiSystem::handlePointer(const PointerFrame& f) {
  Component* handler = handlerAt(f.position);
  setHovered(handler);
  auto* overButton = dynamic_cast<Button*>(handler);
  auto* overSlider = dynamic_cast<Slider*>(handler);

  if (f.down) {
    if (Button* old = pressed_.get()) old->pressed_ = false;
    if (Slider* old = dragged_.get()) old->dragged_ = false;
    pressed_ = overButton && overButton->interactable() ? handleOf(overButton) : Handle<Button>{};
    dragged_ = overSlider && overSlider->interactable() ? handleOf(overSlider) : Handle<Slider>{};
  }

  if (Slider* s = dragged_.get()) {
    if (s->isActiveAndEnabled() && s->interactable()) {
      s->dragged_ = true;
      s->dragTo(f.position.x);
    } else {
      s->dragged_ = false;
      dragged_.reset();
    }
  }

  Button* pressed = pressed_.get();
  if (pressed) pressed->pressed_ = (f.held || f.down) && overButton == pressed && pressed->interactable();

  if (!f.up) return;
  pressed_.reset();
  if (Slider* s = dragged_.get()) s->dragged_ = false;
  dragged_.reset();
  if (!pressed) return;
  pressed->pressed_ = false;
  if (overButton == pressed) pressed->click();  // click() checks it is still interactable and live
}

}  // namespace engine
