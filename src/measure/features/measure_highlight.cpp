// Highlighting of the measurement features: the measured objects are
// highlighted, and a temporary graphic shows the measurement (the line of a
// distance, the projected leg of a projected distance, arrow heads at the
// two sides of an angle) unless the measure manager's annotation callback
// shows the feature. One part: every object is its own occurrence and the
// work is done once.

#include <cmath>
#include <vector>

#include "document/es.h"
#include "document/rm.h"
#include "featureapp/dfo_util.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "foundry/holders.h"
#include "foundry/om.h"
#include "instances/cset.h"
#include "instances/occ_kinds.h"
#include "measure/measure_feature.h"
#include "../measure_sets.h"
#include "measure/measure_interface.h"
#include "measure/measure_manager.h"
#include "measure/measure_utils.h"
#include "measure/single_measure.h"
#include "measure_features_internal.h"
#include "numerics/vec3.h"
#include "shapes/dirr.h"
#include "shapes/measure_so.h"
#include "tessel/facet_distance.h"
#include "visual/display.h"
#include "visual/temp_display.h"
#include "docutil/px_distance.h"
#include "vorn/ANGLE_3_POINTS_PARMS.h"
#include "vorn/ANGLE_FEATURE_PARMS.h"
#include "vorn/ARC_RADIUS_PARMS.h"
#include "vorn/DISTANCE_FEATURE_PARMS.h"
#include "vorn/GEOM_PROPERTY_FEATURE_PARMS.h"
#include "vorn/LENGTH_FEATURE_PARMS.h"
#include "vorn/MAXIMUM_DISTANCE_PARMS.h"
#include "vorn/PROJECTED_DISTANCE_PARMS.h"

using Vorn::FEATURE_RECORD;

