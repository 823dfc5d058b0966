// The first-generation blend cut across where its spine ends: the blend
// runs on past an open spine's ends, and each stretch is a face of its own,
// on planar, cylindrical and B-surface walls.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "face_blend_fixture.h"
#include "kernel_fixtures.h"
#include "vxengine/vx.h"
#include "vxengine/vx_face_blend.h"
#include "vxengine/vx_face_blend_split.h"
#include "vxengine/vx_offset_in_face.h"
#include "vxengine/vx_platform.h"

namespace spine_split {

namespace fx = face_blend_fixture;

constexpr double kMm = 0.001;

// The options of the first-generation blend: a sheet of its own, ended
// where the shorter contact run ends.
VX_FACE_make_blend_o_s Options(double radius, int spine, int xsection) {
  VX_FACE_make_blend_o_s o;
  VX_FACE_make_blend_o_init(&o);
  o.radius = radius;
  o.spine = spine;
  o.xsection = xsection;
  o.walls = VX_blend_walls_unattached_c;
  o.sharp_edges = 22201;
  o.end_mode = 24091;
  o.overflow = 24131;
  return o;
}

int Split(int left, int right, bool lr, bool rr, const VX_FACE_make_blend_o_s& o, fx::Made* m) {
  return VX_FACE_make_blend_split(1, &left, 1, &right, lr, rr, &o, &m->n_sheets, &m->sheets, &m->n_blends,
                                  &m->blends, &m->walls, &m->ribs, &m->fault);
}

VX_BOX_s Box(int topol) {
  VX_BOX_s box{};
  EXPECT_EQ(VX_TOPOL_find_box(topol, &box), 0);
  return box;
}

// The wall sources of the i-th entry.
std::vector<int> Sources(const fx::Made& m, int entity) {
  for (int i = 0; i < m.n_blends; ++i)
    if (m.blends[i] == entity) return std::vector<int>(m.walls[i].topols, m.walls[i].topols + m.walls[i].n_topols);
  return {};
}

// Edges two faces share.
int SharedEdges(int a, int b) {
  int n = 0, *edges = nullptr;
  EXPECT_EQ(VX_FACE_ask_edges(a, &n, &edges), 0);
  int shared = 0;
  for (int i = 0; i < n; ++i) {
    int nf = 0, *faces = nullptr;
    EXPECT_EQ(VX_EDGE_ask_faces(edges[i], &nf, &faces), 0);
    shared += std::find(faces, faces + nf, b) != faces + nf ? 1 : 0;
    VX_MEMORY_free(faces);
  }
  VX_MEMORY_free(edges);
  return shared;
}

// What every split blend shows: its faces in chain order, each sharing one
// edge (no entry) with the next, each resting on both walls, each contact
// edge listed from its one wall.
void ExpectChain(const fx::Made& m, int left, int right) {
  const std::vector<int> faces = m.faces();
  for (size_t i = 0; i < faces.size(); ++i) {
    std::vector<int> on = Sources(m, faces[i]);
    std::sort(on.begin(), on.end());
    std::vector<int> walls = {left, right};
    std::sort(walls.begin(), walls.end());
    EXPECT_EQ(on, walls) << i;
    if (i + 1 < faces.size()) {
      EXPECT_EQ(SharedEdges(faces[i], faces[i + 1]), 1) << i;
    }
    if (i + 2 < faces.size()) {
      EXPECT_EQ(SharedEdges(faces[i], faces[i + 2]), 0) << i;
    }
  }
  int ones = 0;
  for (int i = 0; i < m.n_blends; ++i) {
    int cls = 0;
    ASSERT_EQ(VX_ENTITY_ask_class(m.blends[i], &cls), 0);
    if (cls != VX_CLASS_edge) continue;
    int nf = 0, *around = nullptr;
    ASSERT_EQ(VX_EDGE_ask_faces(m.blends[i], &nf, &around), 0);
    EXPECT_EQ(nf, 1) << "an edge between two pieces is listed";
    VX_MEMORY_free(around);
    ones += m.walls[i].n_topols == 1 ? 1 : 0;
  }
  EXPECT_EQ(ones, 2 * int(faces.size()));
}

// The block's top-front blend of radius 5 along a spine over part of the
// edge: faces from where the ball runs on to before the spine's start (a
// twentieth of the spine and two radii) to its start, over the spine, and on
// past its end, in chain order along the spine; the quarter cylinder's area
// over the whole run. A spine past both ends of the edge cuts nothing.
TEST(KernelBlendSpineSplit, TheBlockBlendIsCutWhereTheSpineEnds) {
  const double r = 5 * kMm;
  const struct {
    const char* name;
    VX_VECTOR_s from, to;
    int xsection;
    std::vector<double> cuts;  // x of the faces' ends in chain order, mm
  } cases[] = {
      {"spine sections", {0.02, 0, 0.04}, {0.08, 0, 0.04}, VX_blend_xsection_spine_c, {7, 20, 80, 93}},
      {"ball sections", {0.02, 0, 0.04}, {0.08, 0, 0.04}, VX_blend_xsection_ball_c, {7, 20, 80, 93}},
      {"spine reversed", {0.08, 0, 0.04}, {0.02, 0, 0.04}, VX_blend_xsection_spine_c, {93, 80, 20, 7}},
      {"one end on the edge", {0.03, 0, 0.04}, {0.13, 0, 0.04}, VX_blend_xsection_spine_c, {15, 30, 100}},
      {"past both ends", {-0.01, 0, 0.04}, {0.11, 0, 0.04}, VX_blend_xsection_spine_c, {0, 100}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
    const int top = block.face("top"), front = block.face("front");
    const int before = VXP_entity_count();
    int spine = fx::Segment(c.from, c.to);
    {
      fx::Made m;
      ASSERT_EQ(Split(top, front, true, true, Options(r, spine, c.xsection), &m), 0);
      ASSERT_EQ(m.fault.fault, VX_fxf_fault_no_fault_c);
      ASSERT_EQ(m.n_sheets, 1);
      const std::vector<int> faces = m.faces();
      ASSERT_EQ(faces.size() + 1, c.cuts.size());
      for (size_t i = 0; i < faces.size(); ++i) {
        const VX_BOX_s box = Box(faces[i]);
        EXPECT_NEAR(box.coord[0], std::min(c.cuts[i], c.cuts[i + 1]) * kMm, 1e-6) << i;
        EXPECT_NEAR(box.coord[3], std::max(c.cuts[i], c.cuts[i + 1]) * kMm, 1e-6) << i;
        for (double f : {0.25, 0.5, 0.75}) {
          const double x = box.coord[0] + f * (box.coord[3] - box.coord[0]);
          EXPECT_NEAR(fx::RangeTo(faces[i], {x, r, 0.04 - r}), r, 1e-6) << i;
        }
      }
      const double run = std::fabs(c.cuts.back() - c.cuts.front()) * kMm;
      EXPECT_NEAR(m.area(), run * M_PI / 2 * r, 1e-5 * run * r);
      ExpectChain(m, top, front);
      VX_ENTITY_delete(1, m.sheets);
    }
    VX_ENTITY_delete(1, &spine);
    EXPECT_EQ(VXP_entity_count(), before);
    fixtures::delete_kernel_bodies(0);
  }
}

// A sheet of one face on the surface over the box.
int SheetOf(int surf, VX_UVBOX_s box, int* face) {
  int sheet = 0;
  EXPECT_EQ(VX_SURF_make_sheet_body(surf, box, &sheet), 0);
  VX_ENTITY_delete(1, &surf);
  int n = 0, *faces = nullptr;
  EXPECT_EQ(VX_BODY_ask_faces(sheet, &n, &faces), 0);
  *face = n == 1 ? faces[0] : 0;
  VX_MEMORY_free(faces);
  return sheet;
}

// Curved walls with a spine over part of their meeting line: three faces,
// the middle one between the sections through the spine's ends.
// - A ball of radius 2 at the foot of a cylinder of radius 10 on a plate,
//   along a quarter of the contact circle: the middle face is a quarter of
//   the quarter torus (closed form), between the planes x = 30 and y = 30.
// - A ball of radius 4 between the plane z = 0 and a B-surface wall standing
//   on y = 0 that bends away as it rises, along x from 20 to 80 mm: the
//   middle face spans x 20 to 80.
TEST(KernelBlendSpineSplit, CurvedWallsAreCutWhereTheSpineEnds) {
  for (const bool cylinder : {true, false}) {
    SCOPED_TRACE(cylinder ? "cylinder" : "B-surface");
    const size_t bodies = fixtures::kernel_bodies_made();
    std::vector<int> sheets;
    int left = 0, right = 0, spine = 0;
    bool right_reversed = false;
    double r = 0;
    if (cylinder) {
      const fixtures::KernelBody plate = fixtures::make_block(60, 60, 10);
      fixtures::Placement on_top;
      on_top.origin[0] = on_top.origin[1] = 30;
      on_top.origin[2] = 10;
      const fixtures::KernelBody c = fixtures::make_cylinder(10, 20, kMm, on_top);
      left = plate.face("top");
      right = c.face("side");
      r = 2 * kMm;
      int circle = 0;
      const VX_CIRCLE_sf_s sf{VX_AXIS2_sf_s{{0.03, 0.03, 0.01}, {0, 0, 1}, {1, 0, 0}}, 0.01};
      ASSERT_EQ(VX_CIRCLE_create(&sf, &circle), 0);
      logical exact = false;
      ASSERT_EQ(VX_CURVE_make_bcurve(circle, VX_INTERVAL_s{0, M_PI / 2}, false, false, 1e-9, &spine, &exact), 0);
      VX_ENTITY_delete(1, &circle);
    } else {
      VX_PLANE_sf_s p{VX_AXIS2_sf_s{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}};
      int surf = 0;
      ASSERT_EQ(VX_PLANE_create(&p, &surf), 0);
      sheets.push_back(SheetOf(surf, VX_UVBOX_s{{0.0, 0.0, 0.1, 0.06}}, &left));
      // Straight along x, bent back in (y, z).
      const double yz[4][2] = {{0, 0}, {0, 0.012}, {-0.006, 0.025}, {-0.016, 0.04}};
      std::vector<double> v;
      for (double x : {0.0, 0.1})
        for (const auto& q : yz) v.insert(v.end(), {x, q[0], q[1]});
      int umult[2] = {2, 2}, vmult[2] = {4, 4};
      double knots[2] = {0.0, 1.0};
      VX_BSURF_sf_s bs{1, 3, 2, 4, 3, false, v.data(), VX_BSURF_form_unset_c, 2, 2, umult, vmult, knots, knots,
                       VX_knot_unset_c, VX_knot_unset_c, false, false, false, false, VX_self_int_unset_c,
                       VX_convexity_unset_c};
      ASSERT_EQ(VX_BSURF_create(&bs, &surf), 0);
      sheets.push_back(SheetOf(surf, VX_UVBOX_s{{0.0, 0.0, 1.0, 1.0}}, &right));
      right_reversed = true;
      r = 4 * kMm;
      spine = fx::Segment({0.02, 0, 0}, {0.08, 0, 0});
    }
    for (int xsection : {VX_blend_xsection_spine_c, VX_blend_xsection_ball_c}) {
      SCOPED_TRACE(xsection);
      fx::Made m;
      ASSERT_EQ(Split(left, right, false, right_reversed, Options(r, spine, xsection), &m), 0);
      ASSERT_EQ(m.fault.fault, VX_fxf_fault_no_fault_c);
      const std::vector<int> faces = m.faces();
      ASSERT_EQ(faces.size(), 3u);
      const VX_BOX_s box = Box(faces[1]);
      if (cylinder) {
        const double R = 0.01;
        EXPECT_NEAR(fx::Amount(faces[1]), (M_PI * M_PI * r * (R + r) - 2 * M_PI * r * r) / 4, 1e-6 * r * R);
        EXPECT_NEAR(box.coord[0], 0.03, 1e-6);
        EXPECT_NEAR(box.coord[1], 0.03, 1e-6);
        for (double a : {0.3, 0.8, 1.3})
          EXPECT_NEAR(fx::RangeTo(faces[1], {0.03 + (R + r) * std::cos(a), 0.03 + (R + r) * std::sin(a), 0.01 + r}),
                      r, 1e-6);
      } else {
        EXPECT_NEAR(box.coord[0], 0.02, 1e-6);
        EXPECT_NEAR(box.coord[3], 0.08, 1e-6);
      }
      ExpectChain(m, left, right);
      VX_ENTITY_delete(1, m.sheets);
    }
    VX_ENTITY_delete(1, &spine);
    for (int s : sheets) VX_ENTITY_delete(1, &s);
    fixtures::delete_kernel_bodies(bodies);
  }
}

// The block's top cut in two at x = 50 mm, blended to the front: a sheet
// cut to its shorter contact run (whose contact edges have no vertex at the
// cut), and sheets along a spine that ends at the cut (one cut) or before it
// (cut at both). Each face rests on the top face under it and the front.
TEST(KernelBlendSpineSplit, TheTopsSplitCutsTheSheetOnceWhereverItEnds) {
  const struct {
    double from;               // the spine's start, mm (it runs on to 130); 0: none
    int trim;
    std::vector<double> ends;  // x of the faces' ends, mm
  } cases[] = {{0, VX_blend_trim_short_c, {0, 50, 100}},
               {50, VX_blend_trim_to_walls_c, {36, 50, 100}},
               {30, VX_blend_trim_to_walls_c, {15, 30, 50, 100}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
    const VX_LINE_sf_s across{{0.05, 0, 0.04}, {0, 1, 0}};
    int line = 0;
    ASSERT_EQ(VX_LINE_create(&across, &line), 0);
    const VX_INTERVAL_s interval{0, 0.06};
    const VX_BODY_imprint_cus_normal_o_s imprint = VX_BODY_imprint_cus_normal_o_m;
    VX_TOPOL_track_r_s tracking{0, nullptr};
    ASSERT_EQ(VX_BODY_imprint_cus_normal(block.body, 1, &line, &interval, 1e-7, &imprint, &tracking), 0);
    VX_TOPOL_track_r_f(&tracking);
    VX_ENTITY_delete(1, &line);
    std::vector<int> tops;  // below x = 50, then above
    int front = 0, n = 0, *all = nullptr;
    ASSERT_EQ(VX_BODY_ask_faces(block.body, &n, &all), 0);
    for (int i = 0; i < n; ++i) {
      const VX_BOX_s box = Box(all[i]);
      if (box.coord[2] > 0.04 - 1e-9) tops.insert(box.coord[3] < 0.05 + 1e-9 ? tops.begin() : tops.end(), all[i]);
      if (box.coord[4] < 1e-9) front = all[i];
    }
    VX_MEMORY_free(all);
    ASSERT_EQ(tops.size(), 2u);
    int spine = c.from ? fx::Segment({c.from * kMm, 0, 0.04}, {0.13, 0, 0.04}) : 0;
    {
      fx::Made m;
      VX_FACE_make_blend_o_s o = Options(5 * kMm, spine, spine ? VX_blend_xsection_spine_c : VX_blend_xsection_ball_c);
      o.trim = c.trim;
      ASSERT_EQ(VX_FACE_make_blend_split(2, tops.data(), 1, &front, true, true, &o, &m.n_sheets, &m.sheets,
                                         &m.n_blends, &m.blends, &m.walls, &m.ribs, &m.fault),
                0);
      ASSERT_EQ(m.fault.fault, VX_fxf_fault_no_fault_c);
      const std::vector<int> faces = m.faces();
      ASSERT_EQ(faces.size() + 1, c.ends.size());
      for (size_t i = 0; i < faces.size(); ++i) {
        const VX_BOX_s box = Box(faces[i]);
        EXPECT_NEAR(box.coord[0], c.ends[i] * kMm, 1e-6) << i;
        EXPECT_NEAR(box.coord[3], c.ends[i + 1] * kMm, 1e-6) << i;
        std::vector<int> on = Sources(m, faces[i]);
        ASSERT_EQ(on.size(), 2u);
        const int top = on[0] == front ? on[1] : on[0];
        EXPECT_EQ(top, tops[box.coord[3] < 0.05 + 1e-6 ? 0 : 1]) << i;
      }
      VX_ENTITY_delete(1, m.sheets);
    }
    if (spine) VX_ENTITY_delete(1, &spine);
    fixtures::delete_kernel_bodies(0);
  }
}

}  // namespace spine_split
