#pragma once
// The faults found while reading level data, one line each:
// "file:line:column: at /json/path: message". Collected, not thrown, so one pass reports them all.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A place in a text file: 1-based line and column (columns count characters, not bytes).
struct SourcePos {
  std::uint32_t line = 1;
  std::uint32_t column = 1;
};

class LoadProblems {
 public:
  // `path` is a JSON pointer ("" for the whole document, written as "/").
  void add(std::string_view file, SourcePos pos, std::string_view path, std::string_view message);

  bool empty() const { return lines_.empty(); }
  std::size_t size() const { return lines_.size(); }
  const std::vector<std::string>& lines() const { return lines_; }
  // Every line, joined with '\n' (no newline at the end).
  std::string text() const;

  static std::string format(std::string_view file, SourcePos pos, std::string_view path, std::string_view message);

 private:
  std::vector<std::string> lines_;
};

}  // namespace engine
