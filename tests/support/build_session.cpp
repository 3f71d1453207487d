/*
 * Sets up a headless run in a fixed order: progress file, scene source, resources, pointer script,
 * boot. A source or resource failure is reported and ends the constructor early, so runner_ can be
 * null. booted() and step() allow for that, while world() and runner() need a runner.
 */
#include "support/build_session.h"

#include <gtest/gtest.h>

#include <utility>

#include "support/player_rig.h"

namespace sd_test {

BuildSession::BuildSession(Options options) {
  const std::string root = options.assetRoot.empty() ? assetRoot() : options.assetRoot;
  if (!options.record.is_null()) data_.write("Persist Tolvera", options.record.dump());
  std::string error;
  source_ = engine::JsonSceneSource::create(root, error);
  if (!source_) {
    ADD_FAILURE() << "the build list does not load:\n" << error;
    return;
  }
  runner_ = std::make_unique<engine::HeadlessRunner>(source_);
  if (!source_->loadResources(runner_->world().resources(), error)) {
    ADD_FAILURE() << "the resources do not load:\n" << error;
    return;
  }
  runner_->world().input().setSource(&script_);
  // Queued before boot, so the script is in place for the first frame.
  script_.playNext(std::move(options.script));
  if (!runner_->boot()) ADD_FAILURE() << root << ": " << runner_->error();
}

BuildSession::~BuildSession() = default;

bool BuildSession::step() {
  if (!runner_ || !runner_->step()) {
    ADD_FAILURE() << (runner_ ? runner_->error() : std::string("no runner"));
    return false;
  }
  return true;
}

bool BuildSession::run(int frames) {
  for (int i = 0; i < frames; ++i)
    if (!step()) return false;
  return true;
}

}  // namespace sd_test
