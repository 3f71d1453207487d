/*
 * Ties the names used in scene data to C++ component types and methods. registerInterfaceTypes is
 * the entry point: it adds the types to the registry it is given, then has registerSceneMethods
 * add the callable methods to the shared MethodRegistry. The strings are lookup keys, so renaming
 * a class or method in C++ must leave its string alone unless the scene data changes too.
 */
#include "ui/register_interface_types.h"

#include "platform/core/type_registry.h"
#include "platform/ui/method_registry.h"
#include "camera/camera_controller.h"
#include "ui/end_game_ui_manager.h"
#include "ui/in_game_ui_manager.h"
#include "shop/incremental_manager.h"
#include "ui/leaderboard/leader_board_controller.h"
#include "ui/settings_view_panel.h"
#include "ui/spinner.h"

namespace {
void registerSceneMethods() {
  using engine::MethodRegistry;
  MethodRegistry::add<IncrementalManager>("IncreaseStamina", &IncrementalManager::IncreaseStamina);
  MethodRegistry::add<IncrementalManager>("IncreaseSpeed", &IncrementalManager::IncreaseSpeed);
  MethodRegistry::add<IncrementalManager>("IncreaseIncome", &IncrementalManager::IncreaseIncome);
  MethodRegistry::add<InGameUIManager>("SetVibration", &InGameUIManager::SetVibration);
  MethodRegistry::add<InGameUIManager>("SetSound", &InGameUIManager::SetSound);
  MethodRegistry::add<InGameUIManager>("DirectPrivacy", &InGameUIManager::DirectPrivacy);
  MethodRegistry::add<EndGameUIManager>("SetFillAmount", &EndGameUIManager::SetFillAmount);
  // PlayLeaderAnim calls SetLeaderNames itself, so scene data that calls both draws two sets of
  // names.
  MethodRegistry::add<LeaderBoardController>("SetLeaderNames", &LeaderBoardController::SetLeaderNames);
  MethodRegistry::add<LeaderBoardController>("PlayLeaderAnim", &LeaderBoardController::PlayLeaderAnim);
  MethodRegistry::add<LeaderBoardController>("TweenPlayerOrder", &LeaderBoardController::TweenPlayerOrder);
  // The statistics switch of this panel has no entry, because buildShareRow attaches its click in
  // code.
  MethodRegistry::add<SettingsViewPanel>("Close", &SettingsViewPanel::Close);
}
}  // namespace

void registerInterfaceTypes(engine::TypeRegistry& registry) {
  registry.addComponent<IncrementalManager>("IncrementalManager");
  registry.addComponent<InGameUIManager>("InGameUIManager");
  registry.addComponent<EndGameUIManager>("EndGameUIManager");
  registry.addComponent<LeaderBoardController>("LeaderBoardController");
  registry.addComponent<SettingsViewPanel>("SettingsViewPanel");
  registry.addComponent<CameraController>("CameraController");
  registry.addComponent<Spinner>("Spinner");
  registerSceneMethods();
}
