// Transforms and their definition parameter classes.

#include "shapes/xform.h"

#include <cmath>

#include "document/so.h"
#include "geom.h"
#include "motion.h"
#include "shapes/dplane.h"
#include "shapes/plane.h"

namespace Vorn {

// Keeps a transform as an origin, unit X and Y directions and one positive scale, with Z derived
// as their cross product, and creates, reads, moves and re-evaluates such entities. Input is
// checked and the directions are squared up before an entity is made, and Write then stores the
// result. A transform can also carry a definition object in soParms: for three planes or a dynamic
// offset, the creators and XFORM_evaluate run the same solver, which fills a Placement.
// RegisterXformParms connects these definition classes to the smart-object callbacks, so
// evaluation through them ends in the same code.
int XFORMClassId = 0;
// A reference, so a value stored in the global id is seen through the class member as well.
int& XFORM::ThisClassId = XFORMClassId;
OM::AttributeId XFORM::ownerAttId, XFORM::updateOptionAttId, XFORM::originAttId, XFORM::xDirectionAttId,
    XFORM::yDirectionAttId, XFORM::scaleAttId;
OM::Object* XFORM::Create(void* memory, int type, void* context) {
  return memory ? new (memory) XFORM(type, context) : nullptr;
}

// Gives each definition class its id, the reference to it, and a Create that constructs in memory
// supplied by the caller. Null memory yields null instead of a placement new on a null pointer.
#define SHAPES_CLASS_STATICS(Name)                                 \
  int Name##ClassId = 0;                                           \
  int& Name::ThisClassId = Name##ClassId;                          \
  OM::Object* Name::Create(void* memory, int type, void* context) { \
    return memory ? new (memory) Name(type, context) : nullptr;    \
  }
SHAPES_CLASS_STATICS(XFORM_point_two_dirs_parms)
SHAPES_CLASS_STATICS(XFORM_point_xy_dirs_parms)
SHAPES_CLASS_STATICS(XFORM_point_zx_dirs_parms)
SHAPES_CLASS_STATICS(XFORM_point_zy_dirs_parms)
SHAPES_CLASS_STATICS(XFORM_three_points_parms)
SHAPES_CLASS_STATICS(XFORM_three_planes_parms)
SHAPES_CLASS_STATICS(XFORM_offset_xform_parms)
SHAPES_CLASS_STATICS(XFORM_dynamic_offset_parms)
SHAPES_CLASS_STATICS(XFORM_from_absolute_parms)
#undef SHAPES_CLASS_STATICS

OM::AttributeId XFORM_point_two_dirs_parms::pointAttId, XFORM_point_two_dirs_parms::direction0AttId,
    XFORM_point_two_dirs_parms::direction1AttId;
OM::AttributeId XFORM_three_points_parms::point0AttId, XFORM_three_points_parms::point1AttId,
    XFORM_three_points_parms::point2AttId;
OM::AttributeId XFORM_three_planes_parms::plane0AttId, XFORM_three_planes_parms::plane1AttId,
    XFORM_three_planes_parms::plane2AttId;
OM::AttributeId XFORM_offset_xform_parms::csysAttId, XFORM_offset_xform_parms::point0AttId,
    XFORM_offset_xform_parms::point1AttId, XFORM_offset_xform_parms::xformAttId,
    XFORM_offset_xform_parms::offsetAttId, XFORM_offset_xform_parms::angle0AttId,
    XFORM_offset_xform_parms::angle1AttId, XFORM_offset_xform_parms::angle2AttId,
    XFORM_offset_xform_parms::scaleAttId;
OM::AttributeId XFORM_dynamic_offset_parms::xformAttId, XFORM_dynamic_offset_parms::offsetAttId;

}  // namespace Vorn

using Vorn::XFORM;
using namespace Vorn::Shapes;

