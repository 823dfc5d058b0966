// Sheets thickened into solids: the closed forms of plane sheets, the
// curved ones against their areas, tracking of every face back to the
// sheet, refusals and failures that leave the sheet, and the session's
// transmit file.

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "kernel_fixtures.h"
#include "vx_test_util.h"
#include "vxengine/vx.h"
#include "vxengine/vx_session_transmit.h"
#include "vxengine/vx_testing.h"
#include "vxengine/vx_thicken.h"

namespace thickentest {

using vxtest::faces_of;

// A 100 x 60 mm rectangle at the height, normal +z (kernel units).
int plate_at(double z) {
  // The corners are read in the frame, so its origin alone lifts the plate: corners with z = 0 and
  // a frame at z = 0.04 give a plate at 0.04. Their anticlockwise order about +z is what turns the
  // normal, and with it the front side, upwards.
  const VX_AXIS2_sf_s at = vxtest::frame({0, 0, z});
  const VX_VECTOR_s corners[4] = {{0, 0, 0}, {0.1, 0, 0}, {0.1, 0.06, 0}, {0, 0.06, 0}};
  int body = 0;
  EXPECT_EQ(VX_BODY_create_sheet_planar(4, corners, &at, &body), 0);
  return body;
}

VX_BOX_s box_of(int topol) {
  // The box holds the minima in coord[0..2] and the maxima in coord[3..5], so coord[2] and
  // coord[5] are the z range.
  VX_BOX_s box{};
  EXPECT_EQ(VX_TOPOL_find_box(topol, &box), 0);
  return box;
}

// Works in place: on success the tag passed as sheet names the solid, so no new tag comes back. A
// caller must take faces or area of the sheet before this call. Null options mean the defaults,
// and tracking may be null.
int thicken(int sheet, double front, double back, double tol, VX_TOPOL_track_r_s* tracking,
            VX_TOPOL_local_r_s* results, const VX_BODY_thicken_o_s* options = nullptr) {
  const VX_BODY_thicken_o_s defaults = VX_BODY_thicken_o_m;
  return VX_BODY_thicken_3(sheet, front, back, tol, options ? options : &defaults, tracking, results);
}

TEST(Thicken, PlateReachesFrontAlongItsNormalAndBackAgainstIt) {
  struct Row {
    double z, front, back, z0, z1;
  };
  // The solid spans z0 = z - back to z1 = z + front. The second row gives 0.04 - 0.002 = 0.038 and
  // 0.04 + 0.003 = 0.043; in the last a negative back moves the lower face up to 0.042, leaving
  // 0.003 of thickness.
  const Row rows[] = {
      {0.04, 0.005, 0.0, 0.04, 0.045},    // the top face by 5 and 0
      {0.04, 0.003, 0.002, 0.038, 0.043}, // by 3 and -2
      {0.02, 0.02, 0.02, 0.0, 0.04},      // the mid sheet by 20 and -20
      {0.04, 0.005, -0.002, 0.042, 0.045},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "front " << row.front << " back " << row.back);
    const int sheet = plate_at(row.z);
    // Taken before thickening, because afterwards the list holds six faces and the original could
    // not be told from the rest.
    const int face = faces_of(sheet)[0];
    VX_TOPOL_track_r_s tracking{};
    VX_TOPOL_local_r_s results{};
    ASSERT_EQ(thicken(sheet, row.front, row.back, 1e-5, &tracking, &results), 0);
    EXPECT_EQ(results.status, VX_local_status_ok_c);
    EXPECT_EQ(results.n_topols, 0);
    int type = 0;
    ASSERT_EQ(VX_BODY_ask_type(sheet, &type), 0);
    EXPECT_EQ(type, VX_BODY_type_solid_c);
    EXPECT_EQ(faces_of(sheet).size(), 6u);
    // For the first row this is 0.1 * 0.06 * 0.005 = 3e-5 cubic metres.
    EXPECT_NEAR(fixtures::mass_amount({sheet}), 0.1 * 0.06 * (row.z1 - row.z0), 1e-12);
    const VX_BOX_s box = box_of(sheet);
    EXPECT_NEAR(box.coord[2], row.z0, 1e-7);
    EXPECT_NEAR(box.coord[5], row.z1, 1e-7);
    EXPECT_TRUE(vxtest::alive(face)) << "the sheet face lives on at -back";
    EXPECT_EQ(fixtures::check_body(sheet), "");
    // One derive record for the face (both big faces), one create record
    // per free edge (its side face): every face of the solid once.
    int derives = 0, creates = 0;
    // Gathers the products of all records. Compared sorted with the solid's faces, a face reported
    // twice or left out makes the lists differ; 2 products of the face and 4 of the edges make the
    // 6.
    std::vector<int> products;
    for (int i = 0; i < tracking.n_track_records; ++i) {
      const VX_TOPOL_track_s& t = tracking.track_records[i];
      ASSERT_EQ(t.n_original_topols, 1);
      if (t.track == VX_track_type_derive_c) {
        ++derives;
        EXPECT_EQ(t.original_topols[0], face);
        EXPECT_EQ(t.original_classes[0], VX_CLASS_face);
        EXPECT_EQ(t.n_product_topols, 2);
      } else {
        ++creates;
        EXPECT_EQ(t.track, VX_track_type_create_c);
        EXPECT_EQ(t.original_classes[0], VX_CLASS_edge);
        EXPECT_EQ(t.n_product_topols, 1);
      }
      products.insert(products.end(), t.product_topols, t.product_topols + t.n_product_topols);
    }
    EXPECT_EQ(derives, 1);
    EXPECT_EQ(creates, 4);
    std::vector<int> all = faces_of(sheet);
    std::sort(all.begin(), all.end());
    std::sort(products.begin(), products.end());
    EXPECT_EQ(products, all);
    VX_TOPOL_track_r_f(&tracking);
    VX_TOPOL_local_r_f(&results);
    vxtest::remove(sheet);
  }
}

