#pragma once
// The procedure face's Create with every kernel call failing in turn,
// answered and raised as 820000 + n.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "faceblend/afb_feature_data.h"
#include "faceblend/legacy/afb_procedure_face.h"
#include "featurebase/cmerr.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "kernel_faults.h"
#include "ledger/ki.h"
#include "vxengine/vx_platform.h"

namespace afbtest {

// Each failure is a code with no procedure face, the part, kernel and pool
// where they were and no mark left; some runs fail. The record's data is
// loaded before each run.
inline void ExpectEveryCreateFailureContained(Vorn::FEATURE_RECORD* r) {
  using Vorn::ModlSurface::AFBFeatureData;
  using Vorn::ModlSurface::AFBProcedureFace;
  for (bool raising : {false, true}) {
    SCOPED_TRACE(raising);
    int mark = 0;
    long calls = 0;
    ASSERT_EQ(CMERR_set_undo_mark(&mark, "probe"), 0);
    {
      AFBFeatureData data;
      ASSERT_EQ(data.PopulateParmsData(r), 0);
      AFBProcedureFace face;
      calls = fixtures::count_kernel_calls([&] { EXPECT_EQ(face.Create(&data), 0); });
    }
    ASSERT_EQ(CMERR_undo_and_delete_mark(&mark, "probe"), 0);
    const std::string before = fixtures::dump_all();
    const int blocks = SM_ask_block_count();
    int failed = 0;
    std::unique_ptr<AFBFeatureData> data;
    fixtures::fail_every_kernel_call(
        calls, fixtures::kInjectedKernelFailure,
        [&](long) {
          EXPECT_EQ(CMERR_set_undo_mark(&mark, "run"), 0);
          data = std::make_unique<AFBFeatureData>();
          EXPECT_EQ(data->PopulateParmsData(r), 0);
          if (!raising) VXP_set_error_handler(nullptr);
        },
        [&] {
          AFBProcedureFace face;
          int status = 0;
          try {
            status = face.Create(data.get());
          } catch (const Vorn::Error::Exception& e) {
            status = e.askCode();
            EXPECT_NE(status, 0);
            e.endHandling();
          }
          if (status != 0) {
            ++failed;
            EXPECT_EQ(face.GetNumProcedureFaces(), 0);
          }
        },
        [&](long) {
          KI_install_error_handler();
          data.reset();
          EXPECT_EQ(CMERR_undo_and_delete_mark(&mark, "run"), 0);
          EXPECT_EQ(fixtures::dump_all(), before);
          EXPECT_EQ(SM_ask_block_count(), blocks);
        });
    EXPECT_GT(failed, 0);
  }
}

}  // namespace afbtest
