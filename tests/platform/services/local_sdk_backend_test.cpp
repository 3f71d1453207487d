/*
 * Runs the local backend, which stands in for analytics, tracking consent, remote config and the
 * settings view, against a temporary data folder and checks what it leaves on disk, in memory and
 * in the log. Event calls go in through the backend or through Services and come out as lines of
 * events.jsonl, compared after their stamps are removed. Remote config goes the other way, from a
 * file the test writes to the value returned. Failures are produced by swapping entries in the
 * table of file system calls. The last two tests cover moving a full events file aside and syncing
 * it before a save.
 */
#include "platform/services/local_sdk_backend.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/atomic_file.h"
#include "platform/services/events_file.h"
#include "platform/services/file_system_calls.h"
#include "platform/services/services.h"
#include "support/event_stamps.h"
#include "support/temp_data_folder.h"

namespace {

using engine::TrackingAuthorization;

// Appends one word per callback to a single string, so comparing that string checks which callback
// ran and also that no second one followed it.
class RecordingListener : public engine::TrackingAuthorizationListener {
 public:
  void onNotDetermined() override { calls += "not determined;"; }
  void onRestricted() override { calls += "restricted;"; }
  void onDenied() override { calls += "denied;"; }
  void onAuthorized() override { calls += "authorized;"; }
  std::string calls;
};

class LocalSdkBackendTest : public ::testing::Test {
 protected:
  // Declared before the backend, since the backend's initializer uses its path; members are
  // destroyed in reverse order, so the folder also outlives the backend.
  sd_test::TempDataFolder folder;
  engine::LocalSdkBackend backend{folder.path()};
};

TEST_F(LocalSdkBackendTest, EachEventIsOneCompactJsonLine) {
  backend.initialize();
  backend.levelStarted(3);
  backend.levelCompleted(4);
  // A negative level goes through unchanged: the backend writes the number it is given and does
  // not check its range.
  backend.levelFailed(-1);
  EXPECT_EQ(sd_test::withoutStamps(folder.read("events.jsonl")),
            "{\"event\":\"analytics_initialized\"}\n"
            "{\"event\":\"level_started\",\"level\":3}\n"
            "{\"event\":\"level_completed\",\"level\":4}\n"
            "{\"event\":\"level_failed\",\"level\":-1}\n");
  EXPECT_EQ(backend.eventLines().size(), 4u);
  // Compared without removing stamps: the lines kept in memory are the bare events, while those in
  // the file also carry stamps.
  EXPECT_EQ(backend.eventLines()[1], R"({"event":"level_started","level":3})");
}

TEST_F(LocalSdkBackendTest, MemoryKeepsTheLatestEventsAndTheFileKeepsThemAll) {
  // Ten more than memory holds, so levels 1 to 10 are pushed out and the oldest line kept is level
  // 11. The file, counted by its newlines, still has every one.
  const int levels = static_cast<int>(engine::LocalSdkBackend::kKeptEventLines) + 10;
  for (int level = 1; level <= levels; ++level) backend.levelStarted(level);
  const std::vector<std::string> kept = backend.eventLines();
  ASSERT_EQ(kept.size(), engine::LocalSdkBackend::kKeptEventLines);
  EXPECT_EQ(kept.front(), R"({"event":"level_started","level":11})");
  EXPECT_EQ(kept.back(), "{\"event\":\"level_started\",\"level\":" + std::to_string(levels) + "}");
  const std::string file = folder.read("events.jsonl");
  EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), levels);
}

TEST_F(LocalSdkBackendTest, EventsAppendToAnEarlierSessionsFile) {
  // Written by hand without a stamp, as the start of an existing file; the new event must follow
  // it and leave it in place.
  folder.write("events.jsonl", "{\"event\":\"analytics_initialized\"}\n");
  backend.levelStarted(1);
  EXPECT_EQ(sd_test::withoutStamps(folder.read("events.jsonl")),
            "{\"event\":\"analytics_initialized\"}\n{\"event\":\"level_started\",\"level\":1}\n");
}

