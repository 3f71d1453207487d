// The contact pass against Bullet's and Box2D's broadphases, each at its best settings, on three
// generated layouts of static volumes (none touching another): a strip along z like a real track,
// a square field of the same area, and the square with the statics packed in clusters; bullets fly
// along +z and wrap. Every contender finds the touching pairs with the same exact overlap test and
// layer matrix and keeps enter / stay / exit state, so all report the same contacts (checked over
// 600 frames of every case before any timing). One iteration is one frame, timed after a warm-up
// that lasts until the frame's cost stops falling.
//   ours:      engine objects with colliders, moved through their transforms; PhysicsWorld::step
//   bullet:    btDbvtBroadphase with its fixed tree optimised, + exact test + a sorted contact list
//   bulletsap: bt32BitAxisSweep3 (incremental sweep and prune, no raycast accelerator), the same
//   box2d:     b2DynamicTree on the (x, z) plane, queried by each bullet + exact test + the same list
// --growth adds the cost-growth cases (statics 1k..40k at 64 moving, moving 16..4000 at 10k
// statics, strip and square). Instruction counts:
//   contacts_bench --frames=<contender>,<strip|square|clustered>,<statics>,<moving>,<n> runs n
//   frames after 120 warm-up frames, outside Google Benchmark; count with
//   valgrind --tool=callgrind --toggle-collect='*runFrames*' contacts_bench --frames=...
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <box2d/b2_dynamic_tree.h>
#include <btBulletCollisionCommon.h>

#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/data/asset_root.h"
#include "platform/physics/layer_settings.h"
#include "platform/physics/layer_settings_loader.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/sphere_collider.h"
#include "platform/physics/world_shape.h"

