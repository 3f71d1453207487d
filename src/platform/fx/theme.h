#pragma once
// A level's look as the window draws it: the sky from the horizon's haze to the zenith, the fog
// the far shapes fade into, the ambient light, and the colours that replace those of named
// surfaces (the track, its stripe, the side walls: materials by their path in assets/). The
// values by default are the look every level had before themes, so a world without a palette
// draws as it always did. The game's state never reads it.
#include <string>
#include <utility>
#include <vector>

#include "platform/math/color.h"

namespace engine {

struct Theme {
  std::string name = "default";
  Color zenith{0.33f, 0.58f, 0.90f, 1};   // the sky at the top of the window
  Color horizon{0.78f, 0.87f, 0.96f, 1};  // the sky at the bottom, and what far shapes fade into
  Color ambient{0.45f, 0.45f, 0.5f, 1};   // share of a colour seen in shadow
  Color grass{0.56f, 0.79f, 0.47f, 1};    // the ground beside the track, before light and fog
  float fogStart = 45;                    // world units from the eye
  float fogEnd = 140;
  std::vector<std::pair<std::string, Color>> surfaces;  // material path -> the colour drawn instead

  // The colour a material at `materialPath` is drawn in under this theme, or null: its own.
  const Color* surfaceColour(const std::string& materialPath) const {
    for (const auto& [path, colour] : surfaces)
      if (path == materialPath) return &colour;
    return nullptr;
  }
};

}  // namespace engine
