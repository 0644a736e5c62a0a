#include "common/formats/data_search.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/unit/scratch_dir_fixture.h"

namespace common {
namespace {

// The runs of the unit tests find their data files in their own scratch
// folders only, never in the folders of the machine's QUORVEL_DATA.
[[maybe_unused]] const bool kDataPathUnset = [] {
#ifdef _WIN32
  _putenv("QUORVEL_DATA=");
#else
  unsetenv(kDataPathVariable);
#endif
  return true;
}();

TEST(DataFolders, ListInOrderWithoutEmptyEntriesThenInstalled) {
  const std::string sep(1, kDataPathSeparator);
  using Folders = std::vector<std::string>;
  EXPECT_EQ(data_folders("", ""), Folders{});
  EXPECT_EQ(data_folders("", "inst"), Folders{"inst"});
  EXPECT_EQ(data_folders("a" + sep + "b c", "inst"), (Folders{"a", "b c", "inst"}));
  EXPECT_EQ(data_folders(sep + sep + "a" + sep + sep, ""), Folders{"a"});
}

class FindDataFile : public ScratchDirTest {
 protected:
  FindDataFile() : ScratchDirTest("data_search_") {}
  static void make(const std::string& path) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder);
    std::ofstream(path) << "x\n";
  }
};

// The working directory first, then each folder in order, in the folder
// itself before its sub-folder of the file's group; a file found nowhere,
// or a name that holds a folder, keeps its plain name.
TEST_F(FindDataFile, WorkingDirectoryThenFoldersInOrder) {
  make("one/M/MMS.DAT");
  make("two/MMS.DAT");
  make("two/MASN.DAT");
  make("one/MASN.DAT");
  make("one/SPECASN.DAT");
  make("two/M/MASN.DAT");
  const std::vector<std::string> folders{"none", "one/", "two"};
  struct Case {
    std::string name;
    std::string group;
    std::string found;
  };
  const Case cases[] = {
      {"MMS.DAT", "M", "one/M/MMS.DAT"},  // a group's sub-folder of the first folder
      {"MMS.DAT", "", "two/MMS.DAT"},     // no group: folders themselves only
      {"MASN.DAT", "M", "one/MASN.DAT"},  // the folder itself before its sub-folder
      {"SPECASN.DAT", "", "one/SPECASN.DAT"},
      {"S40SARID.DAT", "", "S40SARID.DAT"},  // nowhere: the plain name
      {"one/MASN.DAT", "", "one/MASN.DAT"},  // holds a folder: as given
      {"MMS.DAT", "..", "two/MMS.DAT"},      // no climbing out through the group
  };
  for (const Case& c : cases)
    EXPECT_EQ(find_data_file(c.name, c.group, folders), c.found) << c.name;

  make("MMS.DAT");
  std::filesystem::create_directory("MASN.DAT");  // in the working directory, even unreadable
  EXPECT_EQ(find_data_file("MMS.DAT", "M", folders), "MMS.DAT");
  EXPECT_EQ(find_data_file("MASN.DAT", "M", folders), "MASN.DAT");
}

}  // namespace
}  // namespace common
