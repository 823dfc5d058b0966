#pragma once
// The part document's die module as the sheet features reach it: its ray
// query, user-defined midsurface build, global-shaping deformation and
// boundary analysis. Every caller needs the module: without it the call
// raises MIDSRF_ERR_no_die_module with "warning : expected module not found".

#include "brenfold_export.h"
#include "document/module_roots.h"

enum { MIDSRF_ERR_no_die_module = 641139 };

namespace Vorn::Sheets {

// The work part's die module root; raises MIDSRF_ERR_no_die_module when the
// part has none.
BRENFOLD_API Part::DieModuleRoot* RequireDieModule();

// The ray query from start along the unit direction against the sheet (kernel
// units): status 0 or -1 with the hit point, anything else no hit.
BRENFOLD_API int DieRayHit(const double start[3], const double direction[3], tag_t sheet, double hit[3]);

}  // namespace Vorn::Sheets