TEST_F(LocalSdkBackendTest, EventThatCannotBeWrittenIsReportedAndTheGameGoesOn) {
  // Every write now fails with EIO, which hits both the id file and the events file. The order of
  // the two warnings checked below shows that the id file is tried first.
  engine::fileSystemCalls().write = [](int, const void*, size_t) -> ssize_t {
    errno = EIO;
    return -1;
  };
  backend.levelStarted(2);
  // The id file cannot be written either: that is said once, and the lost event once.
  ASSERT_EQ(folder.warnings().size(), 2u);
  EXPECT_NE(folder.warnings()[0].find("event_ids.json"), std::string::npos) << folder.warnings()[0];
  EXPECT_NE(folder.warnings()[1].find("events.jsonl"), std::string::npos) << folder.warnings()[1];
  // The event is still kept in memory although its line never reached the file.
  EXPECT_EQ(backend.eventLines().size(), 1u);
}

TEST_F(LocalSdkBackendTest, TrackingAnswerComesSynchronouslyToTheListener) {
  struct Case {
    TrackingAuthorization answer;
    const char* call;
  };
  const Case cases[] = {{TrackingAuthorization::NotDetermined, "not determined;"},
                        {TrackingAuthorization::Restricted, "restricted;"},
                        {TrackingAuthorization::Denied, "denied;"},
                        {TrackingAuthorization::Authorized, "authorized;"}};
  // The answer before any call to setTrackingAnswer.
  EXPECT_EQ(backend.trackingAnswer(), TrackingAuthorization::Authorized);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    // A new listener for each case, so its string holds the calls of this one request.
    RecordingListener listener;
    backend.setTrackingAnswer(c.answer);
    backend.requestTrackingAuthorization(listener);
    // Read straight after the request with nothing run in between, so an answer that came later
    // would leave the string empty and fail here.
    EXPECT_EQ(listener.calls, c.call);
  }
  // Asking for tracking consent is not itself recorded as an event.
  EXPECT_FALSE(folder.exists("events.jsonl"));
}

TEST_F(LocalSdkBackendTest, RemoteConfigWithoutAFileGivesTheDefault) {
  EXPECT_FLOAT_EQ(backend.remoteConfigFloat("PaintSwerveSlowMultiplier", 3.4f), 3.4f);
  // A missing file is a normal state, so it leaves no line in the log at all.
  EXPECT_TRUE(folder.log().lines().empty());
}

TEST_F(LocalSdkBackendTest, RemoteConfigValueIsReadOnceFromTheFile) {
  folder.write("remote_config.json", R"({"PaintSwerveSlowMultiplier":2.5,"Other":7})");
  EXPECT_EQ(backend.remoteConfigFloat("PaintSwerveSlowMultiplier", 3.4f), 2.5f);
  EXPECT_EQ(backend.remoteConfigFloat("Other", 0.0f), 7.0f);
  EXPECT_EQ(backend.remoteConfigFloat("Missing", 3.4f), 3.4f);
  // Changed after the first lookup has loaded the file: the backend goes on answering 2.5, not 9,
  // for as long as it lives.
  folder.write("remote_config.json", R"({"PaintSwerveSlowMultiplier":9})");
  EXPECT_EQ(backend.remoteConfigFloat("PaintSwerveSlowMultiplier", 3.4f), 2.5f);
}

