// The bridge curve feature between two lines: creation and its stored
// version, edits of the match positions and of the kind, the expression
// checks, the expression list, removal of the output link and kernel faults.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bridge_fixture.h"
#include "fixtures/second_process.h"
#include "curve_sample_fixtures.h"
#include "curves/derived/bridge/bridge_curve.h"
#include "datum_fixtures.h"
#include "docutil/shortest_path_curves.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/so.h"
#include "document/update.h"
#include "featurebase/cmcp.h"
#include "featurebase/datum_services.h"
#include "featurebase/es_dcurve.h"
#include "foundry/containers.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/so_parents.h"
#include "foundry/file.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "laws/modl_refit.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "kernel_faults.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "shapes/dirr.h"
#include "vorn/BRIDGECRV_conic_parms.h"
#include "vorn/BRIDGECRV_curv_ends_parms.h"
#include "vorn/BRIDGECRV_feature_parms.h"
#include "vorn/BRIDGECRV_tang_ends_parms.h"
#include "vorn/BRIDGECRV_tang_peak_parms.h"
#include "vorn/DPLANE_CONSTR_PARMS.h"

namespace {

using sampletest::Point3;
using namespace Vorn::Math;
using Vorn::BRIDGECRV_feature_parms;

struct FeatureBridge {
  BRDGCRV_s rec;
  FeatureBridge() { BRDGCRV_init_brdg_data(&rec); }
  ~FeatureBridge() { BRDGCRV_clean_brdg(&rec); }
  BRDGCRV_s* operator->() { return &rec; }
  BRDGCRV_s* get() { return &rec; }
};

class BridgeFeature : public bridge_tests::BridgeFeaturePart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(BridgeFeaturePart::SetUp());
    first = Line({0, 0, 0}, {10, 0, 0});
    second = Line({30, 10, 0}, {40, 10, 0});
  }
  // Lines that outlive the updates of the test.
  tag_t Line(const Point3& a, const Point3& b) { return KeptLine(a, b); }
  // A tangent-ends record from the end of the first line to the start of
  // the second.
  void Fill(FeatureBridge& b, BRDGCRV_type_t type = BRDGCRV_TANG_ENDS) {
    b->end_object[0] = first;
    b->end_object[1] = second;
    std::strcpy(b->match_u_text[0], "100.0");
    std::strcpy(b->match_u_text[1], "0.0");
    b->method_type = type;
    b->output_type = 0;
  }
  // Edits of a symmetric bridge on `earlier`: to `later` refused with
  // nothing changed, back to `earlier` accepted.
  void ExpectEditsRefuseTheLaterSymmetryObject(Vorn::FEATURE_RECORD* f, int kind, tag_t earlier, tag_t later) {
    struct Case {
      tag_t object;
      int code;
    } const cases[] = {{later, BRDGCRV_ERR_order}, {earlier, 0}};
    for (const Case& c : cases) {
      FeatureBridge edit;
      ASSERT_EQ(BRDGCRV_read_parms(Parms(f), false, edit.get()), 0);
      EXPECT_EQ(edit->symmetry_kind, kind);
      EXPECT_EQ(edit->symmetry_object, earlier);
      edit->frec = f;
      edit->symmetry_object = c.object;
      EXPECT_EQ(BRDGCRV_update_frec(edit.get()), c.code);
      EXPECT_EQ(Parms(f)->reference_point2, earlier);
    }
  }
  Vorn::FEATURE_RECORD* Create(FeatureBridge& b) {
    const int code = BRDGCRV_create_frec(b.get());
    EXPECT_EQ(code, 0);
    if (b->frec) made.push_back(b->frec);
    return b->frec;
  }
  static BRIDGECRV_feature_parms* Parms(Vorn::FEATURE_RECORD* f) {
    return static_cast<BRIDGECRV_feature_parms*>(static_cast<Vorn::OM::Object*>(FREC_ask_parms(f)));
  }
  static void CurveEnds(Vorn::FEATURE_RECORD* f, double a[6], double b[6]) {
    const Vorn::CurveRecord c(evcrvu(Parms(f)->bridge_curve));
    ASSERT_TRUE(c);
    double lim[2];
    evcrvp(c.get(), lim);
    evcrve(c.get(), 1, lim[0], a);
    evcrve(c.get(), 1, lim[1], b);
  }

  tag_t first = 0, second = 0;
};

