// Fuzzes the input-trace reader: any bytes as a trace file. Reading must not crash or take memory
// without bound; a trace it accepts must write back to text that reads to the very same trace,
// and a refusal must be one line that starts with the file's name.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "app/record/input_trace.h"
#include "platform/services/log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::log::setHook([](engine::log::Level, std::string_view) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const std::optional<app::InputTrace> trace = app::InputTrace::parse(text, "fuzz.trace", error);
  if (!trace) {
    if (error.rfind("fuzz.trace:", 0) != 0) std::abort();
    return 0;
  }
  const std::string written = trace->format();
  std::string again;
  const std::optional<app::InputTrace> reread = app::InputTrace::parse(written, "fuzz.trace", again);
  if (!reread || reread->format() != written) std::abort();
  if (reread->frames != trace->frames || reread->seed != trace->seed || reread->command != trace->command) std::abort();
  return 0;
}
