/*
 * Turns the command line into an Options value or a single error line. parse_options walks the
 * arguments once, splits each into a name and a value, refuses repeats, and checks the value in
 * the branch for its option. The toxics options are held aside until the loop ends, since they are
 * valid only as a set. Parsing stops at the first error. Whether a mechanism or run type really
 * exists is not checked here.
 */
#include "smokeset/options.h"

#include <algorithm>

namespace smokeset {
namespace {

// NAME[,NAME...]: the names, or nothing for "all". A list with an empty
// name, or "all" among other names, is refused.
bool parse_list(const std::string& value, std::vector<std::string>& names) {
  names.clear();
  if (value == "all") return true;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = value.find(',', start);
    // "A,B,A" gives A and B, in the order first given. "A," is refused, because the text after the
    // last comma is an empty name.
    const std::string name =
        value.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (name.empty() || name == "all") return false;
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    if (comma == std::string::npos) return true;
    start = comma + 1;
  }
}

// A name that goes into file names and GSPRO fields: letters, digits, "_",
// "-" and "." only, so that it splits as one field and names no folder.
bool is_plain_name(const std::string& name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
  });
}

}  // namespace

bool is_calendar_date(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  int parts[3] = {0, 0, 0};
  const std::size_t starts[3] = {0, 5, 8};
  const std::size_t lengths[3] = {4, 2, 2};
  for (int p = 0; p < 3; ++p) {
    for (std::size_t i = 0; i < lengths[p]; ++i) {
      const char c = text[starts[p] + i];
      if (c < '0' || c > '9') return false;
      parts[p] = parts[p] * 10 + (c - '0');
    }
  }
  const int year = parts[0];
  const int month = parts[1];
  const int day = parts[2];
  if (month < 1 || month > 12 || day < 1) return false;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // 2000-02-29 passes, as 2000 divides by 400. 1900-02-29 fails: 1900 divides by 100 but not by
  // 400, so February keeps 28 days.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  const int days = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
  return day <= days;
}

ParsedOptions parse_options(std::span<const std::string> args) {
  Options o;
  ParsedOptions result;
  std::optional<std::string> toxics_file;
  std::optional<std::string> toxics_pollutant;
  std::optional<std::string> run_label;
  std::vector<std::string> seen;
  // Options are set only at the very end of parsing, so a caller tells success from failure by
  // whether result.options has a value.
  const auto fail = [&](std::string what) {
    result.options.reset();
    result.error = std::move(what);
    return result;
  };
  for (std::size_t i = 1; i < args.size(); ++i) {
    std::string arg = args[i];
    // The flag takes no value and skips the repeat check, so it may be given more than once.
    // --verbose=1 does not match here and ends in the last branch as an unknown option.
    if (arg == "--verbose") {
      o.settings.verbose = true;
      continue;
    }
    std::string value;
    // The split is at the first "=", so --out=a=b sets the folder a=b.
    const std::size_t equals = arg.find('=');
    if (arg.rfind("--", 0) == 0 && equals != std::string::npos) {
      value = arg.substr(equals + 1);
      arg.resize(equals);
    } else if (arg.rfind("--", 0) == 0) {
      static constexpr std::string_view kTakesValue[] = {
          "--data", "--mechanism",        "--run-type",  "--aqm", "--toxics",
          "--date", "--toxics-pollutant", "--run-label", "--out"};
      // The name is checked before a value is taken, so an unknown option at the end of the line
      // is reported as unknown, not as lacking a value. A new option with a value needs an entry
      // in this list and a branch below.
      if (std::find(std::begin(kTakesValue), std::end(kTakesValue), arg) == std::end(kTakesValue)) {
        return fail("unknown option " + arg);
      }
      if (i + 1 >= args.size()) return fail(arg + " needs a value");
      value = args[++i];
    } else {
      return fail("unexpected argument " + arg);
    }
    // The test comes after the split, so --out=a followed by --out b counts as a repeat although
    // the two are written differently.
    if (std::find(seen.begin(), seen.end(), arg) != seen.end()) {
      return fail(arg + " is given twice");
    }
    seen.push_back(arg);
    if (arg == "--data") {
      if (value.empty()) return fail("--data needs a folder");
      o.data_dir = value;
    } else if (arg == "--out") {
      if (value.empty()) return fail("--out needs a folder");
      o.out_dir = value;
    } else if (arg == "--mechanism") {
      if (!parse_list(value, o.mechanisms)) return fail("--mechanism: bad list " + value);
      for (const std::string& m : o.mechanisms) {
        if (!is_plain_name(m)) return fail("--mechanism: bad name " + m);
      }
    } else if (arg == "--run-type") {
      if (!parse_list(value, o.run_types)) return fail("--run-type: bad list " + value);
    } else if (arg == "--aqm") {
      if (value == "CMAQ") {
        o.aqms = {Aqm::kCmaq};
      } else if (value == "CAMX") {
        o.aqms = {Aqm::kCamx};
      } else if (value == "all") {
        o.aqms.clear();
      } else {
        return fail("--aqm must be CMAQ, CAMX or all, not " + value);
      }
    } else if (arg == "--toxics") {
      if (value.empty()) return fail("--toxics needs a file");
      toxics_file = value;
    } else if (arg == "--toxics-pollutant") {
      // Its GSCNV lines convert the inventory's ...VOC into it: NONHAPTOG
      // from NONHAPVOC.
      if (!is_plain_name(value) || value.size() < 4 || !value.ends_with("TOG")) {
        return fail("--toxics-pollutant must be a name ending in TOG (as NONHAPTOG), not " + value);
      }
      toxics_pollutant = value;
    } else if (arg == "--run-label") {
      if (!is_plain_name(value)) return fail("--run-label: bad label " + value);
      run_label = value;
    } else if (arg == "--date") {
      if (!is_calendar_date(value)) return fail("--date must be a date YYYY-MM-DD, not " + value);
      o.settings.date = value;
    } else {
      return fail("unknown option " + arg);
    }
  }
  // Each term is 0 or 1, so a sum of 1 or 2 means an incomplete set. Past the check below, 3
  // guarantees that the three optionals hold values when they are read.
  const int toxics_given =
      int{toxics_file.has_value()} + int{toxics_pollutant.has_value()} + int{run_label.has_value()};
  if (toxics_given != 0 && toxics_given != 3) {
    return fail("--toxics, --toxics-pollutant and --run-label go together");
  }
  if (toxics_given == 3)
    o.settings.toxics = UserToxics{*toxics_file, *toxics_pollutant, *run_label};
  result.options = std::move(o);
  return result;
}

}  // namespace smokeset
