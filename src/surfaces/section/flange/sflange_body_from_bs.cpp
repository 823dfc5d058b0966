// One sheet body of a B-surface: its pieces between discontinuities, knitted
// or sewn into one body.

#include <optional>
#include <vector>

#include "docshape/knit.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "surfaces/section/secsrf_internal.h"
#include "surfaces/section/flange/sflange_body.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace {

using Vorn::Error::KernelCode;
using secsrf::kTempMark;
using secsrf::TagList;



// A kernel mark call whose failure is tried once more: what it ends must not
// stay open.
void OnMark(int (*call)(int), int mark) {
  if (KernelCode([&] { return call(mark); }) != 0) KernelCode([&] { return call(mark); });
}

// An empty result stands for an empty list and for a failed kernel call alike, so callers can't
// tell the two apart.
std::vector<int> ListTags(int list) {
  int n = 0;
  std::vector<int> tags;
  if (KernelCode([&] { return KI_colist(list, &n); }) != 0 || n < 1) return tags;
  tags.resize(static_cast<size_t>(n));
  if (KernelCode([&] { return KI_gttgli(list, 1, n, tags.data()); }) != 0) tags.clear();
  return tags;
}

}  // namespace

extern "C" {

// Works in place: on success sheets[0] holds the one sewn body and the other entries are stale.
// With fewer than two sheets it returns 0 and leaves the array untouched, so a lone sheet is
// already the result.
int SFLANGE_sew_sheets(int n, int* sheets, double tolerance) {
  if (n < 2) return 0;
  int mark = 0;
  if (const int code = KernelCode([&] { return VX_MARK_create(&mark); })) return code;
  VX_BODY_sew_bodies_o_s options = VX_BODY_sew_bodies_o_m;
  options.sew_type = 18073;
  options.sew_check = 1;
  int n_sewn = 0, n_unsewn = 0, n_problems = 0, status = 0;
  Vorn::KernelArray<int> sewn, unsewn;
  Vorn::KernelArray<VX_TOPOL_array_s> problems;
  const Vorn::Error::CatchPolicy ends_here{Vorn::Error::passes_house};
  if (Vorn::Error::report_and_continue(
          __FILE__, __LINE__,
          [&] {
            status = KernelCode([&] {
              return VX_BODY_sew_bodies(n, sheets, tolerance, &options, &n_sewn, sewn.out(), &n_unsewn,
                                        unsewn.out(), &n_problems, problems.out());
            });
          },
          ends_here) != 0)
    status = ERROR_ask_last_failure_code();
  // Each problem record owns its own topology array, which has to go before the outer array is
  // released at scope exit.
  for (int i = 0; problems && i < n_problems; ++i) VX_MEMORY_free(problems[i].topols);
  // Only a single body with nothing left over counts: three sheets giving one sewn body and one
  // unsewn sheet are rolled back, even with status 0.
  if (status == 0 && n_sewn == 1 && n_unsewn == 0) {
    OnMark(VX_MARK_delete, mark);
    sheets[0] = sewn[0];
    return 0;
  }
  // The rollback must come before the deletion, since a deleted mark can't be returned to.
  OnMark(VX_MARK_goto, mark);
  OnMark(VX_MARK_delete, mark);
  return status != 0 ? status : SFLANGE_ERR_join;
}

void SFLANGE_cre_body_from_bs(const BSURF_DATA* bsurface, const double* tolerance, int* body, int version,
                              int* error) {
  *body = 0;
  *error = 0;
  TagList pieces, labels;
  if (KernelCode([&] { return KI_crlist(10003, &pieces.list); }) != 0 ||
      KernelCode([&] { return KI_crlist(10003, &labels.list); }) != 0) {
    *error = SFLANGE_ERR_break;
    return;
  }
  // From version 90 a failure rolls the part back to the mark; below it the
  // pieces made are deleted.
  std::optional<secsrf::TempMark> mark;
  if (version >= 90) {
    mark.emplace(kTempMark);
    if (!mark->is_set()) {
      *error = SFLANGE_ERR_break;
      return;
    }
  }
  // Declared after the mark, so on an early return it is destroyed first and the rollback follows.
  Vorn::ScratchEntities made;
  SKIN_OUT out{};
  int status = 0;
  // Versions below 76 all reach the break as 2: 75 passes 2, 76 passes 76.
  if (KernelCode([&] {
        skin_break_bs_to_face(bsurface, 0, 1, &out, pieces.list, labels.list, version < 76 ? 2 : version,
                              *tolerance, &status);
      }) != 0 ||
      status != 0) {
    *error = SFLANGE_ERR_break;
    return;
  }
  std::vector<int> sheets = ListTags(pieces.list);
  // Registered before the pieces are joined, so that each later failure return still covers them.
  for (int s : sheets) made.add(s);
  made.add(out.body);
  if (out.body) {
    *body = out.body;
  } else if (sheets.size() == 1) {
    *body = sheets[0];
  } else if (version < 90) {
    int further = 0, n_further = 0, unused = 0, sheet = 0;
    if (KernelCode([&] {
          knit_sheets(pieces.list, *tolerance, 1, 1, &sheet, &further, &n_further, &unused, &status);
        }) != 0 ||
        status != 0 || sheet == 0 || n_further != 0) {
      // The leftover tags are read out before their list is deleted below.
      for (int f : ListTags(further)) made.add(f);
      made.add(sheet);
      if (further) KI_delist(further);
      *error = SFLANGE_ERR_join;
      return;
    }
    *body = sheet;
  } else {
    std::vector<int> present;
    for (int s : sheets)
      if (s) present.push_back(s);
    // The sewing tolerance is scaled to kernel units, while the knit above takes it unscaled.
    if (present.empty() || SFLANGE_sew_sheets(static_cast<int>(present.size()), present.data(),
                                              *tolerance * pxsfac[0]) != 0) {
      *error = SFLANGE_ERR_join;
      return;
    }
    *body = present[0];
  }
  // Reached only on success; without both calls the finished body would be cleaned up with the
  // pieces.
  made.release();
  if (mark) mark->keep();
}

}  // extern "C"
