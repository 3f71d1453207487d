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
      .field("maxParticles", &ParticleSystem::maxParticles_)
      .field("trailSpacing", &ParticleSystem::trailSpacing_)
      .field("burst", &ParticleSystem::burst_)
      .field("gravity", &ParticleSystem::gravity_);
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
  burstOwed_ = burst_ > 0;
  trailStarted_ = false;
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
    p.velocity.y -= gravity_ * dt;
    p.position += p.velocity * dt;
  }
  const float life = lifetime_;
  std::erase_if(particles_, [life](const Particle& p) { return p.age >= life; });
  if (!playing_) return;
  if (burst_ > 0) {
    for (; burstOwed_ && static_cast<int>(particles_.size()) < std::min(burst_, maxParticles_);) emitOne();
    burstOwed_ = false;
    return;
  }
  if (trailSpacing_ > 0) return emitTrail();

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

// Resting particles every trailSpacing_ units along the way from the last step's position to this
// one, oldest first; the oldest go when the trail holds maxParticles_.
void ParticleSystem::emitTrail() {
  const Vec3 now = transform().position();
  if (!trailStarted_) {
    trailStarted_ = true;
    trailLast_ = now;
    emitCarry_ = 0;
    return;
  }
  const Vec3 from = trailLast_;
  const float moved = distance(from, now);
  trailLast_ = now;
  if (moved <= 0) return;
  // Within one step at most a trail's worth: an emitter that jumps leaves no line across the jump.
  if (moved > trailSpacing_ * static_cast<float>(std::max(maxParticles_, 1))) {
    emitCarry_ = 0;
    return;
  }
  float along = trailSpacing_ - emitCarry_;  // units from `from` to the next particle
  for (; along <= moved; along += trailSpacing_) {
    const float t = along / moved;
    particles_.push_back(Particle{from + (now - from) * t, {}, 0.0f, startColor_});
  }
  emitCarry_ = moved - (along - trailSpacing_);
  if (static_cast<int>(particles_.size()) > maxParticles_)
    particles_.erase(particles_.begin(), particles_.end() - std::max(maxParticles_, 0));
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
