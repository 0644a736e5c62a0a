// The PM family: SPECIATE's PM profiles under EPA's aerosol schemes PM-AE6
// (CMAQ and CAMx), PM-CR1, PM-CR2 and PM-GC (CMAQ), GSPRO files (no GSCNV)
// for the run types CRITERIA (PM2_5), INTEGRATE_TOM and INTEGRATE_RESID_PM.
#pragma once

#include <memory>

#include "smokeset/family.h"
#include "smokeset/pm_speciation.h"

namespace smokeset {

std::unique_ptr<Family> make_pm_family();
// The same with another rule for organic matter beyond the carbon: the
// published files made before 2026-02-19 are checked with it.
std::unique_ptr<Family> make_pm_family(pm::NcomRule rule);

}  // namespace smokeset
