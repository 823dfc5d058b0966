// Bodies, faces, edges, fins, loops and vertices.

#include <set>

#include "foundry/memory.h"
#include "vxengine/vx_surface_lines.h"

#include "vx_test_util.h"

using namespace vxtest;
using fixtures::KernelBody;

namespace {

std::vector<int> edges_of(int body) {
  // EXPECT is used because ASSERT returns without a value and so does not compile in a function
  // that returns one; a failed query marks the test but does not end it.
  int n = 0;
  int* e = nullptr;
  EXPECT_EQ(VX_BODY_ask_edges(body, &n, &e), 0);
  return take(n, e);
}

// Outward unit normal of a face at the middle of its parameter box.
VX_VECTOR_s outward(int face, VX_VECTOR_s* at) {
  // The face's sense relative to its surface decides the sign: when same is false the surface
  // normal points into the body and is reversed on return.
  int surf = 0;
  logical same = true;
  EXPECT_EQ(VX_FACE_ask_oriented_surf(face, &surf, &same), 0);
  VX_UVBOX_s b{};
  EXPECT_EQ(VX_FACE_find_uvbox(face, &b), 0);
  VX_VECTOR_s res[1], n;
  // No derivatives are asked for, so res needs room for the position only. The middle of the box
  // must lie on the face for the point to mean anything; it does for the block and cylinder faces
  // used here, but a hole there would break it.
  EXPECT_EQ(VX_SURF_eval_with_normal(surf, VX_UV_s{0.5 * (b.param[0] + b.param[2]), 0.5 * (b.param[1] + b.param[3])},
                                     0, 0, false, res, &n),
            0);
  *at = res[0];
  return same ? n : VX_VECTOR_s{-n.x, -n.y, -n.z};
}

TEST(Bodies, BlockTopologyAndNames) {
  KernelBody b = fixtures::make_block(40, 20, 10);
  int type = 0;
  ASSERT_EQ(VX_BODY_ask_type(b.body, &type), 0);
  EXPECT_EQ(type, VX_BODY_type_solid_c);
  EXPECT_EQ(faces_of(b.body).size(), 6u);
  // The three counts fit Euler's formula for a simple solid: 8 vertices - 12 edges + 6 faces = 2.
  EXPECT_EQ(edges_of(b.body).size(), 12u);
  int n = 0;
  int* v = nullptr;
  ASSERT_EQ(VX_BODY_ask_vertices(b.body, &n, &v), 0);
  EXPECT_EQ(take(n, v).size(), 8u);
  EXPECT_EQ(fixtures::check_body(b.body), "");
  // Kernel order is stable between calls.
  EXPECT_EQ(faces_of(b.body), faces_of(b.body));
  // The top face lies at z = 10 mm in kernel units (metres).
  VX_VECTOR_s at{}, n_top = outward(b.face("top"), &at);
  EXPECT_NEAR(at.z, 0.010, 1e-15);
  EXPECT_VEC_NEAR(n_top, (VX_VECTOR_s{0, 0, 1}), 1e-14);
  int body = 0;
  // Faces and edges both lead back to the tag of the body that owns them.
  ASSERT_EQ(VX_FACE_ask_body(b.face("left"), &body), 0);
  EXPECT_EQ(body, b.body);
  ASSERT_EQ(VX_EDGE_ask_body(b.edge("top front"), &body), 0);
  EXPECT_EQ(body, b.body);
  remove(b.body);
}

TEST(Bodies, FaceNormalsPointOutward) {
  // Both shapes are convex, which the test relies on: from an inner point, the vector to a face
  // then makes a positive product with the outward normal. A body with a recess could fail it with
  // correct normals.
  const std::vector<KernelBody> bodies = {fixtures::make_block(30, 20, 10), fixtures::make_cylinder(10, 25)};
  for (const KernelBody& b : bodies) {
    VX_BOX_s box{};
    ASSERT_EQ(VX_TOPOL_find_box(b.body, &box), 0);
    // For the block this is (0.015, 0.010, 0.005). Its top face at z = 0.010 with normal +z then
    // gives 0.010 - 0.005 = 0.005, above zero.
    VX_VECTOR_s c{0.5 * (box.coord[0] + box.coord[3]), 0.5 * (box.coord[1] + box.coord[4]),
                  0.5 * (box.coord[2] + box.coord[5])};
    for (int f : faces_of(b.body)) {
      VX_VECTOR_s at{}, n = outward(f, &at);
      EXPECT_GT((at.x - c.x) * n.x + (at.y - c.y) * n.y + (at.z - c.z) * n.z, 0.0) << "face " << f;
    }
    remove(b.body);
  }
}

TEST(Bodies, CylinderFacesEdgesAndBoxes) {
  KernelBody c = fixtures::make_cylinder(10, 30);
  EXPECT_EQ(fixtures::check_body(c.body), "");
  int u = 0, v = 0;
  ASSERT_EQ(VX_FACE_is_periodic(c.face("side"), &u, &v), 0);
  EXPECT_EQ(u, VX_PARAM_periodic_yes_c);
  EXPECT_EQ(v, VX_PARAM_periodic_no_c);
  ASSERT_EQ(VX_FACE_is_periodic(c.face("top"), &u, &v), 0);
  EXPECT_EQ(u, VX_PARAM_periodic_no_c);
  VX_UVBOX_s box{};
  logical is_box = false;
  // The parameter box is ordered low u, low v, high u, high v. On the side, u is the angle over a
  // full turn and v the height in metres, hence 2 pi and 0.030.
  ASSERT_EQ(VX_FACE_is_uvbox(c.face("side"), &is_box, &box), 0);
  EXPECT_TRUE(is_box);
  EXPECT_NEAR(box.param[0], 0.0, 1e-12);
  EXPECT_NEAR(box.param[1], 0.0, 1e-12);
  EXPECT_NEAR(box.param[2], 2 * M_PI, 1e-12);
  EXPECT_NEAR(box.param[3], 0.030, 1e-12);
  // A disc is bounded by a circle, not by its parameter box.
  ASSERT_EQ(VX_FACE_is_uvbox(c.face("top"), &is_box, &box), 0);
  EXPECT_FALSE(is_box);
  int surf = 0, cls = 0;
  ASSERT_EQ(VX_FACE_ask_surf(c.face("side"), &surf), 0);
  VX_CYL_sf_s cs{};
  ASSERT_EQ(VX_CYL_ask(surf, &cs), 0);
  // The fixture takes millimetres and the kernel holds metres, so 10 becomes 0.010.
  EXPECT_NEAR(cs.radius, 0.010, 1e-15);
  // The same surface entity each time.
  int again = 0;
  ASSERT_EQ(VX_FACE_ask_surf(c.face("side"), &again), 0);
  EXPECT_EQ(again, surf);
  // Circles are ring edges without two vertices; the seam is a line with two.
  int vs[2] = {-1, -1};
  ASSERT_EQ(VX_EDGE_ask_vertices(c.edge("top circle"), vs), 0);
  EXPECT_EQ(vs[0], 0);
  EXPECT_EQ(vs[1], 0);
  int curve = 0;
  VX_VECTOR_s ends[2];
  VX_INTERVAL_s iv{};
  logical sense = false;
  ASSERT_EQ(VX_EDGE_ask_geometry(c.edge("top circle"), true, &curve, &cls, ends, &iv, &sense), 0);
  EXPECT_EQ(cls, VX_CLASS_circle);
  // A closed edge still reports two ends, but they are the same point, and its interval is one
  // full turn. Code that takes the distance between the ends as a length would get zero here.
  EXPECT_VEC_NEAR(ends[0], ends[1], 1e-12);
  EXPECT_NEAR(iv.high - iv.low, 2 * M_PI, 1e-12);
  ASSERT_EQ(VX_EDGE_ask_geometry(c.edge("seam"), true, &curve, &cls, ends, &iv, &sense), 0);
  EXPECT_EQ(cls, VX_CLASS_line);
  EXPECT_NEAR(dist(ends[0], ends[1]), 0.030, 1e-12);
  // A line is parametrized by length, so the interval is as long as the distance between the ends,
  // 0.030.
  EXPECT_NEAR(iv.high - iv.low, 0.030, 1e-12);
  ASSERT_EQ(VX_EDGE_ask_vertices(c.edge("seam"), vs), 0);
  EXPECT_NE(vs[0], 0);
  EXPECT_NE(vs[1], 0);
  // The seam is used twice by the side face: two fins, one each way.
  int n = 0;
  int* fins = nullptr;
  ASSERT_EQ(VX_EDGE_ask_fins(c.edge("seam"), &n, &fins), 0);
  std::vector<int> f = take(n, fins);
  ASSERT_EQ(f.size(), 2u);
  logical p0 = false, p1 = false;
  ASSERT_EQ(VX_FIN_is_positive(f[0], &p0), 0);
  ASSERT_EQ(VX_FIN_is_positive(f[1], &p1), 0);
  // Only the difference is tested, since which of the two fins comes first does not matter.
  EXPECT_NE(p0, p1);
  remove(c.body);
}

TEST(Bodies, FinsAndLoopWalking) {
  KernelBody b = fixtures::make_block(10, 20, 30);
  int top = b.face("top");
  int n = 0;
  int* loops = nullptr;
  ASSERT_EQ(VX_FACE_ask_loops(top, &n, &loops), 0);
  std::vector<int> l = take(n, loops);
  ASSERT_EQ(l.size(), 1u);
  // next_loop starts at -1 so that the 0 expected below, which ends the walk over a face's loops,
  // must have been written by the call.
  int type = 0, first = 0, face = 0, next_loop = -1;
  ASSERT_EQ(VX_LOOP_ask_type(l[0], &type), 0);
  EXPECT_EQ(type, VX_LOOP_type_outer_c);
  ASSERT_EQ(VX_FACE_ask_first_loop(top, &first), 0);
  EXPECT_EQ(first, l[0]);
  ASSERT_EQ(VX_LOOP_ask_face(l[0], &face), 0);
  EXPECT_EQ(face, top);
  ASSERT_EQ(VX_LOOP_ask_next_in_face(l[0], &next_loop), 0);
  EXPECT_EQ(next_loop, 0);
  int* fins = nullptr;
  ASSERT_EQ(VX_LOOP_ask_fins(l[0], &n, &fins), 0);
  std::vector<int> f = take(n, fins);
  ASSERT_EQ(f.size(), 4u);
  // The walk runs head to tail, cycles, and previous undoes next.
  for (size_t i = 0; i < f.size(); ++i) {
    int nx = 0, pv = 0, loop = 0, fface = 0;
    ASSERT_EQ(VX_FIN_ask_next_in_loop(f[i], &nx), 0);
    // The remainder closes the cycle: for i = 3 the next fin is f[4 % 4], the first one again.
    EXPECT_EQ(nx, f[(i + 1) % 4]);
    ASSERT_EQ(VX_FIN_ask_previous_in_loop(nx, &pv), 0);
    EXPECT_EQ(pv, f[i]);
    ASSERT_EQ(VX_FIN_ask_loop(f[i], &loop), 0);
    EXPECT_EQ(loop, l[0]);
    ASSERT_EQ(VX_FIN_ask_face(f[i], &fface), 0);
    EXPECT_EQ(fface, top);
    VX_VECTOR_s a[2], c[2];
    int curve = 0, cls = 0;
    VX_INTERVAL_s iv{};
    logical sense = true;
    // A fin's ends come in the direction of the fin, not of its curve. That is what lets the end
    // a[1] be compared with the start c[0] of the next fin.
    ASSERT_EQ(VX_FIN_ask_geometry(f[i], true, &curve, &cls, a, &iv, &sense), 0);
    ASSERT_EQ(VX_FIN_ask_geometry(nx, true, &curve, &cls, c, &iv, &sense), 0);
    EXPECT_VEC_NEAR(a[1], c[0], 1e-12);  // fin i ends where fin i+1 starts
    // The other fin of the edge is on the neighbouring face and runs the other way.
    int other = 0, oface = 0;
    ASSERT_EQ(VX_FIN_ask_next_of_edge(f[i], &other), 0);
    EXPECT_NE(other, f[i]);
    ASSERT_EQ(VX_FIN_ask_face(other, &oface), 0);
    EXPECT_NE(oface, top);
    VX_VECTOR_s o[2];
    // The interval is not needed here and null is accepted for it.
    ASSERT_EQ(VX_FIN_ask_geometry(other, false, &curve, &cls, o, nullptr, &sense), 0);
    EXPECT_VEC_NEAR(o[0], a[1], 1e-12);
    int back = 0;
    // An edge inside a solid's skin has two fins, so asking for the next one twice comes back to
    // the first.
    ASSERT_EQ(VX_FIN_ask_next_of_edge(other, &back), 0);
    EXPECT_EQ(back, f[i]);
  }
  // The top loop runs anticlockwise about +z (face on the left).
  VX_VECTOR_s e0[2], e1[2];
  int curve = 0, cls = 0;
  logical sense = true;
  ASSERT_EQ(VX_FIN_ask_geometry(f[0], false, &curve, &cls, e0, nullptr, &sense), 0);
  ASSERT_EQ(VX_FIN_ask_geometry(f[1], false, &curve, &cls, e1, nullptr, &sense), 0);
  // Only x and y are kept, because the top face is level. The z part of the cross product of two
  // successive edges is positive for a left turn, and on a rectangle one corner settles the
  // direction of the whole loop.
  VX_VECTOR_s d0{e0[1].x - e0[0].x, e0[1].y - e0[0].y, 0}, d1{e1[1].x - e1[0].x, e1[1].y - e1[0].y, 0};
  EXPECT_GT(d0.x * d1.y - d0.y * d1.x, 0.0);
  remove(b.body);
}

TEST(Bodies, LaminarLoops) {
  // A square sheet: one loop of four edges, head to tail.
  VX_VECTOR_s sq[4] = {{0, 0, 0}, {0.01, 0, 0}, {0.01, 0.01, 0}, {0, 0.01, 0}};
  // The frame lifts the square to z = 2 mm; the corners themselves stay at z = 0.
  VX_AXIS2_sf_s fr = frame({0, 0, 0.002});
  int sheet = 0;
  ASSERT_EQ(VX_BODY_create_sheet_planar(4, sq, &fr, &sheet), 0);
  int type = 0;
  ASSERT_EQ(VX_BODY_ask_type(sheet, &type), 0);
  EXPECT_EQ(type, VX_BODY_type_sheet_c);
  int n = 0;
  VX_EDGE_array_s* loops = nullptr;
  ASSERT_EQ(VX_BODY_find_laminar_edges(sheet, &n, &loops), 0);
  ASSERT_EQ(n, 1);
  ASSERT_EQ(loops[0].n_edges, 4);
  for (int i = 0; i < 4; ++i) {
    // Successive edges must share a vertex. All four pairings are compared because an edge's own
    // direction need not follow the loop, so the shared vertex can be at either end of both.
    int a[2], b[2];
    ASSERT_EQ(VX_EDGE_ask_vertices(loops[0].edges[i], a), 0);
    ASSERT_EQ(VX_EDGE_ask_vertices(loops[0].edges[(i + 1) % 4], b), 0);
    EXPECT_TRUE(a[0] == b[0] || a[0] == b[1] || a[1] == b[0] || a[1] == b[1]);
  }
  // Kernel arrays and the host's SM_free share one allocator.
  for (int i = 0; i < n; ++i) SM_free(loops[i].edges);
  SM_free(loops);
  // A closed solid has none; a cylinder's side face alone has its two circles.
  KernelBody c = fixtures::make_cylinder(5, 5);
  ASSERT_EQ(VX_BODY_find_laminar_edges(c.body, &n, &loops), 0);
  EXPECT_EQ(n, 0);
  VX_MEMORY_free(loops);
  int side = 0, f[1] = {c.face("side")};
  // The seam is used twice by the side face, so it is not a free edge even in this one-face sheet.
  // That leaves one circle at each end, each a loop of a single edge.
  ASSERT_EQ(VX_FACE_make_sheet_body(1, f, &side), 0);
  ASSERT_EQ(VX_BODY_find_laminar_edges(side, &n, &loops), 0);
  EXPECT_EQ(n, 2);
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(loops[i].n_edges, 1);
    VX_MEMORY_free(loops[i].edges);
  }
  VX_MEMORY_free(loops);
  int del[3] = {sheet, c.body, side};
  EXPECT_EQ(VX_ENTITY_delete(3, del), 0);
}

