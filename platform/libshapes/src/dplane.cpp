// Datum plane entities.

#include "shapes/dplane.h"

#include <cmath>

#include "geom.h"
#include "motion.h"
#include "shapes/xform.h"

namespace Vorn {

// Creates datum plane entities, reads and writes their attributes by tag, and keeps planes that
// are copies of other planes moved by a transform. The stored data is redundant: direction is the
// Z row of matrix, so the setters for either one write both. A change of point or matrix goes
// through SetReals and then MirrorPlaneData, which is handed the values just stored in the entity.
// A copy is defined by DPLANE_extract_set_definition, which attaches a definition object to the
// plane, and DPLANE_evaluate replays that definition later through the same CopyPlane.
int DPLANEClassId = 0;
// A reference to the variable above, so an id assigned through either name is seen through both.
// It is 0 until it is assigned.
int& DPLANE::ThisClassId = DPLANEClassId;
OM::AttributeId DPLANE::ownerAttId, DPLANE::updateOptionAttId, DPLANE::pointAttId, DPLANE::directionAttId,
    DPLANE::matrixAttId, DPLANE::cornersAttId, DPLANE::fixedAttId;

// Constructs the object in storage supplied by the caller and allocates nothing itself; null
// storage gives a null object.
OM::Object* DPLANE::Create(void* memory, int type, void* context) {
  return memory ? new (memory) DPLANE(type, context) : nullptr;
}

}  // namespace Vorn

using Vorn::DPLANE;
using namespace Vorn::Shapes;

namespace {

// Frame with Z along the unit normal n, reached from frame m by the smallest
// rotation taking m's Z onto n. A reversed normal (the half-turn case, where
// the rotation axis is not unique) turns about X: Y and Z change sign.
void FollowNormal(const Orientation& from, const double* n, Orientation* to) {
  // For unit Z and n, c is the cosine of the angle between them and the length s of the cross
  // product is its sine. With the standard frame and n = (1,0,0), c = 0, k = (0,1,0) and s = 1, so
  // X turns to (0,0,-1) and Y stays where it is.
  const double c = dot(from.z(), n);
  double k[3];
  cross(from.z(), n, k);
  const double s = std::sqrt(dot(k, k));
  // A vanishing sine means Z and n are parallel or opposite, and k could not be divided by s. The
  // sign of c tells the two apart: negating Y along with Z keeps the handedness.
  if (s <= 1e-12) {
    Vorn::Math::copy(from.x(), to->x());
    Vorn::Math::scale(from.y(), c > 0.0 ? 1.0 : -1.0, to->y());
  } else {
    // Rodrigues rotation about k = Z x n by the angle between them.
    for (double& v : k) v /= s;
    // Two rows are enough here, because the Z row is not rotated but set from n at the end.
    for (int row = 0; row < 2; ++row) {
      const double* v = from.row(row);
      double kv[3];
      cross(k, v, kv);
      const double kd = dot(k, v) * (1.0 - c);
      double* out = to->row(row);
      for (int i = 0; i < 3; ++i) out[i] = v[i] * c + kv[i] * s + k[i] * kd;
    }
    // Re-square X, then Y, against n so the result is orthonormal to rounding
    // and keeps the handedness of m.
    double x[3], y[3];
    Vorn::Math::add_scaled(to->x(), -dot(to->x(), n), n, x);
    unit(x, kZeroLength, to->x());
    const double* ty = to->y();
    // Y is measured against the finished unit X, so X must be squared and normalised before this
    // point.
    const double yn = dot(ty, n), yx = dot(ty, to->x());
    for (int i = 0; i < 3; ++i) y[i] = ty[i] - yn * n[i] - yx * to->x()[i];
    unit(y, kZeroLength, to->y());
  }
  // Taking n itself makes the Z row match the direction that DPLANE_set_direction stores, with no
  // rounding difference between them.
  Vorn::Math::copy(n, to->z());
}

}  // namespace

