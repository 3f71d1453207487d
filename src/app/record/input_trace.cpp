/*
 * Writes an InputTrace as text and reads it back. format() puts out the header, the four start
 * lines, one line per run of frames and the closing count. parse() goes through the same order
 * line by line, handing the work to readHeader, readStart and readRun, which return an empty
 * string or the problem, and puts the file name and line number before that problem. They fill one
 * trace as they go, and it reaches the caller only when the last check has passed. The writers and
 * readers here mirror one another, so a change to one side needs the same change on the other.
 */
#include "app/record/input_trace.h"

#include <array>
#include <charconv>
#include <cmath>

#include "platform/services/atomic_file.h"
#include "platform/text/float_text.h"

namespace app {
namespace {

void appendFloat(std::string& out, float value) {
  out += engine::shortestText(value);
}

// The letters come in the fixed order d, h, u, the one order readFlags takes: down and held gives
// "dh". No flags gives "-", because an empty field would be refused on reading.
std::string flagsOf(const engine::PointerFrame& f) {
  std::string flags;
  if (f.down) flags += 'd';
  if (f.held) flags += 'h';
  if (f.up) flags += 'u';
  return flags.empty() ? "-" : flags;
}

// The field order must match readRun. Three frames held at 10.5, 20.5 with one touch and finger 0
// give "3 h 10.5 20.5 1 0".
void appendRun(std::string& out, const engine::PointerFrame& f, std::uint64_t count) {
  out += std::to_string(count);
  out += ' ';
  out += flagsOf(f);
  out += ' ';
  appendFloat(out, f.position.x);
  out += ' ';
  appendFloat(out, f.position.y);
  out += ' ';
  out += std::to_string(f.touchCount);
  out += ' ';
  out += std::to_string(f.fingerId);
  out += '\n';
}

// Splits a line at single spaces; empty fields (two spaces) stay, and are refused by the readers.
std::vector<std::string_view> fieldsOf(std::string_view line) {
  // The views point into the caller's line, which must outlive them. An empty line gives one empty
  // field, not none.
  std::vector<std::string_view> out;
  std::size_t start = 0;
  while (true) {
    const std::size_t space = line.find(' ', start);
    out.push_back(line.substr(start, space == std::string_view::npos ? std::string_view::npos : space - start));
    if (space == std::string_view::npos) return out;
    start = space + 1;
  }
}

// The number must fill the whole text: "12x" fails because from_chars stops at the x. Leading
// spaces, a plus sign, a minus sign for an unsigned type and a value too large for T fail too.
template <class T>
bool readWhole(std::string_view text, T& out) {
  if (text.empty()) return false;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && ptr == text.data() + text.size();
}

// Overload resolution prefers this plain function to the template, so the coordinates in readRun
// come here.
bool readWhole(std::string_view text, float& out) { return engine::readWholeFloat(text, out); }

// Flags are set but not cleared, so f must arrive fresh. Each letter is tried once and in order:
// "du" passes, while "hd" stops after the h and is refused.
bool readFlags(std::string_view text, engine::PointerFrame& f) {
  if (text == "-") return true;
  if (text.empty()) return false;
  std::size_t i = 0;
  if (i < text.size() && text[i] == 'd') f.down = true, ++i;
  if (i < text.size() && text[i] == 'h') f.held = true, ++i;
  if (i < text.size() && text[i] == 'u') f.up = true, ++i;
  return i == text.size();
}

// A frame line: "<count> <flags> <x> <y> <touches> <finger>"; "" or what is wrong.
std::string readRun(std::string_view line, engine::PointerFrame& f, std::uint64_t& count) {
  const std::vector<std::string_view> fields = fieldsOf(line);
  if (fields.size() != 6) return "expected \"<count> <flags> <x> <y> <touches> <finger>\"";
  if (!readWhole(fields[0], count) || count == 0) return "the frame count \"" + std::string(fields[0]) + "\" is not a whole number of 1 or more";
  if (!readFlags(fields[1], f)) return "the pointer flags \"" + std::string(fields[1]) + "\" are not \"-\" or d, h, u in that order";
  // The finite check keeps infinity and NaN out of the replayed positions, whatever spellings the
  // number reader takes.
  if (!readWhole(fields[2], f.position.x) || !std::isfinite(f.position.x) || !readWhole(fields[3], f.position.y) ||
      !std::isfinite(f.position.y))
    return "the position \"" + std::string(fields[2]) + " " + std::string(fields[3]) + "\" is not two finite numbers";
  if (!readWhole(fields[4], f.touchCount) || f.touchCount < 0) return "the touch count \"" + std::string(fields[4]) + "\" is not a whole number of 0 or more";
  if (!readWhole(fields[5], f.fingerId)) return "the finger id \"" + std::string(fields[5]) + "\" is not a whole number";
  return "";
}

// The header: "swatch-dash-trace <version> seed=<seed> command=<flags>"; "" or what is wrong.
std::string readHeader(std::string_view line, InputTrace& trace) {
  const std::string expected = "expected the header \"" + std::string(InputTrace::kMagic) + " <version> seed=<seed> command=<flags>\"";
  const std::string_view commandKey = " command=";
  // The command may hold spaces, so it is cut off before the rest is split into fields. It runs
  // from the first " command=" to the end of the line and may be empty.
  const std::size_t at = line.find(commandKey);
  if (at == std::string_view::npos) return expected;
  const std::vector<std::string_view> fields = fieldsOf(line.substr(0, at));
  if (fields.size() != 3 || fields[0] != InputTrace::kMagic) return expected;
  int version = 0;
  if (!readWhole(fields[1], version)) return expected;
  if (version < InputTrace::kOldestVersion || version > InputTrace::kVersion)
    return "format version " + std::string(fields[1]) + " is not supported (this program reads versions " +
           std::to_string(InputTrace::kOldestVersion) + " to " + std::to_string(InputTrace::kVersion) + ")";
  // parse() decides by this number whether start lines must follow.
  trace.version = version;
  if (fields[2].rfind("seed=", 0) != 0 || !readWhole(fields[2].substr(5), trace.seed))
    return "the seed \"" + std::string(fields[2]) + "\" is not seed=<whole number>";
  trace.command = std::string(line.substr(at + commandKey.size()));
  return "";
}

// The names of the start lines, in the order they are written and must be read.
constexpr std::array<std::string_view, 4> kStartNames = {"progress", "settings", "remote", "level-data"};

// Must list the fields in the order of kStartNames; index has to be below 4.
std::string* startField(TraceStart& start, std::size_t index) {
  std::string* fields[] = {&start.progress, &start.settings, &start.remote, &start.levelData};
  return fields[index];
}

// "start <name> <value>", the `index`-th start line; "" or what is wrong.
std::string readStart(std::string_view line, std::size_t index, TraceStart& start) {
  const std::string want = "start " + std::string(kStartNames[index]) + " ";
  if (line.rfind(want, 0) != 0) return "expected \"" + want + "...\" (the start lines come after the header, in the order progress, settings, remote, level-data)";
  const std::string_view value = line.substr(want.size());
  // Index 3 is the digest, whose letters must be lower case. The other three are checked for their
  // outer braces and otherwise kept as text.
  if (index == 3) {
    if (value.size() != 16 || value.find_first_not_of("0123456789abcdef") != std::string_view::npos)
      return "the level-data digest \"" + std::string(value) + "\" is not 16 hex digits";
  } else if (value.empty() || value.front() != '{' || value.back() != '}') {
    return "the " + std::string(kStartNames[index]) + " start is not one JSON object on the line";
  }
  *startField(start, index) = std::string(value);
  return "";
}

}  // namespace

// The command and the start values must hold no line break, since each has to stay on its one
// line.
std::string InputTrace::format() const {
  std::string out = std::string(kMagic) + " " + std::to_string(kVersion) + " seed=" + std::to_string(seed) +
                    " command=" + command + "\n";
  // A trace read from version 1 has no start record, yet the text is written as version 2, where
  // parse() demands four start lines. Empty objects and sixteen zeros have the form readStart
  // accepts.
  TraceStart written = start.value_or(TraceStart{"{}", "{}", "{}", "0000000000000000"});
  for (std::size_t i = 0; i < kStartNames.size(); ++i)
    out += "start " + std::string(kStartNames[i]) + " " + *startField(written, i) + "\n";
  for (const FrameRuns::Run& run : frames.runs()) appendRun(out, run.frame, run.count);
  // Counts frames, not runs: runs of 5 and 7 frames end with "end 12".
  out += "end " + std::to_string(frames.size()) + "\n";
  return out;
}

engine::FileResult InputTrace::save(const std::filesystem::path& path) const {
  return engine::writeFileAtomically(path, format());
}

// On failure error is set and nothing is returned; on success error is left as it was.
std::optional<InputTrace> InputTrace::parse(std::string_view text, const std::string& name, std::string& error) {
  InputTrace trace;
  bool headerRead = false;
  bool ended = false;
  std::size_t startsRead = 0;
  std::size_t lineNumber = 0;
  // Captures lineNumber by reference, so the message names the line being read at the time of the
  // call.
  auto fail = [&](const std::string& what) {
    error = name + ":" + std::to_string(lineNumber) + ": " + what;
    return std::nullopt;
  };
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t newline = text.find('\n', start);
    // A last line without a newline still counts; start then passes the end of the text and the
    // loop stops.
    if (newline == std::string_view::npos) newline = text.size();
    std::string_view line = text.substr(start, newline - start);
    start = newline + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.find('\0') != std::string_view::npos) return fail("the line holds a NUL byte");
    // The header has to be the very first line, as blank and "#" lines are skipped only after it.
    if (!headerRead) {
      if (std::string problem = readHeader(line, trace); !problem.empty()) return fail(problem);
      headerRead = true;
      continue;
    }
    if (line.empty() || line[0] == '#') continue;
    if (ended) return fail("nothing may follow the \"end\" line");
    // In version 1 this block is passed over, so a "start" line there falls through to readRun and
    // is refused.
    if (trace.version >= 2 && startsRead < kStartNames.size()) {
      if (!trace.start) trace.start.emplace();
      if (std::string problem = readStart(line, startsRead, *trace.start); !problem.empty()) return fail(problem);
      if (++startsRead == kStartNames.size()) trace.startLine = lineNumber;
      continue;
    }
    if (line.rfind("end ", 0) == 0) {
      std::uint64_t count = 0;
      if (!readWhole(line.substr(4), count)) return fail("expected \"end <frame count>\"");
      // Comparing the total catches run lines that were lost or altered in the middle of the file.
      if (count != trace.frames.size())
        return fail("the trace says " + std::to_string(count) + " frames but holds " + std::to_string(trace.frames.size()));
      ended = true;
      continue;
    }
    engine::PointerFrame frame;
    std::uint64_t count = 0;
    if (std::string problem = readRun(line, frame, count); !problem.empty()) return fail(problem);
    // More than 100 h at 60 fps is a damaged file, not a long run. The runs are kept as runs, so
    // memory follows the lines the file holds, not the counts they state.
    if (count > 21'600'000 || trace.frames.size() + count > 21'600'000) return fail("too many frames");
    // The count was tested alone before it was added to the total, so the sum could not wrap
    // round. The limit is 100 * 3600 * 60 = 21,600,000 frames.
    trace.frames.append(frame, count);
  }
  if (!headerRead) {
    lineNumber = 1;
    return fail("the file is empty");
  }
  if (!ended) {
    // Points just past the last line, where the missing one was due.
    ++lineNumber;
    return fail("the trace ends without its \"end <frame count>\" line (a cut-off file?)");
  }
  if (trace.version >= 2 && startsRead < kStartNames.size()) return fail("the trace has no start lines");
  return trace;
}

std::optional<InputTrace> InputTrace::load(const std::filesystem::path& path, std::string& error) {
  const engine::FileContents contents = engine::readFile(path, kFileLimit);
  if (!contents.result) {
    error = path.string() + ": cannot read the input trace: " + contents.result.message;
    return std::nullopt;
  }
  // The trace keeps its own copies of the text it needs, so the file's bytes may go when this
  // returns.
  return parse(contents.bytes, path.string(), error);
}

}  // namespace app