TEST(Faces, ContainsVectors) {
  VX_VECTOR_s sq[4] = {{0, 0, 0}, {0.01, 0, 0}, {0.01, 0.01, 0}, {0, 0.01, 0}};
  VX_AXIS2_sf_s fr = frame();
  int sheet = 0;
  ASSERT_EQ(VX_BODY_create_sheet_planar(4, sq, &fr, &sheet), 0);
  int face = faces_of(sheet)[0];
  // With the default frame, u and v are simply x and y in metres. The four points are an inner
  // one, the middle of the lower edge, a corner, and one 10 mm beyond the right side.
  VX_UV_s uvs[4] = {{0.005, 0.005}, {0.005, 0.0}, {0.0, 0.0}, {0.02, 0.005}};
  int topols[4] = {-1, -1, -1, -1};
  ASSERT_EQ(VX_FACE_contains_vectors(face, nullptr, 4, uvs, topols), 0);
  EXPECT_EQ(topols[0], face);
  int cls = 0;
  // The answer is the lowest piece of topology at the point, so its class tells edge from vertex.
  // Outside the face the answer is 0, which has no class to ask for.
  ASSERT_EQ(VX_ENTITY_ask_class(topols[1], &cls), 0);
  EXPECT_EQ(cls, VX_CLASS_edge);
  ASSERT_EQ(VX_ENTITY_ask_class(topols[2], &cls), 0);
  EXPECT_EQ(cls, VX_CLASS_vertex);
  EXPECT_EQ(topols[3], 0);
  remove(sheet);
}

