// The flange surface on the block's top face (100 x 60 x 40 mm, z = 40)
// along the line y = 30: radius 3, angle 90, length 15. The radius surface
// is the quarter cylinder about (y, z) = (27, 43) from the touch line
// (27, 40) to the flange side (30, 43); the full sections turn on to the top
// of the circle (27, 46) and run 15 mm on to y = 12. Errors by table, the
// section frame in closed form, and every kernel call failing in turn.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "curve_sample_fixtures.h"
#include "datum_fixtures.h"
#include "foundry/memory.h"
#include "foundry/owned.h"
#include "kernel_faults.h"
#include "kernel_fixtures.h"
#include "laws/modl_law_rd_ini.h"
#include "reckon/bcurve_ops.h"
#include "reckon/bsurface_ops.h"
#include "sflange_beside_fixture.h"
#include "surfaces/section/flange/sflange_queries.h"
#include "surfaces/section/flange/sflange_surface.h"
#include "vxengine/vx.h"
#include "vxengine/vx_testing.h"

namespace {

using sampletest::bcurve;
using BSurfOwner = Vorn::Owned<BSURF_DATA, ev4350>;
using Vorn::Math::Point3;

void ExpectPoint(const double* got, Point3 want, double tol, const std::string& what) {
  EXPECT_NEAR(got[0], want.x, tol) << what;
  EXPECT_NEAR(got[1], want.y, tol) << what;
  EXPECT_NEAR(got[2], want.z, tol) << what;
}

// The curve at fraction f of its range.
void ExpectCurve(const BCURVE_DATA* c, double f, Point3 want, const char* what) {
  ASSERT_NE(c, nullptr) << what;
  const double t0 = c->knots[c->order - 1], t1 = c->knots[c->num_poles];
  double e[3];
  ASSERT_EQ(BCEV_evaluate(c, 0, t0 + f * (t1 - t0), e), 0);
  ExpectPoint(e, want, 0.02, std::string(what) + " at " + std::to_string(f));
}

class SflangeSurface : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    fixtures::MillimetrePart::SetUp();
    block = fixtures::make_block(100, 60, 40);
  }
  void TearDown() override {
    SFLANGE_init_api_data(1, &d);
    MODL_law_cancel(0);
    VX_ENTITY_delete(1, &block.body);
    fixtures::MillimetrePart::TearDown();
  }
  // A fresh record: the top face's sheet as base sheet, y = 30 as control curve.
  void Record() {
    SFLANGE_init_api_data(1, &d);
    SFLANGE_init_api_data(0, &d);
    const int top = block.face("top");
    ASSERT_EQ(VX_FACE_make_sheet_body(1, &top, &d->base_sheet), 0);
    // The sheet face's surface gets its tag when first asked: before any dump.
    int n = 0, *faces = nullptr, surf = 0;
    ASSERT_EQ(VX_BODY_ask_faces(d->base_sheet, &n, &faces), 0);
    ASSERT_EQ(VX_FACE_ask_surf(faces[0], &surf), 0);
    VX_MEMORY_free(faces);
    d->curves[0] = bcurve(2, {{0, 30, 40}, {100, 30, 40}});
    d->curve_count = 1;
    d->flange_type = 0;
    d->ref_dir = 0;
    d->radius = 3;
    d->angle = 90;
    d->length = 15;
    d->distance_tol = 0.01;
    d->angle_tol = 0.5;
  }

  fixtures::KernelBody block;
  SFLANGE_data_t* d = nullptr;
};

