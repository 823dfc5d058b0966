// Xforms defined as a coordinate system moved by another xform.

#include <cmath>

#include "document/es.h"
#include "document/so.h"
#include "foundry/containers.h"
#include "geom.h"
#include "motion.h"
#include "shapes/xform.h"

using Vorn::XFORM;
using Vorn::XFORM_offset_xform_parms;
using namespace Vorn::Shapes;

namespace {

// 4x4 placement of a coordinate system entity: columns X, Y, Z, origin.
bool CsysMatrix(tag_t csys, double* m) {
  double origin[3], rows[9];
  if (ES_ask_csys_origin(csys, origin) != 0 || ES_ask_matrix_values_of_entity(csys, rows) != 0) return false;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) m[4 * r + c] = rows[3 * c + r];
    m[4 * r + 3] = origin[r];
  }
  m[12] = m[13] = m[14] = 0.0;
  m[15] = 1.0;
  return true;
}

int Offset(tag_t csys, tag_t offset_xform, double* origin, double* x, double* y, double* scale) {
  double c[16], o[16], t[16] = {};
  if (!CsysMatrix(csys, c)) return SHAPES_ERR_not_csys;
  if (int code = XFORM_ask_xform(offset_xform, o)) return code;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 4; ++k) t[4 * i + j] += c[4 * i + k] * o[4 * k + j];
  double r[9];
  if (!SplitRotation(t, r, scale)) return SHAPES_ERR_not_orthonormal;
  for (int i = 0; i < 3; ++i) {
    origin[i] = t[4 * i + 3];
    x[i] = r[3 * i];
    y[i] = r[3 * i + 1];
  }
  return 0;
}

int WriteOffset(XFORM* x, tag_t csys, tag_t offset_xform) {
  double origin[3], ux[3], uy[3], scale;
  if (int code = Offset(csys, offset_xform, origin, ux, uy, &scale)) return code;
  SetReals(x, XFORM::originAttId, origin, 3);
  SetReals(x, XFORM::xDirectionAttId, ux, 3);
  SetReals(x, XFORM::yDirectionAttId, uy, 3);
  OM_set_real(x, XFORM::scaleAttId, scale);
  return 0;
}

int EvaluateOffset(tag_t so, OM_object_t* parms) {
  XFORM* x = Find<XFORM>(so);
  const auto* p = static_cast<const XFORM_offset_xform_parms*>(parms);
  return x ? WriteOffset(x, p->csys, p->xform) : SHAPES_ERR_not_xform;
}

int OffsetParents(tag_t, OM_object_t* parms, int, int* count, tag_t** parents) {
  const auto* p = static_cast<const XFORM_offset_xform_parms*>(parms);
  return ListParents({p->csys, p->point0, p->point1, p->xform}, count, parents);
}

XFORM_offset_xform_parms* NewParms(tag_t csys, tag_t point0, tag_t point1, tag_t offset_xform) {
  auto* p = static_cast<XFORM_offset_xform_parms*>(OM_create_object(Vorn::XFORM_offset_xform_parmsClassId));
  OM_set_tag(p, XFORM_offset_xform_parms::csysAttId, csys);
  OM_set_tag(p, XFORM_offset_xform_parms::point0AttId, point0);
  OM_set_tag(p, XFORM_offset_xform_parms::point1AttId, point1);
  OM_set_tag(p, XFORM_offset_xform_parms::xformAttId, offset_xform);
  return p;
}

}  // namespace

namespace Vorn {

void XFORM_offset_xform_parms::ModifyParmsForPartModuleExpatriate(OM_tag_map*, FEATURE_RECORD*) {}

void XFORM_offset_xform_parms::ModifyParmsForPartModuleRepatriate(tag_t source_xform, OM_tag_map* map) {
  const auto* source = static_cast<const XFORM_offset_xform_parms*>(SO_ask_parms(source_xform));
  if (!source || !OM_is_subclass(OM_ask_object_class(source), ThisClassId)) return;
  const auto mapped = [map](tag_t t) {
    const tag_t m = map && t ? OM_lookup_in_tag_map(map, t) : NULL_TAG;
    return m ? m : t;
  };
  OM_set_tag(this, csysAttId, mapped(source->csys));
  OM_set_tag(this, xformAttId, mapped(source->xform));
}

int XFORM_offset_xform_parms::AskExpressions(EXP_expression*** expressions, char*** names, int* count) {
  if (expressions) *expressions = nullptr;
  if (names) *names = nullptr;
  if (count) *count = 0;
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

tag_t XFORM_create_offset_xform(tag_t owner, int update_option, tag_t csys, tag_t point0, tag_t offset,
                                const tag_t angles[3], tag_t scale, tag_t point1, tag_t offset_xform) {
  if (offset || scale || (angles && (angles[0] || angles[1] || angles[2]))) return NULL_TAG;
  double origin[3], ux[3], uy[3], s;
  if (Offset(csys, offset_xform, origin, ux, uy, &s) != 0) return NULL_TAG;
  const tag_t tag = XFORM_create_doubles(owner, update_option, origin, ux, uy, s);
  if (tag == NULL_TAG) return NULL_TAG;
  XFORM* x = Find<XFORM>(tag);
  OM_set_pointer(x, XFORM::parmsAttId, NewParms(csys, point0, point1, offset_xform));
  OM_set_int(x, XFORM::soOptionAttId, update_option);
  return tag;
}

int XFORM_offset_xform_set_definition(tag_t xform, int update_option, tag_t csys, tag_t offset_xform,
                                      logical) {
  XFORM* x = Find<XFORM>(xform);
  if (!x) return SHAPES_ERR_not_xform;
  double origin[3], ux[3], uy[3], s;
  if (int code = Offset(csys, offset_xform, origin, ux, uy, &s)) return code;
  SO_set_parms(xform, NewParms(csys, NULL_TAG, NULL_TAG, offset_xform));
  OM_set_int(x, XFORM::soOptionAttId, update_option);
  return WriteOffset(x, csys, offset_xform);
}

}  // extern "C"