namespace {

using namespace engine;

constexpr float kDt = 1.0f / 60.0f;
constexpr float kTrackLength = 2000;
constexpr int kStaticLayer = 1;   // "Trigger"
constexpr int kBulletLayer = 17;  // "Bullet": bullets do not touch bullets
constexpr float kBulletRadius = 0.15f;
constexpr int kWarmupFrames = 8;

// ---------------------------------------------------------------- the layouts

// Where the statics lie. The strip is the game's own shape (a long, narrow track), which suits a
// sweep along z; the square field spreads the same count over the same area in both x and z; the
// clustered field packs them in round heaps on that square, with empty ground between.
enum class Layout { Strip, Square, Clustered };
constexpr Layout kLayouts[] = {Layout::Strip, Layout::Square, Layout::Clustered};

const char* layoutName(Layout l) {
  switch (l) {
    case Layout::Strip: return "strip";
    case Layout::Square: return "square";
    case Layout::Clustered: return "clustered";
  }
  return "?";
}

bool parseLayout(const std::string& name, Layout& out) {
  for (Layout l : kLayouts)
    if (name == layoutName(l)) return out = l, true;
  return false;
}

struct Volume {
  bool sphere;
  Vec3 center;
  Vec3 size;    // boxes
  float radius; // spheres
  WorldShape shape() const {
    return sphere ? WorldShape::sphere(center, radius) : WorldShape::box(Bounds::fromCenterHalfSize(center, size * 0.5f));
  }
};

struct Bullet {
  Vec3 start;
  float speed;  // units per second along +z
};

struct Track {
  float halfWidth = 5;      // x from -halfWidth to halfWidth
  float length = kTrackLength;  // z from 0 to length; bullets wrap back to 0
  std::vector<Volume> statics;
  std::vector<Bullet> bullets;
};

Track makeTrack(Layout layout, int staticCount, int movingCount) {
  Random rng(7);
  Track t;
  if (layout != Layout::Strip) {  // the strip's area as a square
    t.length = std::sqrt(kTrackLength * 10.0f);
    t.halfWidth = t.length * 0.5f;
  }
  // Planned places (x is only planned for the clusters), in the order of z.
  std::vector<std::pair<float, float>> planned(static_cast<std::size_t>(staticCount));  // z, x
  if (layout == Layout::Clustered) {
    constexpr float kClusterRadius = 10;
    const int clusters = std::max(4, staticCount / 200);
    std::vector<std::pair<float, float>> centres;
    for (int i = 0; i < clusters; ++i)
      centres.push_back({rng.range(kClusterRadius, t.length - kClusterRadius),
                         rng.range(-t.halfWidth + kClusterRadius, t.halfWidth - kClusterRadius)});
    for (auto& [z, x] : planned) {
      auto [cz, cx] = centres[static_cast<std::size_t>(rng.range(0, clusters))];
      float angle = rng.range(0.0f, 6.2831853f), r = kClusterRadius * std::sqrt(rng.range(0.0f, 1.0f));
      z = cz + r * std::cos(angle);
      x = cx + r * std::sin(angle);
    }
  } else {
    for (auto& [z, x] : planned) z = rng.range(0.0f, t.length);
  }
  std::sort(planned.begin(), planned.end());
  for (auto [z, plannedX] : planned) {
    for (int attempt = 0; attempt < 50; ++attempt) {
      Volume v;
      v.sphere = rng.range(0, 4) == 0;
      float x = layout == Layout::Clustered ? plannedX + rng.range(-0.5f, 0.5f) : rng.range(-t.halfWidth, t.halfWidth);
      v.center = {x, rng.range(0.0f, 2.0f), z};
      v.size = {rng.range(0.4f, 1.0f), rng.range(0.4f, 1.0f), rng.range(0.4f, 1.0f)};
      v.radius = rng.range(0.2f, 0.5f);
      WorldShape s = v.shape();
      bool free = true;
      for (auto it = t.statics.rbegin(); it != t.statics.rend() && it->center.z > z - 1.5f; ++it)
        if (shapesOverlap(s, it->shape())) {
          free = false;
          break;
        }
      if (free) {
        t.statics.push_back(v);
        break;
      }
    }
  }
  for (int i = 0; i < movingCount; ++i)
    t.bullets.push_back({{rng.range(-t.halfWidth, t.halfWidth), rng.range(0.2f, 1.8f), rng.range(0.0f, t.length)},
                         rng.range(30.0f, 50.0f)});
  return t;
}

Vec3 bulletAt(const Track& t, const Bullet& b, int frame) {
  float z = b.start.z + b.speed * kDt * static_cast<float>(frame);
  z -= t.length * static_cast<float>(static_cast<int>(z / t.length));
  return {b.start.x, b.start.y, z};
}

struct Counts {
  std::uint64_t enters = 0, stays = 0, exits = 0;
  bool operator==(const Counts&) const = default;
};

// ---------------------------------------------------------------- shared contact state of the peers

// Touching pairs of a frame in, enter / stay / exit calls for both sides out (counted).
class ContactList {
 public:
  void add(std::uint32_t a, std::uint32_t b) {
    if (b < a) std::swap(a, b);
    now_.push_back((static_cast<std::uint64_t>(a) << 32) | b);
  }
  void endFrame(Counts& c) {
    std::sort(now_.begin(), now_.end());
    now_.erase(std::unique(now_.begin(), now_.end()), now_.end());
    std::size_t i = 0, j = 0;
    while (i < now_.size() || j < last_.size()) {
      if (j == last_.size() || (i < now_.size() && now_[i] < last_[j])) {
        c.enters += 2, ++i;
      } else if (i == now_.size() || last_[j] < now_[i]) {
        c.exits += 2, ++j;
      } else {
        c.stays += 2, ++i, ++j;
      }
    }
    last_.swap(now_);
    now_.clear();
  }