TEST_F(SflangeSurface, ConstantRadiusFlangeInClosedForm) {
  Record();
  const std::string before = fixtures::dump_all();
  int error = -1;
  BSURF_DATA* bs = SFLANGE_update_flange(d, &error);
  ASSERT_EQ(error, 0);
  ASSERT_NE(bs, nullptr);
  for (double f : {0.0, 0.5, 1.0}) {
    ExpectCurve(d->start_curve, f, {100 * f, 27, 43}, "arc centres");
    ExpectCurve(d->apex_curve, f, {100 * f, 27, 40}, "touch line");
    ExpectCurve(d->end_curve, f, {100 * f, 30, 43}, "flange side");
    ExpectCurve(d->edge_curve, f, {100 * f, 27, 40}, "surface edge");
  }
  ExpectPoint(d->flange_direction, {0, 0, 1}, 1e-3, "flange direction");
  // Half a circle, then the flange line along its end tangent.
  for (double v : {0.0, 0.4, 1.0}) {
    double a[3], b[3];
    ASSERT_EQ(ev4300(bs, 0.0, v, 0, a), 0);
    ASSERT_EQ(ev4300(bs, 1.0, v, 0, b), 0);
    ExpectPoint(a, {100 * v, 27, 40}, 0.02, "section start");
    ExpectPoint(b, {100 * v, 12, 46}, 0.02, "flange line end");
    for (int i = 0; i <= 20; ++i) {
      double p[3];
      ASSERT_EQ(ev4300(bs, i / 20.0, v, 0, p), 0);
      const double off_circle = std::fabs(std::hypot(p[1] - 27, p[2] - 43) - 3.0);
      const double off_line = p[1] <= 27 + 0.02 ? std::fabs(p[2] - 46) : 1.0;
      EXPECT_LT(std::min(off_circle, off_line), 0.02) << i;
    }
  }
  ev4350(bs);
  // The frame of the middle section: across the flange up, towards the
  // flange side, along the spine.
  double origin[3], axes[9];
  ASSERT_EQ(SFLANGE_eval_local_csys(d, 0.5, origin, axes), 0);
  ExpectPoint(origin, {50, 27, 43}, 0.02, "origin");
  ExpectPoint(axes, {0, 0, 1}, 1e-3, "axis 1");
  ExpectPoint(axes + 3, {0, 1, 0}, 1e-3, "axis 2");
  ExpectPoint(axes + 6, {1, 0, 0}, 1e-3, "axis 3");
  EXPECT_EQ(fixtures::dump_all(), before) << "the kernel holds nothing new";
}

TEST_F(SflangeSurface, OutputTypes) {
  // Curves only: no surface, no error, the radius curves there.
  Record();
  d->output_type = 1;
  int error = -1;
  EXPECT_EQ(SFLANGE_update_flange(d, &error), nullptr);
  EXPECT_EQ(error, 0);
  ExpectCurve(d->start_curve, 0.5, {50, 27, 43}, "arc centres");
  EXPECT_EQ(d->edge_curve, nullptr);
  // The flange line alone, from the top of the circle.
  Record();
  d->output_type = 2;
  BSURF_DATA* bs = SFLANGE_update_flange(d, &error);
  ASSERT_EQ(error, 0);
  ASSERT_NE(bs, nullptr);
  double a[3], b[3];
  ASSERT_EQ(ev4300(bs, 0.0, 0.5, 0, a), 0);
  ASSERT_EQ(ev4300(bs, 1.0, 0.5, 0, b), 0);
  ExpectPoint(a, {50, 27, 46}, 0.02, "line start");
  ExpectPoint(b, {50, 12, 46}, 0.02, "line end");
  ev4350(bs);
}

