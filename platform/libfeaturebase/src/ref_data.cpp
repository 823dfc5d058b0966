// Geometric data of face, edge and point references.

#include <cmath>
#include <cstring>

#include "document/es.h"
#include "featurebase/ref_data.h"
#include "internal.h"
#include "numerics/vec3.h"
#include "vxengine/vx.h"

using Vorn::CM_reference;
using namespace Vorn::fb;
using Vorn::Math::cross;

namespace {

void Set3(double out[3], const VX_VECTOR_s& v) {
  out[0] = v.x, out[1] = v.y, out[2] = v.z;
}

// A zero vector stays as it is, which avoids a division by zero. The length is computed once,
// before the first component changes.
void Unit(double v[3]) {
  double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (n > 0) v[0] /= n, v[1] /= n, v[2] /= n;
}

// Reads a fixed double array attribute of an entity by name.
bool EntityDoubles(tag_t entity, const char* name, int count, double* out) {
  OM_object_t* object = TAG_ask_pointer_of_tag(entity);
  if (object == nullptr) return false;
  // A class without an attribute of this name gives an invalid id and false, which the callers
  // turn into their own error code.
  Vorn::OM::AttributeId att = Vorn::OM::ClassRegistrant::Name2AttributeId(object->GetClassId(), name, false);
  if (!att.IsValid()) return false;
  for (int i = 0; i < count; ++i) out[i] = OM_ask_real_elem(object, att, i);
  return true;
}

// Datum axis entity: start and end in part units.
bool DatumAxisEnds(tag_t entity, double start[3], double end[3]) {
  // One array holds both points: elements 0 to 2 are the start and 3 to 5 the end.
  double ends[6];
  if (!EntityDoubles(entity, "end_points", 6, ends)) return false;
  std::memcpy(start, ends, 3 * sizeof(double));
  std::memcpy(end, ends + 3, 3 * sizeof(double));
  return true;
}

// Returns 0 or 670269. Only surfaces with radii write r1 and r2, and a failure can come after kind
// is written, so the caller presets the outputs and clears them on error.
int FaceData(Vorn::FACE_REFERENCE* fref, int face, double point[3], double direction[3], double* r1, double* r2,
             int* kind) {
  int surf = 0, cls = 0;
  logical sense = true;
  if (FaceSurfaceKnown(fref, face, &surf, &sense, &cls) != 0) return 670269;
  *kind = cls;
  // The sense turns only directions that are normals, for planes and for the default case: a plane
  // axis (0,0,1) with sense false becomes (0,0,-1). For the other surfaces the direction is an
  // axis and keeps its sign.
  double flip = sense ? 1.0 : -1.0;
  switch (cls) {
    case VX_CLASS_plane: {
      VX_PLANE_sf_s s;
      if (VX_PLANE_ask(surf, &s)) return 670269;
      Set3(point, s.basis_set.location);
      Set3(direction, s.basis_set.axis);
      for (int i = 0; i < 3; ++i) direction[i] *= flip;
      return 0;
    }
    case VX_CLASS_cyl: {
      VX_CYL_sf_s s;
      if (VX_CYL_ask(surf, &s)) return 670269;
      Set3(point, s.basis_set.location), Set3(direction, s.basis_set.axis), *r1 = s.radius;
      return 0;
    }
    case VX_CLASS_cone: {
      VX_CONE_sf_s s;
      if (VX_CONE_ask(surf, &s)) return 670269;
      // For a cone the second value is the half angle, not a length, so a caller must look at kind
      // before it scales or compares it.
      Set3(point, s.basis_set.location), Set3(direction, s.basis_set.axis);
      *r1 = s.radius, *r2 = s.semi_angle;
      return 0;
    }
    case VX_CLASS_sphere: {
      VX_SPHERE_sf_s s;
      if (VX_SPHERE_ask(surf, &s)) return 670269;
      Set3(point, s.basis_set.location), Set3(direction, s.basis_set.axis), *r1 = s.radius;
      return 0;
    }
    case VX_CLASS_torus: {
      VX_TORUS_sf_s s;
      if (VX_TORUS_ask(surf, &s)) return 670269;
      Set3(point, s.basis_set.location), Set3(direction, s.basis_set.axis);
      *r1 = s.major_radius, *r2 = s.minor_radius;
      return 0;
    }
    default: {
      // Other surfaces: point and normal at the middle of the face's box.
      VX_UVBOX_s box;
      if (VX_FACE_find_uvbox(face, &box)) return 670269;
      // The box stores low u, low v, high u, high v: for {0, 0, 2, 4} the middle is (1, 2).
      VX_UV_s uv = {(box.param[0] + box.param[2]) / 2, (box.param[1] + box.param[3]) / 2};
      VX_VECTOR_s p, n;
      if (VX_SURF_eval_with_normal(surf, uv, 0, 0, false, &p, &n)) return 670269;
      Set3(point, p), Set3(direction, n);
      for (int i = 0; i < 3; ++i) direction[i] *= flip;
      return 0;
    }
  }
}

// Circle data from the curve's derivatives: the centre lies along the second
// derivative at |P'|^2 / |P''| from the point.
bool CircleFrom(int curve, double t, double centre[3], double normal[3], double* radius) {
  // d holds the point, then the first and second derivatives. On a circle of radius 2 with an
  // angle parameter both derivatives have length 2, so aa = bb = 4: the radius is 4 / 2 = 2, and
  // the centre is the point plus the second derivative times 1.
  VX_VECTOR_s d[3];
  if (VX_CURVE_eval(curve, t, 2, d)) return false;
  double a[3] = {d[1].x, d[1].y, d[1].z}, b[3] = {d[2].x, d[2].y, d[2].z};
  double aa = a[0] * a[0] + a[1] * a[1] + a[2] * a[2], bb = b[0] * b[0] + b[1] * b[1] + b[2] * b[2];
  // A vanishing derivative, as the second one of a straight line, would lead to a division by zero
  // below.
  if (aa <= 0 || bb <= 0) return false;
  *radius = aa / std::sqrt(bb);
  for (int i = 0; i < 3; ++i) centre[i] = (&d[0].x)[i] + b[i] * aa / bb;
  // The cross product of the two derivatives is the axis about which the curve turns right-handed
  // as its parameter rises. Its length is the product of theirs, 4 in the example above, hence the
  // Unit call.
  cross(a, b, normal);
  Unit(normal);
  return true;
}

}  // namespace

