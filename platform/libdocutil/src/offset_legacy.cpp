// The legacy offset engine: the legacy curve list chained and offset in the
// plane of the input record by the machining module's general offset, the
// outputs reported through the library's two callbacks.

#include "docutil/offset_legacy.h"

#include <cmath>
#include <cstddef>
#include <vector>

#include "docutil/offset_utils.h"
#include "document/module_roots.h"
#include "foundry/services.h"
#include "numerics/vec.h"
#include "numerics/wcs.h"
#include "reckon/curve.h"
#include "reckon/entity.h"

// Offsets a chain of curves in a plane and reports the results through registered callbacks.
// Offset takes its inputs from acom and its settings from offcrv, works out a direction for each
// curve and the side to offset to, then calls the engine and sorts its outputs. The tolerance and
// the first input curve live in one shared Run. k7541 resets that Run, so a tolerance given
// through k7516 has to come after it and before k7511. k7514 compares outputs with the first
// input, so it has an answer other than 1 only after a run that succeeded.
static_assert(offsetof(offcrv_com_s, direction) == 32 && offsetof(offcrv_com_s, side_point) == 56 &&
              offsetof(offcrv_com_s, tolerance) == 104 && offsetof(offcrv_com_s, extension) == 112 &&
              offsetof(offcrv_com_s, distance) == 120 && offsetof(offcrv_com_s, draft_height) == 128 &&
              offsetof(offcrv_com_s, draft_angle) == 136 && offsetof(offcrv_com_s, trim_mode) == 144 &&
              offsetof(offcrv_com_s, trim_method) == 152 && offsetof(offcrv_com_s, method) == 156 &&
              offsetof(offcrv_com_s, reserved_164) == 164 && offsetof(offcrv_com_s, curve_kind) == 184 &&
              offsetof(offcrv_com_s, reserved_196) == 196 && offsetof(offcrv_com_s, n_work_curves) == 208 &&
              offsetof(offcrv_com_s, work_list) == 212);

offcrv_com_s offcrv = {};

namespace {

using Vorn::CurveRecord;

struct Run {
  double tolerance = 1e-6;
  // Set only when a run succeeds, so a failed run leaves the earlier curve here; 0 makes k7514
  // keep its default of 1.
  tag_t first_input = 0;  // the first input curve of the last run
};

Run& State() {
  static Run run;
  return run;
}

double Gap(const double a[3], const double b[3]) { return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]); }

// Start and end of a curve; with tangents (unit first derivatives) when
// asked.
bool EndsOf(tag_t curve, double ends[6], double tangents[6] = nullptr) {
  // ends holds the start point in 0 to 2 and the end point in 3 to 5, and tangents is laid out the
  // same way. The tangents follow the curve's own parameter, so callers apply the chain direction
  // themselves.
  const CurveRecord record(evcrvu(curve));
  double limits[2], pd[6];
  if (!record || evcrvp(record.get(), limits) != 0) return false;
  for (int k = 0; k < 2; ++k) {
    if (evcrve(record.get(), 1, limits[k], pd) != 0) return false;
    double length = 0.0;
    for (int i = 0; i < 3; ++i) ends[3 * k + i] = pd[i];
    // A vanishing derivative fails the call only when tangents are wanted, so ChainFlows can still
    // order such a curve.
    if (tangents && VEC3_unitize(pd + 3, 1e-10, &length, tangents + 3 * k) != 0) return false;
  }
  return true;
}

