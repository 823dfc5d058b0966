// The multi-patch law extension on the 100 x 60 x 40 mm block: one patch of
// the top front edge reaching the length law's values at stations, the top
// front and right edges as two pieces with a corner patch between turned
// far sides (none when symmetric), the straight flag of curve-defined laws
// read per record, a base whose first piece ends in a zero control leg, and
// every kernel call failing in turn.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "document/update.h"
#include "featurebase/feature_record.h"
#include "fixtures/curve_entity_fixtures.h"
#include "fixtures/kernel_faults.h"
#include "fixtures/teardown_check.h"
#include "foundry/error_kit.h"
#include "foundry/memory.h"
#include "laws/modl_law_rd_ini.h"
#include "laws/modl_refit.h"
#include "numerics/scale.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_ops.h"
#include "reckon/bsurface_ops.h"
#include "reckon/entity.h"
#include "reckon/law_extension.h"
#include "reckon/surface.h"
#include "secsrf_fixture.h"
#include "surfaces/section/secsrf.h"
#include "surfaces/section/secsrf_create.h"
#include "surfaces/section/secsrf_data.h"
#include "surfaces/section/secsrf_law_ext.h"
#include "vorn/MODL_law.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

using Vorn::FEATURE_RECORD;

namespace {

struct Law {
  int type;
  double start, end;
};

class LawExtensionPatches : public secsrf_test::SectionPart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(secsrf_test::SectionPart::SetUp());
    SECSRF_init_method();
    Block();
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

