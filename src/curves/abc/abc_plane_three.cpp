// Support plane inference from three curve constraints.

#include <cmath>
#include <cstring>
#include <vector>

#include "curves/abc/abc_curves.h"
#include "curves/abc/abc_plane_inference_internal.h"
#include "curves/abc/abc_support_plane.h"
#include "curves/abc/abc_temporaries.h"
#include "document/es.h"
#include "document/so.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/owned.h"
#include "numerics/layouts.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "reckon/planarity.h"
#include "reckon/surface.h"
#include "shapes/curve_entities.h"
#include "shapes/curve_extract.h"
#include "shapes/daxis.h"
#include "shapes/dirr.h"
#include "shapes/dirr_on_geometry.h"
#include "shapes/offset.h"
#include "shapes/point.h"
#include "shapes/scalar.h"
#include "visual/display.h"
#include "visual/view_matrix.h"

namespace abc_plane_inference {

// Matches the ordered point and tangent pattern of three constraints and picks the objects that
// fix a support plane. ClassOf and the incidence and coplanarity tests choose within a pattern,
// Add records the chosen objects, and Projections takes three flags in constraint order, where 1
// goes to a constraint the plane was not built to contain. A straight curve is recorded under the
// point kind, paired with a point or a second line. Where the first two points or the first
// constraint alone must decide, the work goes to TwoPoints or OneRule. Entries are numbered from
// 1, and the order of the Add calls matters because the first one replaces the list.
bool ThreeRule(CURVE_ABC_create_data_s* r, CURVE_ABC_constraint_s* c[3]) {
  const bool p[3] = {IsKind(c[0], ABC_CONSTR_POINT), IsKind(c[1], ABC_CONSTR_POINT), IsKind(c[2], ABC_CONSTR_POINT)};
  const bool t[3] = {IsKind(c[0], ABC_CONSTR_TANGENT), IsKind(c[1], ABC_CONSTR_TANGENT),
                     IsKind(c[2], ABC_CONSTR_TANGENT)};
  // Gives the constraint's own object, or makes a condemned point at its location when it has
  // none. The calls sit inside the Add arguments, so a branch that gives up before recording
  // creates no point.
  auto pointTag = [&](CURVE_ABC_constraint_s* k) {
    if (k->object) return k->object;
    tag_t made = 0;
    ABC_ES_create_point_in_part_condemn(r->work_part, k->location, &made, r->condemned_copies);
    return made;
  };
  if (p[0] && p[1] && p[2]) {
    double A[3], B[3], C[3], u[3], v[3];
    PointOf(c[0], A), PointOf(c[1], B), PointOf(c[2], C);
    vm::difference(A, C, u);
    vm::difference(B, C, v);
    // Points on one line fix no plane. With (0,0,0), (1,0,0) and (2,0,0) both u and v run along x,
    // so the rule ends before it touches the list.
    if (VEC3_is_parallel(u, v, g_sine)) return false;
    Add(r, pointTag(c[0]), ABC_CONSTR_POINT, 1);
    Add(r, pointTag(c[1]), ABC_CONSTR_POINT, 2);
    Add(r, pointTag(c[2]), ABC_CONSTR_POINT, 3);
    Projections(r, 0, 0, 0);
    return true;
  }
  if (p[0] && p[1] && t[2]) {
    const tag_t o = c[2]->object;
    const CurveClass k = ClassOf(o);
    if (k == CurveClass::straight) {
      const bool on0 = PointOnStraight(c[0], o), on1 = PointOnStraight(c[1], o);
      if (on0 && on1) return false;
      // With c[0] on the line, only c[1] can span a plane with it, so c[0] gets the flag. When
      // only c[1] is on the line, the code goes on to the coplanarity test, and a pass pairs c[0]
      // with the line instead.
      if (on0) {
        Add(r, pointTag(c[1]), ABC_CONSTR_POINT, 1);
        Add(r, o, ABC_CONSTR_POINT, 2);
        Projections(r, 1, 0, 0);
        return true;
      }
      double A[3], B[3], l[6];
      PointOf(c[0], A), PointOf(c[1], B);
      StraightEnds(o, l);
      // No single plane holds both points and the line, so the points decide alone and the line is
      // flagged. The verdict is kept in ok so that the flags are set even when TwoPoints fails.
      if (!Coplanar2PointsLine(A, B, l)) {
        const bool ok = TwoPoints(r, c[0], c[1]);
        Projections(r, -1, -1, 1);
        return ok;
      }
      Add(r, pointTag(c[0]), ABC_CONSTR_POINT, 1);
      Add(r, o, ABC_CONSTR_POINT, 2);
      Projections(r, 0, 1, 0);
      return true;
    }
    // The curve gives only the orientation here and the first point gives the position, so the
    // curve itself is flagged along with c[1].
    if (k == CurveClass::planar) {
      Add(r, o, ABC_CONSTR_PARALLEL_CURVE_PLANE, 1);
      Add(r, pointTag(c[0]), ABC_CONSTR_POINT, 2);
      Projections(r, 0, 1, 1);
      return true;
    }
    const bool ok = TwoPoints(r, c[0], c[1]);
    Projections(r, -1, -1, 1);
    return ok;
  }
  if (p[0] && t[1] && p[2]) {
    const tag_t o = c[1]->object;
    const CurveClass k = ClassOf(o);
    if (k == CurveClass::straight) {
      const bool on0 = PointOnStraight(c[0], o), on2 = PointOnStraight(c[2], o);
      if (on0 && on2) return false;
      if (on0) {
        Add(r, pointTag(c[2]), ABC_CONSTR_POINT, 1);
        Add(r, o, ABC_CONSTR_POINT, 2);
        Projections(r, 1, 0, 0);
      } else {
        // Covers both c[2] on the line and neither point on it. No coplanarity test is made: c[0]
        // and the line fix the plane, and c[2] is flagged in case it lies off it.
        Add(r, pointTag(c[0]), ABC_CONSTR_POINT, 1);
        Add(r, o, ABC_CONSTR_POINT, 2);
        Projections(r, 0, 0, 1);
      }
      return true;
    }
    if (k == CurveClass::planar) {
      Add(r, o, ABC_CONSTR_PARALLEL_CURVE_PLANE, 1);
      Add(r, pointTag(c[0]), ABC_CONSTR_POINT, 2);
      Projections(r, 0, 1, 1);
      return true;
    }
    Projections(r, 0, 1, 1);
    return false;
  }
  if (t[0] && p[1] && p[2]) {
    const tag_t o = c[0]->object;
    const CurveClass k = ClassOf(o);
    if (k == CurveClass::straight) {
      // Takes the first point found off the line. If c[1] is on it, c[2] is recorded and the flags
      // are 0, 1, 0; otherwise c[1] is recorded and they are 0, 0, 1.
      const bool e = PointOnStraight(c[1], o);
      Add(r, pointTag(e ? c[2] : c[1]), ABC_CONSTR_POINT, 1);
      Add(r, o, ABC_CONSTR_POINT, 2);
      Projections(r, 0, e ? 1 : 0, e ? 0 : 1);
      return true;
    }
    // A planar curve in first place supplies its own plane, unlike the patterns that start with a
    // point, which take a parallel plane through that point.
    if (k == CurveClass::planar) {
      Add(r, o, ABC_CONSTR_CURVE_PLANE, 1);
      Projections(r, 0, 1, 1);
      return true;
    }
    Fail(2609);
  }
  if (t[0] && p[1] && t[2]) {
    const tag_t o1 = c[0]->object, o3 = c[2]->object;
    const CurveClass k1 = ClassOf(o1);
    if (k1 == CurveClass::planar) {
      Add(r, o1, ABC_CONSTR_CURVE_PLANE, 1);
      Projections(r, 0, 1, 1);
      return true;
    }
    if (k1 != CurveClass::straight) Fail(2609);
    // From here o1 is known to be straight. A point off it completes the plane, so o3 is not even
    // classified.
    if (!PointOnStraight(c[1], o1)) {
      Add(r, pointTag(c[1]), ABC_CONSTR_POINT, 1);
      Add(r, o1, ABC_CONSTR_POINT, 2);
      Projections(r, 0, 0, 1);
      return true;
    }
    // The point lies on o1 and adds nothing, which leaves o3 to settle the plane.
    const CurveClass k3 = ClassOf(o3);
    if (k3 == CurveClass::planar) {
      Add(r, o3, ABC_CONSTR_CURVE_PLANE, 1);
      Projections(r, 1, 1, 0);
      return true;
    }
    double l1[6], l3[6];
    // The order of the tests matters: both StraightEnds calls must have filled l1 and l3 before
    // CoplanarDistinct reads them.
    if (k3 == CurveClass::straight && StraightEnds(o1, l1) && StraightEnds(o3, l3)) {
      if (CoplanarDistinct(l1, l3)) {
        Add(r, o1, ABC_CONSTR_POINT, 1);
        Add(r, o3, ABC_CONSTR_POINT, 2);
        Projections(r, 0, 1, 0);
        return true;
      }
      Projections(r, -1, -1, 1);
    }
    return false;
  }
  if (p[0] && t[1] && t[2]) {
    const tag_t o2 = c[1]->object, o3 = c[2]->object;
    const CurveClass k2 = ClassOf(o2);
    if (k2 == CurveClass::straight) {
      // As in the pattern with tangents at both ends, a point off the line settles the plane and
      // the last curve is only flagged.
      if (!PointOnStraight(c[0], o2)) {
        Add(r, pointTag(c[0]), ABC_CONSTR_POINT, 1);
        Add(r, o2, ABC_CONSTR_POINT, 2);
        Projections(r, 0, 0, 1);
        return true;
      }
      const CurveClass k3 = ClassOf(o3);
      const bool on3 = PointOnStraight(c[0], o3);
      double l2[6], l3[6];
      if (k3 == CurveClass::straight && StraightEnds(o2, l2) && StraightEnds(o3, l3)) {
        if (CoplanarDistinct(l2, l3)) {
          Add(r, o2, ABC_CONSTR_POINT, 1);
          Add(r, o3, ABC_CONSTR_POINT, 2);
          Projections(r, 1, 0, 0);
          return !on3;
        }
        Projections(r, -1, -1, 1);
        return false;
      }
      if (k3 == CurveClass::planar) {
        Add(r, o3, ABC_CONSTR_PARALLEL_CURVE_PLANE, 1);
        Add(r, pointTag(c[0]), ABC_CONSTR_POINT, 2);
        Projections(r, 0, 1, 1);
        return !on3;
      }
      return !on3;
    }
    if (k2 == CurveClass::planar) {
      Add(r, o2, ABC_CONSTR_PARALLEL_CURVE_PLANE, 1);
      Add(r, pointTag(c[0]), ABC_CONSTR_POINT, 2);
      Projections(r, 0, 1, 1);
      return true;
    }
    Projections(r, 0, 1, 1);
    return false;
  }
  // The third constraint may be of either kind because its object is never looked at; the first
  // two decide, and it is flagged in every outcome.
  if (t[0] && t[1] && (p[2] || t[2])) {
    const tag_t o1 = c[0]->object, o2 = c[1]->object;
    const CurveClass k1 = ClassOf(o1), k2 = ClassOf(o2);
    if (k1 == CurveClass::planar) {
      Add(r, o1, ABC_CONSTR_CURVE_PLANE, 1);
      Projections(r, 0, 1, 1);
      return true;
    }
    double l1[6], l2[6];
    if (k1 == CurveClass::straight && k2 == CurveClass::straight && StraightEnds(o1, l1) && StraightEnds(o2, l2) &&
        CoplanarDistinct(l1, l2)) {
      Add(r, o1, ABC_CONSTR_POINT, 1);
      Add(r, o2, ABC_CONSTR_POINT, 2);
      Projections(r, 0, 0, 1);
      return true;
    }
    // The plane of o2 already contains the line, so both tangents are satisfied and only c[2] is
    // flagged.
    if (k1 == CurveClass::straight && k2 == CurveClass::planar && LineInCurvePlane(o1, o2)) {
      Add(r, o2, ABC_CONSTR_CURVE_PLANE, 1);
      Projections(r, 1, 0, 1);
      return true;
    }
    // The first two curves share no usable plane, so the first constraint decides alone, with no
    // view to guide it, and the other two are flagged.
    const bool ok = OneRule(r, c[0], 0);
    Projections(r, -1, 1, 1);
    return ok;
  }
  // The eight point and tangent patterns are all taken above, so this is reached only when some
  // constraint is neither kind.
  return false;
}

}  // namespace abc_plane_inference
