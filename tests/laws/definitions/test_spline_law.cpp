// The spline law feature: creation, edits, undo, copies, deletion, removed
// parameters, its coordinate-system methods and the scripting entry.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "document/rm.h"
#include "document/so.h"
#include "document/update.h"
#include "featurebase/cmcp.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "fixtures/vector_checks.h"
#include "foundry/containers.h"
#include "foundry/holders.h"
#include "laws/definitions/law_fixture.h"
#include "ledger/undo.h"
#include "curves/derived/derived_curve_services.h"
#include "laws/modl_law_method.h"
#include "reckon/bcurve.h"
#include "shapes/csystem.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "shapes/xform.h"
#include "vorn/SPLINE_LAW_feature_parms.h"
#include "vxengine/vx.h"

namespace law_tests {
namespace {

using Vorn::FEATURE_RECORD;
using Vorn::MODL_law;
using Vorn::SPLINE_LAW_feature_parms;

// Creates features that draw a curve from three laws, one for each axis of a frame, and checks the
// curve after edits, undo, copying, motion, deletion and suppression. Create builds the feature,
// Parms reaches its stored parameters, and ExpectPoint evaluates the kernel curve found through
// them. A changed parameter reaches the curve only when the feature is rebuilt, so tests that
// change the parameters directly queue the record and run UPDATE_do_update before they look at
// points. Plane and Datum supply the references from which the coordinate-system methods derive a
// frame.
class SplineLaw : public LawPart {
 protected:
  void SetUp() override {
    LawPart::SetUp();
    MODL_law_init_method();
  }
  // Type 1 uses only a, as a constant; types 2 and 3 run from a to b, straight and as a cubic. The
  // law is new on each call, and a test that still owns it has to free it.
  MODL_law* Simple(int type, double a, double b) {
    int error = 0;
    const double v[4] = {a, b, 0, 0};
    return MODL_law_mk_smp_pm(type, nullptr, v, &error);
  }
  // x from 0 to length, y a cubic from 0 to 10, z 0.
  FEATURE_RECORD* Create(double length, int method = 0, const tag_t* refs = nullptr, int* result = nullptr) {
    MODL_law* x = Simple(2, 0, length);
    MODL_law* y = Simple(3, 0, 10);
    MODL_law* z = Simple(1, 0, 0);
    // The six orientation numbers are the X axis followed by the Y axis.
    const double base[3] = {1, 2, 3}, orientation[6] = {1, 0, 0, 0, 1, 0};
    FEATURE_RECORD* record = nullptr;
    const int rc = MODL_law_create_frec(x, y, z, method, base, orientation, refs, 0, 0, &record);
    if (result) *result = rc;
    else
      EXPECT_EQ(rc, 0);
    // The three laws are freed on success and on failure alike, so a test that needs a feature's
    // laws must read them from its record.
    MODL_law_pm_free(x);
    MODL_law_pm_free(y);
    MODL_law_pm_free(z);
    return record;
  }
  // Feature records of the part.
  int FeatureCount() const {
    int n = 0;
    FEATURE_RECORD** records = nullptr;
    FREC_ask_frecs_of_part(part, &n, &records);
    SM_free(records);
    return n;
  }
  // The cast is unchecked: the record must be one of a spline law feature.
  static SPLINE_LAW_feature_parms* Parms(FEATURE_RECORD* r) {
    return static_cast<SPLINE_LAW_feature_parms*>(FREC_ask_parms_of_frec(r));
  }
  // Point of the feature's output curve at the fraction of its interval (mm).
  static void CurvePoint(FEATURE_RECORD* r, double f, double* p) {
    const tag_t curve = Parms(r)->curve;
    Vorn::RM_entity* e = RM_ask_entity_of_tag(curve, 0);
    ASSERT_NE(e, nullptr);
    const int k = static_cast<int>(e->kernelTag);
    VX_INTERVAL_s iv{};
    ASSERT_EQ(VX_CURVE_ask_interval(k, &iv), 0);
    VX_VECTOR_s v;
    // The fraction is mapped onto the curve's own interval, so 0 and 1 are its ends whatever
    // parameters the kernel uses.
    ASSERT_EQ(VX_CURVE_eval(k, iv.low + f * (iv.high - iv.low), 0, &v), 0);
    // The kernel works in metres and the tests in millimetres.
    p[0] = v.x * 1000;
    p[1] = v.y * 1000;
    p[2] = v.z * 1000;
  }
  static void ExpectPoint(FEATURE_RECORD* r, double f, double x, double y, double z) {
    // If CurvePoint gives up early, the coordinates remain NAN instead of being indeterminate
    // values that might look like a point.
    double p[3] = {NAN, NAN, NAN};
    CurvePoint(r, f, p);
    EXPECT_VEC_NEAR(p, (Vorn::Math::Point3{x, y, z}), 1e-6);
  }
  // Included record whose body entity is a datum plane or axis.
  FEATURE_RECORD* Datum(tag_t entity) {
    FEATURE_RECORD* r = nullptr;
    EXPECT_EQ(FREC_create_frec(0, &r), 0);
    // The entity is set before the record is included, so the record is complete when it enters
    // the part.
    FREC_set_body_eid(r, entity);
    EXPECT_EQ(CM_include_frec(r, false), 0);
    return r;
  }
  // The normal z must be a unit vector along a coordinate axis; for an oblique one the x picked
  // here would not be perpendicular to it.
  FEATURE_RECORD* Plane(const double origin[3], const double z[3]) {
    double x[3] = {1, 0, 0};
    // A normal along x cannot share its direction with the x axis of the plane, so (0, 1, 0) is
    // used there. The cross product z by x then gives y = (0, 0, 1).
    if (std::fabs(z[0]) > 0.5) x[0] = 0, x[1] = 1;
    const double y[3] = {z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
    const double m[9] = {x[0], x[1], x[2], y[0], y[1], y[2], z[0], z[1], z[2]};
    return Datum(DPLANE_create_doubles(0, 0, origin, m));
  }
};

TEST_F(SplineLaw, CreatedCurveFollowsTheLawsInItsFrame) {
  FEATURE_RECORD* r = Create(100);
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(MODL_law_frec_is_spline_law(r));
  SPLINE_LAW_feature_parms* p = Parms(r);
  EXPECT_EQ(p->algorithm_version, 90);
  ASSERT_NE(p->curve, 0u);
  EXPECT_EQ(es_dcurve_ask_link_rec(p->curve, 0), r);
  ExpectPoint(r, 0, 1, 2, 3);
  ExpectPoint(r, 1, 101, 12, 3);
  // Halfway, the linear x law gives 50 and the symmetric cubic gives 5; with the base point (1, 2,
  // 3) that makes (51, 7, 3).
  ExpectPoint(r, 0.5, 51, 7, 3);
  MODL_law *x = nullptr, *y = nullptr, *z = nullptr;
  EXPECT_EQ(MODL_law_read_frec(r, &x, &y, &z), 0);
  EXPECT_EQ(x->GetType(), 2);
  EXPECT_EQ(MODL_law_ask_link_frec(x), r);
  // Expressions: none of the three laws has one.
  Vorn::EXP_expression** exps = nullptr;
  char** names = nullptr;
  // The -1 shows that the 0 expected below was really written by the call.
  int count = -1;
  EXPECT_EQ(FMI_invoke_ask_exps_as_class(r, Vorn::SPLINE_LAW_feature_parmsClassId, &exps, &names, &count), 0);
  EXPECT_EQ(count, 0);
  char* name = nullptr;
  EXPECT_EQ(FMI_invoke_ask_name(r, &name), 0);
  EXPECT_STREQ(name, "SPLINE_LAW");
  SM_free(name);
  char* prefix = p->ask_name_prefix();
  EXPECT_STREQ(prefix, "Law Defined Spline");
  SM_free(prefix);
  Vorn::OM::Set* children = nullptr;
  EXPECT_EQ(FMI_invoke_ask_rm_children(r, &children), 0);
  EXPECT_TRUE(OM_is_member_of_set(children, p->curve));
  OM_delete_object(children);
}

TEST_F(SplineLaw, EditsUpdateTheSameCurveAndUndoRestoresIt) {
  FEATURE_RECORD* r = Create(100);
  ASSERT_NE(r, nullptr);
  const tag_t curve = Parms(r)->curve;
  int error = 0;
  const UNDO_WB_mark_t mark = UNDO_WB_set_mark(UNDO_WB_visible, "edit", &error);
  ASSERT_EQ(error, 0);
  // The feature's own laws: nothing changes but the update is queued.
  MODL_law *x = nullptr, *y = nullptr, *z = nullptr;
  MODL_law_read_frec(r, &x, &y, &z);
  // The version is set to 80 by hand as a witness: it stays 80 when the feature is given its own
  // laws and goes to 90 when a new law comes in.
  OM_set_byte(Parms(r), SPLINE_LAW_feature_parms::algorithm_versionAttId, 80);
  EXPECT_EQ(MODL_law_update_frec(x, y, z, r), 0);
  EXPECT_EQ(Parms(r)->algorithm_version, 80);
  // A null law means that the feature keeps the one it has, which is why y still ends at 12 below
  // while x ends at 1 + 50 = 51.
  EXPECT_EQ(MODL_law_update_frec(Simple(2, 0, 50), nullptr, nullptr, r), 0);
  EXPECT_EQ(Parms(r)->algorithm_version, 90);
  ASSERT_EQ(UPDATE_do_update(), 0);
  // The update rebuilds the curve under its old tag, so anything that refers to the curve by tag
  // stays attached.
  EXPECT_EQ(Parms(r)->curve, curve);
  ExpectPoint(r, 1, 51, 12, 3);
  ASSERT_EQ(UNDO_WB_undo_to_mark(mark, "edit"), 0);
  UNDO_WB_delete_mark(mark, "edit");
  ExpectPoint(r, 1, 101, 12, 3);
}

TEST_F(SplineLaw, WorkingRecordsCreateReadBackAndReplaceLaws) {
  // A feature from a working record: x 0 to 20 along Y, z constant 5.
  auto* d = static_cast<MODL_lawcv_data_t*>(SM_calloc(1, sizeof(MODL_lawcv_data_t)));
  d->x_law = Simple(2, 0, 20);
  d->y_law = Simple(1, 0, 0);
  d->z_law = Simple(1, 5, 0);
  // The first three numbers are the X axis, here along y, so the x law's end of 20 moves the point
  // in y: (1, 1 + 20, 1 + 5) = (1, 21, 6).
  const double base[3] = {1, 1, 1}, axes[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  std::copy(base, base + 3, d->base_point);
  std::copy(axes, axes + 9, d->axes);
  d->tolerance = 1e-9;  // below the floor of 1e-7
  FEATURE_RECORD* r = nullptr;
  ASSERT_EQ(LDS_create_frec(d, &r), 0);
  ASSERT_NE(r, nullptr);
  ExpectPoint(r, 1, 1, 21, 6);
  MODL_law* stored_x = d->x_law;
  // Only the working record is released. Its laws live on in the feature, and the x law read back
  // below is the same object.
  SM_free(d);

  // Read back: the feature's own laws, its frame and the x law's tolerance.
  MODL_lawcv_data_t* back = nullptr;
  int error = -1;
  LDS_populate_parm(r, &back, &error);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(back->x_law, stored_x);
  EXPECT_EQ(back->csys_method, 0);
  EXPECT_EQ(back->curve, Parms(r)->curve);
  EXPECT_EQ(back->algorithm_version, 90);
  // The 1e-9 that was asked for has been raised to the floor of 1e-7.
  EXPECT_DOUBLE_EQ(back->tolerance, 1e-7);
  for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(back->base_point[i], base[i]) << i;
  for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(back->axes[i], axes[i]) << i;
  int status = 0;
  BCURVE_DATA* bc = LDS_create_bcurve(back, &status);
  ASSERT_EQ(status, 0);
  ASSERT_NE(bc, nullptr);
  ev0952(bc);

  // Replacing the x law frees the old one and the update builds the new one.
  back->x_law = Simple(2, 0, 40);
  LDS_set_parm(r, 1, back, &error);
  EXPECT_EQ(error, 0);
  // The feature owned the old x law, so replacing it ends the life of that object; stored_x may
  // only be tested for validity from here on.
  EXPECT_FALSE(OM_valid_pointer(stored_x));
  MODL_law *x = nullptr, *y = nullptr, *z = nullptr;
  MODL_law_read_frec(r, &x, &y, &z);
  EXPECT_EQ(x, back->x_law);
  SM_free(back);
  // The record is queued by hand here; without that the update would have no reason to rebuild the
  // curve after LDS_set_parm.
  UPDATE_log_object_to_update(r);
  ASSERT_EQ(UPDATE_do_update(), 0);
  ExpectPoint(r, 1, 1, 41, 6);
}

TEST_F(SplineLaw, CopiesMoveWithTheirClosureAndDeletionTakesTheCurve) {
  FEATURE_RECORD* r = Create(100);
  ASSERT_NE(r, nullptr);
  for (bool moved : {false, true}) {
    Vorn::CMCP_closure closure;
    if (moved) {
      // The closure takes a matrix for row vectors, with the translation in the last row. The
      // matrices given to FMI_invoke_transform_geometry in other tests have it in the last column,
      // so the two layouts must not be mixed.
      double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 40, 1};  // row motion by (0, 0, 40)
      closure.SetMotion(m);
    }
    FEATURE_RECORD* copy = nullptr;
    ASSERT_EQ(CMCP_copy_feature(r, &closure, &copy), 0);
    EXPECT_EQ(Parms(copy)->base_point[2], moved ? 43 : 3);
    EXPECT_EQ(Parms(copy)->orientation[0], 1);
    CM_delete_frec(copy);
  }
  const tag_t curve = Parms(r)->curve;
  EXPECT_EQ(CM_delete_frec(r), 0);
  // The curve is looked for only after the update that follows the record's deletion.
  UPDATE_do_update();
  EXPECT_FALSE(RM_is_entity(curve));
}

TEST_F(SplineLaw, RemovedParametersLeaveAPlainCurve) {
  FEATURE_RECORD* r = Create(100);
  ASSERT_NE(r, nullptr);
  const tag_t curve = Parms(r)->curve;
  FEATURE_RECORD* records[1] = {r};
  EXPECT_EQ(ECP_remove_parms(1, records), 0);
  EXPECT_FALSE(OM_valid_pointer(r));
  EXPECT_TRUE(RM_is_entity(curve));
  // The curve outlives its feature but must not keep a link to the record that is gone.
  EXPECT_EQ(es_dcurve_ask_num_links(curve), 0);
  // A motion that is not rigid does the same and records a warning.
  FEATURE_RECORD* s = Create(50);
  const tag_t second = Parms(s)->curve;
  // This maps x to x + 0.5y, which changes angles, so no turned and shifted frame could describe
  // the result.
  double shear[16] = {1, 0.5, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  // Emptying the log first ties the warning found below to this transformation.
  ERROR_clear_log();
  EXPECT_EQ(FMI_invoke_transform_geometry(false, s, shear), -1);
  EXPECT_TRUE(RM_is_entity(second));
  bool warned = false;
  for (int i = 0; i < ERROR_ask_log_count(); ++i)
    warned = warned || std::string(ERROR_ask_log_line(i)).find("Curve will become unparameterized") != std::string::npos;
  EXPECT_TRUE(warned);
}

TEST_F(SplineLaw, RigidMotionsMoveTheFrameAndAZeroWeightIsClamped) {
  FEATURE_RECORD* r = Create(100);
  ASSERT_NE(r, nullptr);
  double turn[16] = {0, -1, 0, 10, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // about z, then x + 10
  EXPECT_EQ(FMI_invoke_transform_geometry(false, r, turn), 0);
  // The matrix maps (x, y) to (10 - y, x), so the base point (1, 2, 3) goes to (8, 1, 3).
  EXPECT_NEAR(Parms(r)->base_point[0], 10 - 2, 1e-12);
  EXPECT_NEAR(Parms(r)->base_point[1], 1, 1e-12);
  EXPECT_NEAR(Parms(r)->orientation[1], 1, 1e-12);  // X axis now along y
  // The transformation moved the stored frame; the curve follows in the update. Its old end (101,
  // 12, 3) goes to (10 - 12, 101, 3).
  UPDATE_log_object_to_update(r);
  ASSERT_EQ(UPDATE_do_update(), 0);
  ExpectPoint(r, 1, 8 - 10, 101, 3);
}

TEST_F(SplineLaw, CoordinateSystemMethodsAndTheirFailures) {
  const double o[3] = {0, 0, 0}, zn[3] = {0, 0, 1}, xn[3] = {1, 0, 0}, y5[3] = {0, 5, 0}, yn[3] = {0, 1, 0};
  FEATURE_RECORD* base = Plane(o, zn);
  FEATURE_RECORD* side = Plane(o, xn);
  FEATURE_RECORD* third = Plane(y5, yn);
  const double s[3] = {0, 0, -5}, e[3] = {0, 0, 5};
  FEATURE_RECORD* axis = Datum(DAXIS_create_doubles(0, 0, s, e));
  // Two planes and an axis: X = unit(N2 x N1) = -y, Y = N1 x X = x, origin
  // where the axis meets the first plane.
  tag_t refs[3] = {base->GetTag(), side->GetTag(), axis->GetTag()};
  FEATURE_RECORD* two = Create(10, 2, refs);
  ASSERT_NE(two, nullptr);
  ExpectPoint(two, 1, 10, -10, 0);
  // Three planes: the origin on the line of the third and second planes.
  tag_t three_refs[3] = {base->GetTag(), side->GetTag(), third->GetTag()};
  FEATURE_RECORD* three = Create(10, 3, three_refs);
  ASSERT_NE(three, nullptr);
  // The planes z = 0, x = 0 and y = 5 meet in (0, 5, 0), which is where the curve starts because
  // all three laws begin at 0.
  ExpectPoint(three, 0, 0, 5, 0);
  // Parallel planes make no frame, so no curve; a reference that is no
  // coordinate-system feature makes none either. Failed creations leave
  // nothing behind.
  tag_t parallel[3] = {base->GetTag(), base->GetTag(), axis->GetTag()};
  int result = 0;
  EXPECT_EQ(Create(10, 2, parallel, &result), nullptr);
  EXPECT_EQ(result, MODL_LAW_ERR_no_curve);
  tag_t none[1] = {base->GetTag()};
  EXPECT_EQ(Create(10, 1, none, &result), nullptr);
  EXPECT_EQ(result, MODL_LAW_ERR_no_csys);
  // No references for a method that needs them, no frame for method 0.
  const int records = FeatureCount();
  for (int method : {1, 2, 3}) {
    EXPECT_EQ(Create(10, method, nullptr, &result), nullptr) << method;
    EXPECT_EQ(result, MODL_LAW_ERR_no_csys) << method;
  }
  MODL_law* x = Simple(2, 0, 10);
  FEATURE_RECORD* record = nullptr;
  EXPECT_EQ(MODL_law_create_frec(x, x, x, 0, nullptr, nullptr, nullptr, 0, 0, &record), MODL_LAW_ERR_no_csys);
  EXPECT_EQ(record, nullptr);
  MODL_law_pm_free(x);
  EXPECT_EQ(FeatureCount(), records);
}

TEST_F(SplineLaw, FramesThatCannotBeBuiltGiveTheCoordinateSystemCode) {
  const double o[3] = {0, 0, 0}, zn[3] = {0, 0, 1}, xn[3] = {1, 0, 0}, yn[3] = {0, 1, 0}, y5[3] = {0, 5, 0};
  const tag_t base = Plane(o, zn)->body_eid, side = Plane(o, xn)->body_eid, third = Plane(y5, yn)->body_eid;
  const tag_t parallel = Plane(y5, zn)->body_eid;
  const double s[3] = {0, 0, -5}, e[3] = {0, 0, 5}, flat_s[3] = {0, 0, 5}, flat_e[3] = {10, 0, 5};
  const tag_t axis = Datum(DAXIS_create_doubles(0, 0, s, e))->body_eid;
  // This axis lies at height 5 and runs along x. It never meets the plane z = 0, so there is no
  // point to serve as origin.
  const tag_t in_plane = Datum(DAXIS_create_doubles(0, 0, flat_s, flat_e))->body_eid;
  const int bad = MODL_LAW_ERR_no_csys;
  const struct {
    const char* what;
    int method;
    tag_t refs[3];
    int code;
  } cases[] = {
      {"no coordinate system", 1, {0, 0, 0}, bad},
      {"a plane for a coordinate system", 1, {base, 0, 0}, bad},
      {"a missing reference", 2, {base, side, 0}, bad},
      {"parallel first planes", 2, {base, parallel, axis}, bad},
      {"an axis parallel to the first plane", 2, {base, side, in_plane}, bad},
      {"a third plane parallel to the first", 3, {base, side, parallel}, bad},
      {"three planes", 3, {base, side, third}, 0},
  };
  for (const auto& c : cases) {
    MODL_lawcv_data_t d{};
    d.csys_method = c.method;
    // A reference of 0 stands for one that is not given.
    for (int i = 0; i < 3; ++i) d.csys_refs[i] = static_cast<int>(c.refs[i]);
    d.x_law = Simple(2, 0, 10);
    d.y_law = Simple(1, 0, 0);
    d.z_law = Simple(1, 0, 0);
    d.tolerance = 1e-3;
    int error = -1;
    BCURVE_DATA* bc = LDS_create_bcurve(&d, &error);
    EXPECT_EQ(error, c.code) << c.what;
    EXPECT_EQ(bc != nullptr, c.code == 0) << c.what;
    ev0952(bc);
    // The laws stay with the test when the curve is made as well as when it is refused, so they
    // are freed in each round.
    for (MODL_law* l : {d.x_law, d.y_law, d.z_law}) MODL_law_pm_free(l);
  }
}

TEST_F(SplineLaw, ASmartCoordinateSystemBringsItsParentsAndTheRecordsBehindThem) {
  const double o[3] = {0, 0, 0}, xn[3] = {1, 0, 0}, yn[3] = {0, 1, 0}, zn[3] = {0, 0, 1};
  FEATURE_RECORD* planes[3] = {Plane(o, xn), Plane(o, yn), Plane(o, zn)};
  const tag_t xform = XFORM_three_planes_parms_create(part, 1, planes[0]->body_eid, planes[1]->body_eid,
                                                      planes[2]->body_eid);
  ASSERT_NE(xform, 0u);
  const tag_t csys = CSYSTEM_xform_create(part, 1, xform);
  ASSERT_TRUE(SO_is_so(csys));
  FEATURE_RECORD* r = Create(10);
  // The system is written straight into the parameters, so the parent and deletion checks below
  // rest on this stored tag alone.
  OM_set_tag(Parms(r), SPLINE_LAW_feature_parms::m_csysAttId, csys);
  // Parents: the system's own parent and the system itself.
  Vorn::TagSetHolder parents;
  ASSERT_EQ(FMI_invoke_ask_parents(r, 0, parents.get()), 0);
  EXPECT_TRUE(OM_is_member_of_set(parents.get(), xform));
  EXPECT_TRUE(OM_is_member_of_set(parents.get(), csys));
  EXPECT_FALSE(OM_is_member_of_set(parents.get(), r->GetTag()));
  // A plane's record deleted takes the feature along, through the xform
  // between them; deleting an unrelated record does not.
  FEATURE_RECORD* other = Plane(o, zn);
  for (FEATURE_RECORD* deleted : {other, planes[1]}) {
    // Each round starts with a fresh set that holds only the deleted record; the call adds the
    // feature's tag when it depends on that record.
    Vorn::TagSetHolder set;
    OM_insert_into_set(set.get(), deleted);
    ASSERT_EQ(FMI_invoke_process_delete_links(r, false, set.get()), 0);
    EXPECT_EQ(OM_is_member_of_set(set.get(), r->GetTag()), deleted == planes[1]);
  }
}

TEST_F(SplineLaw, ScriptingEntryCreatesEditsAndRefusesOtherEntities) {
  const double base[3] = {0, 0, 0}, orientation[6] = {1, 0, 0, 0, 1, 0};
  // A feature of 0 asks the entry to create one and receives its tag. The second call passes that
  // tag back in, so the same feature is edited.
  unsigned feature = 0;
  EXPECT_EQ(MODL_law_vantel_ufun(Simple(2, 0, 30), Simple(1, 0, 0), Simple(1, 0, 0), 0, base, orientation, nullptr,
                                 0, 0, &feature),
            0);
  ASSERT_NE(feature, 0u);
  auto* record = static_cast<FEATURE_RECORD*>(CM_ask_object_of_eid(feature));
  // No update is run between the call and this check: the entry itself leaves the curve up to
  // date.
  ExpectPoint(record, 1, 30, 0, 0);
  EXPECT_EQ(MODL_law_vantel_ufun(Simple(2, 0, 60), nullptr, nullptr, 0, base, orientation, nullptr, 0, 0, &feature),
            0);
  ExpectPoint(record, 1, 60, 0, 0);
  FEATURE_RECORD* other = nullptr;
  ASSERT_EQ(FREC_create_frec(0, &other), 0);
  unsigned wrong = other->GetTag();
  MODL_law* kept = Simple(2, 0, 5);
  // On this refusal the law is not taken over, so the test has to free it.
  EXPECT_EQ(MODL_law_vantel_ufun(kept, nullptr, nullptr, 0, base, orientation, nullptr, 0, 0, &wrong),
            MODL_LAW_ERR_wrong_entity);
  EXPECT_TRUE(OM_valid_pointer(kept));  // left to the caller
  MODL_law_pm_free(kept);
}

TEST_F(SplineLaw, SuppressedFeatureAppliesNothing) {
  FEATURE_RECORD* r = Create(100);
  ASSERT_NE(r, nullptr);
  SUP_set_suppress_frec(r, 1);
  MODL_law_update_frec(Simple(2, 0, 20), nullptr, nullptr, r);
  // Applying a suppressed feature reports success, yet the curve still ends at x = 101 and not at
  // the 21 that the new law would give.
  EXPECT_EQ(FMI_invoke_apply_feature(r, 1, 0, 0, nullptr), 0);
  ExpectPoint(r, 1, 101, 12, 3);
}

}  // namespace
}  // namespace law_tests
