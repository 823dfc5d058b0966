// Smart points at a picked location, made through the journaled object
// collections, and the map from constraint objects to their smart copies.

#include <cstdio>
#include <string>

#include "curves/abc/abc_curves.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/so.h"
#include "foundry/containers.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "measure/measure_units.h"
#include "numerics/layouts.h"
#include "numerics/numeric_mode.h"
#include "numerics/wcs.h"
#include "scribe/object_collections.h"
#include "shapes/curve_extract.h"

namespace {

using namespace Vorn::JAM;

// Holds the numeric mode at 1 and gives back the caller's on every path.
class NumericModeHold {
 public:
  // The initializer reads the current mode before the body sets 1, so saved_ holds the caller's
  // value.
  NumericModeHold() : saved_(cu0007()) { cu0008(1); }
  ~NumericModeHold() { cu0008(saved_); }
  // A copy would put the saved mode back a second time, at a moment when another hold may still
  // need mode 1.
  NumericModeHold(const NumericModeHold&) = delete;
  NumericModeHold& operator=(const NumericModeHold&) = delete;

 private:
  int saved_;
};

// The caller gets a reference and tests nothing. The dereference relies on ERROR_raise not coming
// back when the name has no table.
template <class Table>
Table& SmartPointCollection(const char* name) {
  Table* table = FindJournalledTable<Table>(name);
  if (!table) ERROR_raise(__FILE__, __LINE__, JAM_ERR_no_automation_class, "no automation class %s", name);
  return *table;
}

// Zero means success. Other codes are raised unchanged, with what naming the step that failed.
void SmartPointCheck(int code, const char* what) {
  if (code != 0) ERROR_raise(__FILE__, __LINE__, code, "%s failed", what);
}

// The text becomes the right-hand side of an expression. The short format keeps six significant
// digits, so 1234.5678 turns into 1234.57; 18 digits are enough to read the same double back,
// though 0.1 then shows as 0.100000000000000006.
std::string SmartPointText(double value, bool short_format) {
  char text[64];
  std::snprintf(text, sizeof text, short_format ? "%g" : "%.18g", value);
  return text;
}

// Options other than the two tested leave the location as given, because out starts as a plain
// copy.
void SmartPointCoordinates(const double location[3], int option, tag_t csys, double out[3]) {
  for (int i = 0; i < 3; ++i) out[i] = location[i];
  if (option == CURVE_ABC_point_in_wcs) {
    // This runs from 4 to 3, the reverse of the conversion in SmartPointFrame, and has to come
    // before the mapping into the work coordinate system.
    if (CONTEXT_ask_work_occ()) CONTEXT_adjust_point(4, out, 3, out);
    map13(out, out);
  } else if (option == CURVE_ABC_point_in_csys) {
    Vorn::Math::Orientation frame;
    double o[3];
    SmartPointCheck(ES_ask_csys_origin(csys, o), "coordinate system origin");
    SmartPointCheck(ES_ask_matrix_values_of_entity(csys, frame.m), "coordinate system matrix");
    // The origin is taken off before the axes are applied: with the origin at (10,0,0), the
    // location (12,5,0) enters as (2,5,0).
    const double d[3] = {location[0] - o[0], location[1] - o[1], location[2] - o[2]};
    frame.apply(d, out);
  }
}

// Call this just for the two framed options: whatever is not the work coordinate system takes the
// branch that needs a valid csys.
tag_t SmartPointFrame(tag_t part, int option, tag_t csys, int update) {
  auto& xforms = SmartPointCollection<XformCollection_Interface>("XformCollection");
  tag_t xform = 0;
  if (option == CURVE_ABC_point_in_wcs) {
    Vorn::Math::Orientation wcs;
    double origin[3];
    WCS_ask_matrix(wcs.m);
    WCS_ask_origin(origin);
    if (CONTEXT_ask_work_occ()) {
      // The origin goes through the point conversion and the axes through the direction one, since
      // a shift between the two spaces must not change an axis.
      CONTEXT_adjust_point(3, origin, 4, origin);
      CONTEXT_adjust_direction(3, wcs.x(), 4, wcs.x());
      CONTEXT_adjust_direction(3, wcs.y(), 4, wcs.y());
    }
    SmartPointCheck(xforms.CreateXform(part, origin, wcs.m, update, 1.0, &xform), "transform");
  } else {
    SmartPointCheck(xforms.CreateXformAtCsys(part, csys, update, 1.0, &xform), "transform");
  }
  tag_t system = 0;
  SmartPointCheck(SmartPointCollection<CoordinateSystemCollection_Interface>("CoordinateSystemCollection")
                      .CreateCoordinateSystem(part, xform, update, &system),
                  "coordinate system");
  return system;
}

}  // namespace

