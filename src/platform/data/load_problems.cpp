#include "platform/data/load_problems.h"

namespace engine {

std::string LoadProblems::format(std::string_view file, SourcePos pos, std::string_view path, std::string_view message) {
  std::string out;
  out.reserve(file.size() + path.size() + message.size() + 24);
  out.append(file);
  out += ':';
  out += std::to_string(pos.line);
  out += ':';
  out += std::to_string(pos.column);
  out += ": at ";
  out.append(path.empty() ? std::string_view("/") : path);
  out += ": ";
  out.append(message);
  return out;
}

void LoadProblems::add(std::string_view file, SourcePos pos, std::string_view path, std::string_view message) {
  lines_.push_back(format(file, pos, path, message));
}

std::string LoadProblems::text() const {
  std::string out;
  for (const std::string& line : lines_) {
    if (!out.empty()) out += '\n';
    out += line;
  }
  return out;
}

}  // namespace engine
