/*
 * Binds the label's text, font size, colour and alignment to their level data keys.
 */
#include "platform/ui/text.h"

#include "platform/data/field_codec.h"

namespace engine {

void Text::reflect(Fields<Text>& f) {
  f.field("text", &Text::text_)
      .field("fontSize", &Text::fontSize_)
      .field("color", &Text::color_)
      .field("alignment", &Text::alignment_);
}

}  // namespace engine