TEST_F(BridgeFeature, CreatesTheCurveAndStoresItsVersion) {
  FeatureBridge b;
  Fill(b);
  Vorn::FEATURE_RECORD* f = Create(b);
  ASSERT_NE(f, nullptr);
  EXPECT_STREQ(FREC_ask_type(f), "BRIDGE_CURVE");
  BRIDGECRV_feature_parms* p = Parms(f);
  EXPECT_EQ(p->version_mask, 90);
  EXPECT_TRUE(OM_is_subclass(OM_ask_object_class(p), Vorn::BRIDGECRV_tang_ends_parmsClassId));
  ASSERT_NE(p->bridge_curve, 0u);
  EXPECT_GT(es_dcurve_ask_num_links(p->bridge_curve), 0);
  double a[6], e[6];
  CurveEnds(f, a, e);
  const double p0[3] = {10, 0, 0}, p1[3] = {30, 10, 0};
  EXPECT_LT(distance(a, p0), 1e-9);
  EXPECT_LT(distance(e, p1), 1e-9);

  // The class's own operations read what the record holds.
  Vorn::PoolArray<char> journal(p->ask_journal_class_name());
  EXPECT_STREQ(journal.get(), "Features.BridgeCurve");
  Vorn::PoolArray<char> prefix(p->ask_name_prefix());
  EXPECT_STREQ(prefix.get(), "Bridge Curve");
  EXPECT_EQ(p->bridge_ask_vesrion(), 90);
  EXPECT_EQ(p->get_bridge_curve(), p->bridge_curve);
  EXPECT_EQ(static_cast<Vorn::OM::Object*>(p->ask_matchparm1_exp()), p->matchparm1_exp);
  ASSERT_NE(p->ask_matchparm1_exp(), nullptr);
  auto* shape = static_cast<Vorn::BRIDGECRV_shape_parms*>(static_cast<Vorn::OM::Object*>(p));
  EXPECT_EQ(static_cast<Vorn::OM::Object*>(shape->ask_shape_control1_exp()), shape->shape_control1_exp);
  EXPECT_EQ(static_cast<Vorn::OM::Object*>(shape->ask_shape_control2_exp()), shape->shape_control2_exp);
  EXPECT_FALSE(p->ask_distance_tolerance_if_exists(nullptr));
  EXPECT_TRUE(p->update_distance_tolerance(0.02));
  double tolerance = 0;
  EXPECT_TRUE(p->ask_distance_tolerance_if_exists(&tolerance));
  EXPECT_EQ(tolerance, 0.02);
}

// Editing the start's match position moves the bridge's start along the
// line on the next update.
TEST_F(BridgeFeature, MatchEditMovesTheStart) {
  FeatureBridge b;
  Fill(b);
  Vorn::FEATURE_RECORD* f = Create(b);
  ASSERT_NE(f, nullptr);
  auto* exp = static_cast<EXP_expression_t*>(OM_ask_pointer(Parms(f), BRIDGECRV_feature_parms::matchparm1_expAttId));
  ASSERT_NE(exp, nullptr);
  ASSERT_EQ(EXP_edit_exp(part, exp, "50"), 0);
  ASSERT_EQ(UPDATE_do_update(), 0);
  double a[6], e[6];
  CurveEnds(f, a, e);
  const double mid[3] = {5, 0, 0};
  EXPECT_LT(distance(a, mid), 1e-9);
}

// Shape controls may not be negative and match positions must lie within
// 0..100: the creation fails with 800000 and leaves nothing.
TEST_F(BridgeFeature, ExpressionValueChecks) {
  struct Case {
    const char* shape;
    const char* match;
    int code;
  } cases[] = {{"-1", "100.0", 800000}, {"1.0", "100.5", 800000}, {"0.5", "100", 0}, {"1.0", "0", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "shape " << c.shape << " match " << c.match);
    FeatureBridge b;
    Fill(b);
    std::strcpy(b->shape_text[0], c.shape);
    std::strcpy(b->match_u_text[0], c.match);
    EXPECT_EQ(BRDGCRV_create_frec(b.get()), c.code);
    if (b->frec) made.push_back(b->frec);
    EXPECT_EQ(b->frec != nullptr, c.code == 0);
  }
}