namespace {

// Orthonormal X, Y from two directions; false when either is zero or they are parallel.
bool SquareUp(const double* x, const double* y, double* ux, double* uy) {
  // Results stay in locals until every test has passed, so ux and uy may alias the inputs and are
  // untouched on failure.
  double a[3], b[3];
  if (!unit(x, kZeroLength, a)) return false;
  const double d = dot(a, y);
  // Removes from y its part along X. For x = (2,0,0) and y = (1,1,0), a is (1,0,0), d is 1 and p
  // is (0,1,0).
  const double p[3] = {y[0] - d * a[0], y[1] - d * a[1], y[2] - d * a[2]};
  if (!unit(p, kZeroLength, b)) return false;
  // Relative test as well: y nearly along x leaves only rounding noise.
  double yn[3];
  // The absolute value also rejects a y that points almost exactly opposite to x.
  if (!unit(y, kZeroLength, yn) || std::fabs(dot(a, yn)) > 1.0 - kUnitTolerance) return false;
  Copy(a, ux);
  Copy(b, uy);
  return true;
}

// Stores the four placement attributes without checking them: ux and uy must already be unit and
// perpendicular, and scale positive, because Z and the matrix are computed from them on that
// assumption.
void Write(XFORM* x, const double* origin, const double* ux, const double* uy, double scale) {
  SetReals(x, XFORM::originAttId, origin, 3);
  SetReals(x, XFORM::xDirectionAttId, ux, 3);
  SetReals(x, XFORM::yDirectionAttId, uy, 3);
  OM_set_real(x, XFORM::scaleAttId, scale);
}

// New transform entity of the work part; null without one.
XFORM* NewXform(tag_t owner, int update_option) {
  tag_t tag = NULL_TAG;
  // The new entity gets its owner and update option here but no placement, so callers follow up
  // with Write.
  if (RM_create_entity_of_class(Vorn::XFORMClassId, SHAPES_type_xform, 0, &tag) != 0) return nullptr;
  XFORM* x = Find<XFORM>(tag);
  OM_set_tag(x, XFORM::ownerAttId, owner);
  OM_set_int(x, XFORM::updateOptionAttId, update_option);
  return x;
}

// Resolves the tag and runs f on the transform found. The lookup comes before f's own argument
// checks, so a wrong tag together with a null output reports SHAPES_ERR_not_xform.
template <class F>
int WithXform(tag_t tag, F f) {
  XFORM* x = Find<XFORM>(tag);
  return x ? f(x) : SHAPES_ERR_not_xform;
}

// Selects 0 for the origin, 1 for X, 2 for Y, and any other value for Z, which is not stored and
// has to be computed as X cross Y.
int AskVector(tag_t tag, double* out, int which) {
  return WithXform(tag, [&](XFORM* x) -> int {
    if (!out) return SHAPES_ERR_null_argument;
    switch (which) {
      case 0: Copy(x->origin, out); break;
      case 1: Copy(x->xDirection, out); break;
      case 2: Copy(x->yDirection, out); break;
      default:
        cross(x->xDirection, x->yDirection, out);
        break;
    }
    return 0;
  });
}

}  // namespace