namespace measure_highlight {

namespace M = Vorn::Math;

std::vector<tag_t> Objects(tag_t so) {
  int n = 0;
  Vorn::PoolArray<tag_t> objects, xforms;
  if (!so || MEASURE_ask_so_objects(so, &n, objects.out(), xforms.out()) != 0) return {};
  return std::vector<tag_t>(objects.get(), objects.get() + n);
}

// An object that is there: allocated, no stub, awake.
bool Live(tag_t tag) {
  OM_object_t* o = tag ? TAG_ask_pointer_of_tag(tag) : nullptr;
  return o && !OM_is_stub(o) && RM_ask_sleep_state(tag) == 0;
}

void Light(tag_t object, bool on) {
  if (on)
    DSS_HILT_highlight_object(object);
  else
    DSS_HILT_unhighlight_object(object);
}

// An object a line can be drawn to: no solid, or a solid with its kernel entity.
bool Drawable(tag_t object) {
  if (!TAG_ask_pointer_of_tag(object)) return false;
  return RM_ask_entity_type(object) != RM_type_solid || ES_solid_ask_kernvex_tag(object) != 0;
}

bool Plain(tag_t object) { return !OCC_is_part_occurrence(object) && !CSET_is_cset(object); }

// The nearest points of the two objects: by facets when either is a facet
// body, else exactly. False when they cannot be measured.
bool NearestPoints(tag_t a, tag_t b, double pa[3], double pb[3]) {
  double r[7] = {};
  if (FACET_is_body(a) || FACET_is_body(b)) {
    double zero[3] = {0, 0, 0};
    if (!MEASURE_UTILS_ask_minimum_facet_distance(a, zero, b, zero, r)) return false;
  } else {
    int code = 0;
    s392(a, b, nullptr, nullptr, r, &code);
    if (code != 0) return false;
  }
  M::copy(r + 1, pa);
  M::copy(r + 4, pb);
  return true;
}

void Segment(const double a[3], const double b[3], int style) {
  const double points[6] = {a[0], a[1], a[2], b[0], b[1], b[2]};
  DSS_TEMP_display_polyline(-1, 3, 2, points, 0, 2, style);
}

// The two objects of a distance feature, mapped and highlighted; false when
// either is missing.
bool MappedPair(FEATURE_RECORD* record, bool on, tag_t mapped[2]) {
  const std::vector<tag_t> objects = Objects(Vorn::Measure::FirstSoOf(record));
  if (objects.size() < 2 || !Live(objects[0]) || !Live(objects[1])) return false;
  for (int i = 0; i < 2; ++i) mapped[i] = MEASURE_ask_occurrence(objects[i]);
  if (!mapped[0] || !mapped[1]) return false;
  Light(mapped[0], on);
  Light(mapped[1], on);
  return true;
}

bool LineWanted(FEATURE_RECORD* record, bool on, const tag_t mapped[2]) {
  return Drawable(mapped[0]) && Drawable(mapped[1]) && Plain(mapped[0]) && Plain(mapped[1]) &&
         !JAUTL_MEASURE_MANAGER_display_annotation(record, on);
}

int Distance(FEATURE_RECORD* record, bool on) {
  if (!MEASURE_is_distance_frec(record)) return 0;
  tag_t mapped[2];
  if (!MappedPair(record, on, mapped) || !LineWanted(record, on, mapped)) return 0;
  if (!on) {
    DSS_TEMP_erase_temp_display(0);
    return 0;
  }
  double a[3], b[3];
  if (NearestPoints(mapped[0], mapped[1], a, b)) Segment(a, b, 1);
  return 0;
}

int MaximumDistance(FEATURE_RECORD* record, bool on) {
  if (!MEASURE_is_max_dist_frec(record)) return 0;
  tag_t mapped[2];
  if (!MappedPair(record, on, mapped) || JAUTL_MEASURE_MANAGER_display_annotation(record, on)) return 0;
  if (!on) {
    DSS_TEMP_erase_temp_display(0);
    return 0;
  }
  double a[3], b[3];
  if (JAUTL_SINGLE_MEASURE_ask_maximum_dist(mapped[0], nullptr, nullptr, mapped[1], nullptr, nullptr, true, a, b) == 0)
    Segment(a, b, 1);
  return 0;
}

// A point of the object and its direction: a line's middle and direction, a
// face's or plane's point and normal.
bool PointAndDirection(tag_t object, double p[3], double d[3]) {
  double ends[6];
  if (ES_ask_coordinates_of_line(object, ends) == 0) {
    for (int i = 0; i < 3; ++i) p[i] = 0.5 * (ends[i] + ends[3 + i]), d[i] = ends[3 + i] - ends[i];
    return M::unit(d, 1e-10, d);
  }
  return DFO_util_ask_point_and_normal(object, p, d) == 0 && M::unit(d, 1e-10, d);
}

// The measured points P0, P1 as the line, and the leg from P0 along the
// direction to the projection of P1.
int ProjectedDistance(FEATURE_RECORD* record, bool on) {
  tag_t mapped[2];
  if (!MappedPair(record, on, mapped)) return 0;
  tag_t objects[2], xforms[2], vector = 0;
  int type = 0;
  Vorn::UNIT_type* unit = nullptr;
  if (MEASURE_ask_projected_dist_feature_parms(record, objects, xforms, &vector, &type, &unit) != 0 || !vector) return 0;
  if (!LineWanted(record, on, mapped)) return 0;
  if (!on) {
    DSS_TEMP_erase_temp_display(0);
    return 0;
  }
  // The direction of a direction object, or of a line standing for one.
  double d[3] = {0, 0, 1}, p0[3], p1[3], at[3];
  if ((DIRR_ask_direction(vector, d) != 0 && !PointAndDirection(vector, at, d)) || !M::unit(d, 1e-30, d))
    d[0] = 0, d[1] = 0, d[2] = 1;
  if (!NearestPoints(mapped[0], mapped[1], p0, p1)) return 0;
  double u[3], foot[3];
  M::difference(p1, p0, u);
  const double span = M::length(u);
  if (!M::unit(u, 1e-30, u)) return 0;
  M::add_scaled(p0, span * M::dot(u, d), d, foot);
  Segment(p0, p1, 2);
  Segment(p0, foot, 1);
  return 0;
}

int Angle(FEATURE_RECORD* record, bool on) {
  const std::vector<tag_t> objects = Objects(Vorn::Measure::FirstSoOf(record));
  if (objects.size() < 2 || !Live(objects[0]) || !Live(objects[1])) return 0;
  tag_t mapped[2];
  for (int i = 0; i < 2; ++i) mapped[i] = MEASURE_ask_occurrence(objects[i]);
  for (tag_t m : mapped)
    if (m) Light(m, on);
  if (!mapped[0] || !mapped[1] || JAUTL_MEASURE_MANAGER_display_annotation(record, on)) return 0;
  if (!on) {
    DSS_TEMP_erase_temp_display(0);
    return 0;
  }
  double points[6], directions[6];
  if (!PointAndDirection(mapped[0], points, directions) || !PointAndDirection(mapped[1], points + 3, directions + 3))
    return 0;
  DSS_TEMP_display_coneheads(-1, 3, 1, 1, 0.6, 1.0, 0.075, 2, 2, points, directions, true);
  return 0;
}

int Length(FEATURE_RECORD* record, bool on) {
  const std::vector<tag_t> objects = Objects(Vorn::Measure::FirstSoOf(record));
  bool all = true;
  for (tag_t o : objects) {
    const tag_t m = Live(o) ? MEASURE_ask_occurrence(o) : 0;
    if (m)
      Light(m, on);
    else
      all = false;
  }
  if (all) JAUTL_MEASURE_MANAGER_display_annotation(record, on);
  return 0;
}

int ArcRadius(FEATURE_RECORD* record, bool on) {
  const std::vector<tag_t> objects = Objects(Vorn::Measure::FirstSoOf(record));
  const tag_t m = !objects.empty() && Live(objects[0]) ? MEASURE_ask_occurrence(objects[0]) : 0;
  if (!m) return 0;
  JAUTL_MEASURE_MANAGER_display_annotation(record, on);
  Light(m, on);
  return 0;
}

int ThreePoints(FEATURE_RECORD* record, bool on) {
  for (tag_t p : Objects(Vorn::Measure::FirstSoOf(record))) {
    if (!Live(p)) continue;
    JAUTL_MEASURE_MANAGER_display_annotation(record, on);
    Light(p, on);
  }
  return 0;
}

// All objects highlighted, or none when any cannot be mapped.
int GeomProperty(FEATURE_RECORD* record, bool on) {
  std::vector<tag_t> mapped;
  for (tag_t o : Objects(Vorn::Measure::FirstSoOf(record))) {
    if (!Live(o)) continue;
    const tag_t m = MEASURE_ask_occurrence(o);
    if (!m) return 0;
    mapped.push_back(m);
  }
  for (tag_t m : mapped) Light(m, on);
  return 0;
}

}  // namespace measure_highlight

namespace Vorn {
namespace Measure {

void RegisterHighlight(int classId) {
  namespace H = measure_highlight;
  FMI_highlight_f f = nullptr;
  if (classId == LENGTH_FEATURE_PARMSClassId) f = H::Length;
  else if (classId == ARC_RADIUS_PARMSClassId) f = H::ArcRadius;
  else if (classId == ANGLE_3_POINTS_PARMSClassId) f = H::ThreePoints;
  else if (classId == ANGLE_FEATURE_PARMSClassId) f = H::Angle;
  else if (classId == GEOM_PROPERTY_FEATURE_PARMSClassId) f = H::GeomProperty;
  else if (classId == DISTANCE_FEATURE_PARMSClassId) f = H::Distance;
  else if (classId == MAXIMUM_DISTANCE_PARMSClassId) f = H::MaximumDistance;
  else if (classId == PROJECTED_DISTANCE_PARMSClassId) f = H::ProjectedDistance;
  if (f) FMI_set_highlight(classId, f);
}

}  // namespace Measure
}  // namespace Vorn