extern "C" {

// Null, non-finite or non-orthonormal input is refused before the entity is created, so a refused
// call leaves nothing behind. The result for each failure is NULL_TAG, with no further reason
// given.
tag_t DPLANE_create_doubles(tag_t owner, int update_option, const double origin[3], const double matrix[9]) {
  if (!origin || !matrix || !Finite(origin, 3) || !Finite(matrix, 9) ||
      !Orientation::of(matrix).is_orthonormal(kUnitTolerance))
    return NULL_TAG;
  tag_t tag = NULL_TAG;
  if (RM_create_entity_of_class(Vorn::DPLANEClassId, SHAPES_type_datum_plane, 0, &tag) != 0) return NULL_TAG;
  DPLANE* plane = Find<DPLANE>(tag);
  OM_set_tag(plane, DPLANE::ownerAttId, owner);
  OM_set_int(plane, DPLANE::updateOptionAttId, update_option);
  SetReals(plane, DPLANE::pointAttId, origin, 3);
  SetReals(plane, DPLANE::directionAttId, Orientation::of(matrix).z(), 3);
  SetReals(plane, DPLANE::matrixAttId, matrix, 9);
  // The four corners share one array of 12 reals, three per corner, so i = 2 fills reals 6 to 8.
  // They all start at the origin, which gives the plane no extent until DPLANE_set_end_points is
  // called.
  for (int i = 0; i < 4; ++i) SetReals(plane, DPLANE::cornersAttId, origin, 3, 3 * i);
  // The arguments are read back from the entity, so this call has to follow the attribute writes.
  MirrorPlaneData(plane, plane->point, plane->matrix);
  return tag;
}

logical DPLANE_is_dplane(tag_t entity) { return Find<DPLANE>(entity) != nullptr; }

// As in the other ask functions, the tag is checked before the output pointer, so a bad tag
// reports not_dplane even when the pointer is null too. On an error the output is left untouched.
int DPLANE_ask_point(tag_t plane, double point[3]) {
  const DPLANE* p = Find<DPLANE>(plane);
  if (!p) return SHAPES_ERR_not_dplane;
  if (!point) return SHAPES_ERR_null_argument;
  Copy(p->point, point);
  return 0;
}

int DPLANE_ask_direction(tag_t plane, double direction[3]) {
  const DPLANE* p = Find<DPLANE>(plane);
  if (!p) return SHAPES_ERR_not_dplane;
  if (!direction) return SHAPES_ERR_null_argument;
  Copy(p->direction, direction);
  return 0;
}

int DPLANE_ask_matrix(tag_t plane, double matrix[9]) {
  const DPLANE* p = Find<DPLANE>(plane);
  if (!p) return SHAPES_ERR_not_dplane;
  if (!matrix) return SHAPES_ERR_null_argument;
  Copy(p->matrix, matrix, 9);
  return 0;
}

int DPLANE_ask_end_points(tag_t plane, double c0[3], double c1[3], double c2[3], double c3[3]) {
  const DPLANE* p = Find<DPLANE>(plane);
  if (!p) return SHAPES_ERR_not_dplane;
  // One missing pointer refuses the whole call before the first corner is copied, so the caller
  // does not get a partial set.
  if (!c0 || !c1 || !c2 || !c3) return SHAPES_ERR_null_argument;
  double* out[4] = {c0, c1, c2, c3};
  for (int i = 0; i < 4; ++i) Copy(p->corners + 3 * i, out[i]);
  return 0;
}

int DPLANE_ask_fixed_flag(tag_t plane, logical* fixed) {
  const DPLANE* p = Find<DPLANE>(plane);
  if (!p) return SHAPES_ERR_not_dplane;
  if (!fixed) return SHAPES_ERR_null_argument;
  *fixed = p->fixed;
  return 0;
}

// Moves the origin and writes no other attribute here: the corners are separate data, set through
// DPLANE_set_end_points.
int DPLANE_set_point(tag_t plane, const double point[3]) {
  DPLANE* p = Find<DPLANE>(plane);
  if (!p) return SHAPES_ERR_not_dplane;
  if (!point) return SHAPES_ERR_null_argument;
  if (!Finite(point, 3)) return SHAPES_ERR_not_finite;
  SetReals(p, DPLANE::pointAttId, point, 3);
  MirrorPlaneData(p, p->point, p->matrix);
  return 0;
}

// Turns the existing frame with FollowNormal instead of building a new one, so X and Y move no
// more than the new normal demands.
int DPLANE_set_direction(tag_t plane, const double direction[3]) {
  DPLANE* p = Find<DPLANE>(plane);
  if (!p) return SHAPES_ERR_not_dplane;
  if (!direction) return SHAPES_ERR_null_argument;
  if (!Finite(direction, 3)) return SHAPES_ERR_not_finite;
  // The test is on the squared length, which deviates about twice as much as the length: 1.001
  // gives 1.002001. Written as a negated comparison, it also refuses a square that overflows to
  // infinity.
  if (!(std::fabs(dot(direction, direction) - 1.0) <= kUnitTolerance)) return SHAPES_ERR_not_unit;
  double n[3] = {0, 0, 0};
  Orientation m{};
  // Input within the tolerance is still normalised, so its small length error does not reach the
  // stored direction and matrix.
  unit(direction, kZeroLength, n);
  FollowNormal(Orientation::of(p->matrix), n, &m);
  SetReals(p, DPLANE::directionAttId, n, 3);
  SetReals(p, DPLANE::matrixAttId, m.m, 9);
  MirrorPlaneData(p, p->point, p->matrix);
  return 0;
}

// The matrix decides the direction, which is rewritten from its Z row so that the two attributes
// agree.
int DPLANE_set_matrix(tag_t plane, const double matrix[9]) {
  DPLANE* p = Find<DPLANE>(plane);
  if (!p) return SHAPES_ERR_not_dplane;
  if (!matrix) return SHAPES_ERR_null_argument;
  if (!Finite(matrix, 9)) return SHAPES_ERR_not_finite;
  if (!Orientation::of(matrix).is_orthonormal(kUnitTolerance)) return SHAPES_ERR_not_orthonormal;
  SetReals(p, DPLANE::matrixAttId, matrix, 9);
  SetReals(p, DPLANE::directionAttId, Orientation::of(matrix).z(), 3);
  MirrorPlaneData(p, p->point, p->matrix);
  return 0;
}

int DPLANE_set_end_points(tag_t plane, const double c0[3], const double c1[3], const double c2[3],
                          const double c3[3]) {
  DPLANE* p = Find<DPLANE>(plane);
  if (!p) return SHAPES_ERR_not_dplane;
  if (!c0 || !c1 || !c2 || !c3) return SHAPES_ERR_null_argument;
  const double* in[4] = {c0, c1, c2, c3};
  // All corners are checked before the first is written, so a non-finite value leaves the old four
  // in place. They are stored as given, with no test against the point or matrix.
  for (const double* c : in)
    if (!Finite(c, 3)) return SHAPES_ERR_not_finite;
  for (int i = 0; i < 4; ++i) SetReals(p, DPLANE::cornersAttId, in[i], 3, 3 * i);
  return 0;
}

int DPLANE_set_fixed_flag(tag_t plane, logical fixed) {
  DPLANE* p = Find<DPLANE>(plane);
  if (!p) return SHAPES_ERR_not_dplane;
  OM_set_logical(p, DPLANE::fixedAttId, fixed);
  return 0;
}
}

