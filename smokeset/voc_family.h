// The VOC family: SPECIATE's gas profiles under the mechanisms of EPA's
// mapping, GSPRO and GSCNV files for the run types CRITERIA,
// INTEGRATE_NONHAPTOG, INTEGRATE_MOVES (CMAQ), NOINTEGRATE and a user's own
// INTEGRATE_<LABEL>.
#pragma once

#include <memory>

#include "smokeset/family.h"

namespace smokeset {

std::unique_ptr<Family> make_voc_family();

}  // namespace smokeset
