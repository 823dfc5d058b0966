// Registers the curve entity classes and the smart line and arc definition
// classes (schema CURVE_ABC) at load, with their update and evaluator services.

#include <cstddef>

#include "curve_internal.h"
#include "foundry/registration_kit.h"
#include "shapes/curve_abc.h"
#include "shapes/curve_entities.h"

namespace Vorn {

namespace {

using OM::AttributeId;
using OM::ClassAttributeStruct;

const char* const kSchemaNames[] = {"CURVE_ABC", "Vorn::CURVE_ABC"};
constexpr unsigned int kSchemaVersion = 1;
constexpr auto Att = &OM::MemberAttribute;
constexpr unsigned kTwoWay = OM::AttFlagTwoWay;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

int* const C = &CONSTRAINTClassId;
const ClassAttributeStruct kConstraint[] = {
    Att(C, &CONSTRAINT::valueDoubleAttId, "value_double", 1, offsetof(CONSTRAINT, valueDouble), 0,
        OM::AttTypeDouble, 0),
    Att(C, &CONSTRAINT::helpDataAttId, "help_data", 2, offsetof(CONSTRAINT, helpData), 0, OM::AttTypeDouble, 6),
    Att(C, &CONSTRAINT::locationAttId, "location", 3, offsetof(CONSTRAINT, location), 0, OM::AttTypeDouble, 3),
    Att(C, &CONSTRAINT::objectAttId, "object", 4, offsetof(CONSTRAINT, object), kTwoWay, OM::AttTypeTag, 0),
    Att(C, &CONSTRAINT::valueAttId, "value", 5, offsetof(CONSTRAINT, value), kTwoWay, OM::AttTypeTag, 0),
    Att(C, &CONSTRAINT::projectedAttId, "projected", 6, offsetof(CONSTRAINT, projected), 0, OM::AttTypeTag, 0),
    Att(C, &CONSTRAINT::typeAttId, "type", 7, offsetof(CONSTRAINT, type), 0, OM::AttTypeInt, 0),
    Att(C, &CONSTRAINT::helpTypeAttId, "help_type", 8, offsetof(CONSTRAINT, helpType), 0, OM::AttTypeInt, 0),
    Att(C, &CONSTRAINT::slotAttId, "slot", 9, offsetof(CONSTRAINT, slot), 0, OM::AttTypeInt, 0),
    Att(C, &CONSTRAINT::projectAttId, "project", 10, offsetof(CONSTRAINT, project), 0, OM::AttTypeLogical, 0),
    Att(C, &CONSTRAINT::curveReferenceAttId, "curve_reference", 11, offsetof(CONSTRAINT, curveReference), 0,
        OM::AttTypeLogical, 0),
};

using Limit = CURVE_ABC_limit;
int* const L = &CURVE_ABC_limitClassId;
const ClassAttributeStruct kLimit[] = {
    Att(L, &Limit::valueAttId, "value", 21, offsetof(Limit, value), 0, OM::AttTypeDouble, 0),
    Att(L, &Limit::helpAttId, "help", 22, offsetof(Limit, help), 0, OM::AttTypeDouble, 2),
    Att(L, &Limit::pointAttId, "point", 23, offsetof(Limit, point), 0, OM::AttTypeDouble, 3),
    Att(L, &Limit::expressionAttId, "expression", 24, offsetof(Limit, expression), kTwoWay, OM::AttTypeTag, 0),
    Att(L, &Limit::objectAttId, "object", 25, offsetof(Limit, object), kTwoWay, OM::AttTypeTag, 0),
    Att(L, &Limit::optionAttId, "option", 26, offsetof(Limit, option), 0, OM::AttTypeInt, 0),
    Att(L, &Limit::endAttId, "end", 27, offsetof(Limit, end), 0, OM::AttTypeInt, 0),
    Att(L, &Limit::statusAttId, "status", 28, offsetof(Limit, status), 0, OM::AttTypeInt, 0),
    Att(L, &Limit::flagAAttId, "flag_a", 29, offsetof(Limit, flagA), 0, OM::AttTypeLogical, 0),
    Att(L, &Limit::flagBAttId, "flag_b", 30, offsetof(Limit, flagB), 0, OM::AttTypeLogical, 0),
};

using Parms = CURVE_ABC_parms;
int* const P = &CURVE_ABC_parmsClassId;
const ClassAttributeStruct kParms[] = {
    Att(P, &Parms::geometryAttId, "geometry", 41, offsetof(Parms, geometry), 0, OM::AttTypeDouble, 6),
    Att(P, &Parms::arcMatrixAttId, "arc_matrix", 42, offsetof(Parms, arcMatrix), 0, OM::AttTypeDouble, 9),
    Att(P, &Parms::unextendedAttId, "unextended", 43, offsetof(Parms, unextended), 0, OM::AttTypeDouble, 2),
    Att(P, &Parms::planeFrameAttId, "plane_frame", 44, offsetof(Parms, planeFrame), 0, OM::AttTypeDouble, 9),
    Att(P, &Parms::planeValuesAttId, "plane_values", 45, offsetof(Parms, planeValues), 0, OM::AttTypeDouble, 3),
    Att(P, &Parms::throughPointAttId, "through_point", 46, offsetof(Parms, throughPoint), 0, OM::AttTypeDouble, 3),
    Att(P, &Parms::distanceToleranceAttId, "distance_tolerance", 47, offsetof(Parms, distanceTolerance), 0,
        OM::AttTypeDouble, 0),
    Att(P, &Parms::angleSineAttId, "angle_sine", 48, offsetof(Parms, angleSine), 0, OM::AttTypeDouble, 0),
    Att(P, &Parms::constraintsAttId, "constraints", 49, offsetof(Parms, constraints),
        OM::AttFlagVariable | OM::AttFlagOwned, OM::AttTypePointer, 0),
    Att(P, &Parms::limitsAttId[0], "limit_start", 50, offsetof(Parms, limits), OM::AttFlagOwned, OM::AttTypePointer,
        0),
    Att(P, &Parms::limitsAttId[1], "limit_end", 62, offsetof(Parms, limits) + sizeof(OM::Object*), OM::AttFlagOwned,
        OM::AttTypePointer, 0),
    Att(P, &Parms::supportPlaneAttId, "support_plane", 51, offsetof(Parms, supportPlane), kTwoWay, OM::AttTypeTag,
        0),
    Att(P, &Parms::curveKindAttId, "curve_kind", 52, offsetof(Parms, curveKind), 0, OM::AttTypeInt, 0),
    Att(P, &Parms::arcKindAttId, "arc_kind", 53, offsetof(Parms, arcKind), 0, OM::AttTypeInt, 0),
    Att(P, &Parms::solveStateAttId, "solve_state", 54, offsetof(Parms, solveState), 0, OM::AttTypeInt, 0),
    Att(P, &Parms::fullCircleAttId, "full_circle", 55, offsetof(Parms, fullCircle), 0, OM::AttTypeInt, 0),
    Att(P, &Parms::alternateIndexAttId, "alternate_index", 56, offsetof(Parms, alternateIndex), 0, OM::AttTypeInt,
        0),
    Att(P, &Parms::alternateCountAttId, "alternate_count", 57, offsetof(Parms, alternateCount), 0, OM::AttTypeInt,
        0),
    Att(P, &Parms::alternateConstraintAttId, "alternate_constraint", 58, offsetof(Parms, alternateConstraint), 0,
        OM::AttTypeInt, 10),
    Att(P, &Parms::alternateResultAttId, "alternate_result", 59, offsetof(Parms, alternateResult), 0,
        OM::AttTypeInt, 0),
    Att(P, &Parms::flagsAttId, "flags", 60, offsetof(Parms, flags), 0, OM::AttTypeInt, 0),
    Att(P, &Parms::hasPlaneAttId, "has_plane", 61, offsetof(Parms, hasPlane), 0, OM::AttTypeLogical, 0),
};

#pragma GCC diagnostic pop

template <size_t N>
constexpr unsigned Count(const ClassAttributeStruct (&)[N]) {
  return N;
}

}  // namespace

struct CurveRegistration {
  using Class = OM::PlatformClass;
  static constexpr int kCount = 6;
  OM::ClassRegistrant* registrants[kCount] = {};

  CurveRegistration() {
    constexpr unsigned Sub = OM::ClassFlagSubObject;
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
    };
    for (int i = 0; i < kCount; ++i) registrants[i] = OM::BuildRegistrant(classes[i], kSchemaNames, kSchemaVersion);
    Shapes::RegisterCurveServices();
    Shapes::RegisterCurveAbcMethods();
  }

  ~CurveRegistration() {
    for (int i = kCount - 1; i >= 0; --i)
      if (registrants[i]) OM::ClassRegistrant::Destroy(registrants[i]);
  }
};

namespace {
CurveRegistration g_curveRegistration;
}

}  // namespace Vorn
