// Facet bodies, display tolerances and temporary graphics.

#include <gtest/gtest.h>

#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "kernel_fixtures.h"
#include "visual/facet.h"
#include "visual/temp_display.h"
#include "visual/tolerances.h"
#include "vxengine/vx.h"
#include "vxengine/vx_platform.h"

namespace {

// A block is the test body because its mesh can be counted by hand. The later calls reuse the same
// output variable with bad input, to show what a refusal leaves in it.
TEST(FacetBody, MeshesEveryFaceOfABodyIntoAPartEntity) {
  tag_t part = 0;
  ASSERT_EQ(PART_create("facets", PART_units_millimetres, &part), 0);
  // Marks where this test's kernel bodies start, so that the deletion at the end can begin from
  // there.
  const size_t first = fixtures::kernel_bodies_made();
  const fixtures::KernelBody block = fixtures::make_block(10, 20, 30);
  // Counted after the block is made and before it is faceted, so a difference later can only come
  // from the faceting calls.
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
  EXPECT_EQ(faces, 6);
  // Six rectangular faces need at least two triangles each, 6 * 2 = 12.
  EXPECT_GE(triangles, 12);
  // Four corners for each of six faces give 24; with shared vertices a block could do with 8.
  EXPECT_GE(vertices, 24);  // faces share no vertices
  // The kernel body is meshed through a copy: nothing new is left in the kernel.
  EXPECT_EQ(VXP_entity_count(), before);

  // A face tag is a valid kernel tag but no body. The variable still holds the mesh from the
  // successful call, so the zero expected next proves that a refusal clears it.
  EXPECT_EQ(FACET_facet_kernvex_body(part, block.face("top"), "", &p, &facets), FACET_ERR_not_body);
  EXPECT_EQ(facets, 0u);
  EXPECT_EQ(FACET_facet_kernvex_body(0, block.body, "", &p, &facets), FACET_ERR_bad_part);
  EXPECT_FALSE(FACET_is_tq_body(part));
  fixtures::delete_kernel_bodies(first);
}

TEST(FacetBody, OnlyAFacetFaceEntityIsASubbody) {
  tag_t part = 0;
  ASSERT_EQ(PART_create("facet_faces", PART_units_millimetres, &part), 0);
  ASSERT_EQ(CONTEXT_set_work_part(part), 0);
  const size_t first = fixtures::kernel_bodies_made();
  const fixtures::KernelBody block = fixtures::make_block(10, 20, 30);
  tag_t facets = 0, face = 0, facet_face = 0;
  // Null parameters are accepted here.
  ASSERT_EQ(FACET_facet_kernvex_body(part, block.body, "", nullptr, &facets), 0);
  ASSERT_EQ(ES_create_solid_entity(part, static_cast<tag_t>(block.face("top")), RM_solid_face, &face), 0);
  ASSERT_EQ(RM_create_entity(RM_type_facet, FACET_subtype_face, &facet_face), 0);
  // A whole facet body has the facet type too, so the type alone does not make a subbody; the face
  // subtype has to match as well.
  EXPECT_FALSE(FACET_is_subbody(facets));
  // This one is a face, but of the solid type, so being a face is not enough either.
  EXPECT_FALSE(FACET_is_subbody(face));
  EXPECT_FALSE(FACET_is_subbody(part));
  EXPECT_FALSE(FACET_is_subbody(0));
  EXPECT_TRUE(FACET_is_subbody(facet_face));
  fixtures::delete_kernel_bodies(first);
}

TEST(DisplayTolerances, StartValuesSettableAndPositive) {
  DISPLAY_TEST_reset_tolerances();
  double a[4] = {-1, -1, -1, -1};
  DISPLAY_get_analysis_tol(1, a);
  EXPECT_DOUBLE_EQ(a[2], 15.0);
  // Index 7 must leave the array alone, which the -1 values make visible.
  double kept[4] = {-1, -1, -1, -1};
  DISPLAY_get_analysis_tol(7, kept);
  EXPECT_DOUBLE_EQ(kept[0], -1.0);
  const double mine[4] = {0.2, 0.3, 10, 1e-6};
  EXPECT_TRUE(DISPLAY_TEST_set_analysis_tol(1, mine));
  // The second value is zero, and a tolerance has to be positive, so the call returns false and
  // the values set before stay.
  const double bad[4] = {0.2, 0, 10, 1};
  EXPECT_FALSE(DISPLAY_TEST_set_analysis_tol(1, bad));
  DISPLAY_get_analysis_tol(1, a);
  EXPECT_DOUBLE_EQ(a[3], 1e-6);
  double s[3] = {0, 0, 0};
  DISPLAY_ask_shaded_tol(s);
  EXPECT_DOUBLE_EQ(s[1], 0.01);
  DISPLAY_TEST_reset_tolerances();
}

TEST(TempDisplay, LabelsProtectionAndErase) {
  DSS_TEMP_TEST_reset();
  const DSS_TEMP_view_spec_t all = DSS_TEMP_get_view_spec_from_opt(-3);
  EXPECT_EQ(all.option, -3);
  const double p[3] = {0, 0, 0}, d[3] = {0, 0, 1};
  const int label = DSS_TEMP_new_label();
  DSS_TEMP_set_protect_status(true);
  DSS_TEMP_display_simple_conehead(&all, 4, p, d, 1);
  DSS_TEMP_set_protect_status(false);
  DSS_TEMP_end_label();
  // Drawn after the label has ended and with protection off, so the erase below takes the markers
  // and leaves the head.
  DSS_TEMP_display_markers(-1, 3, 2, 3, 1, p);
  ASSERT_EQ(DSS_TEMP_TEST_ask_items().size(), 2u);
  EXPECT_EQ(DSS_TEMP_TEST_ask_items()[0].label, label);
  DSS_TEMP_erase_temp_display(0);
  ASSERT_EQ(DSS_TEMP_TEST_ask_items().size(), 1u);  // the protected head stays
  // The matching label alone does not remove a protected item; the last argument has to be true,
  // as in the second call.
  DSS_TEMP_delete_by_label(&all, label, false);
  EXPECT_EQ(DSS_TEMP_TEST_ask_items().size(), 1u);
  DSS_TEMP_delete_by_label(&all, label, true);
  EXPECT_TRUE(DSS_TEMP_TEST_ask_items().empty());
}

}  // namespace
