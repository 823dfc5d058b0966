// Display segments of constraint-based datum axes: a first estimate from the
// constraint data, then a fit to the geometry of the constraints; and the
// axis of a revolved face.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "datums/datum_constr.h"
#include "datums/datum_queries.h"
#include "datums/datum_sizing.h"
#include "datums/sizing/datum_sizing_common.h"
#include "document/es.h"
#include "document/rm.h"
#include "featurebase/references.h"
#include "foundry/om.h"
#include "datums/common/kernel_report.h"
#include "ledger/ki.h"
#include "numerics/vec.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "vxengine/vx.h"
#include "numerics/vec3.h"

using Vorn::Math::difference;
using Vorn::Math::distance;
using Vorn::Math::dot;

using namespace Vorn::DatumSizing;

namespace {

// The box of a kernel entity in the part units of the object standing for it.
void add_kernel_box(int kernel, tag_t owner, double box[6]) {
  double kb[6];
  // A zero kernel tag skips the query, and a failed query leaves the box as it was, so one bad
  // geometry does not spoil the rest of the box.
  if (kernel == 0 || Vorn::Error::report_and_continue(
                         __FILE__, __LINE__, [&] { return KI_enbxen(kernel, kb); }, kernel_report::query) != 0)
    return;
  // The kernel box is converted before the merge because the accumulated box is in part units.
  datum_units::PartUnits(owner).to_part(kb, 6);
  box_merge(box, kb);
}

// Grows the box by what the geometry shows on the screen.
void add_display_box(tag_t tag, double box[6]) {
  OM_object_t* object = TAG_ask_pointer_of_tag(tag);
  const tag_t entity = constraint_entity(tag);
  // A reference without an entity still knows its kernel face, so its box comes straight from the
  // kernel.
  if (is_a(object, Vorn::FACE_REFERENCE::ThisClassId) && !RM_is_entity(entity)) {
    add_kernel_box(ASSO_ask_kv_tag_of_fref(static_cast<Vorn::FACE_REFERENCE*>(object)), tag, box);
    return;
  }
  if (is_a(object, Vorn::EDGE_REFERENCE::ThisClassId) && !RM_is_entity(entity)) {
    add_kernel_box(ASSO_ask_kv_tag_of_eref(static_cast<Vorn::EDGE_REFERENCE*>(object)), tag, box);
    return;
  }
  // From here on the entity decides. A kind that no branch handles adds nothing, which curve_sizes
  // detects as a box that is still inverted.
  if (DPLANE_is_dplane(entity)) {
    double c[12];
    DPLANE_ask_end_points(entity, c, c + 3, c + 6, c + 9);
    for (int k = 0; k < 4; ++k) box_add(box, c + 3 * k);
  } else if (DAXIS_is_daxis(entity)) {
    double s[3], e[3];
    DAXIS_ask_end_points(entity, s, e);
    box_add(box, s);
    box_add(box, e);
  } else if (RM_is_entity(entity) && RM_ask_entity_type(entity) == RM_type_solid) {
    add_kernel_box(static_cast<int>(ES_solid_ask_kernvex_tag(entity)), tag, box);
  } else if (RM_is_entity(entity) && RM_ask_entity_type(entity) == RM_type_line) {
    double ends[6];
    if (ES_ask_coordinates_of_line(entity, ends) == 0) {
      box_add(box, ends);
      box_add(box, ends + 3);
    }
  }
}

bool is_point_entity(tag_t tag) { return RM_is_entity(tag) && RM_ask_entity_type(tag) == RM_type_point; }

// The ends lie at start + from * direction and start + to * direction, so from and to are lengths
// only for a unit direction. The start must not share memory with the segment: segment[i] is
// written before start[i] is read for the second end.
void set_segment(double segment[6], const double start[3], const double direction[3], double from, double to) {
  for (int i = 0; i < 3; ++i) {
    segment[i] = start[i] + from * direction[i];
    segment[3 + i] = start[i] + to * direction[i];
  }
}

// Averages only the extents above the tolerance, so a flat box is not pulled towards zero: 10 x 20
// x 0 gives 15. With no such extent the result is 0 and any is false.
double mean_extent(const double box[6], bool* any) {
  double sum = 0.0;
  int n = 0;
  for (int i = 0; i < 3; ++i) {
    const double e = box[3 + i] - box[i];
    if (e > kLengthTol) {
      sum += e;
      ++n;
    }
  }
  *any = n > 0;
  return n > 0 ? sum / n : 0.0;
}

// Extents of the kernel box of a curve constraint's geometry; false when it
// cannot be evaluated.
bool curve_sizes(tag_t geometry, double sizes[3]) {
  // Minimum above maximum marks an empty box; the test below relies on this to see that the
  // geometry added nothing.
  double box[6] = {1e10, 1e10, 1e10, -1e10, -1e10, -1e10};
  add_display_box(geometry, box);
  if (box[0] > box[3]) return false;
  for (int i = 0; i < 3; ++i) sizes[i] = box[3 + i] - box[i];
  return true;
}

}  // namespace

