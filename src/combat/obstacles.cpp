/*
 * Answers contacts with a block by the layer of what touched it: the player is bounced back
 * through its movement component, and a bullet is destroyed with a tick and a burst. The block
 * keeps no state, so repeated contacts are treated alike.
 */
#include "combat/obstacles.h"

#include "game/game_layers.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/fx/sounds.h"
#include "platform/physics/collider.h"
#include "platform/tween/tweens.h"
#include "player/player_movement_controller.h"
#include "effects/particle_manager.h"

void Obstacles::onTriggerEnter(engine::Collider& other) {
  engine::GameObject& touching = other.gameObject();
  if (touching.layer() == GameLayers::Player) {
    if (auto* movement = touching.getComponent<PlayerMovementController>()) movement->BounceBackGate();
  }
  if (touching.layer() == GameLayers::Bullet) {
    world().system<engine::Sounds>().play(engine::SoundCue::Tick);
    if (ParticleManager* effects = ParticleManager::Instance(world())) effects->SpawnBulletObstacleParticle(transform().position());
    // Stops the bullet's flight tweens before the object they move is destroyed.
    world().system<engine::Tweens>().kill(touching);
    world().destroy(&touching);
  }
}
