// Gap filling, wrong-side removal and trace curves of the projected curves.

#include <cmath>
#include <vector>

#include "curves/projected/cproj_curve_tools.h"
#include "curves/projected/cproj_feature.h"
#include "curves/projected/cproj_gap_fill.h"
#include "curves/projected/cproj_postprocess.h"
#include "docutil/shortest_path_curves.h"
#include "document/es_class.h"
#include "document/rm.h"
#include "document/update.h"
#include "foundry/error_kit.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "visual/temp_display.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "reckon/bridge.h"
#include "reckon/curve.h"
#include "reckon/entity.h"

using Vorn::Math::Point3;
using Vorn::Math::Vector3;

namespace {

constexpr double kCprojToDegrees = Vorn::Math::kDegreesPerRadian;
constexpr double kGapFillTextHeight = 0.1;
constexpr int kGapMarker = 3;   // marker type of a gap's middle
constexpr int kGapView = -1;    // the current view
constexpr int kGapContext = 4;

// Angle from a to b about their cross product, in degrees (0 to 180).
double CprojAngleDegrees(const Vector3& a, const Vector3& b) {
  const Vector3 axis = Vorn::Math::cross(a, b);
  // Measuring about the cross product of the same two vectors keeps the angle from turning
  // negative, so callers can compare it with 90 directly.
  return VEC3_angle_between(Vorn::Math::xyz(a), Vorn::Math::xyz(b), Vorn::Math::xyz(axis)) * kCprojToDegrees;
}

// Unit vector from p to q; false when too short to have a direction.
bool CprojUnitFromTo(const double p[3], const double q[3], Vector3* out) {
  const Vector3 d{q[0] - p[0], q[1] - p[1], q[2] - p[2]};
  // The squared length is compared, so 1e-20 stands for a length of 1e-10. The negated form also
  // refuses a length that is not a number.
  if (!(Vorn::Math::dot(d, d) > 1e-20)) return false;
  return VEC3_unitize(Vorn::Math::xyz(d), 1e-10, nullptr, Vorn::Math::xyz(*out)) == 0;
}

}  // namespace

int CPROJ_remove_curves_in_wrong_side(std::vector<CPROJ_project_curve_s>& curves, const double direction[3]) {
  std::vector<CPROJ_project_curve_s> staying;
  const Vector3 dir = direction ? Vector3{direction[0], direction[1], direction[2]} : Vector3{};
  for (const CPROJ_project_curve_s& c : curves) {
    int type = 0, subtype = 0;
    // Only straight output curves are tested. Other types, and entities whose type cannot be read,
    // are kept as they are.
    if (RM_ask_entity_type_and_subtype(c.output_curve, &type, &subtype) != 0 || type != RM_type_line) {
      staying.push_back(c);
      continue;
    }
    Point3 s, e;
    if (const int code = CPROJ_evaluate_curve_ends(c.output_curve, &s, &e, nullptr, nullptr, nullptr, nullptr);
        code != 0)
      return code;
    const Vorn::CurveRecord input(EVC_initialize(c.input_curve));
    if (!input) return CPROJ_ERR_curve_not_loaded;
    double t = 0.0, on_s[3], on_e[3];
    // For each end of the line, the nearest point on the input curve shows where the input lies as
    // seen from the projected curve.
    EVC_ask_closest_point(input.get(), Vorn::Math::xyz(s), 1, &t, on_s);
    EVC_ask_closest_point(input.get(), Vorn::Math::xyz(e), 1, &t, on_e);
    Vector3 r, q;
    const bool has_r = CprojUnitFromTo(Vorn::Math::xyz(s), on_s, &r);
    const bool has_q = CprojUnitFromTo(Vorn::Math::xyz(e), on_e, &q);
    // An end is on the right side when the input lies behind it, against the direction. With
    // direction (0,0,1), an end at (0,0,4) and nearest input point (3,0,0), the unit vector is
    // (0.6,0,-0.8) and the angle about 143 degrees, so it is behind. An end at (0,0,-4) gives
    // about 37 degrees and is not.
    const bool r_behind = has_r && CprojAngleDegrees(r, dir) > 90.0;
    const bool q_behind = has_q && CprojAngleDegrees(q, dir) > 90.0;
    // An end that touches the input curve has no direction and no say. If both ends have one, both
    // must be behind; if neither has, the line lies on the input at its ends and stays.
    bool stays = true;
    if (has_r && has_q)
      stays = r_behind && q_behind;
    else if (has_r)
      stays = r_behind;
    else if (has_q)
      stays = q_behind;
    if (stays) {
      staying.push_back(c);
    } else {
      // The curve leaves the list and its entity is logged for deletion, so a caller should not
      // hold on to the tags of removed curves.
      UPDATE_log_entity_to_delete(c.output_curve);
    }
  }
  curves.swap(staying);
  return 0;
}

