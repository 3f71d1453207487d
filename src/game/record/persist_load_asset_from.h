#pragma once
// Marker base for record types that are loaded from the application's resource assets by name
// instead of being created with their defaults. No record type of the game carries it.
struct LoadAssetFrom {};
