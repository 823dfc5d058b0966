// One sheet body of a B-surface: a smooth surface is one face, a surface
// with a kink is broken there and knitted or sewn again; every kernel call
// failing leaves nothing behind.

#include <gtest/gtest.h>

#include <vector>

#include "fixtures/kernel_faults.h"
#include "foundry/memory.h"
#include "reckon/bsurface_ops.h"
#include "secsrf_fixture.h"
#include "surfaces/section/flange/sflange_body.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace {

// Order 2 in both directions over 3 x 3 poles, 20 mm square; kinked lifts
// the middle row of poles by 5 mm, so the surface folds there.
BSURF_DATA* Surface(bool kinked) {
  auto* knots_u = static_cast<double*>(SM_alloc(5 * sizeof(double)));
  auto* knots_v = static_cast<double*>(SM_alloc(5 * sizeof(double)));
  const double k[5] = {0, 0, 0.5, 1, 1};
  for (int i = 0; i < 5; ++i) knots_u[i] = knots_v[i] = k[i];
  auto* poles = static_cast<double*>(SM_alloc(9 * 4 * sizeof(double)));
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double* p = poles + 4 * (3 * i + j);
      p[0] = 10.0 * i;
      p[1] = 10.0 * j;
      p[2] = kinked && i == 1 ? 5.0 : 0.0;
      p[3] = 1.0;
    }
  return BSEV_from_nurb(2, 2, 3, 3, knots_u, knots_v, poles);
}

class SheetFromBsurface : public secsrf_test::SectionPart {
 protected:
  static int Faces(int body) {
    int n = 0;
    Vorn::KernelArray<int> f;
    EXPECT_EQ(VX_BODY_ask_faces(body, &n, f.out()), 0);
    return n;
  }
};

TEST_F(SheetFromBsurface, OneBodyOfEachSurface) {
  struct Case {
    bool kinked;
    int version, faces;
  } cases[] = {{false, 90, 1}, {true, 90, 2}, {true, 60, 2}, {false, 60, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kinked " << c.kinked << " version " << c.version);
    BSURF_DATA* bs = Surface(c.kinked);
    ASSERT_NE(bs, nullptr);
    const double tolerance = 0.01;
    int body = 0, error = -1;
    const int marks = UNDO_WB_ask_mark_count();
    SFLANGE_cre_body_from_bs(bs, &tolerance, &body, c.version, &error);
    EXPECT_EQ(UNDO_WB_ask_mark_count(), marks);
    ev4350(bs);
    EXPECT_EQ(error, 0);
    ASSERT_NE(body, 0);
    bodies.push_back(body);
    EXPECT_EQ(Faces(body), c.faces);
    EXPECT_EQ(fixtures::check_body(body), "");
  }
}

// Sewing fewer than two sheets changes nothing; two sheets apart fail and
// stay as they were.
TEST_F(SheetFromBsurface, SewingSheets) {
  int one[1] = {0};
  EXPECT_EQ(SFLANGE_sew_sheets(1, one, 1e-5), 0);
  int faces[2] = {Square(0, 10, 0, 10), Square(12, 20, 0, 10)};
  int sheets[2] = {0, 0};
  ASSERT_EQ(VX_FACE_ask_body(faces[0], &sheets[0]), 0);
  ASSERT_EQ(VX_FACE_ask_body(faces[1], &sheets[1]), 0);
  const int before = VXP_entity_count();
  EXPECT_EQ(SFLANGE_sew_sheets(2, sheets, 1e-5), SFLANGE_ERR_join);
  EXPECT_EQ(VXP_entity_count(), before);
  EXPECT_EQ(fixtures::open_kernel_marks(), 0);
}

TEST_F(SheetFromBsurface, EveryKernelCallFailing) {
  for (int version : {60, 90}) {
    SCOPED_TRACE(version);
    BSURF_DATA* bs = Surface(true);
    const double tolerance = 0.01;
    const long calls = fixtures::count_kernel_calls([&] {
      int body = 0, error = 0;
      SFLANGE_cre_body_from_bs(bs, &tolerance, &body, version, &error);
      EXPECT_EQ(error, 0);
      Vorn::DeleteScratchEntity(body);
    });
    EXPECT_GT(calls, 3);
    int entities = 0;
    fixtures::fail_every_kernel_call(
        calls, fixtures::kInjectedKernelFailure, [&](long) { entities = VXP_entity_count(); },
        [&] {
          int body = 0, error = 0;
          SFLANGE_cre_body_from_bs(bs, &tolerance, &body, version, &error);
          if (error == 0) Vorn::DeleteScratchEntity(body);
          else EXPECT_EQ(body, 0);
        },
        [&](long) { EXPECT_EQ(VXP_entity_count(), entities); });
    ev4350(bs);
  }
}

}  // namespace
