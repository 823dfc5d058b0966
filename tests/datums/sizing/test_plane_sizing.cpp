// Rectangles of datum planes: rectangle services, projection of boxes into a
// plane, keeping an old size in a new placement, and the reference boxes.

#include <cmath>
#include <cstring>
#include <vector>

#include "datums/datum_sizing.h"
#include "sizing_fixture.h"

using namespace sizingtest;

namespace {

struct Sides {
  double along_x, along_y;
};

// The rectangle is four corners of three doubles in order round it, so c + 3 is the neighbour
// along the first side, c + 9 the neighbour along the second, and c + 6 the corner opposite c.
Sides SidesOf(const double c[12]) { return {distance(c, c + 3), distance(c, c + 9)}; }

TEST(Rectangle, RecentreMovesTheDiagonalMidpointOnly) {
  // The midpoint of this rectangle is (2, 1, 0), so moving it to (10, -5, 3) shifts each corner by
  // (8, -6, 3), the constants in the expected values below.
  const double c[12] = {0, 0, 0, 4, 0, 0, 4, 2, 0, 0, 2, 0};
  const double point[3] = {10, -5, 3};
  double out[12];
  recentre_rectangle(point, c, out);
  for (int k = 0; k < 4; ++k) {
    const double expected[3] = {c[3 * k] + 8, c[3 * k + 1] - 6, c[3 * k + 2] + 3};
    EXPECT_VEC_NEAR(out + 3 * k, expected, 1e-12);
  }
  // Already centred: unchanged, also in place.
  recentre_rectangle(point, out, out);
  double m[3];
  Centre(out, m);
  EXPECT_VEC_NEAR(m, point, 1e-12);
}

TEST(Rectangle, ResizeKeepsSideDirectionsAndRebuildsACollapsedOne) {
  const double normal[3] = {0, 0, 1};
  const double point[3] = {1, 1, 0};
  struct Case {
    const char* what;
    double c[12];
    double u[3], v[3];  // expected side directions
  };
  // The rebuilt sides differ in sign. With normal z and v = y, normal x v is -x, so u x v points
  // against the normal; with u = x, normal x u is +y and the frame stays right-handed. The turned
  // case has sides +y and -x, which must survive the resize.
  const std::vector<Case> cases = {
      {"regular", {0, 0, 0, 2, 0, 0, 2, 3, 0, 0, 3, 0}, {1, 0, 0}, {0, 1, 0}},
      {"turned", {0, 0, 0, 0, 2, 0, -3, 2, 0, -3, 0, 0}, {0, 1, 0}, {-1, 0, 0}},
      // c0 == c1: u is rebuilt as normal x v.
      {"collapsed first side", {0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 3, 0}, {-1, 0, 0}, {0, 1, 0}},
      // c0 == c3: v is rebuilt as normal x u.
      {"collapsed second side", {0, 0, 0, 2, 0, 0, 2, 0, 0, 0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    double out[12];
    resize_rectangle(point, normal, k.c, 10, 4, out);
    EXPECT_NEAR(distance(out, out + 3), 10, 1e-12);
    EXPECT_NEAR(distance(out, out + 9), 4, 1e-12);
    double u[3], v[3];
    for (int i = 0; i < 3; ++i) {
      // Dividing by the requested lengths gives unit vectors, because both lengths were checked
      // just above.
      u[i] = (out[3 + i] - out[i]) / 10;
      v[i] = (out[9 + i] - out[i]) / 4;
    }
    EXPECT_VEC_NEAR(u, k.u, 1e-12);
    EXPECT_VEC_NEAR(v, k.v, 1e-12);
    double m[3];
    Centre(out, m);
    EXPECT_VEC_NEAR(m, point, 1e-12);
  }
}

TEST(PlaneSize, ProjectsTheBoxIntoThePlaneFrame) {
  double box[6] = {0, 0, 0, 40, 60, 10};
  // The rows are the plane's X, Y and normal in part axes. Seen along x, the 40 x 60 x 10 box
  // shows its y and z extents, hence 60 by 10.
  const double turned[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};  // X = y, Y = z, normal x
  struct Case {
    const char* what;
    const double* frame;
    int mode;
    double margin;
    Sides sides;
    bool centred;
  };
  // The margin is a fraction of each side added at both ends, so a side grows by 1 + 2 * margin:
  // 40 * 1.2 = 48 and 60 * 1.2 = 72 for 0.1, and a doubling to 120 by 20 for 0.5.
  const std::vector<Case> cases = {
      {"centred", kIdentity, 0, 0.0, {40, 60}, true},
      {"centred, mode 2", kIdentity, 2, 0.0, {40, 60}, true},
      {"where it projects", kIdentity, 3, 0.0, {40, 60}, false},
      {"margin grows each side", kIdentity, 0, 0.1, {48, 72}, true},
      {"turned frame", turned, 0, 0.0, {60, 10}, true},
      {"margin on a turned frame", turned, 0, 0.5, {120, 20}, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // The origin lies far from the box's centre (20, 30, 5) in x and y, so a rectangle centred on
    // the origin can't be mistaken for one left where the box projects.
    double frame[9], origin[3] = {100, 200, 5}, c[12];
    // The call writes to the frame it is given, so each case works on its own copy and kIdentity
    // and turned stay as they are.
    std::memcpy(frame, k.frame, sizeof frame);
    get_plane_size(0, box, k.mode, frame, origin, k.margin, false, c);
    const Sides s = SidesOf(c);
    EXPECT_NEAR(s.along_x, k.sides.along_x, 1e-9);
    EXPECT_NEAR(s.along_y, k.sides.along_y, 1e-9);
    double m[3];
    Centre(c, m);
    if (k.centred) {
      EXPECT_VEC_NEAR(m, origin, 1e-9);
    } else {
      // In the plane through the origin, over the box's centre.
      const double expected[3] = {20, 30, 5};
      EXPECT_VEC_NEAR(m, expected, 1e-9);
    }
  }
}

TEST(PlaneSize, EdgeOnBoxInTheFrameGetsATenthOfTheOtherSide) {
  // A flat box seen edge-on: zero width along X.
  double box[6] = {0, 0, 0, 0, 50, 8};
  double frame[9], origin[3] = {0, 0, 0}, c[12];
  std::memcpy(frame, kIdentity, sizeof frame);
  get_plane_size(0, box, 0, frame, origin, 0.2, false, c);
  const Sides s = SidesOf(c);
  // The missing width is replaced by 0.1 * 50 = 5, but only its margins count: 2 * 0.2 * 5 = 2,
  // not 5 * 1.4 = 7. The other side grows as usual, to 70.
  EXPECT_NEAR(s.along_x, 2 * 0.2 * 5.0, 1e-9);  // w = 0.1 h
  EXPECT_NEAR(s.along_y, 50 * 1.4, 1e-9);
}

TEST(PlaneSize, NormalisesTheFrameRowsInPlace) {
  double box[6] = {-1, -2, 0, 1, 2, 0};
  // The rows have lengths 3, 2 and 5. Projecting on them before normalising would give sides of 6
  // and 8 instead of the 2 and 4 expected below.
  double frame[9] = {3, 0, 0, 0, 2, 0, 0, 0, 5}, origin[3] = {0, 0, 0}, c[12];
  get_plane_size(0, box, 0, frame, origin, 0.0, false, c);
  for (int i = 0; i < 9; ++i) EXPECT_DOUBLE_EQ(frame[i], kIdentity[i]);
  const Sides s = SidesOf(c);
  EXPECT_NEAR(s.along_x, 2, 1e-12);
  EXPECT_NEAR(s.along_y, 4, 1e-12);
}

// These tests need a part with bodies, planes or a view; the ones above pass body 0 and a box of
// their own.
class PlaneSizeInPart : public SizingTest {};

TEST_F(PlaneSizeInPart, KernelBoxOfTheBodyIsConvertedToPartUnits) {
  const tag_t entity = AddBlock(40, 60, 10);
  const int body = ask_kernel_tag_of_solid(static_cast<int>(entity));
  ASSERT_NE(body, 0);
  for (bool millimetres : {false, true}) {
    SCOPED_TRACE(millimetres ? "millimetre flag" : "part factor");
    double frame[9], origin[3] = {0, 0, 0}, c[12];
    std::memcpy(frame, kIdentity, sizeof frame);
    // With no box passed, the extents come from the kernel body. Mode 3 leaves the rectangle where
    // the box projects, so its corners can be compared with the block's own coordinates, and both
    // ways of converting units must give the same millimetres.
    get_plane_size(body, nullptr, 3, frame, origin, 0.0, millimetres, c);
    const double c0[3] = {0, 0, 0}, c2[3] = {40, 60, 0};
    EXPECT_VEC_NEAR(c, c0, 1e-9);
    EXPECT_VEC_NEAR(c + 6, c2, 1e-9);
  }
  double box[6];
  ask_solid_body_box(static_cast<int>(entity), box);
  const double hi[3] = {40, 60, 10};
  EXPECT_VEC_NEAR(box + 3, hi, 1e-9);
  EXPECT_EQ(ask_kernel_tag_of_solid(0), 0);
}

TEST_F(PlaneSizeInPart, BodiesBoxMergesTheBodiesOfTheWorkPart) {
  int count = -1, ifail = -1;
  // Without bodies the query succeeds with a size of zero, and the box and diagonal outputs may be
  // null. The counters start at -1 to show that they are written.
  EXPECT_EQ(DATUM_ask_bodies_box(nullptr, &count, nullptr, nullptr, &ifail), 0.0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(ifail, 0);

  AddBlock(10, 10, 10);
  fixtures::Placement far;
  far.origin[0] = 30;
  far.origin[1] = 40;
  AddBlock(10, 10, 10, far);
  double box[6], diagonal = 0;
  const double g = DATUM_ask_bodies_box(nullptr, &count, box, &diagonal, &ifail);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(ifail, 0);
  // The blocks span 0 to 10 and, in x and y, 30 to 40 and 40 to 50, so the merged box also covers
  // the gap between them. The function's result is the diagonal of that box, sqrt(4200).
  const double lo[3] = {0, 0, 0}, hi[3] = {40, 50, 10};
  EXPECT_VEC_NEAR(box, lo, 1e-9);
  EXPECT_VEC_NEAR(box + 3, hi, 1e-9);
  EXPECT_NEAR(g, std::sqrt(1600.0 + 2500.0 + 100.0), 1e-9);
  EXPECT_DOUBLE_EQ(diagonal, g);
  // Counting only.
  count = 0;
  DATUM_ask_bodies_box(nullptr, &count, nullptr, nullptr, nullptr);
  EXPECT_EQ(count, 2);
}

TEST_F(PlaneSizeInPart, ReferenceBoxFollowsBodiesAndView) {
  double box[6];
  // No bodies, no display: cube of half size (sqrt 3 * 2/3) / sqrt 2 * 0.415.
  DATUM_ask_size_of_abs_dplane(nullptr, box);
  // The factor sqrt 3 * 2/3 is the diagonal of a cube from -1/3 to 1/3, which is the view box
  // asked for below.
  const double h = std::sqrt(3.0) * 2.0 / 3.0 / std::sqrt(2.0) * 0.415;
  EXPECT_NEAR(h, 0.33885, 1e-5);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(box[i], -h, 1e-12);
    EXPECT_NEAR(box[3 + i], h, 1e-12);
  }
  DATUM_ask_view_box(box);
  EXPECT_NEAR(box[0], -1.0 / 3, 1e-15);
  EXPECT_NEAR(box[5], 1.0 / 3, 1e-15);

  AddBlock(40, 60, 10);
  // Bodies smaller than a large view: twice the bodies' box, same centre.
  SetView(-3000, 3000);
  DATUM_ask_size_of_abs_dplane(nullptr, box);
  // The bodies' box has centre (20, 30, 5) and half sizes 20, 30 and 5. Doubling the half sizes
  // about that centre gives x from 20 - 40 to 20 + 40, and y and z likewise.
  const double twice[6] = {-20, -30, -5, 60, 90, 15};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(box[i], twice[i], 1e-9) << i;
  // Bodies larger than a small view: the view box, a third of its extent.
  SetView(-30, 30);
  DATUM_ask_size_of_abs_dplane(nullptr, box);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(box[i], -10, 1e-12);
    EXPECT_NEAR(box[3 + i], 10, 1e-12);
  }
}

TEST_F(PlaneSizeInPart, CoordinateSystemBoxFromBodiesOrPartScale) {
  double box[6];
  // No bodies: 0.05 times the kernel-to-part factor of a mm part.
  EXPECT_EQ(DATUM_CSYS_get_box_size(nullptr, box), 0);
  // The factor from kernel metres to millimetres is 1000, so each side is 0.05 * 1000 = 50.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(box[3 + i] - box[i], 50.0, 1e-9);
  AddBlock(30, 40, 0.001);
  EXPECT_EQ(DATUM_CSYS_get_box_size(nullptr, box), 0);
  // The side is 0.08 of the bodies' diagonal, here about 0.08 * 50 = 4. All three sides get it,
  // however thin the block is.
  const double d = 0.08 * std::sqrt(900.0 + 1600.0 + 1e-6);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(box[3 + i] - box[i], d, 1e-9);
}

TEST_F(PlaneSizeInPart, KeepSizeCarriesTheOldRectangleIntoTheNewPlacement) {
  const double origin[3] = {0, 0, 0};
  const tag_t plane = DPLANE_create_doubles(part_, 1, origin, kIdentity);
  ASSERT_NE(plane, NULL_TAG);
  SetRectangle(plane, origin, 40, 20);

  // Same normal, new plane 5 higher and offset: the old rectangle lifted.
  {
    // The array is both input and output: it brings the new placement and receives the kept
    // rectangle. Only the plane of this unit square matters here, since the result is centred over
    // the old origin and not at (100.5, 100.5).
    double c[12] = {100, 100, 5, 101, 100, 5, 101, 101, 5, 100, 101, 5};
    keep_dplane_size(plane, c);
    const double c0[3] = {-20, -10, 5}, c2[3] = {20, 10, 5};
    EXPECT_VEC_NEAR(c, c0, 1e-9);
    EXPECT_VEC_NEAR(c + 6, c2, 1e-9);
  }
  // The normal turned to +x: the rectangle turns by 90 degrees about the
  // axis through the origin and keeps 40 by 20.
  {
    double c[12] = {0, -1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1};  // normal +x, centred on the origin
    keep_dplane_size(plane, c);
    const Sides s = SidesOf(c);
    EXPECT_NEAR(s.along_x, 40, 1e-9);
    EXPECT_NEAR(s.along_y, 20, 1e-9);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(c[3 * k], 0, 1e-9) << "corner " << k;
    // Turning z onto x about the y axis sends x to -z and leaves y alone, so the old first corner
    // (-20, -10, 0) lands on (0, -10, 20).
    const double c0[3] = {0, -10, 20};
    EXPECT_VEC_NEAR(c, c0, 1e-9);
  }
}

TEST_F(PlaneSizeInPart, PlaneWithoutFeatureIsShownAsItIs) {
  const double origin[3] = {5, 5, 5};
  const tag_t plane = DPLANE_create_doubles(part_, 1, origin, kIdentity);
  ASSERT_NE(plane, NULL_TAG);
  SetRectangle(plane, origin, 8, 6);
  double before[12];
  Corners(plane, before);

  unsigned tag = plane;
  double c[12];
  // The filler value makes any write by the size query visible.
  for (double& x : c) x = -7;
  get_datum_plane_size(&tag, c, true);
  for (double x : c) EXPECT_EQ(x, -7);  // nothing written

  // Displaying must show the plane without resizing it, so the corners are read back and compared
  // with those taken before.
  display_datum_plane(&tag, true);
  double after[12];
  Corners(plane, after);
  for (int i = 0; i < 12; ++i) EXPECT_DOUBLE_EQ(after[i], before[i]);
  EXPECT_TRUE(DISP_TEST_is_shown(plane));
}

}  // namespace