// Directions that chain the curves in their order: the first runs away from
// the curve after it, each next one on from where the one before ends.
bool ChainFlows(const std::vector<tag_t>& curves, std::vector<int>* flows) {
  // Curve 0 from x=0 to 1 and curve 1 from x=2 to 1: the end of curve 0 touches curve 1, so it
  // keeps +1; curve 1 ends where curve 0 ends, so it gets -1.
  const size_t n = curves.size();
  std::vector<double> ends(6 * n);
  for (size_t i = 0; i < n; ++i)
    if (!EndsOf(curves[i], &ends[6 * i])) return false;
  flows->assign(n, 1);
  auto at = [&](size_t i, int which) { return &ends[6 * i + 3 * which]; };
  if (n > 1) {
    const double to_start = std::fmin(Gap(at(0, 0), at(1, 0)), Gap(at(0, 0), at(1, 1)));
    const double to_end = std::fmin(Gap(at(0, 1), at(1, 0)), Gap(at(0, 1), at(1, 1)));
    // A tie keeps +1, as with two curves that meet at both ends.
    if (to_start < to_end) (*flows)[0] = -1;
  }
  for (size_t i = 1; i < n; ++i) {
    // The previous curve's leaving point depends on its own flow, so the flows have to be settled
    // in order.
    const double* previous = at(i - 1, (*flows)[i - 1] > 0 ? 1 : 0);
    if (Gap(previous, at(i, 1)) < Gap(previous, at(i, 0))) (*flows)[i] = -1;
  }
  return true;
}

// +1 when the side point lies towards normal x tangent of the first curve
// at its end nearer the point (tangent along the chain), else -1; 0 when the
// curve cannot be read.
int SideOf(tag_t first, int flow, const double normal[3], const double side_point[3]) {
  double ends[6], tangents[6];
  if (!EndsOf(first, ends, tangents)) return 0;
  const int k = Gap(ends, side_point) <= Gap(ends + 3, side_point) ? 0 : 1;
  const double* p = ends + 3 * k;
  double t[3];
  // The flow turns the curve's own tangent into the chain's. With normal Z, tangent X and flow 1,
  // across is Y, so a side point at y=5 beside a curve on y=0 gives +1; flow -1 would give -1.
  for (int i = 0; i < 3; ++i) t[i] = flow * tangents[3 * k + i];
  const double across[3] = {normal[1] * t[2] - normal[2] * t[1], normal[2] * t[0] - normal[0] * t[2],
                            normal[0] * t[1] - normal[1] * t[0]};
  double towards = 0.0;
  for (int i = 0; i < 3; ++i) towards += across[i] * (side_point[i] - p[i]);
  // A side point exactly on the tangent line counts as +1, since 0 is kept for an unreadable
  // curve.
  return towards < 0.0 ? -1 : 1;
}

// The cast is unchecked: F has to match the signature registered under the name, and the caller
// tests for null.
template <class F>
F Callback(const char* name) {
  return reinterpret_cast<F>(Vorn::System::LibraryCallbackRegistrant::GetInterfaceInternal("libbrenfold", name));
}

void FreeAll(std::vector<tag_t>* curves) {
  for (tag_t& c : *curves) EVM_free_wb_curve(&c);
  curves->clear();
}

void LoadList(const std::vector<tag_t>& curves) {
  d7390();
  for (tag_t c : curves) d7391(c);
}

