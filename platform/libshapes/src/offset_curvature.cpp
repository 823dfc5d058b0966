// Curvature and flow objects of curves and faces.

#include "shapes/offset_curvature.h"

#include <cstddef>
#include <vector>

#include "document/es.h"
#include "document/es_curves.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/so.h"
#include "document/update.h"
#include "foundry/memory.h"
#include "foundry/registration_kit.h"
#include "geom.h"
#include "local_geometry.h"
#include "motion.h"
#include "shapes/entity.h"
#include "smart_internal.h"

namespace Vorn {

// Four definitions for curves and four for faces: curvature or flow, each by parameter or at a
// point. All ids are 0 until the registration at the end of the anonymous namespace builds the
// classes.
int OFFSET_curve_cvtr_parmsClassId = 0, OFFSET_curve_dcvtr_parmsClassId = 0,
    OffsetCurveCurvatureAtPointParmsClassId = 0, OffsetCurveDCurvatureAtPointParmsClassId = 0,
    OFFSET_surf_cvtr_parmsClassId = 0, OFFSET_surf_dcvtr_parmsClassId = 0,
    OffsetSurfaceCurvatureAtPointParmsClassId = 0, OffsetSurfaceDCurvatureAtPointParmsClassId = 0;
int& OFFSET_curve_cvtr_parms::ThisClassId = OFFSET_curve_cvtr_parmsClassId;
int& OFFSET_curve_dcvtr_parms::ThisClassId = OFFSET_curve_dcvtr_parmsClassId;
int& OffsetCurveCurvatureAtPointParms::ThisClassId = OffsetCurveCurvatureAtPointParmsClassId;
int& OffsetCurveDCurvatureAtPointParms::ThisClassId = OffsetCurveDCurvatureAtPointParmsClassId;
int& OFFSET_surf_cvtr_parms::ThisClassId = OFFSET_surf_cvtr_parmsClassId;
int& OFFSET_surf_dcvtr_parms::ThisClassId = OFFSET_surf_dcvtr_parmsClassId;
int& OffsetSurfaceCurvatureAtPointParms::ThisClassId = OffsetSurfaceCurvatureAtPointParmsClassId;
int& OffsetSurfaceDCurvatureAtPointParms::ThisClassId = OffsetSurfaceDCurvatureAtPointParmsClassId;
// The flow and at-point classes add no ids for curve, parameter, face, uv, direction type or
// section. They derive from the plain classes and are written through the ids of those; only the
// point has an id per at-point class.
OM::AttributeId OFFSET_curve_cvtr_parms::curveAttId, OFFSET_curve_cvtr_parms::parameterAttId,
    OffsetCurveCurvatureAtPointParms::pointAttId, OffsetCurveDCurvatureAtPointParms::pointAttId,
    OFFSET_surf_cvtr_parms::faceAttId, OFFSET_surf_cvtr_parms::uvAttId, OFFSET_surf_cvtr_parms::directionTypeAttId,
    OFFSET_surf_cvtr_parms::sectionAttId, OffsetSurfaceCurvatureAtPointParms::pointAttId,
    OffsetSurfaceDCurvatureAtPointParms::pointAttId;

// Stamps out the same factory for each definition class: construct in the given memory, or return
// null when there is none.
#define CVTR_CREATE(T) \
  OM::Object* T::Create(void* memory, int type, void* context) { return memory ? new (memory) T(type, context) : nullptr; }
CVTR_CREATE(OFFSET_curve_cvtr_parms)
CVTR_CREATE(OFFSET_curve_dcvtr_parms)
CVTR_CREATE(OffsetCurveCurvatureAtPointParms)
CVTR_CREATE(OffsetCurveDCurvatureAtPointParms)
CVTR_CREATE(OFFSET_surf_cvtr_parms)
CVTR_CREATE(OFFSET_surf_dcvtr_parms)
CVTR_CREATE(OffsetSurfaceCurvatureAtPointParms)
CVTR_CREATE(OffsetSurfaceDCurvatureAtPointParms)
#undef CVTR_CREATE

// The entity of a curvature or flow object, recomputed by the update.
int CurvatureObjectClassId = 0;
// Adds no data to its base. Having a class id of its own is what lets the registration attach
// UpdateCvtr and CvtrUpdateParents to these entities alone.
class CurvatureObject : public RM_displayable_entity {
 public:
  static OM::Object* Create(void* memory, int type, void* context) {
    return memory ? new (memory) CurvatureObject(type, context) : nullptr;
  }
  static size_t Size(void*) { return sizeof(CurvatureObject); }