extern "C" {

int get_face_ref_data(Vorn::FACE_REFERENCE* fref, int* face, double point[3], double direction[3], double* radius1,
                      double* radius2, int* kind, int* error) {
  // Results are gathered in locals and copied out at the end, so each output pointer may be null.
  // The code starts as an error: a pointer that is no face reference, or a reference whose face is
  // gone, falls through with it.
  double p[3] = {0, 0, 0}, d[3] = {0, 0, 0}, r1 = 0, r2 = 0;
  int k = 0, f = 0, code = 670269;
  if (IsRef(fref, Vorn::FACE_REFERENCEClassId)) {
    if (fref->datum) {
      // Datum plane entity: part units to kernel units.
      double scale = PartToKernel(fref->wbEid);
      // Only the point is scaled, since the direction is no length. A datum plane has no kernel
      // face, so face stays 0 although the call succeeds; callers should test the code, not the
      // face.
      if (EntityDoubles(fref->wbEid, "point", 3, p) && EntityDoubles(fref->wbEid, "direction", 3, d)) {
        for (double& v : p) v *= scale;
        k = VX_CLASS_plane;
        code = 0;
      }
    } else if ((f = ResolveKnown(fref)) != 0) {
      code = FaceData(fref, f, p, d, &r1, &r2, &k);
    }
  }
  // A failed read may have left some values filled, for instance kind or the point, so everything
  // goes back to zero before it is copied out.
  if (code != 0) {
    std::memset(p, 0, sizeof p), std::memset(d, 0, sizeof d);
    r1 = r2 = 0, k = 0, f = 0;
  }
  if (face) *face = f;
  if (point) std::memcpy(point, p, sizeof p);
  if (direction) std::memcpy(direction, d, sizeof d);
  if (radius1) *radius1 = r1;
  if (radius2) *radius2 = r2;
  if (kind) *kind = k;
  if (error) *error = code;
  return code;
}

// The meaning of A, B and C depends on kind. A line gives start, end and the vector between them;
// a circle gives centre, axis and the unit direction to its start point; an ellipse gives centre
// and the unit directions of its two half axes, with their lengths in the radii.
int get_edge_ref_data(Vorn::EDGE_REFERENCE* eref, int* edge, int* kind, double A[3], double B[3], double C[3],
                      double* radius1, double* radius2, int* error) {
  double a[3] = {0, 0, 0}, b[3] = {0, 0, 0}, c[3] = {0, 0, 0}, r1 = 0, r2 = 0;
  int k = 0, e = 0, code = 670305;
  if (IsRef(eref, Vorn::EDGE_REFERENCEClassId)) {
    if (eref->datum) {
      double scale = PartToKernel(eref->wbEid);
      if (DatumAxisEnds(eref->wbEid, a, b)) {
        // The comma order matters: c is taken from the already scaled ends. With a scale of 0.001
        // and ends at 0 and 100, c becomes 0.1. It is not made a unit vector, so it also carries
        // the length.
        for (int i = 0; i < 3; ++i) a[i] *= scale, b[i] *= scale, c[i] = b[i] - a[i];
        k = VX_CLASS_line;
        code = 0;
      }
    } else if ((e = ResolveKnown(eref)) != 0) {
      int curve = 0, cls = 0;
      VX_VECTOR_s ends[2];
      VX_INTERVAL_s range;
      logical sense = true;
      if (VX_EDGE_ask_geometry(e, true, &curve, &cls, ends, &range, &sense) == 0 && curve != 0) {
        k = cls;
        code = 0;
        double s[3], t[3];
        Set3(s, ends[0]), Set3(t, ends[1]);
        if (cls == VX_CLASS_line) {
          for (int i = 0; i < 3; ++i) a[i] = s[i], b[i] = t[i], c[i] = t[i] - s[i];
        } else if (cls == VX_CLASS_circle) {
          // An edge with sense false runs against its curve, so its start is at the high end of
          // the range.
          double t0 = sense ? range.low : range.high;
          if (!CircleFrom(curve, t0, a, b, &r1)) code = 670305;
          for (int i = 0; i < 3; ++i) c[i] = s[i] - a[i];
          Unit(c);
          // The axis came from the curve's own direction; turning it makes the edge, from its
          // start to its end, go right-handed about B.
          if (!sense) for (double& v : b) v = -v;
        } else if (cls == VX_CLASS_ellipse) {
          // Angle-parameterised: P(u) = centre + a cos u X + b sin u Y.
          VX_VECTOR_s p0, p1, p2;
          // Parameters 0 and pi are opposite points, so their midpoint is the centre. With the
          // centre at x = 1 and a = 3 along x, the points are at 4 and -2, the midpoint is 1 and b
          // is 3 long. The point at pi / 2 gives the other half axis.
          VX_CURVE_eval(curve, 0.0, 0, &p0), VX_CURVE_eval(curve, M_PI / 2, 0, &p1);
          VX_CURVE_eval(curve, M_PI, 0, &p2);
          for (int i = 0; i < 3; ++i) a[i] = ((&p0.x)[i] + (&p2.x)[i]) / 2;
          for (int i = 0; i < 3; ++i) b[i] = (&p0.x)[i] - a[i], c[i] = (&p1.x)[i] - a[i];
          r1 = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
          r2 = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
          // Must follow the two lengths above, which would both read 1 after it.
          Unit(b), Unit(c);
        } else {
          for (int i = 0; i < 3; ++i) a[i] = t[i], b[i] = s[i], c[i] = t[i] - s[i];
        }
      }
    }
  }
  if (code != 0) {
    std::memset(a, 0, sizeof a), std::memset(b, 0, sizeof b), std::memset(c, 0, sizeof c);
    r1 = r2 = 0, k = 0, e = 0;
  }
  if (edge) *edge = e;
  if (kind) *kind = k;
  if (A) std::memcpy(A, a, sizeof a);
  if (B) std::memcpy(B, b, sizeof b);
  if (C) std::memcpy(C, c, sizeof c);
  if (radius1) *radius1 = r1;
  if (radius2) *radius2 = r2;
  if (error) *error = code;
  return code;
}

// what_point picks the centre (1), the middle (2), the start (3) or the end (4) of an edge
// reference, and the result is in part units. The caller's array is written only on success.
int get_point_ref_data(int what_point, CM_reference* reference, double point[3]) {
  if (point == nullptr || reference == nullptr || !OM_valid_pointer(reference) ||
      !OM_is_subclass(reference->GetClassId(), Vorn::CM_referenceClassId))
    return FEATBASE_ERR_bad_argument;
  double p[3];
  // An entity that has coordinates itself answers at once, and what_point is then ignored.
  if (ES_ask_coordinates_of_point(reference->wbEid, p) == 0) {
    std::memcpy(point, p, sizeof p);
    return 0;
  }
  if (!OM_is_subclass(reference->GetClassId(), Vorn::EDGE_REFERENCEClassId)) return FEATBASE_ERR_bad_argument;
  auto* eref = static_cast<Vorn::EDGE_REFERENCE*>(reference);
  double toPart = 1.0 / PartToKernel(reference->GetTag());
  if (reference->datum) {
    double s[3], e[3];
    if (!DatumAxisEnds(reference->wbEid, s, e)) return 670305;
    // A datum axis has no centre, so 1 is refused here although it is valid for circles and
    // ellipses. The ends are already in part units and are not scaled.
    if (what_point < 2 || what_point > 4) return FEATBASE_ERR_bad_argument;
    for (int i = 0; i < 3; ++i)
      p[i] = what_point == 3 ? s[i] : what_point == 4 ? e[i] : (s[i] + e[i]) / 2;
    std::memcpy(point, p, sizeof p);
    return 0;
  }
  int edge = ASSO_ask_kv_tag_of_eref(eref);
  int curve = 0, cls = 0;
  VX_VECTOR_s ends[2];
  VX_INTERVAL_s range;
  logical sense = true;
  if (edge == 0 || VX_EDGE_ask_geometry(edge, true, &curve, &cls, ends, &range, &sense) || curve == 0) return 670305;
  switch (what_point) {
    case 3: Set3(p, ends[0]); break;
    case 4: Set3(p, ends[1]); break;
    case 2: {
      VX_VECTOR_s m;
      // This is the middle of the parameter range, which need not be the middle of the length on a
      // curve with uneven speed.
      if (VX_CURVE_eval(curve, (range.low + range.high) / 2, 0, &m)) return 670305;
      Set3(p, m);
      break;
    }
    case 1: {
      double n[3], r;
      if (cls != VX_CLASS_circle && cls != VX_CLASS_ellipse) return FEATBASE_ERR_bad_argument;
      if (cls == VX_CLASS_circle) {
        // Any parameter gives the same centre, so the low end will do; the normal and radius are
        // computed along with it and dropped.
        if (!CircleFrom(curve, range.low, p, n, &r)) return 670305;
      } else {
        VX_VECTOR_s p0, p2;
        VX_CURVE_eval(curve, 0.0, 0, &p0), VX_CURVE_eval(curve, M_PI, 0, &p2);
        for (int i = 0; i < 3; ++i) p[i] = ((&p0.x)[i] + (&p2.x)[i]) / 2;
      }
      break;
    }
    default: return FEATBASE_ERR_bad_argument;
  }
  // The cases of the switch leave p in kernel units. If one part unit is 0.001 kernel units,
  // toPart is 1000 and 0.025 becomes 25.
  for (double& v : p) v *= toPart;
  std::memcpy(point, p, sizeof p);
  return 0;
}

}  // extern "C"