 private:
  std::vector<std::uint64_t> now_, last_;
};

struct Shapes {
  std::vector<WorldShape> shape;  // statics first, then bullets
  std::vector<int> layer;
};

bool touch(const Shapes& s, const LayerSettings& layers, std::uint32_t a, std::uint32_t b) {
  return layers.collides(s.layer[a], s.layer[b]) && shapesOverlap(s.shape[a], s.shape[b]);
}

// ---------------------------------------------------------------- contenders

class Contender {
 public:
  virtual ~Contender() = default;
  virtual void frame(int n) = 0;
  Counts counts;
};

// Counts the calls our pass makes, like any game component receiving them.
struct CallCounter : Component {
  Counts* counts = nullptr;
  void onTriggerEnter(Collider&) override { ++counts->enters; }
  void onTriggerStay(Collider&, float) override { ++counts->stays; }
  void onTriggerExit(Collider&) override { ++counts->exits; }
};

class Ours : public Contender {
 public:
  explicit Ours(const Track& t) : track_(t) {
    physics_ = &world_.system<PhysicsWorld>();
    for (const Volume& v : t.statics) {
      GameObject* o = world_.createObject("static");
      o->setLayer(kStaticLayer);
      o->transform().setPosition(v.center);
      if (v.sphere)
        o->addComponent<SphereCollider>()->setRadius(v.radius);
      else
        o->addComponent<BoxCollider>()->setSize(v.size);
      o->addComponent<CallCounter>()->counts = &counts;
    }
    for (const Bullet& b : t.bullets) {
      GameObject* o = world_.createObject("bullet");
      o->setLayer(kBulletLayer);
      o->transform().setPosition(b.start);
      o->addComponent<SphereCollider>()->setRadius(kBulletRadius);
      o->addComponent<CallCounter>()->counts = &counts;
      bullets_.push_back(o);
    }
  }
  void frame(int n) override {
    for (std::size_t i = 0; i < bullets_.size(); ++i) bullets_[i]->transform().setPosition(bulletAt(track_, track_.bullets[i], n));
    physics_->step(kDt);
  }

 private:
  const Track& track_;
  World world_;
  PhysicsWorld* physics_ = nullptr;
  std::vector<GameObject*> bullets_;
};

btVector3 bt(Vec3 v) { return {v.x, v.y, v.z}; }

// Either of Bullet's broadphases behind its pair cache: moved proxies get setAabb, the pass is
// calculateOverlappingPairs, and the cache's pairs go through the exact test.
class BulletPeer : public Contender {
 public:
  BulletPeer(const Track& t, btBroadphaseInterface& broadphase)
      : track_(t), broadphase_(broadphase), dispatcher_(&config_), layers_(LayerSettings::project()) {}
  void frame(int n) override {
    const std::size_t first = track_.statics.size();
    for (std::size_t i = 0; i < bulletProxies_.size(); ++i) {
      WorldShape s = WorldShape::sphere(bulletAt(track_, track_.bullets[i], n), kBulletRadius);
      shapes_.shape[first + i] = s;
      broadphase_.setAabb(bulletProxies_[i], bt(s.bounds.min), bt(s.bounds.max), &dispatcher_);
    }
    broadphase_.calculateOverlappingPairs(&dispatcher_);
    btBroadphasePairArray& pairs = broadphase_.getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
      auto a = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(pairs[i].m_pProxy0->m_clientObject));
      auto b = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(pairs[i].m_pProxy1->m_clientObject));
      if (touch(shapes_, layers_, a, b)) list_.add(a, b);
    }
    list_.endFrame(counts);
    afterFrame(++framesRun_);
  }

 protected:
  void addProxies() {
    for (const Volume& v : track_.statics) addProxy(v.shape(), kStaticLayer);
    for (const Bullet& b : track_.bullets)
      bulletProxies_.push_back(addProxy(WorldShape::sphere(b.start, kBulletRadius), kBulletLayer));
  }
  virtual void afterFrame(int framesRun) { (void)framesRun; }

 private:
  btBroadphaseProxy* addProxy(const WorldShape& s, int layer) {
    auto id = static_cast<std::uintptr_t>(shapes_.shape.size());
    shapes_.shape.push_back(s);
    shapes_.layer.push_back(layer);
    // Bullet's own filter follows the layer matrix, so pairs of bullets never reach its pair cache.
    int group = 1 << layer;
    int mask = static_cast<int>(layers_.collisionRow(layer));
    return broadphase_.createProxy(bt(s.bounds.min), bt(s.bounds.max), SPHERE_SHAPE_PROXYTYPE, reinterpret_cast<void*>(id),
                                   group, mask, &dispatcher_);
  }

  const Track& track_;
  btBroadphaseInterface& broadphase_;
  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_;
  LayerSettings layers_;
  Shapes shapes_;
  std::vector<btBroadphaseProxy*> bulletProxies_;
  ContactList list_;
  int framesRun_ = 0;
};