  // The extension of the polyline's edges along the laws, measured against
  // the reference direction, rebuilt patch by patch.
  SECSRF_data_t* Extension(const std::vector<std::vector<double>>& points, const double reference[3], Law length,
                           Law angle, bool symmetric, bool spine = false) {
    SECSRF_data_t* d = nullptr;
    SECSRF_init_api_data(0, &d);
    d->create_method = 25;
    d->tolerance_exp_text = SM_string_copy("0.01");
    d->curve_count = 1;
    std::vector<tag_t> lines;
    for (size_t i = 0; i + 1 < points.size(); ++i)
      lines.push_back(fixtures::line_entity(part, points[i].data(), points[i + 1].data()));
    d->profiles[0] = Profile(lines);
    if (spine) {
      // A spine past both ends of the edge's line.
      const double a[3] = {-20, 0, 40}, b[3] = {120, 0, 40};
      d->spine_profile = Profile({fixtures::line_entity(part, a, b)});
    }
    int error = 0;
    double l[4] = {length.start, length.end, 0, 0}, a[4] = {angle.start, angle.end, 0, 0};
    d->radius_law = MODL_law_mk_smp_pm(length.type, nullptr, l, &error);
    d->angle_law = MODL_law_mk_smp_pm(angle.type, nullptr, a, &error);
    d->i_count = 5;
    d->i_values = static_cast<int*>(SM_calloc(6, sizeof(int)));
    d->i_values[2] = symmetric ? 1 : 0;
    d->r_count = 8;
    d->r_values = static_cast<double*>(SM_alloc(sizeof(double) * 10));
    const double reals[10] = {0.5, 0, reference[0], reference[1], reference[2], 0, 0, 40, 0.5, 0.5};
    std::copy(reals, reals + 10, d->r_values);
    REBUILD_init_api_data(0, &d->refit);
    d->refit->v_method = 3;
    d->refit->v_degree = 3;
    d->refit->v_segments = 8;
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
  // The patches of the prepared record: their count, *status the computation's.
  static int PatchCount(SECSRF_data_t* d, int* status) {
    *status = -2;
    SECSRF__prepare_inputs(d, status);
    if (*status != 0) return -1;
    SECSRF_law_ext_data_t* le = SECSRF__new_law_ext_data();
    SECSRF__fill_law_ext(d, 2, 10, le);
    int count = 0;
    BSURF_DATA** patches = nullptr;
    *status = SECSRF__compute_law_ext(le, &count, &patches);
    for (int i = 0; i < count; ++i) ev4350(patches[i]);
    SM_free(patches);
    SECSRF__release_law_ext_data(le);
    return count;
  }
  static std::vector<int> Faces(int body) {
    int n = 0;
    Vorn::KernelArray<int> f;
    if (!body || VX_BODY_ask_faces(body, &n, f.out()) != 0) return {};
    return std::vector<int>(f.get(), f.get() + n);
  }
  static void Box(int body, double box[6]) {
    VX_BOX_s b{};
    EXPECT_EQ(VX_TOPOL_find_box(body, &b), 0);
    for (int i = 0; i < 6; ++i) box[i] = b.coord[i] * pxsfac[1];
  }
  // Points of the face's two v ends at eleven stations; the end off the base
  // edge (y = 0, z = 40) is the far side.
  static std::vector<std::vector<double>> FarSide(int face) {
    SURF* s = ev70u0p(face);
    std::vector<std::vector<double>> ends[2];
    for (int end = 0; end < 2 && s; ++end)
      for (int k = 0; k <= 10; ++k) {
        EVM_surf_eval_data_s e{};
        const double u = s->u_range[0] + k * (s->u_range[1] - s->u_range[0]) / 10;
        if (evsrfe(s, u, s->v_range[end], 0, &e) == 0) ends[end].push_back({e.point[0], e.point[1], e.point[2]});
      }
    evsrff(s);
    auto on_edge = [](const std::vector<std::vector<double>>& pts) {
      for (const auto& p : pts)
        if (std::fabs(p[1]) > 0.05 || std::fabs(p[2] - 40) > 0.05) return false;
      return !pts.empty();
    };
    return on_edge(ends[0]) ? ends[1] : ends[0];
  }

  std::vector<FEATURE_RECORD*> made;
};

const double kBack[3] = {0, -1, 0};
const double kUp[3] = {0, 0, 1};

// One patch of the top front edge: the far side reaches the length L(x/100)
// along the direction of the angle, in closed form at every station.
TEST_F(LawExtensionPatches, OnePatchReachesTheLaws) {
  struct Case {
    const char* name;
    Law length, angle;
    std::function<void(double x, double l, double* y, double* z)> expect;
    bool spine = false;
  } cases[] = {
      {"growing length at 0", {2, 5, 15}, {1, 0, 0}, [](double, double l, double* y, double* z) { *y = -l, *z = 40; }},
      {"constant at 0 (translated)", {1, 10, 10}, {1, 0, 0},
       [](double, double l, double* y, double* z) { *y = -l, *z = 40; }},
      {"constant at 180", {1, 10, 10}, {1, 180, 180}, [](double, double l, double* y, double* z) { *y = l, *z = 40; }},
      {"growing length at 90", {2, 5, 15}, {1, 90, 90},
       [](double, double l, double* y, double* z) { *y = 0, *z = 40 - l; }},
      {"turning angle", {1, 10, 10}, {2, 0, 60},
       [](double x, double l, double* y, double* z) {
         const double a = 60 * x / 100 * M_PI / 180;
         *y = -l * std::cos(a), *z = 40 - l * std::sin(a);
       }},
      {"along a spine", {1, 10, 10}, {1, 0, 0}, [](double, double l, double* y, double* z) { *y = -l, *z = 40; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int error = -1;
    FEATURE_RECORD* r =
        Create(Extension({{0, 0, 40}, {100, 0, 40}}, kBack, c.length, c.angle, false, c.spine), &error);
    ASSERT_EQ(error, 0);
    ASSERT_NE(r, nullptr);
    const std::vector<int> faces = Faces(FREC_ask_tool_body(r));
    ASSERT_EQ(faces.size(), 1u) << "one piece gives one patch";
    SECSRF_data_t* d = Extension({{0, 0, 40}, {100, 0, 40}}, kBack, c.length, c.angle, false, c.spine);
    int status = 0;
    EXPECT_EQ(PatchCount(d, &status), 1);
    EXPECT_TRUE(status == 0 || status == -1) << status;
    SECSRF_init_api_data(1, &d);
    const std::vector<std::vector<double>> far = FarSide(faces[0]);
    ASSERT_EQ(far.size(), 11u);
    for (const auto& p : far) {
      const double s = p[0] / 100, l = c.length.start + (c.length.end - c.length.start) * s;
      double y = 0, z = 0;
      c.expect(p[0], l, &y, &z);
      EXPECT_NEAR(p[1], y, 0.02) << "x " << p[0];
      EXPECT_NEAR(p[2], z, 0.02) << "x " << p[0];
    }
  }
}

// The top front and right edges make two pieces. Extended straight up they
// meet at the corner; turned by a varying angle each piece leans away from
// its own edge, and a corner patch closes the gap; symmetric pieces get none.
TEST_F(LawExtensionPatches, PiecesAndCornerPatches) {
  const std::vector<std::vector<double>> corner = {{0, 0, 40}, {100, 0, 40}, {100, 60, 40}};
  struct Case {
    const char* name;
    Law angle;
    bool symmetric;
    size_t faces;
    double z_min, z_max;
  } cases[] = {
      {"straight up", {1, 0, 0}, false, 2, 40, 50},
      {"turning", {2, 80, 100}, false, 3, 40 + 10 * std::cos(100 * M_PI / 180), 40 + 10 * std::cos(80 * M_PI / 180)},
      {"straight up, symmetric", {1, 0, 0}, true, 2, 30, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int error = -1;
    FEATURE_RECORD* r = Create(Extension(corner, kUp, {1, 10, 10}, c.angle, c.symmetric), &error);
    ASSERT_EQ(error, 0);
    ASSERT_NE(r, nullptr);
    const int body = FREC_ask_tool_body(r);
    EXPECT_EQ(Faces(body).size(), c.faces);
    double box[6];
    Box(body, box);
    EXPECT_NEAR(box[2], c.z_min, 0.05);
    EXPECT_NEAR(box[5], c.z_max, 0.05);
  }
  // Symmetric pieces turned apart leave their gap open: two patches, no corner.
  SECSRF_data_t* d = Extension(corner, kUp, {1, 10, 10}, {2, 80, 100}, true);
  int status = 0;
  EXPECT_EQ(PatchCount(d, &status), 2);
  EXPECT_TRUE(status == 0 || status == -1) << status;
  SECSRF_init_api_data(1, &d);
}

// A curve-defined (type 8) law of two equal values is straight; the flag is
// the record's own: a record whose only type-8 law bends says so, whatever
// was filled before it.
TEST_F(LawExtensionPatches, StraightFlagIsPerRecord) {
  auto curve_law = [&](std::vector<double> values, int* id) {
    MODL_law_t_data* t = MODL_law_cre_new_td(8);
    SM_free(t->params);
    SM_free(t->values);
    SM_free(t->exps);
    const int n = static_cast<int>(values.size());
    t->n_points = n;
    t->algorithm_version = 90;
    t->params = static_cast<double*>(SM_alloc(sizeof(double) * n));
    t->values = static_cast<double*>(SM_alloc(sizeof(double) * n));
    t->exps = static_cast<Vorn::EXP_expression**>(SM_calloc(n, sizeof(void*)));
    t->point_types = static_cast<int*>(SM_alloc(sizeof(int) * n));
    for (int i = 0; i < n; ++i) t->params[i] = double(i) / (n - 1), t->values[i] = values[i], t->point_types[i] = 2;
    const double a[3] = {0, 0, 40}, b[3] = {100, 0, 40};
    Vorn::CM_profile* spine = Profile({fixtures::line_entity(part, a, b)});
    t->spine = spine;
    auto* law = static_cast<Vorn::MODL_law*>(CM_create_object(Vorn::MODL_lawClassId));
    MODL_law_td_2_pm(t, law);
    int error = 0;
    *id = MODL_law_sp_regist(law, spine, &error);
    EXPECT_EQ(error, 0);
    return law;
  };
  SECSRF_data_t* d = Extension({{0, 0, 40}, {100, 0, 40}}, kBack, {1, 10, 10}, {1, 0, 0}, false);
  int status = -1;
  SECSRF__prepare_inputs(d, &status);
  ASSERT_EQ(status, 0);
  struct Case {
    const char* name;
    std::vector<double> length, angle;  // empty: the simple law of the record
    int linear;
  } cases[] = {{"straight length", {10, 10}, {}, 1}, {"bent angle only", {}, {0, 20, 0}, 0},
               {"straight length, bent angle", {10, 10}, {0, 20, 0}, 0}};
  const int length_id = d->radius_law_id, angle_id = d->angle_law_id;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Vorn::MODL_law* laws[2] = {nullptr, nullptr};
    d->radius_law_id = length_id;
    d->angle_law_id = angle_id;
    if (!c.length.empty()) laws[0] = curve_law(c.length, &d->radius_law_id);
    if (!c.angle.empty()) laws[1] = curve_law(c.angle, &d->angle_law_id);
    SECSRF_law_ext_data_t* le = SECSRF__new_law_ext_data();
    SECSRF__fill_law_ext(d, 2, 10, le);
    EXPECT_EQ(SECSRF__law_ext_record(le)->type8, 1);
    EXPECT_EQ(SECSRF__law_ext_record(le)->type8_linear, c.linear);
    SECSRF__release_law_ext_data(le);
    for (int i = 0; i < 2; ++i)
      if (laws[i]) MODL_law_pm_free(laws[i]);
  }
  d->radius_law_id = length_id;
  d->angle_law_id = angle_id;
  SECSRF_init_api_data(1, &d);
}

// A cubic base of two pieces whose first ends in a doubled pole: the joint
// has no leg ratio and is left as approximated; every patch keeps finite
// poles and the far side the length law.
TEST_F(LawExtensionPatches, ZeroLegBeforeAJoint) {
  SECSRF_data_t* d = Extension({{0, 0, 40}, {100, 0, 40}}, kBack, {2, 5, 15}, {1, 0, 0}, false);
  int status = -1;
  SECSRF__prepare_inputs(d, &status);
  ASSERT_EQ(status, 0);
  const double xs[7] = {0, 20, 50, 50, 60, 80, 100};
  auto* knots = static_cast<double*>(SM_alloc(sizeof(double) * 11));
  auto* poles = static_cast<double*>(SM_alloc(sizeof(double) * 28));
  const double kv[11] = {0, 0, 0, 0, 0.5, 0.5, 0.5, 1, 1, 1, 1};
  std::copy(kv, kv + 11, knots);
  for (int i = 0; i < 7; ++i) poles[4 * i] = xs[i], poles[4 * i + 1] = 0, poles[4 * i + 2] = 40, poles[4 * i + 3] = 1;
  BCURVE_DATA* base = BCEV_from_nurb(4, 7, knots, poles);
  ASSERT_NE(base, nullptr);
  evcrvf(d->eval_curves[0]);
  d->eval_curves[0] = ev09p1(base);
  const fixtures::Holdings before = fixtures::holdings();
  SECSRF_law_ext_data_t* le = SECSRF__new_law_ext_data();
  SECSRF__fill_law_ext(d, 2, 10, le);
  int count = 0;
  BSURF_DATA** patches = nullptr;
  status = SECSRF__compute_law_ext(le, &count, &patches);
  EXPECT_TRUE(status == 0 || status == -1) << status;
  EXPECT_EQ(count, 2);
  for (int i = 0; i < count; ++i) {
    const BSURF_DATA* p = patches[i];
    for (int k = 0; k < 4 * p->num_poles_u * p->num_poles_v; ++k) ASSERT_TRUE(std::isfinite(p->poles[k])) << i;
    // Row v = 1 is the far side: y = -L at the law parameter of its x.
    for (int a = 0; a < p->num_poles_u; a += p->num_poles_u - 1) {
      const double* h = p->poles + 4 * (a * p->num_poles_v + p->num_poles_v - 1);
      EXPECT_NEAR(h[1] / h[3], -(5 + 10 * (h[0] / h[3]) / 100), 0.05) << "x " << h[0] / h[3];
    }
    ev4350(patches[i]);
  }
  SM_free(patches);
  SECSRF__release_law_ext_data(le);
  const fixtures::Holdings after = fixtures::holdings();
  EXPECT_EQ(after.pool_blocks, before.pool_blocks);
  EXPECT_EQ(after.kernel_entities, before.kernel_entities);
  SECSRF_init_api_data(1, &d);
}

// Every kernel call of the patches, their sheets and the sewing fails in
// turn, also past a failure the construction absorbs: each run either makes
// the three-face body (a side curve off its knots is a warning, -1) or no
// body, with no mark and nothing of the computation left behind.
TEST_F(LawExtensionPatches, EveryKernelCallFailing) {
  const std::vector<std::vector<double>> corner = {{0, 0, 40}, {100, 0, 40}, {100, 60, 40}};
  SECSRF_data_t* d = Extension(corner, kUp, {1, 10, 10}, {2, 80, 100}, false);
  int status = -1;
  SECSRF__prepare_inputs(d, &status);
  ASSERT_EQ(status, 0);
  // 0 for the body, else the code; the body is checked and deleted. A raised
  // failure ends at the catch of the feature's entry point, here.
  long calls = 0;
  auto run = [&]() {
    int made = 0, body = 0;
    const long c0 = VXT_call_count();
    const int raised = Vorn::Error::firewall(__FILE__, __LINE__, [&] { body = SECSRF__cre_law_ext_body(d, &made); });
    calls = VXT_call_count() - c0;
    VXT_fail_call(0, 0);
    if (raised) made = raised;
    if (body && (made == 0 || made == -1)) {
      EXPECT_EQ(Faces(body).size(), 3u);
      Vorn::DeleteScratchEntity(body);
      return 0;
    }
    EXPECT_EQ(body, 0);
    return made ? made : -2;
  };
  ASSERT_EQ(run(), 0);
  const long total = calls;
  ASSERT_GT(total, 0);
  const fixtures::Holdings before = fixtures::holdings();
  const std::string state = fixtures::dump_all();
  int failures = 0;
  for (long k = 1; k <= total; ++k) {
    SCOPED_TRACE(testing::Message() << "kernel call " << k);
    int mark = 0;
    ASSERT_EQ(CMERR_set_undo_mark(&mark, "Operation"), 0);
    VXT_fail_call(static_cast<int>(k), fixtures::kInjectedKernelFailure);
    const int code = run();
    if (code == 0) {
      EXPECT_EQ(CMERR_delete_to_mark(mark, nullptr), 0);
    } else {
      ++failures;
      EXPECT_EQ(CMERR_undo_and_delete_mark(&mark, nullptr), 0);
      EXPECT_TRUE(fixtures::dump_all() == state) << "state differs after roll-back";
    }
    const fixtures::Holdings now = fixtures::holdings();
    EXPECT_EQ(now.pool_blocks, before.pool_blocks) << "code " << code;
    EXPECT_EQ(now.kernel_entities, before.kernel_entities) << "code " << code;
    EXPECT_EQ(now.lists, before.lists) << "code " << code;
  }
  EXPECT_GT(failures, 0);
  EXPECT_EQ(UNDO_WB_ask_mark_count(), 0);
  SECSRF_init_api_data(1, &d);
}

}  // namespace
