// Fuzzes the progress-file reader: any bytes as "Persist Tolvera". Whatever the text, reading it
// must not crash; text that is not a JSON object must leave the record as it was; and the record
// it gives must save and read back to the very same bits (load, save to memory, load).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "game/record/persist_data.h"
#include "game/record/persist_json.h"
#include "platform/services/log.h"

namespace {

bool sameBits(const PersistData& a, const PersistData& b) {
  for (const auto& field : PersistData::PersistFields()) {
    const bool same = std::visit(
        [&](auto member) { return std::memcmp(&(a.*member), &(b.*member), sizeof(a.*member)) == 0; },
        field.member);
    if (!same) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::log::setHook([](engine::log::Level, std::string_view) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  PersistData record;
  const PersistReadReport report = PersistFromJson(record, text);
  if (!report.usable && !sameBits(record, PersistData())) std::abort();
  if (report.ok && !report.problem.empty()) std::abort();

  const std::string saved = "\xEF\xBB\xBF" + PersistToJson(record);
  PersistData again;
  const PersistReadReport reread = PersistFromJson(again, saved);
  if (!reread.ok || reread.valuesRead != static_cast<int>(PersistData::PersistFields().size())) std::abort();
  if (!sameBits(record, again)) std::abort();
  if (PersistToJson(again) != saved.substr(3)) std::abort();
  return 0;
}
