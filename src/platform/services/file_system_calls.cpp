/*
 * Fills a table with the real POSIX file calls and hands out one shared, changeable copy of it.
 */
#include "platform/services/file_system_calls.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace engine {
namespace {

int openFile(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }

}  // namespace

FileSystemCalls realFileSystemCalls() {
  FileSystemCalls calls;
  calls.open = &openFile;
  calls.read = &::read;
  calls.write = &::write;
  calls.fsync = &::fsync;
  calls.close = &::close;
  calls.rename = &::rename;
  calls.unlink = &::unlink;
  return calls;
}

FileSystemCalls& fileSystemCalls() {
  static FileSystemCalls calls = realFileSystemCalls();
  return calls;
}

// Assigns into the same static object, so references obtained earlier stay valid and see the real
// calls.
void resetFileSystemCalls() { fileSystemCalls() = realFileSystemCalls(); }

}  // namespace engine
