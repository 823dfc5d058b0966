// Validity of datum axis references: edge axes, the axes of features and of
// axial faces, and on-curve axes.

#include "datums/datum_axis_checks.h"

#include <cmath>
#include <cstring>

#include "datums/calc/datum_edge_data.h"
#include "datums/calc/datum_plane_face_support.h"
#include "datums/datum_errors.h"
#include "datums/datum_frenet.h"
#include "datums/common/datum_pending.h"
#include "datums/common/datum_record_methods.h"
#include "datums/common/datum_units.h"
#include "datums/common/datum_tolerances.h"
#include "numerics/vec3.h"
#include "featureapp/edge_points.h"
#include "featurebase/feature_record.h"
#include "featurebase/ref_data.h"
#include "featurebase/references.h"
#include "numerics/mtx4.h"
#include "numerics/vec.h"
#include "vorn/FRENET_DAXIS_XFORM_PARMS.h"

namespace {

using Vorn::Math::cross;
using Vorn::Math::dot;

using datum_tolerance::unit_tol;
using datum_tolerance::angle_tol;
// Bit of the record version that makes axial_face refuse a non-axial face whose feature yields no
// axis. Without it the face's own direction is accepted.
constexpr int version_bit_strict_axis = 0x20;

// Both helpers answer false for a null type, so callers needn't test it first.
bool type_is(const char* type, const char* name) { return type && std::strcmp(type, name) == 0; }
bool type_has(const char* type, const char* part) { return type && std::strstr(type, part) != nullptr; }

// How a feature type gives its local axis from its direction expressions.
enum class AxisRule { none, sphere, block, reversed_first, first };

// The lists act as a gate before any rule is chosen: a type such as "PINHOLE" contains HOLE but is
// in neither list, so it gets none. "SIMPLE HOLE" passes and becomes reversed_first, and
// "CYLINDER" falls through to first.
AxisRule axis_rule(const char* type) {
  static const char* const whole[] = {"BLOCK", "SPHERE", "CYLINDER", "CONE", "BOSS",
                                      "SIMPLE HOLE", "CBORE_HOLE", "CSUNK_HOLE", "TAPER_HOLE"};
  static const char* const within[] = {"POCKET", "SLOT", "PAD", "GROOVE"};
  bool known = false;
  for (const char* name : whole) known = known || type_is(type, name);
  for (const char* name : within) known = known || type_has(type, name);
  if (!known) return AxisRule::none;
  if (type_is(type, "SPHERE")) return AxisRule::sphere;
  if (type_is(type, "BLOCK")) return AxisRule::block;
  if (type_has(type, "HOLE") || type_has(type, "POCKET")) return AxisRule::reversed_first;
  return AxisRule::first;
}

// Local axis of a feature from its direction expressions. Returns false when
// the feature has no readable directions; *failure the code of a failed query.
bool local_axis(Vorn::FEATURE_RECORD* feature, AxisRule rule, double axis[3], int* failure) {
  // A sphere needs no direction expressions, so none are asked for.
  if (rule == AxisRule::sphere) {
    axis[0] = 1.0, axis[1] = 0.0, axis[2] = 0.0;
    return true;
  }
  tag_t tags[2] = {0, 0};
  if ((*failure = get_axis_tags(feature, tags)) != 0) return false;
  // Without the directions the rule needs the feature has no axis.
  if (tags[0] == 0 || (rule == AxisRule::block && tags[1] == 0)) return false;
  double dirs[2][3] = {{0, 0, 0}, {0, 0, 0}};
  for (int i = 0; i < 2; ++i) {
    // A second direction is read whenever it exists, even for rules that use only the first, so a
    // failure there also fails the feature.
    if (tags[i] != 0 && (*failure = get_direction_values(tags[i], dirs[i])) != 0) return false;
  }
  if (rule == AxisRule::block) {
    // Directions (1,0,0) and (0,1,0) give (0,0,1). The result may not have unit length;
    // get_feature_axis normalizes it.
    cross(dirs[0], dirs[1], axis);
  } else {
    const double sign = rule == AxisRule::reversed_first ? -1.0 : 1.0;
    for (int i = 0; i < 3; ++i) axis[i] = sign * dirs[0][i];
  }
  return true;
}

}  // namespace

