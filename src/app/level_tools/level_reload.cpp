/*
 * Replaces a running level with a freshly read one in the order open, check, prepare, switch. The
 * steps that can refuse work on the new source while the world still uses the old one, so a
 * refusal leaves the scene source as it was. Refusals share one lambda, which writes the whole
 * detail to the stream but puts only its first line on screen.
 */
#include "app/level_tools/level_reload.h"

#include "app/runners/app_version.h"
#include "app/level_tools/level_validator.h"
#include "flow/level_build.h"
#include "platform/core/world.h"
#include "platform/data/json_scene_source.h"
#include "platform/math/color.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/widget.h"

namespace app {

bool LevelReload::reload(std::ostream& err) {
  const int index = world_.activeSceneBuildIndex();
  auto refuse = [&](const std::string& why, const std::string& detail) {
    err << AppVersion::name() << ": F5: " << why << (detail.empty() ? "" : ":\n" + detail) << "\n";
    show("NOT RELOADED: " + why + (detail.empty() ? "" : "\n" + detail.substr(0, detail.find('\n'))));
    return false;
  };
  if (!LevelBuild::isLevelIndex(world_, index)) return refuse("no level is being played", "");

  std::string error;
  std::shared_ptr<engine::JsonSceneSource> fresh = engine::JsonSceneSource::create(assets_, error);
  if (!fresh) return refuse("the build list does not load, the old level keeps running", error);
  if (index >= fresh->sceneCount()) return refuse("the new build has no scene " + std::to_string(index), "");
  const std::string path = fresh->scenePath(index);
  std::string problems;
  // Warning lines count here as well, so a level that draws nothing but a warning is still
  // refused.
  for (const std::string& line : LevelValidator::check({path}, assets_)) problems += line + "\n";
  // Prepared only when the check found nothing; its error then takes the place of the problem
  // list.
  if (problems.empty() && !fresh->prepare(index, error)) problems = error;
  if (!problems.empty()) {
    if (problems.back() == '\n') problems.pop_back();
    return refuse(path + " does not validate, the old level keeps running", problems);
  }
  // The old source is retired before current_ is overwritten, otherwise this class would drop its
  // hold on it while the old scene is still there.
  retired_.push_back(current_);
  current_ = fresh;
  world_.setSceneSource(fresh);
  world_.loadScene(index);
  message_.clear();
  err << AppVersion::name() << ": F5: reloaded " << path << "\n";
  return true;
}

// A red panel across the top of the screen, in the running scene (the next level load clears it).
void LevelReload::show(const std::string& text) {
  message_ = text;
  engine::GameObject* root = world_.createObject("Reload Message");
  root->addComponent<engine::Canvas>();
  engine::GameObject* panel = world_.createObject("Panel", root);
  engine::Widget* area = panel->addComponent<engine::Widget>();
  area->setSize({1040, 260});
  area->setAnchoredPosition({0, 760});
  panel->addComponent<engine::Image>()->setColor(engine::Color{0.6f, 0.05f, 0.05f, 0.9f});
  engine::GameObject* label = world_.createObject("Text", panel);
  label->addComponent<engine::Widget>()->setSize({1000, 240});
  engine::Text* words = label->addComponent<engine::Text>();
  words->setText(text);
  words->setFontSize(34);
  words->setColor(engine::Color::white());
  world_.destroy(root, kMessageSeconds);
}

}  // namespace app
