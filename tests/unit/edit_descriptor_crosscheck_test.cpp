// Cross-check of the numeric field routines against the Fortran run-time
// library. tests/data/edit_descriptors.txt holds thousands of cases per
// descriptor, produced with gfortran and confirmed with exact arithmetic by
// tests/tools/make_edit_descriptor_table.sh. Values whose handling we define
// differently (too wide for the field, negative zero, infinities, NaN, unusual
// field texts) are not in the table.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <iomanip>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/numbers/number_format.h"
#include "common/numbers/number_read.h"

namespace {

struct Case {
  int line = 0;
  char kind = ' ';  // 'W' write the float, 'R' read the field
  std::uint32_t bits = 0;
  std::string text;  // written text or field read, exactly w columns
};

struct Descriptor {
  bool exponent = false;  // 1PEw.d rather than Fw.d
  int w = 0;
  int d = 0;
};

bool parse_int(std::string_view s, int& out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

bool parse_descriptor(std::string_view s, Descriptor& out) {
  out.exponent = s.starts_with("1PE");
  if (out.exponent) {
    s.remove_prefix(3);
  } else if (s.starts_with("F")) {
    s.remove_prefix(1);
  } else {
    return false;
  }
  const auto point = s.find('.');
  return point != std::string_view::npos && parse_int(s.substr(0, point), out.w) &&
         parse_int(s.substr(point + 1), out.d);
}

// "W F7.4 3f800000 | 1.0000|" or "R F7.2 3fc00000 |   1.5 |"; '#' lines are
// comments.
using Table = std::map<std::string, std::vector<Case>>;

Table load_table() {
  Table table;
  std::ifstream in(TEST_DATA_DIR "/edit_descriptors.txt", std::ios::binary);
  EXPECT_TRUE(in) << "cannot open " << TEST_DATA_DIR "/edit_descriptors.txt";
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (line.empty() || line[0] == '#') continue;
    const auto sp1 = line.find(' ');
    const auto sp2 = line.find(' ', sp1 + 1);
    const auto bar = line.find('|');
    Case c;
    c.line = number;
    c.kind = line[0];
    bool ok = sp1 == 1 && (c.kind == 'W' || c.kind == 'R') && sp2 != std::string::npos &&
              bar == sp2 + 10 && line.size() >= bar + 2 && line.back() == '|';
    if (ok) {
      const char* hex = line.data() + sp2 + 1;
      auto [end, ec] = std::from_chars(hex, hex + 8, c.bits, 16);
      ok = ec == std::errc() && end == hex + 8;
    }
    if (!ok) {
      ADD_FAILURE() << "edit_descriptors.txt line " << number << " malformed: " << line;
      continue;
    }
    c.text = line.substr(bar + 1, line.size() - bar - 2);
    table[line.substr(sp1 + 1, sp2 - sp1 - 1)].push_back(std::move(c));
  }
  return table;
}

const Table& table() {
  static const Table t = load_table();
  return t;
}

std::string describe_float(std::uint32_t bits) {
  std::ostringstream s;
  s << std::setprecision(9) << std::bit_cast<float>(bits) << " (0x" << std::hex << std::setw(8)
    << std::setfill('0') << bits << ")";
  return s.str();
}

class EditDescriptorCrossCheck : public ::testing::TestWithParam<const char*> {};

// Every case of one descriptor. Only the first mismatches are printed one by
// one; the total follows.
TEST_P(EditDescriptorCrossCheck, MatchesFortran) {
  const std::string name = GetParam();
  Descriptor desc;
  ASSERT_TRUE(parse_descriptor(name, desc)) << name;
  const auto found = table().find(name);
  ASSERT_NE(found, table().end()) << "no cases for " << name;
  const std::vector<Case>& cases = found->second;
  // An empty or truncated table must not pass.
  ASSERT_GE(cases.size(), 2500u) << name;

  constexpr int kShown = 20;
  int mismatches = 0;
  for (const Case& c : cases) {
    ASSERT_EQ(c.text.size(), static_cast<std::size_t>(desc.w))
        << "edit_descriptors.txt line " << c.line << " field is not " << desc.w << " wide";
    std::string ours;
    std::string problem;
    if (c.kind == 'W') {
      const float v = std::bit_cast<float>(c.bits);
      ours = desc.exponent ? common::format_exponent(v, desc.w, desc.d)
                           : common::format_fixed(v, desc.w, desc.d);
      if (ours != c.text) {
        problem =
            "writing " + describe_float(c.bits) + ": ours |" + ours + "|, Fortran |" + c.text + "|";
      }
    } else {
      const std::optional<float> read = common::read_fixed(c.text, desc.d);
      const bool read_ok = read.has_value();
      const float v = read.value_or(-12345.0f);
      const std::uint32_t got = std::bit_cast<std::uint32_t>(v);
      // The sign of a zero result is not compared.
      const bool same = got == c.bits || ((got | c.bits) & 0x7fffffffu) == 0;
      if (!read_ok) {
        problem = "reading |" + c.text + "|: ours a bad value, Fortran " + describe_float(c.bits);
      } else if (!same) {
        problem = "reading |" + c.text + "|: ours " + describe_float(got) + ", Fortran " +
                  describe_float(c.bits);
      }
    }
    if (!problem.empty()) {
      ++mismatches;
      if (mismatches <= kShown) {
        ADD_FAILURE() << name << " (line " << c.line << ") " << problem;
      }
    }
  }
  EXPECT_EQ(mismatches, 0) << name << ": " << mismatches << " of " << cases.size()
                           << " cases differ from Fortran"
                           << (mismatches > kShown ? " (first 20 shown)" : "");
}

// Test names: F7.4 becomes F7_4.
std::string descriptor_test_name(const ::testing::TestParamInfo<const char*>& param) {
  std::string n = param.param;
  for (char& ch : n) {
    if (ch == '.') ch = '_';
  }
  return n;
}

INSTANTIATE_TEST_SUITE_P(Table, EditDescriptorCrossCheck,
                         ::testing::Values("F7.4", "F9.7", "1PE10.4", "F7.2", "F8.3", "F7.3",
                                           "F10.8", "F50.0"),
                         descriptor_test_name);

}  // namespace