namespace Vorn {
namespace Shapes {

// Splits the upper 3x3 of a row-major 4x4 matrix into a rotation and a uniform scale; translation
// and bottom row are not read. A matrix with 2 on the diagonal has determinant 8, so s is 2 and r
// the identity. On failure scale is untouched, but r may already have been written.
bool SplitRotation(const double* matrix, double* r, double* scale) {
  // Rows of A = s R; s is the cube root of det A, which must be positive.
  const double a[9] = {matrix[0], matrix[1], matrix[2], matrix[4], matrix[5],
                       matrix[6], matrix[8], matrix[9], matrix[10]};
  double c[3];
  cross(a + 3, a + 6, c);
  const double det = dot(a, c);
  // Written as a negated comparison so that a NaN determinant fails too. Mirrored matrices have a
  // negative determinant and stop here, as do singular ones.
  if (!(det > kCoincident)) return false;
  const double s = std::cbrt(det);
  for (int i = 0; i < 9; ++i) r[i] = a[i] / s;
  // Catches shear and unequal scales, which the determinant alone lets through: diagonal 1, 1, 8
  // also gives s = 2, but leaves 0.5, 0.5, 4.
  if (!Orientation::of(r).is_orthonormal(kUnitTolerance)) return false;
  *scale = s;
  return true;
}

void Rotate(const double* r, const double* v, double* out) { Orientation::of(r).apply(v, out); }

// Applies a rigid motion with uniform scale to the stored placement. Everything is computed before
// Write, so an error leaves the transform as it was.
int MovePlacement(XFORM* x, const double* matrix) {
  if (!matrix) return SHAPES_ERR_null_argument;
  if (!Finite(matrix, 16)) return SHAPES_ERR_not_finite;
  double r[9], s;
  if (!SplitRotation(matrix, r, &s)) return SHAPES_ERR_not_orthonormal;
  double origin[3], vx[3], vy[3], ux[3], uy[3];
  // The origin takes the whole matrix, translation and scale included, while the directions take
  // just the rotation so that they stay unit length.
  Vorn::Math::Placement::of(matrix).apply_point(x->origin, origin);
  Rotate(r, x->xDirection, vx);
  Rotate(r, x->yDirection, vy);
  // Squaring up again keeps rounding errors from building up over repeated moves.
  if (!SquareUp(vx, vy, ux, uy)) return SHAPES_ERR_degenerate;
  // Scales multiply: a transform of scale 2 moved by a matrix of scale 3 ends with 6.
  Write(x, origin, ux, uy, x->scale * s);
  return 0;
}

// Returns both the full matrix and its pure rotation, for callers that move points with one and
// directions with the other. NULL_TAG stands for no motion and gives the identity.
int XformMotion(tag_t xform, double* matrix, double* r) {
  static const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  if (xform == NULL_TAG) {
    Copy(identity, matrix, 16);
  } else if (int code = XFORM_ask_xform(xform, matrix)) {
    return code;
  }
  double s;
  if (!SplitRotation(matrix, r, &s)) return SHAPES_ERR_not_orthonormal;  // cannot happen for a valid xform
  return 0;
}

}  // namespace Shapes
}  // namespace Vorn

extern "C" {

// Failure of any kind comes back as NULL_TAG, with no reason given. The directions need be neither
// unit nor perpendicular: X keeps its direction and Y is adjusted to it.
tag_t XFORM_create_doubles(tag_t owner, int update_option, const double origin[3], const double x_direction[3],
                           const double y_direction[3], double scale) {
  if (!origin || !x_direction || !y_direction) return NULL_TAG;
  // The finite test is needed beside the sign test, since an infinite scale is also greater than
  // zero.
  if (!Finite(origin, 3) || !Finite(x_direction, 3) || !Finite(y_direction, 3) || !std::isfinite(scale) ||
      !(scale > 0.0))
    return NULL_TAG;
  double ux[3], uy[3];
  if (!SquareUp(x_direction, y_direction, ux, uy)) return NULL_TAG;
  XFORM* x = NewXform(owner, update_option);
  if (!x) return NULL_TAG;
  Write(x, origin, ux, uy, scale);
  return OM_ask_object_tag(x);
}

logical XFORM_is_xform(tag_t tag) { return Find<XFORM>(tag) != nullptr; }

// Builds a row-major matrix whose columns are scaled X, Y, Z and the unscaled origin. Scale 2 with
// origin (5,6,7) and standard axes gives the rows 2 0 0 5, 0 2 0 6, 0 0 2 7 and 0 0 0 1.
// SplitRotation and DynamicOffset rely on this layout.
int XFORM_ask_xform(tag_t xform, double matrix[16]) {
  return WithXform(xform, [&](XFORM* x) -> int {
    if (!matrix) return SHAPES_ERR_null_argument;
    double z[3];
    cross(x->xDirection, x->yDirection, z);
    const double* cols[3] = {x->xDirection, x->yDirection, z};
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) matrix[4 * r + c] = x->scale * cols[c][r];
      matrix[4 * r + 3] = x->origin[r];
    }
    matrix[12] = matrix[13] = matrix[14] = 0.0;
    matrix[15] = 1.0;
    return 0;
  });
}

