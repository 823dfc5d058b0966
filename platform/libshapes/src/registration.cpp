// Registers the geometry library's entity classes with the object manager
// at load, base classes first, and destroys their registrants at unload.

#include <cstddef>
#include <new>

#include "document/so.h"
#include "foundry/registration_kit.h"
#include "foundry/memory.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "shapes/plane.h"
#include "shapes/xform.h"
#include "document/update.h"
#include "motion.h"
#include "smart_internal.h"

namespace Vorn {

namespace {

using OM::AttributeId;
using OM::ClassAttributeStruct;

const char* const kSchemaNames[] = {"SHAPES", "Vorn::SHAPES"};
constexpr unsigned int kSchemaVersion = 1;

// Short name for the function that fills one attribute row. A call through a function pointer
// can't use default arguments, so each row spells out all eight: class id address, attribute id
// address, name, number, byte offset, flags, type and element count.
constexpr auto Att = &OM::MemberAttribute;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

// The rows take the address of the class id, not its value, because the tables are filled before
// the registration object at the end of this file is constructed. The same holds for the other
// short pointers below.
int* const P = &DPLANEClassId;
// The last argument is 0 for a single value and the array length otherwise, so point takes 3
// doubles and matrix 9. It has to agree with the member's declaration, as does the type. Numbers
// 101 to 110 continue from class number 100 in the class table.
const ClassAttributeStruct kPlane[] = {
    Att(P, &DPLANE::ownerAttId, "owner", 101, offsetof(DPLANE, owner), 0, OM::AttTypeTag, 0),
    Att(P, &DPLANE::updateOptionAttId, "update_option", 102, offsetof(DPLANE, updateOption), 0, OM::AttTypeInt, 0),
    Att(P, &DPLANE::pointAttId, "point", 103, offsetof(DPLANE, point), 0, OM::AttTypeDouble, 3),
    Att(P, &DPLANE::directionAttId, "direction", 104, offsetof(DPLANE, direction), 0, OM::AttTypeDouble, 3),
    Att(P, &DPLANE::matrixAttId, "matrix", 105, offsetof(DPLANE, matrix), 0, OM::AttTypeDouble, 9),
    Att(P, &DPLANE::cornersAttId, "corners", 106, offsetof(DPLANE, corners), 0, OM::AttTypeDouble, 12),
    Att(P, &DPLANE::fixedAttId, "fixed", 107, offsetof(DPLANE, fixed), 0, OM::AttTypeLogical, 0),
    Att(P, &DPLANE::displayScaleFactorAttId, "display_scale_factor", 108, offsetof(DPLANE, displayScaleFactor), 0,
        OM::AttTypeDouble, 0),
    Att(P, &DPLANE::scalingWithZoomAttId, "scaling_with_zoom", 109, offsetof(DPLANE, scalingWithZoom), 0,
        OM::AttTypeLogical, 0),
    Att(P, &DPLANE::isDatumCsysPlaneAttId, "is_datum_csys_plane", 110, offsetof(DPLANE, isDatumCsysPlane), 0,
        OM::AttTypeLogical, 0),
};

int* const PL = &PLANEClassId;
// PLANE has its own attribute ids and numbers even where a name such as "owner" or "matrix" also
// occurs in DPLANE's table; the two classes share no rows. The record member is registered as a
// plain run of 4656 bytes, so its size must change here together with the member.
const ClassAttributeStruct kPlaneObject[] = {
    Att(PL, &PLANE::ownerAttId, "owner", 51, offsetof(PLANE, owner), 0, OM::AttTypeTag, 0),
    Att(PL, &PLANE::updateOptionAttId, "update_option", 52, offsetof(PLANE, updateOption), 0, OM::AttTypeInt, 0),
    Att(PL, &PLANE::pointAttId, "point", 53, offsetof(PLANE, point), 0, OM::AttTypeDouble, 3),
    Att(PL, &PLANE::directionAttId, "direction", 54, offsetof(PLANE, direction), 0, OM::AttTypeDouble, 3),
    Att(PL, &PLANE::matrixAttId, "matrix", 55, offsetof(PLANE, matrix), 0, OM::AttTypeDouble, 9),
    Att(PL, &PLANE::recordAttId, "record", 56, offsetof(PLANE, record), 0, OM::AttTypeByte, 4656),
    Att(PL, &PLANE::reversedAttId, "reversed", 57, offsetof(PLANE, reversed), 0, OM::AttTypeLogical, 0),
};

int* const PP = &PLANE_parmsClassId;
// The offset tag is the one row in this file with the two-way flag. These four rows also serve
// PLANE_CONSTR_parms and PLANE_CAE_parms, which name this class as their parent.
const ClassAttributeStruct kPlaneParms[] = {
    Att(PP, &PLANE_parms::offsetAttId, "offset", 801, offsetof(PLANE_parms, offset), OM::AttFlagTwoWay,
        OM::AttTypeTag, 0),
    Att(PP, &PLANE_parms::offsetFlipAttId, "offset_flip", 802, offsetof(PLANE_parms, offsetFlip), 0,
        OM::AttTypeLogical, 0),
    Att(PP, &PLANE_parms::originAttId, "origin", 803, offsetof(PLANE_parms, origin), 0, OM::AttTypeDouble, 3),
    Att(PP, &PLANE_parms::matrixAttId, "matrix", 804, offsetof(PLANE_parms, matrix), 0, OM::AttTypeDouble, 9),
};
// Lists just the member this class adds; offset, offset_flip, origin and matrix come from the
// parent's rows and must not be repeated.
const ClassAttributeStruct kPlaneConstrParms[] = {
    Att(&PLANE_CONSTR_parmsClassId, &PLANE_CONSTR_parms::methodTypeAttId, "method_type", 811,
        offsetof(PLANE_CONSTR_parms, methodType), 0, OM::AttTypeInt, 0),
};
// The name method_type occurs in both derived classes, but each has its own attribute id and
// number, 811 there and 821 here, so code must use the id of the class it holds.
const ClassAttributeStruct kPlaneCaeParms[] = {
    Att(&PLANE_CAE_parmsClassId, &PLANE_CAE_parms::methodTypeAttId, "method_type", 821,
        offsetof(PLANE_CAE_parms, methodType), 0, OM::AttTypeInt, 0),
};

int* const PE = &DPLANE_extract_parmsClassId;
// Both tags are the ones PlaneCopyParents reports, so a further tag that the copy depends on needs
// a row here and an entry in that function.
const ClassAttributeStruct kPlaneExtract[] = {
    Att(PE, &DPLANE_extract_parms::dplaneAttId, "dplane", 151, offsetof(DPLANE_extract_parms, dplane), 0,
        OM::AttTypeTag, 0),
    Att(PE, &DPLANE_extract_parms::xformAttId, "xform", 152, offsetof(DPLANE_extract_parms, xform), 0,
        OM::AttTypeTag, 0),
};

int* const A = &DAXISClassId;
// Both point members hold 6 doubles in one array, while resized_start and resized_end are single
// doubles and so have count 0.
const ClassAttributeStruct kAxis[] = {
    Att(A, &DAXIS::ownerAttId, "owner", 201, offsetof(DAXIS, owner), 0, OM::AttTypeTag, 0),
    Att(A, &DAXIS::updateOptionAttId, "update_option", 202, offsetof(DAXIS, updateOption), 0, OM::AttTypeInt, 0),
    Att(A, &DAXIS::endPointsAttId, "end_points", 203, offsetof(DAXIS, endPoints), 0, OM::AttTypeDouble, 6),
    Att(A, &DAXIS::displayPointsAttId, "display_points", 204, offsetof(DAXIS, displayPoints), 0,
        OM::AttTypeDouble, 6),
    Att(A, &DAXIS::resizedStartAttId, "resized_start", 205, offsetof(DAXIS, resizedStart), 0, OM::AttTypeDouble,
        0),
    Att(A, &DAXIS::resizedEndAttId, "resized_end", 206, offsetof(DAXIS, resizedEnd), 0, OM::AttTypeDouble, 0),
    Att(A, &DAXIS::fixedAttId, "fixed", 207, offsetof(DAXIS, fixed), 0, OM::AttTypeLogical, 0),
    Att(A, &DAXIS::axisIndexAttId, "axis_index", 208, offsetof(DAXIS, axisIndex), 0, OM::AttTypeInt, 0),
    Att(A, &DAXIS::sopAiAxisAttId, "sop_ai_axis", 209, offsetof(DAXIS, sopAiAxis), 0, OM::AttTypeLogical, 0),
    Att(A, &DAXIS::displayScaleFactorAttId, "display_scale_factor", 210, offsetof(DAXIS, displayScaleFactor), 0,
        OM::AttTypeDouble, 0),
    Att(A, &DAXIS::scalingWithZoomAttId, "scaling_with_zoom", 211, offsetof(DAXIS, scalingWithZoom), 0,
        OM::AttTypeLogical, 0),
    Att(A, &DAXIS::isDatumCsysAxisAttId, "is_datum_csys_axis", 212, offsetof(DAXIS, isDatumCsysAxis), 0,
        OM::AttTypeLogical, 0),
};

int* const AE = &DAXIS_extract_parmsClassId;
const ClassAttributeStruct kAxisExtract[] = {
    Att(AE, &DAXIS_extract_parms::daxisAttId, "daxis", 251, offsetof(DAXIS_extract_parms, daxis), 0,
        OM::AttTypeTag, 0),
    Att(AE, &DAXIS_extract_parms::xformAttId, "xform", 252, offsetof(DAXIS_extract_parms, xform), 0,
        OM::AttTypeTag, 0),
};

int* const X = &XFORMClassId;
// Just the x and y directions have rows; there is no attribute for a z direction.
const ClassAttributeStruct kXform[] = {
    Att(X, &XFORM::ownerAttId, "owner", 301, offsetof(XFORM, owner), 0, OM::AttTypeTag, 0),
    Att(X, &XFORM::updateOptionAttId, "update_option", 302, offsetof(XFORM, updateOption), 0, OM::AttTypeInt, 0),
    Att(X, &XFORM::originAttId, "origin", 303, offsetof(XFORM, origin), 0, OM::AttTypeDouble, 3),
    Att(X, &XFORM::xDirectionAttId, "x_direction", 304, offsetof(XFORM, xDirection), 0, OM::AttTypeDouble, 3),
    Att(X, &XFORM::yDirectionAttId, "y_direction", 305, offsetof(XFORM, yDirection), 0, OM::AttTypeDouble, 3),
    Att(X, &XFORM::scaleAttId, "scale", 306, offsetof(XFORM, scale), 0, OM::AttTypeDouble, 0),
};

using TwoDirs = XFORM_point_two_dirs_parms;
int* const T2 = &XFORM_point_two_dirs_parmsClassId;
// The xy, zx and zy variants in the class table name this class as parent and have no attributes
// of their own, so these three rows describe the data of all four classes.
const ClassAttributeStruct kTwoDirs[] = {
    Att(T2, &TwoDirs::pointAttId, "point", 411, offsetof(TwoDirs, point), 0, OM::AttTypeTag, 0),
    Att(T2, &TwoDirs::direction0AttId, "direction0", 412, offsetof(TwoDirs, direction0), 0, OM::AttTypeTag, 0),
    Att(T2, &TwoDirs::direction1AttId, "direction1", 413, offsetof(TwoDirs, direction1), 0, OM::AttTypeTag, 0),
};

using ThreePoints = XFORM_three_points_parms;
int* const T3 = &XFORM_three_points_parmsClassId;
const ClassAttributeStruct kThreePoints[] = {
    Att(T3, &ThreePoints::point0AttId, "point0", 451, offsetof(ThreePoints, point0), 0, OM::AttTypeTag, 0),
    Att(T3, &ThreePoints::point1AttId, "point1", 452, offsetof(ThreePoints, point1), 0, OM::AttTypeTag, 0),
    Att(T3, &ThreePoints::point2AttId, "point2", 453, offsetof(ThreePoints, point2), 0, OM::AttTypeTag, 0),
};

using ThreePlanesParms = XFORM_three_planes_parms;
int* const TP = &XFORM_three_planes_parmsClassId;
const ClassAttributeStruct kThreePlanes[] = {
    Att(TP, &ThreePlanesParms::plane0AttId, "plane0", 461, offsetof(ThreePlanesParms, plane0), 0, OM::AttTypeTag, 0),
    Att(TP, &ThreePlanesParms::plane1AttId, "plane1", 462, offsetof(ThreePlanesParms, plane1), 0, OM::AttTypeTag, 0),
    Att(TP, &ThreePlanesParms::plane2AttId, "plane2", 463, offsetof(ThreePlanesParms, plane2), 0, OM::AttTypeTag, 0),
};

using Offset = XFORM_offset_xform_parms;
int* const OF = &XFORM_offset_xform_parmsClassId;
// Each member is a tag, the angles and the scale included, so a definition refers to other objects
// for its numbers and holds none itself. Numbers 471 to 479 fill the space up to class number 480,
// so a tenth attribute could not continue the sequence.
const ClassAttributeStruct kOffset[] = {
    Att(OF, &Offset::csysAttId, "csys", 471, offsetof(Offset, csys), 0, OM::AttTypeTag, 0),
    Att(OF, &Offset::point0AttId, "point0", 472, offsetof(Offset, point0), 0, OM::AttTypeTag, 0),
    Att(OF, &Offset::point1AttId, "point1", 473, offsetof(Offset, point1), 0, OM::AttTypeTag, 0),
    Att(OF, &Offset::xformAttId, "xform", 474, offsetof(Offset, xform), 0, OM::AttTypeTag, 0),
    Att(OF, &Offset::offsetAttId, "offset", 475, offsetof(Offset, offset), 0, OM::AttTypeTag, 0),
    Att(OF, &Offset::angle0AttId, "angle0", 476, offsetof(Offset, angle0), 0, OM::AttTypeTag, 0),
    Att(OF, &Offset::angle1AttId, "angle1", 477, offsetof(Offset, angle1), 0, OM::AttTypeTag, 0),
    Att(OF, &Offset::angle2AttId, "angle2", 478, offsetof(Offset, angle2), 0, OM::AttTypeTag, 0),
    Att(OF, &Offset::scaleAttId, "scale", 479, offsetof(Offset, scale), 0, OM::AttTypeTag, 0),
};

using Dynamic = XFORM_dynamic_offset_parms;
int* const DY = &XFORM_dynamic_offset_parmsClassId;
// Unlike the class above, the offset is held in the definition as 16 doubles, and just the xform
// is a reference to another object.
const ClassAttributeStruct kDynamic[] = {
    Att(DY, &Dynamic::xformAttId, "xform", 481, offsetof(Dynamic, xform), 0, OM::AttTypeTag, 0),
    Att(DY, &Dynamic::offsetAttId, "offset", 482, offsetof(Dynamic, offset), 0, OM::AttTypeDouble, 16),
};

#pragma GCC diagnostic pop

// The array is taken by reference, so the compiler deduces the row count, 10 for kPlane, and it
// follows when a row is added. A plain pointer or nullptr does not compile here, which is why
// classes without attributes write 0 in the table.
template <size_t N>
constexpr unsigned Count(const ClassAttributeStruct (&)[N]) {
  return N;
}

// Smart-object methods of the copy definitions: a copy is recomputed from its
// source, moved by its xform; its parents are the source and the xform.
int EvaluatePlaneCopy(tag_t so, OM_object_t*) { return DPLANE_evaluate(so); }
// The cast is unchecked and relies on this function being registered for DPLANE_extract_parms
// alone. A null tag is left out of the list: with a source but no xform the count is 1. The array
// comes from SM_alloc and passes to the caller.
int PlaneCopyParents(tag_t, OM_object_t* parms, int, int* count, tag_t** parents) {
  const auto* p = static_cast<const DPLANE_extract_parms*>(parms);
  return Shapes::ListParents({p->dplane, p->xform}, count, parents);
}
int EvaluateAxisCopy(tag_t so, OM_object_t*) { return DAXIS_evaluate(so); }
// Same contract as PlaneCopyParents, and likewise tied by its cast to the one class it is
// registered for.
int AxisCopyParents(tag_t, OM_object_t* parms, int, int* count, tag_t** parents) {
  const auto* p = static_cast<const DAXIS_extract_parms*>(parms);
  return Shapes::ListParents({p->daxis, p->xform}, count, parents);
}

}  // namespace

struct ShapesRegistration {
  using Class = OM::PlatformClass;
  // Sizes both the table and the registrant array. A new row needs this raised by one: a count
  // that is too small fails to compile, while one that is too large compiles and hands an all-zero
  // row to Build.
  static constexpr int kCount = 18;
  // Starts as nulls, and the destructor passes over null entries, so a class for which Build gave
  // no registrant causes no trouble at unload.
  OM::ClassRegistrant* registrants[kCount] = {};

