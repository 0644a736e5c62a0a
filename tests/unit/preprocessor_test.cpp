/*
 * Checks, row by row from two tables, how an input line splits into words and which output file
 * name its third word leads to; the second table relies on the same splitting, as a quoted third
 * word with a blank stays whole.
 */
#include "assign/preprocessor.h"

#include <gtest/gtest.h>

namespace assign {
namespace {

using Words = std::vector<std::string>;

// Quotes are dropped but do not end a word: a"b c"d gives the single word ab cd. An empty pair
// still counts as a word, and an unclosed quote runs to the end of the line.
TEST(InputLineWords, BlanksSeparateAndQuotesGroup) {
  const struct {
    const char* text;
    Words words;
  } cases[] = {
      {"prof.txt CA", {"prof.txt", "CA"}},
      {"   prof.txt    CA   out   extra", {"prof.txt", "CA", "out", "extra"}},
      {"", {}},
      {"db.txt S40 \"my out\"", {"db.txt", "S40", "my out"}},
      {"a\"b c\"d", {"ab cd"}},
      {"x \"\" y", {"x", "", "y"}},
      {"x \"open to the end", {"x", "open to the end"}},
      {"tab\tinside", {"tab\tinside"}},
      {"db.txt S40 \"out; touch pwned\"", {"db.txt", "S40", "out; touch pwned"}},
  };
  for (const auto& c : cases) EXPECT_EQ(split_words(c.text), c.words) << c.text;
}

// The name is the one the pre-processor forms from the very words it is
// given, so commas and quotes count as it sees them.
TEST(InputLineOutputName, ThirdWordWithExtension) {
  const struct {
    const char* text;
    // TMP.OBX stands in when the third word is absent or empty. The extension test is
    // case-sensitive, so out.obx gains a second one.
    const char* name;
  } cases[] = {
      {"prof.txt CA", "TMP.OBX"},
      {"prof.txt S40 mine", "mine.OBX"},
      {"prof.txt,S40,mine", "TMP.OBX"},
      {"db.txt S40 out,x", "out,x.OBX"},
      {"db.txt S40 \"\"", "TMP.OBX"},
      {"prof.txt CA out extra", "out.OBX"},
      {"prof.txt CA out.OBX", "out.OBX"},
      {"prof.txt CA out.obx", "out.obx.OBX"},
      {"prof.txt CA \"my out\"", "my out.OBX"},
      {"", "TMP.OBX"},
      {"prof.txt CA a_name_that_is_much_longer_than_sixty_characters_and_is_kept_whole",
       "a_name_that_is_much_longer_than_sixty_characters_and_is_kept_whole.OBX"},
  };
  for (const auto& c : cases) EXPECT_EQ(preprocessor_output_name(c.text), c.name) << c.text;
}

}  // namespace
}  // namespace assign