// The whole base list comes first (seven from version 50), then the shape
// controls, or rho for a conic.
TEST_F(BridgeFeature, ExpressionLists) {
  struct Case {
    BRDGCRV_type_t type;
    int count;
    const char* last;
  } cases[] = {{BRDGCRV_TANG_ENDS, 9, "Shape Control 2"}, {BRDGCRV_TANG_PEAK, 9, "Shape Control 2"}};
  for (const Case& c : cases) {
    FeatureBridge b;
    Fill(b, c.type);
    if (c.type == BRDGCRV_TANG_PEAK) {
      std::strcpy(b->shape_text[0], "50.0");
      std::strcpy(b->shape_text[1], "50.0");
    }
    Vorn::FEATURE_RECORD* f = Create(b);
    ASSERT_NE(f, nullptr);
    Vorn::EXP_expression** exps = nullptr;
    char** names = nullptr;
    int n = 0;
    ASSERT_EQ(FMI_invoke_ask_exps_as_class(f, OM_ask_object_class(Parms(f)), &exps, &names, &n), 0);
    ASSERT_EQ(n, c.count);
    EXPECT_STREQ(names[0], "Match Point 1u");
    EXPECT_STREQ(names[2], "Match Point 2u");
    EXPECT_EQ(exps[4], nullptr);  // no minimum radius
    EXPECT_STREQ(names[n - 1], c.last);
    EXPECT_NE(exps[n - 1], nullptr);
    for (int i = 0; i < n; ++i) SM_free(names[i]);
    SM_free(names);
    SM_free(exps);
  }
}

// A kind change replaces the parameter class: tangent ends to curvature
// ends keeps the shape expressions, to a conic makes rho.
TEST_F(BridgeFeature, KindEditsChangeTheClass) {
  FeatureBridge b;
  Fill(b);
  Vorn::FEATURE_RECORD* f = Create(b);
  ASSERT_NE(f, nullptr);
  OM_object_t* shape1 = OM_ask_pointer(Parms(f), Vorn::BRIDGECRV_shape_parms::shape_control1_expAttId);
  ASSERT_NE(shape1, nullptr);

  FeatureBridge edit;
  ASSERT_EQ(BRDGCRV_read_parms(Parms(f), false, edit.get()), 0);
  edit->frec = f;
  edit->end_continuity[0] = edit->end_continuity[1] = 2;
  edit->method_type = BRDGCRV_get_method_type(0, edit->end_continuity);
  ASSERT_EQ(BRDGCRV_update_frec(edit.get()), 0);
  EXPECT_TRUE(OM_is_subclass(OM_ask_object_class(Parms(f)), Vorn::BRIDGECRV_curv_ends_parmsClassId));
  EXPECT_EQ(OM_ask_pointer(Parms(f), Vorn::BRIDGECRV_shape_parms::shape_control1_expAttId), shape1);
  ASSERT_EQ(UPDATE_do_update(), 0);

  FeatureBridge conic;
  ASSERT_EQ(BRDGCRV_read_parms(Parms(f), false, conic.get()), 0);
  conic->frec = f;
  conic->end_continuity[0] = conic->end_continuity[1] = 1;
  conic->method_type = BRDGCRV_CONIC;
  std::strcpy(conic->shape_text[0], "0.5");
  ASSERT_EQ(BRDGCRV_update_frec(conic.get()), 0);
  ASSERT_TRUE(OM_is_subclass(OM_ask_object_class(Parms(f)), Vorn::BRIDGECRV_conic_parmsClassId));
  auto* rho = static_cast<EXP_expression_t*>(OM_ask_pointer(Parms(f), Vorn::BRIDGECRV_conic_parms::conic_rho_expAttId));
  ASSERT_NE(rho, nullptr);
  EXPECT_EQ(EXP_ask_value_of_exp(rho), 0.5);
  auto* conic_parms = static_cast<Vorn::BRIDGECRV_conic_parms*>(static_cast<Vorn::OM::Object*>(Parms(f)));
  EXPECT_EQ(static_cast<Vorn::OM::Object*>(conic_parms->ask_conic_rho_exp()), conic_parms->conic_rho_exp);
}

