// The remote values fetched at a run's start through a fake transport (no network, no waiting):
// the run never waits for the answer, and an answer takes effect at the next level start only.
#include "platform/services/remote_fetch.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/headless/code_scene_source.h"
#include "platform/headless/headless_runner.h"
#include "platform/services/services.h"
#include "support/temp_data_folder.h"

namespace {

constexpr const char* kKey = "PaintSwerveSlowMultiplier";
constexpr const char* kUrl = "http://values.test/remote_config.json";

// What passes over the fake wire: the requests posted, and the answers the test lets through.
struct Wire {
  int transportsMade = 0;
  std::vector<engine::HttpRequest> posted;
  std::vector<engine::HttpResult> answers;
  int polls = 0;
};

class FakeTransport : public engine::HttpTransport {
 public:
  explicit FakeTransport(Wire& wire) : wire_(wire) {}
  std::uint64_t post(engine::HttpRequest request) override {
    request.id = wire_.posted.size() + 1;
    wire_.posted.push_back(request);
    return request.id;
  }
  std::vector<engine::HttpResult> takeResults() override {
    ++wire_.polls;
    return std::exchange(wire_.answers, {});
  }

 private:
  Wire& wire_;
};

// A level's reader of the value, as the player reads it when it is made; and its way out: the
// level asks for the next scene from inside a frame, as the game's buttons do.
struct Reader : engine::Component {
  inline static std::vector<float> read;
  inline static int nextScene = -1;
  void awake() override { read.push_back(engine::Services::publisher().remoteConfigFloat(kKey, 3.4f)); }
  void update(float) override {
    if (nextScene < 0) return;
    world().loadScene(nextScene);
    nextScene = -1;
  }
};

class RemoteFetchTest : public ::testing::Test {
 protected:
  RemoteFetchTest() {
    Reader::read.clear();
    Reader::nextScene = -1;
    folder.write("remote_config.json", R"({"PaintSwerveSlowMultiplier":2.5})");
    engine::Services::setTransportFactory([this] {
      ++wire.transportsMade;
      return std::make_unique<FakeTransport>(wire);
    });
    auto source = std::make_shared<engine::CodeSceneSource>();
    for (const char* name : {"level_1", "level_2", "level_3"})
      source->add(name, [](engine::World&, engine::GameObject* root) {
        root->addComponent<Reader>();
        return root;
      });
    runner = std::make_unique<engine::HeadlessRunner>(source);
  }
  ~RemoteFetchTest() override {
    runner.reset();
    engine::Services::setRemoteEndpoint({});
    engine::Services::setTransportFactory(nullptr);
  }

  void answer(int status, std::string body, std::string error = {}) {
    ASSERT_EQ(wire.posted.size(), 1u);
    wire.answers.push_back({wire.posted[0].id, status, std::move(error), std::move(body)});
  }
  // The level ends and the next one starts, as a button press does it.
  void nextLevel(int scene) {
    Reader::nextScene = scene;
    ASSERT_TRUE(runner->run(2)) << runner->error();
  }

