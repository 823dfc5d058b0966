// Styled blend geometry on the block: a blend between its top and front
// faces by law tubes of radius 5 about their common edge, its center curve,
// tangent-holding curves, surface, deviation check and depth curve, the
// update into a sheet and into the block, errors by table, and every kernel
// call of an update failing in turn.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>

#include "document/es.h"
#include "document/rm.h"
#include "fixtures/kernel_faults.h"
#include "foundry/memory.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_ops.h"
#include "reckon/curve.h"
#include "reckon/surface.h"
#include "stybld_fixture.h"
#include "surfaces/stybld_parms_io.h"
#include "surfaces/stybld_surface.h"
#include "surfaces/stybld_trim.h"
#include "vorn/STYBLD_law_opt_parms.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace stybld_surface_test {

using stybld_test::BlendPart;

constexpr double kRadius = 5.0;

void At(const OZ_CURVE_struct_s* c, double share, double p[3]) {
  double lim[2], v[3];
  ASSERT_EQ(evcrvp(c, lim), 0);
  ASSERT_EQ(evcrve(c, 0, lim[0] + share * (lim[1] - lim[0]), v), 0);
  for (int i = 0; i < 3; ++i) p[i] = v[i];
}

class SurfaceTest : public BlendPart {
 protected:
  void TearDown() override {
    // The stored center curves keep their kernel curves: those go with the test.
    for (Vorn::FEATURE_RECORD* r : records)
      if (auto* p = dynamic_cast<Vorn::STYBLD_law_opt_parms*>(FREC_ask_parms(r)))
        if (Vorn::RM_entity* e = p->center_copy ? RM_ask_entity_of_tag(p->center_copy, 0) : nullptr)
          if (e->kernelTag) Vorn::ScratchEntity gone(static_cast<int>(e->kernelTag));
    for (int b : bodies) Vorn::ScratchEntity gone(b);
    bodies.clear();
    BlendPart::TearDown();
  }

  // A law-tube blend between the block's top (wall 1) and front (wall 2)
  // with both radii 5, written into new parameters.
  Vorn::FEATURE_RECORD* LawBlend(int trim) {
    Block();
    if (faces.empty()) faces = fixtures::face_entities(block.kernel);
    Vorn::FEATURE_RECORD* r = Record(Vorn::STYBLD_law_opt_parmsClassId);
    STYBLD_data_s* d = Data();
    d->frec = r;
    d->auto_center = 1;
    d->algorithm_version = STYBLD_VERSION;
    STYBLD_data_ui_t* u = d->dialog;
    u->tangent_method = 1;
    u->trim = trim;
    u->continuity[0] = u->continuity[1] = 1;
    for (int slot : {0, 1}) {
      u->law_type[slot] = 0;
      std::strcpy(u->laws.law_start_text[slot], "5");
      std::strcpy(u->laws.law_end_text[slot], "5");
      std::strcpy(u->laws.law_peak_text[slot], "5");
    }
    d->wall1_faces = static_cast<uint32_t*>(SM_alloc(sizeof(uint32_t)));
    d->wall2_faces = static_cast<uint32_t*>(SM_alloc(sizeof(uint32_t)));
    d->wall1_faces[0] = faces.at("top");
    d->wall2_faces[0] = faces.at("front");
    d->num_wall1_faces = d->num_wall2_faces = 1;
    EXPECT_EQ(STYBLD_populate_parms(d), 0);
    return r;
  }

  // A working record read from the parameters with its wall sheets.
  STYBLD_data_s* Read(Vorn::FEATURE_RECORD* r) {
    STYBLD_data_s* d = Data();
    d->frec = r;
    EXPECT_EQ(STYBLD_read_parms(r, d), 0);
    EXPECT_EQ(STYBLD__make_wall_sheets(d), 0);
    STYBLD_init_face_normal_point(d);
    return d;
  }

  // The geometry steps of an update up to the blend surface.
  void BuildSurface(STYBLD_data_s* d) {
    ASSERT_EQ(STYBLD__create_center_curve(d), 0);
    ASSERT_EQ(STYBLD__extend_center_curve(d), 0);
    ASSERT_EQ(STYBLD__create_tube(d, 1), 0);
    ASSERT_EQ(STYBLD__create_tube(d, 2), 0);
    ASSERT_EQ(STYBLD__create_tangent_crv(d, 1), 0);
    ASSERT_EQ(STYBLD__create_tangent_crv(d, 2), 0);
    ASSERT_EQ(STYBLD__create_bsurf(d), 0);
  }

  std::map<std::string, tag_t> faces;
  std::vector<int> bodies;
};

