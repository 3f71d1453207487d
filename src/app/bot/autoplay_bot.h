#pragma once
// A bot that plays the game through the input model only, as a finger would: it reads the scene
// (the player, bottles, pickups, gates and their amounts, obstacles and their numbers, the play
// state and the screen rectangles of the HUD and end-screen buttons) and gives one pointer frame
// per frame. Before a run it buys the upgrades it can afford on the HUD, then taps outside the UI
// to start; during the run it drags sideways toward pickups, bottles, money and the better gate
// and away from obstacles (hard away from a numbered one the stack cannot pay for); on the end
// screen it taps the button shown (continue or restart). It uses no clock; its skill (BotSkill)
// is the only source of chance and is seeded, so the same world and seed give the same frames.
#include <array>
#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <utility>
#include <vector>

#include "app/bot/bot_skill.h"
#include "platform/core/handle.h"
#include "platform/core/input.h"
#include "platform/math/vec3.h"

namespace engine {
class Button;
class Collider;
class Component;
class GameObject;
class World;
}  // namespace engine
class GameManager;
class PlayerController;
class PlayerMovementController;
class PlayerStackController;

namespace app {

class AutoplayBot : public engine::InputSource {
 public:
  static constexpr int kSettleFrames = 3;          // frames a new level is left alone first
  static constexpr int kScanInterval = 6;          // frames between scans of the scene (0.1 s)
  static constexpr int kMaxPurchasesPerLevel = 3;  // upgrades bought before one start tap
  static constexpr int kEndTapRetryFrames = 30;    // a tap on the end screen that did nothing is retried
  static constexpr float kLookAhead = 25.0f;       // world units ahead that the steering considers
  static constexpr float kCandidateStep = 0.25f;   // spacing of the x positions weighed
  static constexpr float kSteerGain = 0.35f;       // share of the x error corrected per frame
  static constexpr float kMaxStepPerFrame = 0.3f;  // world units sideways per frame at most
  static constexpr float kEdgeMargin = 0.08f;      // share of the screen width kept clear at each edge
  static constexpr int kUnaffordableStack = 5;     // a numbered obstacle takes 5 from a smaller stack

  explicit AutoplayBot(engine::World& world, BotSkill skill = BotSkill()) : world_(world), skill_(std::move(skill)) {}

  engine::PointerFrame poll() override;

  // What it did so far (tests, the report's progress line).
  int startTaps() const { return startTaps_; }
  int upgradeTaps() const { return upgradeTaps_; }
  int endScreenTaps() const { return endTaps_; }

 private:
  // One thing seen at the last scan, with its collider (found once, for the bounds of the things
  // avoided).
  struct SeenThing {
    engine::Handle<engine::Component> thing;
    engine::Handle<engine::Component> collider;
  };
  // What the scan found within reach of the look-ahead until the next scan, in the scene's order
  // (the order the steering weighs them in, which its choices depend on).
  struct Seen {
    std::vector<SeenThing> pickups, bottles, gates, numbered, blocks, money, canvases;
  };
  using SeenList = std::vector<SeenThing> Seen::*;
  // One thing the steering weighs at every lane it considers.
  struct Term {
    enum Kind { Attract, Avoid, Side } kind;
    float a, b, weight;  // Attract: centre, reach; Avoid: min x, max x; Side: 0 left / 1 right
    float reach;         // how far sideways the player can get before it is there
  };
  // One thing of a kind the steering weighs, known in the level. Things that are avoided (and the
  // paint surfaces) keep every collider below them, depth-first, switched off or not: the first
  // one switched on is the one a lookup through the hierarchy finds.
  struct KnownThing {
    engine::Handle<engine::Component> thing;
    SeenList list;
    std::vector<engine::Handle<engine::Component>> colliders;
  };
  // A player of the level, with the components of its object the steering reads (found again
  // when a component is added to it).
  struct KnownPlayer {
    engine::Handle<engine::Component> player;
    const PlayerMovementController* movement = nullptr;
    const PlayerStackController* stack = nullptr;
    std::size_t components = 0;  // its object's count of components when they were found
  };
  // What a component type is to the bot: the list it goes to (nullptr: none), whether it is a
  // player, the end screen or a collider. Remembered per type in a small open table (asked for every component a
  // walk meets), since comparing type_info objects that differ means comparing their names.
  struct TypeSlot {
    const std::type_info* type = nullptr;
    SeenList list = nullptr;
    bool player = false;
    bool endScreen = false;
    bool collider = false;
  };
  TypeSlot slotOf(const engine::Component& component);
  // Things avoided by their collider's bounds, and paint surfaces, found by theirs.
  static bool byCollider(SeenList list);
  static constexpr std::size_t kTypeSlots = 256;  // many more than the game's component types

