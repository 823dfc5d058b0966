#pragma once
// A millimetre work part for the surface construction tests, with planar
// sheets, straight kernel B-curves and the part entities of kernel faces
// and edges; the kernel geometry a test makes goes at tear-down.

#include <gtest/gtest.h>

#include <vector>

#include "datum_fixtures.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "numerics/scale.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace surface_math_tests {

using Point = std::vector<double>;

class SurfaceMathPart : public fixtures::MillimetrePart {
 protected:
  void TearDown() override {
    scratch.clear();
    fixtures::MillimetrePart::TearDown();
  }
  // A kernel B-curve of degree 1 from a to b (part units).
  int Line(const Point& a, const Point& b) {
    double vertices[6] = {a[0], a[1], a[2], b[0], b[1], b[2]};
    for (double& x : vertices) x *= pxsfac[0];
    int mult[2] = {2, 2};
    double knots[2] = {0, 1};
    const VX_BCURVE_sf_s sf{1, 2, 3, false, vertices, VX_BCURVE_form_unset_c, 2, mult, knots, VX_knot_unset_c,
                            false, false, VX_self_int_unset_c};
    int line = 0;
    EXPECT_EQ(VX_BCURVE_create(&sf, &line), 0);
    scratch.emplace_back(line);
    return line;
  }
  // A planar sheet bounded by the points (part units, on z = 0 or above);
  // its face, and its body in body_out when asked.
  int PlanarSheet(const std::vector<Point>& points, int* body_out = nullptr) {
    std::vector<VX_VECTOR_s> v;
    for (const Point& p : points) v.push_back(VX_VECTOR_s{p[0] * pxsfac[0], p[1] * pxsfac[0], p[2] * pxsfac[0]});
    const VX_AXIS2_sf_s basis{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    int body = 0;
    EXPECT_EQ(VX_BODY_create_sheet_planar(static_cast<int>(v.size()), v.data(), &basis, &body), 0);
    scratch.emplace_back(body);
    if (body_out) *body_out = body;
    return FirstFace(body);
  }
  static int FirstFace(int body) {
    int n = 0;
    int* faces = nullptr;
    EXPECT_EQ(VX_BODY_ask_faces(body, &n, &faces), 0);
    const int face = n ? faces[0] : 0;
    VX_MEMORY_free(faces);
    return face;
  }
  // Part entities of a kernel face and its edges: the face's entity, and the
  // first edge's in first_edge when asked.
  tag_t Entities(int face, tag_t* first_edge = nullptr) {
    tag_t entity = 0;
    EXPECT_EQ(ES_create_solid_entity(part, static_cast<tag_t>(face), RM_solid_face, &entity), 0);
    int n = 0;
    int* edges = nullptr;
    EXPECT_EQ(VX_FACE_ask_edges(face, &n, &edges), 0);
    for (int i = 0; i < n; ++i) {
      tag_t e = 0;
      EXPECT_EQ(ES_create_solid_entity(part, static_cast<tag_t>(edges[i]), RM_solid_edge, &e), 0);
      if (i == 0 && first_edge) *first_edge = e;
    }
    VX_MEMORY_free(edges);
    return entity;
  }
  std::vector<Vorn::ScratchEntity> scratch;
};

}  // namespace surface_math_tests
