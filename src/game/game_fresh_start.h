#pragma once
// The game's part of a fresh process start (engine::startFresh): its types and named methods, and
// the process-wide state it keeps (the progress record, the play state, the announcement channels'
// subscribers) put back to a new run's.
#include <filesystem>
#include <optional>

#include "platform/fresh_start.h"

// Over `dataFolder`, or the folder in use when none is given.
engine::FreshStart gameFreshStart(std::optional<std::filesystem::path> dataFolder = std::nullopt);
