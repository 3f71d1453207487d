#pragma once
// A parsed JSON file that remembers where each of its values starts, so that a complaint about
// any value can name the file, line and column. Read-only once parsed: the positions are keyed by
// the values' addresses.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/type_registry.h"
#include "platform/data/load_problems.h"

namespace engine {

class JsonDocument {
 public:
  // Parses `text`. On a fault returns null and adds one problem (file, line, column, path).
  // `file` is the name used in messages (the file's path in assets/).
  static std::shared_ptr<const JsonDocument> parse(std::string file, std::string text, LoadProblems& problems);
  JsonDocument() = default;
  ~JsonDocument();
  JsonDocument(const JsonDocument&) = delete;
  JsonDocument& operator=(const JsonDocument&) = delete;

  const std::string& file() const { return file_; }
  const Json& root() const { return root_; }
  // Where `value` (a value of this document) starts; for an object member, `keyPositionOf` gives
  // where its key starts. Line 1, column 1 for a value that is not from this document.
  SourcePos positionOf(const Json& value) const;
  SourcePos keyPositionOf(const Json& value) const;
  // Line and column of a byte offset in the text.
  SourcePos positionAt(std::uint32_t offset) const;
  // Number of values in the document (every scalar, list and object).
  std::size_t valueCount() const { return marks_.size(); }

 private:
  friend class JsonReader;
  struct Mark {
    const Json* value;
    std::uint32_t valueOffset;
    std::uint32_t keyOffset;  // same as valueOffset for list elements and the root
  };
  const Mark* findMark(const Json& value) const;

  std::string file_;
  std::string text_;
  Json root_;
  mutable std::vector<Mark> marks_;       // in parse order; sorted by address on first lookup
  mutable bool sorted_ = false;
  mutable std::vector<std::uint32_t> lineStarts_;  // built on first lookup
};

}  // namespace engine
