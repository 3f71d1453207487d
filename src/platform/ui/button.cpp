#include "platform/ui/button.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/data/field_codec.h"
#include "platform/fx/sounds.h"
#include "platform/ui/ui_system.h"

namespace engine {

void Button::reflect(Fields<Button>& f) {
  f.field("interactable", &Button::interactable_)
      .field("targetImage", &Button::targetImage_)
      .field("onClickCalls", &Button::onClickCalls_);
}

void Button::awake() {
  if (!targetImage_) targetImage_ = handleOf(gameObject().getComponent<Image>());
}

void Button::setInteractable(bool on) {
  interactable_ = on;
  if (on) return;
  hovered_ = false;
  pressed_ = false;
}

void Button::onEnable() { world().system<UiSystem>().addTaker(this, UiSystem::TakerKind::Button); }

void Button::onDisable() {
  if (auto* ui = world().findSystem<UiSystem>()) ui->removeTaker(this);
  hovered_ = false;
  pressed_ = false;
}

void Button::click() {
  if (!interactable_ || !isActiveAndEnabled()) return;
  // Copied: a bound call may change the list (or the button) while it runs.
  World& clickedIn = world();
  const std::vector<MethodCall> calls = onClickCalls_;
  for (const MethodCall& c : calls) c.invoke();
  onClick_.invoke();
  // Every click sounds, after its work: a click that turns the sound on is heard, one that turns
  // it off is not.
  if (Sounds* sounds = clickedIn.findSystem<Sounds>()) sounds->play(SoundCue::Click);
}

}  // namespace engine
