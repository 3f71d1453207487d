/*
 * Implements the reporting side of the reader that the animator codecs share. Problems go to the
 * field context and decoding carries on, so one pass can report several mistakes in a record.
 */
#include "platform/anim/record_reader.h"

#include <algorithm>

namespace engine {

RecordReader::RecordReader(const Json& v, FieldContext& ctx, const char* what) : v_(v), ctx_(ctx), what_(what) {
  if (v.is_object()) return;
  ctx.error(std::string("expected ") + what + " (an object)");
  ok_ = false;
}

void RecordReader::rejectUnknown(std::initializer_list<std::string_view> known) {
  if (!ok_) return;
  for (const auto& [key, value] : v_.items()) {
    (void)value;
    if (std::find(known.begin(), known.end(), key) != known.end()) continue;
    std::string list;
    for (std::string_view k : known) list += (list.empty() ? "\"" : ", \"") + std::string(k) + "\"";
    // The scope has to be open when the error is made, so that the report points at the key, not
    // the whole record.
    PathScope at(ctx_, key);
    ctx_.error("unknown key \"" + key + "\" in " + what_ + " (expected " + list + ")");
  }
}

void RecordReader::errorAt(const char* key, const std::string& message) {
  PathScope at(ctx_, key);
  ctx_.error(message);
}

}  // namespace engine