// The walls meet along the top front edge; the tubes of radius 5 about it
// cut the top at y 5 and the front at z 35, and the blend surface runs
// between those lines within the walls' tolerance (no deviation warning).
TEST_F(SurfaceTest, LawTubesOfRadiusFiveHoldTheBlendOnBothWalls) {
  STYBLD_data_s* d = Read(LawBlend(1));
  BuildSurface(d);
  ASSERT_NE(d->center_crv, nullptr);
  for (double share : {0.0, 0.5, 1.0}) {
    double c[3], t1[3], t2[3];
    At(d->center_crv, share, c);
    EXPECT_NEAR(c[1], 0.0, 1e-6);
    EXPECT_NEAR(c[2], 40.0, 1e-6);
    At(d->tangent_crv1, share, t1);
    EXPECT_NEAR(t1[1], kRadius, 1e-3) << share;
    EXPECT_NEAR(t1[2], 40.0, 1e-3) << share;
    At(d->tangent_crv2, share, t2);
    EXPECT_NEAR(t2[1], 0.0, 1e-3) << share;
    EXPECT_NEAR(t2[2], 40.0 - kRadius, 1e-3) << share;
  }
  double a[3], b[3];
  At(d->tangent_crv1, 0.0, a);
  At(d->tangent_crv1, 1.0, b);
  EXPECT_NEAR(std::fabs(b[0] - a[0]), 100.0, 1e-3) << "along the whole edge";
  EXPECT_EQ(d->num_tangent_crvs[0], 1);
  ASSERT_NE(d->surfaces[0], nullptr);
  EXPECT_EQ(STYBLD_blend_face_check_deviations(d, 20), 0);

  // The depth curve runs along the blend between the walls and the chord.
  OZ_CURVE_struct_s* depth = nullptr;
  ASSERT_EQ(STYBLD_make_depth_curve(d, &depth, nullptr), 0);
  Vorn::CurveRecord held(depth);
  double m[3];
  At(depth, 0.5, m);
  EXPECT_GT(m[1], 0.0);
  EXPECT_LT(m[1], kRadius);
  EXPECT_GT(m[2], 40.0 - kRadius);
  EXPECT_LT(m[2], 40.0);
  EXPECT_GT(m[1] + m[2] - 40.0, 0.0) << "beyond the chord from (5, 40) to (0, 35), towards the edge";
}

// Checked against a wall through the same contact line but tilted by 30
// degrees, the blend leaves it at an angle: an angle deviation.
TEST_F(SurfaceTest, ABlendAtAnAngleToItsWallIsAWarning) {
  STYBLD_data_s* d = Read(LawBlend(1));
  BuildSurface(d);
  const double c = 20.0 * std::cos(3.14159265358979323846 / 6.0), s = 20.0 * std::sin(3.14159265358979323846 / 6.0);
  const double corners[4][3] = {{-1, kRadius, 40}, {-1, kRadius + c, 40 + s}, {101, kRadius, 40}, {101, kRadius + c, 40 + s}};
  const int sheet = stybld_test::BilinearSheet(corners);
  bodies.push_back(sheet);
  fixtures::KernelBody kb;
  kb.body = sheet;
  int n = 0;
  Vorn::KernelArray<int> f;
  ASSERT_EQ(VX_BODY_ask_faces(sheet, &n, f.out()), 0);
  kb.faces["tilted"] = f.get()[0];
  const std::map<std::string, tag_t> tilted = fixtures::face_entities(kb);
  const uint32_t top = d->wall1_faces[0];
  d->wall1_faces[0] = tilted.at("tilted");
  EXPECT_EQ(STYBLD_blend_face_check_deviations(d, 20), STYBLD_WARN_angle);
  d->dialog->continuity[0] = 0;
  EXPECT_EQ(STYBLD_blend_face_check_deviations(d, 20), 0) << "position continuity asks no angle";
  d->wall1_faces[0] = top;
}

// A whole update: a sheet body of the blend (trim option 1), and the blend
// trimmed and attached into the block (trim option 0).
TEST_F(SurfaceTest, UpdateDeliversASheet) {
  {
    STYBLD_data_s* d = Data();
    d->frec = LawBlend(1);
    d->in_update = 1;
    int body = 0;
    ASSERT_EQ(STYBLD__update_body(d, &body), 0);
    ASSERT_NE(body, 0);
    bodies.push_back(body);
    EXPECT_NE(body, block.kernel.body);
    EXPECT_EQ(d->wall1_sheet, 0u) << "the wall sheets are gone";
    EXPECT_NE(d->center_copy, 0u) << "the center curve is stored";
    EXPECT_EQ(static_cast<Vorn::STYBLD_law_opt_parms*>(FREC_ask_parms(d->frec))->center_copy, d->center_copy);
    int n = 0;
    Vorn::KernelArray<int> f;
    ASSERT_EQ(VX_BODY_ask_faces(body, &n, f.out()), 0);
    EXPECT_EQ(n, 1);
  }
}