int CPROJ_get_trace_curves(std::vector<CPROJ_project_curve_s>& curves, std::vector<tag_t>& trace) {
  trace.clear();
  if (curves.empty()) return 0;
  std::vector<tag_t> outputs;
  for (const CPROJ_project_curve_s& c : curves) outputs.push_back(c.output_curve);
  const int n = static_cast<int>(outputs.size());
  // A trace is made only when the output curves form exactly one loop. Otherwise the list stays
  // empty with a zero code, so callers must look at trace as well as at the code.
  if (CPROJ_ask_loops_count(n, outputs.data()) != 1) return 0;
  tag_t joined = 0;
  const int code = CPROJ_join_curves(n, outputs.data(), &joined);
  if (code == 0 && joined) trace.push_back(joined);
  return code;
}

double CPROJ_tangent_points_into_curve(const Vector3& tangent, const Point3& point, tag_t curve, int* flag) {
  if (flag) *flag = 0;
  Vector3 u;
  // A tangent without length, or a curve that cannot be opened further down, returns 0.0 with the
  // flag at 0. A distance of 0.0 alone therefore does not mean that the tangent heads into the
  // curve; the flag decides.
  if (VEC3_unitize(Vorn::Math::xyz(tangent), 1e-10, nullptr, Vorn::Math::xyz(u)) != 0) return 0.0;
  // The test takes a short step of length srfc1[0] from the end point and measures how far it
  // lands from the curve. On a straight curve a step inward lands on it at distance 0, while a
  // step outward ends a full step away.
  const Point3 stepped = point + srfc1[0] * u;
  const Vorn::CurveRecord record(EVC_initialize(curve));
  if (!record) return 0.0;
  double t = 0.0, closest[3];
  EVC_ask_closest_point(record.get(), Vorn::Math::xyz(stepped), 1, &t, closest);
  const double distance = Vorn::Math::distance(Vorn::Math::xyz(stepped), closest);
  // Half a step divides the two cases, with a small margin so that a borderline distance counts as
  // not heading in.
  if (flag) *flag = distance < srfc1[0] / 2.0 - 1e-10 ? 1 : 0;
  return distance;
}

double CPROJ_ask_bridge_reversals(const CPROJ_gap_info_s& gap, int reverse[2]) {
  reverse[0] = reverse[1] = 0;
  const Point3 m{(gap.start_point.x + gap.end_point.x) / 2, (gap.start_point.y + gap.end_point.y) / 2,
                 (gap.start_point.z + gap.end_point.z) / 2};
  // The vector from the middle of the gap to the start point leads away from the gap. For a start
  // at (0,0,0) and an end at (10,0,0) it is (-5,0,0): the tangent (0.8,0.6,0) makes about 143
  // degrees with it, faces the gap and is kept, while (-0.8,0.6,0) makes about 37 degrees and is
  // reversed.
  double last = CprojAngleDegrees(gap.start_point - m, gap.start_tangent);
  // Close to a right angle the sign of the difference says nothing reliable, so within 1e-10
  // degrees of 90 the step test on the curve itself decides.
  if (std::abs(last - 90.0) > 1e-10) {
    reverse[0] = last < 89.9999999999 ? 1 : 0;
  } else {
    // Across the gap: reversed when the tangent heads back into its curve.
    last = CPROJ_tangent_points_into_curve(gap.start_tangent, gap.start_point, gap.start.curve.output_curve,
                                           &reverse[0]);
  }
  const double end_angle = CprojAngleDegrees(gap.end_point - m, gap.end_tangent);
  last = end_angle;
  if (std::abs(end_angle - 90.0) > 1e-10) {
    // The comparison is the opposite of the one at the start because the bridge leaves the first
    // curve but enters the second. In the same example the vector to the end is (5,0,0), so
    // (0.8,0.6,0) at about 37 degrees is kept and (-0.8,0.6,0) is reversed.
    reverse[1] = end_angle > 90.0000000001 ? 1 : 0;
  } else {
    // Across the gap: the bridge arrives heading into the end curve, so a
    // tangent that heads out of it is reversed.
    int into = 0;
    last = CPROJ_tangent_points_into_curve(gap.end_tangent, gap.end_point, gap.end.curve.output_curve, &into);
    reverse[1] = into ? 0 : 1;
  }
  // The result is the last measure taken at the end point: an angle in degrees, or a distance when
  // the step test was used. The reversals are the part that CPROJ_fill_gaps uses.
  return last;
}