int XFORM_ask_point(tag_t xform, double point[3]) { return AskVector(xform, point, 0); }
int XFORM_ask_x_direction(tag_t xform, double direction[3]) { return AskVector(xform, direction, 1); }
int XFORM_ask_y_direction(tag_t xform, double direction[3]) { return AskVector(xform, direction, 2); }
int XFORM_ask_z_direction(tag_t xform, double direction[3]) { return AskVector(xform, direction, 3); }

int XFORM_ask_scale(tag_t xform, double* scale) {
  return WithXform(xform, [&](XFORM* x) -> int {
    if (!scale) return SHAPES_ERR_null_argument;
    *scale = x->scale;
    return 0;
  });
}

int XFORM_transform(tag_t xform, const double matrix[16]) {
  return WithXform(xform, [&](XFORM* x) -> int { return Vorn::Shapes::MovePlacement(x, matrix); });
}

logical XFORM_is_pilo_xform(tag_t) { return false; }
logical XFORM_is_moved_pilo(tag_t) { return false; }
logical XFORM_is_smart_assy_context_xform(tag_t) { return false; }
}

// Xforms defined by other objects.

using Vorn::XFORM_dynamic_offset_parms;
using Vorn::XFORM_three_planes_parms;

namespace {

// Point and unit normal of a datum plane or plane object.
bool PlaneData(tag_t tag, double* point, double* normal) {
  // Tries the datum plane first, then the plane object; when the tag is neither, the outputs are
  // left alone and ThreePlanes reports SHAPES_ERR_not_dplane.
  if (const Vorn::DPLANE* d = Find<Vorn::DPLANE>(tag)) {
    Copy(d->point, point);
    Copy(d->direction, normal);
    return true;
  }
  if (const Vorn::PLANE* p = Find<Vorn::PLANE>(tag)) {
    Copy(p->point, point);
    Copy(p->direction, normal);
    return true;
  }
  return false;
}

// Carries a solved placement from the solvers to Write, so that creation and evaluation share
// them. x and y are unit and perpendicular once a solver has returned 0.
struct Placement {
  double origin[3], x[3], y[3], scale;
};

// Puts the origin where the three planes meet, X along the first normal and Y along the second,
// made perpendicular to X. The third plane affects just the origin, so the order of the planes
// matters.
int ThreePlanes(tag_t a, tag_t b, tag_t c, Placement* out) {
  double p[3][3], n[3][3];
  const tag_t tags[3] = {a, b, c};
  for (int i = 0; i < 3; ++i)
    if (!PlaneData(tags[i], p[i], n[i])) return SHAPES_ERR_not_dplane;
  // n_i . x = n_i . p_i for the three planes; by Cramer's rule
  // x = (d0 (n1 x n2) + d1 (n2 x n0) + d2 (n0 x n1)) / det.
  double c12[3], c20[3], c01[3];
  cross(n[1], n[2], c12);
  cross(n[2], n[0], c20);
  cross(n[0], n[1], c01);
  const double det = dot(n[0], c12);
  // For unit normals the determinant is the volume they span. It vanishes when two planes are
  // parallel or when all three normals lie in one plane, and then there is no single meeting point
  // to divide out.
  if (std::fabs(det) <= kUnitTolerance) return SHAPES_ERR_degenerate;
  // Planes x = 2, y = 3 and z = 5 with normals along the axes give d = (2,3,5) and det = 1, hence
  // the origin (2,3,5).
  const double d[3] = {dot(n[0], p[0]), dot(n[1], p[1]), dot(n[2], p[2])};
  for (int i = 0; i < 3; ++i) out->origin[i] = (d[0] * c12[i] + d[1] * c20[i] + d[2] * c01[i]) / det;
  if (!SquareUp(n[0], n[1], out->x, out->y)) return SHAPES_ERR_degenerate;
  out->scale = 1.0;
  return 0;
}

// Multiplies base by offset in that order, so the offset is measured in the base's own scaled
// frame. A base at (10,0,0) with scale 2 and an offset of (1,0,0) lands at 2 * 1 + 10 = 12 along
// X.
int DynamicOffset(tag_t base, const double* offset, Placement* out) {
  double m[16], r[9], s;
  if (int code = XFORM_ask_xform(base, m)) return code;
  // Checks the offset by itself; this r and s are not used further, as the values that count come
  // from splitting the product.
  if (!Finite(offset, 16) || !SplitRotation(offset, r, &s)) return SHAPES_ERR_not_orthonormal;
  double t[16] = {};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 4; ++k) t[4 * i + j] += m[4 * i + k] * offset[4 * k + j];
  double total[9];
  if (!SplitRotation(t, total, &s)) return SHAPES_ERR_not_orthonormal;
  for (int i = 0; i < 3; ++i) {
    out->origin[i] = t[4 * i + 3];
    out->x[i] = total[3 * i];  // first column of the rotation
    out->y[i] = total[3 * i + 1];
  }
  out->scale = s;
  return 0;
}

