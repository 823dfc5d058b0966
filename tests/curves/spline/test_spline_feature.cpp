// The spline feature over a smart spline of points.

#include <cmath>
#include <stdexcept>

#include "abc/abc_fixture.h"
#include "curves/spline/bcurve_feature.h"
#include "browsetree/partnav.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/so.h"
#include "document/update.h"
#include "featurebase/cmcp.h"
#include "featurebase/fmi.h"
#include "featurebase/fmi_introspect.h"
#include "foundry/errors.h"
#include "foundry/check.h"
#include "foundry/memory.h"
#include "reckon/entity.h"
#include "shapes/bcurve_general.h"
#include "shapes/curve_entities.h"
#include "shapes/daxis.h"
#include "shapes/dirr.h"
#include "shapes/point.h"
#include "shapes/scalar.h"
#include "vorn/BCURVE_feature_parms.h"

namespace abc_tests {
namespace {

// Builds a spline through four points, wraps it in a feature record and drives that record through
// the feature methods: check, copy, part conversion, derivation, deletion, apply and the listings
// for the navigator and the dialogs. SetUp runs BCURVE_init_method ahead of each test body. Spline
// then makes the curve, and Feature turns its tag into a record by way of the eid that
// BCURVE_create_frec hands back. Tests that replace a registered method or the curve held by a
// record put the old one back themselves.
class SplineFeature : public AbcPart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(AbcPart::SetUp());
    BCURVE_init_method();
  }
  // Appends (0,0), (10,5), (20,5) and (30,0) to the caller's vector, which must come in empty
  // because the creation reads the first four tags from its start.
  tag_t Spline(std::vector<tag_t>& points, const int* kinds = nullptr, const tag_t* constraints = nullptr) {
    for (double x : {0.0, 10.0, 20.0, 30.0}) points.push_back(Point(x, x == 10.0 || x == 20.0 ? 5.0 : 0.0, 0));
    return BCURVE_create_general(part, 1, 4, points.data(), kinds, constraints, false);
  }
  // The spline feature of a smart spline.
  static Vorn::FEATURE_RECORD* Feature(tag_t spline) {
    tag_t eid = 0;
    int error = 0;
    BCURVE_create_frec(spline, &eid, &error);
    // ASSERT_EQ cannot be used in a function that returns a value, so a failure is only recorded
    // here and the caller still gets the result of the lookup.
    EXPECT_EQ(error, 0);
    return static_cast<Vorn::FEATURE_RECORD*>(CM_ask_object_of_eid(eid));
  }
};

TEST_F(SplineFeature, CreatedFollowsItsPointsAndAnswersAsASpline) {
  std::vector<tag_t> pts;
  const tag_t spline = Spline(pts);
  ASSERT_NE(spline, 0u);
  tag_t eid = 0;
  int error = 0;
  BCURVE_create_frec(spline, &eid, &error);
  ASSERT_EQ(error, 0);
  auto* record = static_cast<Vorn::FEATURE_RECORD*>(CM_ask_object_of_eid(eid));
  ASSERT_TRUE(BCURVE_is_bcurve_frec(record));
  // The lookup takes the spline's tag, not the feature's eid, and must lead back to the same
  // record.
  EXPECT_EQ(BCURVE_ask_frec_of_eid(spline), record);
  EXPECT_STREQ(FREC_ask_type(record), "SPLINE");
  char* prefix = FREC_ask_parms(record)->ask_name_prefix();
  EXPECT_STREQ(prefix, "Spline");
  // The prefix is handed over to the caller, who frees it; the type string above is only read.
  SM_free(prefix);
  // The spline interpolates its points, and moves with them.
  const double moved[3] = {30, 8, 0};
  // The edit takes the last point from (30, 0, 0) to (30, 8, 0). The curve is evaluated only after
  // the update has run.
  ASSERT_EQ(ES_edit_point(pts[3], moved), 0);
  ASSERT_EQ(UPDATE_do_update(), 0);
  OZ_CURVE_struct_s* c = evcrvu(spline);
  ASSERT_NE(c, nullptr);
  double lim[2], end[3];
  evcrvp(c, lim);
  // Order 0 at the upper parameter limit gives just the position of the curve's end, which has to
  // be the moved point.
  evcrve(c, 0, lim[1], end);
  evcrvf(c);
  ExpectNear(end, moved, 3, 1e-7);
  Vorn::OM::OM_check_control_s control;
  EXPECT_EQ(FMI_invoke_check(record, &control), 0);
}

