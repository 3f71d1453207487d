#pragma once
// Marks a test that checks the host rather than the game (process ids, the C library's error
// texts, the native executable, file descriptor capture): it is skipped in the web build, which
// runs under node with one process id for every program.
#include <gtest/gtest.h>

#ifdef __EMSCRIPTEN__
#define SD_HOST_DEPENDENT(why) GTEST_SKIP() << "depends on the host: " << (why)
#else
#define SD_HOST_DEPENDENT(why) static_cast<void>(why)
#endif
