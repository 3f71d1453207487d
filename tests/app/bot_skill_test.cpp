// The bot's three skills and --level N: each skill repeats exactly with its seed, the expert is
// the bot as it always was, the lower skills play differently and worse on average; a run that
// starts at level N reports level N first, on the scene the game itself would play for it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/bot/bot_skill.h"
#include "app/runners/level_start.h"
#include "app_fixture.h"
#include "support/temp_data_folder.h"

namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// Parses straight from the stream. If the file cannot be opened, the parser sees no input and
// throws.
nlohmann::json readJson(const fs::path& file) {
  std::ifstream in(file);
  return nlohmann::json::parse(in);
}

// A run of `levels` levels in its own data folder under `data`; the report, or null on failure.
nlohmann::json play(const sd_test::TempDataFolder& data, const std::string& name, Args extra, int levels = 3) {
  // The name picks both the report file and the data folder. Runs with different names start fresh
  // and apart, while a second run under the same name continues from the first one's save.
  const fs::path report = data.path() / (name + ".json");
  Args args = {"--headless", "--autoplay", "--levels", std::to_string(levels), "--data-dir", (data.path() / name).string(),
               "--report", report.string()};
  // The extra flags go last, and must not include --levels, --data-dir or --report, since a
  // repeated flag is refused.
  args.insert(args.end(), extra.begin(), extra.end());
  const sd_test::AppOutcome o = sd_test::runApp(args);
  EXPECT_EQ(o.code, 0) << o.err;
  // A failed run has already been recorded by the check above, so two null reports that compare
  // equal cannot make a test pass.
  return o.code == 0 ? readJson(report) : nlohmann::json();
}

TEST(BotSkill, EachSkillRepeatsWithItsSeedAndTheExpertIsTheDefaultBot) {
  sd_test::AssetCopy assets("bot_levels");
  sd_test::TempDataFolder data;
  const nlohmann::json plain = play(data, "plain", {});
  const nlohmann::json expert = play(data, "expert", {"--bot-skill", "expert"});
  // Compares the whole reports, hash included. Neither run gives a seed, so both use the default
  // one.
  EXPECT_EQ(plain, expert);
  for (const char* skill : {"average", "novice"}) {
    SCOPED_TRACE(skill);
    // The suffixes _a and _b give each run its own folder; with a shared one, the second run would
    // start from the first one's progress and differ.
    const nlohmann::json a = play(data, std::string(skill) + "_a", {"--bot-skill", skill, "--seed", "5"});
    const nlohmann::json b = play(data, std::string(skill) + "_b", {"--bot-skill", skill, "--seed", "5"});
    EXPECT_EQ(a, b) << "same skill, same seed, same run";
    EXPECT_NE(a["hash"], expert["hash"]) << "a lower skill plays differently";
  }
}

TEST(BotSkill, TheNoviceTakesFewerPickupsThanTheOthers) {
  sd_test::TempDataFolder data;
  // One total per skill over three seeds of two levels each, so a single lucky or unlucky level
  // weighs less.
  int pickups[3] = {0, 0, 0};
  const char* skills[3] = {"expert", "average", "novice"};
  for (int s = 0; s < 3; ++s)
    for (int seed = 1; seed <= 3; ++seed) {
      const nlohmann::json r = play(data, std::string(skills[s]) + std::to_string(seed),
                                    {"--bot-skill", skills[s], "--seed", std::to_string(seed)}, 2);
      for (const auto& level : r["levels"]) pickups[s] += level["pickups"].get<int>();
    }
  // Only the novice is compared with the others. Expert and average are not ranked against each
  // other here.
  EXPECT_GT(pickups[0], pickups[2]);
  EXPECT_GT(pickups[1], pickups[2]);
}

