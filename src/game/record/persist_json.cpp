/*
 * Appends record fields one at a time to a growing JSON object and words the message for values
 * outside their range; ints and floats share one key writer and one message template.
 */
#include "game/record/persist_json.h"

#include <cmath>
#include <limits>
#include <string>
#include <type_traits>

#include "platform/services/log.h"
#include "platform/text/float_text.h"

namespace {

void appendKey(std::string& out, const char* name) {
  // The object text starts as "{", so a length of 1 means no member yet and no comma. The name
  // goes in unescaped, so it must hold no quote or backslash.
  if (out.size() > 1) out += ',';
  out += '"';
  out += name;
  out += "\":";
}

}  // namespace

void AppendPersistMember(std::string& out, const char* name, int value) {
  appendKey(out, name);
  out += std::to_string(value);
}

void AppendPersistMember(std::string& out, const char* name, float value) {
  appendKey(out, name);
  if (!std::isfinite(value)) {
    const float largest = std::numeric_limits<float>::max();
    // NaN is tested first: it does not compare below 0, so it would otherwise be stored as the
    // largest float.
    const float stored = std::isnan(value) ? 0.0f : (value < 0 ? -largest : largest);
    engine::log::warn(std::string("progress field ") + name + " is " + (std::isnan(value) ? "NaN" : "infinite") +
                      ", which JSON cannot hold; saving the nearest number instead");
    value = stored;
  }
  const std::string digits = engine::shortestText(value);
  out += digits;
  // "50" would read back as well, but "50.0" shows the field is a float and keeps -0.0's sign.
  if (digits.find_first_of(".e") == std::string_view::npos) out += ".0";
}

namespace {
template <class V>
std::string rangeProblem(V value, V min, V max, V used) {
  auto text = [](V v) {
    if constexpr (std::is_floating_point_v<V>) {
      // std::to_string gives six fixed decimals, which would show 1e-7 as 0.000000.
      return engine::shortestText(v);
    } else {
      return std::to_string(v);
    }
  };
  return text(value) + " is outside the valid range " + text(min) + ".." + text(max) + ", used " + text(used);
}
}  // namespace

std::string PersistRangeProblem(int value, int min, int max, int used) { return rangeProblem(value, min, max, used); }
std::string PersistRangeProblem(float value, float min, float max, float used) { return rangeProblem(value, min, max, used); }