// The run: 0 or 1 (nothing made).
int Offset() {
  const auto save = Callback<offcrv_save_tags_f>("offcrv_ftn_save_tags");
  // Both callbacks must be registered before any work starts, though only the save one is called
  // here.
  if (!save || !Callback<offcrv_replace_tags_f>("offcrv_ftn_replace_tags")) return 1;
  // The run keeps its own copy, so it does not depend on what later list calls or callbacks do to
  // acom.
  const std::vector<tag_t> inputs(acom.curves.tags, acom.curves.tags + acom.curves.count);
  if (inputs.empty()) return 1;
  double distance = offcrv.distance;
  // Every method but 1 replaces the entered distance with one derived from draft angle and height.
  if (offcrv.method != 1 && k7543(2, offcrv.draft_angle, offcrv.draft_height, offcrv.normal, &distance) != 0)
    return 1;
  double normal[3], length = 0.0;
  // Written as a negated comparison so that a NaN distance is refused along with zero.
  if (!(std::fabs(distance) > 0.0) || VEC3_unitize(offcrv.normal, 1e-10, &length, normal) != 0) return 1;
  std::vector<int> flows;
  if (!ChainFlows(inputs, &flows)) return 1;
  const int side = SideOf(inputs[0], flows[0], normal, offcrv.side_point);
  Vorn::Cam::ModuleRoot* engines = Vorn::Cam::OffsetEnginesRoot();
  if (side == 0 || !engines) return 1;
  const int n = static_cast<int>(inputs.size());
  const int room = 4 * n;
  // Three parallel arrays: output k is result[k], and first[k] and last[k] name the inputs it came
  // from. A zero last marks a plain offset, a nonzero one a corner piece between two inputs.
  std::vector<tag_t> result(room, 0), first(room, 0), last(room, 0);
  const double tols[3] = {State().tolerance, 1e-3, 10.0};
  int count = 0;
  // Trim methods other than 1 and 2 are passed on as 0.
  const int trim = offcrv.trim_method == 1 || offcrv.trim_method == 2 ? offcrv.trim_method : 0;
  // The sign comes from the side point alone: a distance of -3 with side +1 is offset by +3, and
  // with side -1 by -3.
  if (engines->GeneralOffset(nullptr, 2000, 1, n, inputs.data(), 0, 0, normal, side * std::fabs(distance), -1.0,
                             nullptr, false, false, inputs.data(), flows.data(), first.data(), last.data(), trim,
                             tols, &count, result.data()) != 0)
    return 1;
  result.resize(count);
  // Each input's plain offset, then the corner piece after it.
  std::vector<tag_t> plain, ordered;
  std::vector<bool> placed(count, false);
  for (int i = 0; i < n; ++i) {
    int found = 0;
    for (int k = 0; k < count; ++k)
      if (!placed[k] && first[k] == inputs[i] && last[k] == 0) {
        placed[k] = true;
        plain.push_back(result[k]);
        ordered.push_back(result[k]);
        ++found;
      }
    // The last input wraps to the first, which picks up the closing corner of a loop. Inputs A, B,
    // C come out as A, AB, B, BC, C, CA.
    const tag_t next = inputs[(i + 1) % n];
    for (int k = 0; k < count; ++k)
      if (!placed[k] && last[k] != 0 &&
          ((first[k] == inputs[i] && last[k] == next) || (first[k] == next && last[k] == inputs[i]))) {
        placed[k] = true;
        ordered.push_back(result[k]);
      }
    if (found != 1) break;
  }
  // Nothing is saved unless there are as many plain offsets as inputs and every output found a
  // place; otherwise all the outputs are freed.
  if (plain.size() != inputs.size() || ordered.size() != result.size()) {
    FreeAll(&result);
    return 1;
  }
  State().first_input = inputs[0];
  // The save callback receives just a name, so the list has to be loaded before each call: first
  // the plain offsets, then the full sequence with corners.
  LoadList(plain);
  save("OFFCVI");
  LoadList(ordered);
  save("OFFCVT");
  return 0;
}

}  // namespace

extern "C" {

void k7541(int) {
  State() = Run{};
  offcrv.n_work_curves = 0;
  offcrv.work_list = 0;
}

// A null, zero, negative or NaN tolerance falls back to 1e-6.
void k7516(const double* tolerance) { State().tolerance = tolerance && *tolerance > 0.0 ? *tolerance : 1e-6; }

void k7511(int* status) { *status = Offset(); }

void k7514(int n_outputs, const tag_t* outputs, int* direction) {
  *direction = 1;
  double out_ends[6], out_tangents[6], in_ends[6], in_tangents[6];
  if (n_outputs < 1 || !outputs || !State().first_input || !EndsOf(outputs[0], out_ends, out_tangents) ||
      !EndsOf(State().first_input, in_ends, in_tangents))
    return;
  // The input tangent is taken at the end nearer the first output's start, so that both tangents
  // describe the same place on a curved chain.
  const int k = Gap(in_ends, out_ends) <= Gap(in_ends + 3, out_ends) ? 0 : 1;
  double along = 0.0;
  for (int i = 0; i < 3; ++i) along += out_tangents[i] * in_tangents[3 * k + i];
  *direction = along < 0.0 ? -1 : 1;
}

}  // extern "C"
