#pragma once
// One brush model the player carries. While the player paints, the shown brush spends the stacked
// paint along the way to the area's exit (one unit per equal share of the distance, always from the
// first colour left) and paints with the first colour through its paint sphere; while it touches
// the paintable surface it earns the persisted income at an interval set by the stack's strength.
#include <vector>

#include "paint/color_stack.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/type_registry.h"
#include "platform/fx/paint_sphere.h"
#include "platform/fx/particle_system.h"
#include "platform/fx/skinned_mesh_renderer.h"
#include "platform/math/color.h"

class PlayerStackController;

class BrushController : public engine::Component {
 public:
  static void reflect(engine::Fields<BrushController>& f);

  static constexpr float kMinOpacity = 0.02f;
  static constexpr float kSlowestEarn = 1.5f;   // seconds per payment at an empty stack
  static constexpr float kFastestEarn = 0.15f;  // seconds per payment at full strength
  static constexpr float kSplashAlphaBoost = 0.25f;

  // The player's paint splash, handed over when painting starts: it takes the paint colour.
  void SetSplash(engine::ParticleSystem* splash) { _splash = engine::handleOf(splash); }
  void GetExitPoint(float exitPointZ);
  void ExitSequence();
  void SetOpacityNRadius(float fillAmount);
  void ChangeOpacity(float opacity);
  void EarnMoney();

  int BrushLevel() const { return _brushLevel; }
  float Opacity() const { return _opacity; }
  float MoneyEarnFrequence() const { return _moneyEarnFrequence; }
  float Timer() const { return _timer; }
  float DistanceMultiplyAmount() const { return _distanceMultiplyAmount; }
  int TotalColorStackAmount() const { return _totalColorStackAmount; }
  engine::Color CurrentColor() const { return _currentColor; }
  bool HasColor() const { return _hasColor; }
  engine::PaintSphere* PaintSphereOf() const { return _paintSphere.get(); }

 private:
  // Lifecycle steps, called by the world only.
  void awake() override;
  void update(float dt) override;
  void onTriggerStay(engine::Collider& other, float dt) override;
  void onTriggerExit(engine::Collider& other) override;

  // The map being spent: the stack's own once painting began, else this brush's empty one.
  ColorStack& StackDictionary();
  PlayerStackController* Stack();
  engine::PaintSphere* Sphere();
  void PaintFrame();

  engine::Handle<engine::PaintSphere> _paintSphere;
  std::vector<engine::Handle<engine::SkinnedMeshRenderer>> _brushPieces;
  int _brushLevel = 1;          // size level of this model, 1 for the smallest
  float _timer = 0;             // seconds of surface contact since the last payment
  float _exitPointZ = 0;        // world z where the area ends
  float _cachedPosZ = 0;        // this brush's world z when painting began
  int _totalColorStackAmount = 0;  // paint units in the stack when painting began
  float _distanceMultiplyAmount = 0;  // world units of z per paint unit (infinite for no paint)
  engine::Handle<PlayerStackController> _stackDictionarySource;  // whose map is being spent
  ColorStack _ownDictionary;    // empty until painting begins
  engine::Color _currentColor{};
  bool _hasColor = false;       // whether _currentColor came from the map
  float _fakePosZ = 0;          // z covered since the last unit was spent
  float _denemePosZ = 0;        // world z where the last unit was spent (or painting began)
  float _defaultScale = 0.2f;   // paint sphere radius of a level-1 brush, world units
  float _moneyEarnFrequence = 1;  // seconds of contact per payment
  engine::Handle<PlayerStackController> _playerStackController;
  engine::Handle<engine::ParticleSystem> _splash;
  float _opacity = 0;           // paint opacity, 0.02..1, fixed for an area at its entry
};
