// Registers the curve entity classes and the smart line and arc definition
// classes (schema CURVE_ABC) at load, with their update and evaluator services.

#include <cstddef>

#include "curve_internal.h"
#include "foundry/registration_kit.h"
#include "shapes/curve_abc.h"
#include "shapes/bcurve_general.h"
#include "shapes/curve_entities.h"
#include "shapes/dplane_constraint.h"

namespace Vorn {

namespace {

using OM::AttributeId;
using OM::ClassAttributeStruct;

// Both spellings go into every BuildRegistrant call below, so the eight classes share one schema
// and one version number.
const char* const kSchemaNames[] = {"CURVE_ABC", "Vorn::CURVE_ABC"};
constexpr unsigned int kSchemaVersion = 1;
constexpr auto Att = &OM::MemberAttribute;
// Carried by tag attributes such as object and expression; projected and pristine are plain tags
// and go without it.
constexpr unsigned kTwoWay = OM::AttFlagTwoWay;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

// Each row is passed the address of the class id variable, not the number in it. C++ supports
// offsetof on types without standard layout only conditionally, so the GCC warning is silenced for
// the span of these tables and restored after the last one.
int* const C = &CONSTRAINTClassId;
// The last argument of a row is the length of a fixed array, 6 for helpData and 3 for location,
// and 0 for a single value. It has to agree with the member's declaration. Offsets come from
// offsetof, so members may be moved without touching the rows, but the name and number of a row
// are written by hand and must stay distinct within the table.
const ClassAttributeStruct kConstraint[] = {
    Att(C, &CONSTRAINT::valueDoubleAttId, "value_double", 4001, offsetof(CONSTRAINT, valueDouble), 0,
        OM::AttTypeDouble, 0),
    Att(C, &CONSTRAINT::helpDataAttId, "help_data", 4002, offsetof(CONSTRAINT, helpData), 0, OM::AttTypeDouble, 6),
    Att(C, &CONSTRAINT::locationAttId, "location", 4003, offsetof(CONSTRAINT, location), 0, OM::AttTypeDouble, 3),
    Att(C, &CONSTRAINT::objectAttId, "object", 4004, offsetof(CONSTRAINT, object), kTwoWay, OM::AttTypeTag, 0),
    Att(C, &CONSTRAINT::valueAttId, "value", 4005, offsetof(CONSTRAINT, value), kTwoWay, OM::AttTypeTag, 0),
    Att(C, &CONSTRAINT::projectedAttId, "projected", 4006, offsetof(CONSTRAINT, projected), 0, OM::AttTypeTag, 0),
    Att(C, &CONSTRAINT::typeAttId, "type", 4007, offsetof(CONSTRAINT, type), 0, OM::AttTypeInt, 0),
    Att(C, &CONSTRAINT::helpTypeAttId, "help_type", 4008, offsetof(CONSTRAINT, helpType), 0, OM::AttTypeInt, 0),
    Att(C, &CONSTRAINT::slotAttId, "slot", 4009, offsetof(CONSTRAINT, slot), 0, OM::AttTypeInt, 0),
    Att(C, &CONSTRAINT::projectAttId, "project", 4010, offsetof(CONSTRAINT, project), 0, OM::AttTypeLogical, 0),
    Att(C, &CONSTRAINT::curveReferenceAttId, "curve_reference", 4011, offsetof(CONSTRAINT, curveReference), 0,
        OM::AttTypeLogical, 0),
};

using Limit = CURVE_ABC_limit;
int* const L = &CURVE_ABC_limitClassId;
// Same row layout as kConstraint, numbered 5021 to 5030. An instance of this class is held through
// a pointer in the limits member of CURVE_ABC_parms, see limit_start and limit_end below.
const ClassAttributeStruct kLimit[] = {
    Att(L, &Limit::valueAttId, "value", 5021, offsetof(Limit, value), 0, OM::AttTypeDouble, 0),
    Att(L, &Limit::helpAttId, "help", 5022, offsetof(Limit, help), 0, OM::AttTypeDouble, 2),
    Att(L, &Limit::pointAttId, "point", 5023, offsetof(Limit, point), 0, OM::AttTypeDouble, 3),
    Att(L, &Limit::expressionAttId, "expression", 5024, offsetof(Limit, expression), kTwoWay, OM::AttTypeTag, 0),
    Att(L, &Limit::objectAttId, "object", 5025, offsetof(Limit, object), kTwoWay, OM::AttTypeTag, 0),
    Att(L, &Limit::optionAttId, "option", 5026, offsetof(Limit, option), 0, OM::AttTypeInt, 0),
    Att(L, &Limit::endAttId, "end", 5027, offsetof(Limit, end), 0, OM::AttTypeInt, 0),
    Att(L, &Limit::statusAttId, "status", 5028, offsetof(Limit, status), 0, OM::AttTypeInt, 0),
    Att(L, &Limit::flagAAttId, "flag_a", 5029, offsetof(Limit, flagA), 0, OM::AttTypeLogical, 0),
    Att(L, &Limit::flagBAttId, "flag_b", 5030, offsetof(Limit, flagB), 0, OM::AttTypeLogical, 0),
};

using Parms = CURVE_ABC_parms;
int* const P = &CURVE_ABC_parmsClassId;
// The two elements of the limits array are registered as two separate attributes, the second found
// one pointer size past the first, so limits must stay an array of plain adjacent pointers. Its
// number, 6062, stands out of sequence beside 6050; numbers 6041 to 6062 are all taken, so a new
// row needs 6063 or higher. The constraints and both limits are owned pointers, while
// support_plane is a two-way tag to an entity that the definition does not own.
const ClassAttributeStruct kParms[] = {
    Att(P, &Parms::geometryAttId, "geometry", 6041, offsetof(Parms, geometry), 0, OM::AttTypeDouble, 6),
    Att(P, &Parms::arcMatrixAttId, "arc_matrix", 6042, offsetof(Parms, arcMatrix), 0, OM::AttTypeDouble, 9),
    Att(P, &Parms::unextendedAttId, "unextended", 6043, offsetof(Parms, unextended), 0, OM::AttTypeDouble, 2),
    Att(P, &Parms::planeFrameAttId, "plane_frame", 6044, offsetof(Parms, planeFrame), 0, OM::AttTypeDouble, 9),
    Att(P, &Parms::planeValuesAttId, "plane_values", 6045, offsetof(Parms, planeValues), 0, OM::AttTypeDouble, 3),
    Att(P, &Parms::throughPointAttId, "through_point", 6046, offsetof(Parms, throughPoint), 0, OM::AttTypeDouble, 3),
    Att(P, &Parms::distanceToleranceAttId, "distance_tolerance", 6047, offsetof(Parms, distanceTolerance), 0,
        OM::AttTypeDouble, 0),
    Att(P, &Parms::angleSineAttId, "angle_sine", 6048, offsetof(Parms, angleSine), 0, OM::AttTypeDouble, 0),
    Att(P, &Parms::constraintsAttId, "constraints", 6049, offsetof(Parms, constraints),
        OM::AttFlagVariable | OM::AttFlagOwned, OM::AttTypePointer, 0),
    Att(P, &Parms::limitsAttId[0], "limit_start", 6050, offsetof(Parms, limits), OM::AttFlagOwned, OM::AttTypePointer,
        0),
    Att(P, &Parms::limitsAttId[1], "limit_end", 6062, offsetof(Parms, limits) + sizeof(OM::Object*), OM::AttFlagOwned,
        OM::AttTypePointer, 0),
    Att(P, &Parms::supportPlaneAttId, "support_plane", 6051, offsetof(Parms, supportPlane), kTwoWay, OM::AttTypeTag,
        0),
    Att(P, &Parms::curveKindAttId, "curve_kind", 6052, offsetof(Parms, curveKind), 0, OM::AttTypeInt, 0),
    Att(P, &Parms::arcKindAttId, "arc_kind", 6053, offsetof(Parms, arcKind), 0, OM::AttTypeInt, 0),
    Att(P, &Parms::solveStateAttId, "solve_state", 6054, offsetof(Parms, solveState), 0, OM::AttTypeInt, 0),
    Att(P, &Parms::fullCircleAttId, "full_circle", 6055, offsetof(Parms, fullCircle), 0, OM::AttTypeInt, 0),
    Att(P, &Parms::alternateIndexAttId, "alternate_index", 6056, offsetof(Parms, alternateIndex), 0, OM::AttTypeInt,
        0),
    Att(P, &Parms::alternateCountAttId, "alternate_count", 6057, offsetof(Parms, alternateCount), 0, OM::AttTypeInt,
        0),
    Att(P, &Parms::alternateConstraintAttId, "alternate_constraint", 6058, offsetof(Parms, alternateConstraint), 0,
        OM::AttTypeInt, 10),
    Att(P, &Parms::alternateResultAttId, "alternate_result", 6059, offsetof(Parms, alternateResult), 0,
        OM::AttTypeInt, 0),
    Att(P, &Parms::flagsAttId, "flags", 6060, offsetof(Parms, flags), 0, OM::AttTypeInt, 0),
    Att(P, &Parms::hasPlaneAttId, "has_plane", 6061, offsetof(Parms, hasPlane), 0, OM::AttTypeLogical, 0),
};

using PlaneParms = DPLANE_CONSTRAINT_parms;
int* const PC = &DPLANE_CONSTRAINT_parmsClassId;
// One variable-length list of owned pointers, with the same flags and type as the constraints of
// CURVE_ABC_parms.
const ClassAttributeStruct kPlaneParms[] = {
    Att(PC, &PlaneParms::constraintsAttId, "constraints", 7001, offsetof(PlaneParms, constraints),
        OM::AttFlagVariable | OM::AttFlagOwned, OM::AttTypePointer, 0),
};

using Spline = BCURVE_general_parms;
int* const SG = &BCURVE_general_parmsClassId;
// Unlike the two tables above, constraints here is a variable list of two-way tags, not of owned
// pointers. The variable lists give 0 as their array length because the length is not fixed by the
// class; sflags is a fixed pair and gives 2.
const ClassAttributeStruct kSpline[] = {
    Att(SG, &Spline::pointsAttId, "points", 8001, offsetof(Spline, points), OM::AttFlagVariable | kTwoWay,
        OM::AttTypeTag, 0),
    Att(SG, &Spline::kindsAttId, "kinds", 8002, offsetof(Spline, kinds), OM::AttFlagVariable, OM::AttTypeInt, 0),
    Att(SG, &Spline::constraintsAttId, "constraints", 8003, offsetof(Spline, constraints),
        OM::AttFlagVariable | kTwoWay, OM::AttTypeTag, 0),
    Att(SG, &Spline::pristineAttId, "pristine", 8004, offsetof(Spline, pristine), 0, OM::AttTypeTag, 0),
    Att(SG, &Spline::sflagsAttId, "sflags", 8005, offsetof(Spline, sflags), 0, OM::AttTypeInt, 2),
    Att(SG, &Spline::degreeAttId, "degree", 8006, offsetof(Spline, degree), 0, OM::AttTypeInt, 0),
    Att(SG, &Spline::byPolesAttId, "by_poles", 8007, offsetof(Spline, byPoles), 0, OM::AttTypeLogical, 0),
    Att(SG, &Spline::lockedAttId, "locked", 8008, offsetof(Spline, locked), 0, OM::AttTypeLogical, 0),
    Att(SG, &Spline::curvatureTangentsAttId, "curvature_tangents", 8009, offsetof(Spline, curvatureTangents),
        OM::AttFlagVariable | kTwoWay, OM::AttTypeTag, 0),
    Att(SG, &Spline::flowsAttId, "flows", 8010, offsetof(Spline, flows), OM::AttFlagVariable | kTwoWay,
        OM::AttTypeTag, 0),
};

#pragma GCC diagnostic pop

// The parameter is a reference to an array, so the length is deduced at compile time and follows
// the table when rows are added: kConstraint gives 11, kPlaneParms 1. Passing a pointer does not
// compile, where a sizeof division would quietly give a wrong count.
template <size_t N>
constexpr unsigned Count(const ClassAttributeStruct (&)[N]) {
  return N;
}

}  // namespace

// Ties the registrants to the lifetime of one namespace-scope object: construction registers at
// load, destruction takes the registrants down again.
struct CurveRegistration {
  using Class = OM::PlatformClass;
  // Must match the number of rows in classes. A ninth row without raising it fails to compile; a
  // row removed without lowering it leaves a zeroed entry, with null name and null id pointer,
  // that the loop would still hand to BuildRegistrant.
  static constexpr int kCount = 8;
  // Starts as all nulls, which lets the destructor tell a slot that holds a registrant from one
  // that does not.
  OM::ClassRegistrant* registrants[kCount] = {};

