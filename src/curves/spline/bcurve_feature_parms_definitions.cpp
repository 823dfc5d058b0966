// Parameters of the spline feature.

#include "curves/abc/abc_curves.h"
#include "curves/spline/bcurve_feature.h"
#include "browsetree/partnav.h"
#include "document/rm.h"
#include "document/so.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "foundry/memory.h"
#include "document/so.h"
#include "shapes/bcurve_general.h"
#include "curves/spline/bcurve_internal.h"
#include "vorn/BCURVE_feature_parms.h"

using Vorn::BCURVE_feature_parms;

namespace {

}  // namespace

namespace Vorn {

// Answers the framework's calls on a spline feature that refers to one curve by its tag: waking
// it, naming it, choosing its icon and filling its navigator node. What depends on the spline's
// points is read from the curve's general parameters, looked up afresh on each call. These may be
// null, so the methods test for that before using them.
OM::UpdateResult BCURVE_feature_parms::unsuppress(int reason) {
  if (bcurve) {
    // Reason 106 or a running update only skips the logging; a sleeping curve is still woken
    // below.
    if (SO_is_so(bcurve) && reason != 106 && !UPDATE_is_update_in_progress()) UPDATE_log_entity_to_update(bcurve);
    if (RM_ask_sleep_state(bcurve)) CM_wake_entity(bcurve);
  }
  return OM::UpdateResult(0);
}

char* BCURVE_feature_parms::ask_journal_class_name() { return SM_string_copy_persistent("Features.StudioSpline"); }
char* BCURVE_feature_parms::ask_name_prefix() { return SM_string_copy_persistent("Spline"); }

void BCURVE_feature_parms::make_extract_dumb() {
  if (BCURVE_general_parms* g = spline_parms::general_of(bcurve)) g->MakeBrokenIPConstraintsDumb();
}

void BCURVE_feature_parms::ask_icon(const char** icon) {
  if (!icon) return;
  // A curve without general parameters gets the points icon.
  BCURVE_general_parms* g = spline_parms::general_of(bcurve);
  *icon = g && g->IsByPoles() ? "spline_poles" : "spline_points";
}

void BCURVE_feature_parms::implement_get_navigator_substructure(OM::Object* node) {
  BCURVE_general_parms* g = spline_parms::general_of(bcurve);
  if (!g) return;
  const int n = g->PointCount();
  int constrained = 0;
  for (int i = 0; i < n; ++i) {
    OM::Object* point = TAG_ask_pointer_of_tag(g->Point(i));
    const int kind = g->Kind(i);
    if (kind <= 0) {
      if (point) PARTNAV_add_objects_to_folder(node, 0, 1, &point);
      continue;
    }
    ++constrained;
    const char* name = "Tangent Constraint";
    // The symmetry names need kind 1 at an end point and that end's flag. A lone point can only
    // take the start name, since the end test excludes index 0.
    if (kind == 1 && i == 0 && g->sflags[0] == 1) name = "Symmetry Start";
    else if (kind == 1 && i == n - 1 && i != 0 && g->sflags[1] == 1) name = "Symmetry End";
    else if (kind == 3) name = "Curvature Constraint";
    PARTNAV_folder_t folder = PARTNAV_create_folder(node, 0, name, "insect");
    if (point) PARTNAV_add_object_to_folder(node, folder, point);
    // The constraint list is indexed by constrained points, not by points. With kinds 0, 1, 0, 3
    // the last point is the second constrained one and takes constraint 1. The bound check allows
    // for a shorter list.
    const int j = constrained - 1;
    if (j < g->ConstraintCount())
      if (OM::Object* c = TAG_ask_pointer_of_tag(g->Constraint(j))) PARTNAV_add_object_to_folder(node, folder, c);
  }
}

}  // namespace Vorn
