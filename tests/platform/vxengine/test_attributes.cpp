// Attribute queries: the first attribute of a definition on an entity.

#include <gtest/gtest.h>

#include "vx_test_util.h"
#include "vxengine/vx.h"
#include "vxengine/vx_attrib.h"

namespace attributestest {

using vxtest::frame;

// The definition admits edges only and has a single int field. The struct points at the two local
// constants, which therefore have to live until the create call returns.
int definition(const char* name) {
  const int owner = VX_CLASS_edge, field = VX_ATTRIB_field_int_c;
  const VX_ATTDEF_sf_s sf{name, VX_ATTDEF_class_simple_c, 1, &owner, 1, &field};
  int attdef = 0;
  EXPECT_EQ(VX_ATTDEF_create(&sf, &attdef), 0);
  return attdef;
}

TEST(Attributes, FirstOfADefinitionInCreationOrder) {
  int block = 0;
  const VX_AXIS2_sf_s at = frame();
  ASSERT_EQ(VX_BODY_create_solid_block(0.1, 0.06, 0.04, &at, &block), 0);
  int n = 0, *edges = nullptr;
  ASSERT_EQ(VX_BODY_ask_edges(block, &n, &edges), 0);
  ASSERT_GE(n, 2);
  // The two tags are copied out before the array that holds them is freed.
  const int edge = edges[0], other = edges[1];
  VX_MEMORY_free(edges);
  const int mine = definition("attributes test first"), theirs = definition("attributes test other");

  // Starts at -1 so that a 0 afterwards must have been written by the call: having no attribute is
  // a success with answer 0, not an error.
  int first = -1;
  ASSERT_EQ(VX_ENTITY_ask_first_attrib(edge, mine, &first), 0);
  EXPECT_EQ(first, 0) << "none yet";
  int a = 0, b = 0, c = 0;
  // The other definition's attribute comes first on purpose. An answer that ignored the definition
  // would be a, not b.
  ASSERT_EQ(VX_ATTRIB_create_empty(edge, theirs, &a), 0);
  ASSERT_EQ(VX_ATTRIB_create_empty(edge, mine, &b), 0);
  ASSERT_EQ(VX_ATTRIB_create_empty(edge, mine, &c), 0);
  ASSERT_EQ(VX_ENTITY_ask_first_attrib(edge, mine, &first), 0);
  EXPECT_EQ(first, b) << "the first of its own definition, not the first of all";
  ASSERT_EQ(VX_ENTITY_ask_first_attrib(edge, theirs, &first), 0);
  EXPECT_EQ(first, a);
  ASSERT_EQ(VX_ENTITY_ask_first_attrib(other, mine, &first), 0);
  EXPECT_EQ(first, 0) << "another edge carries none";

  // A definition or an entity that is none is refused, the answer zeroed.
  first = -1;
  EXPECT_NE(VX_ENTITY_ask_first_attrib(edge, 0, &first), 0);
  EXPECT_EQ(first, 0);
  EXPECT_NE(VX_ENTITY_ask_first_attrib(edge, mine, nullptr), 0);
  // Deleting the block cleans up and also turns the edge's tag into one that names nothing, for
  // the last check.
  ASSERT_EQ(VX_ENTITY_delete(1, &block), 0);
  EXPECT_NE(VX_ENTITY_ask_first_attrib(edge, mine, &first), 0) << "the edge went with its body";
}

}  // namespace attributestest
