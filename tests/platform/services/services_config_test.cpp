/*
 * Checks how the two service endpoints are read, either from a folder with load or from text with
 * parse. Both return a config and report through the error string, which stays empty on success.
 * An empty URL means that endpoint is not set, and a missing file counts as that rather than as an
 * error.
 */
#include "platform/services/services_config.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/data/asset_root.h"

namespace {

TEST(ServicesConfig, TheShippedFileNamesNoEndpoint) {
  std::string error;
  const engine::ServicesConfig config = engine::ServicesConfig::load(engine::assetRoot(), error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(config.analyticsUrl, "");
  EXPECT_EQ(config.remoteUrl, "");
  EXPECT_EQ(engine::ServicesConfig::load("/nonexistent", error).analyticsUrl, "") << "no file: local only";
  EXPECT_EQ(error, "");
}

TEST(ServicesConfig, ReadsBothEndpoints) {
  std::string error;
  const engine::ServicesConfig config = engine::ServicesConfig::parse(
      R"({"analyticsUrl": "https://events.example/?query=INSERT", "remoteUrl": "http://127.0.0.1:8/r.json"})", "s.json",
      error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(config.analyticsUrl, "https://events.example/?query=INSERT");
  EXPECT_EQ(config.remoteUrl, "http://127.0.0.1:8/r.json");
}

// A file that cannot be used names itself and the place, and gives no endpoint at all.
TEST(ServicesConfig, ABadFileNamesThePlaceAndGivesNoEndpoint) {
  // Each error is the expected start of the message. The first row gives only the file name, as
  // the place is checked after the loop. Its first URL and that of the third row are valid, yet
  // must not come through. The last row shows that key names are case-sensitive.
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"{\n  \"analyticsUrl\": \"http://a/\",\n  oops\n}", "s.json: "},
      {R"({"analyticsUrl": 3})", "s.json: \"analyticsUrl\" is a number, not a string"},
      {R"({"analyticsUrl": "http://a/", "remoteUrl": "file:///etc/passwd"})",
       "s.json: \"remoteUrl\" is not an http:// or https:// URL"},
      {R"({"analyticsURL": "http://a/"})", "s.json: unknown key \"analyticsURL\" (the keys are \"analyticsUrl\" and \"remoteUrl\")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    const engine::ServicesConfig config = engine::ServicesConfig::parse(c.text, "s.json", error);
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    EXPECT_EQ(config.analyticsUrl, "");
  }
  std::string error;
  engine::ServicesConfig::parse("{\n  \"analyticsUrl\": \"http://a/\",\n  oops\n}", "s.json", error);
  EXPECT_NE(error.find("line 3"), std::string::npos) << error;
}

}  // namespace