int CPROJ_create_gap_bridge(bool curvature, tag_t first, tag_t second, double first_parameter,
                            double second_parameter, bool reverse_first, bool reverse_second, tag_t* bridge) {
  if (bridge) *bridge = 0;
  auto accepted = [](tag_t c) {
    const int kind = es0017(c);
    return kind == ES_class_curve || kind == ES_class_edge;
  };
  // Both inputs must be of the curve or edge class. A null bridge pointer is refused with the same
  // code, since there would be nowhere to put the result.
  if (!bridge || !accepted(first) || !accepted(second)) return CPROJ_ERR_curve_not_loaded;
  const Vorn::CurveRecord a(evcrvu(first)), b(evcrvu(second));
  if (!a || !b) return CPROJ_ERR_curve_not_loaded;
  // The bridge leaves the first curve along its tangent and reaches the
  // second along its tangent; a reversed end takes the other way.
  const BCRVFIT_end_data_s ends[2] = {{a.get(), first_parameter, reverse_first ? 1 : -1},
                                      {b.get(), second_parameter, reverse_second ? -1 : 1}};
  const int continuity[2] = {1, 0};
  const int flags[2] = {0, 0};
  tag_t made = 0;
  // Building and converting run inside the firewall, so a raised error arrives as a code and
  // *bridge is then zero.
  const int code = Vorn::Error::firewall(__FILE__, __LINE__, [&] {
    tag_t free_curve = 0;
    const int built = BCRVFIT_cre_bridge_curve(curvature ? 4 : 1, continuity, flags, &ends[0], &ends[1], &free_curve);
    // The bridge is built as a free curve: the output is an awake curve
    // entity of the part like the other projected curves.
    const Vorn::CurveRecord record(free_curve ? evcrvu(free_curve) : nullptr);
    // The record is taken from the free curve first, and the free curve is released before built
    // is tested, so the failure return does not leave it behind.
    EVM_free_wb_curve(&free_curve);
    if (built != 0) return built;
    int error = 0;
    if (record) kcrvev(record.get(), &made, &error);
    if (made) RM_set_sleep_state(made, false);
    return 0;
  });
  *bridge = code == 0 ? made : 0;
  return code;
}

int CPROJ_fill_gaps(std::vector<CPROJ_gap_info_s>& gaps, double largest_gap, double smallest_gap,
                    std::vector<CPROJ_project_curve_s>& bridges) {
  for (const CPROJ_gap_info_s& gap : gaps) {
    // Both limits are inclusive within 1e-10. With limits 0.5 and 2, gaps of 0.5 and 2 are filled,
    // while 0.4 and 2.1 are skipped without an error.
    if (gap.distance > largest_gap + 1e-10 || gap.distance < smallest_gap - 1e-10) continue;
    int reverse[2];
    // The reversals must come from the same gap record as the curves and parameters passed below,
    // because they describe the tangents at exactly those parameters.
    CPROJ_ask_bridge_reversals(gap, reverse);
    tag_t bridge = 0;
    const int code = CPROJ_create_gap_bridge(false, gap.start.curve.output_curve, gap.end.curve.output_curve,
                                             gap.start_parameter, gap.end_parameter, reverse[0] != 0,
                                             reverse[1] != 0, &bridge);
    if (code != 0 || !bridge) return code;
    // The bridge is recorded with the target and input curve of the segment where the gap starts.
    // It is added behind what the caller already has in bridges, which is not cleared here.
    bridges.push_back(CPROJ_project_curve_s{gap.start.curve.target, gap.start.curve.input_curve, bridge});
  }
  return 0;
}

void CPROJ_display_text_of_gap_distance(const CPROJ_gap_info_s& gap) {
  const Vorn::Math::Point3 middle{0.5 * (gap.start_point.x + gap.end_point.x),
                                  0.5 * (gap.start_point.y + gap.end_point.y),
                                  0.5 * (gap.start_point.z + gap.end_point.z)};
  {
    // The formatted text is held only for this inner block, so it is released once the display
    // call has returned. Three decimals are shown: a gap of 2.12346 reads 2.123.
    const Vorn::PoolArray<char> text(SM_sprintf("%.3f", gap.distance));
    CPROJ_display_temp_text(text.get(), Vorn::Math::xyz(middle), kGapFillTextHeight);
  }
  DSS_TEMP_display_markers(kGapView, kGapMarker, 0, kGapContext, 1, Vorn::Math::xyz(middle));
}
