// The datum coordinate system builder of the substitute alone: its frame and
// a commit without the datum library's feature service.

#include <gtest/gtest.h>

#include "docshape/datum_csys_builder.h"
#include "document/es.h"
#include "document/part.h"
#include "section_fixtures.h"

namespace {

using CsysBuilderAlone = section_tests::BlockPart;

TEST_F(CsysBuilderAlone, CommitWithoutAFeatureServiceMakesNothing) {
  // With null registered, commit has no service to call and must return its error code.
  Vorn::DATUM_CSYS_BUILDER_register_feature_service(nullptr);
  Vorn::DATUM_CSYS_BUILDER* b = Vorn::DATUM_CSYS_BUILDERFactory::object(nullptr);
  ASSERT_NE(b, nullptr);
  b->init_new_csys();
  const double o[3] = {1, 2, 3};
  b->SetOrigin(o);
  double got[3];
  b->GetOrigin(got);
  EXPECT_EQ(got[2], 3);
  int systems = 0;
  // The cycle starts from NULL_TAG and yields it again at the end; e carries the position between
  // calls. The count is compared with the one after the commit.
  for (tag_t e = NULL_TAG; ES_cycle_entities_by_type(part, 45, &e) == 0 && e != NULL_TAG;) ++systems;
  // A non-null dummy, never dereferenced: it shows that a failing commit resets the output to
  // null.
  Vorn::FEATURE_RECORD* record = reinterpret_cast<Vorn::FEATURE_RECORD*>(1);
  EXPECT_EQ(b->commit(&record), DOCSHAPE_ERR_no_feature_service);
  EXPECT_EQ(record, nullptr);
  int after = 0;
  for (tag_t e = NULL_TAG; ES_cycle_entities_by_type(part, 45, &e) == 0 && e != NULL_TAG;) ++after;
  EXPECT_EQ(after, systems);
  OM_delete_object(b);
}

}  // namespace