  static OM::ClassRegistrant* Build(const Class& c) { return OM::BuildRegistrant(c, kSchemaNames, kSchemaVersion); }

  // The order matters: the SO and update calls at the end take class ids by value, so they have to
  // come after the loop that hands the addresses of those ids to Build.
  ShapesRegistration() {
    // Marks the parameter classes. The four entity classes, PLANE, DPLANE, DAXIS and XFORM, have
    // flags 0 and derive from RM_displayable_entity; the other fourteen rows carry this flag.
    constexpr unsigned Sub = OM::ClassFlagSubObject;
    // A row holds name, id address, class number, flags, attribute count, attributes, parent name,
    // create function and size function. Attribute numbers follow their class number, as 411 to
    // 413 do for 410. The parent is given as a string, so the compiler does not notice a misspelt
    // one. A parent from this table must stand above its children, as PLANE_parms and
    // XFORM_point_two_dirs_parms do.
    const Class classes[kCount] = {
        {"Vorn::PLANE", &PLANEClassId, 50, 0, Count(kPlaneObject), kPlaneObject, "Vorn::RM_displayable_entity",
         PLANE::Create, PLANE::Size},
        {"Vorn::PLANE_parms", &PLANE_parmsClassId, 800, Sub, Count(kPlaneParms), kPlaneParms, "Vorn::OM::SubObject",
         PLANE_parms::Create, PLANE_parms::Size},
        {"Vorn::PLANE_CONSTR_parms", &PLANE_CONSTR_parmsClassId, 810, Sub, Count(kPlaneConstrParms),
         kPlaneConstrParms, "Vorn::PLANE_parms", PLANE_CONSTR_parms::Create, PLANE_CONSTR_parms::Size},
        {"Vorn::PLANE_CAE_parms", &PLANE_CAE_parmsClassId, 820, Sub, Count(kPlaneCaeParms), kPlaneCaeParms,
         "Vorn::PLANE_parms", PLANE_CAE_parms::Create, PLANE_CAE_parms::Size},
        {"Vorn::DPLANE", &DPLANEClassId, 100, 0, Count(kPlane), kPlane, "Vorn::RM_displayable_entity", DPLANE::Create,
         DPLANE::Size},
        {"Vorn::DAXIS", &DAXISClassId, 200, 0, Count(kAxis), kAxis, "Vorn::RM_displayable_entity", DAXIS::Create,
         DAXIS::Size},
        {"Vorn::DPLANE_extract_parms", &DPLANE_extract_parmsClassId, 150, Sub, Count(kPlaneExtract),
         kPlaneExtract, "Vorn::OM::SubObject", DPLANE_extract_parms::Create, DPLANE_extract_parms::Size},
        {"Vorn::DAXIS_extract_parms", &DAXIS_extract_parmsClassId, 250, Sub, Count(kAxisExtract), kAxisExtract,
         "Vorn::OM::SubObject", DAXIS_extract_parms::Create, DAXIS_extract_parms::Size},
        {"Vorn::XFORM", &XFORMClassId, 300, 0, Count(kXform), kXform, "Vorn::RM_displayable_entity", XFORM::Create,
         XFORM::Size},
        {"Vorn::XFORM_point_two_dirs_parms", &XFORM_point_two_dirs_parmsClassId, 410, Sub, Count(kTwoDirs),
         kTwoDirs, "Vorn::OM::SubObject", TwoDirs::Create, TwoDirs::Size},
        {"Vorn::XFORM_point_xy_dirs_parms", &XFORM_point_xy_dirs_parmsClassId, 420, Sub, 0, nullptr,
         "Vorn::XFORM_point_two_dirs_parms", XFORM_point_xy_dirs_parms::Create, XFORM_point_xy_dirs_parms::Size},
        {"Vorn::XFORM_point_zx_dirs_parms", &XFORM_point_zx_dirs_parmsClassId, 430, Sub, 0, nullptr,
         "Vorn::XFORM_point_two_dirs_parms", XFORM_point_zx_dirs_parms::Create, XFORM_point_zx_dirs_parms::Size},
        {"Vorn::XFORM_point_zy_dirs_parms", &XFORM_point_zy_dirs_parmsClassId, 440, Sub, 0, nullptr,
         "Vorn::XFORM_point_two_dirs_parms", XFORM_point_zy_dirs_parms::Create, XFORM_point_zy_dirs_parms::Size},
        {"Vorn::XFORM_three_points_parms", &XFORM_three_points_parmsClassId, 450, Sub, Count(kThreePoints),
         kThreePoints, "Vorn::OM::SubObject", ThreePoints::Create, ThreePoints::Size},
        {"Vorn::XFORM_three_planes_parms", &XFORM_three_planes_parmsClassId, 460, Sub, Count(kThreePlanes),
         kThreePlanes, "Vorn::OM::SubObject", ThreePlanesParms::Create, ThreePlanesParms::Size},
        {"Vorn::XFORM_offset_xform_parms", &XFORM_offset_xform_parmsClassId, 470, Sub, Count(kOffset), kOffset,
         "Vorn::OM::SubObject", Offset::Create, Offset::Size},
        {"Vorn::XFORM_dynamic_offset_parms", &XFORM_dynamic_offset_parmsClassId, 480, Sub, Count(kDynamic),
         kDynamic, "Vorn::OM::SubObject", Dynamic::Create, Dynamic::Size},
        {"Vorn::XFORM_from_absolute_parms", &XFORM_from_absolute_parmsClassId, 490, Sub, 0, nullptr,
         "Vorn::OM::SubObject", XFORM_from_absolute_parms::Create, XFORM_from_absolute_parms::Size},
    };
    // Builds in table order and keeps each registrant at its row's index, which lets the
    // destructor undo the work by walking the same indexes backwards.
    for (int i = 0; i < kCount; ++i) registrants[i] = Build(classes[i]);
    // The first two slots are the evaluation and the parent list; the copies supply nothing for
    // the other two.
    const SO_class_methods_t planeCopy = {EvaluatePlaneCopy, PlaneCopyParents, nullptr, nullptr};
    const SO_class_methods_t axisCopy = {EvaluateAxisCopy, AxisCopyParents, nullptr, nullptr};
    // The methods are tied to the class of the definition, not to DPLANE itself, so planes with
    // another kind of definition are not evaluated as copies.
    SO_register_parms_class(DPLANE_extract_parmsClassId, &planeCopy);
    SO_register_parms_class(DAXIS_extract_parmsClassId, &axisCopy);
    // Both calls stand after the loop, when the parameter classes in the table already have their
    // registrants.
    Shapes::RegisterXformParms();
    Shapes::RegisterPlaneParms();
    // Smart xforms follow their parents in the update.
    Shapes::RegisterSmartUpdate(XFORMClassId);
  }

