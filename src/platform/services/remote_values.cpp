/*
 * Keeps a flat set of numbers in memory and in one JSON file, and moves new sets in without
 * disturbing the one in use. The first read, or the first answer, loads the file into values_.
 * receive checks an answer as a whole, rewrites the file and parks the result in waiting_; only
 * takeEffect moves it into values_, so get and text give the same numbers until then. A file that
 * could not be fully read leaves fileUnreadable_ set, and the next sound answer has to move that
 * file aside before it may write.
 */
#include "platform/services/remote_values.h"

#include <chrono>
#include <ctime>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/services/atomic_file.h"
#include "platform/services/flat_json_object.h"
#include "platform/services/log.h"
#include "platform/text/float_text.h"

namespace engine {
namespace {

// With the replace handler a key holding broken UTF-8 is written with replacement characters; the
// library's default handler would throw here.
std::string jsonText(std::string_view text) {
  return nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string utcNow() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm parts{};
  gmtime_r(&now, &parts);
  // The text is 20 characters and a terminator, well within the buffer.
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

// One entry of a values file or answer: a number, or the problem with it ("" when sound).
std::string readValue(const std::string& key, const FlatJsonObject::Value& value, float& number) {
  std::string why;
  // A number past a float is not taken as the nearest one: the default holds, as for a value
  // outside the remote value's range.
  if (value.readFloat(number, why) && why.empty()) return "";
  return "key \"" + key + "\": " + why;
}

}  // namespace

RemoteValues::RemoteValues(std::filesystem::path folder) : path_(std::move(folder) / kFileName) {}

float RemoteValues::get(std::string_view key, float defaultValue) {
  if (!loaded_) load();
  const auto it = values_.find(key);
  return it == values_.end() ? defaultValue : it->second;
}

std::string RemoteValues::text() {
  if (!loaded_) load();
  std::string out = "{";
  for (const auto& [key, value] : values_) {
    if (out.size() > 1) out += ',';
    out += jsonText(key) + ':' + shortestText(value);
  }
  return out + "}";
}

const std::string& RemoteValues::receivedAt() {
  if (!loaded_) load();
  return received_;
}

void RemoteValues::load() {
  // Set before the read, so a missing or broken file is tried and reported once, not at every get.
  loaded_ = true;
  const FileContents contents = readFile(path_, kFileLimit, Links::Refuse);
  if (contents.missing()) return;
  // Assumed bad from here on: each early return below leaves the flag set, and only a file whose
  // entries were all sound clears it at the end.
  fileUnreadable_ = true;
  const std::string head = "\"" + path_.string() + "\" could not be read: ";
  if (!contents.result) {
    log::warn(contents.result.message + "; using the default values");
    return;
  }
  FlatJsonObject object;
  std::string problem;
  if (!FlatJsonObject::parse(contents.bytes, object, problem)) {
    log::warn(head + problem + "; using the default values");
    return;
  }
  for (const auto& [key, value] : object.entries()) {
    if (key == kReceivedKey && value.kind == FlatJsonObject::Value::Kind::String) {
      received_ = value.text;
      continue;
    }
    float number = 0.0f;
    const std::string why = readValue(key, value, number);
    if (why.empty()) {
      values_[key] = number;
      continue;
    }
    problem += (problem.empty() ? "" : "; ") + why;
  }
  // The sound keys are already in values_ and stay in use, unlike an answer, where one bad key
  // refuses the whole.
  if (!problem.empty()) {
    log::warn(head + problem + "; using the defaults for those keys");
    return;
  }
  fileUnreadable_ = false;
}

// `why` must come in empty: text left in it after the loop counts as a refusal. The loop goes on
// past a bad key so that one message names every one of them.
std::optional<RemoteValues::Values> RemoteValues::parseAnswer(std::string_view body, std::string& why) {
  // The fetch keeps at most 65537 bytes of a body, one more than the 65536 allowed, so a longer
  // answer is refused here for its size and not parsed as a cut-off object.
  if (body.size() > kFileLimit) {
    why = "the answer is larger than " + std::to_string(kFileLimit / 1024) + " KiB";
    return std::nullopt;
  }
  FlatJsonObject object;
  if (!FlatJsonObject::parse(body, object, why)) return std::nullopt;
  Values values;
  for (const auto& [key, value] : object.entries()) {
    if (key == kReceivedKey) continue;  // the file's own field, never a value
    float number = 0.0f;
    const std::string problem = readValue(key, value, number);
    if (!problem.empty()) {
      why += (why.empty() ? "" : "; ") + problem;
      continue;
    }
    values[key] = number;
  }
  if (!why.empty()) return std::nullopt;
  return values;
}

std::string RemoteValues::fileText(const Values& values, const std::string& received) const {
  std::string out = "{";
  // Each value can end in a comma because the time always follows; with no values the text is just
  // the "received" field. parseAnswer drops that key from an answer, so it is not written twice.
  for (const auto& [key, value] : values) out += jsonText(key) + ':' + shortestText(value) + ',';
  return out + jsonText(kReceivedKey) + ':' + jsonText(received) + "}\n";
}

void RemoteValues::receive(std::string_view from, int status, std::string_view body, std::string_view failure) {
  // Without this an unreadable file would not be known yet and would be overwritten, and a later
  // load would put file values over those in effect.
  if (!loaded_) load();
  const std::string head = "the remote values from " + std::string(from);
  const std::string held = "; the values held stay";
  if (status == 0) {
    log::info(head + " could not be fetched (" + std::string(failure) + ")" + held);
    return;
  }
  if (status == 404) {
    log::info(head + ": there are none (HTTP 404)" + held);
    return;
  }
  if (status < 200 || status > 299) {
    log::warn(head + ": the server answered HTTP " + std::to_string(status) + held);
    return;
  }
  std::string why;
  std::optional<Values> values = parseAnswer(body, why);
  if (!values) {
    log::warn(head + " were refused: " + why + held);
    return;
  }
  const std::string received = utcNow();
  if (fileUnreadable_) {
    const KeptAside kept = keepAside(path_, "unreadable");
    if (!kept.result) log::warn(kept.result.message + "; the new values are used but not kept");
    // If the file could not be moved aside the flag stays, the write below is skipped, and the
    // next sound answer tries again.
    fileUnreadable_ = !kept.result;
  }
  if (!fileUnreadable_) {
    if (const FileResult written = writeFileAtomically(path_, fileText(*values, received)); !written) {
      log::warn(written.message + "; the new values are used until the game closes");
    }
  }
  received_ = received;
  // A second answer before the level start replaces the first one.
  waiting_ = std::move(values);
}

void RemoteValues::takeEffect() {
  if (!waiting_) return;
  // The whole set is replaced, not merged: a key the new answer lacks goes back to the caller's
  // default.
  values_ = std::move(*waiting_);
  waiting_.reset();
}

}  // namespace engine
