#pragma once
// Reads one JSON object of an animator controller ({"name": ..., "length": ...}) key by key:
// required and optional keys with their readers; an unknown key or a missing required one is
// reported at its place. The readers are the usual field readers of FieldCodec.
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/data/field_codec.h"

namespace engine {

class RecordReader {
 public:
  // `what` names the record in messages ("a state").
  RecordReader(const Json& v, FieldContext& ctx, const char* what);

  // False when the value was not an object (already reported).
  bool ok() const { return ok_; }

  // Reads `key` into `out` when present; a required key that is missing is reported.
  template <class V>
  bool read(const char* key, V& out, bool required) {
    if (!ok_) return false;
    if (!v_.contains(key)) {
      if (required) ctx_.error(std::string("missing \"") + key + "\" in " + what_);
      return false;
    }
    PathScope at(ctx_, key);
    FieldCodec<V>::read(v_[key], out, ctx_);
    return true;
  }
  // Reports every key of the object that is not among `known`.
  void rejectUnknown(std::initializer_list<std::string_view> known);
  // Reports `message` at `key`.
  void errorAt(const char* key, const std::string& message);

 private:
  const Json& v_;
  FieldContext& ctx_;
  const char* what_;
  bool ok_ = true;
};

}  // namespace engine
