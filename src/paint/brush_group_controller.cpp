/*
 * Decides which brush model is visible and keeps the paint values of all models current. Awake
 * records the direct children, and their order gives the indices that CheckBrushEvolution carries.
 * A request passes through BrushEvolation, which delays the effect and then the swap by ShowOnly.
 * PaintSequence takes a separate path to every recorded model, hidden ones included, so one shown
 * later already has its values.
 */
#include "paint/brush_group_controller.h"

#include "game/event_manager.h"
#include "game/player_anchor.h"
#include "game/tolvera.h"
#include "paint/brush_controller.h"
#include "effects/particle_manager.h"

void BrushGroupController::awake() {
  _player = engine::handleOf(gameObject().getComponentInParent<PlayerAnchor>());
  _brushes.clear();
  for (engine::GameObject* child : gameObject().children()) _brushes.push_back(child->handle());
}

void BrushGroupController::onEnable() {
  EventManager::CheckBrushEvolution.subscribe(this, &BrushGroupController::BrushEvolation);
  EventManager::PaintSequence.subscribe(this, &BrushGroupController::CalculateOpacity);
}

// Mirrors onEnable exactly, so that a disabled group gets no events and re-enabling doesn't
// subscribe it twice.
void BrushGroupController::onDisable() {
  EventManager::CheckBrushEvolution.unsubscribe(this, &BrushGroupController::BrushEvolation);
  EventManager::PaintSequence.unsubscribe(this, &BrushGroupController::CalculateOpacity);
}

void BrushGroupController::BrushEvolation(int index) {
  // An index the group has no model for (too few models in the level) asks for nothing.
  if (index < 0 || static_cast<std::size_t>(index) >= _brushes.size()) return;
  const engine::GameObject* wanted = _brushes[static_cast<std::size_t>(index)].get();
  // A model that is already shown needs no swap, so neither the effect nor the event is repeated.
  if (!wanted || wanted->activeSelf()) return;
  // The routines run on this component and stop with its object, which the captured this relies
  // on. The effect comes at 0.1 seconds and the swap at 0.18, while OnBrushEvolve is raised at
  // once, before the new model is visible.
  startRoutine(TolveraStudio::Tolvera::WaitAndAction(kEffectDelay, [this] {
    ParticleManager* effects = ParticleManager::Instance(world());
    PlayerAnchor* player = _player.get();
    if (effects) effects->SpawnEvolveParticle(transform().position(), player ? &player->gameObject() : nullptr);
  }));
  startRoutine(TolveraStudio::Tolvera::WaitAndAction(kSwapDelay, [this, index] { ShowOnly(index); }));
  if (EventManager::OnBrushEvolve.hasSubscribers()) EventManager::OnBrushEvolve.raise();
}

// The index is used unchecked here, so callers must test its range first, as BrushEvolation does.
void BrushGroupController::ShowOnly(int index) {
  for (const auto& brush : _brushes)
    if (engine::GameObject* model = brush.get()) model->setActive(false);
  if (engine::GameObject* model = _brushes[static_cast<std::size_t>(index)].get()) model->setActive(true);
}

void BrushGroupController::CalculateOpacity(float fillAmount) {
  // Bounded by both counts, since children may have been added or removed after awake recorded
  // them.
  for (std::size_t i = 0; i < gameObject().childCount() && i < _brushes.size(); ++i) {
    engine::GameObject* model = _brushes[i].get();
    BrushController* brush = model ? model->getComponent<BrushController>() : nullptr;
    if (brush) brush->SetOpacityNRadius(fillAmount);
  }
}
