// The skin engines' refit: the lateral faces of a swept, lofted or meshed
// body rebuilt to the degrees and segment counts of the rebuild record.

#include <algorithm>
#include <memory>
#include <vector>

#include "docshape/refit.h"
#include "docshape/skin_engines.h"
#include "docutil/bsurface.h"
#include "foundry/error_kit.h"
#include "foundry/owned.h"
#include "numerics/scale.h"
#include "reckon/entity.h"
#include "reckon/bsurface_ops.h"
#include "reckon/surface.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace {

enum { kRefitDone = 0, kRefitNotBuilt = 4, kRefitKernel = 9 };

using Surface = Vorn::Owned<BSURF_DATA, ev4350>;

// The refitted B-surface of a kernel face (part units), or null.
Surface RefitOfFace(int face, REBUILD_data_s* rebuild) {
  Vorn::Owned<SURF, evsrff> surf;
  *surf.out() = EVC_surface_of_kernel_tag(face);
  Surface made;
  if (surf && surf->kind == SURF_BSURF && surf->data) {
    int status = 0;
    *made.out() = MODL_refit_bsurf(static_cast<const BSURF_DATA*>(surf->data), rebuild, 0, &status);
  }
  return made;
}

int KernelCall(int code) { return code == 0 ? kRefitDone : kRefitKernel; }
int RefitOutput(SKIN_OUT* output, REBUILD_data_s* rebuild);

// The faces of a body, empty when the kernel refuses.
std::vector<int> FacesOf(int body) {
  int n = 0;
  Vorn::KernelArray<int> faces;
  if (Vorn::Error::KernelCode([&] { return VX_BODY_ask_faces(body, &n, faces.out()); }) != 0) return {};
  return std::vector<int>(faces.get(), faces.get() + n);
}

// A sheet of faces: a sheet of each refitted surface, sewn into one body
// that replaces the output's.
int RefitSheet(SKIN_OUT* output, REBUILD_data_s* rebuild) {
  std::vector<Vorn::ScratchEntity> sheets(static_cast<size_t>(output->num_faces));
  std::vector<int> tags, faces;
  for (int i = 0; i < output->num_faces; ++i) {
    const Surface refitted = RefitOfFace(output->faces[i], rebuild);
    if (!refitted) return kRefitNotBuilt;
    int warning = 0, status = 0;
    *sheets[static_cast<size_t>(i)].out() = pxbsby_a(refitted.get(), 0, 0, &warning, &status);
    const std::vector<int> one = FacesOf(sheets[static_cast<size_t>(i)].get());
    if (one.size() != 1) return kRefitKernel;
    tags.push_back(sheets[static_cast<size_t>(i)].get());
    faces.push_back(one[0]);
  }
  int sheet = tags[0];
  if (tags.size() > 1) {
    VX_BODY_sew_bodies_o_s options = VX_BODY_sew_bodies_o_m;
    int n_sewn = 0, n_unsewn = 0, n_problems = 0;
    Vorn::KernelArray<int> sewn, unsewn;
    Vorn::KernelArray<VX_TOPOL_array_s> problems;
    const double gap = std::max(MODL_refit_distance_tolerance(rebuild) * pxsfac[0], 1e-5);
    const int code = Vorn::Error::KernelCode([&] {
      return VX_BODY_sew_bodies(static_cast<int>(tags.size()), tags.data(), gap, &options, &n_sewn, sewn.out(),
                                &n_unsewn, unsewn.out(), &n_problems, problems.out());
    });
    for (int i = 0; problems && i < n_problems; ++i) VX_MEMORY_free(problems[i].topols);
    // The inputs are the kernel's now: sewn into the first, or left over.
    for (Vorn::ScratchEntity& s : sheets) s.release();
    if (code != 0) return KernelCall(code);
    if (n_sewn != 1 || n_unsewn != 0) {
      for (int i = 0; i < n_sewn; ++i) Vorn::DeleteScratchEntity(sewn[static_cast<size_t>(i)]);
      for (int i = 0; i < n_unsewn; ++i) Vorn::DeleteScratchEntity(unsewn[static_cast<size_t>(i)]);
      return kRefitNotBuilt;
    }
    sheet = sewn[0];
    sheets[0].reset(sheet);
    // The faces keep their tags through the sewing where the kernel keeps
    // them; else the sewn body's own order.
    const std::vector<int> now = FacesOf(sheet);
    for (int f : faces)
      if (std::find(now.begin(), now.end(), f) == now.end()) {
        faces = now;
        break;
      }
    if (faces.size() != static_cast<size_t>(output->num_faces)) return kRefitNotBuilt;
  }
  const int old = output->body;
  if (const int code = Vorn::Error::KernelCode([&] { return VX_ENTITY_delete(1, &old); })) return KernelCall(code);
  sheets[0].release();
  output->body = sheet;
  for (int i = 0; i < output->num_faces; ++i) output->faces[i] = faces[static_cast<size_t>(i)];
  return kRefitDone;
}

}  // namespace

extern "C" {

int skin_refit_output(SKIN_OUT* output, REBUILD_data_s* rebuild) {
  if (!output || !output->body || !MODL_refit_asks_refit(rebuild)) return kRefitDone;
  // A kernel failure raised on the way ends as status 9.
  const int code = Vorn::Error::KernelCode([&] { return RefitOutput(output, rebuild); });
  return code == kRefitDone || code == kRefitNotBuilt ? code : kRefitKernel;
}

}  // extern "C"

namespace {

int RefitOutput(SKIN_OUT* output, REBUILD_data_s* rebuild) {
  int type = 0;
  if (Vorn::Error::KernelCode([&] { return VX_BODY_ask_type(output->body, &type); }) != 0) return kRefitKernel;
  const size_t n = FacesOf(output->body).size();
  if (type == VX_BODY_type_sheet_c && n == static_cast<size_t>(output->num_faces) && !output->caps)
    return RefitSheet(output, rebuild);
  // Each lateral face on its refitted surface, its edges kept.
  const double tolerance = MODL_refit_distance_tolerance(rebuild) * pxsfac[0];
  std::vector<Vorn::ScratchEntity> surfs(static_cast<size_t>(output->num_faces));
  std::vector<int> tags;
  for (int i = 0; i < output->num_faces; ++i) {
    const Surface refitted = RefitOfFace(output->faces[i], rebuild);
    if (!refitted) return kRefitNotBuilt;
    int errors = 0;
    const int code = pxbss1(refitted.get(), surfs[static_cast<size_t>(i)].out(), &errors);
    if (code != 0 || !surfs[static_cast<size_t>(i)]) return kRefitKernel;
    tags.push_back(surfs[static_cast<size_t>(i)].get());
  }
  std::unique_ptr<logical[]> senses(new logical[tags.size()]);
  for (size_t i = 0; i < tags.size(); ++i) senses[i] = true;
  VX_FACE_replace_surfs_o_s options = VX_FACE_replace_surfs_o_m;
  VX_TOPOL_local_r_s results{};
  const int code = Vorn::Error::KernelCode([&] {
    return VX_FACE_replace_surfs_3(output->num_faces, output->faces, tags.data(), senses.get(), tolerance, &options,
                                   nullptr, &results);
  });
  const bool replaced = code == 0 && results.status == VX_local_status_ok_c;
  VX_TOPOL_local_r_f(&results);
  if (code != 0) return KernelCall(code);
  if (!replaced) return kRefitNotBuilt;
  for (Vorn::ScratchEntity& s : surfs) s.release();  // the faces' geometry now
  return kRefitDone;
}

}  // namespace