// The first input replaced by a line running the other way, picked at its
// far end: the match position 30 becomes 70 and the start sense turns; a
// feature without its second input refuses.
TEST_F(BridgeFeature, ParentReplacement) {
  FeatureBridge b;
  Fill(b);
  std::strcpy(b->match_u_text[0], "30");
  Vorn::FEATURE_RECORD* f = Create(b);
  ASSERT_NE(f, nullptr);
  const tag_t reversed = Line({10, 0, 0}, {0, 0, 0});
  const double pick[3] = {10, 0, 0};
  CMCP_set_object_pick_point(first, reversed, pick, 0, 0);
  Vorn::OM_tag_map* map = OM_create_tag_map();
  OM_insert_into_tag_map(map, first, reversed);
  EXPECT_EQ(FMI_invoke_replace_parents_as_class(f, OM_ask_object_class(Parms(f)), map), 0);
  OM_delete_object(map);
  CMCP_clear_object_pick_points();
  EXPECT_EQ(Parms(f)->input_obj[0], reversed);
  auto* u = static_cast<EXP_expression_t*>(OM_ask_pointer(Parms(f), BRIDGECRV_feature_parms::matchparm1_expAttId));
  EXPECT_NEAR(EXP_ask_value_of_exp(u), 70.0, 1e-12);
  EXPECT_EQ(static_cast<Vorn::BRIDGECRV_shape_parms*>(static_cast<Vorn::OM::Object*>(FREC_ask_parms(f)))->reverse[0], -1);
  ASSERT_EQ(UPDATE_do_update(), 0);
  double a[6], e[6];
  CurveEnds(f, a, e);
  const double at[3] = {3, 0, 0};
  EXPECT_LT(distance(a, at), 1e-9);

  OM_set_tag_elem(Parms(f), BRIDGECRV_feature_parms::input_objAttId, 1, 0);
  Vorn::OM_tag_map* none = OM_create_tag_map();
  EXPECT_EQ(FMI_invoke_replace_parents_as_class(f, OM_ask_object_class(Parms(f)), none), 674252);
  OM_delete_object(none);
  OM_set_tag_elem(Parms(f), BRIDGECRV_feature_parms::input_objAttId, 1, second);
}

TEST_F(BridgeFeature, RemovingTheParametersUnlinksTheCurve) {
  FeatureBridge b;
  Fill(b);
  Vorn::FEATURE_RECORD* f = Create(b);
  ASSERT_NE(f, nullptr);
  const tag_t curve = Parms(f)->bridge_curve;
  EXPECT_EQ(BRDGCRV_remove_parms(f), 0);
  EXPECT_EQ(Parms(f)->bridge_curve, 0u);
  EXPECT_EQ(es_dcurve_ask_num_links(curve), 0);
  UPDATE_log_entity_to_delete(curve);
}

TEST_F(BridgeFeature, KernelFaultsLeaveNoHalfMadeFeature) {
  const int failed = fixtures::fail_each_kernel_call(
      [&] {
        FeatureBridge b;
        Fill(b);
        const int code = BRDGCRV_create_frec(b.get());
        if (b->frec) made.push_back(b->frec);
        return code;
      },
      "bridge");
  EXPECT_GT(failed, 0);
}

// A rebuilt output keeps its degree and segment limits as the curve
// feature's rebuild options: they are read back for the next update and an
// edit can change them.
TEST_F(BridgeFeature, RebuildOptionsAreStoredAndReadBack) {
  FeatureBridge b;
  Fill(b);
  b->output_type = 2;
  b->rebuild_degree = 4;
  b->rebuild_segments = 3;
  Vorn::FEATURE_RECORD* f = Create(b);
  ASSERT_NE(f, nullptr);
  bc_rebuild_option_data_s options{0, 0};
  ASSERT_EQ(bc_rebuild_ask_parm(&options, Parms(f)), 0);
  EXPECT_EQ(options.degree, 4);
  EXPECT_EQ(options.segments, 3);

  FeatureBridge edit;
  ASSERT_EQ(BRDGCRV_read_parms(Parms(f), false, edit.get()), 0);
  EXPECT_EQ(edit->output_type, 2);
  EXPECT_EQ(edit->rebuild_degree, 4);
  EXPECT_EQ(edit->rebuild_segments, 3);
  edit->frec = f;
  edit->rebuild_degree = 5;
  ASSERT_EQ(BRDGCRV_update_frec(edit.get()), 0);
  ASSERT_EQ(UPDATE_do_update(), 0);
  ASSERT_EQ(bc_rebuild_ask_parm(&options, Parms(f)), 0);
  EXPECT_EQ(options.degree, 5);
  EXPECT_EQ(options.segments, 3);
  double a[6], e[6];
  CurveEnds(f, a, e);
  const double p0[3] = {10, 0, 0}, p1[3] = {30, 10, 0};
  EXPECT_LT(distance(a, p0), 1e-6);
  EXPECT_LT(distance(e, p1), 1e-6);

  // Without a rebuild the options are neither stored nor read.
  FeatureBridge plain;
  Fill(plain);
  Vorn::FEATURE_RECORD* g = Create(plain);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(bc_rebuild_ask_parm(&options, Parms(g)), 2);
}

