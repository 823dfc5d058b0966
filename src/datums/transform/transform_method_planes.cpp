// Legacy method classes of relative datum planes: their name prefix, the
// navigator folders they take from their transform, and the body of their
// cylinder or tangent face.

#include "featurebase/references.h"
#include "foundry/memory.h"
#include "datums/transform/transform_classes.h"
#include "vorn/AXIS_ANGLE_DPLANE_PARMS.h"
#include "vorn/AXIS_AXIS_DPLANE_PARMS.h"
#include "vorn/AXIS_CYL_DPLANE_PARMS.h"
#include "vorn/AXIS_NORMAL_DPLANE_PARMS.h"
#include "vorn/AXIS_PARA_DPLANE_PARMS.h"
#include "vorn/AXIS_POINT_DPLANE_PARMS.h"
#include "vorn/CYL_ANGLE_DPLANE_PARMS.h"
#include "vorn/CYL_CYL_DPLANE_PARMS.h"
#include "vorn/CYL_DATUM_PLANE_PARMS.h"
#include "vorn/CYL_NORMAL_DPLANE_PARMS.h"
#include "vorn/CYL_PARALLEL_DPLANE_PARMS.h"
#include "vorn/CYL_POINT_DPLANE_PARMS.h"
#include "vorn/EDGE_ANGLE_DPLANE_PARMS.h"
#include "vorn/EDGE_AXIS_DPLANE_PARMS.h"
#include "vorn/EDGE_CYL_DPLANE_PARMS.h"
#include "vorn/EDGE_NORMAL_DPLANE_PARMS.h"
#include "vorn/EDGE_PARALLEL_DPLANE_PARMS.h"
#include "vorn/EDGE_POINT_DPLANE_PARMS.h"
#include "vorn/EE_DPLANE_FTR_PARMS.h"
#include "vorn/FRENET_DPLANE_PARMS.h"
#include "vorn/PRL_PNT_DPLANE_FTR_PARMS.h"
#include "vorn/TAN_NOR_DPLANE_PARMS.h"
#include "vorn/TAN_PAR_DPLANE_PARMS.h"
#include "vorn/TAN_PNT_DPLANE_PARMS.h"
#include "vorn/TAN_TAN_DPLANE_PARMS.h"

namespace {

// The method returns a non-const char*, so the literal itself cannot be handed out.
// SM_string_copy_persistent makes the string the caller gets.
char* PlanePrefix() { return SM_string_copy_persistent("Datum Plane"); }

// Body in which a face reference resolves; 0 without one.
tag_t TopTarget(Vorn::OM::Object* reference) {
  // The class test has to come before the static_cast below, because the reference arrives as a
  // plain OM object and the cast checks nothing. A null reference, or an object of a class outside
  // FACE_REFERENCE, ends here with 0.
  if (reference == nullptr || !OM_is_subclass(OM_ask_object_class(reference), Vorn::FACE_REFERENCE::ThisClassId))
    return 0;
  // Preset to 0, so the answer stays "no body" if the call writes nothing. The out parameter is an
  // int, hence the conversion to tag_t on return.
  int target = 0;
  FREF_ask_top_target_of_fref(static_cast<Vorn::FACE_REFERENCE*>(reference), &target);
  return static_cast<tag_t>(target);
}

}  // namespace

// Takes the bare class name and adds the Vorn qualifier itself. The definition ends with its own
// brace, so the uses below carry no semicolon.
#define PLANE_PREFIX(Class) \
  char* Vorn::Class::ask_name_prefix() { return PlanePrefix(); }

// Every class in this list answers with the same prefix, so the name alone does not tell the
// methods apart. Each one must declare ask_name_prefix in its header; a class that declares it
// still needs a line here to get this body.
PLANE_PREFIX(EE_DPLANE_FTR_PARMS)
PLANE_PREFIX(PRL_PNT_DPLANE_FTR_PARMS)
PLANE_PREFIX(CYL_DATUM_PLANE_PARMS)
PLANE_PREFIX(EDGE_ANGLE_DPLANE_PARMS)
PLANE_PREFIX(TAN_TAN_DPLANE_PARMS)
PLANE_PREFIX(TAN_PNT_DPLANE_PARMS)
PLANE_PREFIX(TAN_PAR_DPLANE_PARMS)
PLANE_PREFIX(TAN_NOR_DPLANE_PARMS)
PLANE_PREFIX(AXIS_AXIS_DPLANE_PARMS)
PLANE_PREFIX(EDGE_AXIS_DPLANE_PARMS)
PLANE_PREFIX(AXIS_CYL_DPLANE_PARMS)
PLANE_PREFIX(AXIS_POINT_DPLANE_PARMS)
PLANE_PREFIX(AXIS_NORMAL_DPLANE_PARMS)
PLANE_PREFIX(AXIS_PARA_DPLANE_PARMS)
PLANE_PREFIX(AXIS_ANGLE_DPLANE_PARMS)
PLANE_PREFIX(CYL_ANGLE_DPLANE_PARMS)
PLANE_PREFIX(CYL_CYL_DPLANE_PARMS)
PLANE_PREFIX(CYL_POINT_DPLANE_PARMS)
PLANE_PREFIX(CYL_NORMAL_DPLANE_PARMS)
PLANE_PREFIX(CYL_PARALLEL_DPLANE_PARMS)
PLANE_PREFIX(EDGE_CYL_DPLANE_PARMS)
PLANE_PREFIX(EDGE_POINT_DPLANE_PARMS)
PLANE_PREFIX(EDGE_NORMAL_DPLANE_PARMS)
PLANE_PREFIX(EDGE_PARALLEL_DPLANE_PARMS)
PLANE_PREFIX(FRENET_DPLANE_PARMS)

