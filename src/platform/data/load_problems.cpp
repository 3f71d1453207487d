#include "platform/data/load_problems.h"

namespace engine {

namespace {
// Appends `text` with control characters written as JSON escapes (\n, \u001b), so a fault naming
// a key that holds a line break or a terminal escape still prints as one plain line.
void appendPrintable(std::string& out, std::string_view text) {
  static const char* hex = "0123456789abcdef";
  for (char c : text) {
    auto u = static_cast<unsigned char>(c);
    if (u == '\n') {
      out += "\\n";
    } else if (u == '\t') {
      out += "\\t";
    } else if (u == '\r') {
      out += "\\r";
    } else if (u < 0x20 || u == 0x7f) {
      out += "\\u00";
      out += hex[u >> 4];
      out += hex[u & 0xf];
    } else {
      out += c;
    }
  }
}
}  // namespace

std::string LoadProblems::format(std::string_view file, SourcePos pos, std::string_view path, std::string_view message) {
  std::string out;
  out.reserve(file.size() + path.size() + message.size() + 24);
  appendPrintable(out, file);
  out += ':';
  out += std::to_string(pos.line);
  out += ':';
  out += std::to_string(pos.column);
  out += ": at ";
  appendPrintable(out, path.empty() ? std::string_view("/") : path);
  out += ": ";
  appendPrintable(out, message);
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
