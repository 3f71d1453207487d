#include "platform/core/component.h"

#include "platform/core/type_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace engine {

Transform& Component::transform() const { return owner_->transform(); }
World& Component::world() const { return owner_->world(); }

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy() && !removed_; }

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (!owner_ || owner_->world().building() || !owner_->activeInHierarchy()) return;
  if (on)
    owner_->world().enableComponent(*this);
  else
    owner_->world().disableComponent(*this);
}

std::string_view Component::typeName() const { return TypeRegistry::global().nameOf(*this); }

RoutineHandle Component::startRoutine(Routine routine) { return world().startRoutine(*this, std::move(routine)); }
void Component::stopRoutine(RoutineHandle handle) { world().stopRoutine(handle); }
void Component::stopAllRoutines() { world().stopRoutinesOf(*this); }

}  // namespace engine