  // The update entries are dropped first, while the classes they are keyed by still have their
  // registrants.
  ~ShapesRegistration() {
    UPDATE_unregister_class(XFORMClassId);
    UPDATE_unregister_class(PLANEClassId);
    // Runs from index 17 down to 0, so derived classes go before their parents: the xy, zx and zy
    // variants at 12 to 10 are destroyed before XFORM_point_two_dirs_parms at 9.
    for (int i = kCount - 1; i >= 0; --i)
      if (registrants[i]) OM::ClassRegistrant::Destroy(registrants[i]);
  }
};

namespace {
// Must stay below the attribute tables, since objects in one source file are initialised in the
// order of their definitions and the constructor reads those tables. C++ fixes no such order
// against g_scalar_registration in scalar.cpp, and neither class table names a parent from the
// other.
ShapesRegistration g_registration;
}

}  // namespace Vorn

namespace Vorn {
namespace Shapes {

// Counts the non-null tags first so that the array has the exact size, then fills it. For {7, 0}
// it gives count 1 and an array holding 7; when all tags are null it gives count 0 and a null
// array. Order and duplicates are kept. Both output pointers must be valid, and the caller
// releases the array with SM_free.
int ListParents(std::initializer_list<tag_t> tags, int* count, tag_t** parents) {
  int n = 0;
  for (tag_t t : tags) n += t != NULL_TAG;
  *count = n;
  *parents = n ? static_cast<tag_t*>(SM_alloc(n * sizeof(tag_t))) : nullptr;
  // Reused as the write position; after the second pass it equals the count already stored.
  n = 0;
  for (tag_t t : tags)
    if (t != NULL_TAG) (*parents)[n++] = t;
  return 0;
}

}  // namespace Shapes
}  // namespace Vorn
