// Record writing of large outputs, whose blocks a second thread writes.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "common/line_io.h"
#include "scratch_dir_fixture.h"

#ifndef _WIN32
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <ctime>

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
  // Several megabytes: many blocks pass between the threads.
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

#ifndef _WIN32
// A file-size limit makes a write fail part-way through a large output.
TEST_F(RecordWriterTest, FailedWriteIsReportedAndNothingMoreIsWritten) {
  constexpr rlim_t kLimit = 300 * 1024;
  FileSizeLimit limit(kLimit);
  ASSERT_TRUE(limit.active());

  auto w = RecordWriter::create("big.txt");
  std::string expected;
  std::string failure;
  try {
    expected = write_records(*w, 200000);
  } catch (const IoFailure& e) {
    failure = e.what();
  }
  std::string at_close;
  try {
    w->close();
  } catch (const IoFailure& e) {
    at_close = e.what();
  }
  limit.lift();

  // Noticed while records were still being written, reported again at close.
  EXPECT_EQ(failure, "cannot write big.txt: File too large");
  EXPECT_EQ(at_close, failure);
  // What was written stays: the output's beginning, up to the limit.
  auto full = RecordWriter::create("full.txt");
  const std::string all = write_records(*full, 200000);
  full->close();
  EXPECT_EQ(contents("big.txt"), all.substr(0, kLimit));
}

// The writing thread takes none of the process's signals: a stop signal held
// back by the main thread (as while a started program runs) stays pending for
// it instead of ending the process. Exits 0 when the main thread took it.
[[noreturn]] void send_stop_signal_while_writing() {
  auto w = RecordWriter::create("signals.txt");
  write_records(*w, 50000);  // the writing thread has started
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTERM);
  ::pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  ::kill(::getpid(), SIGTERM);
  const timespec wait{5, 0};
  const int taken = ::sigtimedwait(&stop, nullptr, &wait);
  w->close();
  std::exit(taken == SIGTERM ? 0 : 1);
}

TEST_F(RecordWriterTest, StopSignalsStayWithTheMainThread) {
  EXPECT_EXIT(send_stop_signal_while_writing(), testing::ExitedWithCode(0), "");
}
#endif

}  // namespace
}  // namespace common
