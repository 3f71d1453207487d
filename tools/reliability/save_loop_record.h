#pragma once
// The record the kill loop saves: save number n sets every field it changes from n alone, so a
// loaded record either is exactly one save's record or shows that it mixes two.
#include "game/record/persist_data.h"

namespace reliability {

// CurrentLevel = n, Money = n, LastSceneIndex = 2 + n % 8, HighScore = n / 4, and a text length
// that changes from save to save (GiftFillAmount alternates between a short and a long number).
void fillSaveLoopRecord(PersistData& record, int n);

// True when `record` is exactly what fillSaveLoopRecord(record, record.CurrentLevel) makes, with
// every other field at a new player's default.
bool isSaveLoopRecord(const PersistData& record);

}  // namespace reliability
