#include "assign/gspro_writer.h"

#include "common/number_format.h"

namespace assign {

int GsproWriter::write_profile(const ProfileFigures& p, const ModelSpeciesTable& species) {
  prefix_.assign(p.name_text());
  prefix_.append(",TOG,");
  int lines = 0;
  // split is written in 1PE10.4 for model species lines and the NOASN line,
  // in F9.7 for the lines that carry a mass fraction twice. Each line is
  // built straight in the file's buffer.
  auto line = [&](std::string_view name, float split, bool exponent_split, float mass) {
    std::string& out = file_->start_record();
    out.append(prefix_);
    out.append(name);
    out.push_back(',');
    if (exponent_split) {
      common::append_exponent(out, split, 10, 4);
    } else {
      common::append_fixed(out, split, 9, 7);
    }
    out.append(",1.0,");
    common::append_fixed(out, mass, 9, 7);
    file_->end_record();
    ++lines;
  };
  for (const ProfileSpecies& e : p.species) {
    const ModelSpecies& ms = species[e.species];
    line(ms.name.view().substr(0, static_cast<std::size_t>(ms.length)), e.split, true, e.mass);
  }
  if (p.unr_frc != 0.0f) line("NROG", p.unr_frc, false, p.unr_frc);
  if (p.nv_frc != 0.0f) line("NVOL", p.nv_frc, false, p.nv_frc);
  if (p.noa_frc > 0.0f) line("NOASN", p.unassigned_moles, true, p.noa_frc);
  if (p.unk_frc > 0.0f) line("UNKN", p.unk_frc, false, p.unk_frc);
  return lines;
}

}  // namespace assign
