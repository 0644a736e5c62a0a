// The report's readers on arbitrary bytes, in memory: a CSV summary, its
// GSPRO file and a profiles table, one input split into the three at its
// first two 0xFE bytes (a missing part is empty). Every row read goes on as
// the report takes it, into the page's table data and the tidy table's
// fields.
#include <cstdint>
#include <string_view>

#include "report/html_page.h"
#include "report/profile_names.h"
#include "report/run_digest.h"
#include "report/run_reader.h"
#include "report/tidy_table.h"

namespace {

std::string_view take_part(std::string_view& rest) {
  const std::size_t mark = rest.find('\xfe');
  const std::string_view part = rest.substr(0, mark);
  rest = mark == std::string_view::npos ? std::string_view() : rest.substr(mark + 1);
  return part;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  const std::string_view summary = take_part(rest);
  const std::string_view gspro = take_part(rest);
  const std::string_view profiles = rest;
  try {
    report::MemoryLines table("profiles.csv", profiles);
    const report::ProfileNames names = report::read_profile_names(table);
    (void)names.size();
  } catch (const report::BadInput& bad) {
    (void)bad.message();
  }
  try {
    report::MemoryLines summary_lines("run.CSV", summary);
    report::MemoryLines gspro_lines("run.GSP", gspro);
    report::RunReader reader(summary_lines, gspro_lines);
    report::RunDigest digest;
    while (std::optional<report::SummaryRow> row = reader.next(digest)) {
      const report::ProfileView& view =
          digest.end_profile(std::move(*row), reader.row_line(), "name", "behind");
      (void)report::table_row(view);
      (void)report::tidy_field(view.row.name);
    }
    for (report::Flag flag : {report::kFlagError, report::kFlagLow}) (void)digest.listed(flag);
  } catch (const report::BadInput& bad) {
    (void)bad.message();
  }
  return 0;
}
