// The die module's global shaping: the law-surface working record turned
// into the law of the shaping substitute (directions, height, reference
// point, region boundary, base and control faces) and applied to the faces.

#include "sheets/shaping/overcrown_die.h"

#include <vector>

#include "document/es.h"
#include "document/exp.h"
#include "document/part.h"
#include "foundry/services.h"
#include "laws/law_surf_methods.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "reckon/law_shaping.h"
#include "shapes/dirr.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace overcrown_die {
namespace {

namespace M = Vorn::Math;
constexpr int kCurveSamples = 32;

bool DirectionOf(tag_t direction, double out[3]) {
  double v[3];
  return direction && DIRR_ask_direction(direction, v) == 0 && M::unit(v, 1e-12, out);
}

// The unit normal of the face at the middle of its parameter box.
bool FaceNormal(int face, double out[3]) {
  int surf = 0;
  logical sense = true;
  VX_UVBOX_s box{};
  if (VX_FACE_ask_oriented_surf(face, &surf, &sense) != 0 || VX_FACE_find_uvbox(face, &box) != 0) return false;
  VX_VECTOR_s p{}, n{};
  const VX_UV_s uv{0.5 * (box.param[0] + box.param[2]), 0.5 * (box.param[1] + box.param[3])};
  if (VX_SURF_eval_with_normal(surf, uv, 0, 0, false, &p, &n) != 0) return false;
  const double s = sense ? 1.0 : -1.0;
  const double v[3] = {s * n.x, s * n.y, s * n.z};
  return M::unit(v, 1e-12, out);
}

// The region's curves sampled into one closed chain (part units).
std::vector<double> Boundary(const LAW_SURF_s& s) {
  std::vector<double> pts;
  const int n_items = s.section.items == &s.section.storage ? 1 : s.section.count;
  for (int i = 0; i < n_items && s.section.items; ++i) {
    const CMP_RT_item_s& item = s.section.items[i];
    for (int c = 0; c < item.num_entities; ++c) {
      Vorn::CurveRecord curve(evcrvu(item.entities[c]));
      double lim[2];
      if (!curve.get() || evcrvp(curve.get(), lim) != 0) continue;
      std::vector<double> own;
      for (int k = 0; k <= kCurveSamples; ++k) {
        double p[3];
        if (evcrve(curve.get(), 0, lim[0] + (lim[1] - lim[0]) * k / kCurveSamples, p) == 0) own.insert(own.end(), p, p + 3);
      }
      if (own.empty()) continue;
      // Each curve turned to start where the chain ends.
      if (!pts.empty()) {
        const double* end = &pts[pts.size() - 3];
        if (M::distance(end, &own[own.size() - 3]) < M::distance(end, &own[0]))
          for (size_t a = 0, b = own.size() - 3; a < b; a += 3, b -= 3)
            for (int k = 0; k < 3; ++k) std::swap(own[a + k], own[b + k]);
      }
      pts.insert(pts.end(), own.begin(), own.end());
    }
  }
  return pts;
}

int FirstFace(tag_t entity) {
  const int body = entity ? static_cast<int>(ES_solid_ask_kernvex_tag(entity)) : 0;
  int n = 0;
  Vorn::KernelArray<int> faces;
  if (!body || VX_BODY_ask_faces(body, &n, faces.out()) != 0 || n < 1) return 0;
  return faces[0];
}

}  // namespace
}  // namespace overcrown_die

namespace Vorn::Sheets {

bool ShapingDieModule::OwnsBodyLinks(OM::Object*) { return false; }
void ShapingDieModule::AskFineFaceting(tag_t, double, bool* fine) { *fine = false; }
bool ShapingDieModule::IsCurveFeature(OM::Object*) { return false; }
bool ShapingDieModule::RemoveParms(OM::Object*, int*) { return false; }

int ShapingDieModule::DeformByLawSurface(int n_faces, const tag_t* faces, void* law_surface, const double tolerances[2],
                                         int, int, int* output, tag_t* body) {
  using namespace overcrown_die;
  if (body) *body = 0;
  if (output) *output = 0;
  auto* s = static_cast<LAW_SURF_s*>(law_surface);
  if (!s || !body || n_faces < 1 || !faces) return RECKON_ERR_law_shape_input;
  std::vector<int> kernel_faces(faces, faces + n_faces);
  RECKON_law_shape_s law{};
  law.kind = s->type;
  law.operation = s->stretch;
  law.distance_tol = tolerances ? tolerances[0] : s->distance_tol;
  law.reverse_normal = s->reverse_normal;
  if (!DirectionOf(s->deformation_direction, law.direction) && !FaceNormal(kernel_faces[0], law.direction))
    return RECKON_ERR_law_shape_input;
  if (law.operation == 1 && !DirectionOf(s->stretch_direction, law.stretch_direction))
    M::copy(law.direction, law.stretch_direction);
  std::vector<double> boundary;
  if (s->type == 0 || s->type == 3) {
    if (EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), s->height.c_str(), &law.height) != 0)
      return RECKON_ERR_law_shape_input;
  }
  if (s->type == 3 && (!s->reference_point || ES_ask_coordinates_of_point(s->reference_point, law.reference) != 0))
    return RECKON_ERR_law_shape_input;
  if (s->type == 0) {
    boundary = Boundary(*s);
    law.n_boundary = static_cast<int>(boundary.size() / 3);
    law.boundary = boundary.data();
  }
  if (s->type == 1) {
    law.base_face = FirstFace(s->base);
    law.control_face = FirstFace(s->control);
    if (!law.base_face || !law.control_face) return RECKON_ERR_law_shape_input;
  }
  int made = 0;
  const int code = RECKON_shape_faces_by_law(n_faces, kernel_faces.data(), &law, &made, s->outcome);
  *body = static_cast<tag_t>(made);
  return code;
}

void RegisterShapingDieModule(bool present) {
  using Vorn::System::LibraryCallbackRegistrant;
  static ShapingDieModule module;
  if (present)
    LibraryCallbackRegistrant::RegisterInterface("die", "module_root", static_cast<Part::DieModuleRoot*>(&module));
  else
    LibraryCallbackRegistrant::UnregisterInterface("die", "module_root");
}

}  // namespace Vorn::Sheets