#undef PLANE_PREFIX

#define SHOW_TRANSFORM(Class)                                                          \
  void Vorn::Class::implement_get_navigator_substructure(Vorn::OM::Object* navigator) { \
    Vorn::Datums::ShowTransformNavigator(transform_tag, navigator);                    \
  }

SHOW_TRANSFORM(EE_DPLANE_FTR_PARMS)
SHOW_TRANSFORM(PRL_PNT_DPLANE_FTR_PARMS)
SHOW_TRANSFORM(CYL_DATUM_PLANE_PARMS)
SHOW_TRANSFORM(EDGE_ANGLE_DPLANE_PARMS)
SHOW_TRANSFORM(TAN_TAN_DPLANE_PARMS)
SHOW_TRANSFORM(TAN_PNT_DPLANE_PARMS)
SHOW_TRANSFORM(TAN_PAR_DPLANE_PARMS)
SHOW_TRANSFORM(TAN_NOR_DPLANE_PARMS)
SHOW_TRANSFORM(AXIS_AXIS_DPLANE_PARMS)
SHOW_TRANSFORM(EDGE_AXIS_DPLANE_PARMS)
SHOW_TRANSFORM(AXIS_CYL_DPLANE_PARMS)
SHOW_TRANSFORM(AXIS_POINT_DPLANE_PARMS)
SHOW_TRANSFORM(AXIS_NORMAL_DPLANE_PARMS)
SHOW_TRANSFORM(AXIS_ANGLE_DPLANE_PARMS)
SHOW_TRANSFORM(CYL_ANGLE_DPLANE_PARMS)
SHOW_TRANSFORM(CYL_CYL_DPLANE_PARMS)
SHOW_TRANSFORM(EDGE_CYL_DPLANE_PARMS)
SHOW_TRANSFORM(EDGE_POINT_DPLANE_PARMS)
SHOW_TRANSFORM(EDGE_NORMAL_DPLANE_PARMS)
SHOW_TRANSFORM(FRENET_DPLANE_PARMS)

#undef SHOW_TRANSFORM

tag_t Vorn::AXIS_CYL_DPLANE_PARMS::ask_cyl_target_body() { return TopTarget(cyl); }
// The member that holds the face reference has a different name from class to class (cyl,
// cyl_fref, face_ref, tan_fref), so these bodies are written out and not made by a macro on the
// class name.
tag_t Vorn::CYL_ANGLE_DPLANE_PARMS::ask_cyl_target_body() { return TopTarget(cyl_fref); }
// Of the two cylinders only the first one decides the body; the second is not consulted, even when
// the first gives 0.
tag_t Vorn::CYL_CYL_DPLANE_PARMS::ask_cyl_target_body() { return TopTarget(cyl_fref1); }
// The general face_ref serves here, so the result depends on TopTarget accepting its class.
tag_t Vorn::CYL_DATUM_PLANE_PARMS::ask_cyl_target_body() { return TopTarget(face_ref); }
// Only the cylinder counts; the body of the edge is not asked for.
tag_t Vorn::EDGE_CYL_DPLANE_PARMS::ask_cyl_target_body() { return TopTarget(cyl_fref); }
// For the tangent classes the "cylinder" of the method name is the face the plane is tangent to.
tag_t Vorn::TAN_NOR_DPLANE_PARMS::ask_cyl_target_body() { return TopTarget(tan_fref); }
tag_t Vorn::TAN_PAR_DPLANE_PARMS::ask_cyl_target_body() { return TopTarget(tan_fref); }
tag_t Vorn::TAN_PNT_DPLANE_PARMS::ask_cyl_target_body() { return TopTarget(face_ref); }
// As with two cylinders, the first tangent face alone gives the body.
tag_t Vorn::TAN_TAN_DPLANE_PARMS::ask_cyl_target_body() { return TopTarget(face_ref1); }
