/*
 * Runs a skill gate from its first label to its removal. awake draws the starting amount, each
 * bullet hit raises the amount and redraws it, and UseSkill announces the final amount and
 * destroys the gate. The label and the fog colour both derive from _skillAmount, so a change to it
 * must be followed by SetSkillAmountText.
 */
#include "combat/gate_controller.h"

#include "game/event_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/data/field_codec.h"
#include "platform/fx/haptics.h"
#include "platform/fx/sounds.h"
#include "platform/text/number_format.h"
#include "platform/tween/tweens.h"

void GateController::reflect(engine::Fields<GateController>& f) {
  f.field("_skillType", &GateController::_skillType)
      .field("_skillAmount", &GateController::_skillAmount)
      .field("_skillAmountText", &GateController::_skillAmountText)
      .field("_skillNameText", &GateController::_skillNameText)
      .field("_skillParticleText", &GateController::_skillParticleText)
      .field("_gateFogMesh", &GateController::_gateFogMesh);
}

const char* GateController::SkillName(SkillTypes type) {
  for (const auto& [name, value] : engine::EnumNames<SkillTypes>::names)
    if (value == type) return name;
  return "";
}

void GateController::awake() {
  // Read before SetSkillAmountText recolours the fog; the other way round, a gate that starts
  // negative would remember red as its normal colour.
  if (engine::MeshRenderer* fog = _gateFogMesh.get()) _startColor = fog->material()->color();
  SetSkillAmountText();
  if (engine::TextMesh* name = _skillNameText.get()) name->setText(SkillName(_skillType));
}

void GateController::SetSkillAmountText() {
  // Zero counts as positive: a gate at -1 hit with power 1 reaches 0 and gets its start colour
  // back.
  bool negative = _skillAmount < 0;
  if (engine::MeshRenderer* fog = _gateFogMesh.get()) fog->material()->setColor(negative ? kNegativeFogColor : _startColor);
  if (engine::TextMesh* label = _skillAmountText.get())
    label->setText(engine::formatComposite("{0}{1:0}", negative ? "" : "+", _skillAmount));
}

void GateController::IncreaseSkillAmountOnBulletHit(float skillIncreaseAmount) {
  world().system<engine::Sounds>().play(engine::SoundCue::Tick);
  auto& tweens = world().system<engine::Tweens>();
  // Ends a pulse still running, so quick hits do not leave several scale tweens pulling at the
  // same gate.
  tweens.kill(gameObject());
  // The callback holds a handle, not a pointer, because the gate may be gone before the first half
  // of the pulse ends.
  engine::Handle<engine::GameObject> self = gameObject().handle();
  tweens.scaleTo(gameObject(), kPulseScale, kPulseDuration).onComplete([self] {
    if (engine::GameObject* gate = self.get()) gate->world().system<engine::Tweens>().scaleTo(gate, 1.0f, kPulseDuration);
  });

  if (_skillParticleText) {
    engine::Random& random = world().random();
    // The x of a point in the unit circle, so the text appears at most 1 unit to either side of
    // the gate.
    float sideways = random.insideUnitCircle().x;
    float height = random.range(kFloatingTextMinHeight, kFloatingTextMaxHeight);
    engine::Vec3 at = transform().position() + engine::Vec3{sideways, 0, 0} + engine::Vec3{0, height, 0};
    engine::GameObject* floating = world().instantiate(*_skillParticleText, at, engine::Quat::identity(), nullptr);
    world().destroy(floating, kFloatingTextLife);
    if (auto* label = floating->getComponentInChildren<engine::TextMesh>())
      label->setText(engine::formatComposite("+{0:F1}", skillIncreaseAmount));
  }

  // Outside the block above, so the amount grows even when no floating text is set.
  _skillAmount += skillIncreaseAmount;
  SetSkillAmountText();
}

void GateController::UseSkill() {
  world().system<engine::Haptics>().medium();
  // Raised while the gate still exists; its tweens are then stopped before the object they scale
  // is destroyed.
  if (EventManager::OnUseSkill.hasSubscribers()) EventManager::OnUseSkill.raise(_skillType, _skillAmount);
  world().system<engine::Tweens>().kill(gameObject());
  world().destroy(&gameObject());
}
