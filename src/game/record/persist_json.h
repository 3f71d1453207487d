#pragma once
// The progress file's JSON text for a record type with a PersistFields() table: one compact
// object, keys in table order, ints as JSON integers, floats in their shortest round-trip digits
// with a decimal point or exponent (50.0, 0.1, 3.4e+38), so every value reads back exactly.
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "game/record/persist_field.h"
#include "platform/services/flat_json_object.h"

// What reading a progress text found: `ok` when every present key was usable. Otherwise
// `problem` says what and where, and `usable` tells whether the text was JSON at all (then the
// record holds the readable keys) or not (then the record is untouched).
struct PersistReadReport {
  bool ok = true;
  bool usable = true;
  int valuesRead = 0;
  std::string problem;
};

void AppendPersistMember(std::string& out, const char* name, int value);
// A value JSON cannot hold is written as the nearest one it can (±inf as ±3.4028235e+38, NaN as
// 0.0) with a warning, so that the file stays readable.
void AppendPersistMember(std::string& out, const char* name, float value);

template <class T>
std::string PersistToJson(const T& record) {
  std::string out = "{";
  for (const auto& field : T::PersistFields()) {
    std::visit([&](auto member) { AppendPersistMember(out, field.name, record.*member); }, field.member);
  }
  out += "}";
  return out;
}

// "v is outside the valid range min..max, used u", each in its field's own type.
std::string PersistRangeProblem(int value, int min, int max, int used);
std::string PersistRangeProblem(float value, float min, float max, float used);

// Moves the field's value into its range (the nearest end); "" when it was inside, else what
// was changed.
template <class T>
std::string PersistKeepInRange(T& record, const PersistField<T>& field) {
  return std::visit(
      [&](auto member) -> std::string {
        auto& value = record.*member;
        using V = std::remove_reference_t<decltype(value)>;
        const double was = static_cast<double>(value);
        if (was >= field.min && was <= field.max) return "";
        const V before = value;
        // NaN, which has no nearest value, takes 0 (or the bottom of a range without 0).
        if (was != was) value = static_cast<V>(field.min <= 0 && field.max >= 0 ? 0.0 : field.min);
        else value = static_cast<V>(was < field.min ? field.min : field.max);
        return PersistRangeProblem(before, static_cast<V>(field.min), static_cast<V>(field.max), value);
      },
      field.member);
}

// Moves every field into its range (a record about to be saved); "" when all were inside.
template <class T>
std::string PersistKeepAllInRange(T& record) {
  std::string problems;
  for (const auto& field : T::PersistFields())
    if (std::string outside = PersistKeepInRange(record, field); !outside.empty())
      problems += (problems.empty() ? "" : "; ") + std::string(field.name) + ": " + outside;
  return problems;
}

// Overwrites the fields whose keys `text` holds (a UTF-8 byte-order mark may lead); keys that
// name no field are ignored; a key with an unusable value leaves its field as it was, and one
// outside the field's range gives the nearest value inside it.
template <class T>
PersistReadReport PersistFromJson(T& record, std::string_view text) {
  PersistReadReport report;
  engine::FlatJsonObject object;
  if (!engine::FlatJsonObject::parse(text, object, report.problem)) {
    report.ok = false;
    report.usable = false;
    return report;
  }
  for (const auto& field : T::PersistFields()) {
    const engine::FlatJsonObject::Value* value = object.find(field.name);
    if (value == nullptr) continue;
    std::string why;
    const bool read = std::visit(
        [&](auto member) {
          if constexpr (std::is_same_v<decltype(member), int T::*>) return value->readInt(record.*member, why);
          else return value->readFloat(record.*member, why);
        },
        field.member);
    if (read) {
      ++report.valuesRead;
      // A number past the type took the type's nearest value; the field's range may narrow it.
      if (std::string outside = PersistKeepInRange(record, field); !outside.empty() || !why.empty()) {
        if (outside.empty()) outside = why;
        report.ok = false;
        report.problem += (report.problem.empty() ? "key \"" : "; key \"") + std::string(field.name) + "\": " + outside;
      }
      continue;
    }
    report.ok = false;
    report.problem += (report.problem.empty() ? "key \"" : "; key \"") + std::string(field.name) + "\": " + why;
  }
  return report;
}
