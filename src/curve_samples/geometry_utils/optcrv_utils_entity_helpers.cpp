// Deletion of curves and bodies, points and vertices, debug bodies and the
// display of moved and persistent curves.

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "docshape/gen_vxtpad.h"
#include "docutil/curve_entity.h"
#include "featurebase/cm_debug.h"
#include "foundry/debug_files.h"
#include "foundry/holders.h"
#include "foundry/services.h"
#include "numerics/scale.h"
#include "curve_samples/optcrv_queries.h"
#include "curve_samples/optcrv_utils_entities.h"
#include "curve_samples/optcrv_utils_entity_helpers.h"
#include "curve_samples/geometry_utils/utils_internal.h"
#include "document/es.h"
#include "document/rm.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_ops.h"
#include "reckon/curve.h"
#include "reckon/curve_frame.h"
#include "visual/display.h"
#include "visual/temp_display.h"
#include "vxengine/vx.h"

using namespace optcrv;

namespace {

constexpr size_t kHelperTextLimit = 64;

// Only letters, digits, '_' and '-' of a caller's text, at most 64 of them:
// a name part can hold no path, no separator and no control character.
std::string helpers_safe_text(const char* text) {
  std::string out;
  for (const char* p = text; p && *p && out.size() < kHelperTextLimit; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (std::isalnum(c) || c == '_' || c == '-') out.push_back(static_cast<char>(c));
  }
  return out;
}

// Moves a sleeping copy by the matrix: stored row by row with the
// translation in the fourth column; part-unit translations are what
// OPTCRV_transform_curve_tag_wb takes, so kernel ones are scaled back.
void helpers_move_curve(CurveTag& copy, const MTX4_s* matrix, char units) {
  double m[16];
  for (int i = 0; i < 16; ++i) m[i] = matrix->m[i];
  if (units != 'u')
    for (int r = 0; r < 3; ++r) m[4 * r + 3] *= pxsfac[1];
  tag_t t = copy.release();
  OPTCRV_transform_curve_tag_wb(m, 'n', &t);
  copy.reset(t);
}

}  // namespace

