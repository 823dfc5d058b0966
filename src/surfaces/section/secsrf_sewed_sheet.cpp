// Sheet sewing: faces copied into sheets and sewn into one sheet body with a
// widening gap, and the orientation of the sheet against the first face.

#include <vector>

#include "docshape/knit.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/entity.h"
#include "reckon/law_extension.h"
#include "reckon/law_fit.h"
#include "reckon/surface.h"
#include "surfaces/section/secsrf_internal.h"
#include "surfaces/section/secsrf_sewing.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace {

using Vorn::Error::KernelCode;
using secsrf::kTempMark;
using secsrf::TagList;

constexpr int kSewFailed = 3;
constexpr int kKernelSewingVersion = 78;


// First derivatives of the face at its point nearest to the given one;
// false when the point cannot be placed.
bool near_derivatives(int face, const double point[3], double du[3], double dv[3]) {
  const tag_t input = static_cast<tag_t>(face);
  return BSRF__get_near_nor(point, 1, &input, 0, nullptr, nullptr, du, dv, nullptr) == 0;
}

}  // namespace

// 1 when the sheet's normal at the middle of its first face's parameter
// ranges opposes the normal of the first input face at the nearest point;
// -1 when the sheet's first face has no surface record.
static int SECSRF__ck_sewed_sheet_flip(const int* faces, int sheet) {
  int n = 0;
  Vorn::KernelArray<int> sheet_faces;
  if (KernelCode([&] { return VX_BODY_ask_faces(sheet, &n, sheet_faces.out()); }) != 0 || n < 1) return 0;
  SURF* surface = nullptr;
  const Vorn::Error::CatchPolicy ends_here{Vorn::Error::passes_house};
  if (Vorn::Error::report_and_continue(__FILE__, __LINE__, [&] { surface = ev70u0p(sheet_faces[0]); },
                                       ends_here) != 0 ||
      !surface)
    return -1;
  EVM_surf_eval_data_s e{};
  const double u = surface->u_range[0] + (surface->u_range[1] - surface->u_range[0]) / 2.0;
  const double v = surface->v_range[0] + (surface->v_range[1] - surface->v_range[0]) / 2.0;
  const int rc = evsrfe(surface, u, v, 1, &e);
  evsrff(surface);
  if (rc != 0) return -1;
  double du[3], dv[3], normal[3];
  if (!near_derivatives(faces[0], e.point, du, dv)) return 0;
  Vorn::Math::cross(du, dv, normal);
  if (Vorn::Math::length(normal) < 1e-8) return 0;
  double unit_normal[3] = {0.0, 0.0, 0.0};
  Vorn::Math::unit(normal, 0.0, unit_normal);
  return Vorn::Math::dot(e.normal, unit_normal) < -1e-8 ? 1 : 0;
}

// One kernel sewing of the sheets at the gap (part units): the first sewn
// body is the result, everything else the sewing gives back is deleted.
// Returns the kernel's status, 1 when the sewing raised.
static int SECSRF__sew_sheet_bodies(int n, const int* sheets, double tolerance, int* sheet) {
  *sheet = 0;
  VX_BODY_sew_bodies_o_s options = VX_BODY_sew_bodies_o_m;
  int n_sewn = 0, n_unsewn = 0, n_problems = 0;
  Vorn::KernelArray<int> sewn, unsewn;
  Vorn::KernelArray<VX_TOPOL_array_s> problems;
  const Vorn::Error::CatchPolicy ends_here{Vorn::Error::passes_house};
  int status = 0;
  const int raised = Vorn::Error::report_and_continue(
      __FILE__, __LINE__,
      [&] {
        status = KernelCode([&] {
          return VX_BODY_sew_bodies(n, sheets, tolerance * pxsfac[0], &options, &n_sewn, sewn.out(), &n_unsewn,
                                    unsewn.out(), &n_problems, problems.out());
        });
      },
      ends_here);
  for (int i = 0; problems && i < n_problems; ++i) VX_MEMORY_free(problems[i].topols);
  for (int i = 0; unsewn && i < n_unsewn; ++i) Vorn::DeleteScratchEntity(unsewn[i]);
  if (status == 0 && raised == 0 && n_sewn > 0 && sewn) *sheet = sewn[0];
  for (int i = 0; sewn && i < n_sewn; ++i)
    if (sewn[i] != *sheet) Vorn::DeleteScratchEntity(sewn[i]);
  return raised != 0 ? 1 : status;
}

extern "C" {

int SECSRF__mk_sewed_sheet(int n, int* faces, double tolerance, int* sheet, int* flipped) {
  *sheet = 0;
  *flipped = 0;
  const int version = BSRF_crvfit_qur_vers();
  if (n < 1 || !faces) return kSewFailed;
  // Each face as a sheet of its own, the second option when the first makes none.
  Vorn::ScratchEntities copies;
  std::vector<int> sheets(static_cast<size_t>(n), 0);
  bool all = true;
  for (int i = 0; i < n; ++i) {
    for (int option = 0; option < 2 && sheets[i] == 0; ++option) {
      int status = 0;
      if (KernelCode([&] { k4355(&faces[i], &option, &tolerance, &sheets[i], &status); }) != 0) sheets[i] = 0;
    }
    copies.add(sheets[i]);
    all = all && sheets[i] != 0;
  }
  if (!all) return kSewFailed;
  if (n == 1) {
    const int answer = SECSRF__ck_sewed_sheet_flip(faces, sheets[0]);
    if (answer < 0) return kSewFailed;
    *flipped = answer;
    *sheet = copies.release().front();
    return 0;
  }
  TagList list;
  if (KernelCode([&] { return KI_crlist(10003, &list.list); }) != 0 ||
      KernelCode([&] { return KI_pttgli(list.list, 0, n, sheets.data()); }) != 0)
    return kSewFailed;
  double gap = tolerance;
  int sewn = 0;
  for (int attempt = 0; attempt < 3 && sewn == 0; ++attempt, gap *= 2.0) {
    secsrf::TempMark mark(kTempMark);
    if (!mark.is_set()) continue;
    int further = 0, n_further = 0, status = 0;
    if (version < kKernelSewingVersion) {
      int unused = 0, further_list = 0;
      if (const int raised = KernelCode([&] {
            knit_sheets(list.list, gap, 1, 0, &sewn, &further_list, &n_further, &unused, &status);
          })) {
        status = raised;
        sewn = 0;
      }
      if (further_list) KI_delist(further_list);
    } else {
      status = SECSRF__sew_sheet_bodies(n, sheets.data(), gap, &sewn);
    }
    bool good = n_further == 0 && further == 0 && sewn != 0;
    if (good && status != 0) {
      int n_faces = 0;
      Vorn::KernelArray<int> sewn_faces;
      good = KernelCode([&] { return VX_BODY_ask_faces(sewn, &n_faces, sewn_faces.out()); }) == 0 && n_faces >= n;
    }
    if (!good) {
      sewn = 0;  // the mark rolls the attempt back
      continue;
    }
    mark.keep();
  }
  if (sewn == 0) return kSewFailed;
  const int answer = SECSRF__ck_sewed_sheet_flip(faces, sewn);
  if (answer < 0) {
    copies.add(sewn);
    return kSewFailed;
  }
  *flipped = answer;
  copies.release();
  *sheet = sewn;
  return 0;
}

int SECSRF_mk_sewed_sheet_ver(int n, int* faces, double tolerance, int* sheet, int* flipped, int version) {
  secsrf::CurveFitVersion raised(version);
  return SECSRF__mk_sewed_sheet(n, faces, tolerance, sheet, flipped);
}

}  // extern "C"
