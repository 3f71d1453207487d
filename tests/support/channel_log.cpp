/*
 * Subscribes one handler per channel while enabled. Each handler raises its channel's count, and
 * the pickup and skill handlers also keep what was passed. onEnable and onDisable must list the
 * same pairs, or a channel would keep a listener after the component is disabled.
 */
#include "support/channel_log.h"

#include "game/event_manager.h"

namespace sd_test {

void ChannelLog::onEnable() {
  EventManager::OnCollectable.subscribe(this, &ChannelLog::Collected);
  EventManager::OnUseSkill.subscribe(this, &ChannelLog::Skill);
  EventManager::OnIncomeChange.subscribe(this, &ChannelLog::IncomeChanged);
  EventManager::PaintSequence.subscribe(this, &ChannelLog::Paint);
  EventManager::OnExitPaintSequence.subscribe(this, &ChannelLog::ExitPaint);
  EventManager::OnGameStart.subscribe(this, &ChannelLog::Started);
}

void ChannelLog::onDisable() {
  EventManager::OnCollectable.unsubscribe(this, &ChannelLog::Collected);
  EventManager::OnUseSkill.unsubscribe(this, &ChannelLog::Skill);
  EventManager::OnIncomeChange.unsubscribe(this, &ChannelLog::IncomeChanged);
  EventManager::PaintSequence.unsubscribe(this, &ChannelLog::Paint);
  EventManager::OnExitPaintSequence.unsubscribe(this, &ChannelLog::ExitPaint);
  EventManager::OnGameStart.unsubscribe(this, &ChannelLog::Started);
}

void ChannelLog::Collected(engine::GameObject* object, engine::Color color) {
  ++counts["OnCollectable"];
  // Keeps a handle in place of the raw pointer, since the log may outlast the pickup. A null
  // object is stored as an empty handle, so pickups still grows with the count.
  pickups.push_back({object ? object->handle() : engine::Handle<engine::GameObject>(), color});
}

void ChannelLog::Skill(SkillTypes type, float amount) {
  ++counts["OnUseSkill"];
  skills.emplace_back(type, amount);
}

}  // namespace sd_test
