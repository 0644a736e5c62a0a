// The converter's number fields and compound names: what the mechanism files
// and compound profile files need of them.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "common/numbers/number_read.h"
#include "mechgen/compound_names.h"
#include "mechgen/decimal_field.h"

namespace mechgen {
namespace {

struct FieldCase {
  double value;
  int width;
  int decimals;  // implied decimals of the field the text goes into
  std::optional<std::string> text;
};

// A written point overrides the implied decimals, so every text carries one;
// more decimals are written than the field implies whenever they fit.
TEST(DecimalField, WritesThePointAndAsManyDecimalsAsFit) {
  const FieldCase cases[] = {
      {1.0, 7, 3, "    1.0"},  // without the point, F7.3 would read 0.001
      {3.0, 7, 3, "    3.0"},          {0.666666667, 7, 3, "0.66667"},  // rounded to what fits
      {104.1491, 7, 2, "104.149"},     {142.3, 8, 3, "   142.3"},      {-0.5, 7, 3, "   -0.5"},
      {0.0, 7, 3, "    0.0"},          {-0.0, 7, 3, "    0.0"},        {123456.0, 7, 2, "123456."},
      {1234567.0, 7, 2, std::nullopt},  // the whole part and the point need 8
      {1e-9, 7, 3, std::nullopt},       // would read as 0
      {-4e-6, 7, 3, std::nullopt},     {6e-6, 7, 3, "0.00001"},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(c.value);
    const std::optional<std::string> text = decimal_field(c.value, c.width);
    EXPECT_EQ(text, c.text);
    if (!text) continue;
    const std::optional<float> read = common::read_fixed(*text, c.decimals);
    ASSERT_TRUE(read);
    EXPECT_NEAR(*read, c.value, 0.5e-5 * (c.value < 0 ? -c.value : c.value) + 5e-6);
  }
}

// Names must survive a compound profile file: no field separators, quotes or
// comment marks, at most 15 characters, no leading point.
TEST(CompoundNames, SpeciesNamesAreMadeToFit) {
  const std::pair<const char*, const char*> cases[] = {
      {"ethane", "ethane"},
      {"1,1,1-trichloroethane", "1.1.1-trichloro"},
      {"Isopropyl alcohol", "Isopropyl_alcoh"},
      {"C10 aromatics \"heavy\" 'mix'!", "C10_aromatics_h"},
      {",2-dimethyl", "_2-dimethyl"},
      {"tab\there", "tab_here"},
      {"caf\xC3\xA9ine", "cafine"},
  };
  for (const auto& [species, name] : cases) EXPECT_EQ(fitted_name(species), name) << species;
}

TEST(CompoundNames, AlikeEmptyAndSpecialNamesEndInTheSpeciesId) {
  const std::vector<SpeciesProperties> species = {
      {11, "1,2,3-trimethylcyclohexane", false, 126.2},
      {12, "ethane", false, 30.1},
      {13, "1,2,3-trimethylcyclopentane", false, 112.2},
      {14, "UNKNOWN", false, 0.0},
      {15, "!!!", false, 0.0},
      {123456, "1,2,3-trimethylcycloheptane", false, 140.3},
  };
  EXPECT_EQ(compound_names(species),
            (std::vector<std::string>{"1.2.3-trimet~11", "ethane", "1.2.3-trimet~13", "UNKNOWN~14",
                                      "~15", "1.2.3-tr~123456"}));
}

TEST(CompoundNames, NamesThatCannotBeToldApartGiveNone) {
  // A species whose own name looks like another's name with its ID appended.
  const std::vector<SpeciesProperties> species = {
      {7, "butane", false, 58.1}, {8, "butane", false, 58.1}, {9, "butane~7", false, 58.1}};
  EXPECT_TRUE(compound_names(species).empty());
}

}  // namespace
}  // namespace mechgen
