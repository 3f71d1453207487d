#pragma once
// The raw POSIX file calls the engine's file code goes through. Tests replace single entries to
// make the Nth call fail (a full disk, a failing fsync) without touching the real file system.
#include <sys/types.h>

namespace engine {

struct FileSystemCalls {
  // Like open(2) with an explicit mode (the variadic form cannot be stored).
  int (*open)(const char* path, int flags, mode_t mode) = nullptr;
  ssize_t (*read)(int fd, void* buffer, size_t count) = nullptr;
  ssize_t (*write)(int fd, const void* buffer, size_t count) = nullptr;
  int (*fsync)(int fd) = nullptr;
  int (*close)(int fd) = nullptr;
  int (*rename)(const char* from, const char* to) = nullptr;
  int (*unlink)(const char* path) = nullptr;
};

// The table in use, process-wide; entries may be replaced (never left null).
FileSystemCalls& fileSystemCalls();
// The table of the real calls.
FileSystemCalls realFileSystemCalls();
// Puts the real calls back.
void resetFileSystemCalls();

}  // namespace engine
