// Parent selection of measurement features: labels, filters and modes.

#include <string>

#include "featurebase/cmcp.h"
#include "measure_fixture.h"

namespace {

using measuretest::MeasurePart;

class MeasureParents : public MeasurePart {
 protected:
  // Holds one answer of FREC_ask_ui_parents. The destructor gives the array back with its count,
  // also when a fatal assertion leaves the test early. Use a new one for each ask: a second answer
  // in the same object would overwrite the pointer to the first.
  struct Parents {
    CMCP_parent_select_c* entries = nullptr;
    int count = 0;
    ~Parents() { CMCP_free_cmcp_parent_select_array(entries, count); }
  };
};

TEST_F(MeasureParents, LabelsFiltersAndModesByKind) {
  const tag_t none[2] = {0, 0};
  const tag_t pair[2] = {Point(0, 0, 0), Point(0, 0, 10)};
  tag_t distance = 0, length = 0;
  ASSERT_EQ(MEASURE_create_distance_feature(part, pair, none, nullptr, &distance), 0);
  Parents d;
  ASSERT_EQ(FREC_ask_ui_parents(Record(distance), &d.entries, &d.count), 0);
  ASSERT_EQ(d.count, 2);
  // Labels count from 1 and entries from 0, so entries[0] is "Object 1" and, for the length below,
  // entries[1] is "Curve 2".
  EXPECT_STREQ(d.entries[0].label, "Object 1");
  EXPECT_EQ(d.entries[1].tag, pair[1]);
  EXPECT_EQ(d.entries[0].tripleCount, 12);
  EXPECT_EQ(d.entries[0].partFlag, 1);

  const tag_t edges[2] = {Edge("top front"), Edge("top left")};
  ASSERT_EQ(MEASURE_create_length_feature(part, 2, edges, nullptr, nullptr, &length), 0);
  Parents l;
  ASSERT_EQ(FREC_ask_ui_parents(Record(length), &l.entries, &l.count), 0);
  ASSERT_EQ(l.count, 2);
  EXPECT_STREQ(l.entries[1].label, "Curve 2") << "references are no solid entities";
  EXPECT_EQ(l.entries[1].tripleCount, 4);
}

}  // namespace