// btDbvtBroadphase, its default choice. New proxies go into its dynamic tree and move to the fixed
// tree once they have stayed still for a pass; that tree is built by insertion, so it is rebuilt
// top-down (optimize()) once the statics have moved over, and its per-frame incremental
// optimisation keeps it so from then on.
class BulletDbvt : public BulletPeer {
 public:
  static constexpr int kOptimiseAfter = 3;  // frames: by then every static sits in the fixed tree
  explicit BulletDbvt(const Track& t) : BulletPeer(t, dbvt_) { addProxies(); }

 private:
  void afterFrame(int framesRun) override {
    if (framesRun == kOptimiseAfter) dbvt_.optimize();
  }
  btDbvtBroadphase dbvt_;
};

// bt32BitAxisSweep3: the incremental sweep and prune Bullet recommends for large worlds that are
// mostly static, bounded by the field; no raycast accelerator (a second tree kept for ray tests
// that nothing here makes).
class BulletSweep : public BulletPeer {
 public:
  explicit BulletSweep(const Track& t)
      : BulletPeer(t, sweep_),
        sweep_(btVector3(-t.halfWidth - 2, -2, -2), btVector3(t.halfWidth + 2, 4, t.length + 2),
               static_cast<unsigned>(t.statics.size() + t.bullets.size() + 2), nullptr, true) {
    addProxies();
  }

 private:
  bt32BitAxisSweep3 sweep_;
};

b2AABB box2dBox(const Bounds& b) {
  b2AABB a;
  a.lowerBound.Set(b.min.x, b.min.z);
  a.upperBound.Set(b.max.x, b.max.z);
  return a;
}

// b2DynamicTree on the (x, z) plane, the tree of Box2D's broadphase. The statics go in first, in
// the order of z (its insertion balances the tree as it goes; shuffled and Morton orders measured
// no better, and its bottom-up rebuild is cubic: minutes for 2,000 statics); the bullets follow
// and move with their displacement, so their fattened boxes are re-inserted only when they leave.
class Box2dTree : public Contender {
 public:
  explicit Box2dTree(const Track& t) : track_(t), layers_(LayerSettings::project()) {
    for (const Volume& v : t.statics) addProxy(v.shape(), kStaticLayer);
    for (const Bullet& b : t.bullets) bulletProxies_.push_back(addProxy(WorldShape::sphere(b.start, kBulletRadius), kBulletLayer));
  }
  void frame(int n) override {
    const std::size_t first = track_.statics.size();
    for (std::size_t i = 0; i < bulletProxies_.size(); ++i) {
      Vec3 before = shapes_.shape[first + i].center;
      WorldShape s = WorldShape::sphere(bulletAt(track_, track_.bullets[i], n), kBulletRadius);
      shapes_.shape[first + i] = s;
      tree_.MoveProxy(bulletProxies_[i], box2dBox(s.bounds), b2Vec2(s.center.x - before.x, s.center.z - before.z));
    }
    for (std::size_t i = 0; i < bulletProxies_.size(); ++i) {
      self_ = static_cast<std::uint32_t>(first + i);
      tree_.Query(this, box2dBox(shapes_.shape[self_].bounds));
    }
    list_.endFrame(counts);
  }
  bool QueryCallback(int32 proxyId) {
    auto other = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(tree_.GetUserData(proxyId)));
    if (other == self_) return true;
    if (other > self_ || other < track_.statics.size())  // a pair of two bullets is found from both
      if (touch(shapes_, layers_, self_, other)) list_.add(self_, other);
    return true;
  }

 private:
  int32 addProxy(const WorldShape& s, int layer) {
    auto id = static_cast<std::uintptr_t>(shapes_.shape.size());
    shapes_.shape.push_back(s);
    shapes_.layer.push_back(layer);
    return tree_.CreateProxy(box2dBox(s.bounds), reinterpret_cast<void*>(id));
  }

  const Track& track_;
  b2DynamicTree tree_;
  LayerSettings layers_;
  Shapes shapes_;
  std::vector<int32> bulletProxies_;
  std::uint32_t self_ = 0;
  ContactList list_;
};

