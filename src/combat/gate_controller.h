#pragma once
// One skill gate of a pair: shows its skill's name and amount (a red fog panel while the amount is
// negative), grows by the bullet power with each bullet hit, and grants its skill through
// OnUseSkill when the player runs through it, then goes.
#include "game/skill_types.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/template.h"
#include "platform/core/type_registry.h"
#include "platform/fx/mesh_renderer.h"
#include "platform/math/color.h"
#include "platform/ui/text_mesh.h"

class GateController : public engine::Component {
 public:
  using SkillTypes = ::SkillTypes;

  static void reflect(engine::Fields<GateController>& f);

  static constexpr engine::Color kNegativeFogColor{1.0f, 0.07f, 0.06f, 1.0f};
  static constexpr float kPulseScale = 1.05f;
  static constexpr float kPulseDuration = 0.07f;  // seconds, each way
  static constexpr float kFloatingTextLife = 1.0f; // seconds
  static constexpr float kFloatingTextMinHeight = 1.5f;
  static constexpr float kFloatingTextMaxHeight = 2.0f;

  // Redraws the amount label ("+12", "+0", "-5") and the fog colour from the amount.
  void SetSkillAmountText();
  // A bullet hit: the pulse, a floating "+<amount>" and the amount grows.
  void IncreaseSkillAmountOnBulletHit(float skillIncreaseAmount);
  // The player took this gate: OnUseSkill with the unrounded amount, and the gate goes.
  void UseSkill();

  SkillTypes SkillType() const { return _skillType; }
  float SkillAmount() const { return _skillAmount; }
  engine::Color StartColor() const { return _startColor; }

 private:
  // Lifecycle steps, called by the world only.
  void awake() override;

  static const char* SkillName(SkillTypes type);

  SkillTypes _skillType = SkillTypes::Range;
  float _skillAmount = 0;                          // may be negative; bullets raise it
  engine::Handle<engine::TextMesh> _skillAmountText;
  engine::Handle<engine::TextMesh> _skillNameText;
  engine::TemplateRef _skillParticleText;          // floating text with a label among its children
  engine::Handle<engine::MeshRenderer> _gateFogMesh;
  engine::Color _startColor = engine::Color::white();  // the fog's colour as the level was built
};
