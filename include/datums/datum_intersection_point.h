#pragma once
// Intersection points: the point where a rail (a path section) crosses the
// plane of a placement face, with the rail's tangent and normal shown as
// fixed datum axes on each side where the rail has a ribbon.

#include "brenfold_export.h"
#include "foundry/types.h"

namespace Vorn {
class FEATURE_RECORD;
class SC_section;
class PDATUM_point_state;
}  // namespace Vorn

enum AI_error_e {
  AI_ERR_no_crossing = 674066,        // no crossing when the point is made (and after a moved point)
  AI_ERR_diag_3 = 674067,             // no crossing: the rail-plane diagnostic 3
  AI_ERR_diag_4 = 674068,             // diagnostic 4
  AI_ERR_diag_5 = 674069,             // diagnostic 5
  AI_ERR_no_rail = 674070,            // no rail or an empty one (also diagnostic 6)
  AI_ERR_diag_7 = 674071,             // diagnostic 7
  AI_ERR_copy_no_face = 674072,       // paste failure: the copy has no placement face
  AI_WARN_no_crossing = 674073,       // update warning: the rail no longer crosses the plane
  AI_ERR_copy_incomplete = 674394,    // paste failure: no rail or no output point
  AI_ERR_rail_loops = 671608,         // the rail is not one loop (also diagnostic 2)
  AI_ERR_copy_failed = 671254,        // the copy failed
};

extern "C" {

// Registers the feature methods of intersection points.
BRENFOLD_API void AI_point_init_method(void);
// Makes, includes and applies a feature of the rail and placement face (a
// face reference) with a copy of the state (null: the crossing the engine
// picks). Codes: 0 with *frec set; the failing step's code, with everything
// rolled back and *frec null.
BRENFOLD_API int AI_point_create_frec(Vorn::SC_section* rail, tag_t placement_face, Vorn::PDATUM_point_state* state,
                                      Vorn::FEATURE_RECORD** frec);
// Gives the feature a rail, placement face and state (the parameters take the
// state) and logs it for update; a replaced rail is logged for deletion.
BRENFOLD_API int AI_point_edit_feature(Vorn::SC_section* rail, tag_t placement_face, Vorn::PDATUM_point_state* state,
                                       Vorn::FEATURE_RECORD* frec);
// The intersection point feature of the object's part that refers to it;
// null when none.
BRENFOLD_API Vorn::FEATURE_RECORD* AI_point_ask_frec_of_component(tag_t tag);
BRENFOLD_API bool IsFrecIntersectionPoint(Vorn::FEATURE_RECORD* frec);

// The one associative constraint system of a sketch the geometry belongs to;
// 0 for none, several or tag 0.
BRENFOLD_API tag_t ask_assoc_constraint_system(tag_t tag);

}  // extern "C"
