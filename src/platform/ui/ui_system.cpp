/*
 * Keeps flat lists of enabled canvases, pointer takers and widgets, and once a frame fits the root
 * canvases to the screen and then resolves the pointer position to one button or slider. That
 * result feeds hover first, then press, drag and release, so the steps of a frame agree on what is
 * under the pointer. The lists hold raw pointers, so components must take themselves out before
 * they go away. Hover, press and drag outlive the frame and are held as handles, looked up again
 * before use.
 */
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

UiSystem::UiSystem(World& world) : WorldSystem(world) {
  // The lambda holds a plain this, so the input model must not ask it once this system is gone.
  world.input().setOverUiTest([this](int fingerId) { return isPointerOverUi(fingerId); });
}

void UiSystem::runStage(FrameStage stage, float dt) {
  (void)dt;
  if (stage != FrameStage::AfterInput) return;
  // Layout comes first so that the hit test below works on rectangles for the current screen size.
  layoutCanvases();
  handlePointer(world().input().frame());
}

void UiSystem::layoutCanvases() {
  Vec2 screen = world().input().screenSize();
  for (Canvas* c : canvases_)
    if (c->isActiveAndEnabled() && isRoot(*c)) {
      auto widget = widgets_.find(&c->gameObject());
      // A root canvas's object may have no widget; the canvas is then fitted with null in its
      // place.
      c->fitRootToScreen(screen, widget == widgets_.end() ? nullptr : widget->second);
    }
}

// Canvas::isRootCanvas by the list of canvas objects: no object above has a canvas.
bool UiSystem::isRoot(const Canvas& c) const {
  // The walk starts at the parent, so a canvas does not count against itself. A disabled canvas
  // higher up still makes this one nested.
  for (const GameObject* p = c.gameObject().parent(); p; p = p->parent())
    if (canvasObjects_.count(p)) return false;
  return true;
}

void UiSystem::removeCanvasObject(const GameObject* o) {
  // An entry goes when its count reaches zero, because isRoot tests only for presence: with two
  // canvases on an object, the first removal leaves 1 and the second erases it.
  if (auto it = canvasObjects_.find(o); it != canvasObjects_.end() && --it->second == 0) canvasObjects_.erase(it);
}

void UiSystem::addCanvas(Canvas* c) {
  // Adding a canvas that is already listed keeps its old place.
  if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
}

void UiSystem::removeCanvas(Canvas* c) { std::erase(canvases_, c); }

