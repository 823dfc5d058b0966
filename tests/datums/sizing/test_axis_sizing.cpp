// Segments of datum axes, segments over boxes, and datum groups drawn from a
// common point.

#include <cmath>
#include <vector>

#include "datums/datum_sizing.h"
#include "document/rm.h"
#include "featurebase/feature_record.h"
#include "vxengine/vx.h"
#include "sizing_fixture.h"

using namespace sizingtest;

namespace {

double Length(tag_t axis) {
  double s[3], e[3];
  EXPECT_EQ(DAXIS_ask_end_points(axis, s, e), 0);
  return distance(s, e);
}

TEST(LineSize, CoversTheBoxAlongTheLineAndIsAtLeastTwoLong) {
  struct Case {
    const char* what;
    double box[6];
    double point[3], direction[3];
    double lo, hi;  // expected line parameters of start and end
  };
  const std::vector<Case> cases = {
      {"box along x", {0, 0, 0, 10, 1, 1}, {0, 0, 0}, {1, 0, 0}, 0, 10},
      {"point inside, reversed line", {0, 0, 0, 10, 1, 1}, {4, 0, 0}, {-1, 0, 0}, -6, 4},
      {"extent 0.5 widens to 2", {0, 0, 0, 0.5, 3, 3}, {0, 0, 0}, {1, 0, 0}, -0.75, 1.25},
      {"diagonal line over a cube", {0, 0, 0, 2, 2, 2}, {0, 0, 0}, {1 / std::sqrt(3.0), 1 / std::sqrt(3.0), 1 / std::sqrt(3.0)},
       0, 2 * std::sqrt(3.0)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    double box[6], p[3], t[3], seg[6];
    for (int i = 0; i < 6; ++i) box[i] = k.box[i];
    for (int i = 0; i < 3; ++i) p[i] = k.point[i], t[i] = k.direction[i];
    int ifail = -1;
    get_line_size(box, p, t, seg, &ifail);
    EXPECT_EQ(ifail, 0);
    const double s[3] = {p[0] + k.lo * t[0], p[1] + k.lo * t[1], p[2] + k.lo * t[2]};
    const double e[3] = {p[0] + k.hi * t[0], p[1] + k.hi * t[1], p[2] + k.hi * t[2]};
    EXPECT_VEC_NEAR(seg, s, 1e-12);
    EXPECT_VEC_NEAR(seg + 3, e, 1e-12);
  }
}

class AxisSizing : public SizingTest {};

TEST_F(AxisSizing, ViewLengthFromTheWorkViewOrThePartScale) {
  // No display: 0.0254 times the part's kernel-to-part factor (1000 for mm).
  EXPECT_NEAR(DATUM_ask_view_length(), 25.4, 1e-9);
  SetView(-100, 100, 2.0);
  EXPECT_NEAR(DATUM_ask_view_length(), 2.2, 1e-12);
}

TEST_F(AxisSizing, AxisWithoutFeatureIsAStrokeFromItsPoint) {
  const double s[3] = {1, 2, 3}, e[3] = {1, 2, 500};
  const tag_t axis = DAXIS_create_doubles(part_, 1, s, e);
  ASSERT_NE(axis, NULL_TAG);
  unsigned tag = axis;
  double seg[6];
  get_datum_axis_size(&tag, seg, false);
  const double end[3] = {1, 2, 3 + 25.4};
  EXPECT_VEC_NEAR(seg, s, 1e-9);
  EXPECT_VEC_NEAR(seg + 3, end, 1e-9);

  // Through the display: stored, located at its start and shown.
  display_datum_axis(&tag, true);
  double a[3], b[3];
  ASSERT_EQ(DAXIS_ask_end_points(axis, a, b), 0);
  EXPECT_VEC_NEAR(a, s, 1e-9);
  EXPECT_VEC_NEAR(b, end, 1e-9);
  EXPECT_TRUE(DISP_TEST_is_shown(axis));

  // Tag 0 is left alone.
  double untouched[6] = {7, 7, 7, 7, 7, 7};
  DATUM_calculate_daxis_size(0, untouched, true);
  for (double x : untouched) EXPECT_EQ(x, 7);
}

TEST_F(AxisSizing, FeatureAxisIsAStrokeWhenNewerAndSized) {
  struct Case {
    const char* what;
    const char* type;
    int version;
    bool force;
    bool stroke;
  };
  const std::vector<Case> cases = {
      {"newer relative axis", "DATUM_AXIS", 0x100, false, true},
      {"newer relative axis, forced", "DATUM_AXIS", 0x900, true, true},
      {"fixed axis keeps its segment", "ABSOLUTE_DATUM_AXIS", 0x100, false, false},
      {"fixed axis, forced", "ABSOLUTE_DATUM_AXIS", 0x100, true, true},
  };
  const double s[3] = {10, 0, 0}, e[3] = {10, 0, -300};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Vorn::FEATURE_RECORD* record = nullptr;
    ASSERT_EQ(FREC_create_frec(part_, &record), 0);
    FREC_set_type(record, k.type);
    FREC_set_frec_version(record, k.version);
    const tag_t axis = DAXIS_create_doubles(OM_ask_object_tag(record), 1, s, e);
    ASSERT_NE(axis, NULL_TAG);
    unsigned tag = axis;
    double seg[6];
    get_datum_axis_size(&tag, seg, k.force);
    EXPECT_VEC_NEAR(seg, s, 1e-9);
    const double stroke_end[3] = {10, 0, -25.4};
    EXPECT_VEC_NEAR(seg + 3, k.stroke ? stroke_end : e, 1e-9);
  }
  // An older relative axis is sized against the model: without bodies or a
  // display the reference cube (half side h), 1.3 times its side about the
  // middle of the cube along the axis.
  Vorn::FEATURE_RECORD* record = nullptr;
  ASSERT_EQ(FREC_create_frec(part_, &record), 0);
  FREC_set_type(record, "DATUM_AXIS");
  FREC_set_frec_version(record, 0x800);
  unsigned tag = DAXIS_create_doubles(OM_ask_object_tag(record), 1, s, e);
  double seg[6];
  get_datum_axis_size(&tag, seg, true);
  const double h = 2.0 / 3.0 * std::sqrt(3.0) / std::sqrt(2.0) * 0.415;
  const double older_start[3] = {10, 0, 1.3 * h}, older_end[3] = {10, 0, -1.3 * h};
  EXPECT_VEC_NEAR(seg, older_start, 1e-9);
  EXPECT_VEC_NEAR(seg + 3, older_end, 1e-9);
}

class DatumGroups : public SizingTest {
 protected:
  tag_t MakePlane(const double origin[3]) {
    const tag_t plane = DPLANE_create_doubles(part_, 1, origin, kIdentity);
    EXPECT_NE(plane, NULL_TAG);
    return plane;
  }
  tag_t MakeAxis(const double start[3], const double direction[3], double length) {
    const double end[3] = {start[0] + length * direction[0], start[1] + length * direction[1],
                           start[2] + length * direction[2]};
    const tag_t axis = DAXIS_create_doubles(part_, 1, start, end);
    EXPECT_NE(axis, NULL_TAG);
    return axis;
  }
  // A block of 20 by 30 by 5 in a large view: the reference box is twice
  // the block, so a plane of the identity frame projects to 40 by 60.
  void ReferenceForty() {
    AddBlock(20, 30, 5);
    SetView(-3000, 3000);
  }
};

TEST_F(DatumGroups, SquarePlaneFromTheReferenceProjection) {
  ReferenceForty();
  const double origin[3] = {7, 8, 9};
  struct Case {
    const char* what;
    double size;
    double current_w, current_h;
    double side;
  };
  const std::vector<Case> cases = {
      {"size 1", 1.0, 10, 20, 50},
      {"size 2", 2.0, 10, 20, 100},
      // Size 0: factor (q + r) / (d0 + d1) from the current sides.
      {"size 0", 0.0, 10, 20, 50 * 100.0 / 30.0},
      {"size 0 on a collapsed plane", 0.0, 0, 0, 50},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const tag_t plane = MakePlane(origin);
    SetRectangle(plane, origin, k.current_w, k.current_h);
    DATUM_resize_dplane(nullptr, plane, k.size);
    double c[12];
    Corners(plane, c);
    EXPECT_NEAR(distance(c, c + 3), k.side, 1e-9);
    EXPECT_NEAR(distance(c, c + 9), k.side, 1e-9);
    double m[3];
    for (int i = 0; i < 3; ++i) m[i] = 0.5 * (c[i] + c[6 + i]);
    EXPECT_VEC_NEAR(m, origin, 1e-9);
  }
}

TEST_F(DatumGroups, PathDatumAxesFollowThePlane) {
  ReferenceForty();
  const double origin[3] = {1, 1, 1};
  const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, -1};
  const double far[3] = {90, 90, 90};
  for (bool resize : {true, false}) {
    SCOPED_TRACE(resize ? "plane resized" : "plane left alone");
    const tag_t plane = MakePlane(origin);
    SetRectangle(plane, origin, 10, 20);
    unsigned axes[6] = {MakeAxis(far, x, 3), 0, MakeAxis(far, y, 4), 0, 0, MakeAxis(far, z, 5)};
    DOP_resize_datums(nullptr, plane, axes, 1.0, resize);
    const double expected = resize ? 0.6 * 50 : 0.6 * 15;
    for (unsigned a : axes) {
      if (a == 0) continue;
      double s[3], e[3], t[3];
      ASSERT_EQ(DAXIS_ask_end_points(a, s, e), 0);
      EXPECT_VEC_NEAR(s, origin, 1e-9);
      EXPECT_NEAR(distance(s, e), expected, 1e-9);
      ASSERT_EQ(DAXIS_ask_direction(a, t), 0);
      EXPECT_NEAR(std::fabs(t[0]) + std::fabs(t[1]) + std::fabs(t[2]), 1.0, 1e-12);  // still a coordinate axis
    }
  }
}