// Placement of an xform's definition; 1 (and *out untouched) when it has none to evaluate.
int EvaluateParms(const XFORM* x, Placement* out) {
  const OM_object_t* parms = x->soParms;
  if (!parms) return 1;
  // The class id decides the static_cast, so each cast must stay behind its own comparison.
  const int cls = OM_ask_object_class(parms);
  if (cls == Vorn::XFORM_three_planes_parmsClassId) {
    const auto* t = static_cast<const XFORM_three_planes_parms*>(parms);
    return ThreePlanes(t->plane0, t->plane1, t->plane2, out);
  }
  if (cls == Vorn::XFORM_dynamic_offset_parmsClassId) {
    const auto* d = static_cast<const XFORM_dynamic_offset_parms*>(parms);
    return DynamicOffset(d->xform, d->offset, out);
  }
  // Covers definitions without a solver here, such as absolute ones. The value 1 is reserved for
  // this: XFORM_evaluate takes it as success with nothing to write.
  return 1;
}

// The definition is owned by the new smart object; it goes with it when no
// xform can be made.
tag_t CreateDefined(tag_t owner, int update_option, OM_object_t* parms, const Placement& at) {
  XFORM* x = NewXform(owner, update_option);
  if (!x) {
    OM_delete_object(parms);
    return NULL_TAG;
  }
  Write(x, at.origin, at.x, at.y, at.scale);
  // Attached last, so the transform already has a valid placement when it receives its definition.
  OM_set_pointer(x, XFORM::parmsAttId, parms);
  OM_set_int(x, XFORM::soOptionAttId, update_option);
  return OM_ask_object_tag(x);
}

// Smart-object methods of the definitions this library evaluates.
int EvaluateDefinition(tag_t so, OM_object_t*) { return XFORM_evaluate(so); }

// Lists the objects a definition is computed from. The tags must match what EvaluateParms reads,
// or a change to an input could go unnoticed.
int DefinitionParents(tag_t, OM_object_t* parms, int, int* count, tag_t** parents) {
  const int cls = OM_ask_object_class(parms);
  if (cls == Vorn::XFORM_three_planes_parmsClassId) {
    const auto* t = static_cast<const XFORM_three_planes_parms*>(parms);
    return ListParents({t->plane0, t->plane1, t->plane2}, count, parents);
  }
  if (cls == Vorn::XFORM_dynamic_offset_parmsClassId)
    return ListParents({static_cast<const XFORM_dynamic_offset_parms*>(parms)->xform}, count, parents);
  return ListParents({}, count, parents);
}

