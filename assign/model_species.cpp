/*
 * Builds the in-memory table of model species from the text of a model species file. The overload
 * taking a path only opens the file and hands the reader to the other, which skips the header,
 * turns each data line into an entry and then appends whichever special species the file left out.
 * Entries live in a vector, and a name index beside it refers to them by position, so both grow
 * together through append. A failure prints its message first and then leaves by exception, so a
 * caller never receives a half-loaded table.
 */
#include "assign/model_species.h"

#include <memory>

#include "common/formats/data_file.h"
#include "common/formats/record_layout.h"
#include "common/numbers/list_form.h"
#include "common/system/platform.h"
#include "common/system/run_end.h"

namespace assign {
namespace {

using common::ListLine;
using common::Name16;

// This file's header ends only at a point in column 1 with nothing after it.
bool point_alone(std::string_view line) {
  return common::begins_with_point(line) && common::significant_length(line) == 1;
}

[[noreturn]] void read_failure(const std::string& path, std::string_view line,
                               common::Console& console) {
  console.out(ListLine().text("Error reading data from model species file = ").text(path));
  console.out(ListLine().text(common::trim_trailing(line)));
  throw common::Failure{common::ExitStatus::kInputFailure};
}

[[noreturn]] void too_many(common::Console& console) {
  console.out(ListLine().text("Too many model species.  Increase MAXMS"));
  throw common::Failure{common::ExitStatus::kInputFailure};
}

}  // namespace

ModelSpeciesTable::ModelSpeciesTable() {
  entries_.reserve(kMaxModelSpecies);
  first_index_.reserve(kMaxModelSpecies);
}

int ModelSpeciesTable::find(const Name16& name) const {
  return first_index_.find(name, [&](int i) -> const Name16& { return (*this)[i].name; });
}

// The entry goes into the vector before its index is inserted, because the index reads names back
// through operator[] by position. Capacity is the caller's concern: test full() first.
int ModelSpeciesTable::append(const Name16& name, float mw) {
  const int index = size();
  common::populate_before_adding(entries_, static_cast<std::size_t>(index));
  entries_.push_back({name, static_cast<int>(name.length()), mw});
  first_index_.insert(name, index, [&](int i) -> const Name16& { return (*this)[i].name; });
  return index;
}

ModelSpeciesTable load_model_species(const std::string& path, common::Console& console) {
  std::unique_ptr<common::LineReader> file = common::LineReader::open(path);
  if (!file) {
    console.out(ListLine().text("Model species file = ").text(path).text(" does not exist."));
    throw common::Failure{common::ExitStatus::kInputFailure};
  }
  return load_model_species(std::move(file), console);
}

ModelSpeciesTable load_model_species(std::unique_ptr<common::LineReader> file,
                                     common::Console& console) {
  const std::string path = file->path();

  static const Name16 kNvol("NVOL");
  static const Name16 kNoasn("NOASN");
  static const Name16 kUnkn("UNKN");
  static const Name16 kNrog("NROG");
  // Skips 19 columns and reads the weight from the next seven, columns 20 to 26.
  static const common::Layout mw_layout("(19X,F7.2)");

  ModelSpeciesTable table;
  std::string_view line;  // in the reader's buffer, until the next read
  // An end found while reading points at the line, or at the file's end.
  const auto read_lines = [&] {
    // If the header never ends, the loop below reads nothing and the load fails as an empty table.
    const bool header_ended =
        common::skip_header_section(*file, common::kAssignerLineWidth, point_alone);
    while (header_ended && file->next_view(line, common::kAssignerLineWidth)) {
      if (common::is_comment_line(line)) continue;
      const Name16 name(line);
      float mw = 0.0f;
      if (mw_layout.read_buffer(line, {common::InValue::real(mw)}) != common::ReadOutcome::kNormal)
        read_failure(path, line, console);
      if (table.full()) too_many(console);
      // This applies to special species too: an NROG line with weight 0 is refused, although its
      // weight would be replaced by 1.0.
      if (mw <= 0.0f) {
        console.out(ListLine().text("Illegal MWT for ").text(name.view()));
        read_failure(path, line, console);
      }
      int* special = nullptr;
      if (name == kNvol)
        special = &table.special.nvol;
      else if (name == kNoasn)
        special = &table.special.noasn;
      else if (name == kUnkn)
        special = &table.special.unkn;
      else if (name == kNrog)
        special = &table.special.nrog;
      // A special model species always weighs 1.0, whatever the file says;
      // a later line of the same name takes the special index over.
      const int index = table.append(name, special != nullptr ? 1.0f : mw);
      if (special != nullptr) *special = index;
    }
    // Tested before the missing special species are appended, since those four would otherwise
    // hide an empty file.
    if (table.size() == 0) {
      console.out(ListLine().text("No model species listed in file = ").text(path));
      throw common::Failure{common::ExitStatus::kInputFailure};
    }
  };
  common::locate_failure(read_lines, [&] { return file->location(line); });
  // The view in line points into the reader's buffer and must not be used from here on.
  file.reset();
  const struct {
    const Name16* name;
    int* index;
  } specials[] = {{&kNvol, &table.special.nvol},
                  {&kNoasn, &table.special.noasn},
                  {&kUnkn, &table.special.unkn},
                  {&kNrog, &table.special.nrog}};
  // Missing species follow the file's entries in this order. With 30 entries of which only UNKN is
  // special, NVOL gets index 30, NOASN 31 and NROG 32.
  for (const auto& s : specials) {
    if (*s.index >= 0) continue;
    // The added species count towards capacity, so a file that exactly fills the table but lacks
    // one of them fails.
    if (table.full()) too_many(console);
    *s.index = table.append(*s.name, 1.0f);
  }
  return table;
}

}  // namespace assign
