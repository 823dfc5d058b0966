// The model's body bookkeeping: a body entity given its kernel body again
// and processed awake.

#include <gtest/gtest.h>

#include "datum_fixtures.h"
#include "document/es.h"
#include "document/rm.h"
#include "featurebase/board.h"
#include "featurebase/boolean.h"
#include "kernel_fixtures.h"
#include "vxengine/vx.h"

namespace {

class Board : public fixtures::MillimetrePart {};

TEST_F(Board, ASleepingBodyEntityHoldsItsBodyAndWakes) {
  const fixtures::KernelBody first = fixtures::make_block(10, 10, 10);
  const fixtures::KernelBody second = fixtures::make_block(5, 5, 5);
  tag_t entity = 0;
  ASSERT_EQ(ES_create_solid_entity(part, static_cast<tag_t>(first.body), RM_solid_body, &entity), 0);
  RM_set_sleep_state(entity, true);
  // Another body is refused until the entity holds it.
  EXPECT_EQ(process_wb_body(second.body, entity), RM_ERR_bad_type);
  EXPECT_TRUE(RM_ask_sleep_state(entity));
  ASSERT_EQ(assign_wb_body(second.body, entity), 0);
  EXPECT_EQ(ES_solid_ask_kernvex_tag(entity), static_cast<tag_t>(second.body));
  ASSERT_EQ(process_wb_body(second.body, entity), 0);
  EXPECT_FALSE(RM_ask_sleep_state(entity));
  // No live kernel body, or no solid entity.
  for (int body : {0, first.face("top")}) {
    EXPECT_EQ(assign_wb_body(body, entity), FEATBASE_ERR_no_body);
    EXPECT_EQ(process_wb_body(body, entity), FEATBASE_ERR_no_body);
  }
  EXPECT_NE(assign_wb_body(first.body, 0), 0);
  EXPECT_EQ(process_wb_body(first.body, 0), RM_ERR_bad_type);
}

}  // namespace