// An absolute definition has no inputs to recompute from, so a move edits the stored placement
// itself, and later evaluation leaves it alone.
int MoveAbsolute(tag_t so, OM_object_t*, const double matrix[16]) {
  return WithXform(so, [&](XFORM* x) -> int { return Vorn::Shapes::MovePlacement(x, matrix); });
}

}  // namespace

extern "C" {

tag_t XFORM_three_planes_parms_create(tag_t owner, int update_option, tag_t plane0, tag_t plane1, tag_t plane2) {
  Placement at;
  // Solving first means that planes without a common point fail before any object has been
  // created.
  if (ThreePlanes(plane0, plane1, plane2, &at) != 0) return NULL_TAG;
  auto* parms = static_cast<XFORM_three_planes_parms*>(OM_create_object(Vorn::XFORM_three_planes_parmsClassId));
  OM_set_tag(parms, XFORM_three_planes_parms::plane0AttId, plane0);
  OM_set_tag(parms, XFORM_three_planes_parms::plane1AttId, plane1);
  OM_set_tag(parms, XFORM_three_planes_parms::plane2AttId, plane2);
  return CreateDefined(owner, update_option, parms, at);
}

tag_t XFORM_dynamic_offset_parms_create(tag_t owner, int update_option, tag_t xform, const double offset[16]) {
  Placement at;
  // DynamicOffset reads all 16 values, so null has to be ruled out before the call.
  if (!offset || DynamicOffset(xform, offset, &at) != 0) return NULL_TAG;
  auto* parms =
      static_cast<XFORM_dynamic_offset_parms*>(OM_create_object(Vorn::XFORM_dynamic_offset_parmsClassId));
  OM_set_tag(parms, XFORM_dynamic_offset_parms::xformAttId, xform);
  SetReals(parms, XFORM_dynamic_offset_parms::offsetAttId, offset, 16);
  return CreateDefined(owner, update_option, parms, at);
}

tag_t XFORM_from_absolute_parms_create(tag_t owner, int update_option, const double origin[3],
                                       const double x_direction[3], const double y_direction[3], double scale) {
  // Does all the checking and creates the entity; the definition is made only once that has
  // succeeded, so there is nothing to clean up on failure.
  tag_t tag = XFORM_create_doubles(owner, update_option, origin, x_direction, y_direction, scale);
  if (tag == NULL_TAG) return NULL_TAG;
  XFORM* x = Find<XFORM>(tag);
  OM_set_pointer(x, XFORM::parmsAttId, OM_create_object(Vorn::XFORM_from_absolute_parmsClassId));
  OM_set_int(x, XFORM::soOptionAttId, update_option);
  return tag;
}

// Recomputes the placement from the definition's current inputs and overwrites the stored one. If
// the solver fails, its code is returned and the last good placement stays.
int XFORM_evaluate(tag_t xform) {
  return WithXform(xform, [&](XFORM* x) -> int {
    Placement at;
    const int code = EvaluateParms(x, &at);
    if (code == 1) return 0;
    if (code != 0) return code;
    Write(x, at.origin, at.x, at.y, at.scale);
    return 0;
  });
}
}

namespace Vorn {
namespace Shapes {

// The class ids are read at this call, so they must have their final values by then. Solved
// definitions supply parents but no move callback; the absolute one supplies a move but no
// parents.
void RegisterXformParms() {
  const SO_class_methods_t defined = {EvaluateDefinition, DefinitionParents, nullptr, nullptr};
  const SO_class_methods_t absolute = {EvaluateDefinition, nullptr, MoveAbsolute, nullptr};
  SO_register_parms_class(XFORM_three_planes_parmsClassId, &defined);
  SO_register_parms_class(XFORM_dynamic_offset_parmsClassId, &defined);
  SO_register_parms_class(XFORM_from_absolute_parmsClassId, &absolute);
  RegisterOffsetXformParms();
}

}  // namespace Shapes
}  // namespace Vorn
