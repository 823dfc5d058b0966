// Coordinate systems and their xform definition.

#include "shapes/csystem.h"

#include <cstddef>

#include "document/so.h"
#include "document/update.h"
#include "smart_internal.h"
#include "foundry/registration_kit.h"
#include "geom.h"
#include "motion.h"
#include "shapes/xform.h"

namespace Vorn {

// Defines coordinate system entities that either hold a fixed frame or follow an xform. Creation
// and evaluation both pass the frame to MirrorPlaneData, so the entity carries its own copy of
// what the xform gives. The static registration object at the end of the unnamed namespace sets up
// both classes and their update methods when the library loads, and creation relies on the class
// ids it sets up.
int CSYSTEMClassId = 0, CSYSTEM_xform_parmsClassId = 0;
// The reference shares its storage with the plain int, so an id assigned through either name is
// seen by both.
int& CSYSTEM::ThisClassId = CSYSTEMClassId;
int& CSYSTEM_xform_parms::ThisClassId = CSYSTEM_xform_parmsClassId;
OM::AttributeId CSYSTEM::ownerAttId, CSYSTEM::updateOptionAttId, CSYSTEM::displayScaleAttId,
    CSYSTEM::datumCsysAttId;
OM::AttributeId CSYSTEM_xform_parms::xformAttId;

// Builds in memory the caller supplies and owns; null memory gives null.
OM::Object* CSYSTEM::Create(void* memory, int type, void* context) {
  return memory ? new (memory) CSYSTEM(type, context) : nullptr;
}
OM::Object* CSYSTEM_xform_parms::Create(void* memory, int type, void* context) {
  return memory ? new (memory) CSYSTEM_xform_parms(type, context) : nullptr;
}

// Reports no sources, and each output may be null. The dependency on the xform is reported by
// CsysParents instead.
void CSYSTEM_xform_parms::AskSources(int* count, tag_t** sources, tag_t** xforms) const {
  if (count) *count = 0;
  if (sources) *sources = nullptr;
  if (xforms) *xforms = nullptr;
}

}  // namespace Vorn

using Vorn::CSYSTEM;
using Vorn::CSYSTEM_xform_parms;
using namespace Vorn::Shapes;

