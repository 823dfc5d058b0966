// Section surface features on a 100 x 60 x 40 mm block: the kind-10 fillet
// between the top and front faces (a quarter circle at rho = sqrt(2) - 1,
// the shoulder of rho 0.5), the law extension from the top front edge plain,
// symmetric and turned over, bad input, every kernel call failing, a part
// saved and read back in a second process, and an inch part.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include <unistd.h>

#include "docshape/section.h"
#include "document/exp.h"
#include "document/update.h"
#include "featurebase/cmcp.h"
#include "featurebase/datum_services.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/help_direction.h"
#include "fixtures/curve_entity_fixtures.h"
#include "fixtures/kernel_faults.h"
#include "fixtures/second_process.h"
#include "fixtures/teardown_check.h"
#include "foundry/containers.h"
#include "foundry/file.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "laws/modl_law_rd_ini.h"
#include "laws/modl_refit.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/entity.h"
#include "reckon/surface.h"
#include "secsrf_fixture.h"
#include "surfaces/section/secsrf.h"
#include "surfaces/section/secsrf_create.h"
#include "vorn/MODL_law.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

using Vorn::FEATURE_RECORD;
using Vorn::SECSRF_feature_parms;

namespace {

constexpr double kRadius = 10.0;
const double kCircleRho = std::sqrt(2.0) - 1.0;

class SectionFeature : public secsrf_test::SectionPart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(secsrf_test::SectionPart::SetUp());
    SECSRF_init_method();
    Block();
    faces = fixtures::face_entities(block.kernel);
  }
  void TearDown() override {
    for (FEATURE_RECORD* r : made) {
      const int body = FREC_ask_tool_body(r);
      CM_delete_frec(r);
      Vorn::DeleteScratchEntity(body);
    }
    made.clear();
    UPDATE_do_delete_no_update();
    secsrf_test::SectionPart::TearDown();
  }
  tag_t Line(double ax, double ay, double az, double bx, double by, double bz) {
    const double a[3] = {ax, ay, az}, b[3] = {bx, by, bz};
    return fixtures::line_entity(part, a, b);
  }
  static int* Tags(std::initializer_list<tag_t> tags) {
    auto* out = static_cast<int*>(SM_alloc(sizeof(int) * tags.size()));
    int i = 0;
    for (tag_t t : tags) out[i++] = static_cast<int>(t);
    return out;
  }
  static int* Ints(std::initializer_list<int> values) {
    auto* out = static_cast<int*>(SM_alloc(sizeof(int) * (values.size() + 1)));
    int i = 0;
    for (int v : values) out[i++] = v;
    out[i] = 0;
    return out;
  }
  static double* Reals(std::initializer_list<double> values) {
    auto* out = static_cast<double*>(SM_alloc(sizeof(double) * (values.size() + 2)));
    int i = 0;
    for (double v : values) out[i++] = v;
    out[i] = out[i + 1] = 0.5;
    return out;
  }
  // The kind-10 fillet between the top and front faces along the top front
  // edge, contacts r from the edge on both faces.
  SECSRF_data_t* Fillet(const char* rho) {
    SECSRF_data_t* d = nullptr;
    SECSRF_init_api_data(0, &d);
    d->create_method = 10;
    d->rho_method = 1;
    d->rho_exp_text = SM_string_copy(rho);
    d->tolerance_exp_text = SM_string_copy("0.01");
    d->curve_count = 2;
    d->profiles[0] = Profile({Line(0, kRadius, 40, 100, kRadius, 40)});
    d->profiles[1] = Profile({Line(0, 0, 40 - kRadius, 100, 0, 40 - kRadius)});
    d->spine_profile = Profile({Line(0, 0, 40, 100, 0, 40)});
    d->face_count_1 = 1;
    d->face_tags_1 = Tags({faces["top"]});
    d->face_count_2 = 1;
    d->face_tags_2 = Tags({faces["front"]});
    d->i_count = 1;
    d->i_values = Ints({0});
    return d;
  }
  // The law extension of the top front edge by 10 mm along -y.
  SECSRF_data_t* Extension(bool symmetric, double angle, double second = 0.0) {
    SECSRF_data_t* d = nullptr;
    SECSRF_init_api_data(0, &d);
    d->create_method = 25;
    d->tolerance_exp_text = SM_string_copy("0.01");
    d->curve_count = 1;
    d->profiles[0] = Profile({Line(0, 0, 40, 100, 0, 40)});
    double length[4] = {10, 10, 0, 0}, turn[4] = {angle, angle, 0, 0};
    int error = 0;
    d->radius_law = MODL_law_mk_smp_pm(1, nullptr, length, &error);
    d->angle_law = MODL_law_mk_smp_pm(1, nullptr, turn, &error);
    if (second > 0.0) {
      double opposite[4] = {second, second, 0, 0};
      d->rho_law = MODL_law_mk_smp_pm(1, nullptr, opposite, &error);
    }
    d->i_count = 5;
    d->i_values = Ints({0, 0, symmetric ? 1 : 0, 0, 0});
    d->r_count = 8;
    d->r_values = Reals({0.5, 0, 0, -1, 0, 0, 0, 40});
    return d;
  }
  FEATURE_RECORD* Create(SECSRF_data_t* d, int* error) {
    FEATURE_RECORD* r = nullptr;
    double result[12];
    SECSRF_create_frec_2(d, &r, result, error);
    SECSRF_init_api_data(1, &d);
    if (r) made.push_back(r);
    return r;
  }
  static SURF* SurfaceOf(FEATURE_RECORD* r) {
    const int body = FREC_ask_tool_body(r);
    int n = 0;
    Vorn::KernelArray<int> f;
    if (!body || VX_BODY_ask_faces(body, &n, f.out()) != 0 || n < 1) return nullptr;
    return ev70u0p(f[0]);
  }
  static double Area(int body) {
    return fixtures::mass_amount({body}) * pxsfac[1] * pxsfac[1];
  }
  static void Box(int body, double box[6]) {
    VX_BOX_s b{};
    EXPECT_EQ(VX_TOPOL_find_box(body, &b), 0);
    for (int i = 0; i < 6; ++i) box[i] = b.coord[i] * pxsfac[1];
  }

  std::map<std::string, tag_t> faces;
  std::vector<FEATURE_RECORD*> made;
};

