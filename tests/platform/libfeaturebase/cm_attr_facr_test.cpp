// The feature core's face-label and split-face attribute definitions: made
// once by name, found again, and hung on faces only.

#include <gtest/gtest.h>

#include "featurebase/cm_attr_facr.h"
#include "kernel_fixtures.h"
#include "vxengine/vx.h"
#include "vxengine/vx_attrib.h"

namespace {

TEST(CmAttrFacr, DefinitionsFoundOrMadeByName) {
  const int facr = CM_ATTR_ask_facr_attribute(), splt = CM_ATTR_ask_splt_attribute();
  ASSERT_NE(facr, 0);
  ASSERT_NE(splt, 0);
  EXPECT_NE(facr, splt);
  EXPECT_EQ(CM_ATTR_ask_facr_attribute(), facr);
  EXPECT_EQ(CM_ATTR_ask_splt_attribute(), splt);
  int found = 0;
  ASSERT_EQ(VX_ATTDEF_find("CM_face_reference", &found), 0);
  EXPECT_EQ(found, facr);
  const size_t first = fixtures::kernel_bodies_made();
  const fixtures::KernelBody block = fixtures::make_block(10, 10, 10);
  int attrib = 0;
  EXPECT_EQ(VX_ATTRIB_create_empty(block.face("top"), splt, &attrib), 0);
  EXPECT_EQ(VX_ATTRIB_create_empty(block.edge("top front"), facr, &attrib), VX_ERROR_wrong_class);
  fixtures::delete_kernel_bodies(first);
}

}  // namespace
