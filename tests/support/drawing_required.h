#pragma once
// A test that needs to draw (an offscreen GLES window, the font) skips on a machine that cannot,
// but fails under CI (CI=true): there a broken GL setup must turn the run red, not quietly green.
// Usage: if (!window.open()) SD_CANNOT_DRAW("no offscreen GLES window: " << window.error());
#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

namespace sd_test {

inline bool underCi() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && (std::string_view(ci) == "true" || std::string_view(ci) == "1");
}

}  // namespace sd_test

// One statement without an if of its own (so it sits under a plain `if` without braces): a skip
// or, under CI, a fatal failure, with the reason streamed after it.
#define SD_CANNOT_DRAW(why)                                                                          \
  return ::testing::internal::AssertHelper(                                                         \
             ::sd_test::underCi() ? ::testing::TestPartResult::kFatalFailure                        \
                                  : ::testing::TestPartResult::kSkip,                               \
             __FILE__, __LINE__,                                                                    \
             ::sd_test::underCi() ? "under CI (CI=true) every drawing test must draw" : "") =       \
             ::testing::Message() << why