// A bridge to its mirror plane (it ends on the plane): its edit may name a plane made
// before it but not one made after it (refused with nothing changed).
TEST_F(BridgeFeature, SymmetryObjectMustComeBeforeTheBridge) {
  const double o[3] = {20, 0, 0}, frame[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
  Vorn::FEATURE_RECORD* before =
      fixtures::datum_plane_record(Vorn::DPLANE_CONSTR_PARMS::ThisClassId, "DATUM_PLANE", o, frame);
  ASSERT_NE(before, nullptr);
  const tag_t earlier = FREC_ask_body_eid_p(before);
  FeatureBridge b;
  Fill(b);
  b->end_object[1] = 0;
  b->symmetry_object = earlier;
  b->symmetry_kind = 2;
  Vorn::FEATURE_RECORD* f = Create(b);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(Parms(f)->reference_point2, earlier);
  double a[6], e[6];
  CurveEnds(f, a, e);
  EXPECT_LT(distance(e, o), 1e-9);

  const double o2[3] = {25, 0, 0};
  Vorn::FEATURE_RECORD* after =
      fixtures::datum_plane_record(Vorn::DPLANE_CONSTR_PARMS::ThisClassId, "DATUM_PLANE", o2, frame);
  ASSERT_NE(after, nullptr);
  const tag_t later = FREC_ask_body_eid_p(after);
  ExpectEditsRefuseTheLaterSymmetryObject(f, 2, earlier, later);
  ASSERT_EQ(UPDATE_do_update(), 0);
  CurveEnds(f, a, e);
  EXPECT_LT(distance(e, o), 1e-9);
}

// A direction standing for the mirror line counts by its terminal record:
// the datum plane feature it hangs on. An edit may name a direction on a
// plane made before the bridge, not one on a plane made after it.
TEST_F(BridgeFeature, ADirectionsTerminalRecordMustComeBeforeTheBridge) {
  const double o[3] = {20, 5, 0}, frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  Vorn::FEATURE_RECORD* before =
      fixtures::datum_plane_record(Vorn::DPLANE_CONSTR_PARMS::ThisClassId, "DATUM_PLANE", o, frame);
  ASSERT_NE(before, nullptr);
  const tag_t earlier = DIRR_create_plane(part, 1, FREC_ask_body_eid_p(before), false);
  ASSERT_TRUE(SO_is_so(earlier));
  EXPECT_EQ(SO_ask_terminal_frec(earlier, part), before);
  EXPECT_EQ(SO_ask_terminal_frec(earlier, 0), before);
  EXPECT_EQ(SO_ask_terminal_frec(FREC_ask_body_eid_p(before), part), nullptr) << "no smart object";
  FeatureBridge b;
  Fill(b);
  b->end_object[1] = 0;
  b->symmetry_object = earlier;
  b->symmetry_kind = 1;
  Vorn::FEATURE_RECORD* f = Create(b);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(Parms(f)->reference_point2, earlier);

  const double o2[3] = {25, 5, 0};
  Vorn::FEATURE_RECORD* after =
      fixtures::datum_plane_record(Vorn::DPLANE_CONSTR_PARMS::ThisClassId, "DATUM_PLANE", o2, frame);
  ASSERT_NE(after, nullptr);
  const tag_t later = DIRR_create_plane(part, 1, FREC_ask_body_eid_p(after), false);
  EXPECT_EQ(SO_ask_terminal_frec(later, part), after);
  ExpectEditsRefuseTheLaterSymmetryObject(f, 1, earlier, later);
  ASSERT_EQ(UPDATE_do_update(), 0);
}

}  // namespace