  CurveRegistration() {
    // Set on the five definition classes, which derive from SubObject and bring an attribute
    // table. The three entity classes pass 0 flags, a count of 0 and a null table.
    constexpr unsigned Sub = OM::ClassFlagSubObject;
    // Rows are registered from top to bottom, and Curve stands before Line and ARC because both
    // name it as their base. Keep a base above its derived classes when adding rows. The rows
    // themselves live only as long as the constructor, whereas the attribute tables they point to
    // are static.
    const Class classes[kCount] = {
        {"Vorn::WireFrame::Curve", &WireFrame_CurveClassId, 10, 0, 0, nullptr, "Vorn::RM_displayable_entity",
         WireFrame::Curve::Create, WireFrame::Curve::Size},
        {"Vorn::WireFrame::Line", &WireFrame_LineClassId, 20, 0, 0, nullptr, "Vorn::WireFrame::Curve",
         WireFrame::Line::Create, WireFrame::Line::Size},
        {"Vorn::ARC", &ARCClassId, 30, 0, 0, nullptr, "Vorn::WireFrame::Curve", ARC::Create, ARC::Size},
        {"Vorn::CONSTRAINT", &CONSTRAINTClassId, 40, Sub, Count(kConstraint), kConstraint, "Vorn::OM::SubObject",
         CONSTRAINT::Create, CONSTRAINT::Size},
        {"Vorn::CURVE_ABC_limit", &CURVE_ABC_limitClassId, 50, Sub, Count(kLimit), kLimit, "Vorn::OM::SubObject",
         Limit::Create, Limit::Size},
        {"Vorn::CURVE_ABC_parms", &CURVE_ABC_parmsClassId, 60, Sub, Count(kParms), kParms, "Vorn::OM::SubObject",
         Parms::Create, Parms::Size},
        {"Vorn::DPLANE_CONSTRAINT_parms", &DPLANE_CONSTRAINT_parmsClassId, 70, Sub, Count(kPlaneParms), kPlaneParms,
         "Vorn::OM::SubObject", PlaneParms::Create, PlaneParms::Size},
        {"Vorn::BCURVE_general_parms", &BCURVE_general_parmsClassId, 80, Sub, Count(kSpline), kSpline,
         "Vorn::OM::SubObject", Spline::Create, Spline::Size},
    };
    for (int i = 0; i < kCount; ++i) registrants[i] = OM::BuildRegistrant(classes[i], kSchemaNames, kSchemaVersion);
    // The services and methods are registered only after the loop, when all eight classes have
    // been through BuildRegistrant.
    Shapes::RegisterCurveServices();
    Shapes::RegisterCurveAbcMethods();
    Shapes::RegisterPlaneConstraintMethods();
    Shapes::RegisterSplineMethods();
  }

  // Goes through the array backwards, so Line and ARC are destroyed before Curve, the base they
  // were built on.
  ~CurveRegistration() {
    for (int i = kCount - 1; i >= 0; --i)
      if (registrants[i]) OM::ClassRegistrant::Destroy(registrants[i]);
  }
};

namespace {
// Has to stay below the attribute tables. Objects of one source file are initialised in order of
// definition, so a registration object placed above them could run its constructor while the
// tables still hold zeros.
CurveRegistration g_curveRegistration;
}

}  // namespace Vorn