constexpr const char* kContenders[] = {"ours", "bullet", "bulletsap", "box2d"};

std::unique_ptr<Contender> make(const std::string& kind, const Track& t) {
  if (kind == "ours") return std::make_unique<Ours>(t);
  if (kind == "bullet") return std::make_unique<BulletDbvt>(t);
  if (kind == "bulletsap") return std::make_unique<BulletSweep>(t);
  if (kind == "box2d") return std::make_unique<Box2dTree>(t);
  return nullptr;
}

struct Config {
  Layout layout;
  int statics, moving;
  bool operator==(const Config&) const = default;
};

const Track& trackFor(Config c) {
  static std::vector<std::unique_ptr<std::pair<Config, Track>>> cache;
  for (auto& entry : cache)
    if (entry->first == c) return entry->second;
  cache.push_back(std::make_unique<std::pair<Config, Track>>(c, makeTrack(c.layout, c.statics, c.moving)));
  return cache.back()->second;
}

// ---------------------------------------------------------------- checks, warm-up and benchmarks

constexpr int kCheckFrames = 600;
const int kSizes[][2] = {{2000, 64}, {10000, 64}, {9000, 1000}};
// How cost grows (--growth): statics at 64 moving, then moving at 10,000 statics.
const int kGrowthStatics[] = {1000, 2000, 5000, 10000, 20000, 40000};
const int kGrowthMoving[] = {16, 64, 250, 1000, 4000};
constexpr Layout kGrowthLayouts[] = {Layout::Strip, Layout::Square};

// All contenders must report the same calls over a long run before any timing of that case counts.
bool sameContacts(Config config) {
  const Track& t = trackFor(config);
  Counts first;
  bool ok = true;
  for (const char* kind : kContenders) {
    auto c = make(kind, t);
    for (int f = 0; f < kCheckFrames; ++f) c->frame(f);
    std::printf("check %-9s %5d/%-4d (%5zu placed) %-9s enters %8llu stays %9llu exits %8llu\n", layoutName(config.layout),
                config.statics, config.moving, t.statics.size(), kind, static_cast<unsigned long long>(c->counts.enters),
                static_cast<unsigned long long>(c->counts.stays), static_cast<unsigned long long>(c->counts.exits));
    if (std::string(kind) == "ours")
      first = c->counts;
    else if (!(c->counts == first))
      ok = false;
  }
  std::fflush(stdout);
  return ok;
}

// Runs frames until the cost of a frame stops falling (trees settling, caches filling): batches
// of 30 frames until four batches in a row bring no gain of 2% over the best so far, at least
// 300 frames, and at most 5 s after the first batch (which holds a tree's first builds). Returns
// the next frame number.
int warmUp(Contender& c) {
  using Clock = std::chrono::steady_clock;
  auto began = Clock::now();
  double best = 1e300;
  int f = 0, calm = 0;
  while (true) {
    if (f == 30) began = Clock::now();
    const auto start = Clock::now();
    for (int i = 0; i < 30; ++i) c.frame(f++);
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    if (took < best * 0.98) {
      best = took;
      calm = 0;
    } else {
      ++calm;
    }
    if (f >= 300 && calm >= 4) break;
    if (Clock::now() - began > std::chrono::seconds(5)) break;
  }
  return f;
}

