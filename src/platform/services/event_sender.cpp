/*
 * Runs a one-at-a-time exchange driven by update(): read a batch past the cursor, post it, and
 * wait for the result with the same request id. A success advances the cursor and a failure only
 * sets the next time to try, so the following read finds the same lines.
 */
#include "platform/services/event_sender.h"

#include <algorithm>
#include <utility>

#include "platform/services/local_sdk_backend.h"
#include "platform/services/log.h"

namespace engine {

EventSender::EventSender(std::filesystem::path folder, std::string install, std::string url,
                         std::unique_ptr<HttpTransport> transport, Clock clock, Limits limits)
    : install_(std::move(install)),
      url_(std::move(url)),
      transport_(std::move(transport)),
      clock_(std::move(clock)),
      limits_(limits),
      backlog_(folder / LocalSdkBackend::kEventsFileName),
      cursor_(folder / EventCursor::kFileName),
      batchLines_(limits.batchLines) {}

void EventSender::update() {
  for (const HttpResult& result : transport_->takeResults())
    if (result.id == inFlight_) answered(result);
  if (inFlight_ != 0 || !pending_ || clock_() < nextTryAt_) return;
  EventBatch batch = backlog_.read(install_, cursor_.acknowledged(install_), batchLines_, limits_.batchBytes);
  // With nothing left, the files are not read again until eventAdded() sets the flag.
  if (batch.empty()) {
    pending_ = false;
    return;
  }
  batchLast_ = batch.last;
  batchSize_ = batch.lines;
  HttpRequest request;
  request.url = url_;
  request.body = std::move(batch.body);
  request.headers = {{"Content-Type", "application/x-ndjson"}};
  request.timeoutMilliseconds = limits_.timeout;
  // Zero means nothing in flight, so the batch counts as posted only with a nonzero id.
  inFlight_ = transport_->post(std::move(request));
}

void EventSender::hurry() {
  // Only ever moves the time earlier, and leaves a wait after a failure alone.
  if (failures_ == 0) nextTryAt_ = std::min(nextTryAt_, clock_());
}

void EventSender::answered(const HttpResult& result) {
  inFlight_ = 0;
  const std::int64_t now = clock_();
  if (result.ok()) {
    if (const FileResult written = cursor_.acknowledge(batchLast_); !written && !cursorWarned_) {
      cursorWarned_ = true;
      log::warn(written.message + "; the events sent are sent again later (the store drops repeats)");
    }
    linesSent_ += batchSize_;
    failures_ = 0;
    lastProblem_.clear();
    batchLines_ = limits_.batchLines;
    nextTryAt_ = now + limits_.spacing;
    pending_ = true;  // more may wait past this batch
    return;
  }
  // No answer says nothing about the batch, so its size limit stays.
  if (result.status == 0) return failed(result.error);
  const std::string first = result.body.substr(0, result.body.find('\n'));
  // A server that answers may be refusing one line, or the size: the next try takes half.
  batchLines_ = std::max<std::size_t>(1, batchSize_ / 2);
  failed("HTTP " + std::to_string(result.status) + (first.empty() ? "" : ": " + first));
}

void EventSender::failed(std::string problem) {
  if (failures_ == 0) log::info("analytics: sending failed (" + problem + "); trying again with a growing wait");
  ++failures_;
  lastProblem_ = std::move(problem);
  std::int64_t wait = limits_.firstRetry;
  // With the default limits the waits are 1, 2, 4 seconds and so on to 256, then 300. Stopping at
  // the cap also keeps a long outage from overflowing the number.
  for (int i = 1; i < failures_ && wait < limits_.retryCap; ++i) wait *= 2;
  nextTryAt_ = clock_() + std::min(wait, limits_.retryCap);
}

}  // namespace engine
