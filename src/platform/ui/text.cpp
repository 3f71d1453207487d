/*
 * Registers the shared label fields first, then Text's own alignment.
 */
#include "platform/ui/text.h"

#include "platform/data/field_codec.h"

namespace engine {

void Text::reflect(Fields<Text>& f) { reflectLabel(f).field("alignment", &Text::alignment_); }

}  // namespace engine
