#include "prep/tables.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <span>

#include "common/formats/data_file.h"
#include "common/formats/profile_file.h"
#include "common/formats/record_layout.h"
#include "common/numbers/list_form.h"
#include "common/numbers/number_read.h"
#include "common/system/platform.h"
#include "common/system/run_end.h"
#include "common/text/stsubs.h"

namespace prep {
namespace {

using common::ListLine;

using common::kPreprocessorLineWidth;

// Skips the first line, whatever it holds, and then the header section.
// Returns false when the file ends first.
bool skip_header(common::LineReader& file) {
  std::string_view line;
  return file.next_view(line, kPreprocessorLineWidth) &&
         common::skip_header_section(file, kPreprocessorLineWidth);
}

[[noreturn]] void bad_record(std::string_view line, common::Console& console) {
  console.out(ListLine().text("Error processing data in compound assignment file."));
  // The whole line buffer, trailing blanks included.
  std::string buffer(line);
  buffer.resize(kPreprocessorLineWidth, ' ');
  console.out(ListLine().text("Bad record is: ").text(buffer));
  throw common::Failure{common::ExitStatus::kFailure};
}

// The fraction field of the line before and its value. Tables repeat a few
// fractions (every UID of one compound has "1.0"), so a field of the same
// characters takes the value read before instead of being read again.
class LastFraction {
 public:
  // Reads `field` (at most 16 columns) as read_fixed does with 8 decimals;
  // false for a fraction that is not a number.
  bool read(std::string_view field, float& fraction) {
    const Key key = key_of(field);
    if (!(key == key_) && !read_new(field, key)) return false;
    fraction = value_;
    return true;
  }