 protected:
  // Protected, so outside code has to go through Create.
  CurvatureObject(int memoryType, void* context) : RM_displayable_entity(memoryType, context) {}
};

}  // namespace Vorn

using namespace Vorn;
using namespace Vorn::Shapes;

namespace {

// The point an at-point definition is taken at, 0 for the others.
tag_t CvtrAtPoint(const OM_object_t* parms) {
  // The point field is declared separately in each of the four at-point classes, with no common
  // base holding it, so each class needs its own test and cast.
  if (ParmsOfClass(parms, OffsetCurveCurvatureAtPointParmsClassId))
    return static_cast<const OffsetCurveCurvatureAtPointParms*>(parms)->point;
  if (ParmsOfClass(parms, OffsetCurveDCurvatureAtPointParmsClassId))
    return static_cast<const OffsetCurveDCurvatureAtPointParms*>(parms)->point;
  if (ParmsOfClass(parms, OffsetSurfaceCurvatureAtPointParmsClassId))
    return static_cast<const OffsetSurfaceCurvatureAtPointParms*>(parms)->point;
  if (ParmsOfClass(parms, OffsetSurfaceDCurvatureAtPointParmsClassId))
    return static_cast<const OffsetSurfaceDCurvatureAtPointParms*>(parms)->point;
  return 0;
}

// For a definition by parameter this succeeds and leaves near unset, so near may be read only when
// atPoint is true. It fails only when there is a point whose coordinates cannot be had.
bool CvtrNear(const OM_object_t* parms, double near[3], bool* atPoint) {
  const tag_t point = CvtrAtPoint(parms);
  *atPoint = point != 0;
  return !point || ES_ask_coordinates_of_point(point, near) == 0;
}

bool CurveValue(OFFSET_curve_cvtr_parms* q, double point[3], double vector[3]) {
  // s goes in as the stored parameter and comes back as the one the jet was taken at. For an
  // at-point definition the stored value is just the starting parameter handed over with the
  // point.
  double near[3], s = q->parameter;
  bool atPoint = false;
  CurveJet jet;
  if (!CvtrNear(q, near, &atPoint) || !CurveJetAt(q->curve, atPoint ? near : nullptr, s, &jet, &s)) return false;
  // True for the at-point flow class as well, since that derives from this one. The same jet
  // serves both results.
  const bool flow = ParmsOfClass(q, OFFSET_curve_dcvtr_parmsClassId);
  if (!(flow ? CurveCurvatureRate(jet, vector) : CurveCurvatureVector(jet, vector))) return false;
  // Stores the parameter found for the point, so the next evaluation starts from it. The
  // comparison avoids writing to the definition when nothing moved, and a failed computation has
  // already returned and leaves the old parameter.
  if (atPoint && q->parameter != s) OM_set_real(q, OFFSET_curve_cvtr_parms::parameterAttId, s);
  Copy(jet.point, point);
  return true;
}

// Normal curvature at (u, v) along the definition's direction.
bool SurfaceCurvatureAt(tag_t face, const double uv[2], int directionType, const double* section,
                        EVM_surf_eval_data_s* e, double* kappa, double step[2]) {
  double t[3];
  if (!SurfaceAt(face, nullptr, uv, e, nullptr)) return false;
  // Types 1 and 2 pass through and everything else becomes 0, so a stored type outside the range
  // still has a defined meaning.
  const int kind = directionType == 1 ? 1 : (directionType == 2 ? 2 : 0);
  // Fills step, the change in (u, v) that goes with the chosen direction. The curvature is
  // measured along it, and SurfaceValue uses it again to move to the neighbouring samples.
  if (!SurfaceTangentDirection(*e, kind, section, t, step)) return false;
  *kappa = NormalCurvature(*e, step);
  return true;
}

// Finds the place on the face, takes the normal curvature there, turns it into a rate for the flow
// classes, and returns the surface point with the face normal scaled by the result.
bool SurfaceValue(OFFSET_surf_cvtr_parms* q, double point[3], double vector[3]) {
  double near[3], uv[2] = {q->uv[0], q->uv[1]}, section[3];
  bool atPoint = false;
  if (!CvtrNear(q, near, &atPoint)) return false;
  EVM_surf_eval_data_s e{};
  // Only an at-point definition searches: uv is replaced by the position found for the point, with
  // the stored pair as the start. Otherwise uv keeps the stored pair.
  if (atPoint && !SurfaceAt(q->face, near, q->uv, &e, uv)) return false;
  const bool sectional = q->directionType == 2;
  // The section is read for direction type 2 alone. For the other types the array stays unset,
  // which is why the calls below pass null in its place.
  if (sectional && !SectionVector(q->section, section)) return false;
  double kappa = 0.0, step[2];
  if (!SurfaceCurvatureAt(q->face, uv, q->directionType, sectional ? section : nullptr, &e, &kappa, step))
    return false;
  // Plain curvature is used as it is; the flow classes replace it with its rate of change.
  double value = kappa;
  if (ParmsOfClass(q, OFFSET_surf_dcvtr_parmsClassId)) {
    // Central difference along the direction, a small length either side.
    const double h = 1e-3;
    double k[2];
    for (int side = 0; side < 2; ++side) {
      // Side 0 lies behind and side 1 ahead, so the difference is positive when curvature grows
      // along the direction.
      const double sign = side ? 1.0 : -1.0;
      // With uv (0.5, 0.5) and step (2, 0) the samples are taken at u = 0.498 and u = 0.502, both
      // at v = 0.5.
      const double at[2] = {uv[0] + sign * h * step[0], uv[1] + sign * h * step[1]};
      // Each sample has its own evaluation data, so e still describes the centre when the point
      // and normal are taken from it below.
      EVM_surf_eval_data_s f{};
      double unused[2];
      // Each sample works out the direction afresh at its own position and discards the step. If
      // either one fails the whole value fails; there is no one-sided fallback.
      if (!SurfaceCurvatureAt(q->face, at, q->directionType, sectional ? section : nullptr, &f, &k[side], unused))
        return false;
    }
    value = (k[1] - k[0]) / (2 * h);
  }
  // The position found is kept as the start for the next evaluation. It is written after the last
  // step that can fail, and only if it changed.
  if (atPoint && (q->uv[0] != uv[0] || q->uv[1] != uv[1])) {
    OM_set_real_elem(q, OFFSET_surf_cvtr_parms::uvAttId, 0, uv[0]);
    OM_set_real_elem(q, OFFSET_surf_cvtr_parms::uvAttId, 1, uv[1]);
  }
  Copy(e.point, point);
  // The sign of the curvature decides the side: value -0.5 with normal (0, 0, 1) gives (0, 0,
  // -0.5).
  for (int i = 0; i < 3; ++i) vector[i] = value * e.normal[i];
  return true;
}

// Two tests are enough for eight classes because the flow and at-point classes derive from these
// two. CurveValue and SurfaceValue sort out the variants themselves. A definition of another class
// gives false.
bool CvtrValue(OM_object_t* parms, double point[3], double vector[3]) {
  if (ParmsOfClass(parms, OFFSET_curve_cvtr_parmsClassId))
    return CurveValue(static_cast<OFFSET_curve_cvtr_parms*>(parms), point, vector);
  if (ParmsOfClass(parms, OFFSET_surf_cvtr_parmsClassId))
    return SurfaceValue(static_cast<OFFSET_surf_cvtr_parms*>(parms), point, vector);
  return false;
}

// Writes six numbers, the point first and then the vector, which is the layout OFFSET_ask_cvtr
// reads back. A value that fails or is not finite returns before the write, so the entity keeps
// its former data.
int EvaluateCvtr(tag_t so, OM_object_t* parms) {
  double p[3], v[3];
  if (!CvtrValue(parms, p, v) || !Finite(v, 3)) return SHAPES_ERR_degenerate;
  const double data[6] = {p[0], p[1], p[2], v[0], v[1], v[2]};
  return ES_edit_entity_data(so, data, 6);
}

// Curve or face first, then the point, then the section direction.
int CvtrParents(tag_t, OM_object_t* parms, int, int* count, tag_t** parents) {
  // This is 0 for a definition by parameter, and the section of a face definition may be 0 too.
  // Both are handed to ListParents as they stand.
  const tag_t point = CvtrAtPoint(parms);
  if (ParmsOfClass(parms, OFFSET_curve_cvtr_parmsClassId))
    return ListParents({static_cast<const OFFSET_curve_cvtr_parms*>(parms)->curve, point}, count, parents);
  // Cast without a test: these methods are registered for the curve and the face definitions, and
  // the curve ones have returned above.
  const auto* q = static_cast<const OFFSET_surf_cvtr_parms*>(parms);
  return ListParents({q->face, point, q->section}, count, parents);
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// A short name for the rows below. Taking the address with auto compiles only while
// MemberAttribute has a single overload.
constexpr auto kCvtrAtt = &OM::MemberAttribute;
// These two rows serve the whole curve family, as the derived classes are registered with this one
// as their ancestor and list no more than their own point.
const OM::ClassAttributeStruct kCurveCvtrAtts[] = {
    kCvtrAtt(&OFFSET_curve_cvtr_parmsClassId, &OFFSET_curve_cvtr_parms::curveAttId, "curve", 751,
             offsetof(OFFSET_curve_cvtr_parms, curve), 0, OM::AttTypeTag, 0),
    kCvtrAtt(&OFFSET_curve_cvtr_parmsClassId, &OFFSET_curve_cvtr_parms::parameterAttId, "parameter", 752,
             offsetof(OFFSET_curve_cvtr_parms, parameter), 0, OM::AttTypeDouble, 0),
};
const OM::ClassAttributeStruct kCurveCvtrPointAtts[] = {
    kCvtrAtt(&OffsetCurveCurvatureAtPointParmsClassId, &OffsetCurveCurvatureAtPointParms::pointAttId, "point", 761,
             offsetof(OffsetCurveCurvatureAtPointParms, point), 0, OM::AttTypeTag, 0),
};
const OM::ClassAttributeStruct kCurveDcvtrPointAtts[] = {
    kCvtrAtt(&OffsetCurveDCurvatureAtPointParmsClassId, &OffsetCurveDCurvatureAtPointParms::pointAttId, "point", 766,
             offsetof(OffsetCurveDCurvatureAtPointParms, point), 0, OM::AttTypeTag, 0),
};
// The last number in a row is 2 for the uv pair and 0 for the fields holding a single value. The
// row count must match the 4 in the class table.
const OM::ClassAttributeStruct kSurfCvtrAtts[] = {
    kCvtrAtt(&OFFSET_surf_cvtr_parmsClassId, &OFFSET_surf_cvtr_parms::faceAttId, "face", 771,
             offsetof(OFFSET_surf_cvtr_parms, face), 0, OM::AttTypeTag, 0),
    kCvtrAtt(&OFFSET_surf_cvtr_parmsClassId, &OFFSET_surf_cvtr_parms::uvAttId, "uv", 772,
             offsetof(OFFSET_surf_cvtr_parms, uv), 0, OM::AttTypeDouble, 2),
    kCvtrAtt(&OFFSET_surf_cvtr_parmsClassId, &OFFSET_surf_cvtr_parms::directionTypeAttId, "direction_type", 773,
             offsetof(OFFSET_surf_cvtr_parms, directionType), 0, OM::AttTypeInt, 0),
    kCvtrAtt(&OFFSET_surf_cvtr_parmsClassId, &OFFSET_surf_cvtr_parms::sectionAttId, "section", 774,
             offsetof(OFFSET_surf_cvtr_parms, section), 0, OM::AttTypeTag, 0),
};
const OM::ClassAttributeStruct kSurfCvtrPointAtts[] = {
    kCvtrAtt(&OffsetSurfaceCurvatureAtPointParmsClassId, &OffsetSurfaceCurvatureAtPointParms::pointAttId, "point",
             781, offsetof(OffsetSurfaceCurvatureAtPointParms, point), 0, OM::AttTypeTag, 0),
};
const OM::ClassAttributeStruct kSurfDcvtrPointAtts[] = {
    kCvtrAtt(&OffsetSurfaceDCurvatureAtPointParmsClassId, &OffsetSurfaceDCurvatureAtPointParms::pointAttId, "point",
             786, offsetof(OffsetSurfaceDCurvatureAtPointParms, point), 0, OM::AttTypeTag, 0),
};
#pragma GCC diagnostic pop

// Returns 0 even when the evaluation fails, and records the failure on the object by marking it
// out of date. A later evaluation that succeeds clears the mark. An object that is not smart is
// left untouched.
int UpdateCvtr(tag_t object) {
  if (!SO_is_so(object)) return 0;
  const int code = SO_evaluate(object);
  RM_set_out_of_date_state(object, code != 0);
  return 0;
}

// The outputs are cleared first, so an object that is not smart reports an empty list and not
// whatever the caller's variables held.
int CvtrUpdateParents(tag_t object, int* count, tag_t** parents) {
  *count = 0;
  *parents = nullptr;
  return SO_is_so(object) ? SO_ask_parent_tags(object, 0, count, parents) : 0;
}

// Does its work through the one global object below: the constructor registers at start-up and the
// destructor removes the classes at shutdown.
struct CurvatureRegistration {
  // Sizes both the class table and the registrant array. A class added to the table needs this
  // raised.
  static constexpr int kCount = 9;
  OM::ClassRegistrant* registrants[kCount] = {};
  CurvatureRegistration() {
    static const char* const names[] = {"SHAPES", "Vorn::SHAPES"};
    const unsigned sub = OM::ClassFlagSubObject;
    // Rows name their base class by string, and each base made here stands above the classes
    // derived from it. Keep that order when adding a row.
    const OM::PlatformClass classes[kCount] = {
        {"Vorn::CurvatureObject", &CurvatureObjectClassId, 745, 0, 0, nullptr, "Vorn::RM_displayable_entity",
         CurvatureObject::Create, CurvatureObject::Size},
        {"Vorn::OFFSET_curve_cvtr_parms", &OFFSET_curve_cvtr_parmsClassId, 750, sub, 2, kCurveCvtrAtts,
         "Vorn::OM::SubObject", OFFSET_curve_cvtr_parms::Create, OFFSET_curve_cvtr_parms::Size},
        {"Vorn::OFFSET_curve_dcvtr_parms", &OFFSET_curve_dcvtr_parmsClassId, 755, sub, 0, nullptr,
         "Vorn::OFFSET_curve_cvtr_parms", OFFSET_curve_dcvtr_parms::Create, OFFSET_curve_dcvtr_parms::Size},
        {"Vorn::OffsetCurveCurvatureAtPointParms", &OffsetCurveCurvatureAtPointParmsClassId, 760, sub, 1,
         kCurveCvtrPointAtts, "Vorn::OFFSET_curve_cvtr_parms", OffsetCurveCurvatureAtPointParms::Create,
         OffsetCurveCurvatureAtPointParms::Size},
        {"Vorn::OffsetCurveDCurvatureAtPointParms", &OffsetCurveDCurvatureAtPointParmsClassId, 765, sub, 1,
         kCurveDcvtrPointAtts, "Vorn::OFFSET_curve_dcvtr_parms", OffsetCurveDCurvatureAtPointParms::Create,
         OffsetCurveDCurvatureAtPointParms::Size},
        {"Vorn::OFFSET_surf_cvtr_parms", &OFFSET_surf_cvtr_parmsClassId, 770, sub, 4, kSurfCvtrAtts,
         "Vorn::OM::SubObject", OFFSET_surf_cvtr_parms::Create, OFFSET_surf_cvtr_parms::Size},
        {"Vorn::OFFSET_surf_dcvtr_parms", &OFFSET_surf_dcvtr_parmsClassId, 775, sub, 0, nullptr,
         "Vorn::OFFSET_surf_cvtr_parms", OFFSET_surf_dcvtr_parms::Create, OFFSET_surf_dcvtr_parms::Size},
        {"Vorn::OffsetSurfaceCurvatureAtPointParms", &OffsetSurfaceCurvatureAtPointParmsClassId, 780, sub, 1,
         kSurfCvtrPointAtts, "Vorn::OFFSET_surf_cvtr_parms", OffsetSurfaceCurvatureAtPointParms::Create,
         OffsetSurfaceCurvatureAtPointParms::Size},
        {"Vorn::OffsetSurfaceDCurvatureAtPointParms", &OffsetSurfaceDCurvatureAtPointParmsClassId, 785, sub, 1,
         kSurfDcvtrPointAtts, "Vorn::OFFSET_surf_dcvtr_parms", OffsetSurfaceDCurvatureAtPointParms::Create,
         OffsetSurfaceDCurvatureAtPointParms::Size},
    };
    // One pair of functions covers both families and is attached to the two base definition
    // classes. The functions tell the derived classes apart through ParmsOfClass.
    const SO_class_methods_t methods = {EvaluateCvtr, CvtrParents, nullptr, nullptr};
    // Must precede the registrations below, which pass the class ids by value.
    for (int i = 0; i < kCount; ++i) registrants[i] = OM::BuildRegistrant(classes[i], names, 1);
    SO_register_parms_class(OFFSET_curve_cvtr_parmsClassId, &methods);
    SO_register_parms_class(OFFSET_surf_cvtr_parmsClassId, &methods);
    const UPDATE_class_methods_t update = {UpdateCvtr, CvtrUpdateParents, nullptr};
    UPDATE_register_class(CurvatureObjectClassId, &update);
  }
  ~CurvatureRegistration() {
    // Runs from last to first, so a derived class goes before the class it is based on.
    for (int i = kCount - 1; i >= 0; --i)
      if (registrants[i]) OM::ClassRegistrant::Destroy(registrants[i]);
  }
} g_curvature_registration;

// Computes the value first, so the entity is created already holding its point and vector. A
// definition that gives no finite value creates no entity. AdoptDefinition is called in either
// case, with 0 when there is no entity, so the definition object is always handed on.
tag_t SmartCvtr(tag_t owner, int update_option, OM_object_t* parms) {
  double p[3], v[3];
  tag_t so = 0;
  if (CvtrValue(parms, p, v) && Finite(v, 3)) {
    const double data[6] = {p[0], p[1], p[2], v[0], v[1], v[2]};
    // Without an owner the part is passed as 0.
    const tag_t part = owner ? PART_ask_part_of_object(owner) : 0;
    // On failure so is set back to 0, so that nothing the call may have left in it is taken for an
    // entity.
    if (ES_create_entity_of_class(CurvatureObjectClassId, part, SHAPES_type_curvature, data, 6, &so) != 0)
      so = 0;
  }
  return AdoptDefinition(so, parms, update_option);
}

// Flow without a point gives OFFSET_curve_dcvtr_parms, and flow with a point gives the at-point
// class derived from it.
int CurveClassOf(bool flow, bool atPoint) {
  if (atPoint) return flow ? OffsetCurveDCurvatureAtPointParmsClassId : OffsetCurveCurvatureAtPointParmsClassId;
  return flow ? OFFSET_curve_dcvtr_parmsClassId : OFFSET_curve_cvtr_parmsClassId;
}

}  // namespace

extern "C" {

// The cast to the plain class holds for flow too, since that class derives from it. The curve is
// not tested here: SmartCvtr computes the value straight away, and no entity is made if that
// fails.
tag_t OFFSET_create_curve_cvtr(tag_t owner, int update_option, tag_t curve, double parameter, logical flow) {
  auto* q = static_cast<OFFSET_curve_cvtr_parms*>(OM_create_object(CurveClassOf(flow, false)));
  OM_set_tag(q, OFFSET_curve_cvtr_parms::curveAttId, curve);
  OM_set_real(q, OFFSET_curve_cvtr_parms::parameterAttId, parameter);
  return SmartCvtr(owner, update_option, q);
}

// A zero point is refused because CvtrAtPoint uses 0 to mean that there is no point. Such a
// definition would silently be evaluated at its stored parameter.
tag_t OFFSET_create_curve_cvtr_at_point(tag_t owner, int update_option, tag_t curve, tag_t point, logical flow) {
  if (!point) return 0;
  OM_object_t* q = OM_create_object(CurveClassOf(flow, true));
  OM_set_tag(q, OFFSET_curve_cvtr_parms::curveAttId, curve);
  // The two at-point classes have separate ids for their point, so this choice must follow the
  // same flag as the class chosen above.
  OM_set_tag(q, flow ? OffsetCurveDCurvatureAtPointParms::pointAttId : OffsetCurveCurvatureAtPointParms::pointAttId,
             point);
  return SmartCvtr(owner, update_option, q);
}

// A type outside 0 to 2 is refused here, since SurfaceCurvatureAt would quietly treat it as 0. The
// section may be 0 for types 0 and 1, which do not read it.
tag_t OFFSET_create_surf_cvtr_at_point(tag_t owner, int update_option, tag_t face, tag_t point,
                                       int direction_type, tag_t section, logical flow) {
  if (!point || direction_type < 0 || direction_type > 2) return 0;
  OM_object_t* q = OM_create_object(flow ? OffsetSurfaceDCurvatureAtPointParmsClassId
                                         : OffsetSurfaceCurvatureAtPointParmsClassId);
  OM_set_tag(q, OFFSET_surf_cvtr_parms::faceAttId, face);
  OM_set_int(q, OFFSET_surf_cvtr_parms::directionTypeAttId, direction_type);
  // Stored whatever the direction type, so a section given with type 0 or 1 is still listed by
  // CvtrParents.
  OM_set_tag(q, OFFSET_surf_cvtr_parms::sectionAttId, section);
  OM_set_tag(q, flow ? OffsetSurfaceDCurvatureAtPointParms::pointAttId : OffsetSurfaceCurvatureAtPointParms::pointAttId,
             point);
  return SmartCvtr(owner, update_option, q);
}

// Goes by entity type and not by definition, so it does not depend on the object still being
// smart.
logical OFFSET_is_cvtr(tag_t tag) { return RM_ask_entity_type(tag) == SHAPES_type_curvature; }

// Reads the stored six numbers without evaluating again. Either output may be null when the caller
// wants just the other.
int OFFSET_ask_cvtr(tag_t object, double point[3], double vector[3]) {
  if (!RM_is_entity(object)) return RM_ERR_not_entity;
  if (!OFFSET_is_cvtr(object)) return RM_ERR_bad_type;
  int n = 0;
  double* v = nullptr;
  ES_ask_entity_data(object, &n, &v);
  const bool ok = v && n >= 6;
  if (ok) {
    if (point) Copy(v, point);
    if (vector) Copy(v + 3, vector);
  }
  // The copies are made before the buffer goes. v starts null, and ok was settled earlier, so the
  // return does not look at freed memory.
  SM_free(v);
  return ok ? 0 : RM_ERR_bad_type;
}

}  // extern "C"
