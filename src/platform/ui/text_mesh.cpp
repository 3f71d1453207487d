/*
 * Binds four TextMesh fields to level data keys spelled like the members without their trailing
 * underscore.
 */
#include "platform/ui/text_mesh.h"

#include "platform/data/field_codec.h"

namespace engine {

void TextMesh::reflect(Fields<TextMesh>& f) {
  f.field("text", &TextMesh::text_).field("fontSize", &TextMesh::fontSize_).field("color", &TextMesh::color_)
      .field("yields", &TextMesh::yields_);
}

}  // namespace engine
