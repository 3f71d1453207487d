#pragma once
// Steps a track stage and notes every bullet that appears among the scene's roots: its template
// name, where it was made and in which frame.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/math/quat.h"
#include "platform/math/vec3.h"
#include "support/track_stage.h"

namespace sd_test {

struct Shot {
  std::string name;                     // "Bullet 1" ... "Bullet 6"
  engine::Vec3 from;                    // world position in the frame it was made
  engine::Quat rotation;                // world rotation
  std::uint64_t frame = 0;              // world frame count
  engine::Handle<engine::GameObject> object;
};

class ShotWatch {
 public:
  explicit ShotWatch(TrackStage& stage) : stage_(stage) {}

  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      stage_.step();
      note();
    }
  }
  // Notes the bullets there are now (one made outside a frame, as at game start, is seen before
  // its first flight step).
  void note() {
    engine::Scene* scene = stage_.world().activeScene();
    if (!scene) return;
    for (engine::GameObject* root : scene->roots()) {
      if (root->isDestroyed() || root->name().rfind("Bullet ", 0) != 0) continue;
      engine::Handle<engine::GameObject> h = root->handle();
      bool known = false;
      for (const Shot& s : shots_) known = known || s.object == h;
      if (known) continue;
      shots_.push_back({root->name(), root->transform().position(), root->transform().rotation(),
                        stage_.world().frameCount(), h});
    }
  }
  const std::vector<Shot>& shots() const { return shots_; }
  std::size_t count() const { return shots_.size(); }

 private:
  TrackStage& stage_;
  std::vector<Shot> shots_;
};

}  // namespace sd_test