namespace {

// The file a parent run saved, when this process reads it back.
const char* const kReadBackFile = "BRENFOLD_BRIDGE_READ_BACK";

std::vector<OM_object_t*> of_class(const std::vector<OM_object_t*>& objects, int class_id) {
  std::vector<OM_object_t*> found;
  for (OM_object_t* o : objects)
    if (OM_is_subclass(OM_ask_object_class(o), class_id)) found.push_back(o);
  return found;
}

// The second process: the bridge feature comes back with its class, its
// version, its output curve and its expressions, and updates after an edit
// of its start position.
void ReadBack(const char* path) {
  KI_install_error_handler();
  BRDGCRV_init_method();
  OM_file_t* file = nullptr;
  ASSERT_EQ(OM_read_file(path, &file), 0);
  const std::vector<OM_object_t*> objects = Vorn::OM::FileObjects(file);
  const std::vector<OM_object_t*> parts = of_class(objects, OM_ask_class_id_of_name("Vorn::PART_part"));
  ASSERT_EQ(parts.size(), 1u);
  const tag_t part = OM_ask_object_tag(parts[0]);
  ASSERT_EQ(CONTEXT_set_work_part(part), 0);
  ASSERT_EQ(pxsfac_set_part_units(PART_ask_units(part)), 0);
  Vorn::FEATURE_RECORD* bridge = nullptr;
  for (OM_object_t* o : of_class(objects, Vorn::FEATURE_RECORD::ThisClassId)) {
    const char* type = FREC_ask_type(static_cast<Vorn::FEATURE_RECORD*>(o));
    if (type && std::string(type) == "BRIDGE_CURVE") bridge = static_cast<Vorn::FEATURE_RECORD*>(o);
  }
  ASSERT_NE(bridge, nullptr);
  auto* p = static_cast<BRIDGECRV_feature_parms*>(static_cast<Vorn::OM::Object*>(FREC_ask_parms(bridge)));
  ASSERT_TRUE(OM_is_subclass(OM_ask_object_class(p), Vorn::BRIDGECRV_tang_peak_parmsClassId));
  EXPECT_EQ(p->version_mask, 90);
  ASSERT_NE(p->bridge_curve, 0u);
  auto* match = static_cast<EXP_expression_t*>(OM_ask_pointer(p, BRIDGECRV_feature_parms::matchparm1_expAttId));
  auto* depth = static_cast<EXP_expression_t*>(OM_ask_pointer(p, Vorn::BRIDGECRV_shape_parms::shape_control1_expAttId));
  ASSERT_NE(match, nullptr);
  ASSERT_NE(depth, nullptr);
  EXPECT_EQ(EXP_ask_value_of_exp(depth), 40.0);
  ASSERT_EQ(EXP_edit_exp(part, match, "50"), 0);
  ASSERT_EQ(UPDATE_do_update(), 0);
  const Vorn::CurveRecord c(evcrvu(p->bridge_curve));
  ASSERT_TRUE(c);
  double lim[2], a[3];
  evcrvp(c.get(), lim);
  evcrve(c.get(), 0, lim[0], a);
  const double mid[3] = {5, 0, 0};
  EXPECT_LT(distance(a, mid), 1e-9);
}

TEST_F(BridgeFeature, SavedAndReadBackInAFreshProcess) {
  FeatureBridge b;
  Fill(b, BRDGCRV_TANG_PEAK);
  std::strcpy(b->shape_text[0], "40");
  std::strcpy(b->shape_text[1], "50");
  ASSERT_NE(Create(b), nullptr);
  EXPECT_EQ(bridge_tests::read_back_in_second_process(part, "bridge_read_back_", "BridgeReadBack.*", kReadBackFile), 0)
      << "the reading process failed";
}

// Runs only as the second process of the test above.
TEST(BridgeReadBack, SecondProcess) {
  const char* path = std::getenv(kReadBackFile);
  if (!path) return;
  ReadBack(path);
}

}  // namespace