extern "C" {

void OPTCRV_delete_curves(bool keep, int n, tag_t** curves) {
  if (!curves || !*curves) return;
  for (int i = 0; i < n; ++i) {
    tag_t& c = (*curves)[i];
    if (!c) continue;
    RM_set_sleep_state(c, true);
    optcrv_utils::discard_curve(c);
  }
  if (keep) {
    for (int i = 0; i < n; ++i) (*curves)[i] = 0;
  } else {
    SM_free(*curves);
    *curves = nullptr;
  }
}

void OPTCRV_delete_bodies(bool keep, int n, int** bodies) {
  if (!bodies || !*bodies) return;
  for (int i = 0; i < n; ++i) {
    int& b = (*bodies)[i];
    logical alive = false;
    if (b && VX_ENTITY_is(b, &alive) == 0 && alive) VX_ENTITY_delete(1, &b);
    b = 0;
  }
  if (!keep) {
    SM_free(*bodies);
    *bodies = nullptr;
  }
}

int OPTCRV_pnt3_to_vx_point(const Point3* point, char units) {
  const double f = units == 'u' ? pxsfac[0] : 1.0;
  const VX_VECTOR_s p{point->x * f, point->y * f, point->z * f};
  int tag = 0;
  VX_POINT_create(&p, &tag);
  return tag;
}

int OPTCRV_pnt3_to_vx_vertex(const Point3* point, char units) {
  int p = OPTCRV_pnt3_to_vx_point(point, units);
  int body = 0;
  if (!p) return 0;
  VX_POINT_make_minimum_body(p, &body);
  // The body holds its own point; a free one left over is deleted.
  logical alive = false;
  if (VX_ENTITY_is(p, &alive) == 0 && alive) Vorn::Error::KernelCode([&] { return VX_ENTITY_delete(1, &p); });
  return body;
}

int* OPTCRV_pnt3_to_vx_vertex_array(int first, int last, const Point3* points, char units) {
  std::vector<int> bodies;
  for (int i = first; i <= last; ++i) bodies.push_back(OPTCRV_pnt3_to_vx_vertex(&points[i], units));
  return optcrv_utils::pool_copy(bodies);
}

Point3 OPTCRV_vx_vertex_to_pnt3(int vertex, char units, int* failed) {
  *failed = 1;
  int point = 0;
  if (VX_VERTEX_ask_point(vertex, &point) != 0 || !point) return Point3{0, 0, 0};
  VX_VECTOR_s p{};
  VX_POINT_ask(point, &p);
  *failed = 0;
  const double f = units == 'u' ? pxsfac[1] : 1.0;
  return Point3{p.x * f, p.y * f, p.z * f};
}

void OPTCRV_output_kernvex_body(int always, const char* prefix, const char* suffix, int number, int body) {
  bool flag = false;
  if (MACH__checking_level >= 1 || MACH__checking_performance >= 1)
    flag = RDEBUG_ask_flag("DIEDES_OutputKernvexBody", 1) == 1;
  logical alive = false;
  if (!(always == 1 || flag) || !body || VX_ENTITY_is(body, &alive) != 0 || !alive) return;
  Vorn::PoolArray<char> base(CFI_create_unique_filename());
  const std::string pre = helpers_safe_text(prefix), post = helpers_safe_text(suffix);
  char numbers[48];
  if (number != -1) std::snprintf(numbers, sizeof numbers, "_%d_%d", body, number);
  else std::snprintf(numbers, sizeof numbers, "_%d", body);
  std::string name;
  if (!pre.empty()) name = pre + "_";
  name += base.get();
  name += numbers;
  if (!post.empty()) name += "_" + post;
  CM_export_solids(name.c_str(), body, 0);
}

void OPTCRV_display_curve_x(tag_t curve, const MTX4_s* matrix, char units, int colour) {
  if (!matrix) {
    OPTCRV_display_curve(curve, colour);
    return;
  }
  CurveTag moved(GEN_VXTPAD_curve_copy_asleep(curve));
  VORN_REPORT_AND_CONTINUE({
    helpers_move_curve(moved, matrix, units);
    OPTCRV_display_curve(moved.get(), colour);
  });
}

void OPTCRV_display_curve_persistent(tag_t curve, const MTX4_s* matrix, char units, int colour) {
  CurveTag copy(GEN_VXTPAD_curve_copy_asleep(curve));
  if (!copy.get()) return;
  if (matrix) helpers_move_curve(copy, matrix, units);
  // The copy shown is a curve entity of the part, which keeps its colour; the
  // free copy stays when none can be made of it.
  tag_t shown = 0;
  if (Curve moved{evcrvu(copy.get())}) {
    int error = 0;
    if (const BCurveData data{em0960(moved.get(), 1, &error)}) shown = k0990c(data.get());
  }
  if (shown) copy.reset();
  else shown = copy.release();
  ES_write_color(shown, colour);
  RM_set_sleep_state(shown, false);
  DSS_REGEN_regen_object(shown);

  // The start of the curve passed in, along its unit tangent.
  Curve c(evcrvu(curve));
  double lim[2], point[3], direction[3];
  if (!c || EVC_ask_curve_limits(c.get(), lim) != 0 || evcrve(c.get(), 0, lim[0], point) != 0 ||
      EVC_evaluate_unit_vectors(c.get(), lim[0], direction, nullptr, nullptr) == 1)
    return;
  DSS_TEMP_new_label();
  DSS_TEMP_set_protect_status(true);
  DSS_TEMP_display_coneheads(-1, 0, 1, 2, 0.6, 1.0, 0.05, 4, 1, point, direction, true);
  DSS_TEMP_end_label();
  DSS_TEMP_set_protect_status(false);
}

}  // extern "C"
