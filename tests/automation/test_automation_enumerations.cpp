// The journal enumerations the classes declare, member by member, against
// their C enumerations: each class's type initialiser runs and every member
// answers its value, in both directions.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "automation/Features_DatumAxisBuilder_Interface.h"
#include "automation/Features_GeometricConstraintData_Interface.h"
#include "automation/Features_WrapBuilder_Interface.h"
#include "automation/GeometricUtilities_CurveShapingBuilder_Interface.h"
#include "automation/MeasureAngleBuilder_Interface.h"
#include "automation/MeasureBodies_Interface.h"
#include "automation/MeasureBuilder_Interface.h"
#include "automation/MeasureDistanceBuilder_Interface.h"
#include "automation/MeasureFaces_Interface.h"
#include "automation/MeasureManager_Interface.h"
#include "automation/GenericMeasure_Interface.h"
#include "scribe/jam.h"

namespace automation_tests {
namespace {

// Checks declared enumerations against a table of expected members, one row per enumeration. A row
// gives the class whose initialiser must run, the name the enumeration is looked up by, and its
// member names with their values. The single test walks the rows in order: it runs the owner's
// initialiser, fetches a handle by name, then asks for the name of each value and the value of
// each name. The number of members in a row also serves as the first value that must have no name,
// so a row has to list its values from 0 without gaps.
struct Enumeration {
  const char* owner;  // the class whose type initialiser declares it
  // The full name the lookup takes. It cannot be derived from the owner: "Sense" has no prefix at
  // all, and "GeometricUtilities.Continuity.ContinuityTypes" is declared by the initialiser of
  // "GeometricUtilities.CurveShapingBuilder".
  const char* name;
  // Each member name with the integer it must answer. The size is used as a value too: a row of
  // ten members makes the test ask for value 10 and expect no name.
  std::vector<std::pair<const char*, int>> members;
};

// Rows are independent of each other except that they share initialisers, so a new enumeration
// needs only a new row. Leaving out its last member makes the closing check find a name where none
// is expected.
TEST(AutomationEnumerations, EveryMemberAnswersItsValue) {
  // Plain integers pin the numbering itself, while entries written with a C constant follow the
  // header. In "Features.DatumAxisBuilder.Types" the members 0 to 8 are pinned and "Fixed" takes
  // its constant; with ten members in the row, that constant has to be 9 for value 10 to be the
  // first free one.
  const Enumeration table[] = {
      {"Features.DatumAxisBuilder", "Features.DatumAxisBuilder.FixedType",
       {{"All", JA_DATUM_AXIS_BUILDER_fixed_type_all}, {"X", 1}, {"Y", 2}, {"Z", JA_DATUM_AXIS_BUILDER_fixed_type_z}}},
      {"Features.DatumAxisBuilder", "Features.DatumAxisBuilder.AlternateSolution",
       {{"Undefined", 0}, {"Tangent", 1}, {"Normal", 2}, {"Binormal", 3}, {"OppositeTangent", 4},
        {"OppositeNormal", 5}, {"OppositeBinormal", 6}, {"Project", JA_DATUM_AXIS_BUILDER_alternate_solution_project}}},
      {"Features.DatumAxisBuilder", "Features.DatumAxisBuilder.ConstraintType",
       {{"Undefined", 0}, {"Coincident", 1}, {"Parallel", 2}, {"Perpendicular", 3}, {"Center", 4}, {"Tangent", 5},
        {"Distance", 6}, {"Angle", 7}, {"Frenet", JA_DATUM_AXIS_BUILDER_constraint_type_frenet}}},
      {"Features.DatumAxisBuilder", "Features.DatumAxisBuilder.UseArcLength",
       {{"NoPoint", 0}, {"FirstPoint", 1}, {"SecondPoint", 2}, {"AllPoints", 3}}},
      {"Features.DatumAxisBuilder", "Features.DatumAxisBuilder.DirectionOrientations",
       {{"ParallelToVector", 0}, {"PerpendicularToVector", 1}}},
      {"Features.DatumAxisBuilder", "Features.DatumAxisBuilder.CurveOrientations",
       {{"Tangent", 0}, {"Normal", 1}, {"Binormal", 2}, {"PerpendicularToObject", 3}, {"ParallelToObject", 4}}},
      {"Features.DatumAxisBuilder", "Features.DatumAxisBuilder.Types",
       {{"Inferred", 0}, {"Intersection", 1}, {"CurveOrFaceAxis", 2}, {"OnCurveVector", 3}, {"XcAxis", 4},
        {"YcAxis", 5}, {"ZcAxis", 6}, {"PointAndDir", 7}, {"TwoPoints", 8},
        {"Fixed", JA_DATUM_AXIS_BUILDER_types_fixed}}},
      {"Features.DatumAxisBuilder", "Sense", {{"Forward", JA_TYPE_sense_forward}, {"Reverse", JA_TYPE_sense_reverse}}},
      {"Features.GeometricConstraintData", "Features.GeometricConstraintData.AutoConstraintType",
       {{"None", 0}, {"Tangent", 1}, {"Curvature", 2},
        {"CurvatureDerivative", JA_GEOMETRIC_CONSTRAINT_DATA_AUTO_CONSTRAINT_TYPE_curvature_derivative}}},
      {"Features.GeometricConstraintData", "Features.GeometricConstraintData.ParameterDirection",
       {{"Iso", 0}, {"Section", 1}, {"Normal", 2}, {"Perpendicular", 3}}},
      {"GeometricUtilities.CurveShapingBuilder", "GeometricUtilities.CurveShapingBuilder.InsertionMethodOptions",
       {{"Uniform", 0}, {"ThroughPoints", 1}, {"BetweenPoints", 2}}},
      {"GeometricUtilities.CurveShapingBuilder", "GeometricUtilities.CurveShapingBuilder.MovementMethodType",
       {{"WCS", 0}, {"View", 1}, {"Vector", 2}, {"Plane", 3}, {"Normal", 4}}},
      {"GeometricUtilities.CurveShapingBuilder", "GeometricUtilities.CurveShapingBuilder.WCSOptionType",
       {{"X", 0}, {"Y", 1}, {"Z", 2}, {"YZ", 3}, {"XZ", 4}, {"XY", JA_CURVE_SHAPING_BUIDLER_WCSOptionType_xy}}},
      {"GeometricUtilities.CurveShapingBuilder", "GeometricUtilities.Continuity.ContinuityTypes",
       {{"G0", 0}, {"G1", 1}, {"G2", 2}, {"G3", 3}, {"Free", JA_CONTINUITY_continuity_types_free}}},
      {"Features.WrapBuilder", "Features.WrapBuilder.Types",
       {{"Wrap", JA_WRAP_BUILDER_types_wrap}, {"Unwrap", JA_WRAP_BUILDER_types_unwrap}}},
      {"MeasureManager", "MeasureManager.EndpointType",
       {{"None", 0}, {"StartPoint", 1}, {"EndPoint", JA_MEASURE_MANAGER_endpoint_EndPoint}}},
      {"MeasureManager", "MeasureManager.MeasureType", {{"Minimum", 0}, {"Maximum", JA_MEASURE_MANAGER_Maximum}}},
      {"MeasureManager", "MeasureManager.ProjectionType",
       {{"Minimum", 0}, {"MinClearance", 1}, {"MaxClearance", JA_MEASURE_MANAGER_projection_MaxClearance}}},
      {"GenericMeasure", "GenericMeasure.Type",
       {{"MinimumDistance", 0}, {"LocalMinimumDistance", 1}, {"MaximumDistance", 2}, {"ProjectedDistance", 3},
        {"RadialDistance", 4}, {"Length", 5}, {"TwoObjectAngle", 6}, {"ThreePointAngle", 7}, {"FaceProperties", 8},
        {"MassProperties", 9}, {"PointsOnCurves", 10}, {"RoutingPathLength", JA_GENERIC_MEASURE_RoutingPathLength}}},
      {"MeasureBodies", "MeasureBodies.ActiveValue",
       {{"Volume", 0}, {"Area", 1}, {"Mass", 2}, {"RadiusOfGyration", 3}, {"Weight", 4},
        {"Centroid", JA_MEASURE_BODIES_Centroid}}},
      {"MeasureBodies", "MeasureBodies.AnalysisUnit",
       {{"PoundInch", 0}, {"PoundFoot", 1}, {"GramMillimeter", 2}, {"GramCentimeter", 3}, {"KilogramMeter", 4},
        {"KilogramMillimeter", 5}, {"CustomUnit", JA_MEASURE_BODIES_CustomUnit}}},
      {"MeasureFaces", "MeasureFaces.ActiveValue", {{"Area", 0}, {"Perimeter", JA_MEASURE_FACES_Perimeter}}},
      {"MeasureBuilder", "MeasureBuilder.RequirementType",
       {{"None", 0}, {"New", 1}, {"Existing", JA_MEASURE_BUILDER_requirement_Existing}}},
      {"MeasureBuilder", "MeasureBuilder.AnnotationType",
       {{"None", 0}, {"ShowDimension", 1}, {"CreateLine", 2}, {"CreateCsys", JA_MEASURE_BUILDER_annotation_CreateCsys}}},
      {"MeasureAngleBuilder", "MeasureAngleBuilder.AngleType", {{"ThreePoints", 0}, {"TwoObjects", 1}, {"ScreenPoints", 2}}},
      {"MeasureAngleBuilder", "MeasureAngleBuilder.ProjectionType",
       {{"Angle3d", 0}, {"AngleXy", 1}, {"TrueAngle", JA_MEASURE_ANGLE_BUILDER_TrueAngle}}},
      {"MeasureAngleBuilder", "MeasureAngleBuilder.OrientationType",
       {{"InnerAngle", 0}, {"OuterAngle", JA_MEASURE_ANGLE_BUILDER_OuterAngle}}},
      {"MeasureAngleBuilder", "MeasureAngleBuilder.ObjectType",
       {{"Object", 0}, {"Feature", 1}, {"Vector", JA_MEASURE_ANGLE_BUILDER_Vector}}},
      {"MeasureDistanceBuilder", "MeasureDistanceBuilder.DistanceType",
       {{"Distance", 0}, {"ProjectedDistance", 1}, {"ScreenDistance", 2}, {"Length", 3}, {"Radius", 4},
        {"PointsOnCurves", 5}, {"RoutingPathLength", 6}, {"BetweenSets", 7}}},
      {"MeasureDistanceBuilder", "MeasureDistanceBuilder.MeasureType",
       {{"ToAPoint", 0}, {"Minimum", 1}, {"LocalMinimum", 2}, {"Maximum", 3}, {"MinClearance", 4},
        {"MaxClearance", JA_MEASURE_DISTANCE_BUILDER_MaxClearance}}},
  };
  // Several rows name the same owner, eight of them "Features.DatumAxisBuilder", so its
  // initialiser is asked for again on later rows and the members must still answer as listed.
  for (const Enumeration& e : table) {
    // The same assertions serve all rows; the trace adds the enumeration's name to a failure
    // message, which would otherwise show only the line.
    SCOPED_TRACE(e.name);
    // Has to come before the lookup, because the initialiser is what declares the members read
    // below.
    Vorn::JAM::FileInitializer::Initialize(e.owner);
    // A handle alone proves little, since by its name this call may also create the enumeration.
    // The member checks that follow are what show it was declared.
    const JAM_type_enum_s* handle = JAM_lookup_or_create_enum(e.name, 4);
    // A fatal assertion leaves the whole test, not just this turn of the loop, so the rows after a
    // missing handle are not checked in that run.
    ASSERT_NE(handle, nullptr);
    // Both directions are asked because one alone could hide a mistake: for {"Y", 2} the value 2
    // must answer "Y", and "Y" must answer 2.
    for (const auto& [member, value] : e.members) {
      const char* name = Vorn::JAM::EnumMemberName(handle, value);
      // Fatal because the next line builds a std::string from the pointer, which is undefined for
      // null.
      ASSERT_NE(name, nullptr) << member;
      EXPECT_EQ(std::string(name), member);
      // Starts at -1, which no plain integer in the table uses, so a lookup that leaves the output
      // unwritten cannot pass as a match for them.
      int back = -1;
      EXPECT_TRUE(Vorn::JAM::EnumMemberValue(handle, member, &back)) << member;
      EXPECT_EQ(back, value) << member;
    }
    // No member beyond the table's.
    EXPECT_EQ(Vorn::JAM::EnumMemberName(handle, static_cast<int>(e.members.size())), nullptr);
  }
}

}  // namespace
}  // namespace automation_tests
