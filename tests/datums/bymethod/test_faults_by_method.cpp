// Nothing is lost when a kernel call fails in the middle of a datum creation
// or update: rolled back to the caller's undo mark, the part and the kernel
// are as they were, and the failure came back as a code.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "bymethod_fixture.h"
#include "datums/datum_create_by_method.h"
#include "datums/datum_update_by_method.h"
#include "featurebase/cmerr.h"
#include "foundry/errors.h"
#include "ledger/ki.h"
#include "foundry/memory.h"
#include "vorn/DATUM_PLANE_PARMS.h"
#include "vorn/OFFSET_PLANE_XFORM_PARMS.h"
#include "vorn/TAN_PAR_DPLANE_PARMS.h"
#include "kernel_faults.h"
#include "vxengine/vx_testing.h"

namespace {

using namespace bymethod;
using Vorn::FEATURE_RECORD;

using fixtures::dump_all;
constexpr int kInjected = fixtures::kInjectedKernelFailure;

class FaultsByMethod : public ByMethodTest {
 protected:
  // A datum plane 10 mm above the block's top face, made and then edited to
  // 25 mm without an update, in record.
  void OffsetPlaneEditedTo25() {
    using DP = Vorn::DATUM_PLANE_PARMS;
    using Offset = Vorn::OFFSET_PLANE_XFORM_PARMS;
    record = NewRecord("DATUM_PLANE", 1);
    auto* parms = NewParms<DP>();
    auto* method = static_cast<Offset*>(OM_create_object(Offset::ThisClassId));
    OM_set_pointer(method, Offset::face_refAttId, block.face("top"));
    EXP_expression_t* offset = Exp("10");
    OM_set_pointer(method, Offset::offsetAttId, offset);
    OM_set_pointer(parms, DP::datum_plane_parmsAttId, method);
    int completion = 1, failure = -1;
    create_dplane_feature(0, parms, &record, &completion, &failure);
    ASSERT_EQ(failure, 0);
    ASSERT_EQ(EXP_edit_exp_no_update(part, offset, "25"), 0);
  }

  int FailEachKernelCall(const std::function<int()>& operation) {
    return fixtures::fail_each_kernel_call(operation, "Create DATUM PLANE feature");
  }

  FEATURE_RECORD* record = nullptr;
};

TEST_F(FaultsByMethod, CreationOfATangentPlane) {
  record = NewRecord("TANGENT_PARALLEL_DATUM_PLANE");
  auto* parms = NewParms<Vorn::TAN_PAR_DPLANE_PARMS>();
  OM_set_pointer(parms, parms->tan_frefAttId, cyl.face("side"));
  OM_set_pointer(parms, parms->para_frefAttId, block.face("right"));
  parms->which_plane = 1;
  const int failed = FailEachKernelCall([&]() {
    int completion = 1, failure = -1;
    create_tan_par_dplane_feature(0, parms, &record, &completion, &failure);
    EXPECT_EQ(completion, failure == 0 ? 0 : 1);
    return failure;
  });
  EXPECT_GT(failed, 0);
  const double x[3] = {1, 0, 0}, at20[3] = {20, 0, 0};
  expect_plane_entity(FREC_ask_body_eid_p(record), at20, x);
}

TEST_F(FaultsByMethod, UpdateOfAnOffsetPlane) {
  ASSERT_NO_FATAL_FAILURE(OffsetPlaneEditedTo25());
  const int failed = FailEachKernelCall([&]() {
    int code = -1;
    edit_dplane_feature(record, &code);
    return code;
  });
  EXPECT_GT(failed, 0);
  const double z[3] = {0, 0, 1}, at65[3] = {0, 0, 65};
  expect_plane_entity(FREC_ask_body_eid_p(record), at65, z);
}

// A kernel error handler that raises the code it is given instead of the
// kernel's: a user abort or a modelling error arriving in the middle.
int g_raised = 0;
void RaiseGivenCode(const VX_ERROR_s*) { ERROR_raise(__FILE__, __LINE__, g_raised, "interrupted"); }

// A user abort, like a severe error, passes every firewall on its way out; a
// modelling error comes back as the code.
TEST_F(FaultsByMethod, UserAbortPassesThroughAndAFailureComesBackAsACode) {
  ASSERT_NO_FATAL_FAILURE(OffsetPlaneEditedTo25());
  const std::string before = dump_all();
  struct Case {
    int raised;
    bool passes;
  };
  for (const Case& c : {Case{66, true}, Case{903, true}, Case{670001, false}}) {
    SCOPED_TRACE(c.raised);
    g_raised = c.raised;
    int mark = 0;
    ASSERT_EQ(CMERR_set_undo_mark(&mark, "Edit DATUM PLANE feature"), 0);
    VXP_set_error_handler(RaiseGivenCode);
    VXT_fail_call(1, kInjected);
    int code = -1, raised = 0;
    try {
      edit_dplane_feature(record, &code);
    } catch (const Vorn::Error::Exception& e) {
      raised = e.askCode();
    }
    VXT_fail_call(0, 0);
    KI_install_error_handler();
    EXPECT_EQ(raised, c.passes ? c.raised : 0);
    if (!c.passes) {
      EXPECT_EQ(code, c.raised);
    }
    EXPECT_EQ(CMERR_undo_and_delete_mark(&mark, nullptr), 0);
    EXPECT_EQ(dump_all(), before);
  }
}

// A foreign exception out of the kernel's handler ends at the firewall: the
// code of a foreign exception comes back, and no failure is left pending.
void ThrowForeign(const VX_ERROR_s*) { throw std::runtime_error("not a raised error"); }

TEST_F(FaultsByMethod, AForeignExceptionEndsAtTheFirewall) {
  ASSERT_NO_FATAL_FAILURE(OffsetPlaneEditedTo25());
  const std::string before = dump_all();
  int mark = 0;
  ASSERT_EQ(CMERR_set_undo_mark(&mark, "Edit DATUM PLANE feature"), 0);
  VXP_set_error_handler(ThrowForeign);
  VXT_fail_call(1, kInjected);
  int code = -1;
  EXPECT_NO_THROW(edit_dplane_feature(record, &code));
  VXT_fail_call(0, 0);
  KI_install_error_handler();
  EXPECT_EQ(code, FOUNDRY_ERR_FOREIGN);
  EXPECT_FALSE(ERROR_is_last_failure());
  EXPECT_EQ(CMERR_undo_and_delete_mark(&mark, nullptr), 0);
  EXPECT_EQ(dump_all(), before);
}

}  // namespace