TEST_F(SplineFeature, CopiesTakeTheMappedSplineOrRegisterAFailedPaste) {
  std::vector<tag_t> pts;
  const tag_t spline = Spline(pts);
  Vorn::FEATURE_RECORD* record = Feature(spline);
  ASSERT_NE(record, nullptr);
  {
    // The spline copied along: the copy's feature holds it.
    Vorn::CMCP_closure closure;
    tag_t copiedSpline = 0;
    // The spline goes first, so that the closure already maps it when the feature is copied with
    // the same closure. The source record must keep its own curve.
    ASSERT_EQ(CMCP_copy_object(&closure, spline, &copiedSpline), 0);
    Vorn::FEATURE_RECORD* copy = nullptr;
    ASSERT_EQ(CMCP_copy_feature(record, &closure, &copy), 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(BCURVE_ask_curve(copy), copiedSpline);
    EXPECT_EQ(BCURVE_ask_curve(record), spline);
  }
  {
    // Mapped onto a curve that is no spline, the copy fails as a paste.
    Vorn::CMCP_closure closure;
    const double ends[6] = {0, 0, 0, 1, 0, 0};
    tag_t line = 0;
    ASSERT_EQ(ES_create_line_in_part(part, ends, &line), 0);
    // The map entry is written by hand, so the feature copy finds a line where the copied spline
    // would be.
    OM_insert_into_tag_map(closure.TagMap(), spline, line);
    // The failure count is a running total, so it is read before the copy and only its growth is
    // tested.
    const int failures = CMCP_ask_paste_failure_count();
    Vorn::FEATURE_RECORD* copy = nullptr;
    EXPECT_EQ(CMCP_copy_feature(record, &closure, &copy), 671254);
    EXPECT_EQ(copy, nullptr);
    EXPECT_GT(CMCP_ask_paste_failure_count(), failures);
  }
}

TEST_F(SplineFeature, OldPartsTurnDefiningPointsOfPlainScalarsDumb) {
  EXP_expression_t* exp = nullptr;
  ASSERT_EQ(EXP_create_system_exp(part, "7", &exp), 0);
  // With followsExpression the x argument is ignored: the first scalar follows the expression made
  // from "7", so the 10 in scalars(10, 5, true) has no effect.
  auto scalars = [&](double x, double y, bool followsExpression) {
    const tag_t s[3] = {followsExpression ? SCALAR_create_exp(part, 1, OM_ask_object_tag(exp), 1)
                                          : SCALAR_create_double(part, 1, x, 1),
                        SCALAR_create_double(part, 1, y, 1), SCALAR_create_double(part, 1, 0, 1)};
    return POINT_create_three_scalars(part, 1, s);
  };
  // The two versions sit on either side of the limit: at 44 the point of plain scalars loses its
  // smartness, at 45 it keeps it. Points, spline and record are made anew for each version because
  // the conversion changes the points in place.
  for (int version : {44, 45}) {
    // Three scalars, plain or following an expression, a smart point of
    // another kind and a plain point.
    std::vector<tag_t> pts = {scalars(0, 0, false), scalars(10, 5, true),
                              POINT_create_extract(part, 1, Point(20, 5, 0), 0), Point(30, 0, 0)};
    // All three must be smart beforehand, otherwise a plain point after the conversion would prove
    // nothing.
    ASSERT_TRUE(SO_is_so(pts[0]) && SO_is_so(pts[1]) && SO_is_so(pts[2]));
    const tag_t spline = BCURVE_create_general(part, 1, 4, pts.data(), nullptr, nullptr, false);
    ASSERT_NE(spline, 0u);
    Vorn::FEATURE_RECORD* record = Feature(spline);
    ASSERT_EQ(FMI_invoke_part_convert(record, version), 0);
    EXPECT_EQ(SO_is_so(pts[0]), version > 44) << version;
    EXPECT_TRUE(SO_is_so(pts[1]));
    EXPECT_TRUE(SO_is_so(pts[2]));
    EXPECT_TRUE(SO_is_so(spline));
    double c[3];
    ASSERT_EQ(ES_ask_coordinates_of_point(pts[0], c), 0);
    const double origin[3] = {0, 0, 0};
    // Turning the point dumb must not move it.
    ExpectNear(c, origin, 3);
  }
}

// A derivation that raises, with an error of the system or a foreign
// exception, passes it on and leaves the source spline unlocked.
TEST_F(SplineFeature, ARaisingDerivationLeavesTheSourceUnlocked) {
  std::vector<tag_t> pts;
  const tag_t spline = Spline(pts);
  Vorn::FEATURE_RECORD* record = Feature(spline);
  ASSERT_NE(record, nullptr);
  auto* general = static_cast<Vorn::BCURVE_general_parms*>(SO_ask_parms(spline));
  ASSERT_NE(general, nullptr);
  // The derivation it runs first raises; the method it replaces is back at
  // the end.
  struct DeriveBack {
    // Members are initialised in the order of their declaration. owner has to come before kept,
    // because FMI_ask_callback writes owner while kept is being initialised, and a later zero
    // would overwrite the answer.
    int owner = 0;
    FMI_callback_t kept = FMI_ask_callback("derive", Vorn::FEATURE_PARMSClassId, &owner);
    ~DeriveBack() {
      // Only a method registered on this very class is set again. One found on another class is
      // restored as null, so that FEATURE_PARMS does not end up with an entry of its own. Being a
      // destructor, this also runs when an assertion leaves the test early.
      FMI_set_derive(Vorn::FEATURE_PARMSClassId,
                     owner == Vorn::FEATURE_PARMSClassId ? reinterpret_cast<FMI_derive_f>(kept) : nullptr);
    }
  } const back;
  // Lambdas without captures convert to plain function pointers. The return type is written out
  // because the bodies have no return statement and would otherwise be deduced as void.
  const FMI_derive_f throwers[] = {
      [](Vorn::FEATURE_RECORD*, Vorn::FEATURE_RECORD*, Vorn::CMCP_closure*) -> int {
        ERROR_raise(__FILE__, __LINE__, 671254, "derive failed");
      },
      [](Vorn::FEATURE_RECORD*, Vorn::FEATURE_RECORD*, Vorn::CMCP_closure*) -> int {
        throw std::runtime_error("derive failed");
      }};
  for (FMI_derive_f thrower : throwers) {
    FMI_set_derive(Vorn::FEATURE_PARMSClassId, thrower);
    const int code = fixtures::raised_code(
        [&] { FMI_invoke_derive_as_class(record, Vorn::BCURVE_feature_parms::ThisClassId, nullptr, nullptr); });
    // Only a non-zero code is asked for, since std::runtime_error carries no code of its own.
    EXPECT_NE(code, 0);
    // Checked after each thrower, so a lock left behind by the first is not hidden by the second.
    EXPECT_FALSE(general->IsEvaluationLocked());
  }
}

TEST_F(SplineFeature, CurvesThatAreNotGeneralSmartSplinesMakeNoFeature) {
  std::vector<tag_t> pts;
  const tag_t spline = Spline(pts);
  // The same spline would be accepted without this change of its update option; with option 2 it
  // counts as not general.
  SO_set_update_option(spline, 2);
  tag_t eid = 0;
  int error = 0;
  BCURVE_create_frec(spline, &eid, &error);
  EXPECT_EQ(error, BCURVE_ERR_not_general);
  // A refusal leaves no feature behind: the eid is still zero.
  EXPECT_EQ(eid, 0u);
  BCURVE_create_frec(pts[0], &eid, &error);
  EXPECT_EQ(error, BCURVE_ERR_not_general);
}

TEST_F(SplineFeature, NavigatorShowsConstraintFolders) {
  std::vector<tag_t> pts;
  const double d[3] = {1, 0, 0}, o[3] = {0, 0, 0};
  const tag_t dir = DIRR_create_doubles(part, 1, o, d);
  // There is one kind for each point but one constraint for each non-zero kind, in point order:
  // the two entries of constraints belong to the first and the fourth point.
  const int kinds[4] = {1, 0, 0, 2};
  const tag_t constraints[2] = {dir, dir};
  const tag_t spline = Spline(pts, kinds, constraints);
  ASSERT_NE(spline, 0u);
  tag_t eid = 0;
  int error = 0;
  BCURVE_create_frec(spline, &eid, &error);
  auto* record = static_cast<Vorn::FEATURE_RECORD*>(CM_ask_object_of_eid(eid));
  // Drops the folders recorded so far, so that the list read below comes from this one call. The
  // second reset further down does the same.
  PARTNAV_TEST_reset();
  FREC_ask_parms(record)->get_navigator_substructure(record);
  std::vector<std::string> names;
  for (const Vorn::Navigator::Folder& f : PARTNAV_TEST_ask_folders()) names.push_back(f.name);
  // Kinds 1 and 2 give the same folder name, and the two unconstrained points in the middle add no
  // folder.
  EXPECT_EQ(names, (std::vector<std::string>{"Tangent Constraint", "Tangent Constraint"}));
  // The start symmetry flag renames the first folder.
  auto* g = static_cast<Vorn::BCURVE_general_parms*>(SO_ask_parms(spline));
  // The flag is written straight into the spline's parameters with no update after it, so the new
  // name shows that the folders are worked out from the current values at each call.
  OM_set_int_elem(g, Vorn::BCURVE_general_parms::sflagsAttId, 0, 1);
  PARTNAV_TEST_reset();
  FREC_ask_parms(record)->get_navigator_substructure(record);
  EXPECT_EQ(PARTNAV_TEST_ask_folders().front().name, "Symmetry Start");
}

TEST_F(SplineFeature, DeletedCurveDeletesTheFeatureOnItsApply) {
  std::vector<tag_t> pts;
  const tag_t spline = Spline(pts);
  tag_t eid = 0;
  int error = 0;
  BCURVE_create_frec(spline, &eid, &error);
  auto* record = static_cast<Vorn::FEATURE_RECORD*>(CM_ask_object_of_eid(eid));
  // Deletion only parts the record from its curve. The record can still be read, and it is the
  // apply that logs it for deletion.
  ASSERT_EQ(FMI_invoke_delete(record), 0);
  EXPECT_EQ(BCURVE_ask_curve(record), 0u);
  ASSERT_EQ(FMI_invoke_apply_feature(record, 2, 0, 0, nullptr), 0);
  EXPECT_TRUE(UPDATE_is_object_logged_to_delete(record));
  Vorn::OM::OM_check_control_s control;
  // A record without its curve fails the check with 5, where a complete one gives 0.
  EXPECT_EQ(FMI_invoke_check(record, &control), 5);
  // The record no longer holds the spline, so the test has to log it for deletion itself.
  UPDATE_log_entity_to_delete(spline);
}

// Tags and labels of the spline feature's UI parents; the entries are freed.
std::vector<std::pair<tag_t, std::string>> SplineUiParents(Vorn::FEATURE_RECORD* record) {
  CMCP_parent_select_c* list = nullptr;
  int count = -1;
  EXPECT_EQ(BCURVE_ask_ui_parents(record, &list, &count), 0);
  std::vector<std::pair<tag_t, std::string>> out;
  for (int i = 0; i < count; ++i) out.emplace_back(list[i].tag, list[i].label);
  // If the call fails and count is still -1, the loop above does nothing and the release gets 0
  // instead of a negative length. The labels have been copied into strings by now.
  CMCP_free_cmcp_parent_select_array(list, count > 0 ? count : 0);
  return out;
}

TEST_F(SplineFeature, UiParentsOfATangentAlongADatumAxis) {
  const double a[3] = {0, 0, 0}, b[3] = {1, 1, 0};
  const tag_t axis = DAXIS_create_doubles(part, 1, a, b);
  // The direction is a smart object that depends on the axis; that is how the axis can turn up as
  // a parent of the spline below.
  const tag_t dir = DIRR_create_line(part, 1, axis, false);
  ASSERT_TRUE(SO_is_so(dir));
  const int kinds[4] = {1, 0, 0, 0};
  for (bool by_poles : {false, true}) {
    SCOPED_TRACE(by_poles);
    std::vector<tag_t> pts;
    for (double x : {0.0, 10.0, 20.0, 30.0}) pts.push_back(Point(x, x == 10.0 || x == 20.0 ? 5.0 : 0.0, 0));
    // The points are made in the loop because the Spline helper passes false for the last
    // argument. Here it varies, and it changes the label from "Point 1" to "Pole 1".
    const tag_t spline = BCURVE_create_general(part, 1, 4, pts.data(), kinds, &dir, by_poles);
    ASSERT_NE(spline, 0u);
    Vorn::FEATURE_RECORD* record = Feature(spline);
    const std::string name = by_poles ? "Pole" : "Point";
    // A direction shown in dialogs is listed by the feature core; an
    // internal one by the tangent rule. Plain points list nothing.
    SO_set_internal(dir, false);
    const std::vector<std::pair<tag_t, std::string>> exposed = SplineUiParents(record);
    ASSERT_EQ(exposed.size(), 1u);
    EXPECT_EQ(exposed[0].second, "G1 at " + name + " 1");
    // The same record is asked twice and only the direction's internal mark differs. The listed
    // parent is now the axis behind the direction, with a longer label.
    SO_set_internal(dir, true);
    EXPECT_EQ(SplineUiParents(record),
              (std::vector<std::pair<tag_t, std::string>>{
                  {axis, "G1 at " + name + " 1: Datum axis for tangent direction"}}));
  }
}

TEST_F(SplineFeature, UiParentsOfAPlainSplineAreNone) {
  const double ends[6] = {0, 0, 0, 1, 0, 0};
  const tag_t line = LINE__create(part, 1, ends);
  std::vector<tag_t> pts;
  Vorn::FEATURE_RECORD* record = Feature(Spline(pts));
  EXPECT_TRUE(SplineUiParents(record).empty());  // plain defining points
  // A record whose curve is no smart object.
  auto* p = static_cast<Vorn::BCURVE_feature_parms*>(FREC_ask_parms(record));
  const tag_t smart = BCURVE_ask_curve(record);
  OM_set_tag(p, Vorn::BCURVE_feature_parms::bcurveAttId, line);
  // A pointer that is not null and a count of -1 show that the call writes both outputs even when
  // there is nothing to list.
  CMCP_parent_select_c* list = reinterpret_cast<CMCP_parent_select_c*>(1);
  int count = -1;
  EXPECT_EQ(BCURVE_ask_ui_parents(record, &list, &count), 0);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(count, 0);
  // Gives the record its spline back, so that it is whole again when the fixture is torn down.
  OM_set_tag(p, Vorn::BCURVE_feature_parms::bcurveAttId, smart);
}

}  // namespace
}  // namespace abc_tests