// An L-shaped face (a 20 x 20 mm square less its upper right 10 x 10 mm
// quarter): points far inside, in the notch, on edges and corners, and a
// hair off the boundary on either side.
TEST(Faces, ContainsVectorsOfANonConvexFace) {
  // The fourth corner, (0.01, 0.01), points inwards. It makes the face non-convex, so that a test
  // against the box or the convex hull would wrongly accept the notch.
  VX_VECTOR_s l[6] = {{0, 0, 0}, {0.02, 0, 0}, {0.02, 0.01, 0}, {0.01, 0.01, 0}, {0.01, 0.02, 0}, {0, 0.02, 0}};
  VX_AXIS2_sf_s fr = frame();
  int sheet = 0;
  ASSERT_EQ(VX_BODY_create_sheet_planar(6, l, &fr, &sheet), 0);
  const int face = faces_of(sheet)[0];
  enum Expect { kIn, kOut, kEdge, kVertex };
  struct Row {
    VX_UV_s uv;
    Expect expect;
  };
  // The last rows bracket the tolerance of the boundary: 1e-9 m off an edge still counts as the
  // edge, on either side, while 1e-5 m off is already inside or outside. The point (0.0101,
  // 0.0101) lies in the notch, just past the inward corner, and must not be taken for that vertex.
  const Row rows[] = {
      {{0.005, 0.005}, kIn},           {{0.015, 0.005}, kIn},         {{0.005, 0.015}, kIn},
      {{0.015, 0.015}, kOut},          {{0.0101, 0.0101}, kOut},      {{-0.001, 0.005}, kOut},
      {{0.03, 0.015}, kOut},           {{0.005, 0.025}, kOut},        {{0.015, 0.01}, kEdge},
      {{0.01, 0.015}, kEdge},          {{0.0, 0.0125}, kEdge},        {{0.01, 0.01}, kVertex},
      {{0.02, 0.0}, kVertex},          {{0.015, 0.01 + 1e-12}, kEdge}, {{0.015, 0.01 + 1e-9}, kEdge},
      {{0.015, 0.01 - 1e-9}, kEdge},   {{0.015, 0.01 + 1e-5}, kOut},  {{0.015, 0.01 - 1e-5}, kIn},
      {{0.01 - 1e-5, 0.015}, kIn},     {{0.01 + 1e-5, 0.015}, kOut},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.uv.u << " " << row.uv.v);
    int topol = -1;
    ASSERT_EQ(VX_FACE_contains_vectors(face, nullptr, 1, &row.uv, &topol), 0);
    int cls = 0;
    switch (row.expect) {
      case kIn:
        EXPECT_EQ(topol, face);
        break;
      case kOut:
        EXPECT_EQ(topol, 0);
        break;
      case kEdge:
      case kVertex:
        // A zero must stop the test here, because there would be no entity whose class could be
        // asked.
        ASSERT_NE(topol, 0);
        ASSERT_EQ(VX_ENTITY_ask_class(topol, &cls), 0);
        EXPECT_EQ(cls, row.expect == kEdge ? VX_CLASS_edge : VX_CLASS_vertex);
        break;
    }
    // Without boundary reports a boundary point is the face's.
    VX_FACE_contains_vectors_o_s o VX_FACE_contains_vectors_o_m;
    // Only the boundary reports change. Points outside still give 0, and those on an edge or a
    // corner now give the face like inner ones.
    o.report_boundary = false;
    ASSERT_EQ(VX_FACE_contains_vectors(face, &o, 1, &row.uv, &topol), 0);
    EXPECT_EQ(topol, row.expect == kOut ? 0 : face);
  }
  remove(sheet);
}

