/*
 * Schedules the destruction of its object on awake, after the given seconds; a zero or negative
 * value gives no delay.
 */
#include "platform/fx/self_destruct.h"

#include "platform/core/world.h"
#include "platform/data/field_codec.h"

namespace engine {

void SelfDestruct::reflect(Fields<SelfDestruct>& f) { f.field("seconds", &SelfDestruct::seconds_); }

void SelfDestruct::awake() { world().destroy(&gameObject(), seconds_ > 0 ? seconds_ : 0.0f); }

}  // namespace engine
