// Smart points of constraint datums: points on a curve or a face made through
// the journaled collections, work-part copies of occurrence points, and the
// point a user sees as the parent of a copied point.

#include "datums/constr/datum_constr_objects.h"
#include "datums/datum_constr.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "foundry/errors.h"
#include "foundry/services.h"
#include "instances/occ.h"
#include "scribe/jam.h"
#include "scribe/object_collections.h"
#include "shapes/point.h"

namespace {

// Finds a journaled collection by name and raises an error when there is none, so callers get a
// reference and need no null test.
template <class Table>
Table& constr_point_collection(const char* name) {
  Table* table = Vorn::JAM::FindJournalledTable<Table>(name);
  if (!table) ERROR_raise(__FILE__, __LINE__, JAM_ERR_no_automation_class, "no automation class %s", name);
  return *table;
}

// Turns a non-zero code of a collection call into a raised error that names the failed step.
void constr_point_check(int code, const char* what) {
  if (code != 0) ERROR_raise(__FILE__, __LINE__, code, "%s failed", what);
}

}  // namespace

extern "C" {

// The parameter becomes a scalar object first, because the point is defined by the curve and that
// scalar. Failed collection calls raise at any checking level; the asserts act only above level 0.
tag_t DATUM_CONSTR_create_smart_point_on_curve(tag_t curve, double parameter) {
  Vorn::DatumSizing::constr_assert(curve != NULL_TAG, "curve_tag != NULL_TAG");
  auto& scalars = constr_point_collection<Vorn::JAM::ScalarCollection_Interface>("ScalarCollection");
  auto& points = constr_point_collection<Vorn::JAM::PointCollection_Interface>("PointCollection");
  tag_t scalar = 0, point = 0;
  constr_point_check(scalars.CreateScalar(parameter, 0, SO_update_within_modeling, &scalar), "curve parameter");
  constr_point_check(points.CreatePointOnCurve(curve, scalar, SO_update_within_modeling, &point), "point on curve");
  Vorn::DatumSizing::constr_assert(point != NULL_TAG, "pt_tag != NULL_TAG");
  return point;
}

// Makes one scalar each for u and v, then the point on them. The caller's update option goes to
// all three objects, and the unnamed flag has no effect.
tag_t DATUM_CONSTR_create_smart_point_on_surface(tag_t face, const double uv[2], bool, SO_update_option_t option) {
  Vorn::DatumSizing::constr_assert(face != NULL_TAG, "face_tag != NULL_TAG");
  auto& scalars = constr_point_collection<Vorn::JAM::ScalarCollection_Interface>("ScalarCollection");
  auto& points = constr_point_collection<Vorn::JAM::PointCollection_Interface>("PointCollection");
  tag_t u = 0, v = 0, point = 0;
  constr_point_check(scalars.CreateScalar(uv[0], 0, option, &u), "u parameter");
  constr_point_check(scalars.CreateScalar(uv[1], 0, option, &v), "v parameter");
  constr_point_check(points.CreatePointOnSurface(face, u, v, option, &point), "point on surface");
  Vorn::DatumSizing::constr_assert(point != NULL_TAG, "pt_tag != NULL_TAG");
  return point;
}

tag_t DATUM_CONSTR_create_SO_point_in_context(tag_t point) {
  // Only occurrences of points need a copy; anything else, null included, comes back unchanged.
  if (point == NULL_TAG || !OCC_is_occurrence(point) || RM_ask_entity_type(point) != RM_type_point) return point;
  double at[3];
  if (ES_ask_coordinates_of_point(point, at) != 0) return 0;
  auto* points = Vorn::JAM::FindJournalledTable<Vorn::JAM::PointCollection_Interface>("PointCollection");
  tag_t copy = 0;
  // Failure gives 0 here instead of a raised error, so callers must test the result. The copy is
  // made from coordinates alone.
  if (!points || points->CreatePointAt(CONTEXT_ask_work_part(), at, &copy) != 0) return 0;
  // Logs the copy with the update as an entity to delete.
  UPDATE_log_entity_to_delete(copy);
  return copy;
}

tag_t DATUM_CONSTR_ask_ui_point_parent(tag_t point) {
  if (point == NULL_TAG) return NULL_TAG;
  OM_object_t* parms = SO_ask_parms(point);
  if (parms && OM_is_subclass(OM_ask_object_class(parms), Vorn::POINT_extract_parmsClassId)) {
    const tag_t source = static_cast<const Vorn::POINT_extract_parms*>(parms)->point;
    // An extracted point is replaced by its source only if that is a point too. The step is taken
    // once, so a source that is itself extracted is not followed further.
    if (RM_ask_entity_type(source) == RM_type_point) return source;
  }
  return point;
}

}  // extern "C"