extern "C" {

// A null at either pointer level is treated as no edge. An edge with fewer than two ends is closed
// and can't give an axis a start and an end.
void check_edg_daxis_validity(Vorn::EDGE_REFERENCE** edge_ref, int* failure) {
  *failure = 0;
  const int edge = datum_edges::edge_of_ref(edge_ref ? *edge_ref : nullptr);
  if (edge == 0) {
    *failure = FEATBASE_ERR_no_edge;
    return;
  }
  double ends[6];
  if (edge_end_points(edge, ends) < 2) *failure = DATUM_AXIS_ERR_closed_edge;
}

// Having no axis and failing are reported apart: *has_axis can be 0 while *failure stays 0.
// Callers must test the failure first, since a failed query clears *has_axis as well.
void get_feature_axis(Vorn::FEATURE_RECORD* record, double axis[3], int* has_axis, int* failure) {
  *has_axis = 1;
  *failure = 0;
  Vorn::FEATURE_RECORD* feature = record;
  const char* type = record ? FREC_ask_type(record) : nullptr;
  if (type_is(type, "INSTANCE")) {
    // An instance takes its type and directions from its master, but the placement further down is
    // evaluated on the instance's own record, so the axis lands where the instance is.
    feature = ui_get_master_feature(record);
    type = feature ? FREC_ask_type(feature) : nullptr;
  }
  if (feature && SWEEP_is_a_sweep_frec(feature)) {
    double point[3];
    // A sweep reports its axis itself and skips the rules and the placement. If it can't, the
    // answer is no axis, without a failure.
    if (SWEEP_ask_axis(feature, point, axis) != 0) *has_axis = 0;
    return;
  }
  const AxisRule rule = feature ? axis_rule(type) : AxisRule::none;
  double local[3] = {0, 0, 0};
  if (rule == AxisRule::none || !local_axis(feature, rule, local, failure)) {
    *has_axis = 0;
    return;
  }
  // Blocks, cylinders and cones keep their directions in absolute space.
  double mapped[3] = {local[0], local[1], local[2]};
  if (!type_is(type, "BLOCK") && !type_is(type, "CYLINDER") && !type_is(type, "CONE")) {
    // The other types give their directions in local space, so the axis is carried through the
    // placement before it is normalized.
    double placement[16];
    cm_eval_transform(record, 1, 0, placement);
    h114(local, placement, mapped);
  }
  VEC3_unitize(mapped, unit_tol, nullptr, axis);
}

void check_cyl_daxis_validity(Vorn::FACE_REFERENCE** face_ref, double point[3], double direction[3],
                              int* failure) {
  // Required by axial_face, but of no interest to callers of this check.
  bool rev_dummy = false;
  *failure = datum_faces::axial_face(face_ref ? *face_ref : nullptr, point, direction, &rev_dummy);
}

void get_axial_fref_data(Vorn::FACE_REFERENCE** face_ref, double point[3], double direction[3], int* failure) {
  check_cyl_daxis_validity(face_ref, point, direction, failure);
}

// The same test as for axes, so a change to the rules in axial_face reaches the planes through
// cylinder axes too.
void check_cyl_dplane_validity(Vorn::FACE_REFERENCE** face_ref, double point[3], double direction[3],
                               int* failure) {
  check_cyl_daxis_validity(face_ref, point, direction, failure);
}

}  // extern "C"