  sd_test::TempDataFolder folder;
  Wire wire;
  std::unique_ptr<engine::HeadlessRunner> runner;
};

TEST_F(RemoteFetchTest, AnAnswerThatComesMidLevelTakesEffectAtTheNextLevelStartOnly) {
  engine::Services::setRemoteEndpoint({kUrl});
  ASSERT_TRUE(runner->boot());
  ASSERT_TRUE(runner->run(1));
  ASSERT_EQ(wire.posted.size(), 1u) << "fetched at the first frame";
  EXPECT_EQ(wire.posted[0].url, kUrl);
  EXPECT_EQ(wire.posted[0].method, "GET");
  EXPECT_EQ(wire.posted[0].timeoutMilliseconds, engine::RemoteFetch::kTimeoutMilliseconds);
  EXPECT_GT(wire.posted[0].keptBodyBytes, engine::RemoteValues::kFileLimit);

  answer(200, R"({"PaintSwerveSlowMultiplier":6})");
  ASSERT_TRUE(runner->run(30));
  engine::RemoteValues& values = *engine::Services::remoteValues();
  EXPECT_TRUE(values.waiting());
  EXPECT_EQ(values.get(kKey, 3.4f), 2.5f) << "mid-level the level's values hold";
  EXPECT_NE(folder.read("remote_config.json").find("\"PaintSwerveSlowMultiplier\":6,\"received\":"), std::string::npos)
      << "the answer is kept at once, for the next start";

  nextLevel(1);
  nextLevel(2);
  EXPECT_EQ(Reader::read, (std::vector<float>{2.5f, 6.0f, 6.0f}));
  EXPECT_EQ(wire.posted.size(), 1u) << "one fetch a run";
  EXPECT_EQ(wire.transportsMade, 1);
  const int polls = wire.polls;
  ASSERT_TRUE(runner->run(5));
  EXPECT_EQ(wire.polls, polls) << "the transport goes once the answer is in";
  EXPECT_TRUE(folder.warnings().empty());
}

// No answer for many frames, then a time-out: every frame ran meanwhile and the level started by
// the values held, which stay; one quiet line says why.
TEST_F(RemoteFetchTest, ATimeOutNeverHoldsTheStartAndKeepsTheValues) {
  engine::Services::setRemoteEndpoint({kUrl});
  ASSERT_TRUE(runner->boot());
  ASSERT_TRUE(runner->run(120));
  EXPECT_EQ(runner->world().frameCount(), 120u);
  EXPECT_EQ(Reader::read, (std::vector<float>{2.5f}));
  answer(0, "", "no answer within 3 s");
  nextLevel(1);
  EXPECT_EQ(Reader::read, (std::vector<float>{2.5f, 2.5f}));
  const std::vector<std::string> info = folder.log().texts(engine::log::Level::Info);
  ASSERT_EQ(info.size(), 1u);
  EXPECT_NE(info[0].find("no answer within 3 s"), std::string::npos) << info[0];
  EXPECT_TRUE(folder.warnings().empty());
}

TEST_F(RemoteFetchTest, AMalformedAnswerKeepsTheValuesWithOneWarning) {
  engine::Services::setRemoteEndpoint({kUrl});
  ASSERT_TRUE(runner->boot());
  ASSERT_TRUE(runner->run(1));
  answer(200, R"({"PaintSwerveSlowMultiplier":)");
  nextLevel(1);
  nextLevel(2);
  EXPECT_EQ(Reader::read, (std::vector<float>{2.5f, 2.5f, 2.5f}));
  ASSERT_EQ(folder.warnings().size(), 1u);
  EXPECT_NE(folder.warnings()[0].find(kUrl), std::string::npos) << folder.warnings()[0];
  EXPECT_EQ(folder.read("remote_config.json"), R"({"PaintSwerveSlowMultiplier":2.5})");
}

// A recorded run plays by the values it started with to its end; the next start has the answer.
TEST_F(RemoteFetchTest, ARunThatHoldsItsValuesKeepsTheAnswerForTheNextStart) {
  engine::Services::setRemoteEndpoint({kUrl, true});
  ASSERT_TRUE(runner->boot());
  ASSERT_TRUE(runner->run(1));
  answer(200, R"({"PaintSwerveSlowMultiplier":6})");
  nextLevel(1);
  nextLevel(2);
  EXPECT_EQ(Reader::read, (std::vector<float>{2.5f, 2.5f, 2.5f}));
  EXPECT_EQ(engine::RemoteValues(folder.path()).get(kKey, 3.4f), 6.0f);
}

TEST_F(RemoteFetchTest, WithoutAnAddressNothingIsFetched) {
  ASSERT_TRUE(runner->boot());
  nextLevel(1);
  EXPECT_EQ(wire.transportsMade, 0);
  EXPECT_EQ(Reader::read, (std::vector<float>{2.5f, 2.5f}));
}

}  // namespace