TEST_F(SurfaceTest, UpdateRoundsTheBlock) {
  {
    STYBLD_data_s* d = Data();
    d->frec = LawBlend(0);
    int body = 0;
    ASSERT_EQ(STYBLD__update_body(d, &body), 0);
    int n = 0;
    Vorn::KernelArray<int> f;
    ASSERT_EQ(VX_BODY_ask_faces(block.kernel.body, &n, f.out()), 0);
    EXPECT_EQ(n, 7) << "the block with its round";
    EXPECT_EQ(fixtures::check_body(block.kernel.body), "");
  }
}

// Missing inputs give their codes and leave nothing made.
TEST_F(SurfaceTest, MissingInputsGiveTheirCodes) {
  STYBLD_data_s* d = Read(LawBlend(1));
  struct Case {
    const char* what;
    int (*step)(STYBLD_data_s*);
    void (*prepare)(STYBLD_data_s*);
    int code;
  } const cases[] = {
      {"no wall 1 sheet", STYBLD__create_center_curve, [](STYBLD_data_s* x) { x->wall1_sheet = 0; }, 1395097},
      {"no wall 2 sheet", STYBLD__create_center_curve, [](STYBLD_data_s* x) { x->wall2_sheet = 0; }, 1395101},
      {"no center curve to extend", STYBLD__extend_center_curve, [](STYBLD_data_s*) {}, 1395122},
      {"no rail for tube 1", [](STYBLD_data_s* x) { return STYBLD__create_tube(x, 1); }, [](STYBLD_data_s*) {},
       1395122},
      {"no guide for a tangent curve", [](STYBLD_data_s* x) { return STYBLD__create_tangent_crv(x, 1); },
       [](STYBLD_data_s*) {}, 1395122},
      {"no tangent curves for the surface", STYBLD__create_bsurf, [](STYBLD_data_s*) {}, 1395122},
  };
  const uint32_t sheets[2] = {d->wall1_sheet, d->wall2_sheet};
  for (const Case& c : cases) {
    d->wall1_sheet = sheets[0];
    d->wall2_sheet = sheets[1];
    c.prepare(d);
    EXPECT_EQ(c.step(d), c.code) << c.what;
    EXPECT_EQ(d->surfaces[0], nullptr) << c.what;
  }
  d->wall1_sheet = sheets[0];
  d->wall2_sheet = sheets[1];
  OZ_CURVE_struct_s* out = nullptr;
  EXPECT_EQ(STYBLD_make_depth_curve(d, &out, nullptr), -2);
  EXPECT_EQ(out, nullptr);
}

// Every kernel call of a sheet update failing in turn comes back as a code
// with part and kernel rolled back.
TEST_F(SurfaceTest, EveryKernelCallOfAnUpdateMayFail) {
  Vorn::FEATURE_RECORD* r = LawBlend(1);
  const int failures = fixtures::fail_each_kernel_call([&] {
    STYBLD_data_s* d = Data();
    d->frec = r;
    int body = 0;
    const int code = STYBLD__update_body(d, &body);
    if (code == 0) bodies.push_back(body);
    STYBLD__clean_data(d, 1);
    return code;
  });
  EXPECT_GT(failures, 0);
}

TEST(StyledBlendCurves, LinesAndKnotDomain) {
  const double ends[6] = {1, 2, 3, 4, 6, 3};
  Vorn::BCurveData line(Vorn::Stybld::CreateLineBCurve(ends));
  ASSERT_NE(line.get(), nullptr);
  EXPECT_EQ(line->order, 2);
  EXPECT_EQ(line->num_poles, 2);
  EXPECT_DOUBLE_EQ(line->poles[4], 4.0);
  struct Case {
    double t, expected;
  } const cases[] = {{-1.0, 0.0}, {0.25, 0.25}, {2.0, 1.0}};
  for (const Case& c : cases) {
    double t = c.t;
    STYBLD__clamp_to_bcurve_domain(line.get(), &t);
    EXPECT_DOUBLE_EQ(t, c.expected) << c.t;
  }
  Vorn::CurveRecord rec(Vorn::Stybld::CreateLineCurve(ends));
  double mid[3];
  At(rec.get(), 0.5, mid);
  EXPECT_DOUBLE_EQ(mid[1], 4.0);
}

}  // namespace stybld_surface_test
