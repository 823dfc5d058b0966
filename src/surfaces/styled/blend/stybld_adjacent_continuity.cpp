// Adjacent styled blends: the continuity checks at the common edges, with
// their warnings.

#include "surfaces/styled/blend/stybld_adjacent_laws.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "foundry/errors.h"
#include "laws/modl_law_rd_ini.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_ops.h"
#include "reckon/curve.h"
#include "reckon/curve_chain.h"
#include "reckon/curve_reverse.h"
#include "reckon/entity.h"
#include "reckon/foot_search.h"
#include "stybld_adjacent_internal.h"
#include "surfaces/styled/blend/stybld_adjacent_laws_internal.h"
#include "surfaces/styled/blend/stybld_end_data.h"
#include "surfaces/styled/blend/stybld_laws.h"
#include "surfaces/styled/blend/stybld_shape_math.h"
#include "toolbox/toolbox.h"
#include "visual/display.h"
#include "vxengine/vx.h"

using namespace stybld_adjacent_laws;

namespace {

// The parallel test of two directions: both longer than 1e-10 and the
// absolute cosine of their angle at least c.
bool Parallel(const double* a, const double* b, double c) {
  // Written as negated comparisons so that a NaN length fails too. Opposite directions count as
  // parallel.
  const double la = length(a), lb = length(b);
  if (!(la >= kSmall) || !(lb >= kSmall)) return false;
  return std::fabs(dot(a, b)) / (la * lb) >= c;
}

// The tolerance is in degrees, and a looser one gives a smaller bound for Parallel: 1 degree gives
// about 0.99985.
double CosTolerance(const STYBLD_data_ui_t* d) { return std::cos(d->angle_tol * M_PI / 180.0); }

// Codes found, never more than the array holds.
struct Codes {
  // Not owned. It must have room for STYBLD_ADJACENT_WARNINGS_MAX codes, since Add checks against
  // that constant and not against a size given by the caller.
  STYBLD_adjacent_warnings_t* out;
  int count = 0;
  void Add(int code) {
    if (count < STYBLD_ADJACENT_WARNINGS_MAX) out[count++] = static_cast<STYBLD_adjacent_warnings_t>(code);
  }
};

// Tests one trim point up to order n and stops at the first order that fails: position for 0, wall
// normals for 1, the second derivative of the wall sections for 2, the third as well from 3 on. A
// calculation that fails counts as not continuous.
bool TrimPointContinuous(const STYBLD_data_s* data, const STYBLD_trim_edge_s& r, int n) {
  const STYBLD_data_ui_t* d = data->dialog;
  if (distance(r.wall_point.point, r.adj_wall_point.point) > d->distance_tol) return false;
  if (n <= 0) return true;
  if (!Parallel(r.wall_point.normal, r.adj_wall_point.normal, CosTolerance(d))) return false;
  if (n == 1) return true;
  const int order = std::min(n, 3);
  double sections[2][12];
  const STYBLD_wall_point_s* walls[2] = {&r.wall_point, &r.adj_wall_point};
  for (int i = 0; i < 2; ++i) {
    double plane[3];
    // The vector is perpendicular to face_d1 and to the wall's own normal. Where these two are
    // parallel there is no such direction, and the point is reported as not continuous.
    cross(r.face_d1, walls[i]->normal, plane);
    if (!Vorn::Math::unit(plane, kSmall, plane)) return false;
    if (STYBLD_section_derivs(walls[i], walls[i]->normal, plane, order, sections[i]) != 0) return false;
  }
  // Derivative k starts at double 3 * k, and only the lengths are compared, relative to their
  // mean. Lengths 1.0 and 1.1 give 0.2 / 2.1 = 0.095 and agree; 1.0 and 1.2 give 0.4 / 2.2 = 0.18
  // and differ. A sum up to 1e-5 counts as equal, which also keeps the division away from zero.
  auto differ = [&](int k) {
    const double k1 = length(sections[0] + 3 * k), k2 = length(sections[1] + 3 * k);
    return k1 + k2 > 1e-5 && std::fabs(2.0 * (k1 - k2) / (k1 + k2)) > 0.1;
  };
  if (differ(2)) return false;
  if (order == 2) return true;
  return !differ(3);
}

void FaceChains(STYBLD_data_s* data, Codes* codes) {
  const STYBLD_data_ui_t* d = data->dialog;
  for (bool start : {true, false}) {
    const STYBLD_adjacent_end_s& end = EndOf(data, start);
    if (!end.edge) continue;
    // The order asked for at this end can only be raised by the blend's own continuity: a 2 in
    // either entry forces 3, otherwise a 1 gives at least 2.
    int n = d->adjacent_control[EndIndex(start)];
    if (d->continuity[0] == 2 || d->continuity[1] == 2)
      n = 3;
    else if (d->continuity[0] == 1 || d->continuity[1] == 1)
      n = std::max(n, 2);
    // Codes 0 and 1 belong to the start end, 2 and 3 to the other, the odd ones to wall 2. A break
    // on wall 2 at the second end gives 2 + 1 = 3, the row of g_texts for chain 2 and blend 2.
    const int base = start ? 0 : 2;
    const STYBLD_trim_edge_s* t = end.trim_edge;
    if (!TrimPointContinuous(data, t[0], n)) codes->Add(base + (t[0].wall == 2 ? 1 : 0));
    // The second record counts only on a wall of its own; with both records on one wall the same
    // code could otherwise appear twice.
    if (!TrimPointContinuous(data, t[1], n) && t[1].wall != 0 && t[1].wall != t[0].wall)
      codes->Add(base + (t[1].wall == 2 ? 1 : 0));
  }
}

// Two curves meet at the parameters: points within the distance tolerance,
// with n > 0 tangents parallel within the angle tolerance.
bool CurvesMeet(const STYBLD_data_ui_t* d, const OZ_CURVE_struct_s* a, double ta, const OZ_CURVE_struct_s* b,
                double tb, int n) {
  double pa[6], pb[6];
  if (!PointAndTangent(a, ta, pa) || !PointAndTangent(b, tb, pb)) return false;
  if (distance(pa, pb) > d->distance_tol) return false;
  return n <= 0 || Parallel(pa + 3, pb + 3, CosTolerance(d));
}

// The spine of a blend for the spine check: its spine, else its extended
// center curve when it follows that; with the parameter's field.
const OZ_CURVE_struct_s* SpineForCheck(const STYBLD_data_s* rec, bool* on_center) {
  *on_center = false;
  if (rec->spine_crv) return rec->spine_crv;
  if (rec->dialog && rec->dialog->tangent_method != 0 && rec->dialog->spine_mode != 0 && rec->ext_center_crv) {
    *on_center = true;
    return rec->ext_center_crv;
  }
  return nullptr;
}

void CenterAndSpine(STYBLD_data_s* data, Codes* codes) {
  const STYBLD_data_ui_t* d = data->dialog;
  for (bool start : {true, false}) {
    const STYBLD_adjacent_end_s& end = EndOf(data, start);
    if (!end.edge) continue;
    const STYBLD_data_s* D = AdjacentOf(data, start);
    if (!D || !D->dialog) return;
    const int n = d->adjacent_control[EndIndex(start)];
    if (d->tangent_method != 0 && D->dialog->tangent_method != 0) {
      // With tangent_method set on both sides, a center curve missing on either one is reported
      // like a break. Both trim records have to meet, each with its own pair of parameters.
      bool ok = data->ext_center_crv && D->ext_center_crv;
      for (int i = 0; ok && i < 2; ++i)
        ok = CurvesMeet(d, data->ext_center_crv, end.trim_edge[i].center_param, D->ext_center_crv,
                        end.trim_edge[i].adj_center_param, n);
      if (!ok) codes->Add(start ? STYBLD_ADJ_center_blend_1 : STYBLD_ADJ_center_blend_2);
    }
    bool own_on_center = false, adj_on_center = false;
    const OZ_CURVE_struct_s* own = SpineForCheck(data, &own_on_center);
    const OZ_CURVE_struct_s* adj = SpineForCheck(D, &adj_on_center);
    // A spine found on one side only is not reported as a break here; SpineOption compares whether
    // the two blends have one.
    if (!own || !adj) continue;
    bool ok = true;
    for (int i = 0; ok && i < 2; ++i) {
      const STYBLD_trim_edge_s& t = end.trim_edge[i];
      // The two blends may take their spine from different kinds of curve, so each side picks its
      // own parameter field. A center parameter used on spine_crv would evaluate an unrelated
      // point.
      ok = CurvesMeet(d, own, own_on_center ? t.center_param : t.spine_param, adj,
                      adj_on_center ? t.adj_center_param : t.adj_spine_param, n);
    }
    if (!ok) codes->Add(start ? STYBLD_ADJ_spine_blend_1 : STYBLD_ADJ_spine_blend_2);
  }
}

bool HasSpine(const STYBLD_data_s* rec) {
  // Unlike SpineForCheck this does not ask for tangent_method, so it can be true where
  // SpineForCheck returns null.
  return rec->spine_crv || (rec->dialog && rec->dialog->spine_mode != 0 && rec->ext_center_crv);
}

void SpineOption(STYBLD_data_s* data, Codes* codes) {
  const bool own = HasSpine(data);
  if (data->start_adjacent_data && HasSpine(data->start_adjacent_data) != own)
    codes->Add(STYBLD_ADJ_spine_option_blend_1);
  if (data->end_adjacent_data && HasSpine(data->end_adjacent_data) != own) codes->Add(STYBLD_ADJ_spine_option_blend_2);
}

// The tangent-holding curve's end at the common edge against the adjacent
// face's boundary there.
bool TangentCurveContinuous(const STYBLD_data_s* data, STYBLD_adjacent_end_s& end, const OZ_CURVE_struct_s* c,
                            int n) {
  // An edge that cannot be located gives no warning, while the failures after this point, a
  // missing curve among them, count as a break.
  if (styled::LocateCommonEdge(end) != 0) return true;
  double ab[2][3];
  if (styled::EdgeEndPoints(end, ab) != 0 || !c) return false;
  double lim[2], cs[6], ce[6];
  if (!Limits(c, lim) || !PointAndTangent(c, lim[0], cs) || !PointAndTangent(c, lim[1], ce)) return false;
  const double to_start = std::min(distance(cs, ab[0]), distance(cs, ab[1]));
  const double* cp = to_start >= distance(ce, ab[1]) ? ce : cs;
  int surface = 0;
  VX_UVBOX_s box{};
  if (!styled::AdjacentSurface(end, &surface, &box)) return false;
  const double v = styled::SectionParameter(end, box);
  const int order = std::clamp(n, 0, 3);
  double boundary[2][6];
  for (int i = 0; i < 2; ++i) {
    VX_VECTOR_s r[4]{};
    const VX_UV_s uv{i == 0 ? box.param[0] : box.param[2], v};
    if (KernelCode([&] { return VX_SURF_eval(surface, uv, 0, order, false, r); }) != 0) return false;
    styled::ToPart(r[0], boundary[i]);
    // With order 0 the index is 0 and the tangent slot receives the point again. It is not read
    // then, since n <= 0 returns before the tangents are compared.
    styled::ToPart(r[std::min(order, 1)], boundary[i] + 3);
  }
  const double* bp = distance(cp, boundary[1]) <= distance(cp, boundary[0]) ? boundary[1] : boundary[0];
  if (distance(cp, bp) > data->dialog->distance_tol) return false;
  if (n <= 0) return true;
  double u1[3], u2[3];
  if (!Vorn::Math::unit(cp + 3, kSmall, u1) || !Vorn::Math::unit(bp + 3, kSmall, u2)) return false;
  return std::fabs(dot(u1, u2)) >= CosTolerance(data->dialog);
}

void TangentCurves(STYBLD_data_s* data, Codes* codes) {
  if (data->dialog->tangent_method != 0) return;
  for (bool start : {true, false}) {
    STYBLD_adjacent_end_s& end = EndOf(data, start);
    if (!end.edge) continue;
    const int n = data->dialog->adjacent_control[EndIndex(start)];
    // The second curve is reported as base + 1, so the codes of curves 1 and 2 at one blend must
    // stay next to each other in the enumeration.
    const int base = start ? STYBLD_ADJ_tangent_1_blend_1 : STYBLD_ADJ_tangent_1_blend_2;
    if (!TangentCurveContinuous(data, end, data->tangent_crv1, n)) codes->Add(base);
    if (!TangentCurveContinuous(data, end, data->tangent_crv2, n)) codes->Add(base + 1);
  }
}

// Indexed directly by the warning code, so the rows must keep the order of the enumeration.
// Callers receive a pointer into this table and must not free it.
char g_texts[16][72] = {
    "Face chain 1 is not continuous to adjacent blend 1",
    "Face chain 2 is not continuous to adjacent blend 1",
    "Face chain 1 is not continuous to adjacent blend 2",
    "Face chain 2 is not continuous to adjacent blend 2",
    "Center curve is not continuous to that of blend 1",
    "Center curve is not continuous to that of blend 2",
    "Spine is not continuous to that of blend 1",
    "Spine is not continuous to that of blend 2",
    "Tangent holding curve 1 is not continuous to that of blend 1",
    "Tangent holding curve 2 is not continuous to that of blend 1",
    "Tangent holding curve 1 is not continuous to that of blend 2",
    "Tangent holding curve 2 is not continuous to that of blend 2",
    "Profile curve is not continuous to blend 1",
    "Profile curve is not continuous to blend 2",
    "Spine option is not consistent with adjacent blend 1",
    "Spine option is not consistent with adjacent blend 2",
};

}  // namespace

