/*
 * Turns the argument list into a filled options struct or a one-line error, and holds the usage
 * and help texts. CommandLine::parse() looks each flag up in one static table, whose setters check
 * a value and store it; a last step then tests the finished options against each other. A setter
 * sees only its own value, so a rule between flags belongs in checkCombination(), which runs after
 * the last argument. The first problem ends the parse with the options partly filled, so look at
 * ok before using them.
 */
#include "app/runners/command_line.h"

#include <charconv>
#include <functional>
#include <limits>
#include <set>
#include <string_view>

#include "app/runners/app_version.h"
#include "app/bot/bot_skill.h"
#include "platform/services/services_config.h"

namespace app {
namespace {

using Options = CommandLineOptions;

// A whole number written in decimal digits only (or 0x hex when `hex` is allowed); no sign, no
// spaces, no overflow.
std::optional<std::uint64_t> parseUnsigned(std::string_view text, bool hex) {
  int base = 10;
  // The prefix counts only with something after it: a bare "0x" stays in base 10, where reading
  // stops at the x and the text is refused.
  if (hex && text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value, base);
  // Both tests are needed: ec reports overflow or no digits at all, while ptr short of the end
  // catches trailing text, as in "30x", where 30 alone was read.
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// One row of the flag table. Whether value is null also steers the parser: a switch refuses
// "=...", and its setter gets an empty string.
struct Flag {
  const char* name;
  const char* value;  // what the value is called in messages; null for a switch
  // Stores the value; returns an error message, or "" when it is good.
  std::function<std::string(Options&, const std::string&)> set;
};

// Builds messages such as: --frames: "x" is not a number of frames. So `want` must read on from
// "is not".
std::string bad(const char* flag, const std::string& value, const char* want) {
  return std::string(flag) + ": \"" + value + "\" is not " + want;
}

// Built on the first call and never changed after, so the pointers that findFlag() gives out stay
// valid.
const std::vector<Flag>& flags() {
  static const std::vector<Flag> table = {
      {"--headless", nullptr, [](Options& o, const std::string&) { o.headless = true; return std::string(); }},
      {"--autoplay", nullptr, [](Options& o, const std::string&) { o.autoplay = true; return std::string(); }},
      {"--validate", nullptr, [](Options& o, const std::string&) { o.validate = true; return std::string(); }},
      {"--frames", "N",
       [](Options& o, const std::string& v) {
         // Zero is accepted and stays distinct from an absent flag, because the optional then
         // holds 0.
         auto n = parseUnsigned(v, false);
         if (!n) return bad("--frames", v, "a number of frames (a whole number, 0 or more)");
         o.frames = *n;
         return std::string();
       }},
      {"--levels", "N",
       [](Options& o, const std::string& v) {
         auto n = parseUnsigned(v, false);
         // The range is tested on the 64-bit number, before the cast to int could change it.
         if (!n || *n < 1 || *n > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
           return bad("--levels", v, "a number of levels (a whole number, 1 or more)");
         o.levels = static_cast<int>(*n);
         return std::string();
       }},
      {"--seed", "S",
       [](Options& o, const std::string& v) {
         auto n = parseUnsigned(v, true);
         if (!n) return bad("--seed", v, "a seed (a whole number 0..18446744073709551615, decimal or 0x hex)");
         o.seed = *n;
         // Tells an explicit "--seed 1" from the default of 1; a replay takes the trace's seed
         // only when this is false.
         o.seedGiven = true;
         return std::string();
       }},
      {"--data-dir", "DIR", [](Options& o, const std::string& v) { o.dataDir = v; return std::string(); }},
      {"--keep-data-dir", nullptr, [](Options& o, const std::string&) { o.keepDataDir = true; return std::string(); }},
      {"--report", "FILE", [](Options& o, const std::string& v) { o.report = v; return std::string(); }},
      {"--record", "FILE", [](Options& o, const std::string& v) { o.record = v; return std::string(); }},
      {"--replay", "FILE", [](Options& o, const std::string& v) { o.replay = v; return std::string(); }},
      {"--screenshot", "FILE", [](Options& o, const std::string& v) { o.screenshot = v; return std::string(); }},
      {"--canvas-dir", "DIR", [](Options& o, const std::string& v) { o.canvasDir = v; return std::string(); }},
      {"--state-file", "FILE", [](Options& o, const std::string& v) { o.stateFile = v; return std::string(); }},
      // Level design: start at a level, and the bot's skill.
      {"--level", "N",
       [](Options& o, const std::string& v) {
         auto n = parseUnsigned(v, false);
         // A fixed bound that keeps the cast in range; the number of scenes in the level data is
         // not known here.
         if (!n || *n < 1 || *n > 1000000) return bad("--level", v, "a level number (a whole number, 1 to 1000000)");
         o.level = static_cast<int>(*n);
         return std::string();
       }},
      {"--bot-skill", "NAME",
       [](Options& o, const std::string& v) {
         // The parse is only a check: the name is stored as text and parsed again where the bot is
         // made.
         if (!BotSkill::parse(v)) return bad("--bot-skill", v, "a bot skill (expert, average or novice)");
         o.botSkill = v;
         return std::string();
       }},
      {"--shots", "DIR", [](Options& o, const std::string& v) { o.shotsDir = v; return std::string(); }},
      {"--analytics-url", "URL",
       [](Options& o, const std::string& v) {
         // The reason is placed straight after the quoted URL, so it has to continue that
         // sentence; an empty one means the URL is accepted.
         if (std::string why = engine::endpointUrlProblem(v); !why.empty())
           return "--analytics-url: \"" + v + "\" " + why;
         o.analyticsUrl = v;
         return std::string();
       }},
  };
  return table;
}

// Matches whole names only, with no abbreviations: "--frame" does not find "--frames". The caller
// cuts off any "=value" first.
const Flag* findFlag(std::string_view name) {
  for (const Flag& f : flags())
    if (name == f.name) return &f;
  return nullptr;
}

// Combinations that mean nothing; "" when the options hang together.
std::string checkCombination(const Options& o, const std::set<std::string>& given) {
  // Validation shares no flags with a run, so it is settled first and the run rules below are
  // skipped. The set is sorted, so the flag named is the first by name, not by position: with
  // --seed and --frames both given, it is --frames.
  if (o.validate) {
    for (const std::string& name : given)
      if (name != "--validate") return "--validate takes only level files, not " + name;
    return "";
  }
  // The first rule that fails gives the message. Optionals are tested for presence, not value, so
  // "--frames 0" counts as given.
  if (o.frames && o.autoplay) return "--frames and --autoplay cannot be combined";
  if (o.levels && !o.autoplay) return "--levels goes with --autoplay";
  // Only a headless bot run needs a level count; in a window --autoplay may stand alone.
  if (o.autoplay && !o.levels && o.headless) return "--autoplay needs --levels N";
  if (o.report && !o.autoplay && !o.replay) return "--report goes with --autoplay or --replay";
  if (o.record && o.replay) return "--record and --replay cannot be combined";
  if (o.record && !o.headless) return "--record goes with --headless";
  if (o.replay && !o.headless) return "--replay goes with --headless";
  if (o.canvasDir && !o.headless) return "--canvas-dir goes with --headless";
  // Gives each headless run something that ends it. --levels is not listed because the rules above
  // already tie it to --autoplay.
  if (o.headless && !o.frames && !o.autoplay && !o.replay) return "--headless needs --frames N, --autoplay or --replay FILE";
  if (o.stateFile && o.headless) return "--state-file goes with the window run, not --headless";
  // Asks the set of given names, since botSkill holds "expert" by default and cannot show whether
  // the flag was there.
  if (given.count("--bot-skill") && !o.autoplay) return "--bot-skill goes with --autoplay";
  if (o.level && o.replay) return "--level and --replay cannot be combined (the trace says where it starts)";
  if (o.shotsDir && o.headless) return "--shots goes with the window run, not --headless";
  // The temporary folder exists only in a headless run without --data-dir, so otherwise there is
  // nothing to keep.
  if (o.keepDataDir && (!o.headless || o.dataDir)) return "--keep-data-dir goes with a --headless run without --data-dir";
  return "";
}

}  // namespace

CommandLine::Result CommandLine::parse(const std::vector<std::string>& args) {
  Result result;
  // Help is looked for before anything else is judged, so "--bogus -h" still gives help, not an
  // error. It has no row in the table: "--help=x" ends as an unknown flag.
  for (const std::string& a : args)
    if (a == "--help" || a == "-h") {
      result.ok = true;
      result.options.help = true;
      return result;
    }
  Options& o = result.options;
  // Names as typed, without values; used to catch repeats here and by checkCombination()
  // afterwards.
  std::set<std::string> given;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Plain arguments are level files, and only once --validate has been read: "--validate a.json"
    // works, "a.json --validate" does not. One leading dash does not make a flag.
    if (arg.rfind("--", 0) != 0) {
      if (o.validate) {
        o.validateFiles.push_back(arg);
        continue;
      }
      result.error = "unexpected argument \"" + arg + "\"";
      return result;
    }
    const std::size_t eq = arg.find('=');
    // Cuts at the first '=', so "--data-dir=a=b" gives the value "a=b". Without one, eq is npos
    // and substr keeps the whole argument.
    const std::string name = arg.substr(0, eq);
    const Flag* flag = findFlag(name);
    if (!flag) {
      result.error = "unknown flag \"" + name + "\"";
      return result;
    }
    // Compares names alone, so "--seed=1 --seed 2" is a repeat although the spellings differ.
    if (!given.insert(name).second) {
      result.error = name + " given twice";
      return result;
    }
    std::string value;
    if (!flag->value) {
      if (eq != std::string::npos) {
        result.error = name + " takes no value";
        return result;
      }
    } else if (eq != std::string::npos) {
      // Takes whatever follows, so this form can carry a value that itself starts with "--".
      value = arg.substr(eq + 1);
    } else if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
      // Advancing i consumes the value, or the loop would read it again as an argument. "--seed
      // -5" gets here too, and the setter refuses the -5.
      value = args[++i];
    } else {
      result.error = name + " needs a value (" + flag->value + ")";
      return result;
    }
    // Catches "--report=" as well as an empty next argument, which would otherwise be stored as a
    // path that is present but empty.
    if (flag->value && value.empty()) {
      result.error = name + " needs a value (" + flag->value + "), not an empty one";
      return result;
    }
    // The setter writes to the options only after its value has passed.
    if (std::string problem = flag->set(o, value); !problem.empty()) {
      result.error = problem;
      return result;
    }
  }
  // Has to wait until the loop is done, since flags may come in either order: "--levels 3
  // --autoplay" is good.
  if (std::string problem = checkCombination(o, given); !problem.empty()) {
    result.error = problem;
    return result;
  }
  result.ok = true;
  return result;
}

std::string CommandLine::usageLine() {
  // A std::string, because two C strings cannot be joined with +.
  const std::string n = AppVersion::name();
  return "usage: " + n + " [--headless --frames N | --headless --autoplay --levels N | --headless --replay FILE] " +
         "[--report FILE] [--data-dir DIR | --keep-data-dir] [--seed S] [--record FILE] [--screenshot FILE] [--canvas-dir DIR] [--state-file FILE] " +
         "[--level N] [--bot-skill expert|average|novice] [--analytics-url URL]\n" +
         "       " + n + " --autoplay [--levels N] [--shots DIR]   (the bot plays in the window)\n" +
         "       " + n + " --validate [FILE...]\n";
}

// Written by hand, apart from the table: a new row in flags() needs its text here and in
// usageLine(), which is included whole.
std::string CommandLine::helpText() {
  return std::string(AppVersion::name()) + " " + AppVersion::version() + ": a 3D paint runner.\n\n" + usageLine() +
         "\n"
         "  (no flags)           play in a window; without a window backend, run headless for 600 frames\n"
         "  --headless           no window: fixed 1/60 s frames, no drawing\n"
         "  --frames N           run N frames with no input, then quit as a player would (saves)\n"
         "  --autoplay           a bot plays (with --levels N); a level that has not ended after 7200\n"
         "                       frames is a timeout (exit 1); --report FILE writes the results as JSON\n"
         "                       in the window: on screen at real speed until the player touches it,\n"
         "                       quitting after N levels with --levels N\n"
         "  --data-dir DIR       the folder of the progress, settings and event files (default: the\n"
         "                       player's own, $XDG_DATA_HOME/TolveraStudio/SwatchDash, in a window;\n"
         "                       a fresh temporary folder, removed at the end, in a headless run)\n"
         "  --keep-data-dir      headless without --data-dir: keep that temporary folder\n"
         "  --seed S             the random seed (default 1): same seed and input, same run\n"
         "  --record FILE        headless: write the input trace of the run (docs/REPLAY_FORMAT.md)\n"
         "  --replay FILE        headless: play a trace back (its seed and length unless given here)\n"
         "  --screenshot FILE    save the last frame (frame N with --frames N) as PNG\n"
         "  --canvas-dir DIR     headless: save each level's painted walls there (level01_<object>_1.png)\n"
         "  --state-file FILE    window: rewrite a JSON snapshot of the game there while it runs\n"
         "  --level N            start at level N: a fresh save at that level, or the --data-dir save\n"
         "                       moved to it (money and upgrades kept)\n"
         "  --bot-skill NAME     with --autoplay: expert (default), average or novice (docs/LEVELS.md)\n"
         "  --shots DIR          window: PNGs of each level's start, first gate, paint area, finish\n"
         "                       run and end screen there (L1_start.png, ...)\n"
         "  --analytics-url URL  send the events to URL (JSON lines, POSTed) for this run, the player's\n"
         "                       consent implied, instead of assets/project/services.json's endpoint\n"
         "                       (docs/ANALYTICS.md)\n"
         "  --validate [FILE...] check the level data (all of it without files) and print every problem\n"
         "  --help               this text\n"
         "\n"
         "Exit status: 0 success, 1 runtime error, 2 usage error.\n";
}

}  // namespace app
