/*
 * Turns the endpoint file into a configuration, all or nothing: load reads it within a size limit,
 * parse checks its keys, and endpointUrlProblem checks each URL. The first problem returns an
 * empty configuration, so a good URL is not used when another entry is bad. `error` is written
 * only on a problem, so the caller has to pass it in empty to tell the cases apart.
 */
#include "platform/services/services_config.h"

#include "platform/services/atomic_file.h"
#include "platform/services/flat_json_object.h"

namespace engine {

std::string endpointUrlProblem(std::string_view url) {
  if (url.size() > ServicesConfig::kUrlLimit)
    return "is " + std::to_string(url.size()) + " bytes long, more than " + std::to_string(ServicesConfig::kUrlLimit);
  // Compared as unsigned, so bytes from 0x80 up pass; as a signed char they would be negative and
  // count as control characters.
  for (const char c : url)
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return "holds a space or a control character";
  std::string_view rest;
  if (url.rfind("http://", 0) == 0) rest = url.substr(7);
  else if (url.rfind("https://", 0) == 0) rest = url.substr(8);
  else return "is not an http:// or https:// URL";
  const std::size_t hostEnd = rest.find_first_of("/?#");
  if (rest.substr(0, hostEnd).empty()) return "names no host";
  return "";
}

ServicesConfig ServicesConfig::parse(std::string_view text, const std::string& name, std::string& error) {
  FlatJsonObject object;
  std::string problem;
  if (!FlatJsonObject::parse(text, object, problem)) {
    error = name + ": " + problem;
    return {};
  }
  ServicesConfig config;
  for (const auto& [key, value] : object.entries()) {
    std::string* field = key == "analyticsUrl" ? &config.analyticsUrl : key == "remoteUrl" ? &config.remoteUrl : nullptr;
    if (!field) {
      error = name + ": unknown key \"" + key + "\" (the keys are \"analyticsUrl\" and \"remoteUrl\")";
      return {};
    }
    if (value.kind != FlatJsonObject::Value::Kind::String) {
      error = name + ": \"" + key + "\" is " + value.kindName() + ", not a string";
      return {};
    }
    // An empty string means the same as leaving the key out; the URL check would refuse it for
    // having no scheme.
    if (value.text.empty()) continue;
    if (std::string why = endpointUrlProblem(value.text); !why.empty()) {
      error = name + ": \"" + key + "\" " + why;
      return {};
    }
    *field = value.text;
  }
  return config;
}

ServicesConfig ServicesConfig::load(const std::string& assetRoot, std::string& error) {
  const std::string path = assetRoot + "/" + kPath;
  const FileContents contents = readFile(path, kFileLimit);
  // Asked before the result, so that a missing file does not end up as an error.
  if (contents.missing()) return {};
  if (!contents.result) {
    error = contents.result.message;
    return {};
  }
  return parse(contents.bytes, path, error);
}

}  // namespace engine