namespace {

// Origin and axes of the xform's placement (its scale left aside).
bool XformFrame(tag_t xform, double* origin, Orientation* axes) {
  // Stops at the first failing query, so after false the outputs may be partly filled and must not
  // be used.
  return XFORM_ask_point(xform, origin) == 0 && XFORM_ask_x_direction(xform, axes->x()) == 0 &&
         XFORM_ask_y_direction(xform, axes->y()) == 0 && XFORM_ask_z_direction(xform, axes->z()) == 0;
}

// Common part of both creators. It attaches no definition, so a caller that wants the frame to
// follow something must set the parms itself.
CSYSTEM* NewCsys(tag_t owner, int update_option, const double* origin, const double* matrix) {
  tag_t tag = NULL_TAG;
  if (RM_create_entity_of_class(Vorn::CSYSTEMClassId, RM_type_csys, 0, &tag) != 0) return nullptr;
  CSYSTEM* c = Find<CSYSTEM>(tag);
  OM_set_tag(c, CSYSTEM::ownerAttId, owner);
  OM_set_int(c, CSYSTEM::updateOptionAttId, update_option);
  OM_set_real(c, CSYSTEM::displayScaleAttId, 1.0);
  MirrorPlaneData(c, origin, matrix);
  return c;
}

// Adapts the evaluator to the method table; the parms argument is not needed because
// CSYSTEM_evaluate finds them from the tag.
int EvaluateCsys(tag_t so, OM_object_t*) { return CSYSTEM_evaluate(so); }

int CsysParents(tag_t, OM_object_t* parms, int, int* count, tag_t** parents) {
  return ListParents({static_cast<const CSYSTEM_xform_parms*>(parms)->xform}, count, parents);
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// The number of rows here must agree with the 4 given in CsysRegistration, as the 1 there must
// agree with kParms.
const Vorn::OM::ClassAttributeStruct kCsys[] = {
    Vorn::OM::MemberAttribute(&Vorn::CSYSTEMClassId, &CSYSTEM::ownerAttId, "owner", 501, offsetof(CSYSTEM, owner), 0,
                              Vorn::OM::AttTypeTag, 0),
    Vorn::OM::MemberAttribute(&Vorn::CSYSTEMClassId, &CSYSTEM::updateOptionAttId, "update_option", 502,
                              offsetof(CSYSTEM, updateOption), 0, Vorn::OM::AttTypeInt, 0),
    Vorn::OM::MemberAttribute(&Vorn::CSYSTEMClassId, &CSYSTEM::displayScaleAttId, "display_scale", 503,
                              offsetof(CSYSTEM, displayScale), 0, Vorn::OM::AttTypeDouble, 0),
    Vorn::OM::MemberAttribute(&Vorn::CSYSTEMClassId, &CSYSTEM::datumCsysAttId, "datum_csys", 504,
                              offsetof(CSYSTEM, datumCsys), 0, Vorn::OM::AttTypeLogical, 0),
};
const Vorn::OM::ClassAttributeStruct kParms[] = {
    Vorn::OM::MemberAttribute(&Vorn::CSYSTEM_xform_parmsClassId, &CSYSTEM_xform_parms::xformAttId, "xform", 511,
                              offsetof(CSYSTEM_xform_parms, xform), 0, Vorn::OM::AttTypeTag, 0),
};
#pragma GCC diagnostic pop

// Defined after the attribute tables, since objects of one source file are initialised in order
// and the constructor reads those tables.
struct CsysRegistration {
  Vorn::OM::ClassRegistrant* registrants[2] = {};
  CsysRegistration() {
    static const char* const names[] = {"SHAPES", "Vorn::SHAPES"};
    const Vorn::OM::PlatformClass classes[2] = {
        {"Vorn::CSYSTEM", &Vorn::CSYSTEMClassId, 500, 0, 4, kCsys, "Vorn::RM_displayable_entity", CSYSTEM::Create,
         CSYSTEM::Size},
        {"Vorn::CSYSTEM_xform_parms", &Vorn::CSYSTEM_xform_parmsClassId, 510, Vorn::OM::ClassFlagSubObject, 1, kParms,
         "Vorn::OM::SubObject", CSYSTEM_xform_parms::Create, CSYSTEM_xform_parms::Size},
    };
    for (int i = 0; i < 2; ++i) registrants[i] = Vorn::OM::BuildRegistrant(classes[i], names, 1);
    const SO_class_methods_t methods = {EvaluateCsys, CsysParents, nullptr, nullptr};
    // Comes after the registrants are built, because the class id is passed by value.
    SO_register_parms_class(Vorn::CSYSTEM_xform_parmsClassId, &methods);
    Vorn::Shapes::RegisterSmartUpdate(Vorn::CSYSTEMClassId);
  }
  // Undoes the set-up in reverse: updates are unregistered first, then the parms class goes before
  // the csys class.
  ~CsysRegistration() {
    UPDATE_unregister_class(Vorn::CSYSTEMClassId);
    for (int i = 1; i >= 0; --i)
      if (registrants[i]) Vorn::OM::ClassRegistrant::Destroy(registrants[i]);
  }
} g_csys_registration;

}  // namespace

extern "C" {

tag_t CSYSTEM_xform_create(tag_t owner, int update_option, tag_t xform) {
  double origin[3];
  Orientation axes;
  // The frame is read before anything is created, so an unusable xform leaves no entity behind.
  if (!XformFrame(xform, origin, &axes)) return NULL_TAG;
  CSYSTEM* c = NewCsys(owner, update_option, origin, axes.m);
  if (!c) return NULL_TAG;
  auto* parms = static_cast<CSYSTEM_xform_parms*>(OM_create_object(Vorn::CSYSTEM_xform_parmsClassId));
  OM_set_tag(parms, CSYSTEM_xform_parms::xformAttId, xform);
  // Links the definition to the entity; from here on CSYSTEM_evaluate reads the frame from the
  // xform again.
  OM_set_pointer(c, CSYSTEM::parmsAttId, parms);
  OM_set_int(c, CSYSTEM::soOptionAttId, update_option);
  return OM_ask_object_tag(c);
}

tag_t CSYSTEM_create_doubles(tag_t owner, int update_option, const double origin[3], const double matrix[9]) {
  // Null pointers are ruled out before the values are read, and the matrix must be orthonormal
  // within kUnitTolerance, so a scaled matrix such as 2 times the identity is refused.
  if (!origin || !matrix || !Finite(origin, 3) || !Finite(matrix, 9) ||
      !Orientation::of(matrix).is_orthonormal(kUnitTolerance))
    return NULL_TAG;
  CSYSTEM* c = NewCsys(owner, update_option, origin, matrix);
  return c ? OM_ask_object_tag(c) : NULL_TAG;
}

logical CSYSTEM_is_csystem(tag_t tag) { return Find<CSYSTEM>(tag) != nullptr; }

tag_t CSYSTEM_ask_xform(tag_t csys) {
  const CSYSTEM* c = Find<CSYSTEM>(csys);
  const OM_object_t* parms = c ? c->soParms : nullptr;
  // The class test guards the cast, since soParms may be null or of another class; both cases give
  // NULL_TAG.
  return parms && OM_is_subclass(OM_ask_object_class(parms), Vorn::CSYSTEM_xform_parmsClassId)
             ? static_cast<const CSYSTEM_xform_parms*>(parms)->xform
             : NULL_TAG;
}

int CSYSTEM_evaluate(tag_t csys) {
  CSYSTEM* c = Find<CSYSTEM>(csys);
  if (!c) return SHAPES_ERR_not_csys;
  const tag_t xform = CSYSTEM_ask_xform(csys);
  // A csys made from doubles has no definition to follow, so its stored frame stands and this
  // counts as success.
  if (!c->soParms) return 0;
  double origin[3];
  Orientation axes;
  if (!XformFrame(xform, origin, &axes)) return SHAPES_ERR_not_xform;
  // Reached only with a complete frame; on failure the previous one is kept.
  MirrorPlaneData(c, origin, axes.m);
  return 0;
}

int CSYSTEM_set_display_scale_factor(tag_t csys, double scale) {
  CSYSTEM* c = Find<CSYSTEM>(csys);
  if (!c) return SHAPES_ERR_not_csys;
  OM_set_real(c, CSYSTEM::displayScaleAttId, scale);
  return 0;
}

double CSYSTEM_ask_display_scale_factor(tag_t csys) {
  const CSYSTEM* c = Find<CSYSTEM>(csys);
  // The fallback equals the scale a new csys starts with, so 1.0 does not prove that the tag is a
  // csys.
  return c ? c->displayScale : 1.0;
}

int CSYSTEM_set_datum_csys_flag(tag_t csys, logical flag) {
  CSYSTEM* c = Find<CSYSTEM>(csys);
  if (!c) return SHAPES_ERR_not_csys;
  OM_set_logical(c, CSYSTEM::datumCsysAttId, flag);
  return 0;
}

logical CSYSTEM_ask_datum_csys_flag(tag_t csys) {
  const CSYSTEM* c = Find<CSYSTEM>(csys);
  // False also for a tag that is not a csys.
  return c && c->datumCsys;
}

}  // extern "C"
