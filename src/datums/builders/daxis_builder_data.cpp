// The datum axis builder's choices converted into the constraint record,
// its evaluation and sizing, the preview axis, the commit that creates or
// edits the feature, and an existing feature read back into choices.

#include <cmath>
#include <cstdio>
#include <cstring>

#include "datums/datum_builders.h"
#include "datums/datum_constr.h"
#include "datums/datum_constr_features.h"
#include "datums/datum_constr_solver.h"
#include "datums/datum_fixed.h"
#include "datums/datum_sizing.h"
#include "datums/builders/builder_internal.h"
#include "datums/builders/builder_snapshots.h"
#include "datums/builders/daxis_builder_internal.h"
#include "datums/common/datum_class_test.h"
#include "numerics/vec3.h"
#include "docshape/mod_ui_maps.h"
#include "docshape/section.h"
#include "docshape/smart_composite_curve.h"
#include "document/es.h"
#include "document/so.h"
#include "document/part.h"
#include "document/update.h"
#include "featurebase/cmerr.h"
#include "featurebase/cmp.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "featurebase/select_object_list.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "foundry/services.h"
#include "foundry/holders.h"
#include "numerics/scale.h"
#include "scribe/interfaces.h"
#include "numerics/vec.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "shapes/point.h"
#include "shapeutil/on_path.h"
#include "document/exp.h"
#include "document/rm.h"
#include "visual/display.h"
#include "vorn/DATUM_AXIS_BUILDER.h"
#include "vorn/DATUM_PARMS.h"

using namespace daxis_builder;

