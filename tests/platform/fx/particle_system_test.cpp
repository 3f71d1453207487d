// Particle effects: play state, start colour, and a simulation that stays off the game's random
// sequence.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/core/world.h"
#include "platform/fx/particle_system.h"
#include "platform/fx/self_destruct.h"

namespace {

using namespace engine;

// Most tests here put a ParticleSystem on an object in a fresh World and call simulate()
// themselves with this fixed step, so the particle counts follow from the rate, the spacing or the
// burst size. Play state changes through the object's active state or through play() and stop(),
// and particles() shows the result. The SelfDestruct test goes through World::step instead.
constexpr float kParticleDt = 1.0f / 60.0f;

TEST(ParticleSystem, PlayOnAwakeStartsWhenTheObjectBecomesActive) {
  World w;
  GameObject* o = w.createObject("Evolve");
  auto* ps = o->addComponent<ParticleSystem>();
  EXPECT_TRUE(ps->isPlaying());
  o->setActive(false);
  EXPECT_FALSE(ps->isPlaying());
  o->setActive(true);
  EXPECT_TRUE(ps->isPlaying());
}

TEST(ParticleSystem, WithoutPlayOnAwakeItWaitsForPlay) {
  World w;
  GameObject* o = w.createObject("Splash");
  // The object is inactive while the component is set up. On an active one, adding it would start
  // play at once, before setPlayOnAwake(false) could count.
  o->setActive(false);
  auto* ps = o->addComponent<ParticleSystem>();
  ps->setPlayOnAwake(false);
  o->setActive(true);
  EXPECT_FALSE(ps->isPlaying());
  ps->simulate(1.0f);
  EXPECT_TRUE(ps->particles().empty());
  ps->play();
  EXPECT_TRUE(ps->isPlaying());
}

TEST(ParticleSystem, PlayStopAndStartColour) {
  World w;
  auto* ps = w.createObject("Splash")->addComponent<ParticleSystem>();
  ps->stop();
  EXPECT_FALSE(ps->isPlaying());
  ps->play();
  ps->play();  // playing again keeps playing
  EXPECT_TRUE(ps->isPlaying());
  // The splash takes the brush colour with alpha opacity + 0.25, which may pass 1.
  ps->setStartColor({0.2f, 0.4f, 0.6f, 1.25f});
  EXPECT_EQ(ps->startColor(), (Color{0.2f, 0.4f, 0.6f, 1.25f}));
  ps->stop();
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_EQ(ps->startColor(), (Color{0.2f, 0.4f, 0.6f, 1.25f}));
}

TEST(ParticleSystem, SimulationEmitsInTheStartColourAndStoppedParticlesExpire) {
  World w;
  auto* ps = w.createObject("Splash")->addComponent<ParticleSystem>();
  ps->setStartColor({1, 0, 0, 1});
  for (int i = 0; i < 30; ++i) ps->simulate(kParticleDt);  // 0.5 s at 20 per second
  EXPECT_EQ(ps->particles().size(), 10u);
  for (const auto& p : ps->particles()) EXPECT_EQ(p.color, (Color{1, 0, 0, 1}));

  ps->stop();
  for (int i = 0; i < 60; ++i) ps->simulate(kParticleDt);  // longer than a particle lives
  EXPECT_TRUE(ps->particles().empty());
}

TEST(ParticleSystem, SimulationRepeatsAndLeavesTheGameRandomSequenceAlone) {
  // The game's generator is drawn from only after the simulation, so the returned number shows
  // whether simulating took any draws. Positions are copied out because the World ends with the
  // call.
  auto run = [](std::vector<Vec3>& out) {
    World w;
    w.random().setSeed(42);
    auto* ps = w.createObject("Splash")->addComponent<ParticleSystem>();
    for (int i = 0; i < 20; ++i) ps->simulate(kParticleDt);
    for (const auto& p : ps->particles()) out.push_back(p.position);
    return w.random().nextU32();
  };
  std::vector<Vec3> first, second;
  const std::uint32_t afterFirst = run(first);
  const std::uint32_t afterSecond = run(second);
  // Two equal runs could both have taken the same number of draws; comparing with the first draw
  // of an unused generator of the same seed rules that out.
  Random untouched(42);
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(first, second);
  EXPECT_EQ(afterFirst, afterSecond);
  EXPECT_EQ(afterFirst, untouched.nextU32());
}

}  // namespace

namespace {

TEST(SelfDestruct, RemovesItsObjectAfterItsLifetime) {
  engine::World w;
  engine::GameObject* o = w.createObject("burst");
  o->setActive(false);
  o->addComponent<engine::SelfDestruct>();  // default lifetime: 1 s
  o->setActive(true);
  // The handle can still be asked once the object is gone, when `o` must not be used. The 59 steps
  // reach 59/60 s, and the one after them completes the second.
  engine::Handle<engine::GameObject> h = o->handle();
  for (int i = 0; i < 59; ++i) w.step(1.0f / 60.0f);
  EXPECT_TRUE(h);
  w.step(1.0f / 60.0f);
  EXPECT_FALSE(h);
}

// A bullet's streak: resting particles every `trailSpacing` along the way it flew, none across a jump.
TEST(ParticleSystem, ATrailLeavesRestingParticlesAlongTheWayTheEmitterMoved) {
  World w;
  GameObject* o = w.createObject("Bullet");
  auto* ps = o->addComponent<ParticleSystem>();
  ps->setTrailSpacing(0.25f);
  ps->simulate(kParticleDt);  // the trail's first position
  EXPECT_TRUE(ps->particles().empty());
  for (int frame = 1; frame <= 4; ++frame) {
    // Each frame covers 0.5 units, two particles at a spacing of 0.25, so four frames give 8, from
    // z 0.25 up to 2.0.
    o->transform().setPosition({0, 0, 0.5f * static_cast<float>(frame)});  // 30 units a second
    ps->simulate(kParticleDt);
  }
  ASSERT_EQ(ps->particles().size(), 8u);
  for (std::size_t i = 0; i < ps->particles().size(); ++i) {
    const ParticleSystem::Particle& p = ps->particles()[i];
    EXPECT_NEAR(p.position.z, 0.25f * static_cast<float>(i + 1), 1e-5f);
    EXPECT_EQ(p.velocity, Vec3{});
  }
  o->transform().setPosition({0, 0, 500});  // a jump: no line across it
  // Filling the way from z 2 to 500 would add 498 / 0.25 = 1992 particles.
  ps->simulate(kParticleDt);
  EXPECT_EQ(ps->particles().size(), 8u);
  ps->simulate(ps->lifetime());
  EXPECT_TRUE(ps->particles().empty()) << "a trail fades behind its emitter";
}

TEST(ParticleSystem, ABurstEmitsItsPiecesOnceEachTimeItIsPlayed) {
  World w;
  auto* ps = w.createObject("Block")->addComponent<ParticleSystem>();
  ps->setPlayOnAwake(false);
  // The system was added to an active object and already plays, so clearing play-on-awake comes
  // too late to hold it back.
  ps->stop();
  ps->setBurst(12);
  ps->simulate(kParticleDt);
  EXPECT_TRUE(ps->particles().empty());
  ps->play();
  ps->simulate(kParticleDt);
  EXPECT_EQ(ps->particles().size(), 12u);
  ps->simulate(kParticleDt);
  EXPECT_EQ(ps->particles().size(), 12u) << "no more until played again";
}

}  // namespace
