// The VOC family's checks of its inputs before anything is written: every
// species of a selected profile (weight above 0) has properties and a
// mapping in each chosen mechanism, each mapped model species a molecular
// weight, each species an effective molecular weight above 0; every species
// of a chosen toxics table has properties; every profile of the extra GSCNV
// rows is a selected profile.
#pragma once

#include <string>
#include <vector>

#include "smokeset/voc_tables.h"

namespace smokeset::voc {

// The report of the gaps found: a summary line for each kind of gap (and
// mechanism), and with `verbose` a line for every species after it. Empty
// when there is none.
struct Gaps {
  std::vector<std::string> lines;
};

Gaps find_gaps(const VocTables& t, const std::vector<bool>& selected,
               const std::vector<const Mechanism*>& mechanisms,
               const std::vector<const ToxicsTable*>& toxics, bool gscnv_append, bool verbose);

}  // namespace smokeset::voc
