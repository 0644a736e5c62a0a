#include "assign/gspro_writer.h"

#include <algorithm>
#include <cstring>

#include "common/number_format.h"

namespace assign {
namespace {

// 1PE10.4 and F9.7.
constexpr int kExponentWidth = 10;
constexpr int kExponentDecimals = 4;
constexpr int kFixedWidth = 9;
constexpr int kFixedDecimals = 7;
constexpr std::string_view kBetweenNumbers = ",1.0,";

// Room for the two numbers of a line, whatever their values.
constexpr int kNumbersRoom =
    std::max(common::max_exponent_length(kExponentWidth, kExponentDecimals),
             common::max_fixed_length(kFixedWidth, kFixedDecimals)) +
    common::max_fixed_length(kFixedWidth, kFixedDecimals);

char* put(char* at, std::string_view text) {
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

}  // namespace

int GsproWriter::write_profile(const ProfileFigures& p, const ModelSpeciesTable& species) {
  prefix_.assign(p.name_text());
  prefix_.append(",TOG,");
  int lines = 0;
  // split is written in 1PE10.4 for model species lines and the NOASN line,
  // in F9.7 for the lines that carry a mass fraction twice. Each line is
  // built straight in the file's buffer: room for the longest line is made
  // once, the fields are written at their places and the rest is cut off.
  auto line = [&](std::string_view name, float split, bool exponent_split, float mass) {
    std::string& out = file_->start_record();
    const std::size_t start = out.size();
    out.resize(start + prefix_.size() + name.size() + 1 + kBetweenNumbers.size() + kNumbersRoom);
    char* at = put(out.data() + start, prefix_);
    at = put(at, name);
    *at++ = ',';
    at = exponent_split ? common::put_exponent(at, split, kExponentWidth, kExponentDecimals)
                        : common::put_fixed(at, split, kFixedWidth, kFixedDecimals);
    at = put(at, kBetweenNumbers);
    at = common::put_fixed(at, mass, kFixedWidth, kFixedDecimals);
    out.resize(static_cast<std::size_t>(at - out.data()));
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
