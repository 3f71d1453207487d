#pragma once
// The small project files (the layer table, the palette) are read whole: parsed with positions,
// then handed to the file's own reader, which throws its Fault at the first problem. Either way
// the problem comes back as one line, "file:line:col: at /path: message"; empty when all is well.
#include <memory>
#include <string>
#include <string_view>

#include "platform/data/json_document.h"
#include "platform/data/load_problems.h"

namespace engine {

template <class Fault, class Read>
std::string readProjectDocument(std::string_view text, const std::string& file, Read&& read) {
  LoadProblems problems;
  const std::shared_ptr<const JsonDocument> doc = JsonDocument::parse(file, std::string(text), problems);
  if (!doc) return problems.empty() ? file + ":1:1: at /: cannot be read" : problems.lines().front();
  try {
    read(*doc);
  } catch (const Fault& f) {
    return f.message;
  }
  return {};
}

}  // namespace engine