// A whole cylinder side (radius 10 mm, 30 mm high): its parameter box is
// bounded by the seam at both ends of the angle and by the two circles.
TEST(Faces, ContainsVectorsOfACylinderSide) {
  KernelBody c = fixtures::make_cylinder(10, 30);
  const int face = c.face("side");
  enum Expect { kIn, kOut, kEdge, kVertex };
  struct Row {
    VX_UV_s uv;
    Expect expect;
  };
  const double h = 0.03, turn = 2 * M_PI;
  // The angle is not wrapped: pi + 2 pi is the same point in space as pi, yet lies outside the box
  // and gives 0. Both 0 and 2 pi lie on the seam, and where the seam meets a circle there is a
  // vertex. An angle of 1e-3 is 0.01 mm along the surface at this radius, far enough from the seam
  // to count as inside.
  const Row rows[] = {
      {{M_PI, h / 2}, kIn},          {{0.5, h / 2}, kIn},          {{1e-3, h / 2}, kIn},
      {{turn - 1e-3, h / 2}, kIn},   {{0.0, h / 2}, kEdge},        {{turn, h / 2}, kEdge},
      {{M_PI, 0.0}, kEdge},          {{M_PI, h}, kEdge},           {{0.0, 0.0}, kVertex},
      {{turn, h}, kVertex},          {{-1e-3, h / 2}, kOut},       {{turn + 1e-3, h / 2}, kOut},
      {{M_PI, h + 1e-5}, kOut},      {{M_PI, -1e-5}, kOut},        {{M_PI + turn, h / 2}, kOut},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.uv.u << " " << row.uv.v);
    int topol = -1;
    ASSERT_EQ(VX_FACE_contains_vectors(face, nullptr, 1, &row.uv, &topol), 0);
    int cls = 0;
    if (row.expect == kIn) {
      EXPECT_EQ(topol, face);
    }
    if (row.expect == kOut) {
      EXPECT_EQ(topol, 0);
    }
    if (row.expect == kEdge || row.expect == kVertex) {
      // As for the flat face, the class can be asked only if some entity was found.
      ASSERT_NE(topol, 0);
      ASSERT_EQ(VX_ENTITY_ask_class(topol, &cls), 0);
      EXPECT_EQ(cls, row.expect == kEdge ? VX_CLASS_edge : VX_CLASS_vertex);
    }
  }
  remove(c.body);
}

TEST(Faces, ExtremePointWithTieBreaks) {
  // Cylinder on z: along the axis the top circle ties; along x the seam side wins.
  KernelBody c = fixtures::make_cylinder(10, 30);
  // The directions rank in order: the first decides, the second breaks its ties, and the third
  // breaks what is left. Here z picks the whole top circle and x its single point at (0.010, 0),
  // so y has nothing left to decide.
  VX_VECTOR_s a{0, 0, 1}, r{1, 0, 0}, w{0, 1, 0}, p{};
  ASSERT_EQ(VX_FACE_find_extreme(c.face("side"), &a, &r, &w, &p), 0);
  EXPECT_VEC_NEAR(p, (VX_VECTOR_s{0.010, 0, 0.030}), 1e-9);
  // Turning the axis round moves the answer to the bottom circle, while x still picks the same
  // side.
  VX_VECTOR_s na{0, 0, -1}, nw{0, -1, 0};
  ASSERT_EQ(VX_FACE_find_extreme(c.face("side"), &na, &r, &nw, &p), 0);
  EXPECT_VEC_NEAR(p, (VX_VECTOR_s{0.010, 0, 0.0}), 1e-9);
  // Block top face: along z every point ties, along x then y picks a corner.
  KernelBody b = fixtures::make_block(40, 20, 10);
  // The third direction matters here: z leaves the whole face, x the edge at 0.040, and -y its end
  // at y = 0. With +y the answer would be the other end, at 0.020.
  VX_VECTOR_s ny{0, -1, 0};
  ASSERT_EQ(VX_FACE_find_extreme(b.face("top"), &a, &r, &ny, &p), 0);
  EXPECT_VEC_NEAR(p, (VX_VECTOR_s{0.040, 0, 0.010}), 1e-12);
  int del[2] = {c.body, b.body};
  EXPECT_EQ(VX_ENTITY_delete(2, del), 0);
}

TEST(Faces, SheetOfFaces) {
  KernelBody b = fixtures::make_block(10, 10, 10);
  // These two faces meet in the edge named top front, which is what lets them form one sheet.
  int two[2] = {b.face("top"), b.face("front")};
  int sheet = 0;
  ASSERT_EQ(VX_FACE_make_sheet_body(2, two, &sheet), 0);
  EXPECT_EQ(faces_of(sheet).size(), 2u);
  EXPECT_EQ(fixtures::check_body(sheet), "");
  // The originals stay with the block.
  EXPECT_EQ(faces_of(b.body).size(), 6u);
  int owner = 0;
  ASSERT_EQ(VX_FACE_ask_body(b.face("top"), &owner), 0);
  EXPECT_EQ(owner, b.body);
  // Opposite faces share no edge, so the request is refused and the output tag stays 0.
  int apart[2] = {b.face("top"), b.face("bottom")};
  int none = 0;
  EXPECT_EQ(VX_FACE_make_sheet_body(2, apart, &none), VX_ERROR_not_connected);
  EXPECT_EQ(none, 0);
  int del[2] = {b.body, sheet};
  EXPECT_EQ(VX_ENTITY_delete(2, del), 0);
}