TEST(BotSkill, ModelsGrowWorseFromExpertToNovice) {
  using app::BotSkillLevel;
  const app::BotSkillModel e = app::BotSkillModel::of(BotSkillLevel::Expert);
  const app::BotSkillModel a = app::BotSkillModel::of(BotSkillLevel::Average);
  const app::BotSkillModel n = app::BotSkillModel::of(BotSkillLevel::Novice);
  // The expert's delay and chance of a worse gate are exactly zero, not just small, so it reacts
  // at once and never picks worse by chance.
  EXPECT_EQ(e.reactionFrames, 0);
  EXPECT_EQ(e.worseGateChance, 0.0f);
  EXPECT_LT(e.reactionFrames, a.reactionFrames);
  EXPECT_LT(a.reactionFrames, n.reactionFrames);
  EXPECT_LT(a.aimError, n.aimError);
  EXPECT_LT(a.worseGateChance, n.worseGateChance);
  EXPECT_LT(a.edgeMissChance, n.edgeMissChance);
  // The order turns round here: fewer purchases make a weaker bot, whereas a higher delay, error
  // or chance does.
  EXPECT_GT(a.maxPurchases, n.maxPurchases);
  // Each name must parse back to its own level, so a renamed skill has to change in both
  // directions.
  for (BotSkillLevel level : {BotSkillLevel::Expert, BotSkillLevel::Average, BotSkillLevel::Novice})
    EXPECT_EQ(app::BotSkill::parse(app::BotSkill::name(level)), level);
  // Names are matched with their case, so a capital letter gives no result.
  EXPECT_FALSE(app::BotSkill::parse("Expert"));
}

TEST(BotSkill, TheExpertAimsWhereItChoseAndALowerSkillLagsBehind) {
  app::BotSkill expert(app::BotSkillLevel::Expert, 9);
  app::BotSkill novice(app::BotSkillLevel::Novice, 9);
  for (int frame = 0; frame < 10; ++frame) {
    // The target jumps from -2 to 3 at frame 5, and the expert must return it exactly, in the same
    // frame and without any error added.
    EXPECT_EQ(expert.aim(frame < 5 ? -2.0f : 3.0f, 4.0f), frame < 5 ? -2.0f : 3.0f);
    const float aimed = novice.aim(frame < 5 ? -2.0f : 3.0f, 4.0f);
    // Frame 9 is the fifth frame with the new target at 3, and the novice's aim must still be on
    // the negative side.
    EXPECT_LT(aimed, 0.0f) << "the novice still steers to the lane it saw first, frame " << frame;
    EXPECT_GE(aimed, -4.0f);
  }
}

// A decision made once per thing (a pickup at the edge let go, the worse gate taken) belongs to
// that thing: one made after it was removed, wherever the heap puts it, is decided afresh, just
// as when the first one is still there.
TEST(BotSkill, AThingMadeAfterAnotherWasRemovedIsDecidedAfresh) {
  for (app::BotSkillLevel level : {app::BotSkillLevel::Average, app::BotSkillLevel::Novice}) {
    SCOPED_TRACE(app::BotSkill::name(level));
    app::BotSkill kept(level, 3);
    app::BotSkill replaced(level, 3);
    std::vector<std::shared_ptr<int>> all;
    for (int i = 0; i < 40; ++i) {
      all.push_back(std::make_shared<int>(i));
      auto one = std::make_shared<int>(i);  // freed at the end of the step, its memory free for the next
      const bool gate = i % 2 == 1;
      auto choice = [gate](app::BotSkill& skill, const std::shared_ptr<int>& thing) {
        return gate ? skill.gateSide(thing, 1.0f) : skill.notices(thing, 9.0f) ? 1.0f : 0.0f;
      };
      const float keptChoice = choice(kept, all.back());
      EXPECT_EQ(choice(replaced, one), keptChoice) << "thing " << i;
      EXPECT_EQ(choice(kept, all.back()), keptChoice) << "decided once, thing " << i;
      EXPECT_EQ(choice(replaced, one), keptChoice) << "decided once, thing " << i;
    }
  }
}

