// One sheet body sewn from faces.

#include "surfaces/secsrf_sewed_sheet.h"

#include <vector>

#include "foundry/errors.h"
#include "numerics/scale.h"
#include "reckon/law_fit.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

extern "C" {

int SECSRF__mk_sewed_sheet(int n, int* kernel_faces, double tolerance, int* sheet, int* flag) {
  using Vorn::Error::KernelCode;
  *sheet = 0;
  if (flag) *flag = 0;
  Vorn::ScratchEntities sheets;
  std::vector<int> made;
  for (int i = 0; i < n; ++i) {
    if (!kernel_faces || kernel_faces[i] == 0) continue;
    int body = 0;
    if (const int code = KernelCode([&] { return VX_FACE_make_sheet_body(1, &kernel_faces[i], &body); })) return code;
    made.push_back(sheets.add(body));
  }
  if (made.empty()) return 1;
  if (made.size() == 1) {
    *sheet = sheets.release().front();
    return 0;
  }
  // The sewn body keeps the tag of the first sheet; the inputs are consumed,
  // and whatever stays apart is still held by the scratch list.
  VX_BODY_sew_bodies_o_s options = VX_BODY_sew_bodies_o_m;
  int n_sewn = 0, n_unsewn = 0, n_problems = 0;
  Vorn::KernelArray<int> sewn, unsewn;
  Vorn::KernelArray<VX_TOPOL_array_s> problems;
  if (const int code = KernelCode([&] {
        return VX_BODY_sew_bodies(static_cast<int>(made.size()), made.data(), tolerance * pxsfac[0], &options, &n_sewn,
                                  sewn.out(), &n_unsewn, unsewn.out(), &n_problems, problems.out());
      }))
    return code;
  std::vector<Vorn::KernelArray<int>> problem_topols;
  for (int i = 0; problems && i < n_problems; ++i) problem_topols.emplace_back(problems[i].topols);
  for (int i = 0; i < n_unsewn; ++i) sheets.add(unsewn[i]);
  for (int i = 1; i < n_sewn; ++i) sheets.add(sewn[i]);
  if (n_sewn != 1 || n_unsewn != 0) {
    if (flag) *flag = n_sewn + n_unsewn;
    if (n_sewn >= 1) sheets.add(sewn[0]);
    return 2;
  }
  std::vector<int> held = sheets.release();
  for (int tag : held)
    if (tag != sewn[0]) Vorn::DeleteScratchEntity(tag);
  *sheet = sewn[0];
  return 0;
}

int SECSRF_mk_sewed_sheet_ver(int n, int* kernel_faces, double tolerance, int* sheet, int* flag, int version) {
  Vorn::CurveFitVersionGuard fit_version;
  fit_version.RaiseTo(version);
  return SECSRF__mk_sewed_sheet(n, kernel_faces, tolerance, sheet, flag);
}

}  // extern "C"