// Each face of a block (plain edges) and of a cylinder (a seam, circles of
// one vertex) copied alone, by both sheet makers: the copy lies where the
// face lies, faces the same way, has its edges and vertices, is a valid
// body, and shares nothing with the solid (moving it leaves the face).
TEST(Faces, SheetOfOneFaceIsAWholeCopy) {
  KernelBody solids[2] = {fixtures::make_block(10, 20, 30), fixtures::make_cylinder(5, 10)};
  for (const KernelBody& solid : solids) {
    for (int face : faces_of(solid.body)) {
      // Maker 0 gives one body of all the faces passed, maker 1 a list of bodies with tracking.
      // Both set sheet and copy, so that the checks after the branch are the same for either.
      for (int maker = 0; maker < 2; ++maker) {
        SCOPED_TRACE(testing::Message() << "face " << face << " maker " << maker);
        int sheet = 0, copy = 0;
        if (maker == 0) {
          ASSERT_EQ(VX_FACE_make_sheet_body(1, &face, &sheet), 0);
          std::vector<int> fs = faces_of(sheet);
          ASSERT_EQ(fs.size(), 1u);
          copy = fs[0];
        } else {
          const VX_FACE_make_sheet_bodies_o_s options = VX_FACE_make_sheet_bodies_o_m;
          int n = 0, *bodies = nullptr;
          VX_TOPOL_track_r_s tracking{};
          ASSERT_EQ(VX_FACE_make_sheet_bodies(1, &face, &options, &n, &bodies, &tracking), 0);
          std::vector<int> made = take(n, bodies);
          ASSERT_EQ(made.size(), 1u);
          sheet = made[0];
          // The first record leads to the new face. Its tag must be read before the tracking is
          // freed, since the product array goes with it; the body's own face list then confirms
          // it.
          ASSERT_GE(tracking.n_track_records, 1);
          ASSERT_EQ(tracking.track_records[0].n_product_topols, 1);
          copy = tracking.track_records[0].product_topols[0];
          VX_TOPOL_track_r_f(&tracking);
          EXPECT_EQ(faces_of(sheet), std::vector<int>{copy});
        }
        EXPECT_EQ(fixtures::check_body(sheet), "");
        // The original's box is kept in was for two comparisons: with the copy now, and with the
        // original again after the copy has been moved.
        VX_BOX_s was{}, box{};
        ASSERT_EQ(VX_TOPOL_find_box(face, &was), 0);
        ASSERT_EQ(VX_TOPOL_find_box(copy, &box), 0);
        for (int k = 0; k < 6; ++k) EXPECT_NEAR(box.coord[k], was.coord[k], 1e-12);
        VX_VECTOR_s at{}, copy_at{};
        // Equal boxes would not reveal a copy that faces the other way, so the normals are
        // compared as well, at the same middle point.
        const VX_VECTOR_s n = outward(face, &at), m = outward(copy, &copy_at);
        EXPECT_VEC_NEAR(m, n, 1e-12);
        EXPECT_VEC_NEAR(copy_at, at, 1e-12);
        int ne = 0, nc = 0, *e = nullptr, *c = nullptr;
        ASSERT_EQ(VX_FACE_ask_edges(face, &ne, &e), 0);
        ASSERT_EQ(VX_FACE_ask_edges(copy, &nc, &c), 0);
        take(ne, e);
        take(nc, c);
        // Only the counts are compared: the copy has entities of its own, so its tags must differ
        // from those of the face.
        EXPECT_EQ(nc, ne);
        int nv = 0, nw = 0, *v = nullptr, *w = nullptr;
        ASSERT_EQ(VX_FACE_ask_vertices(face, &nv, &v), 0);
        ASSERT_EQ(VX_FACE_ask_vertices(copy, &nw, &w), 0);
        take(nv, v);
        take(nw, w);
        EXPECT_EQ(nw, nv);
        // The last column holds the translation, half a metre along x. That is far more than the
        // size of either solid, so geometry shared with the copy would show in the box of the
        // original face.
        VX_TRANSF_sf_s shift{{{1, 0, 0, 0.5}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
        int t = 0;
        ASSERT_EQ(VX_TRANSF_create(&shift, &t), 0);
        ASSERT_EQ(VX_BODY_transform(sheet, t, 1e-8), 0);
        ASSERT_EQ(VX_TOPOL_find_box(face, &box), 0);
        for (int k = 0; k < 6; ++k) EXPECT_NEAR(box.coord[k], was.coord[k], 1e-12);
        EXPECT_EQ(fixtures::check_body(solid.body), "");
        // The transform is an entity of its own and has to be deleted along with the sheet, or one
        // would be left over from each pass.
        int del[2] = {sheet, t};
        EXPECT_EQ(VX_ENTITY_delete(2, del), 0);
      }
    }
  }
  int del[2] = {solids[0].body, solids[1].body};
  EXPECT_EQ(VX_ENTITY_delete(2, del), 0);
}

TEST(Bodies, TransformKeepsTags) {
  KernelBody b = fixtures::make_block(10, 10, 10);
  // Kept for the comparison below: the transform works in place, and the same tags in the same
  // order must name the moved faces.
  std::vector<int> before = faces_of(b.body);
  // Boxes found before the move are found again after it, not remembered.
  VX_BOX_s box{};
  ASSERT_EQ(VX_TOPOL_find_box(b.face("top"), &box), 0);
  ASSERT_EQ(VX_TOPOL_find_box(b.edge("top front"), &box), 0);
  ASSERT_EQ(VX_TOPOL_find_box(b.body, &box), 0);
  VX_TRANSF_sf_s m{{{1, 0, 0, 0.1}, {0, 1, 0, 0.2}, {0, 0, 1, 0.3}, {0, 0, 0, 1}}};
  int t = 0;
  ASSERT_EQ(VX_TRANSF_create(&m, &t), 0);
  VX_TOPOL_track_r_s tracking{};
  ASSERT_EQ(VX_BODY_transform_2(b.body, t, 1e-8, nullptr, &tracking), 0);
  VX_TOPOL_track_r_f(&tracking);
  EXPECT_EQ(faces_of(b.body), before);
  ASSERT_EQ(VX_TOPOL_find_box(b.face("top"), &box), 0);
  // The top lay at z = 0.010 and moves by 0.3, giving 0.31. A box remembered from before the move
  // would still say 0.010.
  EXPECT_NEAR(box.coord[2], 0.31, 1e-12);
  EXPECT_NEAR(box.coord[0], 0.1, 1e-12);
  ASSERT_EQ(VX_TOPOL_find_box(b.edge("top front"), &box), 0);
  EXPECT_NEAR(box.coord[1], 0.2, 1e-12);
  EXPECT_NEAR(box.coord[5], 0.31, 1e-12);
  EXPECT_EQ(fixtures::check_body(b.body), "");
  // Uniform scale about a point: 2x about the block's corner at (0.1, 0.2, 0.3).
  VX_TRANSF_sf_s s{{{2, 0, 0, -0.1}, {0, 2, 0, -0.2}, {0, 0, 2, -0.3}, {0, 0, 0, 1}}};
  int ts = 0;
  ASSERT_EQ(VX_TRANSF_create(&s, &ts), 0);
  ASSERT_EQ(VX_BODY_transform(b.body, ts, 1e-8), 0);
  ASSERT_EQ(VX_TOPOL_find_box(b.body, &box), 0);
  EXPECT_NEAR(box.coord[3] - box.coord[0], 0.02, 1e-12);
  // The second row is zero, so the matrix would flatten y and has no inverse. The creation is
  // refused, and bad is therefore not in the list of entities to delete.
  VX_TRANSF_sf_s singular{{{1, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  int bad = 0;
  EXPECT_EQ(VX_TRANSF_create(&singular, &bad), VX_ERROR_singular_transf);
  int del[3] = {b.body, t, ts};
  EXPECT_EQ(VX_ENTITY_delete(3, del), 0);
}

TEST(Bodies, SewSheetsIntoASolid) {
  // The six faces of a block as separate sheets sew back into a solid.
  KernelBody b = fixtures::make_block(10, 20, 30);
  std::vector<int> sheets;
  for (int f : faces_of(b.body)) {
    int s = 0, one[1] = {f};
    // Each sheet is a copy, so the block keeps its faces and is deleted on its own at the end.
    ASSERT_EQ(VX_FACE_make_sheet_body(1, one, &s), 0);
    sheets.push_back(s);
  }
  VX_BODY_sew_bodies_o_s opts = VX_BODY_sew_bodies_o_m;
  int ns = 0, nu = 0, np = 0;
  int *sewn = nullptr, *unsewn = nullptr;
  VX_TOPOL_array_s* problems = nullptr;
  // All three result lists belong to the caller, even when empty. Each problem also has an array
  // of its own, which has to be freed before the list that points to it.
  ASSERT_EQ(VX_BODY_sew_bodies(6, sheets.data(), 1e-6, &opts, &ns, &sewn, &nu, &unsewn, &np, &problems), 0);
  std::vector<int> s = take(ns, sewn);
  take(nu, unsewn);
  for (int i = 0; i < np; ++i) VX_MEMORY_free(problems[i].topols);
  VX_MEMORY_free(problems);
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(nu, 0);
  EXPECT_EQ(s[0], sheets[0]);  // the first input's tag names the result
  for (size_t i = 1; i < sheets.size(); ++i) EXPECT_FALSE(alive(sheets[i]));
  int type = 0;
  ASSERT_EQ(VX_BODY_ask_type(s[0], &type), 0);
  EXPECT_EQ(type, VX_BODY_type_solid_c);
  VX_mass_props_r_s mp{};
  VX_TOPOL_eval_mass_props_o_s mo = VX_TOPOL_eval_mass_props_o_m;
  ASSERT_EQ(VX_TOPOL_eval_mass_props(1, &s[0], 0.99, &mo, &mp), 0);
  // The sides of 10, 20 and 30 mm give 6e-6 cubic metres. Reaching the full volume shows that the
  // six sheets closed and that their normals agree.
  EXPECT_NEAR(mp.amount, 0.010 * 0.020 * 0.030, 1e-12);
  EXPECT_EQ(fixtures::check_body(s[0]), "");
  // Five of the six input tags died in the sewing, so only the block and the sewn body are left to
  // delete.
  int del[2] = {b.body, s[0]};
  EXPECT_EQ(VX_ENTITY_delete(2, del), 0);
}

TEST(Bodies, SewLeavesFarSheetsUnsewn) {
  VX_VECTOR_s sq[4] = {{0, 0, 0}, {0.01, 0, 0}, {0.01, 0.01, 0}, {0, 0.01, 0}};
  // The gap between the squares is 0.05 - 0.01 = 0.04 m, far beyond the tolerance of 1e-6, so
  // there is nothing to join.
  VX_VECTOR_s far[4] = {{0.05, 0, 0}, {0.06, 0, 0}, {0.06, 0.01, 0}, {0.05, 0.01, 0}};
  VX_AXIS2_sf_s fr = frame();
  int in[2] = {0, 0};
  ASSERT_EQ(VX_BODY_create_sheet_planar(4, sq, &fr, &in[0]), 0);
  ASSERT_EQ(VX_BODY_create_sheet_planar(4, far, &fr, &in[1]), 0);
  int ns = 0, nu = 0, np = 0;
  int *sewn = nullptr, *unsewn = nullptr;
  VX_TOPOL_array_s* problems = nullptr;
  // Finding nothing to sew is a success: the call returns 0 and lists both inputs as unsewn. Null
  // options are accepted.
  ASSERT_EQ(VX_BODY_sew_bodies(2, in, 1e-6, nullptr, &ns, &sewn, &nu, &unsewn, &np, &problems), 0);
  EXPECT_EQ(ns, 0);
  std::vector<int> u = take(nu, unsewn);
  VX_MEMORY_free(sewn);
  VX_MEMORY_free(problems);
  // Compared as sets, so the test does not depend on the order in which unsewn sheets are listed.
  EXPECT_EQ(std::set<int>(u.begin(), u.end()), (std::set<int>{in[0], in[1]}));
  EXPECT_EQ(VX_BODY_sew_bodies(2, in, -1.0, nullptr, &ns, &sewn, &nu, &unsewn, &np, &problems), VX_ERROR_bad_value);
  // Both inputs can still be deleted, which shows that neither the empty sewing nor the refused
  // tolerance consumed them.
  EXPECT_EQ(VX_ENTITY_delete(2, in), 0);
}

TEST(Entities, CopyIsIndependentAndDeleteKillsSubEntities) {
  KernelBody b = fixtures::make_block(10, 10, 10);
  int copy = 0;
  ASSERT_EQ(VX_ENTITY_copy(b.body, &copy), 0);
  std::vector<int> fa = faces_of(b.body), fc = faces_of(copy);
  ASSERT_EQ(fc.size(), fa.size());
  // No face tag of the copy may occur among the original's, or deleting one body would take faces
  // from the other.
  for (int f : fc) EXPECT_EQ(std::count(fa.begin(), fa.end(), f), 0);
  VX_BOX_s ba{}, bc{};
  ASSERT_EQ(VX_TOPOL_find_box(b.body, &ba), 0);
  ASSERT_EQ(VX_TOPOL_find_box(copy, &bc), 0);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(ba.coord[i], bc.coord[i], 1e-12);
  int part = 0, cls = 0;
  ASSERT_EQ(VX_ENTITY_ask_partition(copy, &part), 0);
  ASSERT_EQ(VX_ENTITY_ask_class(part, &cls), 0);
  EXPECT_EQ(cls, VX_CLASS_partition);
  // These tags have to be collected while the block is alive, because the queries need a living
  // body. After its deletion they show that face, edge and surface all died with it.
  int top = b.face("top"), edge = b.edge("top front"), surf = 0;
  ASSERT_EQ(VX_FACE_ask_surf(top, &surf), 0);
  remove(b.body);
  EXPECT_FALSE(alive(b.body));
  EXPECT_FALSE(alive(top));
  EXPECT_FALSE(alive(edge));
  EXPECT_FALSE(alive(surf));
  EXPECT_TRUE(alive(copy));
  int del[1] = {b.body};
  // Deleting a dead tag is reported as an error and not passed over, so a caller must drop the
  // tags of a body once it has deleted it.
  EXPECT_EQ(VX_ENTITY_delete(1, del), VX_ERROR_not_an_entity);
  // A face is no body: it cannot be deleted or copied alone.
  int face_only[1] = {fc[0]};
  EXPECT_EQ(VX_ENTITY_delete(1, face_only), VX_ERROR_wrong_class);
  int c2 = 0;
  EXPECT_EQ(VX_ENTITY_copy(fc[0], &c2), VX_ERROR_wrong_class);
  remove(copy);
}

TEST(Entities, PointsAndMinimumBodies) {
  VX_VECTOR_s at{0.1, 0.2, 0.3}, back{};
  int p = 0, body = 0, type = 0;
  ASSERT_EQ(VX_POINT_create(&at, &p), 0);
  ASSERT_EQ(VX_POINT_ask(p, &back), 0);
  // Doubles near 0.1 are about 1.4e-17 apart, so a tolerance of 1e-18 lets only the exact values
  // through: a point must be stored unchanged.
  EXPECT_VEC_NEAR(back, at, 0.0 + 1e-18);
  // A minimum body consists of a single vertex here, and the position is reached through it: body,
  // vertex, point.
  ASSERT_EQ(VX_POINT_make_minimum_body(p, &body), 0);
  ASSERT_EQ(VX_BODY_ask_type(body, &type), 0);
  EXPECT_EQ(type, VX_BODY_type_minimum_c);
  int n = 0;
  int* v = nullptr;
  ASSERT_EQ(VX_BODY_ask_vertices(body, &n, &v), 0);
  std::vector<int> vs = take(n, v);
  ASSERT_EQ(vs.size(), 1u);
  int vp = 0;
  ASSERT_EQ(VX_VERTEX_ask_point(vs[0], &vp), 0);
  ASSERT_EQ(VX_POINT_ask(vp, &back), 0);
  EXPECT_VEC_NEAR(back, at, 1e-18);
  int del[2] = {p, body};
  EXPECT_EQ(VX_ENTITY_delete(2, del), 0);
}

TEST(Bodies, EmbedSheetInSurface) {
  // A square in z = 0 embedded in a plane at the same place but another frame keeps its face tag.
  VX_VECTOR_s sq[4] = {{0, 0, 0}, {0.01, 0, 0}, {0.01, 0.01, 0}, {0, 0.01, 0}};
  VX_AXIS2_sf_s fr = frame();
  int sheet = 0, plane = 0;
  ASSERT_EQ(VX_BODY_create_sheet_planar(4, sq, &fr, &sheet), 0);
  int face = faces_of(sheet)[0];
  // The plane is the same but its frame is not: the origin is shifted within z = 0 and the
  // reference direction is y in place of x. This difference is what later shows whose surface the
  // face is on.
  VX_PLANE_sf_s pl{frame({0.003, 0.003, 0}, {0, 0, 1}, {0, 1, 0})};
  ASSERT_EQ(VX_PLANE_create(&pl, &plane), 0);
  int n = 0;
  int* changed = nullptr;
  ASSERT_EQ(VX_BODY_embed_in_surf(sheet, plane, 0.01, &n, &changed), 0);
  // The face is listed as changed although its tag is the same as before, since only the surface
  // beneath it was replaced.
  EXPECT_EQ(take(n, changed), std::vector<int>{face});
  int surf = 0;
  ASSERT_EQ(VX_FACE_ask_surf(face, &surf), 0);
  VX_PLANE_sf_s now{};
  ASSERT_EQ(VX_PLANE_ask(surf, &now), 0);
  // The reference direction y can come only from the new plane, as the sheet was made in the
  // default frame.
  EXPECT_VEC_NEAR(now.basis_set.ref_direction, (VX_VECTOR_s{0, 1, 0}), 1e-15);
  EXPECT_EQ(fixtures::check_body(sheet), "");
  VX_mass_props_r_s mp{};
  ASSERT_EQ(VX_TOPOL_eval_mass_props(1, &face, 0.99, nullptr, &mp), 0);
  // For a face the amount is its area, 0.01 * 0.01 = 1e-4 square metres; the new parametrization
  // must not change it.
  EXPECT_NEAR(mp.amount, 1e-4, 1e-12);
  int del[2] = {sheet, plane};
  EXPECT_EQ(VX_ENTITY_delete(2, del), 0);
}

}  // namespace

namespace {

TEST(Bodies, ImprintSplitsFacesAndKeepsTags) {
  // A cylinder standing through the top face of a block imprints a circle on it.
  KernelBody blk = fixtures::make_block(40, 40, 10);
  // The placement is in millimetres. The cylinder starts at z = 5 and is 20 high, so it reaches
  // 25: it crosses the top face at 10 and ends inside the block, leaving the bottom face alone.
  fixtures::Placement at;
  at.origin[0] = 20;
  at.origin[1] = 20;
  at.origin[2] = 5;
  KernelBody cyl = fixtures::make_cylinder(5, 20, fixtures::kMillimetre, at);
  const int top = blk.face("top"), bottom = blk.face("bottom");
  std::vector<int> cyl_faces = faces_of(cyl.body);
  int mark = 0;
  // The mark must be set before the imprint, as going back to it later is what undoes the new
  // edges and faces.
  ASSERT_EQ(VX_MARK_create(&mark), 0);
  VX_BODY_imprint_body_o_s opts = VX_BODY_imprint_body_o_m;
  VX_imprint_r_s r{};
  ASSERT_EQ(VX_BODY_imprint_body(blk.body, cyl.body, &opts, &r), 0);
  // The number of edges is left open, because the circle may come as one edge or in several arcs.
  ASSERT_GE(r.n_target_edges, 1);
  EXPECT_EQ(r.n_tool_edges, 0);
  // The new edges lie on the circle of radius 5 mm about (20, 20) in the top face.
  for (int i = 0; i < r.n_target_edges; ++i) {
    int curve = 0, cls = 0;
    VX_VECTOR_s ends[2];
    VX_INTERVAL_s iv{};
    logical sense = true;
    ASSERT_EQ(VX_EDGE_ask_geometry(r.target_edges[i], true, &curve, &cls, ends, &iv, &sense), 0);
    VX_VECTOR_s p[1];
    // The middle of the interval is tested, not the ends, since it lies on the edge whether the
    // edge is a full circle or an arc.
    ASSERT_EQ(VX_CURVE_eval(curve, 0.5 * (iv.low + iv.high), 0, p), 0);
    EXPECT_NEAR(std::hypot(p[0].x - 0.02, p[0].y - 0.02), 0.005, 1e-7);
    EXPECT_NEAR(p[0].z, 0.010, 1e-7);
  }
  VX_imprint_r_f(&r);
  // Splitting the top into a ring and a disc adds one face to the six.
  EXPECT_EQ(faces_of(blk.body).size(), 7u);
  // The top face now has a hole; the disc cut out of it is trimmed by the circle.
  int disc = 0, holed = 0;
  for (int f : faces_of(blk.body)) {
    int n = 0;
    int* loops = nullptr;
    ASSERT_EQ(VX_FACE_ask_loops(f, &n, &loops), 0);
    std::vector<int> l = take(n, loops);
    VX_UVBOX_s box{};
    logical is_box = true;
    ASSERT_EQ(VX_FACE_is_uvbox(f, &is_box, &box), 0);
    // Two loops identify the holed face. Among the others, only the disc is not bounded by its
    // parameter box, as the untouched faces are rectangles; so neither face is found by its
    // position in the list.
    if (l.size() == 2) {
      holed = f;
      int t0 = 0, t1 = 0;
      ASSERT_EQ(VX_LOOP_ask_type(l[0], &t0), 0);
      ASSERT_EQ(VX_LOOP_ask_type(l[1], &t1), 0);
      EXPECT_EQ(t0, VX_LOOP_type_outer_c);
      EXPECT_EQ(t1, VX_LOOP_type_inner_c);
      EXPECT_FALSE(is_box);
    } else if (!is_box) {
      disc = f;
      // The box is filled in even when is_box is false. For the disc it spans the diameter, 2 * 5
      // = 10 mm, both ways.
      EXPECT_NEAR(box.param[2] - box.param[0], 0.010, 1e-7);
      EXPECT_NEAR(box.param[3] - box.param[1], 0.010, 1e-7);
    }
  }
  EXPECT_NE(disc, 0);
  EXPECT_NE(holed, 0);
  // As a sheet of its own the holed face has two laminar loops: the square and the circle.
  int holed_sheet = 0;
  ASSERT_EQ(VX_FACE_make_sheet_body(1, &holed, &holed_sheet), 0);
  int n_loops = 0;
  VX_EDGE_array_s* loops = nullptr;
  ASSERT_EQ(VX_BODY_find_laminar_edges(holed_sheet, &n_loops, &loops), 0);
  ASSERT_EQ(n_loops, 2);
  // The order of the loops is not relied on. The larger count must be the square's 4; the circle's
  // is not fixed, for the same reason as above.
  std::multiset<int> sizes{loops[0].n_edges, loops[1].n_edges};
  EXPECT_EQ(*sizes.rbegin(), 4);
  for (int i = 0; i < n_loops; ++i) VX_MEMORY_free(loops[i].edges);
  VX_MEMORY_free(loops);
  remove(holed_sheet);
  EXPECT_TRUE(alive(top));     // one piece of the split face keeps its tag
  EXPECT_TRUE(alive(bottom));  // a face the imprint did not touch is unchanged
  EXPECT_EQ(fixtures::check_body(blk.body), "");
  EXPECT_EQ(faces_of(cyl.body), cyl_faces);  // the tool stays as it was
  VX_mass_props_r_s mp{};
  ASSERT_EQ(VX_TOPOL_eval_mass_props(1, &blk.body, 0.99, nullptr, &mp), 0);
  // An imprint draws on the faces and removes nothing, so the volume stays 0.04 * 0.04 * 0.01 =
  // 1.6e-5.
  EXPECT_NEAR(mp.amount, 0.04 * 0.04 * 0.01, 1e-12);
  // Rolling back forgets the new edges and faces.
  ASSERT_EQ(VX_MARK_goto(mark), 0);
  // Back to six faces, as before the imprint. The block's own tag remains valid through the
  // rollback and is deleted at the end.
  EXPECT_EQ(faces_of(blk.body).size(), 6u);
  ASSERT_EQ(VX_MARK_delete(mark), 0);
  EXPECT_EQ(VX_BODY_imprint_body(blk.body, blk.body, &opts, &r), VX_ERROR_target_is_tool);
  int del[2] = {blk.body, cyl.body};
  EXPECT_EQ(VX_ENTITY_delete(2, del), 0);
}

}  // namespace

namespace {

TEST(Bodies, SmallQueriesAgree) {
  KernelBody b = fixtures::make_block(10, 20, 30);
  const int edge = b.edge("top front");
  int n = 0;
  int* arr = nullptr;
  ASSERT_EQ(VX_EDGE_ask_fins(edge, &n, &arr), 0);
  std::vector<int> fins = take(n, arr);
  ASSERT_EQ(fins.size(), 2u);
  int first = 0, e = 0, curve = 0, fin_curve = 0, cls = 0;
  ASSERT_EQ(VX_EDGE_ask_first_fin(edge, &first), 0);
  // The shortcut for the first fin must agree with the order of the full list.
  EXPECT_EQ(first, fins[0]);
  ASSERT_EQ(VX_FIN_ask_edge(fins[1], &e), 0);
  EXPECT_EQ(e, edge);
  logical sense = false;
  ASSERT_EQ(VX_EDGE_ask_oriented_curve(edge, &curve, &sense), 0);
  EXPECT_TRUE(sense);
  ASSERT_EQ(VX_EDGE_ask_curve(edge, &e), 0);
  EXPECT_EQ(e, curve);
  ASSERT_EQ(VX_FIN_ask_curve(fins[0], &fin_curve), 0);
  // These fins have no curve of their own: asking a fin gives the very entity that the edge
  // reports.
  EXPECT_EQ(fin_curve, curve);
  VX_INTERVAL_s a{}, g{};
  VX_VECTOR_s ends[2];
  ASSERT_EQ(VX_EDGE_find_interval(edge, &a), 0);
  ASSERT_EQ(VX_EDGE_ask_geometry(edge, true, &curve, &cls, ends, &g, &sense), 0);
  // Exact equality is meant: both calls must give the same stored interval, not merely close
  // values.
  EXPECT_EQ(a.low, g.low);
  EXPECT_EQ(a.high, g.high);
  // The edge runs along x, the block's first size of 10 mm, and a line's parameter is its length.
  EXPECT_NEAR(a.high - a.low, 0.010, 1e-15);
  double prec = 0;
  ASSERT_EQ(VX_EDGE_ask_precision(edge, &prec), 0);
  EXPECT_LE(prec, 1e-6);
  // Every corner of a block has three faces; an edge's vertices are corners.
  int vs[2];
  ASSERT_EQ(VX_EDGE_ask_vertices(edge, vs), 0);
  // Either end would do, since both are corners where top and front meet a third face.
  ASSERT_EQ(VX_VERTEX_ask_faces(vs[0], &n, &arr), 0);
  std::vector<int> vf = take(n, arr);
  EXPECT_EQ(vf.size(), 3u);
  EXPECT_EQ(std::count(vf.begin(), vf.end(), b.face("top")), 1);
  EXPECT_EQ(std::count(vf.begin(), vf.end(), b.face("front")), 1);
  ASSERT_EQ(VX_FACE_ask_vertices(b.face("top"), &n, &arr), 0);
  EXPECT_EQ(take(n, arr).size(), 4u);
  ASSERT_EQ(VX_FACE_ask_edges(b.face("top"), &n, &arr), 0);
  EXPECT_EQ(take(n, arr).size(), 4u);
  // Class tokens of every kind of entity.
  int loop = 0, point = 0;
  ASSERT_EQ(VX_FIN_ask_loop(fins[0], &loop), 0);
  ASSERT_EQ(VX_VERTEX_ask_point(vs[0], &point), 0);
  // The pairs reuse tags found by the queries above, so this also checks that each of those
  // queries returned an entity of the expected kind.
  const std::pair<int, int> classes[] = {{b.face("top"), VX_CLASS_face}, {edge, VX_CLASS_edge},
                                         {vs[0], VX_CLASS_vertex},       {fins[0], VX_CLASS_fin},
                                         {loop, VX_CLASS_loop},          {curve, VX_CLASS_line},
                                         {point, VX_CLASS_point},        {b.body, VX_CLASS_body}};
  for (const auto& [tag, want] : classes) {
    ASSERT_EQ(VX_ENTITY_ask_class(tag, &cls), 0);
    EXPECT_EQ(cls, want) << tag;
  }
  // Sub-entity queries on the wrong class.
  EXPECT_EQ(VX_EDGE_ask_fins(b.face("top"), &n, &arr), VX_ERROR_wrong_class);
  // A refused query also resets its outputs to zero and null, so a caller that frees the array
  // regardless does not free an old one again.
  EXPECT_EQ(n, 0);
  EXPECT_EQ(arr, nullptr);
  EXPECT_EQ(VX_FIN_ask_loop(edge, &loop), VX_ERROR_wrong_class);
  EXPECT_EQ(VX_BODY_ask_faces(b.face("top"), &n, &arr), VX_ERROR_wrong_class);
  remove(b.body);
}

}  // namespace

namespace {

TEST(Faces, ExtremePointInsideACurvedFace) {
  // The bump of a bicubic patch with its inner poles raised by h peaks at the
  // middle: z = h (3/4)^2.
  KernelBody s = fixtures::make_bspline_sheet(50, 10);
  // The peak lies inside the face, not on an edge or vertex, so looking at the boundary alone
  // would miss it. x and y break no tie, as the top of the bump is a single point.
  VX_VECTOR_s up{0, 0, 1}, x{1, 0, 0}, y{0, 1, 0}, p{};
  ASSERT_EQ(VX_FACE_find_extreme(s.face("surface"), &up, &x, &y, &p), 0);
  // At the middle the four cubic weights are 1/8, 3/8, 3/8 and 1/8. The two inner ones sum to 3/4
  // in each direction, which gives 0.5625 of the 10 mm, or 5.625 mm.
  EXPECT_VEC_NEAR(p, (VX_VECTOR_s{0.025, 0.025, 0.010 * 0.5625}), 1e-9);
  remove(s.body);
}

}  // namespace