extern "C" {

// Fits the segment to the constraint geometry along the line through point. The direction has to
// be a unit vector, because projections on it are used as lengths.
void DATUM_CONSTR_resize_daxis(int count, CONSTR_MNGMT_cst_data_t* slots, double* point, double* direction,
                               double* segment) {
  const double b = DATUM_ask_view_length();
  double box[6] = {1e10, 1e10, 1e10, -1e10, -1e10, -1e10};
  std::vector<std::array<double, 3>> points;
  bool along_curve = false;
  for (int i = 0; i < count; ++i) {
    const tag_t geometry = slots[i].geom_tag;
    double p[3];
    // Points are kept apart from the box because one or two of them decide the segment without it.
    if (is_point_entity(geometry) && ES_ask_coordinates_of_point(geometry, p) == 0)
      points.push_back({p[0], p[1], p[2]});
    else if (slots[i].cst_type == CONSTR_MNGMT_CONSTR_FRENET)
      along_curve = true;
    else
      add_display_box(geometry, box);
  }
  // With no geometry, exactly one point or a curve constraint, the segment starts at the point and
  // runs one view length; other geometry then has no say.
  if (count <= 0 || points.size() == 1 || along_curve) {
    set_segment(segment, point, direction, 0.0, b);
    return;
  }
  double centre[3], length = 0.0;
  if (points.size() == 2) {
    for (int i = 0; i < 3; ++i) centre[i] = 0.5 * (points[0][i] + points[1][i]);
    // The factor adds a tenth in all: points 10 apart give a segment of 11.
    length = 1.1 * distance(points[0].data(), points[1].data());
  } else {
    // More points than two count with the other geometry.
    for (const auto& p : points) box_add(box, p.data());
    double ends[2][3];
    for (int k = 0; k < 2; ++k) {
      // k = 0 is the minimum corner of the box and k = 1 the maximum corner.
      const double* corner = box + 3 * k;
      double d[3];
      difference(corner, point, d);
      const double s = dot(d, direction);
      std::memcpy(ends[k], corner, sizeof ends[k]);
      // The corner is dropped onto the axis line. One that coincides with the point, or is level
      // with it along the axis, is kept as it stands.
      if (dot(d, d) > kSquaredTol && std::fabs(s) > kLengthTol)
        for (int i = 0; i < 3; ++i) ends[k][i] = point[i] + s * direction[i];
    }
    for (int i = 0; i < 3; ++i) centre[i] = 0.5 * (ends[0][i] + ends[1][i]);
    length = 1.1 * distance(ends[0], ends[1]);
    // The view length is the lower limit. With b = 100 and a projected length of 20, a box
    // diagonal of 150 gives 165, while one of 50 gives only 55 and so the length becomes 100.
    if (length < b - kLengthTol) {
      const double diagonal = box[0] <= box[3] ? 1.1 * box_diagonal(box) : 0.0;
      length = diagonal > b ? diagonal : b;
    }
  }
  // The centre may lie off the axis, so only its projection s is used; the segment stays on the
  // line and reaches half the length to each side.
  double d[3];
  difference(centre, point, d);
  const double s = dot(d, direction);
  set_segment(segment, point, direction, s - 0.5 * length, s + 0.5 * length);
}

// Builds an estimate in seg from the kind of constraints, limits it to the model size, then lets
// DATUM_CONSTR_resize_daxis write the result. The early returns before that leave the caller's
// segment as it was, except the one for a missing direction, which writes the estimate.
void DATUM_CONSTR_get_constr_daxis_size(unsigned axis, CONSTR_MNGMT_data_t* data, double* segment) {
  if (data == nullptr || segment == nullptr) return;
  auto* feature = static_cast<Vorn::FEATURE_RECORD*>(feature_of_datum_entity(axis));
  double k_start[3], g_end[3], u[3] = {0, 0, 0}, span[3];
  std::memcpy(k_start, data->axis_start, sizeof k_start);
  std::memcpy(g_end, data->axis_end, sizeof g_end);
  difference(g_end, k_start, span);
  const double r = std::sqrt(dot(span, span));
  VEC3_unitize(span, kLengthTol, nullptr, u);
  // The count is capped because point_values has one row for each possible slot.
  const int n = std::min(data->num_geom, static_cast<int>(CONSTR_MNGMT_MAX_SLOTS));

  // The list points into point_values, in slot order.
  std::vector<const double*> point_list;
  double point_values[CONSTR_MNGMT_MAX_SLOTS][3];
  int frenet = -1;
  for (int i = 0; i < n; ++i) {
    const CONSTR_MNGMT_cst_data_t& slot = data->cst_data[i];
    if (slot.geom_type == CONSTR_MNGMT_GEOM_POINT && ES_ask_coordinates_of_point(slot.geom_tag, point_values[i]) == 0) {
      point_list.push_back(point_values[i]);
    } else if (slot.cst_type == CONSTR_MNGMT_CONSTR_FRENET) {
      frenet = i;
      // The first curve constraint decides the estimate, so later slots need not be read.
      break;
    }
  }
  double seg[6];
  std::memcpy(seg, segment, sizeof seg);
  if (frenet >= 0) {
    double sizes[3];
    if (!curve_sizes(data->cst_data[frenet].geom_tag, sizes)) return;
    double sum = 0.0;
    for (double s : sizes)
      if (s > kLengthTol) sum += s;
    // Two thirds of the summed extents: 30, 60 and 0 give a length of 60.
    const double length = 2.0 * sum / 3.0;
    set_segment(seg, k_start, u, 0.0, length);
  } else if (point_list.size() == 2) {
    const double* p1 = point_list[0];
    const double* p2 = point_list[1];
    double d[3];
    difference(p2, p1, d);
    // The points are put in order along u, so that the margin of a tenth of r lengthens the
    // segment at both ends instead of shortening it.
    if (dot(d, u) < 0) std::swap(p1, p2);
    for (int i = 0; i < 3; ++i) {
      seg[i] = p1[i] - 0.1 * r * u[i];
      seg[3 + i] = p2[i] + 0.1 * r * u[i];
    }
  } else if (n == 1) {
    double start[3];
    const CONSTR_MNGMT_cst_data_t& slot = data->cst_data[0];
    if (slot.geom_type == CONSTR_MNGMT_GEOM_FACE) {
      std::memcpy(start, k_start, sizeof start);
    } else {
      double a[3], c[3], d[3];
      if (linear_geometry(slot.geom_tag, a, c, d) == 0) {
        difference(c, a, d);
        // A line may run against u; the segment starts at whichever end comes first along u.
        std::memcpy(start, dot(d, u) < 0 ? c : a, sizeof start);
      } else {
        std::memcpy(start, k_start, sizeof start);
      }
    }
    // With r = 50 the segment runs from -5 to 55 along u.
    set_segment(seg, start, u, -0.1 * r, 1.1 * r);
  } else if (n > 0) {
    // An axis that belongs to a feature keeps its present length; otherwise a third of the default
    // box diagonal serves.
    double length = 0.0;
    if (feature != nullptr) {
      double s[3], e[3];
      DAXIS_ask_end_points(axis, s, e);
      length = distance(s, e);
    } else {
      double box[6];
      DATUM_ask_size_of_abs_dplane(nullptr, box);
      length = box_diagonal(box) / 3.0;
    }
    if (point_list.size() == 1)
      for (int i = 0; i < 3; ++i) data->axis_start[i] = k_start[i] = point_list[0][i] - 0.1 * length * u[i];
    set_segment(seg, k_start, u, 0.0, length);
  } else {
    return;
  }
  if (feature != nullptr) {
    double box[6];
    DATUM_ask_size_of_abs_dplane(feature, box);
    bool any = false;
    const double mean = mean_extent(box, &any);
    const double length = distance(seg, seg + 3);
    // With a mean extent of 200, a length of 10 becomes 20 and one of 500 becomes 200, while those
    // between 20 and 400 stay. The midpoint is kept.
    double target = length;
    if (any && length < 0.1 * mean - kLengthTol) target = 0.1 * mean;
    if (any && length > 2.0 * mean + kLengthTol) target = mean;
    double v[3], w[3];
    difference(seg + 3, seg, v);
    if (target != length && VEC3_unitize(v, kLengthTol, nullptr, w) == 0) {
      double mid[3];
      for (int i = 0; i < 3; ++i) mid[i] = 0.5 * (seg[i] + seg[3 + i]);
      set_segment(seg, mid, w, -0.5 * target, 0.5 * target);
    }
  }
  double direction[3];
  // A given direction wins over that of the estimate. If neither is usable, the estimate is handed
  // back without the fit.
  if (dot(data->direction, data->direction) > kSquaredTol) {
    std::memcpy(direction, data->direction, sizeof direction);
  } else {
    double v[3];
    difference(seg + 3, seg, v);
    if (VEC3_unitize(v, kLengthTol, nullptr, direction) != 0) {
      std::memcpy(segment, seg, sizeof seg);
      return;
    }
  }
  // Only the first end of seg is passed on, as a point on the axis line; the final length is
  // worked out from the geometry.
  DATUM_CONSTR_resize_daxis(n, data->cst_data, seg, direction, segment);
}

// Returns 0 even when no axis is found, so a caller that must know has to preset start and see
// whether it changed, as angle_line does with NaN.
int DATUM_ask_axis_end_points(unsigned face, bool /*adjust*/, double* start, double* end, double* direction) {
  // A reference's entity, or the face itself, must still be there.
  const tag_t entity = constraint_entity(face);
  if (entity != NULL_TAG && !DATUM_CONSTR_check_geom(entity)) return 0;
  int kernel = 0;
  kernel_face_of(face, &kernel);
  // Results go to locals first, so a failed query leaves the caller's arrays alone.
  double first[3], second[3], axis[3];
  int kind = 0;
  // Without an axis nothing is written; the editing context is the part itself.
  if (revolved_face_axis(datum_units::PartUnits(face), kernel, first, second, axis, &kind) != 0) return 0;
  std::memcpy(start, first, sizeof first);
  std::memcpy(end, second, sizeof second);
  // The direction is the full span from start to end, not a unit vector.
  difference(end, start, direction);
  return 0;
}

}  // extern "C"
