// Record writing of large outputs: records built in place, long records,
// records built elsewhere and taken whole, and a write that fails part-way.
#include "common/text/record_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "scratch_dir_fixture.h"

#ifndef _WIN32
#include "tests/file_size_limit.h"
#endif

namespace common {
namespace {

class RecordWriterTest : public ScratchDirTest {
 protected:
  RecordWriterTest() : ScratchDirTest("record_writer_") {}
};

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Writes `count` records of varied lengths, half of them built in place and
// now and then one longer than a whole block, and returns the bytes the file
// must hold.
std::string write_records(RecordWriter& w, int count) {
  std::string expected;
  for (int i = 0; i < count; ++i) {
    const std::size_t length = i % 49999 == 1 ? 300000
                               : i % 101 == 3 ? 600
                                              : static_cast<std::size_t>(i % 97);
    const std::string record = std::to_string(i) + std::string(length, 'x');
    if (i % 2 == 0 || record.size() > RecordWriter::kRecordRoom) {
      w.write(record);
    } else {
      char* const at = w.room();
      record.copy(at, record.size());
      w.end_record(at + record.size());
    }
    expected += record + "\r\n";
  }
  return expected;
}

TEST_F(RecordWriterTest, LargeOutputsKeepEveryRecordInOrder) {
  // Several megabytes: many blocks.
  auto closed = RecordWriter::create("closed.txt");
  const std::string expected = write_records(*closed, 120000);
  closed->close();
  EXPECT_EQ(contents("closed.txt"), expected);
  // A writer that is dropped without close (an early end) keeps it all too.
  {
    auto dropped = RecordWriter::create("dropped.txt");
    write_records(*dropped, 120000);
  }
  EXPECT_EQ(contents("dropped.txt"), expected);
}

// Records made elsewhere and handed over whole (RecordWriter::write_records)
// between records written one by one: pieces smaller than a block are copied
// into it, larger ones written from where they are; the file holds every
// record in order either way.
std::string write_pieces(RecordWriter& w, int pieces) {
  std::string expected;
  RecordBuffer piece;
  for (int p = 0; p < pieces; ++p) {
    const std::string single = "single " + std::to_string(p);
    w.write(single);
    expected += single + "\r\n";
    piece.clear();
    const int records = p % 7 == 0 ? 9000 : p % 3 == 0 ? 0 : p * 13 % 500;
    for (int r = 0; r < records; ++r) {
      char* const at = piece.room();
      const int n = std::snprintf(at, 40, "%d.%d", p, r);
      piece.end_record(at + n);
    }
    w.write_records(piece.view());
    expected += piece.view();
  }
  return expected;
}

TEST_F(RecordWriterTest, RecordsHandedOverWholeKeepTheirPlace) {
  auto w = RecordWriter::create("pieces.txt");
  const std::string expected = write_pieces(*w, 120);
  w->close();
  EXPECT_TRUE(contents("pieces.txt") == expected);
}

// Records kept in memory are the bytes the file would hold.
TEST_F(RecordWriterTest, RecordsKeptInMemoryAreTheFileBytes) {
  auto in_memory = RecordWriter::in_memory("pieces.txt");
  std::string expected = write_pieces(*in_memory, 60);
  expected += write_records(*in_memory, 30000);
  in_memory->close();
  EXPECT_TRUE(in_memory->text() == expected);
  EXPECT_TRUE(contents("pieces.txt").empty());
}

#ifndef _WIN32
// A file-size limit makes a write fail part-way through a large output, of
// records written one by one or handed over whole: the failure is reported
// at once and again at close, and the file keeps what was written, up to
// the limit.
TEST_F(RecordWriterTest, FailedWriteIsReportedAndNothingMoreIsWritten) {
  constexpr rlim_t kLimit = 300 * 1024;
  const struct {
    const char* name;
    std::string (*write)(RecordWriter&);
  } ways[] = {
      {"records.txt", [](RecordWriter& w) { return write_records(w, 200000); }},
      {"pieces.txt", [](RecordWriter& w) { return write_pieces(w, 120); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    auto full = RecordWriter::create("full.txt");
    const std::string all = way.write(*full);
    full->close();
    ASSERT_GT(all.size(), kLimit + 100000);

    FileSizeLimit limit(kLimit);
    ASSERT_TRUE(limit.active());
    auto w = RecordWriter::create(way.name);
    std::string failure;
    try {
      way.write(*w);
    } catch (const Failure& e) {
      failure = e.what();
    }
    std::string at_close;
    try {
      w->close();
    } catch (const Failure& e) {
      at_close = e.what();
    }
    limit.lift();
    EXPECT_EQ(failure, std::string("cannot write ") + way.name + ": File too large");
    EXPECT_EQ(at_close, failure);
    EXPECT_TRUE(contents(way.name) == all.substr(0, kLimit));
  }
}
#endif

}  // namespace
}  // namespace common
