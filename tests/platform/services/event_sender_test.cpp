#include "platform/services/event_sender.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/services/event_cursor.h"
#include "platform/services/event_ids.h"
#include "platform/services/local_sdk_backend.h"
#include "platform/services/services.h"
#include "platform/services/settings_store.h"
#include "support/temp_data_folder.h"

namespace {

const std::string kSenderInstall = "0123456789abcdef0123456789abcdef";

// A transport that answers only when the test says so: no network, no threads.
struct FakeTransport : engine::HttpTransport {
  std::vector<engine::HttpRequest> posted;
  std::vector<engine::HttpResult> answers;
  std::uint64_t post(engine::HttpRequest request) override {
    request.id = posted.size() + 1;
    posted.push_back(request);
    return request.id;
  }
  std::vector<engine::HttpResult> takeResults() override { return std::exchange(answers, {}); }
  bool online = false;  // the network came back (the page's "online" event), told once
  bool backOnline() override { return std::exchange(online, false); }
  void answer(int status, std::string error = "") {
    answers.push_back(engine::HttpResult{posted.back().id, status, std::move(error), ""});
  }
};

std::string line(std::uint64_t sequence, const std::string& install = kSenderInstall) {
  return engine::stampEvent(R"({"event":"level_started","level":1})", engine::EventId{install, sequence}, 1798761600000) + "\n";
}

std::string lines(std::uint64_t first, std::uint64_t last) {
  std::string out;
  for (std::uint64_t s = first; s <= last; ++s) out += line(s);
  return out;
}

// The sequence numbers a body holds, in order.
std::vector<std::uint64_t> sequences(const std::string& body) {
  std::vector<std::uint64_t> out;
  for (std::size_t start = 0, end; (end = body.find('\n', start)) != std::string::npos; start = end + 1)
    out.push_back(engine::eventIdOf(body.substr(start, end - start))->sequence);
  return out;
}

std::vector<std::uint64_t> range(std::uint64_t first, std::uint64_t last) {
  std::vector<std::uint64_t> out;
  for (std::uint64_t s = first; s <= last; ++s) out.push_back(s);
  return out;
}

class EventSenderTest : public ::testing::Test {
 protected:
  std::unique_ptr<engine::EventSender> makeSender(engine::EventSender::Limits limits = {}) {
    auto transport = std::make_unique<FakeTransport>();
    fake = transport.get();
    return std::make_unique<engine::EventSender>(folder.path(), kSenderInstall, "http://127.0.0.1:9/insert", std::move(transport),
                                                 [this] { return now; }, limits);
  }
  std::uint64_t acknowledged() { return engine::EventCursor(folder.file("events_cursor.json")).acknowledged(kSenderInstall); }