extern "C" {

// Returns 1 when nothing was found, which includes null data, a missing dialog and a blend without
// common edges, and 0 otherwise. The codes come in the order of the four checks. Both codes and
// count may be null.
int STYBLD_adjacent_continuity(STYBLD_data_s* data, STYBLD_adjacent_warnings_t* codes, int* count) {
  STYBLD_adjacent_warnings_t local[STYBLD_ADJACENT_WARNINGS_MAX];
  Codes found{codes ? codes : local};
  if (data && data->dialog && (data->start_adjacent.edge || data->end_adjacent.edge)) {
    FaceChains(data, &found);
    CenterAndSpine(data, &found);
    SpineOption(data, &found);
    TangentCurves(data, &found);
  }
  if (count) *count = found.count;
  return found.count == 0 ? 1 : 0;
}

void STYBLD_adjacent_warnings(STYBLD_data_s* data, int allow_dont_show) {
  if (!data || (!data->start_adjacent.edge && !data->end_adjacent.edge)) return;
  // The stored flag silences the dialog only for callers that offer the choice; with
  // allow_dont_show 0 the warnings appear regardless.
  if (allow_dont_show && data->no_adjacent_warnings) return;
  STYBLD_adjacent_warnings_t codes[STYBLD_ADJACENT_WARNINGS_MAX];
  int count = 0;
  if (STYBLD_adjacent_continuity(data, codes, &count) != 0 || count == 0) return;
  const char* lines[STYBLD_ADJACENT_WARNINGS_MAX];
  int n = 0;
  for (int i = 0; i < count; ++i) {
    char* text = nullptr;
    if (STYBLD_adjacent_warning_code_message(codes[i], &text) == 0) lines[n++] = text;
  }
  const mtWarningButtons_t buttons{1, 1};
  const int answer = mtWarningDialog("Styled Blend", n, lines, allow_dont_show ? &buttons : nullptr);
  // The flag is kept on data, so it holds for later calls on the same blend.
  if (allow_dont_show && answer == -4) data->no_adjacent_warnings = 1;
}

int STYBLD_adjacent_warning_code_message(STYBLD_adjacent_warnings_t code, char** text) {
  const int i = static_cast<int>(code);
  // The bounds match the 16 rows of g_texts and have to change with them. On failure *text is not
  // touched.
  if (i < 0 || i > 15 || !text) return kFailed;
  *text = g_texts[i];
  return 0;
}

void STYBLD__report_adjacent_continuity(STYBLD_data_s* data) {
  STYBLD_adjacent_warnings_t codes[STYBLD_ADJACENT_WARNINGS_MAX];
  int count = 0;
  if (STYBLD_adjacent_continuity(data, codes, &count) == 0 && count > 0)
    mtStatusArea("Continuity to adjacent blend(s) is not satisfied");
}

}  // extern "C"