// Copies of other planes.

namespace Vorn {
int DPLANE_extract_parmsClassId = 0;
int& DPLANE_extract_parms::ThisClassId = DPLANE_extract_parmsClassId;
OM::AttributeId DPLANE_extract_parms::dplaneAttId, DPLANE_extract_parms::xformAttId;
OM::Object* DPLANE_extract_parms::Create(void* memory, int type, void* context) {
  return memory ? new (memory) DPLANE_extract_parms(type, context) : nullptr;
}
}  // namespace Vorn

using Vorn::DPLANE_extract_parms;

namespace {

// Writes source's geometry moved by xform into plane.
int CopyPlane(DPLANE* plane, const DPLANE* source, tag_t xform) {
  // Positions go through m and the axes of the frame through r. A transform that yields no motion
  // returns its code here, before the plane has been written to.
  double m[16], r[9];
  if (int code = XformMotion(xform, m, r)) return code;
  double point[3], corners[12];
  Vorn::Math::Placement::of(m).apply_point(source->point, point);
  const Orientation rotation = Orientation::of(r), from = Orientation::of(source->matrix);
  Orientation frame;
  // Each row of the frame is one axis, so rotating the rows one by one rotates the frame.
  for (int row = 0; row < 3; ++row) rotation.apply(from.row(row), frame.row(row));
  for (int c = 0; c < 4; ++c) Vorn::Math::Placement::of(m).apply_point(source->corners + 3 * c, corners + 3 * c);
  SetReals(plane, DPLANE::pointAttId, point, 3);
  SetReals(plane, DPLANE::matrixAttId, frame.m, 9);
  SetReals(plane, DPLANE::directionAttId, frame.z(), 3);
  SetReals(plane, DPLANE::cornersAttId, corners, 12);
  MirrorPlaneData(plane, plane->point, plane->matrix);
  return 0;
}

}  // namespace

