#include "platform/data/json_document.h"

#include <algorithm>
#include <limits>

#include "platform/data/json_reader.h"

namespace engine {

namespace {

// Empties the lists and objects of a tree from its leaves up, so that the library's own teardown,
// which first moves every value of a tree onto a stack of its own, finds nothing to move. The
// reader nests at most JsonReader::kMaxDepth levels, so the recursion is bounded.
void releaseTree(Json& value) {
  if (value.is_array()) {
    auto& items = value.get_ref<Json::array_t&>();
    for (Json& item : items) releaseTree(item);
    items.clear();
  } else if (value.is_object()) {
    auto& members = value.get_ref<Json::object_t&>();
    for (auto& member : members) releaseTree(member.second);
    members.clear();
  }
}

}  // namespace

JsonDocument::~JsonDocument() { releaseTree(root_); }

std::shared_ptr<const JsonDocument> JsonDocument::parse(std::string file, std::string text, LoadProblems& problems) {
  auto doc = std::make_shared<JsonDocument>();
  doc->file_ = std::move(file);
  if (text.size() >= std::numeric_limits<std::uint32_t>::max()) {
    problems.add(doc->file_, {}, "", "file too large for level data");
    return nullptr;
  }
  doc->text_ = std::move(text);
  // Level files average a value every 16 bytes (the rest is mostly indentation): room for as many.
  doc->marks_.reserve(doc->text_.size() / 16);
  JsonReader reader(*doc);
  if (!reader.read()) {
    problems.add(doc->file_, doc->positionAt(reader.errorOffset()), reader.errorPath(), reader.error());
    return nullptr;
  }
  return doc;
}

const JsonDocument::Mark* JsonDocument::findMark(const Json& value) const {
  if (!sorted_) {
    // std::less orders unrelated pointers, which plain < does not guarantee.
    std::sort(marks_.begin(), marks_.end(), [](const Mark& a, const Mark& b) { return std::less<>()(a.value, b.value); });
    sorted_ = true;
  }
  auto it = std::lower_bound(marks_.begin(), marks_.end(), &value,
                             [](const Mark& m, const Json* v) { return std::less<>()(m.value, v); });
  return it != marks_.end() && it->value == &value ? &*it : nullptr;
}

SourcePos JsonDocument::positionOf(const Json& value) const {
  const Mark* m = findMark(value);
  return m ? positionAt(m->valueOffset) : SourcePos{};
}

SourcePos JsonDocument::keyPositionOf(const Json& value) const {
  const Mark* m = findMark(value);
  return m ? positionAt(m->keyOffset) : SourcePos{};
}

SourcePos JsonDocument::positionAt(std::uint32_t offset) const {
  if (lineStarts_.empty()) {
    lineStarts_.push_back(0);
    for (std::size_t i = 0; i < text_.size(); ++i)
      if (text_[i] == '\n') lineStarts_.push_back(static_cast<std::uint32_t>(i + 1));
  }
  offset = std::min<std::uint32_t>(offset, static_cast<std::uint32_t>(text_.size()));
  auto it = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset) - 1;
  SourcePos pos;
  pos.line = static_cast<std::uint32_t>(it - lineStarts_.begin()) + 1;
  // Characters, not bytes: UTF-8 continuation bytes do not start a column.
  std::uint32_t column = 1;
  for (std::uint32_t i = *it; i < offset; ++i)
    if ((static_cast<unsigned char>(text_[i]) & 0xC0) != 0x80) ++column;
  pos.column = column;
  return pos;
}

}  // namespace engine
