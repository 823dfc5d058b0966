// Xforms defined as a coordinate system moved by another xform.

#include <cmath>
#include <utility>
#include <vector>

#include "document/es.h"
#include "document/exp.h"
#include "document/so.h"
#include "foundry/containers.h"
#include "geom.h"
#include "motion.h"
#include "foundry/memory.h"
#include "shapes/offset.h"
#include "smart_internal.h"
#include "shapes/scalar.h"
#include "shapes/xform.h"

using Vorn::XFORM;
using Vorn::XFORM_offset_xform_parms;
using namespace Vorn::Shapes;

namespace {

// 4x4 placement of a coordinate system entity: columns X, Y, Z, origin.
bool CsysMatrix(tag_t csys, double* m) {
  Vorn::Math::Frame frame;
  // Both queries must succeed before m is written, so a failure leaves it untouched.
  if (ES_ask_csys_origin(csys, frame.origin) != 0 || ES_ask_matrix_values_of_entity(csys, frame.axes) != 0)
    return false;
  frame.placement().store(m);
  return true;
}

// The definition's inputs, read from its attributes or given to a creator.
struct OffsetInputs {
  // A zero tag means that the input is absent. Offset and ScalarPlacement skip absent offsets,
  // angles, scales and transforms, but always ask for csys.
  tag_t csys = 0;
  tag_t offset = 0;
  tag_t angles[3] = {0, 0, 0};
  tag_t scale = 0;
  tag_t xform = 0;
};

// Leaves out point0 and point1, which the definition stores but the placement is not computed
// from.
OffsetInputs InputsOf(const XFORM_offset_xform_parms* p) {
  OffsetInputs in;
  in.csys = p->csys;
  in.offset = p->offset;
  in.angles[0] = p->angle0, in.angles[1] = p->angle1, in.angles[2] = p->angle2;
  in.scale = p->scale;
  in.xform = p->xform;
  return in;
}

void MultiplyInto(const double* a, const double* b, double* out) {
  // The product is collected in a temporary so that out may be the same array as a or b, as the
  // callers here depend on.
  double t[16] = {};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 4; ++k) t[4 * i + j] += a[4 * i + k] * b[4 * k + j];
  for (int i = 0; i < 16; ++i) out[i] = t[i];
}

void Identity(double* m) {
  // Indices 0, 5, 10 and 15 are the diagonal of a 4x4 matrix.
  for (int i = 0; i < 16; ++i) m[i] = i % 5 == 0 ? 1.0 : 0.0;
}

// Rotation by degrees about axis 0 (X), 1 (Y) or 2 (Z).
void AxisRotation(int axis, double degrees, double* m) {
  Identity(m);
  const double a = degrees * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
  // The two other axes in cyclic order, which keeps each rotation right-handed. For axis 1 they
  // are i = 2 and j = 0, so 90 degrees about Y turns Z into X.
  const int i = (axis + 1) % 3, j = (axis + 2) % 3;
  m[4 * i + i] = c, m[4 * i + j] = -s;
  m[4 * j + i] = s, m[4 * j + j] = c;
}

// The placement the scalar offsets make in the reference system's frame:
// translation, then the three rotations of the moved frame, then the scale.
int ScalarPlacement(const OffsetInputs& in, double* m) {
  Identity(m);
  double v[3] = {0, 0, 0};
  if (in.offset)
    if (int code = OFFSET_ask_offset(in.offset, v)) return code;
  // Set before the rotations, which are multiplied on the right and so leave this column
  // unchanged.
  for (int i = 0; i < 3; ++i) m[4 * i + 3] = v[i];
  for (int axis = 0; axis < 3; ++axis) {
    if (!in.angles[axis]) continue;
    double degrees = 0;
    if (int code = SCALAR_ask_value(in.angles[axis], &degrees)) return code;
    double r[16];
    AxisRotation(axis, degrees, r);
    // Right multiplication turns about the axes as already moved: X first, then the new Y, then
    // the new Z. Changing the order of the loop would change the result whenever more than one
    // angle is given.
    MultiplyInto(m, r, m);
  }
  double s = 1.0;
  if (in.scale)
    if (int code = SCALAR_ask_value(in.scale, &s)) return code;
  // Also rejects NaN, for which the comparison is false.
  if (!(s > 0.0) || !std::isfinite(s)) return SHAPES_ERR_degenerate;
  // Scales the axes but not the translation: an offset of (1,0,0) with scale 2 still moves the
  // origin by 1.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m[4 * i + j] *= s;
  return 0;
}

