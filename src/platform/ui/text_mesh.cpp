/*
 * Adds "yields" to the fields reflectLabel registers for a label.
 */
#include "platform/ui/text_mesh.h"

#include "platform/data/field_codec.h"

namespace engine {

void TextMesh::reflect(Fields<TextMesh>& f) { reflectLabel(f).field("yields", &TextMesh::yields_); }

}  // namespace engine
