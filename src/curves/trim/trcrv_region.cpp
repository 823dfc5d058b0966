// Copies of string curves and the region an extension aims at.

#include <algorithm>
#include <cmath>

#include "curves/trim/trcrv_internal.h"
#include "curves/trim/trim_curves.h"
#include "docshape/curve_copy.h"
#include "docutil/bcurve_entity.h"
#include "docutil/curve_entity.h"
#include "docutil/px.h"
#include "document/part.h"
#include "document/es.h"
#include "document/rm.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "featurebase/references.h"
#include "foundry/om.h"
#include "foundry/owned.h"
#include "reckon/bcurve.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "shapes/daxis.h"

namespace {

using Vorn::Math::add_scaled;
using Vorn::Math::cross;
using Vorn::Math::dot;

// Copies string curves, measures curve boxes, and turns a bounding object into the region an
// extension aims at. TRCRV_get_ent_bound_box returns six numbers that are either a plane, as point
// and unit normal, or a box, as low and high corners; the unbounded flag tells which. It uses
// CurveBox for curves, and HoldingNormal with Plane for straight objects. The two copy functions
// share PlainCopy and differ in whose attributes the copy receives.
constexpr double kUnitTol = 1e-10;

// A plane region through the point with the unit normal.
bool Plane(const double point[3], const double normal[3], double region[6]) {
  double n[3];
  // Fails before writing the region when the normal is too short to have a direction.
  if (!Vorn::Math::unit(normal, kUnitTol, n)) return false;
  Vorn::Math::copy(point, region);
  Vorn::Math::copy(n, region + 3);
  return true;
}

// The normal of the plane that holds a straight object of direction L and
// faces the extension: w is the vector, or L x D.
bool HoldingNormal(const double L[3], const double D[3], const double* V, double n[3]) {
  // Example without a vector: L = (1,0,0) and D = (0,1,0) give w = (0,0,1) and w x L = (0,1,0),
  // the part of D across L. With a vector the plane holds both L and the vector. L parallel to w's
  // source makes a cross product vanish, and the function returns false.
  double w[3];
  if (V)
    Vorn::Math::copy(V, w);
  else
    cross(L, D, w);
  double m[3];
  cross(w, L, m);
  return Vorn::Math::unit(m, kUnitTol, n);
}

using Vorn::Trcrv::CurveBox;

// A copy of the curve in its part: a spline of the work part with a kernel
// curve of its own, which measures and cuts it.
tag_t PlainCopy(tag_t curve) {
  tag_t copy = 0;
  if (RM_ask_entity_type(curve) == RM_type_spline && PART_ask_part_of_object(curve) == CONTEXT_ask_work_part()) {
    const Vorn::BCurveData data(es0950(curve));
    if (data) copy = k09evb(data.get());
  }
  // Other curves, and splines whose data could not be read or rebuilt, take the general copy.
  return copy ? copy : GEN_VXTPAD_curve_copy(curve);
}

}  // namespace