// Point and unit direction of a face's axis. The face's own data comes first, the surface class
// decides whether it may serve, and the owning feature then settles the sense.
int datum_faces::axial_face(Vorn::FACE_REFERENCE* fref, double point[3], double direction[3], bool* rev_dummy) {
  *rev_dummy = false;
  Vorn::FEATURE_RECORD* record = fref ? FREF_ask_frec_of_fref(fref) : nullptr;
  const char* type = record ? FREC_ask_type(record) : nullptr;
  int face = 0, kind = 0, error = 0;
  double radius1 = 0, radius2 = 0, d[3];
  get_face_ref_data(fref, &face, point, d, &radius1, &radius2, &kind, &error);
  if (error != 0) return error;
  // Only the point is converted to part units; a direction is not a length.
  datum_units::PartUnits(fref).to_part(point, 3);
  VEC3_unitize(d, unit_tol, nullptr, direction);

  // The assignment is intended: the flag is reported to the caller, and such a face is accepted
  // with its own direction whatever its surface class.
  if ((*rev_dummy = SWEEP_is_rev_dummy_fref(fref))) return 0;
  // A torus is accepted too, but returns before its feature's axis is consulted.
  if (kind == VX_CLASS_torus) return 0;
  const bool axial = kind == VX_CLASS_cyl || kind == VX_CLASS_cone || kind == VX_CLASS_sphere ||
                     kind == VX_CLASS_spun_surf;
  if (!axial && !type_is(type, "SWP104")) return DATUM_ERR_not_axial;
  double feature_axis[3];
  int has_axis = 0, code = 0;
  // A missing record is fine here: get_feature_axis then reports no axis and no failure.
  get_feature_axis(record, feature_axis, &has_axis, &code);
  if (code != 0) return code;
  if (has_axis) {
    // The datum takes the feature's sense where the two axes agree.
    double c[3];
    cross(direction, feature_axis, c);
    // For unit vectors the cross product's length is the sine of the angle between them, so
    // opposite senses pass as well. A face direction (0,0,1) with a feature axis (0,0,-1) becomes
    // (0,0,-1).
    if (std::sqrt(dot(c, c)) < angle_tol) {
      for (int i = 0; i < 3; ++i) direction[i] = feature_axis[i];
    }
  } else if (!axial && record && (FREC_ask_frec_version(record) & version_bit_strict_axis) != 0) {
    return DATUM_ERR_not_axial;
  }
  return 0;
}

extern "C" {

// Picks the axis direction from the curve's frame by frenet_type. The point is written before the
// type is tested, so it can be set even when an error comes back.
void DATUM_chk_frenet_daxis_valid(Vorn::FEATURE_RECORD* record, double point[3], double direction[3],
                                  int* failure) {
  *failure = 0;
  auto* m = datum_record::method_of_record<Vorn::FRENET_DAXIS_XFORM_PARMS>(record);
  if (!m) {
    *failure = DATUM_AXIS_ERR_bad_method;
    return;
  }
  double origin[3], t[3], n[3], b[3], frame[9];
  frenet_daxis_ask_frame(record, origin, t, n, b, frame, failure);
  if (*failure != 0) return;
  for (int i = 0; i < 3; ++i) point[i] = origin[i];
  const int type = m->frenet_type;
  const double* chosen = nullptr;
  switch (type) {
    case 1:
    case 4:
      chosen = t;
      break;
    case 2:
    case 5:
      chosen = n;
      break;
    case 3:
    case 6:
      chosen = b;
      break;
    case 7:
      // Type 7 gets its direction from the reference and returns at once, so the sign rule below
      // never applies to it.
      frenet_daxis_ask_direction_to_reference(record, point, direction, failure);
      return;
    default:
      *failure = DATUM_AXIS_ERR_bad_frenet_type;
      return;
  }
  // Types 4 to 6 are types 1 to 3 reversed: type 5 chooses n and gives -n.
  const double sign = type > 3 ? -1.0 : 1.0;
  for (int i = 0; i < 3; ++i) direction[i] = sign * chosen[i];
}

}  // extern "C"