TEST_F(DatumGroups, IntersectionPointAxesFromThePoint) {
  const double p[3] = {3, 4, 5};
  tag_t point = NULL_TAG;
  ASSERT_EQ(ES_create_point(p, &point), 0);
  const double far[3] = {50, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};

  // On a datum plane of 10 by 20: the axes are 0.6 * 15 = 9 long.
  {
    const tag_t plane = MakePlane(far);
    SetRectangle(plane, far, 10, 20);
    unsigned axes[4] = {MakeAxis(far, x, 2), 0, 0, MakeAxis(far, y, 3)};
    AI_resize_datums(plane, point, axes);
    for (unsigned a : {axes[0], axes[3]}) {
      double s[3], e[3];
      ASSERT_EQ(DAXIS_ask_end_points(a, s, e), 0);
      EXPECT_VEC_NEAR(s, p, 1e-9);
      EXPECT_NEAR(distance(s, e), 9, 1e-9);
      EXPECT_TRUE(DISP_TEST_is_shown(a));
    }
  }
  // On an entity without a kernel face: each axis keeps its own length and
  // moves to start at the point.
  {
    tag_t other = NULL_TAG;
    ASSERT_EQ(ES_create_point(far, &other), 0);
    unsigned axes[4] = {0, MakeAxis(far, x, 2), MakeAxis(far, y, 7), 0};
    AI_resize_datums(other, point, axes);
    EXPECT_NEAR(Length(axes[1]), 0.6 * 2, 1e-9);
    EXPECT_NEAR(Length(axes[2]), 0.6 * 7, 1e-9);
    double s[3], e[3];
    ASSERT_EQ(DAXIS_ask_end_points(axes[2], s, e), 0);
    EXPECT_VEC_NEAR(s, p, 1e-9);
  }
  // No face at all: nothing moves.
  {
    unsigned axes[4] = {MakeAxis(far, x, 2), 0, 0, 0};
    AI_resize_datums(0, point, axes);
    double s[3], e[3];
    ASSERT_EQ(DAXIS_ask_end_points(axes[0], s, e), 0);
    EXPECT_VEC_NEAR(s, far, 1e-9);
    EXPECT_NEAR(distance(s, e), 2, 1e-12);
  }
}

