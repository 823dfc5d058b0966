#pragma once
// Shared pieces of the trajectory tracer: kernel calls, surface evaluation
// into the toolkit's records, and the small 2D helpers.

#include <cmath>

#include "curve_samples/common/optcrv_internal.h"
#include "curve_samples/optcrv_assembly.h"
#include "curve_samples/optcrv_ccl.h"
#include "curve_samples/optcrv_sample.h"
#include "curve_samples/optcrv_sampler.h"
#include "foundry/error_kit.h"
#include "reckon/projection.h"
#include "ode_tracing/optcrv_ode_solver.h"
#include "reckon/surface.h"
#include "vxengine/vx.h"

namespace optcrv_ode {


// A kernel call that either succeeds or raises the toolkit's failure with text.
template <class Call>
void kernel_or_raise(const char* text, Call&& call) {
  if (Vorn::Error::KernelCode(std::forward<Call>(call)) != 0) OPTCRV_RAISE(text);
}
template <class Call>
bool kernel_ok(Call&& call) {
  return Vorn::Error::KernelCode(std::forward<Call>(call)) == 0;
}

inline EVM_surf_eval_data_s* as_eval(evalsurf_s* s) { return reinterpret_cast<EVM_surf_eval_data_s*>(s); }
inline const double* normal_of(const evalsurf_s* s) { return s->rest; }
// Complementary data of the evaluator, inside evalsurf_s::rest.
inline const double* comp_of(const evalsurf_s* s) { return s->rest + 3; }

// S, its first and second derivatives and the unit normal at (u, v) into s;
// false after a kernel failure.
bool eval_surface(int surf, double u, double v, evalsurf_s* s);

// The face's surface; raises text on failure.
int surface_of(tag_t face, const char* text);
// The face's (u, v) box; raises text on failure.
void uvbox_of(tag_t face, double box[4], const char* text);
// Periodicity of the surface's two parameters and its (u, v) box.
void surface_params(int surf, bool periodic[2], double box[4]);

inline double norm2(const double* a) { return std::hypot(a[0], a[1]); }

// What a face trace asks of its face again and again, read once while a
// TraceFaceScope is open for that face: its surface, whether its domain is
// its box, the boxes and periodicities. The face does not change while it
// is traced.
struct FaceDomain {
  tag_t face = 0;
  int surf = 0;
  bool is_box = false;
  double face_box[4] = {0, 0, 0, 0};
  bool face_periodic[2] = {false, false};
  double surf_box[4] = {0, 0, 0, 0};
  bool surf_periodic[2] = {false, false};
};
class TraceFaceScope {
 public:
  explicit TraceFaceScope(tag_t face);
  ~TraceFaceScope();
  TraceFaceScope(const TraceFaceScope&) = delete;
  TraceFaceScope& operator=(const TraceFaceScope&) = delete;

 private:
  FaceDomain m_domain;
  const FaceDomain* m_previous;
};
// The open scope's data for the face, or null.
const FaceDomain* current_domain(tag_t face);
// The open scope's data for the surface, or null.
const FaceDomain* current_domain_of_surface(int surf);

// Frees the record's components (their slot pairs, planarities, planes and
// singularity flags) and nulls them.
void free_comps(OPTCRV_global_info_of_curve_s* g);

// The standard face position test of the tracer.
inline int position_of(tag_t face, double u, double v) {
  double uv[2] = {u, v};
  return OPTCRV_position_point_wrt_face(1e-8, face, uv);
}

// Foot of a point on a face: (u, v) of the nearest face point; raises text
// unless found; when require_face, also unless the range reports the face
// itself or a sub-entity of it.
void range_on_face(tag_t face, const double point[3], double uv[2], const char* text, bool require_face = false);

}  // namespace optcrv_ode
