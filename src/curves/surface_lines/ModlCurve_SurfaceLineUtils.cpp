// Helpers shared by the surface lines.

#include "curves/surface_lines/surface_line_utils.h"

#include <cmath>
#include <locale>
#include <sstream>
#include <stdexcept>

#include "docshape/gen_vxtpad_sheets.h"
#include "document/es.h"
#include "document/rm.h"
#include "document/update.h"
#include "foundry/debug_files.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/services.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "toolbox/toolbox.h"
#include "visual/display.h"
#include "vxengine/vx.h"

namespace Vorn {
namespace ModlCurve {
namespace SurfaceLineUtils {

namespace {

constexpr int kUserAborted = 66;
constexpr int kSewFailed = 670458;

// This only notes the failure and does not raise, so the caller still decides what to return.
void ReportSolids(int code, int line) {
  ERROR_note("ModlCurve_SurfaceLineUtilsSolids", line, "failure %d", code);
}

}  // namespace

bool IsTqTagAlive(unsigned tag) { return tag != 0; }

// Curves fitted here are free kernel curves, which the part's sleep state
// and deletion log do not reach: those are deleted at once.
void DeleteTqTag(unsigned* tag) {
  // The tag is zeroed on every path below, so a second call with the same variable does nothing.
  if (!tag) return;
  if (*tag && RM_is_entity(*tag)) {
    RM_set_sleep_state(*tag, true);
    UPDATE_log_entity_to_delete(*tag);
  } else if (*tag) {
    int kernel = static_cast<int>(*tag);
    // A kernel tag that no longer names an entity becomes 0 here, which keeps the delete call away
    // from it.
    ClearIfNotEntity(&kernel);
    if (kernel) VX_ENTITY_delete(1, &kernel);
  }
  *tag = 0;
}

void DeleteTqTagList(std::vector<tag_t>& tags) {
  for (tag_t& t : tags) DeleteTqTag(&t);
  tags.clear();
}

// An earlier failure takes precedence and leaves the abort flag set for a later check. Reporting
// an abort clears the flag, so the same abort is reported once.
int CheckAbortStatus(int status) {
  if (status != 0) return status;
  if (ABORT_ask_flag_status()) {
    ABORT_clear_abort();
    return kUserAborted;
  }
  return 0;
}

bool IsRDebugStringSet(const char* name) {
  // The named flag is not even looked up unless one of the two checking levels is above zero.
  if (MACH__checking_level <= 0 && MACH__checking_performance <= 0) return false;
  return RDEBUG_ask_flag(name, 1) == 1;
}

unsigned CreatePointTq(const Math::Point3& point) {
  const double p[3] = {point.x, point.y, point.z};
  tag_t made = 0;
  if (ES_create_point(p, &made) != 0) return 0;
  if (made) DSS_REGEN_regen_object(made);
  return made;
}

// The coordinates are scaled by pxsfac[1] first. Points already in part units go to CreatePointTq
// directly, and both methods return 0 when no point could be made.
unsigned CreatePoint(const Math::Point3& point) {
  return CreatePointTq(Math::Point3{point.x * pxsfac[1], point.y * pxsfac[1], point.z * pxsfac[1]});
}

// Despite the name, the result is a direction lying in the sheet, not a normal. It starts as the
// chord from the previous point, or as the fallback when there is none, and then loses its
// component along the sheet normal. A null point or a zero sheet raises an error.
Math::Vector3 CorrectNormalToSheet(Math::Point3* point, Math::Point3* previous, const Math::Vector3& fallback,
                                   int sheet) {
  if (!point || sheet == 0) ERROR_raise("ModlCurve_SurfaceLineUtils", __LINE__, 690025, "%s", ERROR_decode(690025));
  Math::Vector3 d = fallback;
  if (previous) {
    d = *point - *previous;
    Math::unit(d, 1e-10, &d);
  }
  double n[3];
  if (GEN_VXTPAD_get_sheet_normal(sheet, Math::xyz(*point), n) == 0) {
    // With d = (0.6, 0, 0.8) and n = (0, 0, 1) this leaves (0.6, 0, 0), which the next line scales
    // to (1, 0, 0). If the sheet gives no normal, d is returned without this projection.
    Math::add_scaled(Math::xyz(d), -Math::dot(Math::xyz(d), n), n, Math::xyz(d));
    Math::unit(d, 1e-10, &d);
  }
  return d;
}

// An environment that names a locale this system lacks makes the named
// locale throw: the classic locale then formats the number.
void ConvertDoubleLanguageSpecific(double value, UString* text) {
  if (!text) return;
  std::ostringstream out;
  try {
    out.imbue(std::locale(""));
  } catch (const std::runtime_error&) {  // no such locale here: not a failure, the classic one formats
    out.imbue(std::locale::classic());
  }
  // The stream keeps its default of six significant digits, so 1234.5678 comes out as 1234.57 in
  // the classic locale. Other locales may use a decimal comma or group the digits, so the text is
  // for display rather than for parsing back.
  out << value;
  *text = UString(out.str());
}

void ClearIfNotEntity(int* tag) {
  if (!tag || *tag == 0) return;
  logical is = false;
  // A failed query counts as not being an entity, so the tag is cleared then too.
  if (VX_ENTITY_is(*tag, &is) != 0 || !is) *tag = 0;
}

int GetFaceThatIsNormalAtLocation(Math::Point3* point, std::vector<int>& faces, bool* first, double tolerance,
                                  Math::Point3* found) {
  if (faces.empty() || !point) return 0;
  int face = 0;
  // A raised failure is reported and gives 0; a user abort, the severe codes
  // and internal errors go on.
  const int raised = Error::firewall(__FILE__, __LINE__, [&] {
    VX_range_o_s options = VX_range_o_m;
    const VX_VECTOR_s v{point->x, point->y, point->z};
    int result = 0;
    VX_range_1_r_s range{};
    const int code = VX_TOPOL_range_array_vector(static_cast<int>(faces.size()), faces.data(), &v, &options,
                                                 &result, &range);
    if (code != 0) {
      ReportSolids(code, __LINE__);
      return;
    }
    if (result != VX_range_result_found_c) return;
    // The nearest point is written before the distance is tested, so it can be filled in although
    // the method returns 0. Callers have to go by the returned face.
    if (found) *found = Math::Point3{range.end.vector.x, range.end.vector.y, range.end.vector.z};
    // The first lookup accepts the nearest face however far away it is, and later ones must lie
    // within the tolerance. At a tolerance of 0.01, a face 0.5 away is accepted first and refused
    // afterwards. A null flag means that the tolerance applies at once.
    if (!(first && *first) && range.distance > tolerance) return;
    if (first) *first = false;
    face = range.end.entity;
    // The face found is taken out of the caller's list, so a walk over the sheet cannot return to
    // it.
    std::vector<int> rest;
    for (int f : faces)
      if (f != face) rest.push_back(f);
    faces.swap(rest);
  }, Error::CatchPolicy{Error::passes_house, Error::reports_none});
  if (raised != 0) {
    ReportSolids(raised, __LINE__);
    return 0;
  }
  return face;
}

int SewSheetBodies(int mode, int count, int* bodies, double tolerance) {
  if (count < 1 || !bodies) return kSewFailed;
  bool success = false;
  // A failure raised on the way is noted and the sewing fails; a user abort,
  // the severe codes and internal errors go on.
  const Error::CatchPolicy noted{Error::passes_house, nullptr, [](int code) { ReportSolids(code, __LINE__); }};
  const int raised = Error::firewall("ModlCurve_SurfaceLineUtilsSolids", __LINE__, [&] {
    double gap = tolerance * pxsfac[0];
    if (mode == 0) gap *= 10.0;
    double widths[5];
    widths[0] = gap;
    // Each width is 1.2 times the one before, so a gap of 1 gives 1, 1.2, 1.44, 1.728 and 2.0736.
    // The options only point to this array, so it has to outlive the sewing call.
    for (int i = 1; i < 5; ++i) widths[i] = widths[i - 1] * 1.2;
    VX_BODY_sew_bodies_o_s options = VX_BODY_sew_bodies_o_m;
    options.sew_check = 18076;
    options.n_incremental_widths = 5;
    options.incremental_widths = widths;
    options.token_1 = 24190;
    options.token_2 = 24240;
    int n_sewn = 0, n_unsewn = 0, n_problems = 0;
    PoolArray<int> sewn, unsewn;
    PoolArray<VX_TOPOL_array_s> problems;
    std::vector<PoolArray<int>> problemTopols;
    const int code = VX_BODY_sew_bodies(count, bodies, gap, &options, &n_sewn, sewn.out(), &n_unsewn,
                                        unsewn.out(), &n_problems, problems.out());
    // The nested arrays are put into holders before the code is checked, so they are released even
    // when the next line raises.
    for (int i = 0; i < n_problems; ++i) problemTopols.emplace_back(problems[i].topols);
    if (code != 0) ERROR_raise("ModlCurve_SurfaceLineUtilsSolids", __LINE__, 820000 + code, "Sewing failed.");
    const bool several = mode == 2 && n_sewn > 1;
    if (n_sewn >= 1) bodies[0] = sewn[0];
    // The array is refilled with the sewn bodies first, then the unsewn ones, then zeros. With
    // count 4, one sewn and two unsewn, it holds the sewn body, both unsewn ones and 0.
    for (int i = 1; i < count; ++i) bodies[i] = i < n_sewn ? sewn[i] : (i - n_sewn < n_unsewn ? unsewn[i - n_sewn] : 0);
    success = n_unsewn == 0 && n_sewn >= 1;
    // This is raised only after the array has been refilled, so that the cleanup below finds the
    // surplus sewn bodies and deletes them.
    if (several) ERROR_raise("ModlCurve_SurfaceLineUtilsSolids", __LINE__, kSewFailed, "More than one sewn body created.");
  }, noted);
  if (raised != 0) success = false;
  if (success) return 0;
  // On failure the first slot is left as it stands and the rest are deleted and zeroed. If the
  // sewing call itself failed, those are still the caller's input bodies, so they must not be used
  // afterwards.
  for (int i = 1; i < count; ++i) {
    logical is = false;
    if (bodies[i] && VX_ENTITY_is(bodies[i], &is) == 0 && is) VX_ENTITY_delete(1, &bodies[i]);
    bodies[i] = 0;
  }
  return kSewFailed;
}

void AskOuterLaminarEdges(int body, int mode, int* count, int** edges) {
  // Both outputs are cleared first, so every early return leaves a count of 0 and a null array.
  if (count) *count = 0;
  if (edges) *edges = nullptr;
  if (!count || !edges || body == 0) return;
  logical is = false;
  if (VX_ENTITY_is(body, &is) != 0 || !is) return;
  std::vector<int> chosen;
  int type = 0;
  VX_BODY_ask_type(body, &type);
  // A solid gives all its edges whatever the mode. For other bodies, mode 0 takes all edges, 1
  // every laminar loop, 2 the largest loop, and 3 the smaller of exactly two loops.
  if (mode == 0 || type == VX_BODY_type_solid_c) {
    int n = 0;
    PoolArray<int> all;
    if (VX_BODY_ask_edges(body, &n, all.out()) == 0)
      for (int i = 0; i < n; ++i) chosen.push_back(all[i]);
  } else {
    int n_loops = 0;
    PoolArray<VX_EDGE_array_s> loops;
    const int found = VX_BODY_find_laminar_edges(body, &n_loops, loops.out());
    std::vector<PoolArray<int>> loopEdges;
    // The holders have to live to the end of this block, because the lambdas below still read the
    // edges through loops.
    for (int i = 0; loops && i < n_loops; ++i) loopEdges.emplace_back(loops[i].edges);
    if (found == 0) {
      // Loops are compared by the diagonal of their box: corners (0, 0, 0) and (3, 4, 0) give 5. A
      // loop whose box cannot be found counts as 0.
      auto diagonal = [&](int i) {
        double box[6];
        if (GEN_VXTPAD_get_edges_box(loops[i].n_edges, loops[i].edges, box) != 0) return 0.0;
        return Math::distance(box + 3, box);
      };
      int largest = -1;
      // Starting below zero lets a loop of size 0 still be chosen. On a tie the earlier loop
      // stays.
      double best = -1.0;
      for (int i = 0; i < n_loops; ++i) {
        const double d = diagonal(i);
        if (d > best) best = d, largest = i;
      }
      auto take = [&](int i) {
        for (int k = 0; k < loops[i].n_edges; ++k) chosen.push_back(loops[i].edges[k]);
      };
      if (mode == 1) {
        for (int i = 0; i < n_loops; ++i) take(i);
      } else if (mode == 2 && largest >= 0) {
        take(largest);
      } else if (mode == 3 && n_loops == 2) {
        take(largest == 0 ? 1 : 0);
      }
    }
  }
  if (chosen.empty()) return;
  *edges = static_cast<int*>(SM_alloc(chosen.size() * sizeof(int)));
  // The caller receives its own copy in SM_alloc memory and has to release it.
  for (size_t i = 0; i < chosen.size(); ++i) (*edges)[i] = chosen[i];
  *count = static_cast<int>(chosen.size());
}

}  // namespace SurfaceLineUtils
}  // namespace ModlCurve
}  // namespace Vorn