void contactFrame(benchmark::State& state, const char* kind, Config config) {
  const Track& t = trackFor(config);
  auto c = make(kind, t);
  int f = warmUp(*c);
  for (auto _ : state) c->frame(f++);
  state.counters["statics"] = static_cast<double>(t.statics.size());
  state.counters["warmup_frames"] = f - static_cast<int>(state.iterations());
}

void registerCase(Config config) {
  for (const char* kind : kContenders) {
    std::string name = std::string("BM_Contacts/") + kind + "/" + layoutName(config.layout) + "/statics:" +
                       std::to_string(config.statics) + "/moving:" + std::to_string(config.moving);
    benchmark::RegisterBenchmark(name.c_str(), [kind, config](benchmark::State& s) { contactFrame(s, kind, config); })
        ->Unit(benchmark::kMicrosecond);
  }
}

// The measured part of --frames mode: its own function so callgrind can count just it.
__attribute__((noinline)) void runFrames(Contender& c, int from, int count) {
  for (int f = from; f < from + count; ++f) c.frame(f);
}

// Warm-up frames before the counted ones (deterministic, unlike warmUp's timed batches; the
// dbvt's tree is optimised within the first few and the sweep's order settles within a few dozen).
constexpr int kCountWarmupFrames = 120;

int framesMode(const char* arg) {
  char kind[16] = {}, layout[16] = {};
  int statics = 0, moving = 0, frames = 0;
  Layout l = Layout::Strip;
  if (std::sscanf(arg, "%15[a-z0-9],%15[a-z],%d,%d,%d", kind, layout, &statics, &moving, &frames) != 5 || frames <= 0 ||
      !parseLayout(layout, l)) {
    std::fprintf(stderr,
                 "usage: contacts_bench --frames=<ours|bullet|bulletsap|box2d>,<strip|square|clustered>,<statics>,<moving>,<frames>\n");
    return 2;
  }
  const Track& t = trackFor({l, statics, moving});
  auto c = make(kind, t);
  if (!c) {
    std::fprintf(stderr, "contacts_bench: unknown contender \"%s\"\n", kind);
    return 2;
  }
  for (int f = 0; f < kCountWarmupFrames; ++f) c->frame(f);  // outside runFrames: not counted
  runFrames(*c, kCountWarmupFrames, frames);
  std::printf("%s %s %d/%d: %d frames, enters %llu stays %llu exits %llu\n", kind, layout, statics, moving, frames,
              static_cast<unsigned long long>(c->counts.enters), static_cast<unsigned long long>(c->counts.stays),
              static_cast<unsigned long long>(c->counts.exits));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The game's layer matrix, as every run has it.
  if (const std::string problem = installProjectLayerSettings(assetRoot()); !problem.empty()) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    return 1;
  }
  bool growth = false;
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--frames=", 9) == 0) return framesMode(argv[i] + 9);
    if (std::strcmp(argv[i], "--growth") == 0)
      growth = true;
    else
      rest.push_back(argv[i]);
  }
  std::vector<Config> configs;
  auto addConfig = [&](Config c) {
    if (std::find(configs.begin(), configs.end(), c) == configs.end()) configs.push_back(c);
  };
  for (Layout l : kLayouts)
    for (auto [statics, moving] : kSizes) addConfig({l, statics, moving});
  if (growth)
    for (Layout l : kGrowthLayouts) {
      for (int statics : kGrowthStatics) addConfig({l, statics, 64});
      for (int moving : kGrowthMoving) addConfig({l, 10000, moving});
    }
  for (Config c : configs)
    if (!sameContacts(c)) {
      std::fprintf(stderr, "contacts_bench: the contenders disagree about the contacts (%s %d/%d); no timing\n",
                   layoutName(c.layout), c.statics, c.moving);
      return 1;
    }
  for (Config c : configs) registerCase(c);
  int restCount = static_cast<int>(rest.size());
  benchmark::Initialize(&restCount, rest.data());
  if (benchmark::ReportUnrecognizedArguments(restCount, rest.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
