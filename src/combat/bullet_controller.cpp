/*
 * Flies a bullet with two tweens, sideways over a fixed time and forward at a fixed speed, and
 * destroys it when the forward one completes.
 */
#include "combat/bullet_controller.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/tween/tweens.h"

void BulletController::Shoot(float xAxis, float range) {
  auto& tweens = world().system<engine::Tweens>();
  engine::Vec3 from = transform().position();
  tweens.moveX(gameObject(), from.x + xAxis, kSideDuration).ease(engine::Ease::Linear);
  engine::Handle<engine::GameObject> self = gameObject().handle();
  tweens.moveZ(gameObject(), from.z + range, kSpeed)
      .speedBased()
      .ease(engine::Ease::Linear)
      .onComplete([self] {
        engine::GameObject* bullet = self.get();
        if (!bullet) return;
        // The sideways tween may still be running: a range of 20 at 30 units/s ends after about
        // 0.67 s.
        bullet->world().system<engine::Tweens>().kill(*bullet);
        bullet->world().destroy(bullet);
      });
}
