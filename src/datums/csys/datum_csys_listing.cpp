// Information listings of datum coordinate system features: the placement
// of a component's feature, and the definition and components of a feature.

#include <cstdarg>
#include <cstdio>
#include <string>

#include "datums/common/datum_work_coords.h"
#include "datums/csys/csys_internal.h"
#include "datums/datum_csys.h"
#include "document/es.h"
#include "document/part.h"
#include "document/so.h"
#include "docutil/measurement.h"
#include "featurebase/fmi.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/services.h"
#include "numerics/layouts.h"
#include "numerics/vec3.h"
#include "shapes/csystem.h"
#include "shapes/daxis.h"
#include "shapes/xform.h"
#include "toolbox/toolbox.h"

using datum_csys::list_line;
using datum_csys::list_separator;
using datum_csys::csys_parms_of;
using Vorn::DATUM_CSYS_PARMS;
using Vorn::FEATURE_RECORD;

namespace datum_csys {

// Formats one line, translated where a translation exists. The arguments are read by the
// translated text, so it must keep the same conversions in the same order.
void list_line(const char* format, ...) {
  const char* translated = nat110(format);
  char buffer[80];
  va_list args;
  va_start(args, format);
  // The output is cut to the buffer: at most 79 characters and the terminator reach the listing.
  std::vsnprintf(buffer, sizeof buffer, translated ? translated : format, args);
  va_end(args);
  base_ListWin_OutputLine(buffer);
}

void list_separator(int kind) { base_ListWin_OutputSep(kind); }

}  // namespace datum_csys

namespace {

bool Is(const OM_object_t* parms, int class_id) {
  return parms && OM_is_subclass(OM_ask_object_class(parms), class_id);
}

// Unlike the test above, a derived class does not match here. That is what tells apart the kinds
// of an xform given by a point and two directions.
bool IsExactly(const OM_object_t* parms, int class_id) { return parms && OM_ask_object_class(parms) == class_id; }

// Gives the untranslated text for the kind of definition; the caller translates it. No parameters
// at all and an unknown class both read as dynamic.
const char* DefinitionType(const OM_object_t* parms) {
  using namespace Vorn;
  if (!parms) return "Dynamic";
  if (Is(parms, XFORM_three_points_parms::ThisClassId)) return "Origin, X-point, Y-point";
  if (Is(parms, XFORM_three_planes_parms::ThisClassId)) return "Three Planes";
  if (Is(parms, XformPlaneXaxisPointParms::ThisClassId)) return "Plane, X-axis, Point";
  // The base class is tested first and its special kinds inside. A kind that matches none of the
  // three exactly gets the general text.
  if (Is(parms, XFORM_point_two_dirs_parms::ThisClassId)) {
    if (IsExactly(parms, XFORM_point_xy_dirs_parms::ThisClassId)) return "X-axis, Y-axis, Origin";
    if (IsExactly(parms, XFORM_point_zx_dirs_parms::ThisClassId)) return "Z-axis, X-axis, Origin";
    if (IsExactly(parms, XFORM_point_zy_dirs_parms::ThisClassId)) return "Z-axis, Y-axis, Origin";
    return "Origin, two directions";
  }
  if (Is(parms, XFORM_offset_xform_parms::ThisClassId)) return "Offset CSYS";
  if (Is(parms, XFORM_from_absolute_parms::ThisClassId)) return "Absolute CSYS";
  if (Is(parms, XFORM_dynamic_offset_parms::ThisClassId)) return "Dynamic Offset CSYS";
  return "Dynamic";
}

void Triple(const char* what, const char* frame, const double v[3]) {
  // Only the first word group is translated; the frame letters are printed as they are. The
  // conversion prints six decimals, so 1.5 appears as 1.500000.
  list_line("%s %s = (%02f, %02f, %02f)", nat110(what), frame, v[0], v[1], v[2]);
}

void Difference(const double end[3], const double start[3], double out[3]) {
  for (int k = 0; k < 3; ++k) out[k] = end[k] - start[k];
  // The difference is made a unit vector only if it is longer than 1e-10, since 1e-20 is compared
  // with the squared length. From start (5, 1, 0) and end (5, 3, 0) comes (0, 2, 0), then (0, 1,
  // 0).
  if (Vorn::Math::dot(out, out) > 1e-20) VEC3_unitize(out, 1e-10, nullptr, out);
}

// Lists what the components show, read from the origin point and the axes, not from the xform.
// Each axis appears once in absolute and once in work coordinates.
void ListComponents(const DATUM_CSYS_PARMS* p) {
  double origin[3] = {0, 0, 0}, start[3][3] = {}, end[3][3] = {};
  ES_ask_coordinates_of_point(p->origin, origin);
  for (int i = 0; i < 3; ++i) DAXIS_ask_end_points(p->axis[i], start[i], end[i]);
  // Both end points are adjusted, not just the origin, so the directions taken from them later
  // follow the context as well.
  if (CONTEXT_ask_in_context()) {
    CONTEXT_adjust_point(3, origin, 4, origin);
    for (int i = 0; i < 3; ++i) {
      CONTEXT_adjust_point(3, start[i], 4, start[i]);
      CONTEXT_adjust_point(3, end[i], 4, end[i]);
    }
  }
  double work_origin[3];
  datum_work::to_work(origin, work_origin);
  list_separator(0);
  list_line("Origin location in Absolute Coordinate System and WCS: ");
  list_separator(0);
  Triple("Origin Location", "(X,Y,Z)", origin);
  Triple("Origin Location", "(XC,YC,ZC)", work_origin);
  list_separator(0);
  const char* headers[3] = {"X-axis Vector (Y-Z Plane) in Absolute Coordinate System and WCS: ",
                            "Y-axis Vector (X-Z Plane) in Absolute Coordinate System and WCS: ",
                            "Z-axis Vector (X-Y Plane) in Absolute Coordinate System and WCS: "};
  const char* names[3] = {"X-axis Vector", "Y-axis Vector", "Z-axis Vector"};
  for (int i = 0; i < 3; ++i) {
    double absolute[3], ws[3], we[3], work[3];
    Difference(end[i], start[i], absolute);
    // The work direction comes from moving both ends and subtracting, which cancels the offset of
    // the work origin. With a work origin at (10, 0, 0) and no turn, (12, 0, 0) and (13, 0, 0)
    // become 2 and 3 along X, and the direction is (1, 0, 0).
    datum_work::to_work(start[i], ws);
    datum_work::to_work(end[i], we);
    Difference(we, ws, work);
    list_line("%s", headers[i]);
    list_separator(0);
    Triple(names[i], "(X,Y,Z)", absolute);
    Triple(names[i], "(XC,YC,ZC)", work);
    // No separator after the last axis, because the caller prints its own next.
    if (i < 2) list_separator(0);
  }
}

}  // namespace

