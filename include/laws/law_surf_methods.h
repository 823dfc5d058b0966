#pragma once
// The law surface of the global-shaping feature: its working record, moved
// to and from the stored parameters (Vorn::LAW_SURF_PARMS), and the helpers
// the feature builds with (topology copies, display facets, the height
// scale, edge labels), with the parameters' links, dependencies, time-stamp
// check and deletion.
//
// Control types: 0 by function (a region raised by a height, shaped by a
// shape-control value and, for transition 2, a law), 1 by surface (a base
// and a control surface body), 3 a reference point and a height only.
// Transitions: 0 first curve, 1 second curve, 2 law curve. Operations: 0
// overcrown, 1 stretch, 2 offset. Output: 0 sheet, 1 solid.

#include <string>

#include "brenfold_export.h"
#include "featurebase/profile.h"
#include "foundry/types.h"
#include "laws/modl_law_rd_ini.h"

namespace Vorn {
class LAW_SURF_PARMS;
class EXP_expression;
namespace OM {
class Set;
}
}  // namespace Vorn

// Working record. It owns its transient law, the three arrays and the
// section's run-time data, not the parameters.
struct LAW_SURF_s {
  Vorn::FEATURE_RECORD* record = nullptr;  // null while a new feature is defined
  int state = 0;                           // 1 initialised, 2 read
  int type = 0;
  CMP_RT_s section{};
  double distance_tol = 0;
  double angle_tol = 0;
  tag_t reference_point = 0;
  tag_t deformation_direction = 0;
  tag_t stretch_direction = 0;
  std::string height;  // text of the height expression
  double shape_control = 0;
  int transition_type = 0;
  int stretch = 0;
  MODL_law_t_data* law = nullptr;
  tag_t base = 0;     // entity of the base surface body
  tag_t control = 0;  // entity of the control surface body
  int n_temp_entities = 0;
  tag_t* temp_entities = nullptr;  // SM_alloc'd; queued for deletion when freed
  int n_temp_entities2 = 0;
  tag_t* temp_entities2 = nullptr;
  int n_aux_data = 0;
  void* aux_data = nullptr;  // SM_alloc'd
  Vorn::LAW_SURF_PARMS* parms = nullptr;
  int algorithm_version = 0;
  int object_type = 0;
  int reverse_normal = 0;
  // Set by the die module's global-shaping operation: a face could not be
  // shaped (the result is unparameterised), a second flag of the module's
  // own, a face was kept unshaped.
  int outcome[3] = {0, 0, 0};
  Vorn::CM_profile* work_profile = nullptr;  // while a boundary section is converted
  tag_t boundary_section = 0;                // the section the region was made from
  double shape_factor = 1.0;
};

enum LAW_SURF_error_e {
  LAW_SURF_ERR_bad_region = 3030001,       // the region is open or not a point section
  LAW_SURF_ERR_region = 3030003,           // the region cannot be read or fails its check
  LAW_SURF_ERR_late_body = 3030004,        // a body's feature does not lie before this one
  LAW_SURF_ERR_height = 3030009,           // zero height, or negative height for type 3
  LAW_SURF_ERR_late_parent = 3030060,      // a parent feature does not lie before this one
  LAW_SURF_ERR_base_faces = 674250,        // the base body is not a single-face body
  LAW_SURF_ERR_control_faces = 674251,     // the control body is not a single-face body
  LAW_SURF_ERR_no_module = 641139,         // the die module is needed but absent (raised)
};

extern "C" {

BRENFOLD_API int LAW_SURF_init_data(LAW_SURF_s* surf);
BRENFOLD_API int LAW_SURF_read_parms(bool update_centre, Vorn::FEATURE_RECORD* record, Vorn::LAW_SURF_PARMS* parms,
                                     LAW_SURF_s* surf);
BRENFOLD_API int LAW_SURF_populate_parms(LAW_SURF_s* surf);
// The parameters' law as new transient data (its profiles with it), null
// without one.
BRENFOLD_API MODL_law_t_data* LAW_SURF_transient_law(Vorn::LAW_SURF_PARMS* parms);
BRENFOLD_API int LAW_SURF_update_tols(LAW_SURF_s* surf);
BRENFOLD_API int LAW_SURF_free_data(LAW_SURF_s* surf);
BRENFOLD_API void LAW_SURF_free_law(MODL_law_t_data** law);
BRENFOLD_API int LAW_SURF_free_topol_data(LAW_SURF_s* surf);
BRENFOLD_API void LAW_SURF_create_update_law(Vorn::FEATURE_RECORD* record, const MODL_law_t_data* law,
                                             Vorn::MODL_law** stored);
BRENFOLD_API void LAW_SURF_fix_up_links(int mode, Vorn::FEATURE_RECORD* record, Vorn::LAW_SURF_PARMS* parms);
BRENFOLD_API void LAW_SURF_delete(Vorn::FEATURE_RECORD* record, Vorn::LAW_SURF_PARMS* parms);
BRENFOLD_API void LAW_SURF_dependency(Vorn::LAW_SURF_PARMS* parms, int mode, Vorn::OM::Set* set);
BRENFOLD_API int LAW_SURF_check_time_stamp(Vorn::LAW_SURF_PARMS* parms, Vorn::FEATURE_RECORD* record);
// One-entry arrays (SM_alloc'd, the caller's) always; count 0 without a
// height, else the height expression named "Height".
BRENFOLD_API int LAW_SURF_expressions(Vorn::LAW_SURF_PARMS* parms, Vorn::EXP_expression*** exps, char*** names,
                                      int* count);
BRENFOLD_API int LAW_SURF_copy_topol(int n, const tag_t* entities, tag_t** copies);
// Raises LAW_SURF_ERR_no_module without the die module.
BRENFOLD_API int LAW_SURF_create_facets(int n, const tag_t* faces, double tolerance, tag_t** facets);
BRENFOLD_API void LAW_SURF_apply_scale(const LAW_SURF_s* surf, int* body);
BRENFOLD_API int LAW_SURF_label_edges(int flag, int face_a, int face_b);

}  // extern "C"
