#include "platform/fx/particle_system.h"

#include <algorithm>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/data/field_codec.h"

namespace engine {

void ParticleSystem::reflect(Fields<ParticleSystem>& f) {
  f.field("startColor", &ParticleSystem::startColor_)
      .field("playOnAwake", &ParticleSystem::playOnAwake_)
      .field("looping", &ParticleSystem::looping_)
      .field("duration", &ParticleSystem::duration_)
      .field("emissionRate", &ParticleSystem::emissionRate_)
      .field("lifetime", &ParticleSystem::lifetime_)
      .field("speed", &ParticleSystem::speed_)
      .field("size", &ParticleSystem::size_)
      .field("maxParticles", &ParticleSystem::maxParticles_);
}

void ParticleSystem::awake() { seedGenerator(); }

void ParticleSystem::onEnable() {
  if (playOnAwake_) play();
}

// An object switched off takes its effect with it, as the window would show.
void ParticleSystem::onDisable() { clear(); }

void ParticleSystem::play() {
  if (playing_) return;
  playing_ = true;
  playTime_ = 0;
  emitCarry_ = 0;
}

void ParticleSystem::stop() { playing_ = false; }

void ParticleSystem::clear() {
  playing_ = false;
  particles_.clear();
}

void ParticleSystem::seedGenerator() {
  // FNV-1a of the name mixed into the game seed: stable across runs, distinct per effect name.
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (char c : gameObject().name()) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
  random_.setSeed(world().random().seed() ^ h);
  seeded_ = true;
}

void ParticleSystem::simulate(float dt) {
  if (dt <= 0) return;
  if (!seeded_) seedGenerator();
  for (Particle& p : particles_) {
    p.age += dt;
    p.position += p.velocity * dt;
  }
  const float life = lifetime_;
  std::erase_if(particles_, [life](const Particle& p) { return p.age >= life; });
  if (!playing_) return;

  float emitTime = dt;
  if (!looping_) {
    // A one-shot system stops emitting after its duration; `isPlaying()` is game state and is
    // left alone here, since only the window simulates and a replay must not depend on drawing.
    emitTime = std::min(dt, std::max(0.0f, duration_ - playTime_));
    if (emitTime <= 0) return;
  }
  playTime_ += dt;
  emitCarry_ += std::max(0.0f, emissionRate_) * emitTime;
  while (emitCarry_ >= 1.0f) {
    emitCarry_ -= 1.0f;
    if (static_cast<int>(particles_.size()) >= maxParticles_) continue;
    emitOne();
  }
}

void ParticleSystem::emitOne() {
  // A direction uniform over the sphere by rejection; the bound keeps a pathological generator
  // from looping forever.
  Vec3 dir = Vec3::up();
  for (int tries = 0; tries < 16; ++tries) {
    Vec3 v{random_.range(-1.0f, 1.0f), random_.range(-1.0f, 1.0f), random_.range(-1.0f, 1.0f)};
    float len2 = v.lengthSquared();
    if (len2 > 1e-4f && len2 <= 1.0f) {
      dir = v.normalized();
      break;
    }
  }
  particles_.push_back(Particle{transform().position(), dir * speed_, 0.0f, startColor_});
}

}  // namespace engine
