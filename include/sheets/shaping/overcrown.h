#pragma once
// The global shaping feature: target faces and bodies deformed by a law
// surface (a region raised by a height, base and control surfaces, or a
// reference point with a height), computed by the part's die module. The
// working record OVERCROWN_s is shared by the builder and the automation
// layer; each holder keeps its own.

#include "brenfold_export.h"
#include "foundry/types.h"
#include "laws/law_surf_methods.h"

namespace Vorn {
class CM_profile;
class FEATURE_RECORD;
}

struct OVERCROWN_s {
  Vorn::FEATURE_RECORD* frec = nullptr;  // the feature read, edited or created
  int num_faces = 0;
  tag_t* faces = nullptr;  // faces and bodies mixed; SM_alloc'd, owned by the record
  int control_type = -1;   // law surface type: 0 region, 1 base and control, 3 point and height
  int operation_type = 0;  // 0 overcrown, 1 stretch, 2 offset
  int output_type = 0;     // 1 solid, 0 sheet
  LAW_SURF_s law_surf;
};

enum OVERCROWN_error_e {
  OVERCROWN_ERR_no_module = 641139,         // the die module is absent (raised)
  OVERCROWN_ERR_no_targets = 670051,        // neither target faces nor bodies
  OVERCROWN_ERR_region_section = 670463,    // the region does not hold one valid section (raised)
  OVERCROWN_ERR_no_face = 671418,           // the parameters yield no target face
  OVERCROWN_ERR_no_region = 671434,         // a region-type law surface without region
  OVERCROWN_ERR_faces_failed = 674038,      // update warning: faces failed to shape
  OVERCROWN_ERR_not_solid = 674040,         // a solid asked, a sheet made (model update)
  OVERCROWN_ERR_no_base = 674250,           // base-and-control type without base
  OVERCROWN_ERR_no_control = 674251,        // base without control
  OVERCROWN_ERR_sew_grouping = 821041,      // sewing for grouping refused
  OVERCROWN_ERR_late_target = 3030004,      // a target from a feature not older than this one
  OVERCROWN_ERR_duplicate_face = 3030600,   // a face twice among the targets
  OVERCROWN_ERR_height_too_long = 3030611,  // a height text of 1024 characters or more
};

// Longest height text a record holds (the terminator not counted).
enum { OVERCROWN_max_height = 1023 };

extern "C" {

// Fills the record from the feature. Returns 0; raises 670463 for a region
// without exactly one valid section.
BRENFOLD_API int OVERCROWN_read_frec(bool update, Vorn::FEATURE_RECORD* frec, OVERCROWN_s* record);
// Writes the record into the feature's parameters: mode 1 creating, 2 editing.
// 3030004 for a target from a later feature.
BRENFOLD_API int OVERCROWN_populate_parms(int mode, OVERCROWN_s* record);
// Creates, includes and applies a feature from a record whose law surface is
// written; the new feature in record->frec. A failure rolls the part back
// and leaves record->frec null.
BRENFOLD_API int OVERCROWN_create_frec(OVERCROWN_s* record);
// Builds (or with reuse refills) a feature profile of the section's curves:
// their order reversed when not forward, the flags of their shape, the
// section as its collector. 0 and no profile for no section; 671434 for a
// section without curves.
BRENFOLD_API int Overcrown_build_cm_profile_from_section_builder(tag_t section, bool forward, bool ignored,
                                                                 double* tolerances, bool reuse, int profile_type,
                                                                 Vorn::CM_profile** profile);
BRENFOLD_API void OVERCROWN_init_method(void);

}  // extern "C"
