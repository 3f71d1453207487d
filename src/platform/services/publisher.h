#pragma once
// The publisher's SDK as the game sees it: level progress events, remote configuration and the
// settings/privacy view.
#include <functional>
#include <string_view>

namespace engine {

class Publisher {
 public:
  virtual ~Publisher() = default;
  virtual void levelStarted(int level) = 0;
  virtual void levelCompleted(int level) = 0;
  virtual void levelFailed(int level) = 0;
  // The remote value under `key`, or `defaultValue` when there is none.
  virtual float remoteConfigFloat(std::string_view key, float defaultValue) = 0;
  // Opens the settings/privacy view: calls the hook the UI installed (nothing without one).
  virtual void showSettingsView() = 0;
  virtual void setSettingsViewHook(std::function<void()> hook) = 0;
};

}  // namespace engine
