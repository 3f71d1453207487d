#pragma once
// The valid values of the settings the game stores (docs/RELIABILITY.md lists them).
void registerSettingsRanges();
