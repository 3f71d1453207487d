#pragma once
// The widget system: lays the canvases out for the screen and turns the input model's pointer
// frame into hover, press, click and drag of buttons and sliders, apart from any drawing. Runs at
// FrameStage::AfterInput, so the game's per-frame steps see this frame's clicks already done.
//
// The pointer hits the topmost raycast element under it: an object with a Widget and an active,
// enabled Button, Slider or raycast-target Image; canvases of higher sorting order first, and within
// a canvas what comes later depth-first (drawn later) first. The element's handler is the nearest
// Button or Slider on it or its ancestors, so a button's child image counts as the button.
//
// A click fires on release: the pointer went down over an interactable button and comes up over
// the same button, which is still interactable, within the press (a down and an up in one frame
// count too). Sliding off and back on before release still clicks, as the common engines do.
//
// The over-UI test installed in the input model hit-tests the pointer's position at the moment it
// is asked, so a tap is judged in the very frame it goes down, against the widgets as they are then.
// Only the primary pointer exists: finger id -1 (the default pointer) or the first touch's id
// asks about it; any other id is not over UI.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/world_system.h"
#include "platform/math/vec3.h"

namespace engine {

class Button;
class Canvas;
class Component;
class GameObject;
class Slider;
class Widget;
struct PointerFrame;

class UiSystem : public WorldSystem {
 public:
  explicit UiSystem(World& world);

  void runStage(FrameStage stage, float dt) override;

  // Lays every root canvas out for the current screen size.
  void layoutCanvases();
  // The topmost raycast element under a screen point, or null.
  GameObject* raycast(Vec2 screenPoint) const;
  // The button or slider that takes the pointer at a screen point, or null (also when the
  // topmost element is an image that belongs to no control).
  Component* handlerAt(Vec2 screenPoint) const;
  bool isOverUi(Vec2 screenPoint) const { return raycast(screenPoint) != nullptr; }
  // The input model's test for a finger id (see above).
  bool isPointerOverUi(int fingerId) const;

  Button* pressedButton() const { return pressed_.get(); }
  Slider* draggedSlider() const { return dragged_.get(); }

 // Live canvases, in the order they were enabled (kept by Canvas so no frame searches the scenes).
  void addCanvas(Canvas* c);
  void removeCanvas(Canvas* c);
  // Enabled buttons, sliders and images (kept by them between their enable and disable steps) and
  // every object's widget (from its awake to its destruction), so the pointer test of a frame
  // looks at the few controls instead of casting every component of every widget.
  enum class TakerKind : std::uint8_t { Button, Slider, Image };
  void addTaker(Component* c, TakerKind kind);
  void removeTaker(const Component* c);
  void addWidget(Widget* w);
  void removeWidget(const Widget* w);
  // Objects with a canvas (enabled or not, from its awake to its destruction): the frame's layout
  // tells roots from nested canvases by them instead of searching every parent's components.
  void addCanvasObject(const GameObject* o) { ++canvasObjects_[o]; }
  void removeCanvasObject(const GameObject* o);

 private:
  struct Taker {
    Component* component;
    const GameObject* object;
    TakerKind kind;
  };
  struct Handler {
    Button* button = nullptr;
    Slider* slider = nullptr;
  };
  bool takesPointer(const Taker& t) const;
  const Widget* widgetOn(const GameObject& o) const;
  Component* liveTaker(const GameObject& o, TakerKind kind) const;
  Handler handlerOf(Vec2 screenPoint) const;
  std::vector<Taker> takers_;
  std::unordered_map<const GameObject*, Widget*> widgets_;
  std::unordered_map<const GameObject*, int> canvasObjects_;  // how many canvases each has
  bool isRoot(const Canvas& c) const;
  mutable std::vector<const GameObject*> hits_;  // raycast's scratch list, kept to not allocate

  std::vector<Canvas*> canvasesInDrawOrder() const;
  std::vector<Canvas*> canvases_;
  void handlePointer(const PointerFrame& frame);
  void setHovered(Handler handler);

  Handle<Button> pressed_;   // went down on it; until the pointer comes up
  Handle<Slider> dragged_;   // went down on it; until the pointer comes up
  Handle<Button> hoveredButton_;
  Handle<Slider> hoveredSlider_;
};

}  // namespace engine