extern "C" {

// The tags are checked before the definition object is created, so a refused call leaves no stray
// object and keeps the plane's old definition. A plane cannot be its own source.
int DPLANE_extract_set_definition(tag_t plane, int update_option, tag_t source, tag_t xform, int) {
  DPLANE* p = Find<DPLANE>(plane);
  const DPLANE* s = Find<DPLANE>(source);
  if (!p || !s) return SHAPES_ERR_not_dplane;
  if (p == s) return SHAPES_ERR_bad_value;
  if (xform != NULL_TAG && !XFORM_is_xform(xform)) return SHAPES_ERR_not_xform;
  auto* parms = static_cast<DPLANE_extract_parms*>(OM_create_object(Vorn::DPLANE_extract_parmsClassId));
  OM_set_tag(parms, DPLANE_extract_parms::dplaneAttId, source);
  OM_set_tag(parms, DPLANE_extract_parms::xformAttId, xform);
  // The old definition is fetched before the pointer is overwritten and deleted after the new one
  // is attached, so the plane does not refer to a deleted object at any step.
  OM_object_t* old = p->soParms;
  OM_set_pointer(p, DPLANE::parmsAttId, parms);
  if (old) OM_delete_object(old);
  OM_set_int(p, DPLANE::updateOptionAttId, update_option);
  OM_set_int(p, DPLANE::soOptionAttId, update_option);
  // The definition is already attached here, so when the copy fails its code is returned and a
  // later DPLANE_evaluate tries the same definition again.
  return CopyPlane(p, s, xform);
}

// Recomputes a copied plane from its source as it is now. A plane without a definition returns 0
// unchanged, while a source tag that no longer resolves to a datum plane is an error.
int DPLANE_evaluate(tag_t plane) {
  DPLANE* p = Find<DPLANE>(plane);
  if (!p) return SHAPES_ERR_not_dplane;
  // A definition of another class is evaluated by its own library.
  if (!p->soParms || !OM_is_subclass(p->soParms->GetClassId(), Vorn::DPLANE_extract_parmsClassId)) return 0;
  const auto* parms = static_cast<const DPLANE_extract_parms*>(p->soParms);
  const DPLANE* s = Find<DPLANE>(parms->dplane);
  if (!s) return SHAPES_ERR_not_dplane;
  if (s == p) return 0;
  return CopyPlane(p, s, parms->xform);
}

// The object stays attached to the plane and is deleted when DPLANE_extract_set_definition
// replaces it, so callers should not keep the pointer across that call. Null stands both for a tag
// that is no datum plane and for a plane without a definition.
OM_object_t* DPLANE_ask_parms(tag_t plane) {
  DPLANE* p = Find<DPLANE>(plane);
  return p ? p->soParms : nullptr;
}
}