extern "C" {

int DATUM_CSYS__inquire(FEATURE_RECORD* record) {
  DATUM_CSYS_PARMS* p = csys_parms_of(record);
  if (!p) return 0;
  list_line("%s", MEASUREMENT_UTIL_make_units_label(1));
  // A plain system has no definition to ask for, so it goes on with null parameters and is listed
  // as dynamic and non-associative.
  const tag_t xform = SO_is_so(p->csys) ? CSYSTEM_ask_xform(p->csys) : NULL_TAG;
  const OM_object_t* parms = xform ? SO_ask_parms(xform) : nullptr;
  list_separator(0);
  list_line("CSYS definition type: %s", nat110(DefinitionType(parms)));
  // An absolute definition depends on no other geometry, so it counts as non-associative although
  // it has parameters.
  const bool associative = parms && !Is(parms, Vorn::XFORM_from_absolute_parms::ThisClassId);
  if (associative)
    list_line("Feature is associative");
  else
    list_line("Feature is non-associative");
  list_separator(0);
  list_line("%s = %02f", nat110("Scale Factor"), DATUM_CSYS_ask_display_scale_factor(record));
  // An empty first plane marks a feature made without components; there would be no points to
  // read.
  if (p->plane[0]) ListComponents(p);
  list_separator(-1);
  if (p->csys) MEASUREMENT_UTIL_eid_dependency(p->csys);
  list_separator(1);
  return 0;
}

int DATUM_CSYS_output_info(tag_t component) {
  FEATURE_RECORD* record = DATUM_CSYS_ask_feature_of_component(component);
  if (MACH__checking_level > 0 && !record) ERROR_note(__FILE__, __LINE__, "assertion failed: frec != NULL");
  const DATUM_CSYS_PARMS* p = csys_parms_of(record);
  // The result is 1 here and at the end alike, so it does not tell the caller whether something
  // was listed.
  if (!p || !p->csys) return 1;
  Vorn::PoolArray<char> name;
  FMI_invoke_ask_name(record, name.out());
  const std::string n = name ? name.get() : "";
  double origin[3], rows[9];
  tag_t matrix = NULL_TAG;
  ES_ask_csys_origin(p->csys, origin);
  ES_ask_matrix_tag_of_entity(p->csys, &matrix);
  ES_ask_elements_of_matrix(matrix, rows);
  list_separator(0);
  list_line("Location of %s in Absolute CSYS: ", n.c_str());
  list_separator(0);
  list_line("Origin (X,Y,Z) = (%02f, %02f, %02f)", origin[0], origin[1], origin[2]);
  list_separator(0);
  // Each line is kept as a whole format and not put together from parts, so that it can be
  // translated as one sentence.
  const char* absolute[3] = {"X-axis Direction (X,Y,Z) = (%02f, %02f, %02f)",
                             "Y-axis Direction (X,Y,Z) = (%02f, %02f, %02f)",
                             "Z-axis Direction (X,Y,Z) = (%02f, %02f, %02f)"};
  const Vorn::Math::Orientation axes = Vorn::Math::Orientation::of(rows);
  for (int i = 0; i < 3; ++i) list_line(absolute[i], axes.row(i)[0], axes.row(i)[1], axes.row(i)[2]);
  double o[3], d[3][3];
  CONTEXT_adjust_point(3, origin, 4, o);
  for (int i = 0; i < 3; ++i) CONTEXT_adjust_direction(3, axes.row(i), 4, d[i]);
  list_separator(0);
  list_line("Location of %s in WCS: ", n.c_str());
  list_separator(0);
  double wo[3], wd[3][3];
  datum_work::to_work(o, wo);
  // Directions need their own conversion: to_work treats its input as a position and would add the
  // offset of the work origin. The adjusted origin goes along as the base point.
  for (int i = 0; i < 3; ++i) datum_work::direction_to_work(o, d[i], wd[i]);
  list_line("Origin (XC,YC,ZC) = (%02f, %02f, %02f)", wo[0], wo[1], wo[2]);
  list_separator(0);
  const char* work[3] = {"X-axis Direction (XC,YC,ZC) = (%02f, %02f, %02f)",
                         "Y-axis Direction (XC,YC,ZC) = (%02f, %02f, %02f)",
                         "Z-axis Direction (XC,YC,ZC) = (%02f, %02f, %02f)"};
  for (int i = 0; i < 3; ++i) list_line(work[i], wd[i][0], wd[i][1], wd[i][2]);
  list_separator(0);
  return 1;
}

}  // extern "C"
