#include "core/settings_ranges.h"

#include "platform/services/settings_store.h"

void registerSettingsRanges() {
  // Both are flags, stored as 1 for true and 0 for false.
  engine::SettingsStore::declareRange("HapticMode", 0, 1);
  engine::SettingsStore::declareRange("*_LevelStart", 0, 1);
}
