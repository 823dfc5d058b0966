// Kernel helpers of the face blend: the blend fault record as a face blend
// code, and sewing the wall bodies into one.

#include <vector>

#include "faceblend/sheet/afb_helper.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "ledger/undo.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace Vorn::ModlMath {

namespace {
// Maps kernel outcomes to status codes, with 0 meaning that the caller can go on. Sewing counts as
// successful only if one body remains, and its model changes are otherwise undone.
constexpr int kSewFailed = 4015302;
}  // namespace

void AfbHelper::ProcessVXFaultData(const VX_fxf_error_s* fault, int* status, double* position) {
  if (!status) return;
  if (!fault) {
    *status = 4015326;
    return;
  }
  // Consecutive tokens map by offset: 17460 gives 4015327 + 6 = 4015333. Tokens not listed, such
  // as 17453, fall to the general failure.
  const int token = fault->fault;
  if (token == 17451 || token == 17475)
    *status = 0;
  else if (token == 17452)
    *status = 4015319;
  else if (token >= 17454 && token <= 17466)
    *status = 4015327 + (token - 17454);
  else if (token == 17467)
    *status = 4015341;
  else if (token == 17468 || token == 17470)
    *status = 4015342;
  else if (token == 17469)
    *status = 4015340;
  else if (token >= 17471 && token <= 17474)
    *status = 4015343 + (token - 17471);
  else if (token == 17476)
    *status = 4015347;
  else if (token == 17477)
    *status = 4015348;
  else
    *status = 4015326;
  // Filled whatever the status is, and left untouched when the fault carries no values.
  if (position && fault->n_values != 0 && fault->values) *position = fault->values[0];
}

// Fewer than two bodies count as done. The list is replaced by the sewn body on success and
// otherwise keeps its entries.
int AfbHelper::KnitWalls(std::vector<int>& bodies, double tolerance) {
  if (bodies.size() < 2) return 0;
  int code = 0;
  int sewnBody = 0;
  // The mark is set inside: a raised kernel error setting it ends here too.
  const int raised = Error::firewall(__FILE__, __LINE__, [&] {
    UndoMark<UNDO_WB_invisible> mark("AFB sew bodies");
    if (!mark.is_set()) return code = mark.error() ? mark.error() : kSewFailed;
    // A tolerance of 0.01 gives incremental widths of 0.02 and 0.05.
    const double widths[2] = {2 * tolerance, 5 * tolerance};
    VX_BODY_sew_bodies_o_s options = VX_BODY_sew_bodies_o_m;
    options.n_incremental_widths = 2;
    options.incremental_widths = widths;
    int n_sewn = 0, n_unsewn = 0, n_problems = 0;
    KernelArray<int> sewn, unsewn;
    KernelArray<VX_TOPOL_array_s> problems;
    code = VX_BODY_sew_bodies(int(bodies.size()), bodies.data(), tolerance, &options, &n_sewn, sewn.out(), &n_unsewn,
                              unsewn.out(), &n_problems, problems.out());
    // The inner arrays are freed before the outcome is judged, so a failed sew releases them too.
    for (int i = 0; i < n_problems; ++i) VX_MEMORY_free(problems.get()[i].topols);
    if (code == 0 && (n_sewn != 1 || n_unsewn != 0 || n_problems != 0)) code = kSewFailed;
    if (code == 0) {
      // Copied out because the kernel's array is released when the block ends.
      sewnBody = sewn.get()[0];
      mark.keep();
    }
    return 0;
  });
  if (raised != 0) return ERROR_ask_last_failure_code();
  if (code != 0) return code;
  bodies.assign(1, sewnBody);
  return 0;
}

}  // namespace Vorn::ModlMath