// Reference direction 2: the tube of the radius about the arc centres, a
// copy kept in the record.
TEST_F(SflangeSurface, TubeAboutTheArcCentres) {
  Record();
  d->ref_dir = 2;
  d->ref_vector[2] = 1.0;
  int error = -1;
  BSURF_DATA* tube = SFLANGE_create_tube(d, &error);
  ASSERT_EQ(error, 0);
  ASSERT_NE(tube, nullptr);
  ASSERT_NE(d->tube_surface, nullptr);
  for (double u : {0.0, 0.3, 0.6, 1.0}) {
    for (double v : {0.1, 0.5, 0.9}) {
      double p[3], q[3];
      ASSERT_EQ(ev4300(tube, u, v, 0, p), 0);
      ASSERT_EQ(ev4300(d->tube_surface, u, v, 0, q), 0);
      EXPECT_NEAR(std::hypot(p[1] - 27, p[2] - 43), 3.0, 0.02) << u << " " << v;
      ExpectPoint(q, {p[0], p[1], p[2]}, 1e-9, "the kept copy");
    }
  }
  EXPECT_EQ(d->spine_curve, nullptr);
  ev4350(tube);
}

TEST_F(SflangeSurface, ErrorsByTable) {
  int made = 0;
  const double zero[4] = {0, 0, 0, 0}, fifteen[4] = {15, 15, 0, 0}, ninety[4] = {90, 90, 0, 0};
  const struct {
    const char* what;
    void (*change)(SFLANGE_data_t*, const int laws[3]);
    int code;
  } rows[] = {
      {"no control curve", [](SFLANGE_data_t* r, const int*) { evcrvf(r->curves[0]); r->curves[0] = nullptr; }, 1},
      {"no base sheet to project onto",
       [](SFLANGE_data_t* r, const int*) {
         VX_ENTITY_delete(1, &r->base_sheet);
         r->base_sheet = 0;
       },
       1},
      {"a flattening reference of no length", [](SFLANGE_data_t* r, const int*) { r->ref_dir = 1; }, 1},
      {"a radius law of zero", [](SFLANGE_data_t* r, const int* laws) { r->radius_law_id = laws[0]; },
       SFLANGE_ERR_zero_radius},
      {"the flange line alone of no length",
       [](SFLANGE_data_t* r, const int* laws) {
         r->output_type = 2;
         r->length_law_id = laws[0];
         r->angle_law_id = laws[2];
       },
       SFLANGE_ERR_no_length},
  };
  const int laws[3] = {SFLANGE_register_constant_law(1, zero, &made), SFLANGE_register_constant_law(1, fifteen, &made),
                       SFLANGE_register_constant_law(1, ninety, &made)};
  ASSERT_EQ(made, 0);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Record();
    row.change(d, laws);
    int error = -1;
    EXPECT_EQ(SFLANGE_update_flange(d, &error), nullptr);
    EXPECT_EQ(error, row.code);
  }
  // A length law that is not zero sweeps.
  Record();
  d->length_law_id = laws[1];
  d->angle_law_id = laws[2];
  int error = -1;
  BSURF_DATA* bs = SFLANGE_update_flange(d, &error);
  EXPECT_EQ(error, 0);
  ev4350(bs);
  // No frame without the radius curves.
  Record();
  evcrvf(d->curves[0]);
  d->curves[0] = nullptr;
  double origin[3], axes[9];
  EXPECT_EQ(SFLANGE_eval_local_csys(d, 0.5, origin, axes), 1);
}

