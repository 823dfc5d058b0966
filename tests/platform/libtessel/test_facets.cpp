// Facet bodies: meshing kernel bodies into part entities.

#include <gtest/gtest.h>

#include <cmath>

#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "foundry/memory.h"
#include "kernel_fixtures.h"
#include "tessel/facet.h"
#include "vxengine/vx.h"
#include "vxengine/vx_platform.h"

namespace {

// Meshes a 10 x 20 x 30 block, checks the entity and its counts, then makes the same call with a
// bad body and a bad part. Those refusals come last because they overwrite the facets tag that the
// earlier checks use.
TEST(FacetBody, MeshesEveryFaceOfABodyIntoAPartEntity) {
  tag_t part = 0;
  ASSERT_EQ(PART_create("facets", PART_units_millimetres, &part), 0);
  // The count is taken before the block is made, so that the clean-up at the end starts from this
  // test's own bodies.
  const size_t first = fixtures::kernel_bodies_made();
  const fixtures::KernelBody block = fixtures::make_block(10, 20, 30);
  // Counted after the block exists, so the block's own entities are in the figure and only what
  // meshing adds could change it.
  const int before = VXP_entity_count();
  Vorn::Facet::Parameters p;
  FACET_ask_faceting_parms(&p);
  EXPECT_EQ(p.vertexNormals, 1);
  p.distanceToleranceOn = 1;
  p.distanceTolerance = 1e-4;
  tag_t facets = 0;
  ASSERT_EQ(FACET_facet_kernvex_body(part, block.body, "", &p, &facets), 0);
  EXPECT_TRUE(FACET_is_tq_body(facets));
  EXPECT_EQ(RM_ask_entity_type(facets), RM_type_facet);
  int faces = 0, vertices = 0, triangles = 0;
  ASSERT_TRUE(FACET_ask_mesh_sizes(facets, &faces, &vertices, &triangles));
  // Each of the six rectangles needs at least two triangles and four vertices of its own: 6 x 2 =
  // 12 and 6 x 4 = 24. The last two are lower bounds, so a finer mesh also passes.
  EXPECT_EQ(faces, 6);
  EXPECT_GE(triangles, 12);
  EXPECT_GE(vertices, 24);  // faces share no vertices
  // The kernel body is meshed through a copy: nothing new is left in the kernel.
  EXPECT_EQ(VXP_entity_count(), before);

  // A face tag is not accepted in place of its body. The output still holds the good tag from the
  // first call, so the zero on the next line shows that a refusal clears it.
  EXPECT_EQ(FACET_facet_kernvex_body(part, block.face("top"), "", &p, &facets), FACET_ERR_not_body);
  EXPECT_EQ(facets, 0u);
  EXPECT_EQ(FACET_facet_kernvex_body(0, block.body, "", &p, &facets), FACET_ERR_bad_part);
  EXPECT_FALSE(FACET_is_tq_body(part));
  fixtures::delete_kernel_bodies(first);
}

// Both conditions are tried separately: a facet body has the facet type but is no face, and a
// solid face is a face but not of the facet type. Only the entity with both passes.
TEST(FacetBody, OnlyAFacetFaceEntityIsASubbody) {
  tag_t part = 0;
  ASSERT_EQ(PART_create("facet_faces", PART_units_millimetres, &part), 0);
  // RM_create_entity below is given no part, unlike the other two creating calls, so the work part
  // is set first.
  ASSERT_EQ(CONTEXT_set_work_part(part), 0);
  const size_t first = fixtures::kernel_bodies_made();
  const fixtures::KernelBody block = fixtures::make_block(10, 20, 30);
  tag_t facets = 0, face = 0, facet_face = 0;
  // Null parameters are accepted here, so a caller need not fill in a parameter block.
  ASSERT_EQ(FACET_facet_kernvex_body(part, block.body, "", nullptr, &facets), 0);
  ASSERT_EQ(ES_create_solid_entity(part, static_cast<tag_t>(block.face("top")), RM_solid_face, &face), 0);
  ASSERT_EQ(RM_create_entity(RM_type_facet, FACET_subtype_face, &facet_face), 0);
  EXPECT_FALSE(FACET_is_subbody(facets));
  EXPECT_FALSE(FACET_is_subbody(face));
  EXPECT_FALSE(FACET_is_subbody(part));
  EXPECT_FALSE(FACET_is_subbody(0));
  EXPECT_TRUE(FACET_is_subbody(facet_face));
  fixtures::delete_kernel_bodies(first);
}

// Every facet of a block read back through the queries: vertices on the
// block's faces, unit vertex normals pointing out of it, indices matching the
// vertex table; bad tags and indices are refused and leave outputs alone.
TEST(FacetBody, QueriesReadFacetsVerticesAndNormals) {
  tag_t part = 0;
  ASSERT_EQ(PART_create("facet_queries", PART_units_millimetres, &part), 0);
  const size_t first = fixtures::kernel_bodies_made();
  const fixtures::KernelBody block = fixtures::make_block(10, 20, 30);
  tag_t facets = 0;
  ASSERT_EQ(FACET_facet_kernvex_body(part, block.body, "", nullptr, &facets), 0);
  const tag_t model = FACET_ask_model_of_topol(facets);
  EXPECT_EQ(model, facets);
  const int nf = FACET_ask_number_of_facets(facets);
  // Despite its name this is the number of vertices, not the highest index: valid indices run from
  // 0 to nv - 1, and nv itself is refused further down.
  const int nv = FACET_ask_max_vertex_index(model);
  int faces = 0, vertices = 0, triangles = 0;
  ASSERT_TRUE(FACET_ask_mesh_sizes(facets, &faces, &vertices, &triangles));
  EXPECT_EQ(nf, triangles);
  EXPECT_EQ(nv, vertices);
  EXPECT_EQ(FACET_ask_max_vertex_index(facets), nv);
  // The part is in millimetres but facet coordinates come back in metres, so the side of 10 reads
  // as 0.010.
  const double size[3] = {0.010, 0.020, 0.030};  // kernel units
  for (int i = 0; i < nf; ++i) {
    SCOPED_TRACE(i);
    int idx[3] = {-1, -1, -1};
    // This query returns how many indices it wrote, not a status: 3 for a triangle and 0 when
    // refused.
    ASSERT_EQ(FACET_ask_vertex_indices_of_fct(facets, i, idx), 3);
    // Three xyz triples, one for each corner: coordinate c of corner k is at 3 * k + c.
    double v[9], n[9];
    ASSERT_EQ(FACET_ask_vertices_of_facet(facets, i, v), 0);
    ASSERT_EQ(FACET_ask_normals_of_facet(facets, i, n), 0);
    for (int k = 0; k < 3; ++k) {
      double p[3];
      ASSERT_EQ(FACET_ask_vertex_of_index(model, idx[k], p), 0);
      for (int c = 0; c < 3; ++c) EXPECT_DOUBLE_EQ(p[c], v[3 * k + c]);
      EXPECT_NEAR(std::hypot(n[3 * k], n[3 * k + 1], n[3 * k + 2]), 1.0, 1e-12);
      // The normal's axis is the one the vertex sits at a bound of, and it
      // points away from the block's centre.
      int axis = 0;
      for (int c = 1; c < 3; ++c)
        if (std::fabs(n[3 * k + c]) > std::fabs(n[3 * k + axis])) axis = c;
      const double at = v[3 * k + axis];
      EXPECT_TRUE(std::fabs(at) < 1e-12 || std::fabs(at - size[axis]) < 1e-12);
      // On the face at z = 0.030 the normal is +1 and the product is 1 x (0.030 - 0.015) > 0; at z
      // = 0 it is -1 x (0 - 0.015) > 0. An inward normal would make either one negative.
      EXPECT_GT(n[3 * k + axis] * (at - 0.5 * size[axis]), 0.0);
    }
  }
  // The query allocates this array and the caller releases it with SM_free. Comparing the last
  // vertex shows that the array runs to the end of the table in index order.
  double* all = nullptr;
  ASSERT_EQ(FACET_ask_vertices_of_topology(model, &all, true), nv);
  ASSERT_NE(all, nullptr);
  double last[3];
  ASSERT_EQ(FACET_ask_vertex_of_index(model, nv - 1, last), 0);
  for (int c = 0; c < 3; ++c) EXPECT_DOUBLE_EQ(all[3 * (nv - 1) + c], last[c]);
  SM_free(all);

  // The sevens are marks: if a refused query wrote anything to the first element, the checks below
  // would see it.
  double keep[9] = {7, 7, 7, 7, 7, 7, 7, 7, 7};
  int keepIdx[3] = {7, 7, 7};
  EXPECT_EQ(FACET_ask_vertices_of_facet(facets, nf, keep), FACET_ERR_bad_index);
  EXPECT_EQ(FACET_ask_normals_of_facet(facets, -1, keep), FACET_ERR_bad_index);
  EXPECT_EQ(FACET_ask_vertex_of_index(model, nv, keep), FACET_ERR_bad_index);
  EXPECT_EQ(FACET_ask_vertex_indices_of_fct(facets, nf, keepIdx), 0);
  EXPECT_EQ(keep[0], 7.0);
  EXPECT_EQ(keepIdx[0], 7);
  EXPECT_EQ(FACET_ask_vertices_of_facet(part, 0, keep), FACET_ERR_not_body);
  EXPECT_EQ(FACET_ask_number_of_facets(part), -1);
  EXPECT_EQ(FACET_ask_max_vertex_index(0), -1);
  EXPECT_EQ(FACET_ask_model_of_topol(part), 0u);
  // Starts non-null on purpose. Unlike the fixed-size outputs above, this pointer is set to null
  // on refusal, so a caller is not left with a stale address.
  double* none = keep;
  EXPECT_EQ(FACET_ask_vertices_of_topology(part, &none, true), -1);
  EXPECT_EQ(none, nullptr);
  fixtures::delete_kernel_bodies(first);
}

}  // namespace