// rho sqrt(2) - 1 makes the section a quarter circle about the line 10 mm
// inside both faces, meeting them tangentially.
TEST_F(SectionFeature, QuarterCircleFillet) {
  int error = -1;
  FEATURE_RECORD* r = Create(Fillet("0.41421356237"), &error);
  ASSERT_EQ(error, 0);
  ASSERT_NE(r, nullptr);
  EXPECT_STREQ(FREC_ask_type(r), "SECTION_SURF");
  int reason = -1;
  EXPECT_TRUE(SECSRF_is_valid(r, &reason)) << reason;
  SURF* s = SurfaceOf(r);
  ASSERT_NE(s, nullptr);
  for (double fu : {0.1, 0.5, 0.9})
    for (double fv : {0.0, 0.25, 0.5, 0.75, 1.0}) {
      EVM_surf_eval_data_s e{};
      const double u = s->u_range[0] + fu * (s->u_range[1] - s->u_range[0]);
      const double v = s->v_range[0] + fv * (s->v_range[1] - s->v_range[0]);
      ASSERT_EQ(evsrfe(s, u, v, 1, &e), 0);
      EXPECT_NEAR(std::hypot(e.point[1] - kRadius, e.point[2] - (40 - kRadius)), kRadius, 0.02) << fu << " " << fv;
      if (fv == 0.0 || fv == 1.0) {
        // The wall's normal is +z on the top contact and -y on the front one.
        const bool top = std::fabs(e.point[2] - 40) < 0.02;
        const double wall[3] = {0, top ? 0.0 : -1.0, top ? 1.0 : 0.0};
        EXPECT_GT(std::fabs(Vorn::Math::dot(e.normal, wall)), 1 - 1e-4) << "G1 at " << fv;
      }
    }
  evsrff(s);
}