TEST_F(DatumGroups, IntersectionPointOnASolidFaceUsesItsKernelSize) {
  const tag_t block = AddBlock(40, 30, 10);
  const int body = ask_kernel_tag_of_solid(static_cast<int>(block));
  int n = 0;
  int* faces = nullptr;
  ASSERT_EQ(VX_BODY_ask_faces(body, &n, &faces), 0);
  ASSERT_GT(n, 0);
  // Size of each face: the distance between the surface points at its uv
  // box corners; for a block face the diagonal of the face.
  const double p[3] = {0, 0, 0};
  tag_t point = NULL_TAG;
  ASSERT_EQ(ES_create_point(p, &point), 0);
  int checked = 0;
  for (int i = 0; i < n; ++i) {
    tag_t face = NULL_TAG;
    ASSERT_EQ(ES_create_solid_entity(part_, static_cast<tag_t>(faces[i]), 2, &face), 0);
    const double far[3] = {90, 0, 0}, x[3] = {1, 0, 0};
    unsigned axes[4] = {MakeAxis(far, x, 1), 0, 0, 0};
    AI_resize_datums(face, point, axes);
    const double length = Length(axes[0]) / 0.6;
    // One of the three face diagonals of the block.
    const double diagonals[3] = {50, std::sqrt(1700.0), std::sqrt(1000.0)};
    bool matches = false;
    for (double d : diagonals) matches = matches || std::fabs(length - d) < 1e-6;
    EXPECT_TRUE(matches) << "face " << i << " gives " << length;
    ++checked;
  }
  EXPECT_EQ(checked, 6);
  VX_MEMORY_free(faces);
}

}  // namespace