  void beginLevel(GameManager& manager);
  engine::PointerFrame beforeStart(GameManager& manager);
  engine::PointerFrame onEndScreen();
  engine::PointerFrame steer(const KnownPlayer& known);
  float targetX(const KnownPlayer& known, engine::Vec3 at, float bound);
  float bestLane(float from, float bound);
  float paintTargetX(engine::Vec3 at) const;
  // The things that can come within the look-ahead of a player at `z` running at `forward`
  // units a second before the next scan.
  void scan(float z, float forward);
  // Keeps players_ and endScreens_ as a walk over the loaded scenes would find them now, and
  // known_ as it would find them at the next scan: looks at the objects made since the last look
  // and walks again only when one of them brings a player or an end screen (now), or a thing or
  // a collider below an avoided thing (before the next scan). The game re-parents only the
  // pickups it has taken, which the steering no longer weighs.
  void refreshKnown();
  void rebuildKnown();
  enum class Change { None, Things, Lookups };  // what an object made since needs walked again
  Change changesKnown(const engine::GameObject& made);
  // The colliders of `object` and those below it, depth-first, switched on or off.
  void collidersBelow(engine::GameObject& object, std::vector<engine::Handle<engine::Component>>& out);
  // The first player switched on, as a search of the loaded scenes finds it.
  const KnownPlayer* firstActivePlayer();
  const engine::Collider* colliderOf(const SeenThing& seen, const engine::GameObject& object) const;
  // The upgrade buttons the money covers, in the HUD's order (the expert buys the first).
  std::vector<engine::Button*> affordableUpgrades() const;
  engine::Button* endScreenButton() const;
  bool hits(engine::Button& button, engine::Vec2 point) const;
  engine::Vec2 freePoint() const;

  engine::PointerFrame tap(engine::Vec2 at);
  engine::PointerFrame press(engine::Vec2 at);
  engine::PointerFrame hold(engine::Vec2 at);
  engine::PointerFrame release();
  engine::PointerFrame idle() const;

  engine::World& world_;
  BotSkill skill_;
  engine::Handle<GameManager> level_;  // the level being played; a new one resets the rest
  std::uint64_t levelFrames_ = 0;
  int purchases_ = 0;
  int endTapWait_ = 0;
  engine::Vec2 restPoint_{540, 1100};  // a point on no UI control: start taps and drags begin here
  Seen seen_;
  std::vector<KnownThing> known_;    // in the scene's order
  std::vector<KnownPlayer> players_;  // in the scene's order
  std::vector<engine::Handle<engine::Component>> endScreens_;  // in the scene's order
  bool knownBuilt_ = false;
  bool thingsStale_ = false;  // an object made since the last walk brings a thing for known_
  // The objects made last when known_ was brought up to date, newest last: the newest of them
  // still there marks where the objects made since begin.
  static constexpr std::size_t kAnchors = 8;
  std::vector<engine::Handle<engine::GameObject>> anchors_;
  std::array<TypeSlot, kTypeSlots> listOfType_{};
  std::vector<Term> terms_;  // this frame's, kept to reuse their memory
  std::vector<float> laneX_, laneScore_;  // the lanes weighed this frame and their scores
  std::vector<std::pair<float, float>> imminent_;  // x spans of obstacles just ahead, widened by the player
  int scanCountdown_ = 0;

  float lastStep_ = 0;  // world units the last drag frame asked for
  float lastGoal_ = 0;  // the lane chosen last frame
  bool fingerDown_ = false;
  bool releaseNext_ = false;  // the second frame of a tap
  engine::Vec2 finger_{540, 1100};

  int startTaps_ = 0;
  int upgradeTaps_ = 0;
  int endTaps_ = 0;
};

}  // namespace app