std::vector<Canvas*> UiSystem::canvasesInDrawOrder() const {
  std::vector<Canvas*> roots;
  for (Canvas* c : canvases_)
    if (c->isActiveAndEnabled() && isRoot(*c)) roots.push_back(c);
  // Stable, so equal sorting orders keep the order of enabling: A, B, C with orders 1, 0, 1 come
  // out as B, A, C.
  std::stable_sort(roots.begin(), roots.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
  return roots;
}

void UiSystem::addTaker(Component* c, TakerKind kind) {
  // A repeated add replaces the entry instead of doubling it. The kind must match the component's
  // real type, since later casts rely on it.
  removeTaker(c);
  takers_.push_back({c, &c->gameObject(), kind});
}

void UiSystem::removeTaker(const Component* c) {
  std::erase_if(takers_, [c](const Taker& t) { return t.component == c; });
}

// emplace keeps the first widget of an object; a second one on the same object is not listed.
void UiSystem::addWidget(Widget* w) { widgets_.emplace(&w->gameObject(), w); }

void UiSystem::removeWidget(const Widget* w) {
  // The pointer is compared so that removing an unlisted second widget leaves the first in place.
  if (auto it = widgets_.find(&w->gameObject()); it != widgets_.end() && it->second == w) widgets_.erase(it);
}

bool UiSystem::takesPointer(const Taker& t) const {
  if (!t.component->isActiveAndEnabled()) return false;
  return t.kind != TakerKind::Image || static_cast<const Image*>(t.component)->raycastTarget();
}

const Widget* UiSystem::widgetOn(const GameObject& o) const {
  auto it = widgets_.find(&o);
  return it == widgets_.end() ? nullptr : it->second;
}

// The first live taker of that kind in the object's component order (as a component search finds it).
Component* UiSystem::liveTaker(const GameObject& o, TakerKind kind) const {
  // The object's components form the outer loop, so their order decides and not the order in
  // takers_.
  for (const auto& c : o.components())
    for (const Taker& t : takers_)
      if (t.component == c.get() && t.kind == kind && c->isActiveAndEnabled()) return c.get();
  return nullptr;
}

GameObject* UiSystem::raycast(Vec2 screenPoint) const {
  // The objects under the point that take it; in most frames there is none and nothing is walked.
  hits_.clear();
  for (const Taker& t : takers_) {
    if (!takesPointer(t)) continue;
    const Widget* widget = widgetOn(*t.object);
    // An object with both an image and a button under the point is listed once.
    if (widget && widget->contains(screenPoint) && std::find(hits_.begin(), hits_.end(), t.object) == hits_.end())
      hits_.push_back(t.object);
  }
  if (hits_.empty()) return nullptr;
  GameObject* top = nullptr;  // the last one drawn under the point
  for (Canvas* c : canvasesInDrawOrder())
    c->gameObject().visitDepthFirst(false, [&](GameObject& o) {
      // Each later hit overwrites the earlier one, so the last visited wins. A hit object outside
      // the active root canvases is not visited and cannot be the result.
      if (std::find(hits_.begin(), hits_.end(), &o) != hits_.end()) top = &o;
      return true;
    });
  return top;
}

UiSystem::Handler UiSystem::handlerOf(Vec2 screenPoint) const {
  for (GameObject* o = raycast(screenPoint); o; o = o->parent()) {
    // Interactability is not tested here: a button that is switched off still takes the pointer,
    // and hides a slider further up from it.
    if (Component* b = liveTaker(*o, TakerKind::Button)) return {static_cast<Button*>(b), nullptr};
    if (Component* s = liveTaker(*o, TakerKind::Slider)) return {nullptr, static_cast<Slider*>(s)};
    // The climb ends at the root canvas, after the canvas's own object has had its turn.
    if (std::any_of(canvases_.begin(), canvases_.end(),
                    [this, o](const Canvas* c) { return &c->gameObject() == o && isRoot(*c); }))
      break;
  }
  return {};
}

Component* UiSystem::handlerAt(Vec2 screenPoint) const {
  Handler h = handlerOf(screenPoint);
  return h.button ? static_cast<Component*>(h.button) : static_cast<Component*>(h.slider);
}

bool UiSystem::isPointerOverUi(int fingerId) const {
  const PointerFrame& f = world().input().frame();
  // Negative ids skip the touch check. With one touch of id 0, asking about id 3 gives false.
  if (fingerId >= 0 && (f.touchCount <= 0 || fingerId != f.fingerId)) return false;
  return isOverUi(f.position);
}

void UiSystem::setHovered(Handler handler) {
  Button* button = handler.button;
  Slider* slider = handler.slider;
  // The old flags are cleared while the handles still point at the old controls.
  if (Button* old = hoveredButton_.get(); old && old != button) old->hovered_ = false;
  if (Slider* old = hoveredSlider_.get(); old && old != slider) old->hovered_ = false;
  hoveredButton_ = button && button->interactable() ? handleOf(button) : Handle<Button>{};
  hoveredSlider_ = slider && slider->interactable() ? handleOf(slider) : Handle<Slider>{};
  if (Button* b = hoveredButton_.get()) b->hovered_ = true;
  if (Slider* s = hoveredSlider_.get()) s->hovered_ = true;
}

void UiSystem::handlePointer(const PointerFrame& f) {
  const Handler handler = handlerOf(f.position);
  setHovered(handler);
  Button* overButton = handler.button;
  Slider* overSlider = handler.slider;

  if (f.down) {
    if (Button* old = pressed_.get()) old->pressed_ = false;
    if (Slider* old = dragged_.get()) old->dragged_ = false;
    // A press that starts elsewhere empties both handles, so moving onto a button afterwards
    // cannot click it.
    pressed_ = overButton && overButton->interactable() ? handleOf(overButton) : Handle<Button>{};
    dragged_ = overSlider && overSlider->interactable() ? handleOf(overSlider) : Handle<Slider>{};
  }

  // This also runs in the frame of the press, so the slider follows at once. What lies under the
  // pointer is not checked again, so the drag goes on outside the slider.
  if (Slider* s = dragged_.get()) {
    if (s->isActiveAndEnabled() && s->interactable()) {
      s->dragged_ = true;
      s->dragTo(f.position.x);
    } else {
      s->dragged_ = false;
      // Once dropped, the drag does not resume until the next press.
      dragged_.reset();
    }
  }

  Button* pressed = pressed_.get();
  // Only the visual flag follows the pointer off and back on; the handle stays, which lets a
  // return still click.
  if (pressed) pressed->pressed_ = (f.held || f.down) && overButton == pressed && pressed->interactable();

  if (!f.up) return;
  // The press and drag state is cleared before click(), so a listener that asks for the pressed
  // button gets null.
  pressed_.reset();
  if (Slider* s = dragged_.get()) s->dragged_ = false;
  dragged_.reset();
  if (!pressed) return;
  pressed->pressed_ = false;
  if (overButton == pressed) pressed->click();  // click() checks it is still interactable and live
}

}  // namespace engine
