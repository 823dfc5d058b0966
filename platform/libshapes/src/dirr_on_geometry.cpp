// Smart directions on curves and faces.

#include "shapes/dirr_on_geometry.h"

#include <cstddef>
#include <vector>

#include "document/es.h"
#include "document/es_curves.h"
#include "document/rm.h"
#include "document/so.h"
#include "foundry/memory.h"
#include "foundry/registration_kit.h"
#include "geom.h"
#include "local_geometry.h"
#include "motion.h"
#include "shapes/dirr.h"
#include "shapes/entity.h"
#include "shapes/scalar.h"
#include "smart_internal.h"

namespace Vorn {

int DIRR_on_curve_parmsClassId = 0, DIRR_on_curve_at_point_parmsClassId = 0,
    DirectionOnParentCurveAtPointParmsClassId = 0, DIRR_on_surf_parmsClassId = 0,
    DirectionOnSurfaceAtPointParmsClassId = 0;
int& DIRR_on_curve_parms::ThisClassId = DIRR_on_curve_parmsClassId;
int& DIRR_on_curve_at_point_parms::ThisClassId = DIRR_on_curve_at_point_parmsClassId;
int& DirectionOnParentCurveAtPointParms::ThisClassId = DirectionOnParentCurveAtPointParmsClassId;
int& DIRR_on_surf_parms::ThisClassId = DIRR_on_surf_parmsClassId;
int& DirectionOnSurfaceAtPointParms::ThisClassId = DirectionOnSurfaceAtPointParmsClassId;
OM::AttributeId DIRR_on_curve_parms::curveAttId, DIRR_on_curve_parms::parameterAttId, DIRR_on_curve_parms::typeAttId,
    DIRR_on_curve_parms::flipAttId, DIRR_on_curve_parms::scalarAttId, DIRR_on_curve_at_point_parms::pointAttId,
    DIRR_on_surf_parms::faceAttId, DIRR_on_surf_parms::uvAttId, DIRR_on_surf_parms::typeAttId,
    DIRR_on_surf_parms::sectionAttId, DIRR_on_surf_parms::flipAttId, DIRR_on_surf_parms::uAttId,
    DIRR_on_surf_parms::vAttId, DirectionOnSurfaceAtPointParms::pointAttId;

#define DIRR_ON_CREATE(T) \
  OM::Object* T::Create(void* memory, int type, void* context) { return memory ? new (memory) T(type, context) : nullptr; }
DIRR_ON_CREATE(DIRR_on_curve_parms)
DIRR_ON_CREATE(DIRR_on_curve_at_point_parms)
DIRR_ON_CREATE(DirectionOnParentCurveAtPointParms)
DIRR_ON_CREATE(DIRR_on_surf_parms)
DIRR_ON_CREATE(DirectionOnSurfaceAtPointParms)
#undef DIRR_ON_CREATE

}  // namespace Vorn

using namespace Vorn;
using namespace Vorn::Shapes;

