#include "assign/gspro_writer.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "common/numbers/number_format.h"
#include "common/text/output_block.h"

namespace assign {
namespace {

// 1PE10.4 and F9.7.
constexpr int kExponentWidth = 10;
constexpr int kExponentDecimals = 4;
constexpr int kFixedWidth = 9;
constexpr int kFixedDecimals = 7;
constexpr std::string_view kBetweenNumbers = ",1.0,";

// Room for "profile,TOG,": a name of at most 16 characters and five more,
// rounded up for whole-block copies.
constexpr std::size_t kPrefixRoom = 32;
static_assert(kPrefixRoom >= common::Name16::width() + 5);

// Room for the longest line: prefix, species name and comma, the numbers
// whatever their values, and the text between them.
constexpr std::size_t kLineRoom =
    kPrefixRoom + common::Name16::width() + 1 +
    static_cast<std::size_t>(
        std::max(common::max_exponent_length(kExponentWidth, kExponentDecimals),
                 common::max_fixed_length(kFixedWidth, kFixedDecimals)) +
        common::max_fixed_length(kFixedWidth, kFixedDecimals)) +
    kBetweenNumbers.size();
static_assert(kLineRoom <= common::kRecordRoom);

const common::Name16 kInert("NROG");
const common::Name16 kNonVolatile("NVOL");
const common::Name16 kUnassigned("NOASN");
const common::Name16 kUnknown("UNKN");

}  // namespace

template <class Records>
int put_gspro_lines(const ProfileFigures& p, const ModelSpeciesTable& species, Records& out) {
  // "profile,TOG," once per profile; each line is built in the output's own
  // block, copying the whole room of the prefix and of the species name
  // (fixed sizes, no loop) and moving on by their lengths.
  std::array<char, kPrefixRoom> prefix{};
  const std::string_view name = p.name_text();
  std::copy(name.begin(), name.end(), prefix.begin());
  std::memcpy(prefix.data() + name.size(), ",TOG,", 5);
  const std::size_t prefix_length = name.size() + 5;
  int lines = 0;
  // split is written in 1PE10.4 for model species lines and the NOASN line,
  // in F9.7 for the lines that carry a mass fraction twice.
  auto line = [&](const common::Name16& species_name, std::size_t length, float split,
                  bool exponent_split, float mass) {
    char* const text = out.room();
    std::memcpy(text, prefix.data(), kPrefixRoom);
    char* at = text + prefix_length;
    std::memcpy(at, species_name.data(), common::Name16::width());
    at += length;
    *at++ = ',';
    at = exponent_split ? common::put_exponent(at, split, kExponentWidth, kExponentDecimals)
                        : common::put_fixed(at, split, kFixedWidth, kFixedDecimals);
    std::memcpy(at, kBetweenNumbers.data(), kBetweenNumbers.size());
    at += kBetweenNumbers.size();
    out.end_record(common::put_fixed(at, mass, kFixedWidth, kFixedDecimals));
    ++lines;
  };
  for (const ProfileSpecies& e : p.species) {
    const ModelSpecies& ms = species[e.species];
    line(ms.name, static_cast<std::size_t>(ms.length), e.split, true, e.mass);
  }
  if (p.unr_frc != 0.0f) line(kInert, 4, p.unr_frc, false, p.unr_frc);
  if (p.nv_frc != 0.0f) line(kNonVolatile, 4, p.nv_frc, false, p.nv_frc);
  if (p.noa_frc > 0.0f) line(kUnassigned, 5, p.unassigned_moles, true, p.noa_frc);
  if (p.unk_frc > 0.0f) line(kUnknown, 4, p.unk_frc, false, p.unk_frc);
  return lines;
}

template int put_gspro_lines(const ProfileFigures&, const ModelSpeciesTable&,
                             common::RecordBuffer&);

}  // namespace assign