// A curved sheet's solid holds its area times the thickness, corrected by
// the curvature: outwards or inwards of a cylinder, nearly flat for the
// B-surface.
TEST(Thicken, CurvedSheetsThickenByTheirArea) {
  {
    SCOPED_TRACE("quarter cylinder and its tangent plane");
    // In numbers: flat is 6e-7, the quarter ring adds 4.95e-7 outwards or 4.48e-7 inwards. The two
    // totals lie over 4 percent apart, so the bound of 1e-3 still tells them from each other and
    // from a wrong offset.
    const double r = 0.01, w = 0.02, h = 0.03, t = 0.001;
    const fixtures::KernelBody kb = fixtures::make_rounded_sheet(10, 20, 30);
    VX_TOPOL_track_r_s tracking{};
    VX_TOPOL_local_r_s results{};
    ASSERT_EQ(thicken(kb.body, t, 0.0, 1e-6, &tracking, &results), 0);
    ASSERT_EQ(results.status, VX_local_status_ok_c);
    const double flat = w * h * t, quarter = std::numbers::pi / 4 * h;
    const double out = flat + quarter * ((r + t) * (r + t) - r * r), in = flat + quarter * (r * r - (r - t) * (r - t));
    const double v = fixtures::mass_amount({kb.body});
    EXPECT_LT(std::min(std::fabs(v - out), std::fabs(v - in)), 1e-3 * v) << v << " against " << out << " or " << in;
    // Both sheet faces appear twice, at the front and at the back. Two four-sided faces sharing
    // one edge leave 8 - 2 = 6 free edges, each giving a side face.
    EXPECT_EQ(faces_of(kb.body).size(), 2u + 2u + 6u);
    VX_TOPOL_track_r_f(&tracking);
    VX_TOPOL_local_r_f(&results);
    vxtest::remove(kb.body);
  }
  {
    SCOPED_TRACE("B-surface");
    const fixtures::KernelBody kb = fixtures::make_bspline_sheet(50, 5);
    // For a sheet the mass amount is its area. It has to be read now, since the same tag will name
    // a solid whose amount is a volume.
    const double area = fixtures::mass_amount({kb.body});
    VX_TOPOL_local_r_s results{};
    ASSERT_EQ(thicken(kb.body, 0.0005, 0.0005, 1e-6, nullptr, &results), 0);
    ASSERT_EQ(results.status, VX_local_status_ok_c);
    // Equal offsets to both sides cancel the first-order effect of curvature, which is why area
    // times 0.001 is close enough here.
    EXPECT_NEAR(fixtures::mass_amount({kb.body}), area * 0.001, 0.01 * area * 0.001);
    EXPECT_EQ(faces_of(kb.body).size(), 6u);
    VX_TOPOL_local_r_f(&results);
    vxtest::remove(kb.body);
  }
}

