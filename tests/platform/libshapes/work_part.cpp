// Datum entities are entity records of the work part: every test runs with one.

#include <gtest/gtest.h>

#include "document/part.h"

namespace {

class WorkPart : public ::testing::Environment {
 public:
  void SetUp() override {
    tag_t part = 0;
    ASSERT_EQ(PART_create("shapes", PART_units_millimetres, &part), 0);
    ASSERT_EQ(CONTEXT_set_work_part(part), 0);
  }
};

[[maybe_unused]] ::testing::Environment* const g_workPart = ::testing::AddGlobalTestEnvironment(new WorkPart);

}  // namespace
