// Every kernel call of the mid sheet constructions failing in turn: each
// gives a sheet or none, raises nothing, and leaves no kernel entity behind.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "foundry/errors.h"
#include "fixtures/teardown_check.h"
#include "midsurface_fixture.h"
#include "sheets/midsurface/facepair_def_utils.h"
#include "sheets/midsurface/facepair_midsheet.h"
#include "sheets/midsurface/midsrf_fit.h"
#include "sheets/midsurface/midsrf_offset_sheet.h"
#include "vxengine/vx.h"
#include "vxengine/vx_platform.h"
#include "vxengine/vx_testing.h"

namespace midsurface_tests {
namespace {

using ConstructionFaults = BlockPart;

// Runs the construction with the k-th kernel call failing, k = 1, 2, ...,
// until a run makes fewer calls than k; answers the runs made.
int EachCallFailing(const std::function<int()>& construct) {
  // A first run attaches the geometry the queries ask for to the block; the
  // count is taken after it.
  if (int warm = construct()) VX_ENTITY_delete(1, &warm);
  const int before = VXP_entity_count();
  int runs = 0;
  for (int k = 1; k <= 2000; ++k) {
    SCOPED_TRACE(testing::Message() << "kernel call " << k);
    const long start = VXT_call_count();
    VXT_fail_call(k, 999);
    int sheet = 0;
    try {
      sheet = construct();
    } catch (const Vorn::Error::Exception& e) {  // a raised failure is the fault this test finds
      ADD_FAILURE() << "raised " << e.askCode() << ": " << e.askText();
      e.endHandling();
    }
    VXT_fail_call(0, 0);
    const long calls = VXT_call_count() - start;
    if (sheet) {
      logical alive = false;
      if (VX_ENTITY_is(sheet, &alive) == 0 && alive) VX_ENTITY_delete(1, &sheet);
    }
    EXPECT_EQ(VXP_entity_count(), before);
    ++runs;
    if (calls < k) break;
  }
  return runs;
}

TEST_F(ConstructionFaults, MidsheetsOfTheBlockLeaveNothing) {
  const int top = Face("top"), bottom = Face("bottom");
  const int defining[2] = {top, bottom};
  Vorn::FEATURE_RECORD* record = DefPair({"top"}, {"bottom"});
  const struct {
    const char* what;
    std::function<int()> construct;
  } cases[] = {
      {"general mid sheet, fitted", [&] {
         int s = 0;
         MIDSRF_cre_body(4096, 2, 0.01, 0.5, top, bottom, &s);
         return s;
       }},
      {"offset sheet", [&] {
         int s = 0;
         FACEPAIR_DEF_create_offset_sheet(top, -0.02, &s);
         return s;
       }},
      {"midsheet, standard", [&] {
         int s = 0;
         FACEPAIR_create_midsheet(record, defining, 1, &bottom, &s);
         return s;
       }},
      {"half offset", [&] {
         int s = 0;
         FACEPAIR_DEF_make_half_offset_sheet(true, record, 1, &top, 1, &bottom, &s);
         return s;
       }},
      {"cloud sheet", [&] {
         int s = 0;
         FACEPAIR_DEF_make_cloud_sheet(1, &top, 1, &bottom, &s);
         return s;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int blocks = fixtures::holdings().pool_blocks;
    EXPECT_GT(EachCallFailing(c.construct), 1);
    EXPECT_EQ(fixtures::holdings().pool_blocks, blocks) << "pool blocks left";
  }
}

}  // namespace
}  // namespace midsurface_tests