TEST(Thicken, RefusalsLeaveTheSheet) {
  const int sheet = plate_at(0.04);
  const std::vector<int> faces = faces_of(sheet);
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const int face = faces[0];
  // The options keep pointers to these arrays, so they must outlive the calls. Against a front of
  // 0.005, the 0.004 disagrees while the 0.005 and the back of 0.0 agree.
  const double other_front[1] = {0.004}, same_back[1] = {0.0}, same_front[1] = {0.005};
  VX_BODY_thicken_o_s per_face = VX_BODY_thicken_o_m;
  per_face.n_faces = 1;
  per_face.faces = &face;
  per_face.front_offsets = other_front;
  per_face.back_offsets = same_back;
  VX_BODY_thicken_o_s agreeing = per_face;
  agreeing.front_offsets = same_front;
  VX_BODY_thicken_o_s edges = VX_BODY_thicken_o_m;
  edges.n_edges = 1;
  struct Row {
    const char* what;
    int body;
    double front, back, tol;
    const VX_BODY_thicken_o_s* options;
    int code;
  };
  // Thickness is front + back: 0.002 - 0.002 = 0 and 0.001 - 0.002 = -0.001 are both refused. The
  // tolerance row uses 0.005 for both, so equality is already too coarse.
  const Row rows[] = {
      {"a solid", block.body, 0.005, 0.0, 1e-5, nullptr, VX_ERROR_not_sheet},
      {"a face", face, 0.005, 0.0, 1e-5, nullptr, VX_ERROR_wrong_class},
      {"no thickness", sheet, 0.002, -0.002, 1e-5, nullptr, VX_ERROR_bad_thickness},
      {"a negative thickness", sheet, 0.001, -0.002, 1e-5, nullptr, VX_ERROR_bad_thickness},
      {"tolerance of the thickness", sheet, 0.005, 0.0, 0.005, nullptr, VX_ERROR_bad_tolerance},
      {"per-face offsets that differ", sheet, 0.005, 0.0, 1e-5, &per_face, VX_ERROR_inconsistent_offset},
      {"edges to blend", sheet, 0.005, 0.0, 1e-5, &edges, VX_ERROR_bad_value},
      {"not a number", sheet, std::nan(""), 0.0, 1e-5, nullptr, VX_ERROR_bad_value},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    VX_TOPOL_local_r_s results{};
    EXPECT_EQ(thicken(row.body, row.front, row.back, row.tol, nullptr, &results, row.options), row.code);
    VX_TOPOL_local_r_f(&results);
    EXPECT_EQ(faces_of(sheet), faces);
  }
  VX_TOPOL_local_r_s results{};
  // The injected error must come out of thicken as its return code, with the sheet unchanged. The
  // injection is reset straight afterwards so that the later queries run normally.
  VXT_fail_call(1, VX_ERROR_general_failure);
  EXPECT_EQ(thicken(sheet, 0.005, 0.0, 1e-5, nullptr, &results), VX_ERROR_general_failure);
  VXT_fail_call(0, 0);
  EXPECT_EQ(faces_of(sheet), faces);
  int type = 0;
  EXPECT_EQ(VX_BODY_ask_type(sheet, &type), 0);
  EXPECT_EQ(type, VX_BODY_type_sheet_c);
  // Per-face offsets that agree are accepted.
  EXPECT_EQ(thicken(sheet, 0.005, 0.0, 1e-5, nullptr, &results, &agreeing), 0);
  EXPECT_EQ(results.status, VX_local_status_ok_c);
  VX_TOPOL_local_r_f(&results);
  vxtest::remove(sheet);
  vxtest::remove(block.body);
}