 private:
  // A field's characters as two words (read overlapping when the field is
  // shorter than 16) and its size: equal keys, equal fields.
  struct Key {
    std::uint64_t head = 0;
    std::uint64_t tail = 0;
    std::size_t size = std::string_view::npos;  // none yet
    friend bool operator==(const Key&, const Key&) = default;
  };
  static Key key_of(std::string_view field) {
    Key key;
    key.size = field.size();
    const char* const text = field.data();
    if (field.size() >= 8) {
      std::memcpy(&key.head, text, 8);
      std::memcpy(&key.tail, text + field.size() - 8, 8);
    } else if (field.size() >= 4) {
      std::uint32_t head = 0;
      std::uint32_t tail = 0;
      std::memcpy(&head, text, 4);
      std::memcpy(&tail, text + field.size() - 4, 4);
      key.head = head;
      key.tail = tail;
    } else {
      for (std::size_t i = 0; i < field.size(); ++i)
        key.head |= std::uint64_t{static_cast<unsigned char>(text[i])} << (8 * i);
    }
    return key;
  }
  [[gnu::noinline]] bool read_new(std::string_view field, const Key& key) {
    const std::optional<float> value = common::read_fixed(field, 8);
    if (!value) return false;
    value_ = *value;
    key_ = key;
    return true;
  }
  Key key_;
  float value_ = 0.0f;
};

// read_assignment_line, inline in the loader's loop.
[[gnu::always_inline]] inline bool read_assignment_columns(std::string_view line, Name16& uid,
                                                           Name16& compound, float& fraction,
                                                           LastFraction& last) {
  if (line.size() >= 32) [[likely]] {  // both names whole: the usual line
    std::memcpy(uid.data(), line.data(), 16);
    std::memcpy(compound.data(), line.data() + 16, 16);
    return last.read(line.substr(32, 10), fraction);
  }
  uid.assign(common::record_columns(line, 0, 16));
  compound.assign(common::record_columns(line, 16, 16));
  fraction = 0.0f;  // a blank field
  return true;
}

// The code and UID of a SAROAD line of two plain words, as views of the
// line: the fields scan_plain_words finds there (a word is cut at column
// 80), in one pass. False, with nothing set, for a line of fewer words or
// with a comma, quote or "!" where scan_plain_words looks: such a line goes
// to read_saroad_fields.
[[gnu::always_inline]] inline bool saroad_words(std::string_view line,
                                                std::array<std::string_view, 2>& words) {
  const int walk =
      static_cast<int>(std::min(line.size(), static_cast<std::size_t>(common::kFieldScanColumns)));
  const char* const text = line.data();
  int i = 0;
  for (std::string_view& word : words) {
    i = common::separators_end(text, i, walk);
    if (i == walk || common::scan_kind(text[i]) == common::ScanKind::kSpecial) return false;
    const int start = i;
    i = common::word_end(text, i, walk);
    if (i < walk && common::scan_kind(text[i]) == common::ScanKind::kSpecial) return false;
    word = {text + start, static_cast<std::size_t>(i - start)};
  }
  // scan_plain_words also refuses a line whose third word begins with one.
  i = common::separators_end(text, i, walk);
  return i == walk || common::scan_kind(text[i]) != common::ScanKind::kSpecial;
}

// Any other SAROAD line: a line of plain words with fewer than two, or the
// general scan.
[[gnu::noinline]] void read_saroad_fields(std::string_view line, SarCode& code, Name16& uid) {
  std::array<std::string_view, 2> words;
  const int count = common::scan_plain_words(line, common::kFieldScanColumns, words);
  if (count >= 0) {
    code.assign(count > 0 ? words[0] : std::string_view());
    uid.assign(count > 1 ? words[1] : std::string_view());
    return;
  }
  const common::Fields fields = common::scan_fields(line, 2, common::kFieldScanColumns);
  fields.text(1, code);
  fields.text(2, uid);
}

}  // namespace

AssignmentLine read_assignment_line(std::string_view line) {
  LastFraction none;
  AssignmentLine read;
  read.fraction_error =
      !read_assignment_columns(line, read.uid, read.compound, read.fraction, none);
  return read;
}

void read_saroad_line(std::string_view line, SarCode& code, Name16& uid) {
  std::array<std::string_view, 2> words;
  if (saroad_words(line, words)) {
    code.assign(words[0]);
    uid.assign(words[1]);
    return;
  }
  read_saroad_fields(line, code, uid);
}

inline void CompoundAssignmentTable::add(const Name16& uid_text, float fraction,
                                         std::string_view line, common::Console& console) {
  const int index = static_cast<int>(fractions_.size());
  common::populate_before_adding(fractions_, static_cast<std::size_t>(index));
  fractions_.push_back(fraction);
  // A new run starts whenever the UID differs from the one on the line before.
  if (!runs_.empty() && run_uids_.back() == uid_text) [[likely]] {
    runs_.back().last = static_cast<EntryIndex>(index);
  } else {
    add_run(uid_text, index, line, console);
  }
}

void CompoundAssignmentTable::add_compounds(std::span<const Name16> compounds) {
  // The runs begun since the last block, into the index of UIDs.
  for (int run = indexed_runs_; run < static_cast<int>(runs_.size()); ++run)
    uid_index_.insert(run_uid(run), run, [&](int r) -> const Name16& { return run_uid(r); });
  indexed_runs_ = static_cast<int>(runs_.size());
  for (const Name16& compound : compounds) {
    const int new_id = static_cast<int>(compound_names_.size());
    const int id =
        compound_ids_.insert(compound, new_id, [&](int c) -> const Name16& { return name(c); });
    if (id == new_id) add_compound(compound);
    const std::size_t index = compound_ids_of_entries_.size();
    common::populate_before_adding(compound_ids_of_entries_, index);
    compound_ids_of_entries_.push_back(static_cast<CompoundId>(id));
  }
}

void CompoundAssignmentTable::add_run(const Name16& uid_text, int index, std::string_view line,
                                      common::Console& console) {
  if (runs_.size() == kMaxUid) {
    console.out(ListLine().text("TOO MANY UID'S."));
    console.out(ListLine().text("INCREASE MAXUID IN MARVOLIN"));
    bad_record(line, console);
  }
  const int run = static_cast<int>(runs_.size());
  common::populate_before_adding(run_uids_, static_cast<std::size_t>(run));
  run_uids_.push_back(uid_text);
  common::populate_before_adding(runs_, static_cast<std::size_t>(run));
  runs_.push_back(UidRange{static_cast<EntryIndex>(index), static_cast<EntryIndex>(index)});
}

void CompoundAssignmentTable::add_compound(const Name16& compound) {
  const std::size_t id = compound_names_.size();
  common::populate_before_adding(compound_names_, id);
  compound_names_.push_back(compound);
  common::populate_before_adding(name_fields_, id);
  Field& field = name_fields_.emplace_back();
  field.size =
      static_cast<std::uint8_t>(common::put_compound_name_field(compound, field.text.data()));
}

void CompoundAssignmentTable::load(const std::string& path, common::Console& console) {
  load(common::LineReader::open(path), console);
}

void CompoundAssignmentTable::load(const std::unique_ptr<common::LineReader>& file,
                                   common::Console& console) {
  if (!file) {
    console.out(ListLine().text("Error opening SPECASN.DAT for compound assignments"));
    throw common::Failure{common::ExitStatus::kFailure};
  }
  // Room for a full table from the start: the entries are never moved, and
  // only the pages the entries fill are ever touched.
  compound_ids_of_entries_.reserve(kMaxSpc);
  fractions_.reserve(kMaxSpc);
  compound_names_.reserve(kMaxSpc);
  name_fields_.reserve(kMaxSpc);
  run_uids_.reserve(kMaxUid);
  runs_.reserve(kMaxUid);
  uid_index_.reserve(kMaxUid);
  // A table names about as many compounds as UIDs (one a UID in the tables
  // written from SPECIATE): room for that many, so that the index seldom
  // grows while the table loads, and its probes meet few other names.
  compound_ids_.reserve(kMaxUid);
  std::string_view line;  // in the reader's buffer, until the next read
  Name16 uid_text;        // the UID of a line, written whole by every line
  LastFraction last_fraction;
  // The compounds of the last entries, whose ids are found a block at a time:
  // lookups one after another in a short loop overlap their reads of the
  // index and the names, which a lookup among each line's work does not.
  // Only the ids wait: every end a line can bring comes at its line.
  constexpr std::size_t kBlock = 64;
  std::array<Name16, kBlock> compounds;
  std::size_t waiting = 0;
  const auto read_lines = [&] {
    if (!skip_header(*file)) {
      console.out(ListLine().text("No data in a compound assignment file."));
      throw common::Failure{common::ExitStatus::kFailure};
    }
    while (file->next_view(line, kPreprocessorLineWidth)) {
      if (common::is_comment_line(line)) continue;
      if (fractions_.size() == kMaxSpc) {
        console.out(ListLine().text("TOO MANY UID-TO-COMPOUND ASSIGNMENTS"));
        console.out(ListLine().text("INCREASE MAXSPC IN TINDREL"));
        bad_record(line, console);
      }
      float fraction = 0.0f;
      if (!read_assignment_columns(line, uid_text, compounds[waiting], fraction, last_fraction))
        bad_record(line, console);
      add(uid_text, fraction, line, console);
      if (++waiting == kBlock) {
        add_compounds(compounds);
        waiting = 0;
      }
    }
    add_compounds(std::span(compounds).first(waiting));
  };
  // An end found while reading points at the line, or at the file's end.
  common::locate_failure(read_lines, [&] { return file->location(line); });
}

std::string SaroadTable::file_name(std::string_view sar_type) {
  return common::saroad_table_file_name(sar_type);
}

void SaroadTable::load(std::string_view sar_type, const CompoundAssignmentTable& compounds,
                       common::Console& console) {
  load_file(file_name(sar_type), compounds, console);
}

void SaroadTable::load_file(const std::string& name, const CompoundAssignmentTable& compounds,
                            common::Console& console) {
  load(common::LineReader::open(name), name, compounds, console);
}

void SaroadTable::load(const std::unique_ptr<common::LineReader>& file, const std::string& name,
                       const CompoundAssignmentTable& compounds, common::Console& console) {
  compounds_ = &compounds;
  std::string_view line;  // in the reader's buffer, until the next read
  if (!file || !file->next_view(line, kPreprocessorLineWidth)) {
    console.out(ListLine().text("Error opening SAROAD assignment file = ").text(name));
    throw common::Failure{common::ExitStatus::kFailure};
  }
  auto no_data = [&]() {
    console.out(ListLine().text("No data or error in SAROAD assignment file = ").text(name));
    throw common::Failure{common::ExitStatus::kFailure};
  };
  targets_.reserve(kMaxSar);
  index_.reserve(kMaxSar);
  const auto code_of = [&](int t) -> const Name16& { return code(t); };
  // The UIDs of the last targets, whose runs are looked up a block at a
  // time: lookups one after another in a short loop overlap their reads of
  // the compound table, which a lookup among each line's work does not.
  constexpr std::size_t kBlock = 64;
  std::array<Name16, kBlock> waiting;
  std::size_t waiting_count = 0;
  const auto link_waiting = [&] {
    const std::size_t first = targets_.size() - waiting_count;
    for (std::size_t k = 0; k < waiting_count; ++k) {
      int run = compounds.find_run_index(waiting[k]);
      if (run < 0) {
        run = -1 - static_cast<int>(unassigned_.size());
        unassigned_.push_back(waiting[k]);
      }
      targets_[first + k].run = run;
    }
    waiting_count = 0;
  };
  const auto read_lines = [&] {
    if (!common::skip_header_section(*file, kPreprocessorLineWidth)) no_data();
    while (file->next_view(line, kPreprocessorLineWidth)) {
      if (common::is_comment_line(line)) continue;
      // The capacity test comes before the line is looked at: a line that
      // would be dropped still overflows a full table.
      if (entries_ == kMaxSar) {
        console.out(ListLine().text("TOO MANY SAROAD ASSIGNMENTS"));
        console.out(ListLine().text("INCREASE MAXSAR IN TALLISOR"));
        no_data();
      }
      // The code, kept to 16 columns (its 12 and blanks), and the UID.
      Name16 key;
      Name16 uid;
      std::array<std::string_view, 2> words;
      if (saroad_words(line, words)) [[likely]] {
        key.assign(words[0].substr(0, SarCode::width()));
        uid.assign(words[1]);
      } else {
        SarCode code;
        read_saroad_fields(line, code, uid);
        key.assign(code.view());
      }
      if (uid.blank()) continue;  // a code without a UID
      ++entries_;
      const int position = static_cast<int>(targets_.size());
      if (index_.insert(key, position, code_of) == position) {
        common::populate_before_adding(targets_, static_cast<std::size_t>(position));
        targets_.push_back(Target{key, 0});
        waiting[waiting_count++] = uid;
        if (waiting_count == kBlock) link_waiting();
      }
    }
    link_waiting();
  };
  // An end found while reading points at the line, or at the file's end.
  common::locate_failure(read_lines, [&] { return file->location(line); });
}

SaroadTable::Match SaroadTable::find_run(const Name16& species_id) const {
  const int t = index_.find(species_id, [&](int i) -> const Name16& { return code(i); });
  if (t < 0) return Match{};
  const int run = targets_[static_cast<std::size_t>(t)].run;
  if (run < 0) return Match{&unassigned_[static_cast<std::size_t>(-1 - run)], nullptr};
  return Match{&compounds_->run_uid(run), &compounds_->run(run)};
}

}  // namespace prep
