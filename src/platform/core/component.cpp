/*
 * Ties a component to its owner and the owner's world, to which routine and transform access is
 * forwarded, so those calls need an owner. The enabled flag and the lifecycle state are kept
 * apart: the flag can change while the state stays as it is.
 */
#include "platform/core/component.h"

#include "platform/core/type_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace engine {

Transform& Component::transform() const { return owner_->transform(); }
World& Component::world() const { return owner_->world(); }

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy() && !removed(); }

// Awake pairs with Enabled, and Started with Disabled, so a component switched off after starting
// returns to Started and not to Enabled. Repeating the same value changes nothing.
void Component::setLive(bool on) {
  switch (state_) {
    case Lifecycle::Awake: if (on) state_ = Lifecycle::Enabled; break;
    case Lifecycle::Enabled: if (!on) state_ = Lifecycle::Awake; break;
    case Lifecycle::Started: if (!on) state_ = Lifecycle::Disabled; break;
    case Lifecycle::Disabled: if (on) state_ = Lifecycle::Started; break;
    case Lifecycle::Created:
    case Lifecycle::Removed: break;  // enable needs awake first; nothing follows removal
  }
}

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // While the world is building or the object is inactive, only the flag is recorded.
  if (!owner_ || owner_->world().building() || !owner_->activeInHierarchy()) return;
  if (on)
    owner_->world().bringUp(*this);
  else
    owner_->world().disableComponent(*this);
}

std::string_view Component::typeName() const { return TypeRegistry::global().nameOf(*this); }

RoutineHandle Component::startRoutine(Routine routine) { return world().startRoutine(*this, std::move(routine)); }
void Component::stopRoutine(RoutineHandle handle) { world().stopRoutine(handle); }
void Component::stopAllRoutines() { world().stopRoutinesOf(*this); }

}  // namespace engine