TEST_F(LocalSdkBackendTest, MalformedRemoteConfigWarnsOnceWithThePlaceAndGivesDefaults) {
  struct Case {
    const char* name;
    std::string bytes;
    float expected;
    const char* place;
  };
  // The places can be counted by hand. The quoted key fills columns 2 to 28, the colon is 29, 2.5
  // is 30 to 32, so the second comma is column 34. In the NUL case the object is 33 bytes long,
  // which puts the NUL at byte 33 counted from zero; the explicit length 34 keeps it in the
  // string, where a plain literal would end before it. The last case shows that a bad key costs
  // only itself, and that it is reported even though nobody asks for it.
  const Case cases[] = {
      {"syntax", "{\"PaintSwerveSlowMultiplier\":2.5,,}", 3.4f, "line 1, column 34"},
      {"nul", std::string("{\"PaintSwerveSlowMultiplier\":2.5}\0", 34), 3.4f, "byte 33"},
      {"not an object", "2.5", 3.4f, "found a number"},
      {"string", R"({"PaintSwerveSlowMultiplier":"fast"})", 3.4f, "key \"PaintSwerveSlowMultiplier\": found a string"},
      {"too large", R"({"PaintSwerveSlowMultiplier":1e39,"Other":1})", 3.4f, "1e39 is out of range"},
      {"bad other key", R"({"PaintSwerveSlowMultiplier":2,"Other":[1]})", 2.0f, "key \"Other\": found an array"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    folder.write("remote_config.json", c.bytes);
    // Values are loaded once per backend, so each case needs its own to see the new bytes.
    engine::LocalSdkBackend fresh(folder.path());
    // The folder collects warnings across all cases, so each case counts from where the previous
    // one ended.
    const std::size_t before = folder.warnings().size();
    EXPECT_EQ(fresh.remoteConfigFloat("PaintSwerveSlowMultiplier", 3.4f), c.expected);
    // The second lookup must give the same value without adding a second warning.
    EXPECT_EQ(fresh.remoteConfigFloat("PaintSwerveSlowMultiplier", 3.4f), c.expected);
    ASSERT_EQ(folder.warnings().size(), before + 1);
    const std::string warning = folder.warnings().back();
    EXPECT_NE(warning.find("remote_config.json"), std::string::npos) << warning;
    EXPECT_NE(warning.find(c.place), std::string::npos) << warning;
    // A read-only file: never moved or rewritten.
    EXPECT_EQ(folder.read("remote_config.json"), c.bytes);
  }
}

TEST_F(LocalSdkBackendTest, SettingsViewCallsTheInstalledHook) {
  backend.showSettingsView();  // nothing installed: nothing happens
  int shown = 0;
  // The hook stays installed after it has run, so two calls count 2.
  backend.setSettingsViewHook([&] { ++shown; });
  backend.showSettingsView();
  backend.showSettingsView();
  EXPECT_EQ(shown, 2);
}

// Records the level of levelStarted and ignores the other calls, which is enough to tell whether
// Services passed a call to it or to the local backend.
class FakePublisher : public engine::Publisher {
 public:
  void levelStarted(int level) override { started = level; }
  void levelCompleted(int) override {}
  void levelFailed(int) override {}
  float remoteConfigFloat(std::string_view, float defaultValue) override { return defaultValue; }
  void showSettingsView() override {}
  void setSettingsViewHook(std::function<void()>) override {}
  int started = 0;
};

TEST_F(LocalSdkBackendTest, ServicesShareOneLocalBackendAndTakeReplacements) {
  // Analytics and publisher are reached through separate accessors, yet both lines land in one
  // file in call order.
  engine::Services::analytics().initialize();
  engine::Services::publisher().levelStarted(5);
  EXPECT_EQ(sd_test::withoutStamps(folder.read("events.jsonl")),
            "{\"event\":\"analytics_initialized\"}\n{\"event\":\"level_started\",\"level\":5}\n");

  // The test keeps its own shared pointer, so the fake can still be read after reset.
  auto fake = std::make_shared<FakePublisher>();
  engine::Services::setPublisher(fake);
  engine::Services::publisher().levelStarted(6);
  EXPECT_EQ(fake->started, 6);

  // Drops the replacement: the next event goes to the local backend again and is found in the
  // file.
  engine::Services::reset();
  engine::Services::publisher().levelFailed(6);
  EXPECT_EQ(fake->started, 6);
  EXPECT_NE(sd_test::withoutStamps(folder.read("events.jsonl")).find(R"({"event":"level_failed","level":6})"), std::string::npos);
}

}  // namespace