extern "C" {

tag_t TRCRV_curve_copy(tag_t curve) {
  const tag_t copy = PlainCopy(curve);
  if (copy) TRCRV_curve_copy_attributes_data(curve, copy, true);
  return copy;
}

tag_t TRCRV_curve_copy_1(tag_t curve) {
  const tag_t copy = PlainCopy(curve);
  if (!copy) return 0;
  // An edge reference passes on the attributes of its modeller edge; any other curve passes on its
  // own.
  const tag_t parent = TRCRV_ask_parent_of_output_curve(curve);
  if (parent)
    TRCRV_curve_copy_attributes_data(parent, copy, false);
  else
    TRCRV_curve_copy_attributes_data(curve, copy, true);
  return copy;
}

tag_t TRCRV_ask_parent_of_output_curve(tag_t curve) {
  // A section output is named by its input object; an edge reference
  // stands for its modeller edge.
  OM_object_t* object = TAG_ask_pointer_of_tag(curve);
  if (object && OM_is_subclass(OM_ask_object_class(object), Vorn::EDGE_REFERENCEClassId))
    return EREF_ask_wb_eid_of_eref(static_cast<Vorn::EDGE_REFERENCE*>(object));
  return 0;
}

int TRCRV_get_ent_bound_box(tag_t object, const double direction[3], const double* vector, double region[6],
                            logical* unbounded) {
  if (!direction || !region || !unbounded) return 1;
  *unbounded = false;
  double D[3];
  if (!Vorn::Math::unit(direction, kUnitTol, D)) return 1;
  double V[3];
  // A vector too short to normalise counts as no vector.
  const double* v = vector && Vorn::Math::unit(vector, kUnitTol, V) ? V : nullptr;
  int type = 0, subtype = 0;
  RM_ask_entity_type_and_subtype(object, &type, &subtype);
  double out[6];
  bool plane = true;
  switch (type) {
    case RM_type_point: {
      double p[3], n[3];
      if (ES_ask_coordinates_of_point(object, p) != 0) return 1;
      // Without a vector the plane through the point faces the direction. With one, the plane also
      // holds the vector: v = (0,0,1) and D = (0.6,0,0.8) give w = (0,0.6,0) and n = (0.6,0,0),
      // which Plane makes unit.
      if (!v) {
        Vorn::Math::copy(D, n);
      } else if (std::fabs(dot(v, D)) >= 0.9999999999) {
        // The cross product would vanish for a vector along the direction, so a perpendicular of
        // the vector serves as normal.
        VEC3_ask_perpendicular(v, n);
      } else {
        double w[3];
        cross(v, D, w);
        cross(w, v, n);
      }
      if (!Plane(p, n, out)) return 1;
      break;
    }
    case RM_type_plane:
    case RM_type_datum_plane: {
      double p[3], n[3];
      if (ES_ask_plane_data(object, p, n) != 0 || !Plane(p, n, out)) return 1;
      break;
    }
    case RM_type_solid:
      // Subtype 2, a face, gets a box; other solids, such as edges, are measured as curves below.
      if (subtype == 2) {
        if (PX_face_ask_box(object, out) != 0) return 1;
        plane = false;
        break;
      }
      [[fallthrough]];
    default: {
      if (type == RM_type_datum_axis) {
        auto* axis = static_cast<Vorn::DAXIS*>(RM_ask_entity_of_tag(object, 0));
        if (!axis) return 1;
        double A[3], n[3];
        Vorn::Math::difference(axis->endPoints + 3, axis->endPoints, A);
        if (!Vorn::Math::unit(A, kUnitTol, A) || !HoldingNormal(A, D, v, n) || !Plane(axis->endPoints, n, out))
          return 1;
        break;
      }
      if (!CurveBox(object, out)) return 1;
      int extents = 0;
      for (int k = 0; k < 3; ++k)
        if (out[k + 3] - out[k] > 1e-10) ++extents;
      // A slanted line spreads over two or three axes and keeps its box; one extent means a line
      // parallel to an axis, whose box has no thickness.
      if (extents == 1) {
        // A straight object along a coordinate axis: the plane holding it.
        double L[3], centre[3], n[3];
        Vorn::Math::difference(out + 3, out, L);
        Vorn::Math::unit(L, kUnitTol, L);
        for (int k = 0; k < 3; ++k) centre[k] = 0.5 * (out[k] + out[k + 3]);
        if (!HoldingNormal(L, D, v, n) || !Plane(centre, n, out)) return 1;
      } else {
        plane = false;
      }
      break;
    }
  }
  // The region is written here and not earlier, so a failure leaves the caller's values alone.
  std::copy(out, out + 6, region);
  *unbounded = plane;
  return 0;
}

}  // extern "C"

namespace Vorn::Trcrv {

bool CurveBox(tag_t object, double box[6]) {
  const Vorn::CurveRecord c(evcrvu(object));
  double lim[2];
  if (!c || evcrvp(c.get(), lim) != 0) return false;
  constexpr int kSamples = 64;
  double t[kSamples + 1];
  int best[6] = {0, 0, 0, 0, 0, 0};
  for (int i = 0; i <= kSamples; ++i) {
    double p[3];
    t[i] = lim[0] + (lim[1] - lim[0]) * i / kSamples;
    if (evcrve(c.get(), 0, t[i], p) != 0) return false;
    for (int k = 0; k < 3; ++k) {
      if (i == 0 || p[k] < box[k]) box[k] = p[k], best[k] = i;
      if (i == 0 || p[k] > box[k + 3]) box[k + 3] = p[k], best[k + 3] = i;
    }
  }
  // Each extreme between samples: golden-section steps about its sample.
  const double g = 0.5 * (std::sqrt(5.0) - 1.0);
  for (int side = 0; side < 6; ++side) {
    const int i = best[side], k = side % 3;
    // An extreme at either end of the range stands as sampled, since it has no neighbour on one
    // side and t[i - 1] or t[i + 1] would run off the array.
    if (i == 0 || i == kSamples) continue;
    // Minima are searched as maxima of the negated coordinate, and a failed evaluation yields a
    // value that cannot win.
    const double sense = side < 3 ? -1.0 : 1.0;
    auto f = [&](double u) {
      double p[3];
      return evcrve(c.get(), 0, u, p) == 0 ? sense * p[k] : -HUGE_VAL;
    };
    double lo = t[i - 1], hi = t[i + 1];
    double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo), f1 = f(x1), f2 = f(x2);
    // Each step keeps 0.618 of the interval and reuses one of the two values, so forty steps
    // narrow it to about 4e-9 of its width.
    for (int it = 0; it < 40; ++it) {
      if (f1 >= f2) {
        hi = x2, x2 = x1, f2 = f1;
        x1 = hi - g * (hi - lo);
        f1 = f(x1);
      } else {
        lo = x1, x1 = x2, f1 = f2;
        x2 = lo + g * (hi - lo);
        f2 = f(x2);
      }
    }
    const double extreme = std::max(f1, f2);
    // The refined value is taken if it widens the box. A sampled low of -2 compares as 2; an
    // extreme of 2.01 then sets the low to -2.01.
    if (extreme > sense * box[side]) box[side] = sense * extreme;
  }
  return true;
}

}  // namespace Vorn::Trcrv