  sd_test::TempDataFolder folder;
  std::int64_t now = 0;
  FakeTransport* fake = nullptr;
};

// The backlog goes in batches of at most the line cap, one in flight at a time, spaced out; each
// answered 2xx moves the cursor past its batch, and nothing is left afterwards.
TEST_F(EventSenderTest, SendsTheBacklogInBatchesAndMovesTheCursorAtEachAnswer) {
  folder.write("events.jsonl", lines(1, 1200));
  auto sender = makeSender();
  sender->update();
  ASSERT_EQ(fake->posted.size(), 1u);
  EXPECT_EQ(fake->posted[0].url, "http://127.0.0.1:9/insert");
  EXPECT_EQ(sequences(fake->posted[0].body), range(1, 500));
  sender->update();
  EXPECT_EQ(fake->posted.size(), 1u) << "one batch in flight at a time";
  fake->answer(200);
  sender->update();
  EXPECT_EQ(acknowledged(), 500u);
  EXPECT_EQ(fake->posted.size(), 1u) << "the next batch waits for the spacing";
  now += 1000;
  sender->update();
  ASSERT_EQ(fake->posted.size(), 2u);
  EXPECT_EQ(sequences(fake->posted[1].body), range(501, 1000));
  fake->answer(204);
  sender->update();
  now += 1000;
  sender->update();
  ASSERT_EQ(fake->posted.size(), 3u);
  EXPECT_EQ(sequences(fake->posted[2].body), range(1001, 1200));
  fake->answer(200);
  sender->update();
  now += 1000;
  sender->update();
  EXPECT_EQ(fake->posted.size(), 3u);
  EXPECT_EQ(acknowledged(), 1200u);
  EXPECT_EQ(sender->linesSent(), 1200u);
  EXPECT_FALSE(sender->busy());

  // A new line written later is found after the listener's call.
  { std::ofstream(folder.file("events.jsonl"), std::ios::app) << line(1201); }
  sender->eventAdded();
  sender->update();
  ASSERT_EQ(fake->posted.size(), 4u);
  EXPECT_EQ(sequences(fake->posted[3].body), range(1201, 1201));
}

// No answer, a time-out or a 500: the same lines again after a wait that doubles from 1 s to the
// 5-minute cap, and nothing is passed over; an answering server gets half the lines next time.
// A success resets the wait and the batch size.
TEST_F(EventSenderTest, RetriesTheSameLinesWithAWaitThatDoublesUpToItsCap) {
  folder.write("events.jsonl", lines(1, 40));
  engine::EventSender::Limits limits;
  limits.batchLines = 16;
  auto sender = makeSender(limits);
  sender->update();
  const std::int64_t expectedWaits[] = {1000, 2000, 4000, 8000, 16000, 32000, 64000, 128000, 256000, 300000, 300000};
  for (const std::int64_t wait : expectedWaits) {
    SCOPED_TRACE(wait);
    fake->answer(0, "Connection refused");
    sender->update();
    EXPECT_EQ(sender->nextTryAt(), now + wait);
    EXPECT_EQ(sender->lastProblem(), "Connection refused");
    const std::size_t posts = fake->posted.size();
    now += wait - 1;
    sender->update();
    EXPECT_EQ(fake->posted.size(), posts) << "not before the wait is over";
    now += 1;
    sender->update();
    ASSERT_EQ(fake->posted.size(), posts + 1);
    EXPECT_EQ(sequences(fake->posted.back().body), range(1, 16));
  }
  fake->answer(500);
  sender->update();
  now += 300000;
  sender->update();
  EXPECT_EQ(sequences(fake->posted.back().body), range(1, 8)) << "half the lines after a refusal";
  EXPECT_EQ(acknowledged(), 0u) << "nothing counted as sent";
  fake->answer(200);
  sender->update();
  EXPECT_EQ(sender->failuresInARow(), 0);
  EXPECT_EQ(sender->nextTryAt(), now + 1000);
  now += 1000;
  sender->update();
  EXPECT_EQ(sequences(fake->posted.back().body), range(9, 24)) << "the whole batch size again";
  EXPECT_EQ(acknowledged(), 8u);
}

// Offline, the waits grow; the network coming back ends the wait, even when it comes while a try
// is still in flight (that try's failure does not start a new wait). A page that hides sends at
// once whatever the wait.
TEST_F(EventSenderTest, TheNetworkComingBackAndThePageHidingEndTheWait) {
  folder.write("events.jsonl", lines(1, 3));
  auto sender = makeSender();
  sender->update();
  for (int i = 0; i < 4; ++i) {
    fake->answer(0, "the browser is offline");
    sender->update();
    now = sender->nextTryAt();
    sender->update();
  }
  ASSERT_EQ(fake->posted.size(), 5u);
  fake->online = true;
  sender->update();  // the fifth try is still in flight
  fake->answer(0, "the browser is offline");
  sender->update();
  ASSERT_EQ(fake->posted.size(), 6u) << "tried again at once, not after " << sender->nextTryAt() - now << " ms";
  fake->answer(200);
  sender->update();
  EXPECT_EQ(acknowledged(), 3u);

  folder.write("events.jsonl", lines(1, 5));
  sender->eventAdded();
  now += 1000;
  sender->update();
  fake->answer(0, "the browser is offline");
  sender->update();
  ASSERT_GT(sender->nextTryAt(), now);
  sender->sendNow();
  sender->update();
  ASSERT_EQ(fake->posted.size(), 8u);
  EXPECT_EQ(sequences(fake->posted.back().body), range(4, 5));
}

// The rotated files' unsent lines go first, in sequence order, after an acknowledged part; lines
// with no id, of another install, or damaged stay local; the byte cap holds.
TEST_F(EventSenderTest, ReadsRotatedFilesPastTheCursorAndSkipsWhatItMustNotSend) {
  folder.write("events.jsonl.1", "{\"event\":\"before ids\"}\n" + lines(1, 5));
  folder.write("events.jsonl.2", lines(6, 8) + line(3, "fedcba9876543210fedcba9876543210"));
  folder.write("events.jsonl", line(9) + "{\"event\":\"level_started\",\"id\":\"" + kSenderInstall + "-10\",\"ti\n" + line(11) +
                                   line(12).substr(0, 30));
  ASSERT_TRUE(engine::EventCursor(folder.file("events_cursor.json")).acknowledge({kSenderInstall, 3}));
  engine::EventSender::Limits limits;
  limits.batchBytes = 3 * line(4).size();
  auto sender = makeSender(limits);
  sender->update();
  EXPECT_EQ(sequences(fake->posted.back().body), (std::vector<std::uint64_t>{4, 5, 6}));
  fake->answer(200);
  sender->update();
  now += 1000;
  sender->update();
  EXPECT_EQ(sequences(fake->posted.back().body), (std::vector<std::uint64_t>{7, 8, 9}));
  fake->answer(200);
  sender->update();
  now += 1000;
  sender->update();
  EXPECT_EQ(sequences(fake->posted.back().body), (std::vector<std::uint64_t>{11}))
      << "the damaged line 10 and the unfinished 12 stay behind";
}

// Killed before the answer: the cursor never heard of the batch, so the next process sends the
// same lines again (the store drops the repeats); after an answer it goes on past them.
TEST_F(EventSenderTest, ABatchWithoutAnAnswerIsSentAgainByTheNextProcess) {
  folder.write("events.jsonl", lines(1, 3));
  std::string first;
  {
    auto killed = makeSender();
    killed->update();
    first = fake->posted.back().body;
  }
  auto next = makeSender();
  next->update();
  EXPECT_EQ(fake->posted.back().body, first);
  fake->answer(200);
  next->update();
  auto third = makeSender();
  third->update();
  EXPECT_TRUE(fake->posted.empty());
  EXPECT_FALSE(third->busy());
}

// The services start no sender without an endpoint (today's runs), nor before the player's
// consent; the switch in the settings starts and stops it; a run's --analytics-url implies it.
TEST(EventSending, WaitsForAnEndpointAndTheConsent) {
  sd_test::TempDataFolder folder;
  int transports = 0;
  engine::Services::setTransportFactory([&transports] {
    ++transports;
    return std::make_unique<FakeTransport>();
  });
  engine::Services::publisher().levelStarted(1);
  engine::Services::afterFrame();
  EXPECT_FALSE(engine::Services::sending());
  EXPECT_FALSE(folder.exists("settings.json")) << "with no endpoint the settings are not even read";

  engine::Services::setAnalyticsEndpoint({"http://127.0.0.1:9/", false});
  engine::Services::afterFrame();
  EXPECT_FALSE(engine::Services::sending());
  EXPECT_FALSE(folder.exists("events_cursor.json"));
  // Turned on: what was written while it was off stays local for good.
  engine::Services::setShareStatistics(true);
  const std::string install = nlohmann::json::parse(folder.read("event_ids.json"))["install"];
  EXPECT_EQ(engine::EventCursor(folder.file("events_cursor.json")).acknowledged(install), 1u);
  engine::Services::afterFrame();
  EXPECT_TRUE(engine::Services::sending());
  engine::Services::setShareStatistics(false);
  engine::Services::afterFrame();
  EXPECT_FALSE(engine::Services::sending());

  engine::Services::setAnalyticsEndpoint({"http://127.0.0.1:9/", true});
  engine::Services::afterFrame();
  EXPECT_TRUE(engine::Services::sending());
  EXPECT_EQ(transports, 2);
  engine::Services::setAnalyticsEndpoint({});
  engine::Services::setTransportFactory(nullptr);
  EXPECT_FALSE(engine::Services::sending());
}

}  // namespace
