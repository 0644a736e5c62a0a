// Every float through the fast and the exact form of each field the programs
// write (F9.7 and 1PE10.4 in GSPRO and compound profile files, F7.4 in the
// CSV summary, the list form's reals on the console), compared byte for byte.
// Not a test: all 2^32 floats of four fields take about 13 minutes on six
// threads; docs/performance.md gives the figure of the last run.
//
//   number_paths_check [--threads N] [--step K]
//
// --step K checks every K-th bit pattern only (a quick look). Exit status 0
// when every float gave the same text, 1 at the first difference of each
// field (shown), 2 for a bad argument.
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "common/numbers/number_exact.h"
#include "common/numbers/number_format.h"

namespace {

struct Form {
  const char* name;
  void (*fast)(std::string&, float);
  void (*exact)(std::string&, float);
};

const std::array<Form, 4> kForms = {{
    {"F9.7", [](std::string& s, float v) { common::append_fixed(s, v, 9, 7); },
     [](std::string& s, float v) { common::append_fixed_exact(s, v, 9, 7); }},
    {"F7.4", [](std::string& s, float v) { common::append_fixed(s, v, 7, 4); },
     [](std::string& s, float v) { common::append_fixed_exact(s, v, 7, 4); }},
    {"1PE10.4", [](std::string& s, float v) { common::append_exponent(s, v, 10, 4); },
     [](std::string& s, float v) { common::append_exponent_exact(s, v, 10, 4); }},
    {"list form", common::append_list_real, common::append_list_real_exact},
}};

struct Tally {
  std::atomic<std::uint64_t> checked{0};
  std::atomic<std::uint64_t> differing{0};
  std::mutex first_lock;
  bool shown = false;
};

void check_range(const Form& form, std::uint64_t begin, std::uint64_t end, std::uint64_t step,
                 Tally& tally) {
  std::string fast;
  std::string exact;
  std::uint64_t checked = 0;
  std::uint64_t differing = 0;
  for (std::uint64_t bits = begin; bits < end; bits += step) {
    float v = 0.0f;
    const auto pattern = static_cast<std::uint32_t>(bits);
    std::memcpy(&v, &pattern, sizeof v);
    fast.clear();
    exact.clear();
    form.fast(fast, v);
    form.exact(exact, v);
    ++checked;
    if (fast == exact) continue;
    ++differing;
    const std::lock_guard<std::mutex> lock(tally.first_lock);
    if (!tally.shown) {
      tally.shown = true;
      std::printf("%s of 0x%08X: fast [%s], exact [%s]\n", form.name, pattern, fast.c_str(),
                  exact.c_str());
    }
  }
  tally.checked += checked;
  tally.differing += differing;
}

}  // namespace

int main(int argc, char** argv) {
  unsigned threads = 6;
  std::uint64_t step = 1;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view option = argv[i];
    const long value = std::strtol(argv[i + 1], nullptr, 10);
    if (option == "--threads" && value >= 1 && value <= 64) {
      threads = static_cast<unsigned>(value);
    } else if (option == "--step" && value >= 1) {
      step = static_cast<std::uint64_t>(value);
    } else {
      std::fprintf(stderr, "usage: number_paths_check [--threads N] [--step K]\n");
      return 2;
    }
  }
  if (argc % 2 == 0) {
    std::fprintf(stderr, "usage: number_paths_check [--threads N] [--step K]\n");
    return 2;
  }
  constexpr std::uint64_t kPatterns = std::uint64_t{1} << 32;
  // Slices much smaller than a thread's share, handed out in turn, so that
  // the slow exact values (large and tiny ones) spread over the threads.
  constexpr std::uint64_t kSlice = std::uint64_t{1} << 22;
  int status = 0;
  for (const Form& form : kForms) {
    const auto start = std::chrono::steady_clock::now();
    Tally tally;
    std::atomic<std::uint64_t> next_slice{0};
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) {
      pool.emplace_back([&] {
        for (;;) {
          const std::uint64_t begin = next_slice.fetch_add(kSlice);
          if (begin >= kPatterns) return;
          // The first pattern of the slice on the step's grid.
          const std::uint64_t first = (begin + step - 1) / step * step;
          check_range(form, first, begin + kSlice, step, tally);
        }
      });
    }
    for (std::thread& t : pool) t.join();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%-9s %llu floats, %llu differ, %.0f s on %u threads\n", form.name,
                static_cast<unsigned long long>(tally.checked.load()),
                static_cast<unsigned long long>(tally.differing.load()), seconds, threads);
    std::fflush(stdout);
    if (tally.differing != 0) status = 1;
  }
  return status;
}