// rho 0.5: the section's middle is the shoulder M + rho (C - M) of the chord
// middle M and the apex C at the edge.
TEST_F(SectionFeature, ShoulderOfRhoHalf) {
  int error = -1;
  FEATURE_RECORD* r = Create(Fillet("0.5"), &error);
  ASSERT_EQ(error, 0);
  SURF* s = SurfaceOf(r);
  ASSERT_NE(s, nullptr);
  EVM_surf_eval_data_s e{};
  ASSERT_EQ(evsrfe(s, (s->u_range[0] + s->u_range[1]) / 2, (s->v_range[0] + s->v_range[1]) / 2, 0, &e), 0);
  EXPECT_NEAR(e.point[1], kRadius / 4, 0.02);
  EXPECT_NEAR(e.point[2], 40 - kRadius / 4, 0.02);
  evsrff(s);
}

// A constant 10 mm at 0 degrees reaches 10 mm beyond the front; symmetric
// to both sides; at 180 degrees back over the top; a second length of 4 mm
// reaches back that far on the other side.
TEST_F(SectionFeature, LawExtensionExtents) {
  struct Case {
    bool symmetric;
    double angle, second, y_min, y_max;
  } cases[] = {{false, 0, 0, -10, 0}, {true, 0, 0, -10, 10}, {false, 180, 0, 0, 10}, {false, 0, 4, -10, 4},
               {false, 180, 4, -4, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.symmetric << " " << c.angle << " " << c.second);
    int error = -1;
    FEATURE_RECORD* r = Create(Extension(c.symmetric, c.angle, c.second), &error);
    ASSERT_EQ(error, 0);
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(FREC_ask_type(r), "LAW_EXTENSION");
    const int body = FREC_ask_tool_body(r);
    ASSERT_NE(body, 0);
    double box[6];
    Box(body, box);
    EXPECT_NEAR(box[1], c.y_min, 0.02);
    EXPECT_NEAR(box[4], c.y_max, 0.02);
    EXPECT_NEAR(box[2], 40, 0.02);
    EXPECT_NEAR(box[5], 40, 0.02);
    EXPECT_NEAR(Area(body), 100 * (c.y_max - c.y_min), 0.5);
  }
}

// A curve-defined length law over 0.2 to 0.8 of the edge trims the base
// curve to that range: the sheet spans x from 20 to 80 mm only.
TEST_F(SectionFeature, CurveDefinedLengthTrimsTheEdge) {
  SECSRF_data_t* d = Extension(false, 0);
  MODL_law_pm_free(d->radius_law);
  MODL_law_t_data* t = MODL_law_cre_new_td(8);
  SM_free(t->params);
  SM_free(t->values);
  SM_free(t->exps);
  t->n_points = 2;
  t->algorithm_version = 90;
  t->params = static_cast<double*>(SM_alloc(sizeof(double) * 2));
  t->values = static_cast<double*>(SM_alloc(sizeof(double) * 2));
  t->exps = static_cast<Vorn::EXP_expression**>(SM_calloc(2, sizeof(void*)));
  t->point_types = static_cast<int*>(SM_alloc(sizeof(int) * 2));
  for (int i = 0; i < 2; ++i) {
    t->params[i] = i == 0 ? 0.2 : 0.8;
    t->values[i] = 10;
    t->point_types[i] = 2;
  }
  t->spine = Profile({Line(0, 0, 40, 100, 0, 40)});
  d->radius_law = static_cast<Vorn::MODL_law*>(CM_create_object(Vorn::MODL_lawClassId));
  MODL_law_td_2_pm(t, d->radius_law);
  int error = -1;
  FEATURE_RECORD* r = Create(d, &error);
  ASSERT_EQ(error, 0);
  ASSERT_NE(r, nullptr);
  double box[6];
  Box(FREC_ask_tool_body(r), box);
  EXPECT_NEAR(box[0], 20, 0.05);
  EXPECT_NEAR(box[3], 80, 0.05);
  EXPECT_NEAR(box[1], -10, 0.05);
  EXPECT_NEAR(Area(FREC_ask_tool_body(r)), 600, 1);
}

