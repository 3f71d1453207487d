#pragma once
// A particle effect: the game plays, stops and colours it; the window advances a tiny simulation
// (simulate) to draw it. Three ways to emit: a rate in time at the emitter (sparkles), a trail of
// resting particles every `trailSpacing` units along the way the emitter moved (a bullet's streak),
// or `burst` particles at once when played (a block breaking into pieces that fall with `gravity`). Headless runs never call simulate, so only the play state and the colour
// exist there. The simulation draws from its own generator, seeded from the game seed and the
// object's name, so drawing effects never shifts the game's random sequence (a run recorded in the
// window replays the same headless).
#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/random.h"
#include "platform/core/type_registry.h"
#include "platform/math/color.h"
#include "platform/math/vec3.h"

namespace engine {

class ParticleSystem : public Component {
 public:
  struct Particle {
    Vec3 position;  // world units
    Vec3 velocity;  // world units per second
    float age = 0;  // seconds since emission
    Color color;    // the start colour when it was emitted (alpha may exceed 1; the window clamps)
  };

  static void reflect(Fields<ParticleSystem>& f);

  // Starts emitting (again); a stopped system keeps its live particles until they expire.
  void play();
  // Stops emitting; live particles fade out on their own.
  void stop();
  // Stops and removes every live particle.
  void clear();
  bool isPlaying() const { return playing_; }
  bool playOnAwake() const { return playOnAwake_; }
  void setPlayOnAwake(bool on) { playOnAwake_ = on; }

  // Colour given to particles emitted from now on. Stored as given: the game may set an alpha
  // above 1 (the splash takes the brush opacity + 0.25).
  Color startColor() const { return startColor_; }
  void setStartColor(Color c) { startColor_ = c; }

  // Advances the simulation by `dt` seconds of game time: ages and moves particles, drops expired
  // ones, emits new ones at the emitter's world position while playing. Window only.
  void simulate(float dt);
  const std::vector<Particle>& particles() const { return particles_; }
  float lifetime() const { return lifetime_; }
  float trailSpacing() const { return trailSpacing_; }
  void setTrailSpacing(float units) { trailSpacing_ = units; }
  int burst() const { return burst_; }
  void setBurst(int count) { burst_ = count; }
  float particleSize() const { return size_; }

  void awake() override;
  void onEnable() override;
  void onDisable() override;

 private:
  void emitOne();
  void emitTrail();
  void seedGenerator();

  Color startColor_ = Color::white();
  bool playOnAwake_ = true;    // plays when its object becomes active
  bool looping_ = true;        // false: stops emitting after `duration`
  float duration_ = 1;         // seconds of emission of a non-looping system
  float emissionRate_ = 20;    // particles per second
  float lifetime_ = 0.6f;      // seconds a particle lives
  float speed_ = 2;            // world units per second, in a random direction
  float size_ = 0.1f;          // world units across
  int maxParticles_ = 64;      // live particles at most; emission waits below it
  float trailSpacing_ = 0;     // > 0: a trail, one resting particle every this many world units moved
  int burst_ = 0;              // > 0: this many particles at once on play, none after
  float gravity_ = 0;          // world units per second squared, pulling the particles down

  bool playing_ = false;
  float playTime_ = 0;         // seconds emitted since play()
  float emitCarry_ = 0;        // fraction of a particle owed to the next step (of a trail: units moved)
  bool burstOwed_ = false;     // played since the last step: the burst is still to come
  bool trailStarted_ = false;  // the trail has a last emitter position
  Vec3 trailLast_{};
  bool seeded_ = false;
  Random random_;
  std::vector<Particle> particles_;
};

}  // namespace engine
