#pragma once
// "project/services.json" among the assets: the endpoints a shipped build talks to, as
// {"analyticsUrl": "...", "remoteUrl": "..."}. Both empty by default: the events stay in the data
// folder and the remote values come from there. A file that cannot be used is an error naming it
// and the place, and the build goes on local only.
#include <string>
#include <string_view>

namespace engine {

struct ServicesConfig {
  static constexpr const char* kPath = "project/services.json";  // under the asset root
  static constexpr std::size_t kFileLimit = 16 * 1024;           // bytes
  static constexpr std::size_t kUrlLimit = 2048;                 // bytes in one URL

  std::string analyticsUrl;  // where the event lines are POSTed
  std::string remoteUrl;     // where the remote values are read

  // Reads the file under `assetRoot`; a missing file is the empty configuration. On a problem
  // returns the empty configuration and sets `error` ("<file>: <what, where>").
  static ServicesConfig load(const std::string& assetRoot, std::string& error);
  static ServicesConfig parse(std::string_view text, const std::string& name, std::string& error);
};

// What is wrong with `url` as an endpoint ("" when it is an http:// or https:// URL with a host,
// no spaces or control characters, at most kUrlLimit bytes).
std::string endpointUrlProblem(std::string_view url);

}  // namespace engine