namespace {

// events.jsonl past its cap moves whole to the first free "events.jsonl.<N>": no line is dropped,
// an earlier rotated file is never replaced, and the new event starts the new file.
TEST(EventsFileTest, AFullFileMovesAsideWholeAndNothingIsReplaced) {
  sd_test::TempDataFolder folder;
  // Every stamped line of this test has one length: a fixed clock, a 32-digit install id and
  // one-digit sequence numbers.
  const std::string line = engine::stampEvent(R"({"event":"level_started","level":1})",
                                              engine::EventId{std::string(32, '0'), 1}, 1798761600000) + "\n";
  // Stops with room for one more line of this length but not for two. With lines of 100 bytes and
  // a cap of 1050 it would stop at 900: one more makes 1000, a second would make 1100. The first
  // event below therefore fits and the second forces the move.
  std::string full;
  while (full.size() + 2 * line.size() <= engine::EventsFile::kRotateAt) full += line;
  folder.write("events.jsonl", full);
  // Takes the first number, so the full file has to go to events.jsonl.2.
  folder.write("events.jsonl.1", "{\"event\":\"older\"}\n");
  engine::LocalSdkBackend backend(folder.path());
  backend.setClock([] { return std::int64_t{1798761600000}; });
  backend.levelStarted(1);  // fits: the file is not moved yet
  EXPECT_FALSE(folder.exists("events.jsonl.2"));
  backend.levelCompleted(1);  // would pass the cap
  EXPECT_EQ(folder.read("events.jsonl.1"), "{\"event\":\"older\"}\n");
  const std::string rotated = folder.read("events.jsonl.2");
  // The old bytes must be an exact prefix and the rest exactly one line long; that rest is then
  // checked to be the event that still fitted.
  EXPECT_TRUE(rotated.size() == full.size() + line.size() && rotated.compare(0, full.size(), full) == 0);
  EXPECT_EQ(sd_test::withoutStamps(rotated.substr(full.size())), "{\"event\":\"level_started\",\"level\":1}\n");
  EXPECT_EQ(sd_test::withoutStamps(folder.read("events.jsonl")), "{\"event\":\"level_completed\",\"level\":1}\n");
  // The streamed part is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(folder.warnings().empty()) << folder.warnings().front();
}

// What is appended is made durable at the next save: the events file is synced before the save's
// temporary is even opened, so no acknowledged save comes with fewer events than it saw.
TEST(EventsFileTest, AppendedEventsAreSyncedAtTheNextSave) {
  sd_test::TempDataFolder folder;
  // Static so that the replacement functions below can use them without capturing anything.
  // Statics outlive a run of the test, hence the clearing.
  static std::vector<std::string> calls;
  static std::vector<std::pair<int, std::string>> open;
  calls.clear();
  open.clear();
  engine::LocalSdkBackend backend(folder.path());
  // Appended before the calls are replaced, so the opens recorded below belong to the saves and
  // not to this write.
  backend.levelStarted(3);
  engine::fileSystemCalls().open = [](const char* path, int flags, mode_t mode) {
    const int fd = engine::realFileSystemCalls().open(path, flags, mode);
    if (fd < 0) return fd;  // a file an earlier test marked, gone with its folder
    // Remembers which file name each descriptor was opened for, because fsync is given only the
    // number.
    open.emplace_back(fd, std::filesystem::path(path).filename().string());
    calls.push_back("open " + open.back().second);
    return fd;
  };
  engine::fileSystemCalls().fsync = [](int fd) {
    // The latest open of the descriptor: numbers are reused after a close.
    const auto it = std::find_if(open.rbegin(), open.rend(), [fd](const auto& entry) { return entry.first == fd; });
    if (it != open.rend()) calls.push_back("fsync " + it->second);
    return engine::realFileSystemCalls().fsync(fd);
  };
  ASSERT_TRUE(engine::writeFileAtomically(folder.file("Persist Tolvera"), "{}"));
  // The second save has no new events to sync; it is here for the count at the end.
  ASSERT_TRUE(engine::writeFileAtomically(folder.file("Persist Tolvera"), "{}"));
  engine::resetFileSystemCalls();
  // The temporary's name ends in the process id, so the expected name is built at run time.
  const std::string temporary = "Persist Tolvera.tmp-" + std::to_string(::getpid());
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 3),
            (std::vector<std::string>{"open events.jsonl", "fsync events.jsonl", "open " + temporary}));
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "fsync events.jsonl"), 1) << "synced once, not at every save";
}

}  // namespace
