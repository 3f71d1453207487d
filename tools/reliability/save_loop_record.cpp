/*
 * Builds a record from its save number, and checks one by rebuilding it from its own CurrentLevel.
 */
#include "tools/reliability/save_loop_record.h"

#include <cstring>
#include <variant>

namespace reliability {

void fillSaveLoopRecord(PersistData& record, int n) {
  record.CurrentLevel = n;
  record.Money = static_cast<float>(n);
  // Stays within 2 to 9 for n >= 0: 7 gives 9, 8 gives 2.
  record.LastSceneIndex = 2 + n % 8;
  record.HighScore = static_cast<float>(n) / 4.0f;
  record.GiftFillAmount = n % 2 == 0 ? 0.0f : 0.123456789f;
}

bool isSaveLoopRecord(const PersistData& record) {
  PersistData expected;
  fillSaveLoopRecord(expected, record.CurrentLevel);
  for (const auto& field : PersistData::PersistFields()) {
    // Compares bytes, not values: a float one bit off fails, and -0.0f differs from 0.0f.
    const bool same = std::visit(
        [&](auto member) { return std::memcmp(&(record.*member), &(expected.*member), sizeof(record.*member)) == 0; },
        field.member);
    if (!same) return false;
  }
  return true;
}

}  // namespace reliability