TEST_F(SectionFeature, BadInputLeavesNothing) {
  const int before = fixtures::feature_count(part, SECSRF_feature_parms::ThisClassId);
  struct Case {
    const char* name;
    int code;
    void (*spoil)(SECSRF_data_t*);
  } cases[] = {
      {"kind 27", SECSRF_ERR_bad_input, [](SECSRF_data_t* d) { d->create_method = 27; }},
      {"a dead face tag", SECSRF_ERR_no_fref, [](SECSRF_data_t* d) { d->face_tags_1[0] = 0x7ffffff0; }},
      {"no first faces", SECSRF_ERR_no_faces_1, [](SECSRF_data_t* d) { d->face_count_1 = 0; }},
      {"no second faces", SECSRF_ERR_no_faces_2, [](SECSRF_data_t* d) { d->face_count_2 = 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SECSRF_data_t* d = Fillet("0.5");
    c.spoil(d);
    int error = 0;
    EXPECT_EQ(Create(d, &error), nullptr);
    EXPECT_EQ(error, c.code);
    EXPECT_EQ(fixtures::feature_count(part, SECSRF_feature_parms::ThisClassId), before);
    EXPECT_EQ(UNDO_WB_ask_mark_count(), 0);
  }
}

// A maker's own failure reaches the caller as its code: a contact curve the
// station planes do not cross.
TEST_F(SectionFeature, MakerStatusIsKept) {
  SECSRF_data_t* d = Fillet("0.5");
  d->profiles[0] = Profile({Line(50, kRadius, 40, 50, kRadius + 5, 40)});
  int error = 0;
  EXPECT_EQ(Create(d, &error), nullptr);
  EXPECT_EQ(error, SECSRF_status_to_error(3));
  EXPECT_EQ(UNDO_WB_ask_mark_count(), 0);
}

TEST_F(SectionFeature, EveryKernelCallFailing) {
  for (bool extension : {false, true}) {
    SCOPED_TRACE(extension ? "law extension" : "fillet");
    const int failed = fixtures::fail_each_kernel_call([&] {
      int error = 0;
      FEATURE_RECORD* r = Create(extension ? Extension(true, 0) : Fillet("0.5"), &error);
      return r ? 0 : error ? error : -2;
    });
    EXPECT_GT(failed, 0);
    EXPECT_EQ(UNDO_WB_ask_mark_count(), 0);
  }
}

// Below version 60 the older road rebuilds the same quarter circle and keeps
// no seed sheet; the bridge preview of the same inputs gives a B-surface and
// makes no body, and nothing it made stays, whether it succeeds or fails.
TEST_F(SectionFeature, OlderRoadAndPreview) {
  int error = -1;
  FEATURE_RECORD* r = Create(Fillet("0.41421356237"), &error);
  ASSERT_EQ(error, 0);
  auto* p = static_cast<SECSRF_feature_parms*>(FREC_ask_parms(r));
  OM_set_byte(p, SECSRF_feature_parms::algorithm_versionAttId, 50);
  const fixtures::Holdings before = fixtures::holdings();
  int body = 0;
  double result[12];
  ASSERT_EQ(SECSRF_make_body(r, 0, &body, result), 0);
  ASSERT_NE(body, 0);
  int n = 0;
  Vorn::KernelArray<int> f;
  ASSERT_EQ(VX_BODY_ask_faces(body, &n, f.out()), 0);
  ASSERT_GT(n, 0);
  SURF* s = ev70u0p(f[0]);
  ASSERT_NE(s, nullptr);
  EVM_surf_eval_data_s e{};
  ASSERT_EQ(evsrfe(s, (s->u_range[0] + s->u_range[1]) / 2, (s->v_range[0] + s->v_range[1]) / 2, 0, &e), 0);
  EXPECT_NEAR(std::hypot(e.point[1] - kRadius, e.point[2] - (40 - kRadius)), kRadius, 0.02);
  evsrff(s);
  Vorn::DeleteScratchEntity(body);
  EXPECT_EQ(fixtures::holdings().kernel_entities, before.kernel_entities) << "a seed sheet stayed";

  const double values[6] = {0.5, 0.5, 0.5, 0.5, 0.5, 0.5};
  for (int selector : {-1, 0}) {
    SCOPED_TRACE(selector);
    const fixtures::Holdings start = fixtures::holdings();
    int status = -1;
    BSURF_DATA* bs = SECSRF_create_tmp_bs(r, 1, selector, 0, 0, values, &status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(bs, nullptr);
    ev4350(bs);
    const fixtures::Holdings end = fixtures::holdings();
    EXPECT_EQ(end.kernel_entities, start.kernel_entities);
    EXPECT_EQ(end.transient_objects, start.transient_objects);
    EXPECT_EQ(end.pool_blocks, start.pool_blocks);
  }
  // Without its second faces the preview fails and leaves nothing either.
  OM_vset_array_length(p, SECSRF_feature_parms::tangent_faces_2AttId, 0, 0);
  const fixtures::Holdings start = fixtures::holdings();
  int status = 0;
  EXPECT_EQ(SECSRF_create_tmp_bs(r, 1, -1, 0, 0, values, &status), nullptr);
  EXPECT_NE(status, 0);
  const fixtures::Holdings end = fixtures::holdings();
  EXPECT_EQ(end.kernel_entities, start.kernel_entities);
  EXPECT_EQ(end.transient_objects, start.transient_objects);
  EXPECT_EQ(end.pool_blocks, start.pool_blocks);
}

// An inch part: lengths are inches, the fillet is the same shape at 10 in.
TEST_F(SectionFeature, QuarterCircleInInches) {
  tag_t inch = 0;
  ASSERT_EQ(PART_create("inch", PART_units_inches, &inch), 0);
  ASSERT_EQ(CONTEXT_set_work_part(inch), 0);
  ASSERT_EQ(pxsfac_set_part_units(PART_units_inches), 0);
  const tag_t millimetre = part;
  part = inch;
  block = fixtures::reference_body(fixtures::make_block(100, 60, 40, fixtures::kInch));
  faces = fixtures::face_entities(block.kernel);
  SECSRF_data_t* d = Fillet("0.41421356237");
  SM_free(d->tolerance_exp_text);
  d->tolerance_exp_text = SM_string_copy("0.0005");
  int error = -1;
  FEATURE_RECORD* r = Create(d, &error);
  ASSERT_EQ(error, 0);
  SURF* s = SurfaceOf(r);
  ASSERT_NE(s, nullptr);
  EVM_surf_eval_data_s e{};
  ASSERT_EQ(evsrfe(s, (s->u_range[0] + s->u_range[1]) / 2, (s->v_range[0] + s->v_range[1]) / 2, 0, &e), 0);
  EXPECT_NEAR(std::hypot(e.point[1] - kRadius, e.point[2] - (40 - kRadius)), kRadius, 0.001);
  evsrff(s);
  for (FEATURE_RECORD* f : made) {
    const int body = FREC_ask_tool_body(f);
    CM_delete_frec(f);
    Vorn::DeleteScratchEntity(body);
  }
  made.clear();
  UPDATE_do_delete_no_update();
  part = millimetre;
  ASSERT_EQ(CONTEXT_set_work_part(part), 0);
  ASSERT_EQ(pxsfac_set_part_units(PART_units_millimetres), 0);
}

// Saved, read back in a fresh process, rho edited to 0.5 and updated.
TEST_F(SectionFeature, SavedAndReadBack) {
  int error = -1;
  ASSERT_NE(Create(Fillet("0.41421356237"), &error), nullptr);
  ASSERT_EQ(error, 0);
  const std::string path =
      (std::filesystem::temp_directory_path() / ("secsrf_read_back-" + std::to_string(::getpid()) + ".prt")).string();
  OM_file_t* file = OM_ask_file_of_object(TAG_ask_pointer_of_tag(part));
  ASSERT_EQ(OM_write_file(file, path.c_str()), 0);
  EXPECT_EQ(fixtures::run_tests_in_second_process("SectionFeatureReadBack.*", "SECSRF_PART", path, false), 0);
  std::remove(path.c_str());
}

TEST(SectionFeatureReadBack, EditRhoAndUpdate) {
  const char* path = std::getenv("SECSRF_PART");
  if (!path) GTEST_SKIP() << "run by SectionFeature.SavedAndReadBack";
  SECSRF_init_method();
  fixtures::SavedFeature saved = fixtures::read_saved_feature(path, SECSRF_feature_parms::ThisClassId);
  ASSERT_NE(saved.feature, nullptr);
  SECSRF_data_t* d = nullptr;
  int error = -1;
  SECSRF_populate_parm(saved.feature, 0, &d, &error);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(d->create_method, 10);
  EXPECT_NEAR(d->rho, std::sqrt(2.0) - 1.0, 1e-9);
  SM_free(d->rho_exp_text);
  d->rho_exp_text = SM_string_copy("0.5");
  EXPECT_EQ(SECSRF_edit_frec(saved.feature, d), 0);
  SECSRF_init_api_data(1, &d);
  auto* p = static_cast<SECSRF_feature_parms*>(FREC_ask_parms(saved.feature));
  EXPECT_DOUBLE_EQ(EXP_ask_value_of_exp(static_cast<Vorn::EXP_expression*>(p->const_rho_exp)), 0.5);
  EXPECT_NE(FREC_ask_tool_body(saved.feature), 0);
}

}  // namespace

namespace {

// The law extension's help direction moves with what the user picked: a
// copy and a replacement of its parents put it on the face that replaces
// its own (through the tag map, or the collector that replaces the old one),
// at that face's middle, and a pick on the other side turns its sense.
TEST_F(SectionFeature, HelpDirectionFollowsCopiesAndReplacedParents) {
  const tag_t top = block.face("top")->GetTag(), front = block.face("front")->GetTag();
  const struct {
    const char* what;
    bool collector, flip, copy;
  } rows[] = {
      {"faces replaced", false, false, false}, {"faces replaced, flipped", false, true, false},
      {"collector replaced", true, false, false}, {"collector replaced, flipped", true, true, false},
      {"copied by faces, flipped", false, true, true}, {"copied with a collector", true, false, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    FEATURE_RECORD* r = Record(25, "LAW_EXTENSION");
    SetFaces(r, 1, {"top"});
    SECSRF_feature_parms* p = Parms(r);
    const double origin[3] = {50, 30, 40}, up[3] = {0, 0, 1};
    Vorn::HELPDIR* h = Vorn::HELPDIRFactory::from_axis_in_part(origin, up, top, part);
    h->set_flag(1);
    p->set_direction_reference(0, h);
    tag_t old_object = top, new_object = front;
    if (row.collector) {
      Vorn::SC_collector* was = Vorn::SC_collectorFactory::object(part);
      Vorn::SC_collector* now = Vorn::SC_collectorFactory::object(part);
      ASSERT_EQ(SC_collector_add_input(was, top), 0);
      ASSERT_EQ(SC_collector_add_input(now, front), 0);
      OM_vset_array_length(p, SECSRF_feature_parms::tangent_collectors_1AttId, 1, 0);
      OM_set_tag_elem(p, SECSRF_feature_parms::tangent_collectors_1AttId, 0, was->GetTag());
      old_object = was->GetTag();
      new_object = now->GetTag();
    }
    const double picked[3] = {0, 0, 0};
    CMCP_clear_object_pick_points();
    if (row.flip) CMCP_set_object_pick_point(old_object, new_object, picked, 1, 0);
    FEATURE_RECORD* target = r;
    if (row.copy) {
      Vorn::CMCP_closure closure;
      OM_insert_into_tag_map(closure.TagMap(), old_object, new_object);
      ASSERT_EQ(CMCP_copy_feature(r, &closure, &target), 0);
      made.push_back(target);
    } else {
      Vorn::OM_tag_map* map = OM_create_tag_map();
      OM_insert_into_tag_map(map, old_object, new_object);
      ASSERT_EQ(FMI_invoke_replace_parents_as_class(r, SECSRF_feature_parms::ThisClassId, map), 0);
      OM_delete_object(map);
    }
    CMCP_clear_object_pick_points();
    const Vorn::HELPDIR* moved = Parms(target)->ask_direction_reference(0);
    ASSERT_NE(moved, nullptr);
    tag_t face = 0;
    double point[3], direction[3];
    int flag = 0, sense = 0;
    moved->ask_help_direction(&face, point, direction, &flag, &sense);
    EXPECT_EQ(face, front);
    EXPECT_NEAR(point[1], 0, 1e-6);
    EXPECT_NEAR(point[2], 20, 1e-6);
    EXPECT_NEAR(direction[1], -1, 1e-9);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(sense, row.flip ? -1 : 1);
    if (row.copy) {
      EXPECT_EQ(p->ask_direction_reference(0)->GetReferenceEntity(), top) << "the source keeps its own";
    }
  }
}

// A law extension whose base curve comes from a section: a section that
// replaces it, or the one its copy is pasted on, picked from the other end
// is turned round and the profile with it, so the sheet is the same with its
// direction along the edge reversed; updating again changes nothing.
TEST_F(SectionFeature, FlippedSectionPickReversesTheBaseCurve) {
  const tag_t edge = Line(0, 0, 40, 100, 0, 40);
  const auto section_of = [&] {
    Vorn::SC_section* s = Vorn::SC_sectionFactory::object(part, 0.01, 0.0095, 0.5);
    EXPECT_EQ(SC_section_add_input(s, edge), 0);
    return s;
  };
  // The sheet's box and the sense of its surface along x at its middle.
  struct Shape {
    double box[6];
    double area;
    int along;
  };
  const auto shape_of = [&](FEATURE_RECORD* r) {
    Shape out{};
    const int body = FREC_ask_tool_body(r);
    EXPECT_NE(body, 0);
    if (!body) return out;
    Box(body, out.box);
    out.area = Area(body);
    SURF* s = SurfaceOf(r);
    EXPECT_NE(s, nullptr);
    if (!s) return out;
    EVM_surf_eval_data_s e{};
    EXPECT_EQ(evsrfe(s, (s->u_range[0] + s->u_range[1]) / 2, (s->v_range[0] + s->v_range[1]) / 2, 1, &e), 0);
    // Whichever parameter runs along the edge.
    const double* along = std::fabs(e.du[0]) > std::fabs(e.dv[0]) ? e.du : e.dv;
    out.along = along[0] > 0 ? 1 : -1;
    evsrff(s);
    return out;
  };
  const auto control_of = [&](FEATURE_RECORD* r) {
    return static_cast<Vorn::CM_profile*>(OM_ask_pointer_elem(Parms(r), SECSRF_feature_parms::control_curvesAttId, 0));
  };
  const struct {
    const char* what;
    bool copy, flip;
  } rows[] = {{"replaced", false, false}, {"replaced, flipped", false, true}, {"copied", true, false},
              {"copied, flipped", true, true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Vorn::SC_section* was = section_of();
    Vorn::CM_profile* profile = nullptr;
    const double tolerances[2] = {0.01, 0.5};
    ASSERT_EQ(CMP_build_cm_profile_from_section_builder(was->GetTag(), false, false, tolerances, false, 2, &profile),
              0);
    SECSRF_data_t* d = Extension(false, 0);
    CMP_delete_profile(0, nullptr, d->profiles[0]);
    d->profiles[0] = profile;
    d->face_count_1 = 1;
    d->face_tags_1 = Tags({faces["top"]});
    int error = -1;
    FEATURE_RECORD* r = Create(d, &error);
    ASSERT_EQ(error, 0);
    ASSERT_NE(r, nullptr);
    const Shape before = shape_of(r);
    EXPECT_NEAR(before.box[1], -10, 0.02);

    Vorn::SC_section* now = section_of();
    CMCP_clear_object_pick_points();
    const double picked[3] = {0, 0, 0};
    if (row.flip) CMCP_set_object_pick_point(was->GetTag(), now->GetTag(), picked, 1, 0);
    FEATURE_RECORD* target = r;
    if (row.copy) {
      Vorn::CMCP_closure closure;
      OM_insert_into_tag_map(closure.TagMap(), was->GetTag(), now->GetTag());
      ASSERT_EQ(CMCP_copy_feature(r, &closure, &target), 0);
      made.push_back(target);
    } else {
      Vorn::OM_tag_map* map = OM_create_tag_map();
      OM_insert_into_tag_map(map, was->GetTag(), now->GetTag());
      ASSERT_EQ(FMI_invoke_replace_parents_as_class(r, SECSRF_feature_parms::ThisClassId, map), 0);
      OM_delete_object(map);
    }
    CMCP_clear_object_pick_points();
    Vorn::CM_profile* moved = control_of(target);
    ASSERT_NE(moved, nullptr);
    ASSERT_EQ(OM_vask_array_length(moved, Vorn::CM_profile::collectorsAttId), 1);
    EXPECT_EQ(OM_ask_tag_elem(moved, Vorn::CM_profile::collectorsAttId, 0), now->GetTag());
    EXPECT_EQ(SC_section_is_reversed(now), row.flip);
    EXPECT_FALSE(SC_section_is_reversed(was));
    int direction = 0;
    ASSERT_EQ(CMP_ask_profile_direction(moved, &direction), 0);
    EXPECT_EQ(direction, row.flip ? -1 : 1);
    for (int pass = 0; pass < 2; ++pass) {
      SCOPED_TRACE(pass == 0 ? "first update" : "second update");
      UPDATE_log_entity_to_update(target->GetTag());
      ASSERT_EQ(UPDATE_do_update(), 0);
      const Shape after = shape_of(target);
      for (int i = 0; i < 6; ++i) EXPECT_NEAR(after.box[i], before.box[i], 0.02) << i;
      EXPECT_NEAR(after.area, before.area, 0.5);
      EXPECT_EQ(after.along, row.flip ? -before.along : before.along);
      EXPECT_EQ(SC_section_is_reversed(now), row.flip);
      ASSERT_EQ(CMP_ask_profile_direction(control_of(target), &direction), 0);
      EXPECT_EQ(direction, row.flip ? -1 : 1);
    }
    if (row.copy) {
      const Shape source = shape_of(r);
      EXPECT_EQ(source.along, before.along) << "the source keeps its own";
    }
  }
}

// One seed face: the help direction is made on it, and the seed surface's
// normal follows the direction's sense (reversed for -1).
TEST_F(SectionFeature, OneSeedFaceFollowsTheHelpDirection) {
  FEATURE_RECORD* r = Record(25, "LAW_EXTENSION");
  Vorn::OM::SetReferencedObject(Parms(r), SECSRF_feature_parms::tolerance_expAttId, Exp("0.01"));
  for (const int sense : {1, -1}) {
    SCOPED_TRACE(sense);
    if (sense == -1) Parms(r)->ask_direction_reference(0)->set_sense(-1);
    SECSRF_data_t* d = Extension(false, 0);
    d->face_count_1 = 1;
    d->face_tags_1 = Tags({faces["top"]});
    d->record = r;
    int status = -1;
    SECSRF__prepare_inputs(d, &status);
    ASSERT_EQ(status, 0);
    const Vorn::HELPDIR* h = Parms(r)->ask_direction_reference(0);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->GetReferenceEntity(), block.face("top")->GetTag());
    ASSERT_NE(d->surfaces[0], nullptr);
    EVM_surf_eval_data_s e{};
    const SURF* s = d->surfaces[0];
    ASSERT_EQ(evsrfe(s, s->u_range[0], s->v_range[0], 1, &e), 0);
    EXPECT_NEAR(e.normal[2], sense, 1e-9);
    SECSRF_init_api_data(1, &d);
  }
}

// Refits that miss their tolerance are logged on the feature as the rebuild
// warning; a refit within it logs nothing.
TEST_F(SectionFeature, RefitWarningsOnTheFeature) {
  const struct {
    const char* what;
    int method, degree, segments;
    bool warned;
  } rows[] = {{"one straight segment", 2, 1, 1, true}, {"cubic, segments as needed", 1, 3, 1, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    SECSRF_data_t* d = Fillet("0.41421356237");
    REBUILD_init_api_data(0, &d->refit);
    d->refit->u_method = d->refit->v_method = row.method;
    d->refit->u_degree = d->refit->v_degree = row.degree;
    d->refit->u_segments = d->refit->v_segments = row.segments;
    d->refit->u_max_segments = d->refit->v_max_segments = 30;
    int error = -1;
    FEATURE_RECORD* r = Create(d, &error);
    ASSERT_EQ(error, 0);
    ASSERT_NE(r, nullptr);
    // The warnings of the update that rebuilds it.
    UPDATE_log_entity_to_update(r->GetTag());
    ASSERT_EQ(UPDATE_do_update(), 0);
    int n = 0;
    Vorn::PoolArray<int> codes;
    UPDATE_ask_update_warnings(r->GetTag(), &n, codes.out());
    bool warned = false;
    for (int i = 0; i < n; ++i) warned = warned || codes[i] == 672029;
    EXPECT_EQ(warned, row.warned);
  }
}

}  // namespace