namespace Vorn {

// --- conversion of the choices --------------------------------------------------------

void DATUM_AXIS_BUILDER::ConvertBuilderDataToRegularConstraintData() {
  Data* d = datum_builder_data(this);
  if (d == nullptr) return;
  CONSTR_MNGMT_data_t& c = d->constraint_data;
  // The old slots are cleared so that the slots added below start at 0. The mode survives the
  // reset, which the on-curve case relies on when it tests for a new axis.
  reset_keeping_versions(c);
  c.flip = m_isAxisReversed;
  c.resized_distance_at_start = m_resizedStartDistance;
  c.resized_distance_at_end = m_resizedEndDistance;
  switch (m_type) {
    case kAxisIntersection:
      // The faces keep the order object 1, object 2, and an unset selection is skipped, so an
      // incomplete choice leaves one slot or none rather than a slot with a null tag.
      for (OM::Object* face : {m_object1, m_object2}) {
        const tag_t t = axis_selected(face);
        if (t != NULL_TAG) add(c, t, CONSTR_MNGMT_GEOM_FACE, CONSTR_MNGMT_CONSTR_COINCIDENT);
      }
      break;
    case kAxisCurveOrFace: {
      const tag_t t = axis_selected(m_curveOrFace);
      // An object that passes none of these tests adds no slot, so the record stays without
      // constraints.
      if (axis_is_revolved(t) || axis_is_spherical(t))
        add(c, t, CONSTR_MNGMT_GEOM_FACE, CONSTR_MNGMT_CONSTR_COINCIDENT);
      else if (axis_is_linear(t))
        add(c, t, CONSTR_MNGMT_GEOM_LINEAR, CONSTR_MNGMT_CONSTR_COINCIDENT);
      break;
    }
    case kAxisOnCurve: {
      const tag_t curve = axis_on_curve_curve(this);
      const bool to_object =
          m_curveOrientation == kAxisPerpendicularToObject || m_curveOrientation == kAxisParallelToObject;
      if (curve != NULL_TAG) {
        // A line has no normal or binormal of its own: a new axis keeps its tangent.
        const bool straight = c.mode == 1 && CONSTR_MNGMT_is_valid_linear_curve(curve, &c) != 0;
        // The slot attribute is 1 for tangent, 2 for normal, 3 for binormal, and becomes 7 below
        // when a second object orients the axis. A normal choice on a straight edge gives 1 while
        // the mode is 1, but 2 in any other mode.
        int attribute = 1;
        if (m_curveOrientation == kAxisNormal && !straight) attribute = 2;
        if (m_curveOrientation == kAxisBinormal && !straight) attribute = 3;
        add(c, curve, CONSTR_MNGMT_GEOM_CURVE, CONSTR_MNGMT_CONSTR_FRENET);
        // The add has already raised num_geom, so the slot just filled is at num_geom - 1.
        CONSTR_MNGMT_cst_data_t& slot = c.cst_data[c.num_geom - 1];
        slot.cst_attribute = attribute;
        const OnPathDimBuilder* location = GetArcLength();
        if (location != nullptr && location->HasPath()) axis_take_location(slot, location, true);
      }
      const tag_t object = axis_selected(m_orientationObject);
      if (to_object && object != NULL_TAG) {
        const int kind = m_curveOrientation == kAxisParallelToObject ? CONSTR_MNGMT_CONSTR_PARALLEL
                                                                     : CONSTR_MNGMT_CONSTR_PERPENDICULAR;
        // The count taken before the add shows whether the object was accepted. An object that is
        // neither a planar or revolved face nor linear adds nothing, and the curve then keeps its
        // attribute of 1.
        const int before = c.num_geom;
        if (axis_is_planar_face(object) || axis_is_revolved(object))
          add(c, object, CONSTR_MNGMT_GEOM_FACE, kind);
        else if (axis_is_linear(object))
          add(c, object, CONSTR_MNGMT_GEOM_LINEAR, kind);
        // The curve was added first, so it is slot 0 here. Without a curve, slot 0 would be the
        // orienting object itself, hence the test on the tag.
        if (curve != NULL_TAG && c.num_geom > before) c.cst_data[0].cst_attribute = 7;
      }
      break;
    }
    case kAxisPointAndDirection:
      // The point has to come first: without it a chosen vector is not recorded either, and the
      // record stays empty.
      if (m_point == NULL_TAG) break;
      add(c, m_point, CONSTR_MNGMT_GEOM_POINT, CONSTR_MNGMT_CONSTR_COINCIDENT);
      if (m_vector != NULL_TAG) {
        // A point on a surface takes the direction as its normal: parallel.
        const bool on_surface = POINT_is_on_surface(DATUM_CONSTR_ask_ui_point_parent(m_point));
        // Only an orientation of 1 on a point that is not on a surface gives perpendicular. For
        // example, orientation 1 with a surface point is still recorded as parallel.
        add(c, m_vector, CONSTR_MNGMT_GEOM_DIRECTION,
            on_surface || m_directionOrientation != 1 ? CONSTR_MNGMT_CONSTR_PARALLEL
                                                      : CONSTR_MNGMT_CONSTR_PERPENDICULAR);
      }
      break;
    case kAxisTwoPoints:
      if (m_point1 == NULL_TAG) break;
      add(c, m_point1, CONSTR_MNGMT_GEOM_POINT, CONSTR_MNGMT_CONSTR_COINCIDENT);
      if (m_point2 != NULL_TAG) add(c, m_point2, CONSTR_MNGMT_GEOM_POINT, CONSTR_MNGMT_CONSTR_COINCIDENT);
      break;
    // The work axes and the fixed axis add no slots. SetDefaultSize supplies their geometry, and
    // commit_feature takes a record without slots as a fixed datum.
    default:
      break;
  }
}

void DATUM_AXIS_BUILDER::ConvertBuilderDataToInferredConstraintData() {
  Data* d = datum_builder_data(this);
  // An explicit type leaves the record untouched here, so this conversion can't overwrite the one
  // made for regular types.
  if (d == nullptr || m_type != kAxisInferred) return;
  CONSTR_MNGMT_data_t& c = d->constraint_data;
  reset_keeping_versions(c);
  c.flip = m_isAxisReversed;
  c.resized_distance_at_start = m_resizedStartDistance;
  c.resized_distance_at_end = m_resizedEndDistance;
  if (GetObjects() == nullptr) return;
  const std::vector<tag_t> objects = GetObjects()->Tags();
  // The curve A as the frenet slot: its alternate solution (or the one
  // given) and the location on it.
  auto frenet = [&](tag_t curve, int attribute) {
    add(c, curve, CONSTR_MNGMT_GEOM_CURVE, CONSTR_MNGMT_CONSTR_FRENET);
    CONSTR_MNGMT_cst_data_t& slot = c.cst_data[c.num_geom - 1];
    slot.cst_attribute = attribute;
    axis_take_location(slot, GetArcLength(), false);
  };
  auto point_along_vector = [&](tag_t point) {
    add(c, point, CONSTR_MNGMT_GEOM_POINT, CONSTR_MNGMT_CONSTR_COINCIDENT);
    add(c, m_vector, CONSTR_MNGMT_GEOM_DIRECTION, CONSTR_MNGMT_CONSTR_PARALLEL);
    // The method type notes which explicit type the inference amounts to, while m_type itself
    // stays inferred.
    c.method_type = kAxisPointAndDirection;
  };
  if (objects.size() == 1) {
    const tag_t a = objects[0];
    // The straight case is tested before the curve case, so a linear object gives the axis along
    // itself and just a bent curve becomes an on-curve constraint.
    if (axis_is_linear(a)) {
      add(c, a, CONSTR_MNGMT_GEOM_LINEAR, CONSTR_MNGMT_CONSTR_COINCIDENT);
      c.method_type = kAxisCurveOrFace;
    } else if (axis_is_revolved(a) || axis_is_spherical(a)) {
      add(c, a, CONSTR_MNGMT_GEOM_FACE, CONSTR_MNGMT_CONSTR_COINCIDENT);
      c.method_type = kAxisCurveOrFace;
    } else if (axis_is_bent_curve(a)) {
      frenet(a, GetAlternateSolutionType());
      c.method_type = kAxisOnCurve;
    }
    return;
  }
  // With no objects or more than two, the record stays as reset, with no slots and no method type
  // chosen here.
  if (objects.size() != 2) return;
  // The order of selection matters, since the chain below tests a and b for different kinds and
  // the first branch that fits wins. A pair that fits none leaves the record without slots.
  const tag_t a = objects[0], b = objects[1];
  if (axis_is_point(a) && axis_is_point(b)) {
    add(c, a, CONSTR_MNGMT_GEOM_POINT, CONSTR_MNGMT_CONSTR_COINCIDENT);
    add(c, b, CONSTR_MNGMT_GEOM_POINT, CONSTR_MNGMT_CONSTR_COINCIDENT);
    c.method_type = kAxisTwoPoints;
  } else if (axis_is_point(b) &&
             (axis_is_linear(a) || axis_is_planar_face(a) || axis_is_revolved(a) || axis_is_direction(a))) {
    // The direction is the one given, not the object's own.
    add(c, b, CONSTR_MNGMT_GEOM_POINT, CONSTR_MNGMT_CONSTR_COINCIDENT);
    // The point is added first although it was picked second. A line followed by a point gives
    // slot 0 the point and slot 1 m_vector; a direction object followed by a point puts that
    // object in slot 1.
    add(c, axis_is_direction(a) ? a : m_vector, CONSTR_MNGMT_GEOM_DIRECTION, CONSTR_MNGMT_CONSTR_PARALLEL);
    c.method_type = kAxisPointAndDirection;
  } else if (axis_is_planar_face(b) || axis_is_analytic(b)) {
    if (axis_is_point(a)) {
      point_along_vector(a);
    } else if (axis_is_planar_face(a)) {
      add(c, a, CONSTR_MNGMT_GEOM_FACE, CONSTR_MNGMT_CONSTR_COINCIDENT);
      add(c, b, CONSTR_MNGMT_GEOM_FACE, CONSTR_MNGMT_CONSTR_COINCIDENT);
      c.method_type = kAxisIntersection;
    } else if (axis_is_curve(a)) {
      // Attribute 7 marks a curve whose axis is oriented by another object, as in the regular
      // conversion. The face goes into slot 1 as the perpendicular partner.
      frenet(a, 7);
      add(c, b, CONSTR_MNGMT_GEOM_FACE, CONSTR_MNGMT_CONSTR_PERPENDICULAR);
      c.method_type = kAxisOnCurve;
    }
  } else if (axis_is_linear(b) || axis_is_revolved(b)) {
    if (axis_is_point(a)) {
      point_along_vector(a);
    } else if (axis_is_curve(a)) {
      frenet(a, 7);
      add(c, b, CONSTR_MNGMT_GEOM_LINEAR, CONSTR_MNGMT_CONSTR_PERPENDICULAR);
      c.method_type = kAxisOnCurve;
    }
  } else if (axis_is_direction(b) && axis_is_point(a)) {
    add(c, a, CONSTR_MNGMT_GEOM_POINT, CONSTR_MNGMT_CONSTR_COINCIDENT);
    add(c, b, CONSTR_MNGMT_GEOM_DIRECTION, CONSTR_MNGMT_CONSTR_PARALLEL);
    c.method_type = kAxisPointAndDirection;
  }
}

// --- update, evaluation and sizing -----------------------------------------------------

void DATUM_AXIS_BUILDER::UpdateInferredConstraintData(int* error) {
  *error = 0;
  // When the type or the status check stops the update, the error stays 0 and the record keeps its
  // previous contents, so a zero error alone doesn't prove that a new evaluation took place.
  if (m_type != kAxisInferred || CheckInferredConstraintDataStatus() != 1) return;
  ConvertBuilderDataToInferredConstraintData();
  EvaluateConstraintData(error);
}

void DATUM_AXIS_BUILDER::UpdateRegularConstraintData(int* error) {
  *error = 0;
  // The range runs from 1 to 9 and so excludes the inferred type, 0, which has its own update.
  if (m_type < kAxisIntersection || m_type > kAxisFixed || CheckRegularConstraintDataStatus() != 1) return;
  ConvertBuilderDataToRegularConstraintData();
  EvaluateConstraintData(error);
}

// Solves the record for the axis ends, sizes them and keeps the result as the default ends. It
// returns 1 on success, the evaluator's status when that sets an error, and -1 when there is no
// data or a frenet slot can't be solved; without data the error stays 0.
int DATUM_AXIS_BUILDER::EvaluateConstraintData(int* error) {
  *error = 0;
  Data* d = datum_builder_data(this);
  if (d == nullptr) return -1;
  CONSTR_MNGMT_data_t& c = d->constraint_data;
  // Frenet slots are solved against their curves, and keep their geometry.
  tag_t kept[CONSTR_MNGMT_MAX_SLOTS] = {};
  for (int i = 0; i < c.num_geom && i < CONSTR_MNGMT_MAX_SLOTS; ++i) {
    // The original tag is saved before the solved curve replaces it, because the record must go on
    // naming the chosen geometry and not the curve used for one evaluation.
    kept[i] = c.cst_data[i].geom_tag;
    if (!is_frenet(c.cst_data[i])) continue;
    tag_t curve = NULL_TAG;
    if ((*error = solve_geometry(c.cst_data[i], d->frec, false, &curve)) != 0) {
      // Only the slots before i need restoring: slot i failed before its tag was replaced, and
      // later ones were not reached.
      for (int k = 0; k < i; ++k) c.cst_data[k].geom_tag = kept[k];
      return -1;
    }
    c.cst_data[i].geom_tag = curve;
  }
  Point3 start, end;
  const int status = CONSTR_MNGMT_axis_evaluate(&c, &start, &end, error);
  // The tags are put back before the error is tested, so success and failure both leave the record
  // with its chosen geometry.
  for (int i = 0; i < c.num_geom && i < CONSTR_MNGMT_MAX_SLOTS; ++i) c.cst_data[i].geom_tag = kept[i];
  if (*error != 0) return status;
  Vorn::Math::copy(p3(&start), c.axis_start);
  Vorn::Math::copy(p3(&end), c.axis_end);
  // The sizing works on the ends just stored in the record, so it must follow the copies. The
  // default ends are read after it and therefore hold the sized axis, from which
  // UpdateConstraintData measures the resized distances.
  SetDefaultSize();
  Point3 s{c.axis_start[0], c.axis_start[1], c.axis_start[2]}, e{c.axis_end[0], c.axis_end[1], c.axis_end[2]};
  SetDefaultEndPoints(&s, &e);
  return 1;
}

void DATUM_AXIS_BUILDER::UpdateConstraintData(int* error) {
  *error = 0;
  Data* d = datum_builder_data(this);
  if (d == nullptr) return;
  CONSTR_MNGMT_data_t& c = d->constraint_data;
  // This pass asks for the snapshots asleep and ignores the curve it gets. The evaluation below
  // asks for them awake again. A slot that fails ends the update before any choice is converted.
  for (int i = 0; i < c.num_geom && i < CONSTR_MNGMT_MAX_SLOTS; ++i) {
    tag_t curve = NULL_TAG;
    if (is_frenet(c.cst_data[i]) && (*error = solve_geometry(c.cst_data[i], d->frec, true, &curve)) != 0) return;
  }
  if (m_type == kAxisInferred)
    UpdateInferredConstraintData(error);
  else if (m_type >= kAxisIntersection && m_type <= kAxisFixed)
    UpdateRegularConstraintData(error);
  // Both distances are measured from the default start along the default direction, not each from
  // its own end. With defaults (0,0,0) and (10,0,0), a start of -2 and an end of 15 give (-2,0,0)
  // and (15,0,0). A distance within 1e-10 of zero keeps that default end.
  if (std::fabs(m_resizedStartDistance) > 1e-10 || std::fabs(m_resizedEndDistance) > 1e-10) {
    const double* d0 = m_defaultEndPoints;
    const double* d1 = m_defaultEndPoints + 3;
    double u[3];
    unit_between(d0, d1, u);
    Point3 s{d0[0], d0[1], d0[2]}, e{d1[0], d1[1], d1[2]};
    if (std::fabs(m_resizedStartDistance) > 1e-10)
      s = {d0[0] + m_resizedStartDistance * u[0], d0[1] + m_resizedStartDistance * u[1],
           d0[2] + m_resizedStartDistance * u[2]};
    if (std::fabs(m_resizedEndDistance) > 1e-10)
      e = {d0[0] + m_resizedEndDistance * u[0], d0[1] + m_resizedEndDistance * u[1],
           d0[2] + m_resizedEndDistance * u[2]};
    SetEndPoints(&s, &e);
  }
  // A non-associative axis keeps its geometry but gives up its constraints. The resulting empty
  // slot list is what sends commit_feature down its fixed datum path.
  if (!m_isAssociative) {
    // The ends and resized distances are copied out first, since the reset keeps just the mode and
    // versions.
    double s[3], e[3];
    Vorn::Math::copy(c.axis_start, s);
    Vorn::Math::copy(c.axis_end, e);
    const double at_start = c.resized_distance_at_start, at_end = c.resized_distance_at_end;
    reset_keeping_versions(c);
    c.resized_distance_at_start = at_start;
    c.resized_distance_at_end = at_end;
    // This direction is the full difference of the ends, not a unit vector: ends (0,0,0) and
    // (0,0,5) give (0,0,5).
    Vorn::Math::difference(e, s, c.direction);
    Vorn::Math::copy(s, c.root_point);
    Vorn::Math::copy(s, c.axis_start);
    Vorn::Math::copy(e, c.axis_end);
  }
}

void DATUM_AXIS_BUILDER::SetEndPoints(Point3* start, Point3* end) {
  Data* d = datum_builder_data(this);
  if (d == nullptr) return;
  CONSTR_MNGMT_data_t& c = d->constraint_data;
  // The current ends move to the old fields before they are overwritten. Swapping these steps
  // would make old and new ends equal.
  Vorn::Math::copy(c.axis_start, c.old_axis_start);
  Vorn::Math::copy(c.axis_end, c.old_axis_end);
  Vorn::Math::copy(c.axis_start, c.old_origin);
  Vorn::Math::copy(p3(start), c.axis_start);
  Vorn::Math::copy(p3(end), c.axis_end);
  Vorn::Math::copy(p3(start), c.root_point);
  // The direction is a unit vector and is derived from the new ends, so it must come after both
  // copies. The root point follows the start.
  unit_between(c.axis_start, c.axis_end, c.direction);
}

void DATUM_AXIS_BUILDER::GetEndPoints(Point3* start, Point3* end) {
  // Without data the outputs are left as the caller set them.
  Data* d = datum_builder_data(this);
  if (d == nullptr) return;
  Vorn::Math::copy(d->constraint_data.axis_start, p3(start));
  Vorn::Math::copy(d->constraint_data.axis_end, p3(end));
}

void DATUM_AXIS_BUILDER::SetDefaultEndPoints(Point3* start, Point3* end) {
  OM__log(this);
  // The six values are one array, with the start in elements 0 to 2 and the end in 3 to 5.
  // UpdateConstraintData reads them by the same offsets.
  Vorn::Math::copy(p3(start), m_defaultEndPoints);
  Vorn::Math::copy(p3(end), m_defaultEndPoints + 3);
}

void DATUM_AXIS_BUILDER::GetDefaultEndPoints(Point3* start, Point3* end) {
  Vorn::Math::copy(m_defaultEndPoints, p3(start));
  Vorn::Math::copy(m_defaultEndPoints + 3, p3(end));
}

void DATUM_AXIS_BUILDER::GetResizedDistances(Point3* p0, Point3* p1, Point3* p2, Point3* p3_, double* d0,
                                             double* d1) {
  (void)p1;
  // Both distances are taken from p0, matching the way UpdateConstraintData applies them; p1 plays
  // no part. With p0 at the origin and p2 at (3,4,0), d0 is 5. As lengths, the results are never
  // negative.
  double a[3], b[3];
  Vorn::Math::difference(p3(p2), p3(p0), a);
  Vorn::Math::difference(p3(p3_), p3(p0), b);
  *d0 = std::sqrt(Vorn::Math::dot(a, a));
  *d1 = std::sqrt(Vorn::Math::dot(b, b));
}

void DATUM_AXIS_BUILDER::SetDefaultSize() {
  Data* d = datum_builder_data(this);
  if (d == nullptr) return;
  CONSTR_MNGMT_data_t& c = d->constraint_data;
  if (m_type == kAxisWorkX || m_type == kAxisWorkY || m_type == kAxisWorkZ) {
    double origin[3], matrix[9], direction[3];
    WCS_ask_origin(origin);
    WCS_ask_matrix(matrix);
    // The type picks a row of the matrix: kAxisWorkY is 5, so the offset is 3 * (5 - 4) = 3 and
    // elements 3 to 5 are copied.
    Vorn::Math::copy(matrix + 3 * (m_type - kAxisWorkX), direction);
    CONTEXT_adjust_point(3, origin, 4, origin);
    CONTEXT_adjust_direction(3, direction, 4, direction);
    // The flip is applied before the direction is stored, so the root direction, the end point and
    // the old normal all agree on it.
    if (c.flip)
      for (double& x : direction) x = -x;
    Vorn::Math::copy(origin, c.root_point);
    Vorn::Math::copy(direction, c.direction);
    Vorn::Math::copy(origin, c.axis_start);
    Vorn::Math::copy(origin, c.old_axis_start);
    // The end lies one direction vector from the origin. This gives the sizing below two distinct
    // points from which to take its direction.
    for (int i = 0; i < 3; ++i) c.axis_end[i] = c.old_axis_end[i] = origin[i] + direction[i];
    Vorn::Math::copy(direction, c.old_normal);
  }
  // Ends that coincide define no direction, so they are left unsized.
  if (far_apart(c.axis_start, c.axis_end)) {
    double u[3], ends[6];
    unit_between(c.axis_start, c.axis_end, u);
    DATUM_CONSTR_resize_daxis(c.num_geom, c.cst_data, c.axis_start, u, ends);
    Vorn::Math::copy(ends, c.axis_start);
    Vorn::Math::copy(ends + 3, c.axis_end);
  }
  // A fixed axis that already has a feature takes its ends from the entity, which replaces any
  // sizing done above.
  if (m_type == kAxisFixed && d->frec != nullptr) {
    DAXIS_ask_end_points(FREC_ask_body_eid_p(d->frec), c.axis_start, c.axis_end);
    c.flip = m_isAxisReversed;
    Vorn::Math::difference(c.axis_end, c.axis_start, c.direction);
    // Reversal keeps the start and mirrors the end through it. Start (0,0,0) and end (0,0,5)
    // become start (0,0,0) and end (0,0,-5).
    if (m_isAxisReversed)
      for (double& x : c.direction) x = -x;
    for (int i = 0; i < 3; ++i) c.axis_end[i] = c.axis_start[i] + c.direction[i];
  }
}

// --- selections of the automation layer ------------------------------------------------

// A journal records the displayed edge, not the feature's snapshot of it.
OM::Object* DATUM_AXIS_BUILDER::GetJAAssocEntityForOnCurveVector() {
  // The selection itself is changed as well as returned, and only when the lookup gives a
  // different tag, so a curve that is no snapshot leaves the selection alone.
  if (SELECT_OBJECT_list* list = axis_list(m_curve)) {
    const tag_t curve = list->GetValue();
    const tag_t edge = AskEdgeOfSnapShotCurve(curve);
    if (edge != curve) list->SetValue(edge);
  }
  return m_curve;
}

OM::Object* DATUM_AXIS_BUILDER::GetJAAssocEntityForOnPathDim() {
  OnPathDimBuilder* location = GetArcLength();
  if (location != nullptr) {
    // The on-path location gets the same replacement as the curve selection, so that both name the
    // displayed edge.
    const tag_t path = location->AskPath();
    const tag_t edge = AskEdgeOfSnapShotCurve(path);
    if (edge != path) location->SetPath(edge);
  }
  return m_arcLength;
}

tag_t DATUM_AXIS_BUILDER::AskEdgeOfSnapShotCurve(tag_t curve) {
  // A curve snapshot of the feature's one on-curve constraint stands for the
  // displayed edge of its reference; any other curve for itself.
  Data* d = datum_builder_data(this);
  if (curve == NULL_TAG || d == nullptr || d->frec == nullptr) return curve;
  auto* parms = datum_class::as_kind<Vorn::DATUM_PARMS>(FREC_ask_parms(d->frec));
  if (parms == nullptr) return curve;
  CONSTR_MNGMT_data_t c;
  DATUM_CONSTR_get_constraint_data_ui(parms, &c);
  // Only a feature with a single frenet constraint qualifies. An on-curve axis oriented by a
  // second object has two, and its curve is returned unchanged.
  if (c.num_csts != 1 || !is_frenet(c.cst_data[0])) return curve;
  // The dialog's data names a solid edge by its displayed entity.
  tag_t reference = c.cst_data[0].geom_tag;
  if (builder_snapshots::is_solid_edge_entity(reference)) reference = MOD_UI_ask_ref_of_disp_entity(reference);
  auto* eref = datum_class::as_kind<Vorn::EDGE_REFERENCE>(TAG_ask_pointer_of_tag(reference));
  // The snapshot found for this feature has to be the very curve asked about; otherwise the edge
  // would be reported for an unrelated curve.
  if (eref == nullptr || EREF_find_curve_snapshot(eref, d->frec) != curve) return curve;
  const tag_t edge = MOD_UI_disp_entity_of_ref(OM_ask_object_tag(eref));
  return edge != NULL_TAG ? edge : curve;
}

// --- preview and commit ---------------------------------------------------------------------

void DATUM_AXIS_BUILDER::preview_datum_axis(tag_t* datum) {
  *datum = NULL_TAG;
  Data* d = datum_builder_data(this);
  if (d == nullptr) return;
  CONSTR_MNGMT_data_t& c = d->constraint_data;
  // With creation method 4 the ends already in the record are shown as they are. With other
  // methods the axis is solved anew from cleared ends and a +Z direction, so nothing of an earlier
  // solution remains.
  if (d->creation_method != 4) {
    for (double* v : {c.axis_start, c.axis_end, c.root_point, c.old_origin, c.old_axis_start, c.old_axis_end})
      v[0] = v[1] = v[2] = 0;
    c.direction[0] = c.direction[1] = 0, c.direction[2] = 1;
    c.old_normal[0] = c.old_normal[1] = 0, c.old_normal[2] = 1;
    d->frec = nullptr;
    // Without a record a solid edge is solved as its edge reference.
    tag_t kept[CONSTR_MNGMT_MAX_SLOTS] = {};
    for (int i = 0; i < c.num_geom && i < CONSTR_MNGMT_MAX_SLOTS; ++i) {
      kept[i] = c.cst_data[i].geom_tag;
      tag_t curve = NULL_TAG;
      // A slot that can't be solved keeps its own geometry, and the preview still tries to
      // evaluate.
      if (is_frenet(c.cst_data[i]) && solve_geometry(c.cst_data[i], nullptr, false, &curve) == 0)
        c.cst_data[i].geom_tag = curve;
    }
    Point3 start, end;
    int error = 0;
    CONSTR_MNGMT_axis_evaluate(&c, &start, &end, &error);
    // As in EvaluateConstraintData, the solved curves stand in for one evaluation only.
    for (int i = 0; i < c.num_geom && i < CONSTR_MNGMT_MAX_SLOTS; ++i) c.cst_data[i].geom_tag = kept[i];
    if (error == 0) {
      Vorn::Math::copy(p3(&start), c.axis_start);
      Vorn::Math::copy(p3(&end), c.axis_end);
      // The sizing runs along the record's direction: the solved one.
      Vorn::Math::copy(c.axis_start, c.root_point);
      unit_between(c.axis_start, c.axis_end, c.direction);
    }
  }
  // The preview entity is created once and its tag kept, so later previews move the same axis
  // instead of adding more.
  if (d->datum_tag == NULL_TAG) {
    d->datum_tag = DAXIS_create_doubles(CONTEXT_ask_work_part(), 1, c.axis_start, c.axis_end);
    es0131(d->datum_tag);
  }
  unsigned axis = d->datum_tag;
  // Sizing that finds nothing to size by leaves the solved ends.
  double ends[6];
  Vorn::Math::copy(c.axis_start, ends);
  Vorn::Math::copy(c.axis_end, ends + 3);
  if (d->creation_method != 4 || c.mode == 2) {
    DATUM_CONSTR_get_constr_daxis_size(axis, &c, ends);
  } else {
    // This sizing is given the entity and not the record, so the entity must have the current ends
    // first.
    DAXIS_set_end_points(axis, c.axis_start, c.axis_end);
    get_datum_axis_size(&axis, ends, true);
  }
  DAXIS_set_end_points(axis, ends, ends + 3);
  // With creation method 4 only the entity shows the sized ends, and the record keeps its own.
  if (d->creation_method != 4) {
    Vorn::Math::copy(ends, c.axis_start);
    Vorn::Math::copy(ends + 3, c.axis_end);
  }
  ES_edit_att_display_location(axis, ends);
  ds1196a(axis);
  *datum = d->datum_tag;
}

int DATUM_AXIS_BUILDER::commit_feature(FEATURE_RECORD** out) {
  *out = nullptr;
  Data* d = datum_builder_data(this);
  if (d == nullptr) return DATUM_BUILDER_ERR_committed;
  int error = 0;
  // The path is evaluated before the choices are converted, because the conversion reads the curve
  // and location. For types other than on-curve its error is dropped, so a leftover path can't
  // block them.
  if (SC_section* section = GetSection(); section != nullptr && !SC_section_is_empty(section)) {
    // Only the on-curve choice reads the path: its failure stops that one.
    error = JAX_DATUM_AXIS_BUILDER_evaluate_path(this, OM_ask_object_tag(section));
    if (error != 0 && m_type == kAxisOnCurve) return error;
    error = 0;
  }
  UpdateConstraintData(&error);
  if (error != 0) return error;
  CONSTR_MNGMT_data_t& c = d->constraint_data;
  static const char kMark[] = "Datum Axis Commit Feature";
  int mark = 0;
  // From here on the changes count as one step: a non-zero result or an exception undoes them all.
  // The earlier returns happen before the mark exists and have nothing to roll back.
  CMERR_set_temp_undo_mark(&mark, kMark);
  int result = 0;
  try {
    FEATURE_RECORD* feature = get_frec();
    if (feature != nullptr) {
      Vorn::PoolArray<EDGE_REFERENCE*> refs;
      const int n = DATUM_CONSTR_convert_eids_to_refs(&c, refs.out());
      // The snapshots of the feature as stored sleep while it is defined again.
      CONSTR_MNGMT_data_t stored;
      // The stored constraints go into a separate record because c already holds the new choices,
      // and the two sets of edge references must be told apart.
      CONSTR_MNGMT_init_data(&stored);
      if (auto* parms = datum_class::as_kind<DATUM_PARMS>(FREC_ask_parms(feature)))
        DATUM_CONSTR_get_constraint_data(parms, &stored, false);
      Vorn::PoolArray<EDGE_REFERENCE*> stored_refs;
      const int n_stored = DATUM_CONSTR_convert_eids_to_refs(&stored, stored_refs.out());
      DATUM_CONSTR__sleep_snapshots(feature, n_stored, stored_refs.get());
      if (m_smartCompositeCurve != NULL_TAG) gt316(m_smartCompositeCurve);
      DATUM_CONSTR__delete_stale_snapshots(feature, n, refs.get());
      // An existing feature left without constraints turns into a fixed datum. Its path and
      // composite curve are let go and the entity gets the final ends before the conversion, and
      // the regeneration comes last.
      if (c.num_geom < 1) {
        const tag_t axis = FREC_ask_body_eid_p(feature);
        DATUM_CONSTR_set_resized_data(axis, &c);
        if (OnPathDimBuilder* location = GetArcLength()) location->SetPath(NULL_TAG);
        SetSmartCompositeCurve(NULL_TAG);
        DAXIS_set_end_points(axis, c.axis_start, c.axis_end);
        error = DATUM_convert_to_fixed_datum(feature);
        DSS_REGEN_regen_object(axis);
      } else {
        DATUM_CONSTR_axis_edit_feature(&c, feature, &error);
      }
      if (CONTEXT_ask_in_context()) DATUM_CONSTR__blank_snapshots(&c, feature);
      // The feature is logged as changed only when the edit succeeded, since a failed one is
      // rolled back below.
      if (error == 0) UPDATE_log_object_changed(feature);
    } else if (c.num_geom < 1) {
      error = ABS_DAXIS_create_resized_frec(&c, c.axis_start, c.axis_end, &feature);
      if (error == 0 && feature != nullptr) {
        // The fixed axis has an entity of its own: the preview is not needed.
        if (d->datum_tag != FREC_ask_body_eid_p(feature)) axis_drop_preview(d->datum_tag);
        d->datum_tag = FREC_ask_body_eid_p(feature);
        d->frec = feature;
      }
    } else {
      builder_snapshots::drop_solid_edge_snapshots(c, feature);
      DATUM_CONSTR_axis_create_feature(&c, d->datum_tag, &feature, &error);
    }
    *out = feature;
    // Display attributes are set only on a feature made or edited without error, and their own
    // failure also makes the commit roll back.
    result = error == 0 ? set_display_attributes(feature) : error;
  } catch (Error::Exception& e) {  // rolled back before it passes or ends: the roll-back may raise, unlike an owner
    CMERR_undo_and_delete_mark(&mark, kMark);
    *out = nullptr;
    return Error::end_here(e, __FILE__, __LINE__, {.level = 1});
  }
  if (result != 0) {
    CMERR_undo_and_delete_mark(&mark, kMark);
    *out = nullptr;
  } else {
    CMERR_delete_to_mark(mark, kMark);
  }
  return result;
}

// --- an existing feature as choices -----------------------------------------------------

void DATUM_AXIS_BUILDER::ConvertFrecToBuilderData(FEATURE_RECORD* record) {
  Data* d = datum_builder_data(this);
  if (d == nullptr || record == nullptr) return;
  CONSTR_MNGMT_data_t& c = d->constraint_data;
  auto* parms = datum_class::as_kind<DATUM_PARMS>(FREC_ask_parms(record));
  if (parms != nullptr) DATUM_CONSTR_get_constraint_data_ui(parms, &c);
  // A parent that is missing or fails its check leads to a status message only. The choices are
  // still read back, so the feature can be opened for editing.
  bool usable = true;
  for (int i = 0; i < c.num_geom && i < CONSTR_MNGMT_MAX_SLOTS; ++i) {
    const tag_t g = c.cst_data[i].geom_tag;
    if (g == NULL_TAG || !DATUM_CONSTR_check_geom(g)) usable = false;
  }
  if (!usable) {
    char text[kStatusTextLength];
    const Vorn::PoolArray<char> name(FREC_ask_displayed_name(record));
    // The text is cut to the status buffer, 132 characters and the terminator, so a long feature
    // name loses the end of the message. A null name prints as nothing.
    std::snprintf(text, sizeof text, "%s %s %s. %s", nat110(" One or more parents of "), name.get() ? name.get() : "",
                  nat110(" are not available"), nat110(" Dynamic preview may not be available."));
    mtStatusArea(text);
  }
  const tag_t axis = FREC_ask_body_eid_p(record);
  if (DAXIS_is_daxis(axis)) {
    double s[3], e[3];
    DAXIS_ask_end_points(axis, s, e);
    Vorn::Math::copy(s, c.old_axis_start);
    Vorn::Math::copy(e, c.old_axis_end);
    Vorn::Math::copy(s, c.old_origin);
    unit_between(s, e, c.old_normal);
    DAXIS_ask_resized_distance_at_start(axis, &c.resized_distance_at_start);
    DAXIS_ask_resized_distance_at_end(axis, &c.resized_distance_at_end);
    // The builder's own flags and distances must match the record, because the conversions copy
    // them from the builder back into the record.
    SetIsAxisReversed(c.flip);
    Point3 start{s[0], s[1], s[2]}, end{e[0], e[1], e[2]};
    SetEndPoints(&start, &end);
    SetResizedStartDistance(c.resized_distance_at_start);
    SetResizedEndDistance(c.resized_distance_at_end);
    ES_ask_entity_color(axis, &d->entity_color);
  }
  // Mode 2 marks an existing feature. It stops the conversion from turning a normal or binormal on
  // a straight curve into a tangent, and makes the preview size by the constraint record.
  c.mode = 2;
  // The feature's own axis serves as the preview entity, so a preview moves it and creates no
  // second one.
  d->datum_tag = axis;
  auto set_type = [&](int t) {
    SetType(t);
    c.method_type = t;
  };
  const CONSTR_MNGMT_cst_data_t &a = c.cst_data[0], &b = c.cst_data[1];
  auto coincident_point = [](const CONSTR_MNGMT_cst_data_t& s) {
    return s.cst_type == CONSTR_MNGMT_CONSTR_COINCIDENT && s.geom_type == CONSTR_MNGMT_GEOM_POINT;
  };
  auto direction = [](const CONSTR_MNGMT_cst_data_t& s) {
    return s.geom_type == CONSTR_MNGMT_GEOM_DIRECTION &&
           (s.cst_type == CONSTR_MNGMT_CONSTR_PARALLEL || s.cst_type == CONSTR_MNGMT_CONSTR_PERPENDICULAR);
  };
  // No constraints means a fixed axis. It returns here because the last line of this method would
  // mark it associative.
  if (c.num_csts == 0) {
    set_type(kAxisFixed);
    SetIsAssociative(false);
    return;
  }
  // The frenet slot's curve as the on-curve selection and the location's
  // path, with its parameter type and text.
  auto take_frenet = [&](const CONSTR_MNGMT_cst_data_t& frenet, bool always) {
    SC_section* section = GetSection();
    // A single on-curve constraint leaves a section that already has curves alone, while an axis
    // with an orienting object replaces the selection in every case.
    if (always || section == nullptr || SC_section_is_empty(section)) axis_select(m_curve, frenet.geom_tag);
    SetAlternateSolutionType(frenet.cst_attribute);
    if (OnPathDimBuilder* location = GetArcLength()) {
      location->SetPath(frenet.geom_tag);
      location->SetPercent(frenet.frenet_parm_type == 1);
      EXP_expression_t* exp = location->GetExp();
      const char* current = exp != nullptr ? EXP_ask_exp_str_of_exp(exp) : nullptr;
      // The expression is edited only when the slot has text and it differs from the current text,
      // so reading a feature back causes no needless edit.
      if (exp != nullptr && frenet.cst_str[0] != '\0' && (current == nullptr || std::strcmp(current, frenet.cst_str) != 0))
        EXP_edit_exp(CONTEXT_ask_work_part(), exp, frenet.cst_str);
    }
  };
  if (c.num_csts == 1) {
    if (is_frenet(a)) {
      set_type(kAxisOnCurve);
      // This reverses the attributes set by the conversion: 1 is tangent, 2 normal, and any other
      // value is read as binormal.
      SetCurveOrientation(a.cst_attribute == 1 ? kAxisTangent : a.cst_attribute == 2 ? kAxisNormal : kAxisBinormal);
      take_frenet(a, false);
    } else if (a.cst_type >= CONSTR_MNGMT_CONSTR_COINCIDENT && a.cst_type <= CONSTR_MNGMT_CONSTR_PERPENDICULAR &&
               (a.geom_type & (CONSTR_MNGMT_GEOM_LINEAR | CONSTR_MNGMT_GEOM_AXIS | CONSTR_MNGMT_GEOM_FACE)) != 0) {
      axis_select(m_curveOrFace, a.geom_tag);
      set_type(kAxisCurveOrFace);
    }
  } else if (c.num_csts == 2) {
    if (coincident_point(a) && coincident_point(b)) {
      SetPoint1(a.geom_tag);
      SetPoint2(b.geom_tag);
      set_type(kAxisTwoPoints);
    } else if (coincident_point(a) && direction(b)) {
      SetPoint(a.geom_tag);
      SetVector(b.geom_tag);
      SetDirectionOrientation(b.cst_type == CONSTR_MNGMT_CONSTR_PARALLEL ? 0 : 1);
      set_type(kAxisPointAndDirection);
    } else if (direction(a) && coincident_point(b)) {
      // The same pair with its slots exchanged: the point may be in either slot, so both orders
      // lead to the same choices. Parallel is read back as orientation 0 and perpendicular as 1.
      SetPoint(b.geom_tag);
      SetVector(a.geom_tag);
      SetDirectionOrientation(a.cst_type == CONSTR_MNGMT_CONSTR_PARALLEL ? 0 : 1);
      set_type(kAxisPointAndDirection);
    } else if (a.cst_type == CONSTR_MNGMT_CONSTR_COINCIDENT && b.cst_type == CONSTR_MNGMT_CONSTR_COINCIDENT &&
               (a.geom_type & (CONSTR_MNGMT_GEOM_FACE | CONSTR_MNGMT_GEOM_PLANE)) != 0 &&
               (b.geom_type & (CONSTR_MNGMT_GEOM_FACE | CONSTR_MNGMT_GEOM_PLANE)) != 0) {
      axis_select(m_object1, a.geom_tag);
      axis_select(m_object2, b.geom_tag);
      set_type(kAxisIntersection);
    } else if (is_frenet(a) || is_frenet(b)) {
      // Either slot may hold the curve; the other one is the orienting object, and its constraint
      // type decides between parallel and perpendicular.
      const CONSTR_MNGMT_cst_data_t& frenet = is_frenet(a) ? a : b;
      const CONSTR_MNGMT_cst_data_t& other = is_frenet(a) ? b : a;
      set_type(kAxisOnCurve);
      SetCurveOrientation(other.cst_type == CONSTR_MNGMT_CONSTR_PARALLEL ? kAxisParallelToObject
                                                                         : kAxisPerpendicularToObject);
      axis_select(m_orientationObject, other.geom_tag);
      take_frenet(frenet, true);
    }
  } else {
    // Three or more constraints match no type of this builder, so the type and the associativity
    // stay as they were.
    return;
  }
  SetIsAssociative(true);
}

}  // namespace Vorn
