// Sheet sewing: faces sewn at the tolerance or after widening it twice, the
// single-face copy, the curve-fit version of the versioned call, bad input
// and every kernel call failing.

#include <gtest/gtest.h>

#include <vector>

#include "fixtures/kernel_faults.h"
#include "reckon/law_fit.h"
#include "secsrf_fixture.h"
#include "surfaces/section/secsrf_sewing.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace {

class SheetSewing : public secsrf_test::SectionPart {
 protected:
  // Three squares in a row, each gap wide.
  void Squares(double gap) {
    faces = {Square(0, 10, 0, 10), Square(10 + gap, 20 + gap, 0, 10), Square(20 + 2 * gap, 30 + 2 * gap, 0, 10)};
  }
  static int FaceCount(int body) {
    int n = 0;
    Vorn::KernelArray<int> f;
    EXPECT_EQ(VX_BODY_ask_faces(body, &n, f.out()), 0);
    return n;
  }
  std::vector<int> faces;
};

// Gaps of 1.5 and 3 tolerances sew on the second and third attempt; at 6
// the sewing gives up and leaves nothing behind.
TEST_F(SheetSewing, GapsWidenTheTolerance) {
  const double t = 0.01;
  struct Case {
    double gap;
    int status;
  } cases[] = {{0.0, 0}, {1.5 * t, 0}, {3.0 * t, 0}, {6.0 * t, 3}};
  for (int version : {60, 90}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "version " << version << " gap " << c.gap);
      const int saved = BSRF_crvfit_qur_vers();
      BSRF_crvfit_version(version);
      Squares(c.gap);
      const int before = VXP_entity_count();
      int sheet = -1, flipped = -1;
      EXPECT_EQ(SECSRF__mk_sewed_sheet(3, faces.data(), t, &sheet, &flipped), c.status);
      BSRF_crvfit_version(saved);
      if (c.status == 0) {
        ASSERT_NE(sheet, 0);
        EXPECT_EQ(FaceCount(sheet), 3);
        EXPECT_EQ(flipped, 0);
        bodies.push_back(sheet);
      } else {
        EXPECT_EQ(sheet, 0);
        EXPECT_EQ(VXP_entity_count(), before) << "the copies are gone";
      }
      // The input faces are copied, never consumed.
      for (int f : faces) {
        int body = 0;
        EXPECT_EQ(VX_FACE_ask_body(f, &body), 0);
      }
    }
  }
}

TEST_F(SheetSewing, OneFaceIsCopied) {
  int face = Square(0, 10, 0, 10);
  int sheet = 0, flipped = -1;
  ASSERT_EQ(SECSRF__mk_sewed_sheet(1, &face, 0.01, &sheet, &flipped), 0);
  bodies.push_back(sheet);
  EXPECT_EQ(FaceCount(sheet), 1);
  EXPECT_EQ(flipped, 0);
  int body = 0;
  ASSERT_EQ(VX_FACE_ask_body(face, &body), 0);
  EXPECT_NE(body, sheet);
}

TEST_F(SheetSewing, BadInput) {
  int sheet = -1, flipped = -1;
  EXPECT_EQ(SECSRF__mk_sewed_sheet(0, nullptr, 0.01, &sheet, &flipped), 3);
  EXPECT_EQ(sheet, 0);
  EXPECT_EQ(flipped, 0);
  const int before = VXP_entity_count();
  int faces[2] = {Square(0, 10, 0, 10), 999999};
  const int made = VXP_entity_count();
  EXPECT_EQ(SECSRF__mk_sewed_sheet(2, faces, 0.01, &sheet, &flipped), 3);
  EXPECT_EQ(sheet, 0);
  EXPECT_EQ(VXP_entity_count(), made) << "the sheet copied first is deleted";
  (void)before;
}

// The versioned call raises the curve-fit version for the sewing only.
TEST_F(SheetSewing, VersionIsRaisedForTheCallOnly) {
  const int saved = BSRF_crvfit_qur_vers();
  BSRF_crvfit_version(50);
  int face = Square(0, 10, 0, 10);
  int sheet = 0, flipped = 0;
  EXPECT_EQ(SECSRF_mk_sewed_sheet_ver(1, &face, 0.01, &sheet, &flipped, 90), 0);
  bodies.push_back(sheet);
  EXPECT_EQ(BSRF_crvfit_qur_vers(), 50);
  EXPECT_EQ(SECSRF_mk_sewed_sheet_ver(0, &face, 0.01, &sheet, &flipped, 90), 3);
  EXPECT_EQ(BSRF_crvfit_qur_vers(), 50);
  EXPECT_EQ(SECSRF_mk_sewed_sheet_ver(1, &face, 0.01, &sheet, &flipped, 10), 0);
  bodies.push_back(sheet);
  EXPECT_EQ(BSRF_crvfit_qur_vers(), 50);
  BSRF_crvfit_version(saved);
}

// Every kernel call failing in turn: status 3 or a sheet, never a mark or
// an entity left over.
TEST_F(SheetSewing, EveryKernelCallFailing) {
  for (int version : {60, 90}) {
    SCOPED_TRACE(version);
    const int saved = BSRF_crvfit_qur_vers();
    BSRF_crvfit_version(version);
    faces = {Square(0, 10, 0, 10), Square(10.015, 20, 0, 10)};
    int entities = 0;
    const long calls = fixtures::count_kernel_calls([&] {
      int sheet = 0, flipped = 0;
      EXPECT_EQ(SECSRF__mk_sewed_sheet(2, faces.data(), 0.01, &sheet, &flipped), 0);
      Vorn::DeleteScratchEntity(sheet);
    });
    EXPECT_GT(calls, 5);
    fixtures::fail_every_kernel_call(
        calls, fixtures::kInjectedKernelFailure, [&](long) { entities = VXP_entity_count(); },
        [&] {
          int sheet = 0, flipped = 0;
          const int status = SECSRF__mk_sewed_sheet(2, faces.data(), 0.01, &sheet, &flipped);
          EXPECT_TRUE(status == 0 || status == 3) << status;
          if (status == 0) Vorn::DeleteScratchEntity(sheet);
          else EXPECT_EQ(sheet, 0);
        },
        [&](long) { EXPECT_EQ(VXP_entity_count(), entities); });
    BSRF_crvfit_version(saved);
  }
}

}  // namespace