// A cylinder sheet thickened through its axis cannot be offset: a failure
// status names its face and the sheet stays as it was.
TEST(Thicken, OffsetThroughTheAxisFailsWithTheFace) {
  // The test does not assume which side is the front. The radius is 10 mm and the offset 15 mm, so
  // towards the axis the radius would become 10 - 15 = -5 mm, and away from it 25 mm; exactly one
  // of the two runs has to fail.
  int failures = 0;
  for (const auto& [front, back] : {std::pair{0.015, 0.0}, std::pair{0.0, 0.015}}) {
    const fixtures::KernelBody kb = fixtures::make_rounded_sheet(10, 20, 30);
    const std::vector<int> faces = faces_of(kb.body);
    const int round = kb.face("round");
    VX_TOPOL_local_r_s results{};
    // An offset that cannot be made is still a return code of 0. The outcome stands in
    // results.status, so a caller that checks the code alone would miss it.
    ASSERT_EQ(thicken(kb.body, front, back, 1e-6, nullptr, &results), 0);
    if (results.status != VX_local_status_ok_c) {
      ++failures;
      EXPECT_EQ(results.status, VX_local_status_cant_offset_c);
      ASSERT_EQ(results.n_topols, 1);
      EXPECT_EQ(results.topols[0], round);
      EXPECT_EQ(faces_of(kb.body), faces);
      int type = 0;
      EXPECT_EQ(VX_BODY_ask_type(kb.body, &type), 0);
      EXPECT_EQ(type, VX_BODY_type_sheet_c);
    }
    VX_TOPOL_local_r_f(&results);
    vxtest::remove(kb.body);
  }
  EXPECT_EQ(failures, 1) << "one side of the cylinder passes its axis";
}

TEST(SessionTransmit, WritesANewPrivateFileOnly) {
  // mkdtemp writes the chosen name over the X characters, so this must be a writable array and not
  // a pointer to a literal.
  char folder[] = "/tmp/vx_transmitXXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string file = std::string(folder) + "/session.bin", link = std::string(folder) + "/link.bin";
  const int sheet = plate_at(0.0);
  const VX_SESSION_transmit_o_s options = VX_SESSION_transmit_o_m;
  ASSERT_EQ(VX_SESSION_transmit(file.c_str(), &options), 0);
  struct stat st{};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_GT(st.st_size, 100);
  // The mask drops the file type bits; 0600 leaves reading and writing to the owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(VX_SESSION_transmit(file.c_str(), &options), VX_ERROR_general_failure) << "never over an existing file";
  ASSERT_EQ(symlink(file.c_str(), link.c_str()), 0);
  EXPECT_EQ(VX_SESSION_transmit(link.c_str(), &options), VX_ERROR_general_failure) << "never through a link";
  EXPECT_EQ(VX_SESSION_transmit(nullptr, &options), VX_ERROR_bad_value);
  EXPECT_EQ(VX_SESSION_transmit("", &options), VX_ERROR_bad_value);
  // Link and file go first because rmdir removes only an empty folder.
  unlink(link.c_str());
  unlink(file.c_str());
  rmdir(folder);
  vxtest::remove(sheet);
}

}  // namespace thickentest
