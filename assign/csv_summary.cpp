/*
 * Builds the run's CSV text. The constructors write the head of the file at once; the static row
 * makers only return text, so rows can be made apart from the writer and reach it later through
 * write_rows. The notes depend on the state the mixtures have when write_notes is called.
 */
#include "assign/csv_summary.h"

#include <array>

#include "common/formats/record_layout.h"

namespace assign {

CsvSummary::CsvSummary(const std::string& path, std::string_view mech_id, std::string_view in_file,
                       std::string_view gspro_name)
    : CsvSummary(common::RecordWriter::create_named_at_close(path), mech_id, in_file, gspro_name) {}

CsvSummary::CsvSummary(std::unique_ptr<common::RecordWriter> file, std::string_view mech_id,
                       std::string_view in_file, std::string_view gspro_name)
    : file_(std::move(file)) {
  file_->write(std::string("Mech:,").append(mech_id));
  file_->write(std::string("Input:,").append(in_file));
  file_->write(std::string("Output:,").append(gspro_name));
  file_->write("");
  file_->write("Profile,Msg,InputWt,AsnFrc,UNRfrc,NVfrc,NOAfrc,UNKfrc,nVOCfrc,Compounds,Asn's");
}

std::string CsvSummary::profile_row(const ProfileFigures& p) {
  // The A field holds both name and message, so ten values fill the eleven columns and p.msg must
  // bring its own leading comma. A figure of 0.25 is written as ", 0.2500", a count of 12 as ",
  // 12".
  static const common::Layout row("(A,7(',',F7.4),2(',',I3))");
  std::string text(p.name_text());
  text.append(p.msg);
  using common::OutValue;
  const std::array<OutValue, 10> values{OutValue::text(text),           OutValue::real(p.input_wt),
                                        OutValue::real(p.asn_frc),      OutValue::real(p.unr_frc),
                                        OutValue::real(p.nv_frc),       OutValue::real(p.noa_frc),
                                        OutValue::real(p.unk_frc),      OutValue::real(p.nvoc_frc),
                                        OutValue::integer(p.compounds), OutValue::integer(p.asns)};
  return row.write_one(values);
}

// The caller supplies the comma at the start of `what`.
std::string CsvSummary::error_row(std::string_view profile_name, std::string_view what) {
  std::string line(profile_name);
  line.append(what);
  return line;
}

void CsvSummary::write_notes(const Mixtures& m) {
  if (m.unknown_state() == Mixtures::Unknown::kAvailable) {
    // The empty first field puts the notes under the Msg column.
    std::string note = ",[a],Used to assign model species to unknown mass";
    if (!m.unknown_file().empty()) note.append(". File = ").append(m.unknown_file());
    file_->write(note);
  }
  const bool unassigned = m.unassigned_state() != Mixtures::Unassigned::kNone;
  if (unassigned) {
    std::string note = ",[b],Used to assign model species to unassigned moles";
    if (!m.unassigned_file().empty()) note.append(". File =").append(m.unassigned_file());
    file_->write(note);
  }
  // Depends on actual use, unlike [d], which only needs a state other than kNone; so the call
  // belongs after the last profile.
  if (m.unknown_use_count() != 0)
    file_->write(",[c],Negative UNKfrc indicates that model species were assigned to unknown mass");
  if (unassigned)
    file_->write(
        ",[d],Negative NOAfrc indicates that model species were assigned to unassigned moles");
}

}  // namespace assign