// Level number -> build index, in a build of boot, additive and 10 levels looping back to 5.
TEST(LevelStart, LevelsMapToTheSceneTheGamePlaysThem) {
  struct Case {
    int level, index;
  };
  // Levels 1 to 10 use index level + 1. After that the loop covers indices 5 to 11, seven scenes,
  // so level 17 is the loop's last (11), and 18 and 25 both come back to 5.
  for (const Case& c : {Case{1, 2}, Case{10, 11}, Case{11, 5}, Case{17, 11}, Case{18, 5}, Case{25, 5}})
    EXPECT_EQ(app::LevelStart::buildIndexOf(c.level, 12, 5), c.index) << "level " << c.level;
  // Index 40 lies outside the 12 scenes, so the loop starts at index 2 and is ten long: level 11
  // is at 2, and level 14, three further on, at 5.
  EXPECT_EQ(app::LevelStart::buildIndexOf(14, 12, 40), 5) << "a loop start that is no level: the first level";
}

TEST(LevelStart, AnAutoplayRunFromLevelNReportsLevelNFirstAndKeepsTheMoneyOfTheGivenSave) {
  sd_test::TempDataFolder data;
  const nlohmann::json first = play(data, "save", {}, 1);
  const double money = first["levels"][0]["money"].get<double>();
  // Uses the name "save" again, so this run finds the money left by the first one. Only the level
  // is overridden.
  const nlohmann::json later = play(data, "save", {"--level", "7"}, 1);
  ASSERT_EQ(later["levels"].size(), 1u);
  EXPECT_EQ(later["levels"][0]["level"], 7);
  // Level 7 is in the first pass through the build, so its scene is 7 + 1 = 8.
  EXPECT_EQ(later["levels"][0]["scene"], 8);
  EXPECT_EQ(later["levels"][0]["moneyBefore"].get<double>(), money) << "the save's money is kept";

  // A new name means an empty data folder, so the money must start at zero even though the level
  // does not start at 1.
  const nlohmann::json fresh = play(data, "fresh", {"--level", "7"}, 1);
  EXPECT_EQ(fresh["levels"][0]["level"], 7);
  EXPECT_EQ(fresh["levels"][0]["moneyBefore"].get<double>(), 0.0) << "a fresh save";
}

TEST(LevelStart, ATraceRecordedFromLevelNReplaysFromLevelN) {
  sd_test::TempDataFolder data;
  const fs::path trace = data.path() / "run.trace";
  const nlohmann::json recorded =
      play(data, "recorded", {"--level", "4", "--bot-skill", "average", "--record", trace.string()}, 1);
  const fs::path again = data.path() / "again.json";
  // The starting level is not passed, and could not be, as --level is refused together with
  // --replay. It has to come from the trace.
  const sd_test::AppOutcome o = sd_test::runApp({"--headless", "--replay", trace.string(), "--data-dir",
                                                 (data.path() / "replayed").string(), "--report", again.string()});
  ASSERT_EQ(o.code, 0) << o.err;
  EXPECT_EQ(readJson(again), recorded);
  EXPECT_EQ(recorded["levels"][0]["level"], 4);
}

TEST(RunReport, LevelEntriesCarryTheBalanceFields) {
  sd_test::TempDataFolder data;
  const nlohmann::json r = play(data, "fields", {}, 3);
  ASSERT_EQ(r["levels"].size(), 3u);
  // A new save starts with no money, so the first level's moneyBefore must be 0.
  double before = 0;
  for (const auto& level : r["levels"]) {
    SCOPED_TRACE(level.dump());
    EXPECT_EQ(level["moneyBefore"].get<double>(), before) << "money carries from level to level";
    // Updated only after the comparison above, so each entry is checked against the end of the one
    // before it.
    before = level["money"].get<double>();
    EXPECT_TRUE(level["paintStacks"].is_array());
    // The multiplier is checked for wins alone. A lost level is left free to report another value.
    if (level["result"] == "win") {
      EXPECT_GE(level["multiplier"].get<double>(), 1.0);
    }
    const auto& u = level["upgrades"];
    // The upgrades start at level 1 each, hence the 3. The sum is a lower bound, because upgrades
    // bought before an earlier level stay in it: after two purchases it is 5, whichever level they
    // were made in.
    EXPECT_GE(u["power"].get<int>() + u["speed"].get<int>() + u["income"].get<int>(), 3 + level["bought"].get<int>());
  }
}

}  // namespace