// Multiplies coordinate system, scalar offsets and moving transform from left to right, so each
// works in the frame left by the one before. With a scalar scale of 2, a transform that shifts by
// 1 along X moves the result by 2 along the coordinate system's X.
int Offset(const OffsetInputs& in, double* origin, double* x, double* y, double* scale) {
  double t[16], l[16];
  if (!CsysMatrix(in.csys, t)) return SHAPES_ERR_not_csys;
  if (int code = ScalarPlacement(in, l)) return code;
  MultiplyInto(t, l, t);
  if (in.xform) {
    double o[16];
    if (int code = XFORM_ask_xform(in.xform, o)) return code;
    MultiplyInto(t, o, t);
  }
  double r[9];
  // Splits the combined matrix back into the stored form; the loop below reads X and Y from the
  // first two columns of r.
  if (!SplitRotation(t, r, scale)) return SHAPES_ERR_not_orthonormal;
  for (int i = 0; i < 3; ++i) {
    origin[i] = t[4 * i + 3];
    x[i] = r[3 * i];
    y[i] = r[3 * i + 1];
  }
  return 0;
}

// Solves before setting any attribute, so a failed evaluation keeps the previous placement.
int WriteOffset(XFORM* x, const OffsetInputs& in) {
  double origin[3], ux[3], uy[3], scale;
  if (int code = Offset(in, origin, ux, uy, &scale)) return code;
  SetReals(x, XFORM::originAttId, origin, 3);
  SetReals(x, XFORM::xDirectionAttId, ux, 3);
  SetReals(x, XFORM::yDirectionAttId, uy, 3);
  OM_set_real(x, XFORM::scaleAttId, scale);
  return 0;
}

// Callback for re-evaluation: it reads the input tags afresh from the definition, so changed
// scalars or a moved coordinate system take effect.
int EvaluateOffset(tag_t so, OM_object_t* parms) {
  XFORM* x = Find<XFORM>(so);
  const auto* p = static_cast<const XFORM_offset_xform_parms*>(parms);
  return x ? WriteOffset(x, InputsOf(p)) : SHAPES_ERR_not_xform;
}

// Reports every tag stored in the definition, including the two points that do not enter the
// computation.
int OffsetParents(tag_t, OM_object_t* parms, int, int* count, tag_t** parents) {
  const auto* p = static_cast<const XFORM_offset_xform_parms*>(parms);
  return ListParents({p->csys, p->point0, p->point1, p->xform, p->offset, p->angle0, p->angle1, p->angle2, p->scale},
                     count, parents);
}

// Makes a definition that belongs to no transform yet; the caller has to attach it.
XFORM_offset_xform_parms* NewParms(const OffsetInputs& in, tag_t point0, tag_t point1) {
  auto* p = static_cast<XFORM_offset_xform_parms*>(OM_create_object(Vorn::XFORM_offset_xform_parmsClassId));
  OM_set_tag(p, XFORM_offset_xform_parms::csysAttId, in.csys);
  OM_set_tag(p, XFORM_offset_xform_parms::point0AttId, point0);
  OM_set_tag(p, XFORM_offset_xform_parms::point1AttId, point1);
  OM_set_tag(p, XFORM_offset_xform_parms::xformAttId, in.xform);
  OM_set_tag(p, XFORM_offset_xform_parms::offsetAttId, in.offset);
  OM_set_tag(p, XFORM_offset_xform_parms::angle0AttId, in.angles[0]);
  OM_set_tag(p, XFORM_offset_xform_parms::angle1AttId, in.angles[1]);
  OM_set_tag(p, XFORM_offset_xform_parms::angle2AttId, in.angles[2]);
  OM_set_tag(p, XFORM_offset_xform_parms::scaleAttId, in.scale);
  return p;
}

}  // namespace

