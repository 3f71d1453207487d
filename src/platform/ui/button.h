#pragma once
// A clickable control. The widget system works out hover, press and click from the pointer (see
// UiSystem); a click runs the calls bound in the level data ("onClickCalls"), then the listeners
// added in code. A button that is not interactable still takes the pointer (it counts as "over a
// UI control" and blocks what lies below it) but never clicks.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/type_registry.h"
#include "platform/ui/image.h"
#include "platform/ui/method_call.h"
#include "platform/ui/ui_event.h"

namespace engine {

class Button : public Component {
 public:
  static void reflect(Fields<Button>& f);

  bool interactable() const { return interactable_; }
  void setInteractable(bool on);
  // The image that shows the button: the one set in the level data, else the Image on the same
  // object (taken when the button awakes). May be null.
  Image* targetImage() const { return targetImage_.get(); }
  void setTargetImage(Image* image) { targetImage_ = handleOf(image); }

  UiEvent<>& onClick() { return onClick_; }
  const std::vector<MethodCall>& onClickCalls() const { return onClickCalls_; }
  void addOnClickCall(MethodCall call) { onClickCalls_.push_back(std::move(call)); }

  // Pointer state of this frame, kept by the widget system.
  bool isHovered() const { return hovered_; }
  bool isPressed() const { return pressed_; }

  // Runs a click: the bound calls, then the listeners. Does nothing while the button is not
  // interactable or not active and enabled.
  void click();

 private:
  // Lifecycle steps, called by the world only.
  void awake() override;
  void onEnable() override;
  void onDisable() override;

  friend class UiSystem;

  bool interactable_ = true;             // false: takes the pointer but does not click
  Handle<Image> targetImage_;            // null: the Image on the same object
  std::vector<MethodCall> onClickCalls_;  // bound in the level data, run before the listeners
  UiEvent<> onClick_;
  bool hovered_ = false;
  bool pressed_ = false;
};

}  // namespace engine