// The radius curves given (their build sections the faces at every
// station): the spine's check against the base sheet and the sweep of the
// full sections, each kernel call failing in turn.
TEST_F(SflangeSurface, EveryKernelCallFailingInTurn) {
  const auto given = [&] {
    Record();
    const auto line = [](Point3 a, Point3 b) {
      OZ_CURVE_struct_s* c = bcurve(2, {a, b});
      int failed = 0;
      BCURVE_DATA* data = em0960(c, 1, &failed);
      evcrvf(c);
      return data;
    };
    d->start_curve = line({0, 27, 43}, {100, 27, 43});
    d->apex_curve = line({0, 27, 40}, {100, 27, 40});
    d->end_curve = line({0, 30, 43}, {100, 30, 43});
    d->curves_valid = 1;
  };
  given();
  SFLANGE_init_api_data(1, &d);
  const std::string before = fixtures::dump_all();
  int error = 0;
  BSURF_DATA* bs = nullptr;
  const auto run = [&] { bs = SFLANGE_update_flange(d, &error); };
  given();
  const long calls = fixtures::count_kernel_calls(run);
  ASSERT_EQ(error, 0);
  ASSERT_NE(bs, nullptr);
  double end[3];
  ASSERT_EQ(ev4300(bs, 1.0, 0.5, 0, end), 0);
  ExpectPoint(end, {50, 12, 46}, 0.02, "flange line end");
  ev4350(bs);
  SFLANGE_init_api_data(1, &d);
  ASSERT_EQ(fixtures::dump_all(), before);
  fixtures::fail_every_kernel_call(
      calls, fixtures::kInjectedKernelFailure, [&](long) { given(); }, run,
      [&](long) {
        // A failure the flange gets round must still give the right surface.
        if (error == 0) {
          ASSERT_NE(bs, nullptr);
          double p[3];
          ASSERT_EQ(ev4300(bs, 1.0, 0.5, 0, p), 0);
          ExpectPoint(p, {50, 12, 46}, 0.02, "flange line end");
        } else {
          EXPECT_EQ(bs, nullptr);
        }
        ev4350(bs);
        bs = nullptr;
        SFLANGE_init_api_data(1, &d);
        EXPECT_EQ(fixtures::dump_all(), before);
      });
  EXPECT_GT(calls, 0);
}

// Beside a parent whose centre curve runs along y = 30, 5 above the face
// (parent radius 5), with its flange side towards y = 25: radius 3 at gap 2
// on that side gives the centre curve 10 from the parent's, at
// y = 30 - sqrt(96), 3 above the face. Its half circle of radius 3 comes
// within 7 of the parent's centre curve (the parent radius and the gap), and
// its flange line runs 15 mm on, away from the parent.
TEST_F(SflangeSurface, BesideAParentAtTheGap) {
  const std::string before = fixtures::dump_all();
  {
    flangetest::Beside b(block);
    evcrvf(b.d->curves[0]);
    evcrvf(b.d->curves[1]);
    b.d->curves[0] = sampletest::line_curve({-10, 30, 45}, {110, 30, 45});
    b.d->curves[1] = sampletest::line_curve({-10, 25, 45}, {110, 25, 45});
    b.d->parent_section_side = 1;  // the parent turns towards -y
    b.d->angle = 90;
    b.d->length = 15;
    int error = -1;
    BSurfOwner bs(SFLANGE_update_flange(b.d, &error));
    ASSERT_EQ(error, 0);
    ASSERT_NE(bs.get(), nullptr);
    const double y = 30 - std::sqrt(96.0);
    for (double f : {0.0, 0.5, 1.0}) {
      ExpectCurve(b.d->start_curve, f, {100 * f, y, 43}, "arc centres");
      ExpectCurve(b.d->apex_curve, f, {100 * f, y, 40}, "touch line");
    }
    double nearest = 1e9;
    for (double v : {0.1, 0.5, 0.9}) {
      double a[3], e[3];
      ASSERT_EQ(ev4300(bs.get(), 0.0, v, 0, a), 0);
      ASSERT_EQ(ev4300(bs.get(), 1.0, v, 0, e), 0);
      ExpectPoint(a, {a[0], y, 40}, 0.02, "section start");
      ExpectPoint(e, {e[0], y - 15, 46}, 0.02, "flange line end");
      for (int i = 0; i <= 200; ++i) {
        double p[3];
        ASSERT_EQ(ev4300(bs.get(), i / 200.0, v, 0, p), 0);
        nearest = std::min(nearest, std::hypot(p[1] - 30, p[2] - 45));
      }
    }
    EXPECT_NEAR(nearest, 7, 0.02) << "gap 2 from the parent's radius";
  }
  EXPECT_EQ(fixtures::dump_all(), before) << "the kernel holds nothing new";
}

}  // namespace
