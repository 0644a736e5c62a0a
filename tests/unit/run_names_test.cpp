#include "assign/run_names.h"

#include <gtest/gtest.h>

#include <string>

namespace assign {
namespace {

// A name ending in ".GSP" (upper case only) is the GSPRO file itself and its
// CSV summary replaces the extension; any other name gets both extensions.
TEST(OutputNames, GspExtensionKeptOtherwiseBothAppended) {
  const std::string long_name(70, 'o');
  struct Case {
    std::string arg;
    std::string gspro;
    std::string csv;
  };
  const Case cases[] = {
      {"run1", "run1.GSP", "run1.CSV"},
      {"abc", "abc.GSP", "abc.CSV"},
      {"run1.GSP", "run1.GSP", "run1.CSV"},
      {"run1.gsp", "run1.gsp.GSP", "run1.gsp.CSV"},
      {"run1.txt", "run1.txt.GSP", "run1.txt.CSV"},
      {"dir.b/run1", "dir.b/run1.GSP", "dir.b/run1.CSV"},
      {"dir.GSP/run1", "dir.GSP/run1.GSP", "dir.GSP/run1.CSV"},
      {".GSP", ".GSP", ".CSV"},
      {"GSP", "GSP.GSP", "GSP.CSV"},
      {"a.GSP.GSP", "a.GSP.GSP", "a.GSP.CSV"},
      {long_name, long_name + ".GSP", long_name + ".CSV"},
  };
  for (const Case& c : cases) {
    const OutputNames names = form_output_names(c.arg);
    EXPECT_EQ(names.gspro, c.gspro) << c.arg;
    EXPECT_EQ(names.csv, c.csv) << c.arg;
  }
}

}  // namespace
}  // namespace assign