extern "C" {

// Each coordinate becomes an expression, then a scalar, and the three scalars define the point,
// measured in the frame's system if there is one. The result is written after the last check, so a
// step that raises leaves *point as it was.
void CURVE_ABC_create_smart_point_at_location(double location[3], int update, CURVE_ABC_point_option_t option,
                                              unsigned coordinate_system, bool short_format, unsigned* point) {
  tag_t unit = JAUTL_GENERIC_MEASURE_ask_base_unit(UNIT_MEASURE_length);
  // A zero base unit means none was found, and the default length unit takes its place.
  if (!unit) unit = UNIT_ask_default_unit_type_for_measure(UNIT_MEASURE_length);
  const tag_t part = CONTEXT_ask_work_part();
  NumericModeHold mode;
  VORN_WITH_SITE({
    double coords[3];
    SmartPointCoordinates(location, option, coordinate_system, coords);
    auto& expressions = SmartPointCollection<ExpressionCollection_Interface>("ExpressionCollection");
    auto& scalars = SmartPointCollection<ScalarCollection_Interface>("ScalarCollection");
    tag_t s[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
      tag_t exp = 0;
      SmartPointCheck(expressions.CreateWithUnits(part, SmartPointText(coords[i], short_format).c_str(), unit, &exp),
                      "coordinate expression");
      SmartPointCheck(scalars.CreateScalarExpression(exp, 1, update, &s[i]), "coordinate scalar");
    }
    const bool framed = option == CURVE_ABC_point_in_wcs || option == CURVE_ABC_point_in_csys;
    const tag_t system = framed ? SmartPointFrame(part, option, coordinate_system, update) : 0;
    tag_t made = 0;
    SmartPointCheck(SmartPointCollection<PointCollection_Interface>("PointCollection")
                        .CreatePoint(system, s[0], s[1], s[2], update, &made),
                    "point");
    *point = made;
  });
}

// Keys are the source objects and values the smart copies found in the constraints.
void ABC_get_map_of_orginal_vs_smart_copy(int count, CURVE_ABC_constraint_s* constraints[], Vorn::OM_tag_map* map) {
  if (!constraints || !map) return;
  for (int i = 0; i < count; ++i) {
    // A null entry is treated like a constraint without an object and does not end the loop.
    const tag_t object = constraints[i] ? constraints[i]->object : 0;
    OM_object_t* parms = SO_is_so(object) ? SO_ask_parms(object) : nullptr;
    if (!parms) continue;
    switch (RM_ask_entity_type(object)) {
      case RM_type_point:
      case RM_type_solid:
      case RM_type_datum_axis:
      case RM_type_datum_plane:
      // This continue belongs to the for loop, so these types are left out of the map.
      case RM_type_direction: continue;
      default: break;
    }
    const int cls = OM_ask_object_class(parms);
    tag_t source = 0;
    // The datum axis class must match exactly, while curve extracts are accepted with their
    // subclasses.
    if (cls == Vorn::WireFrame::LineDatumAxisParmsClassId)
      source = static_cast<const Vorn::WireFrame::LineDatumAxisParms*>(parms)->daxis;
    else if (OM_is_subclass(cls, Vorn::WireFrame::CurveExtractParmsClassId))
      source = static_cast<const Vorn::WireFrame::CurveExtractParms*>(parms)->curve;
    // The first copy wins: if two constraints hold copies of one source, the later copy is not
    // entered.
    if (source && !OM_lookup_in_tag_map(map, source)) OM_insert_into_tag_map(map, source, object);
  }
}

}  // extern "C"
