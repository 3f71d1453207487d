#pragma once
// The land around the track, drawn by the window only (the game never knows of it): a ground
// reaching to the fog under everything (drawn with the sky, Backdrop, in the theme's grass), and trees and
// bushes with stones (models) in rows along both sides,
// where no level puts anything (the track and its decorations keep within 8 units of the middle).
// Where each prop stands follows from its place alone (a hash of its row and cell), so the same
// stretch always looks the same however the camera comes to it.
#include <vector>

#include "platform/math/vec3.h"

namespace engine {

class Scenery {
 public:
  enum class Prop { Tree, Bush };  // the bush model has a stone at its foot
  struct Placed {
    Prop prop;
    Vec3 position;
    float yaw;    // degrees about y
    float scale;  // of the model's natural size
  };

  static constexpr float kGroundY = -0.7f;     // under the lowest floor of any level (the finish's, -0.56)
  static constexpr float kCell = 6.0f;         // units along z between props of a row
  static constexpr float kNearRow = 11.5f;     // units from the middle: the inner row (x both sides)
  static constexpr float kFarRow = 18.0f;      // the outer row, trees mostly
  static constexpr float kBehind = 15.0f;      // props are placed from this far behind the eye
  static constexpr float kReachShare = 0.6f;   // and up to this share of the fog's end ahead (farther ones are mostly haze)

  // The props from kBehind behind `eye` to `reach` ahead of it (along z), in a fixed order.
  static void place(Vec3 eye, float reach, std::vector<Placed>& out);
};

}  // namespace engine