namespace Vorn {

void XFORM_offset_xform_parms::ModifyParmsForPartModuleExpatriate(OM_tag_map*, FEATURE_RECORD*) {}

// Refills this definition from the one on source_xform, translating tags through the map. If the
// source has no definition, or one of an unrelated class, nothing is changed.
void XFORM_offset_xform_parms::ModifyParmsForPartModuleRepatriate(tag_t source_xform, OM_tag_map* map) {
  const auto* source = static_cast<const XFORM_offset_xform_parms*>(SO_ask_parms(source_xform));
  if (!source || !OM_is_subclass(OM_ask_object_class(source), ThisClassId)) return;
  // A tag without a map entry is kept as it is, and zero stays zero. With an entry from 40 to 90,
  // the tag 40 becomes 90 while 41 remains 41.
  const auto mapped = [map](tag_t t) {
    const tag_t m = map && t ? OM_lookup_in_tag_map(map, t) : NULL_TAG;
    return m ? m : t;
  };
  OM_set_tag(this, csysAttId, mapped(source->csys));
  OM_set_tag(this, xformAttId, mapped(source->xform));
  OM_set_tag(this, offsetAttId, mapped(source->offset));
  OM_set_tag(this, angle0AttId, mapped(source->angle0));
  OM_set_tag(this, angle1AttId, mapped(source->angle1));
  OM_set_tag(this, angle2AttId, mapped(source->angle2));
  OM_set_tag(this, scaleAttId, mapped(source->scale));
}

int XFORM_offset_xform_parms::AskExpressions(EXP_expression*** expressions, char*** names, int* count) {
  // Cleared first, so the caller gets an empty result on the early return below.
  if (expressions) *expressions = nullptr;
  if (names) *names = nullptr;
  if (count) *count = 0;
  std::vector<std::pair<tag_t, const char*>> found;
  // An offset defined in some other way has no scalars per axis and adds nothing.
  if (const auto* three = DefinitionOf<OFFSET_three_scalars_parms>(offset)) {
    const tag_t scalars[3] = {three->x, three->y, three->z};
    static const char* const kNames[3] = {"X", "Y", "Z"};
    // Scalars without an expression are skipped, so a position in the result does not identify an
    // input; the name does. If just Y and Angle Z have expressions, the count is 2 and the names
    // are "Y" and "Angle Z".
    for (int i = 0; i < 3; ++i)
      if (const tag_t e = SCALAR_ask_exp(scalars[i])) found.emplace_back(e, kNames[i]);
  }
  const tag_t angles[3] = {angle0, angle1, angle2};
  static const char* const kAngleNames[3] = {"Angle X", "Angle Y", "Angle Z"};
  for (int i = 0; i < 3; ++i)
    if (const tag_t e = angles[i] ? SCALAR_ask_exp(angles[i]) : 0) found.emplace_back(e, kAngleNames[i]);
  // Needs all three outputs before allocating, since the arrays are of no use without their count.
  if (found.empty() || !expressions || !names || !count) return 0;
  *expressions = static_cast<EXP_expression**>(SM_alloc(found.size() * sizeof(EXP_expression*)));
  *names = static_cast<char**>(SM_alloc(found.size() * sizeof(char*)));
  // The arrays and the copied names pass to the caller; the expression objects themselves are not
  // copied.
  for (size_t i = 0; i < found.size(); ++i) {
    (*expressions)[i] = static_cast<EXP_expression*>(TAG_ask_pointer_of_tag(found[i].first));
    (*names)[i] = SM_string_copy(found[i].second);
  }
  *count = static_cast<int>(found.size());
  return 0;
}

namespace Shapes {

void RegisterOffsetXformParms() {
  const SO_class_methods_t methods = {EvaluateOffset, OffsetParents, nullptr, nullptr};
  SO_register_parms_class(XFORM_offset_xform_parmsClassId, &methods);
}

}  // namespace Shapes
}  // namespace Vorn

extern "C" {

// Checks the optional inputs, solves the placement, creates the transform and attaches the
// definition last. Any failure returns NULL_TAG before a definition is made.
tag_t XFORM_create_offset_xform(tag_t owner, int update_option, tag_t csys, tag_t point0, tag_t offset,
                                const tag_t angles[3], tag_t scale, tag_t point1, tag_t offset_xform) {
  OffsetInputs in;
  in.csys = csys;
  in.offset = offset;
  // A null angles array counts as three absent angles.
  for (int i = 0; i < 3; ++i) in.angles[i] = angles ? angles[i] : 0;
  in.scale = scale;
  in.xform = offset_xform;
  // Optional inputs are checked by kind only when given, so zero stays valid as absent.
  if (offset && !OFFSET_is_offset(offset)) return NULL_TAG;
  for (tag_t t : {in.angles[0], in.angles[1], in.angles[2], scale})
    if (t && !SCALAR_is_scalar(t)) return NULL_TAG;
  if (offset_xform && !XFORM_is_xform(offset_xform)) return NULL_TAG;
  double origin[3], ux[3], uy[3], s;
  if (Offset(in, origin, ux, uy, &s) != 0) return NULL_TAG;
  const tag_t tag = XFORM_create_doubles(owner, update_option, origin, ux, uy, s);
  if (tag == NULL_TAG) return NULL_TAG;
  XFORM* x = Find<XFORM>(tag);
  OM_set_pointer(x, XFORM::parmsAttId, NewParms(in, point0, point1));
  OM_set_int(x, XFORM::soOptionAttId, update_option);
  return tag;
}

// Replaces the whole definition with one made of csys and offset_xform; earlier scalar offsets,
// angles, scale and points are not carried over.
int XFORM_offset_xform_set_definition(tag_t xform, int update_option, tag_t csys, tag_t offset_xform,
                                      logical) {
  XFORM* x = Find<XFORM>(xform);
  if (!x) return SHAPES_ERR_not_xform;
  OffsetInputs in;
  in.csys = csys;
  in.xform = offset_xform;
  double origin[3], ux[3], uy[3], s;
  // A trial run whose results are dropped: a failure here returns before the old definition has
  // been replaced.
  if (int code = Offset(in, origin, ux, uy, &s)) return code;
  SO_set_parms(xform, NewParms(in, NULL_TAG, NULL_TAG));
  OM_set_int(x, XFORM::soOptionAttId, update_option);
  return WriteOffset(x, in);
}

}  // extern "C"