namespace {

bool PointOf(tag_t point, double p[3]) { return point && ES_ask_coordinates_of_point(point, p) == 0; }

// A direction's answer: it starts at at; its vector turns round when flipped.
void SetAnswer(const double at[3], logical flip, double point[3], double vector[3]) {
  Copy(at, point);
  if (flip)
    for (int i = 0; i < 3; ++i) vector[i] = -vector[i];
}

// Point and vector of a curve direction now; the parameter of an at-point
// one follows its point.
bool FollowCurve(DIRR_on_curve_parms* q, double point[3], double vector[3]) {
  CurveJet jet;
  double near[3], s = q->parameter;
  const bool atPoint = ParmsOfClass(q, DIRR_on_curve_at_point_parmsClassId);
  if (atPoint && !PointOf(static_cast<DIRR_on_curve_at_point_parms*>(q)->point, near)) return false;
  if (!atPoint && q->scalar && !ScalarValue(q->scalar, &s)) return false;
  if (!CurveJetAt(q->curve, atPoint ? near : nullptr, s, &jet, &s)) return false;
  bool ok = false;
  if (q->type == DIRR_ON_CURVE_normal) {
    double k[3];
    ok = CurveCurvatureVector(jet, k) && unit(k, kZeroLength, vector);
  } else {
    ok = CurveTangent(jet, vector);
  }
  if (!ok) return false;
  if ((atPoint || q->scalar) && q->parameter != s) OM_set_real(q, DIRR_on_curve_parms::parameterAttId, s);
  SetAnswer(jet.point, q->flip, point, vector);
  return true;
}

bool FollowSurface(DIRR_on_surf_parms* q, double point[3], double vector[3]) {
  EVM_surf_eval_data_s e{};
  double near[3], uv[2], from[2] = {q->uv[0], q->uv[1]};
  const bool atPoint = ParmsOfClass(q, DirectionOnSurfaceAtPointParmsClassId);
  if (atPoint && !PointOf(static_cast<DirectionOnSurfaceAtPointParms*>(q)->point, near)) return false;
  if (!atPoint && (q->u || q->v)) {
    // Scalars give normalised parameters.
    double n[2];
    if (!ScalarValue(q->u, &n[0]) || !ScalarValue(q->v, &n[1]) || !SurfaceParametersAt(q->face, n, from)) return false;
  }
  if (!SurfaceAt(q->face, atPoint ? near : nullptr, from, &e, uv)) return false;
  bool ok = false;
  if (q->type == DIRR_ON_SURF_normal) {
    ok = unit(e.normal, kZeroLength, vector);
  } else {
    double section[3], step[2];
    const bool sectional = q->type == DIRR_ON_SURF_sectional;
    if (sectional && !SectionVector(q->section, section)) return false;
    const int kind = sectional ? 2 : (q->type == DIRR_ON_SURF_iso_v ? 1 : 0);
    ok = SurfaceTangentDirection(e, kind, sectional ? section : nullptr, vector, step);
  }
  if (!ok) return false;
  if ((atPoint || q->u || q->v) && (q->uv[0] != uv[0] || q->uv[1] != uv[1])) {
    OM_set_real_elem(q, DIRR_on_surf_parms::uvAttId, 0, uv[0]);
    OM_set_real_elem(q, DIRR_on_surf_parms::uvAttId, 1, uv[1]);
  }
  SetAnswer(e.point, q->flip, point, vector);
  return true;
}

bool FollowOn(OM_object_t* parms, double point[3], double vector[3]) {
  if (ParmsOfClass(parms, DIRR_on_curve_parmsClassId))
    return FollowCurve(static_cast<DIRR_on_curve_parms*>(parms), point, vector);
  if (ParmsOfClass(parms, DIRR_on_surf_parmsClassId))
    return FollowSurface(static_cast<DIRR_on_surf_parms*>(parms), point, vector);
  return false;
}

int EvaluateOnDirection(tag_t so, OM_object_t* parms) {
  double p[3], v[3];
  if (!FollowOn(parms, p, v)) return SHAPES_ERR_degenerate;
  const double data[6] = {p[0], p[1], p[2], v[0], v[1], v[2]};
  return ES_edit_entity_data(so, data, 6);
}

// Curve or face first, then the point, then the section direction, then
// the scalars of the parameters.
int OnDirectionParents(tag_t, OM_object_t* parms, int, int* count, tag_t** parents) {
  if (ParmsOfClass(parms, DIRR_on_curve_parmsClassId)) {
    const auto* q = static_cast<const DIRR_on_curve_parms*>(parms);
    const tag_t point = ParmsOfClass(parms, DIRR_on_curve_at_point_parmsClassId)
                            ? static_cast<const DIRR_on_curve_at_point_parms*>(parms)->point
                            : 0;
    return ListParents({q->curve, point, q->scalar}, count, parents);
  }
  const auto* q = static_cast<const DIRR_on_surf_parms*>(parms);
  const tag_t point = ParmsOfClass(parms, DirectionOnSurfaceAtPointParmsClassId)
                          ? static_cast<const DirectionOnSurfaceAtPointParms*>(parms)->point
                          : 0;
  return ListParents({q->face, point, q->section, q->u, q->v}, count, parents);
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
constexpr auto kDirrOnAtt = &OM::MemberAttribute;
const OM::ClassAttributeStruct kOnCurveAtts[] = {
    kDirrOnAtt(&DIRR_on_curve_parmsClassId, &DIRR_on_curve_parms::curveAttId, "curve", 701,
               offsetof(DIRR_on_curve_parms, curve), 0, OM::AttTypeTag, 0),
    kDirrOnAtt(&DIRR_on_curve_parmsClassId, &DIRR_on_curve_parms::parameterAttId, "parameter", 702,
               offsetof(DIRR_on_curve_parms, parameter), 0, OM::AttTypeDouble, 0),
    kDirrOnAtt(&DIRR_on_curve_parmsClassId, &DIRR_on_curve_parms::typeAttId, "type", 703,
               offsetof(DIRR_on_curve_parms, type), 0, OM::AttTypeInt, 0),
    kDirrOnAtt(&DIRR_on_curve_parmsClassId, &DIRR_on_curve_parms::flipAttId, "flip", 704,
               offsetof(DIRR_on_curve_parms, flip), 0, OM::AttTypeLogical, 0),
    kDirrOnAtt(&DIRR_on_curve_parmsClassId, &DIRR_on_curve_parms::scalarAttId, "scalar", 705,
               offsetof(DIRR_on_curve_parms, scalar), 0, OM::AttTypeTag, 0),
};
const OM::ClassAttributeStruct kOnCurvePointAtts[] = {
    kDirrOnAtt(&DIRR_on_curve_at_point_parmsClassId, &DIRR_on_curve_at_point_parms::pointAttId, "point", 711,
               offsetof(DIRR_on_curve_at_point_parms, point), 0, OM::AttTypeTag, 0),
};
const OM::ClassAttributeStruct kOnSurfAtts[] = {
    kDirrOnAtt(&DIRR_on_surf_parmsClassId, &DIRR_on_surf_parms::faceAttId, "face", 731,
               offsetof(DIRR_on_surf_parms, face), 0, OM::AttTypeTag, 0),
    kDirrOnAtt(&DIRR_on_surf_parmsClassId, &DIRR_on_surf_parms::uvAttId, "uv", 732, offsetof(DIRR_on_surf_parms, uv),
               0, OM::AttTypeDouble, 2),
    kDirrOnAtt(&DIRR_on_surf_parmsClassId, &DIRR_on_surf_parms::typeAttId, "type", 733,
               offsetof(DIRR_on_surf_parms, type), 0, OM::AttTypeInt, 0),
    kDirrOnAtt(&DIRR_on_surf_parmsClassId, &DIRR_on_surf_parms::sectionAttId, "section", 734,
               offsetof(DIRR_on_surf_parms, section), 0, OM::AttTypeTag, 0),
    kDirrOnAtt(&DIRR_on_surf_parmsClassId, &DIRR_on_surf_parms::flipAttId, "flip", 735,
               offsetof(DIRR_on_surf_parms, flip), 0, OM::AttTypeLogical, 0),
    kDirrOnAtt(&DIRR_on_surf_parmsClassId, &DIRR_on_surf_parms::uAttId, "u", 736, offsetof(DIRR_on_surf_parms, u), 0,
               OM::AttTypeTag, 0),
    kDirrOnAtt(&DIRR_on_surf_parmsClassId, &DIRR_on_surf_parms::vAttId, "v", 737, offsetof(DIRR_on_surf_parms, v), 0,
               OM::AttTypeTag, 0),
};
const OM::ClassAttributeStruct kOnSurfPointAtts[] = {
    kDirrOnAtt(&DirectionOnSurfaceAtPointParmsClassId, &DirectionOnSurfaceAtPointParms::pointAttId, "point", 741,
               offsetof(DirectionOnSurfaceAtPointParms, point), 0, OM::AttTypeTag, 0),
};
#pragma GCC diagnostic pop

struct DirectionOnGeometryRegistration {
  static constexpr int kCount = 5;
  OM::ClassRegistrant* registrants[kCount] = {};
  DirectionOnGeometryRegistration() {
    static const char* const names[] = {"SHAPES", "Vorn::SHAPES"};
    const unsigned sub = OM::ClassFlagSubObject;
    const OM::PlatformClass classes[kCount] = {
        {"Vorn::DIRR_on_curve_parms", &DIRR_on_curve_parmsClassId, 700, sub, 5, kOnCurveAtts, "Vorn::OM::SubObject",
         DIRR_on_curve_parms::Create, DIRR_on_curve_parms::Size},
        {"Vorn::DIRR_on_curve_at_point_parms", &DIRR_on_curve_at_point_parmsClassId, 710, sub, 1, kOnCurvePointAtts,
         "Vorn::DIRR_on_curve_parms", DIRR_on_curve_at_point_parms::Create, DIRR_on_curve_at_point_parms::Size},
        {"Vorn::DirectionOnParentCurveAtPointParms", &DirectionOnParentCurveAtPointParmsClassId, 720, sub, 0, nullptr,
         "Vorn::DIRR_on_curve_at_point_parms", DirectionOnParentCurveAtPointParms::Create,
         DirectionOnParentCurveAtPointParms::Size},
        {"Vorn::DIRR_on_surf_parms", &DIRR_on_surf_parmsClassId, 730, sub, 7, kOnSurfAtts, "Vorn::OM::SubObject",
         DIRR_on_surf_parms::Create, DIRR_on_surf_parms::Size},
        {"Vorn::DirectionOnSurfaceAtPointParms", &DirectionOnSurfaceAtPointParmsClassId, 740, sub, 1, kOnSurfPointAtts,
         "Vorn::DIRR_on_surf_parms", DirectionOnSurfaceAtPointParms::Create, DirectionOnSurfaceAtPointParms::Size},
    };
    const SO_class_methods_t methods = {EvaluateOnDirection, OnDirectionParents, nullptr, nullptr};
    for (int i = 0; i < kCount; ++i) registrants[i] = OM::BuildRegistrant(classes[i], names, 1);
    SO_register_parms_class(DIRR_on_curve_parmsClassId, &methods);
    SO_register_parms_class(DIRR_on_surf_parmsClassId, &methods);
  }
  ~DirectionOnGeometryRegistration() {
    for (int i = kCount - 1; i >= 0; --i)
      if (registrants[i]) OM::ClassRegistrant::Destroy(registrants[i]);
  }
} g_direction_on_geometry_registration;

// A direction entity following the definition; 0 (the definition deleted)
// when it gives none now.
tag_t SmartOnDirection(tag_t owner, int update_option, OM_object_t* parms) {
  double p[3], v[3];
  const tag_t so = FollowOn(parms, p, v) ? DIRR_create_doubles(owner, update_option, p, v) : 0;
  return AdoptDefinition(so, parms, update_option);
}

DIRR_on_curve_parms* NewOnCurve(int cls, tag_t curve, tag_t scalar, int type, logical flip) {
  auto* q = static_cast<DIRR_on_curve_parms*>(OM_create_object(cls));
  OM_set_tag(q, DIRR_on_curve_parms::curveAttId, curve);
  OM_set_tag(q, DIRR_on_curve_parms::scalarAttId, scalar);
  OM_set_int(q, DIRR_on_curve_parms::typeAttId, type);
  OM_set_logical(q, DIRR_on_curve_parms::flipAttId, flip ? 1 : 0);
  return q;
}

DIRR_on_surf_parms* NewOnSurface(int cls, tag_t face, int type, tag_t section, logical flip) {
  auto* q = static_cast<DIRR_on_surf_parms*>(OM_create_object(cls));
  OM_set_tag(q, DIRR_on_surf_parms::faceAttId, face);
  OM_set_int(q, DIRR_on_surf_parms::typeAttId, type);
  OM_set_tag(q, DIRR_on_surf_parms::sectionAttId, section);
  OM_set_logical(q, DIRR_on_surf_parms::flipAttId, flip ? 1 : 0);
  return q;
}

bool IsCurveOrEdge(tag_t t) {
  const int type = RM_ask_entity_type(t);
  return type == RM_type_line || type == RM_type_arc || type == RM_type_conic || type == RM_type_spline ||
         RM_is_entity_an_edge(t);
}

// The first parent of the point's definition that passes the test.
tag_t FirstParentOfPoint(tag_t point, bool (*test)(tag_t)) {
  int n = 0;
  tag_t* parents = nullptr;
  if (!SO_is_so(point) || SO_ask_parent_tags(point, 4, &n, &parents) != 0) return 0;
  tag_t found = 0;
  for (int i = 0; i < n && !found; ++i)
    if (test(parents[i])) found = parents[i];
  SM_free(parents);
  return found;
}

}  // namespace

extern "C" {

tag_t DIRR_create_on_curve(tag_t owner, int update_option, tag_t curve, tag_t parameter, int type, logical flip) {
  if (!SCALAR_is_scalar(parameter)) return 0;
  return SmartOnDirection(owner, update_option, NewOnCurve(DIRR_on_curve_parmsClassId, curve, parameter, type, flip));
}

tag_t DIRR_create_on_curve_at_point(tag_t owner, int update_option, tag_t curve, tag_t point, int type,
                                    logical flip) {
  if (!point) return 0;
  DIRR_on_curve_parms* q = NewOnCurve(DirectionOnParentCurveAtPointParmsClassId, curve, 0, type, flip);
  OM_set_tag(q, DIRR_on_curve_at_point_parms::pointAttId, point);
  return SmartOnDirection(owner, update_option, q);
}

tag_t DIRR_create_direction_from_point_on_curve(tag_t owner, tag_t point, int update_option, logical tangent,
                                                logical flip) {
  const tag_t curve = FirstParentOfPoint(point, IsCurveOrEdge);
  if (!curve) return 0;
  return DIRR_create_on_curve_at_point(owner, update_option, curve, point,
                                       tangent ? DIRR_ON_CURVE_tangent : DIRR_ON_CURVE_normal, flip);
}

tag_t DIRR_create_on_surface_at_point(tag_t owner, int update_option, tag_t face, tag_t point, int type,
                                      tag_t section, logical flip) {
  if (!point || type < DIRR_ON_SURF_iso_u || type > DIRR_ON_SURF_sectional) return 0;
  DIRR_on_surf_parms* q = NewOnSurface(DirectionOnSurfaceAtPointParmsClassId, face, type, section, flip);
  OM_set_tag(q, DirectionOnSurfaceAtPointParms::pointAttId, point);
  return SmartOnDirection(owner, update_option, q);
}

tag_t DIRR_create_on_surface(tag_t owner, int update_option, tag_t face, tag_t u, tag_t v, int type, tag_t section,
                             logical flip) {
  if (!SCALAR_is_scalar(u) || !SCALAR_is_scalar(v) || type < DIRR_ON_SURF_iso_u || type > DIRR_ON_SURF_sectional)
    return 0;
  DIRR_on_surf_parms* q = NewOnSurface(DIRR_on_surf_parmsClassId, face, type, section, flip);
  OM_set_tag(q, DIRR_on_surf_parms::uAttId, u);
  OM_set_tag(q, DIRR_on_surf_parms::vAttId, v);
  return SmartOnDirection(owner, update_option, q);
}

tag_t DIRR_create_on_surf_at_point(tag_t point, tag_t face, int update_option) {
  if (!face) face = FirstParentOfPoint(point, [](tag_t t) -> bool { return ES_solid_is_a_face(t) != 0; });
  if (!face) return 0;
  return DIRR_create_on_surface_at_point(point, update_option, face, point, DIRR_ON_SURF_normal, 0, false);
}

int DIRR_ask_on_surface_type(tag_t direction) {
  OM_object_t* parms = direction ? SO_ask_parms(direction) : nullptr;
  return ParmsOfClass(parms, DIRR_on_surf_parmsClassId) ? static_cast<DIRR_on_surf_parms*>(parms)->type : -1;
}

tag_t DIRR_ask_curve_u_param_exp(tag_t direction) {
  const auto* q = DefinitionOf<DIRR_on_curve_parms>(direction);
  return q ? SCALAR_ask_exp(q->scalar) : 0;
}

int DIRR_ask_surf_uv_param_exp(tag_t direction, tag_t* u, tag_t* v) {
  const auto* q = DefinitionOf<DIRR_on_surf_parms>(direction);
  if (!q) return SHAPES_ERR_wrong_definition;
  if (!u || !v) return SHAPES_ERR_null_argument;
  *u = SCALAR_ask_exp(q->u);
  *v = SCALAR_ask_exp(q->v);
  return 0;
}

}  // extern "C"
