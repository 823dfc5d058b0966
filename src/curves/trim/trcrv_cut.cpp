// Cuts of a string at one or two points given by normalized parameters, the
// seam-crossing trim of a closed curve and the display data a copy takes
// from its source.

#include <algorithm>
#include <cmath>
#include <utility>

#include "curves/trim/trcrv_internal.h"
#include "curves/trim/trim_curves.h"
#include "docshape/gen_vxtpad.h"
#include "docutil/bcurve_entity.h"
#include "docutil/crvanl_record.h"
#include "docutil/curve_entity.h"
#include "document/es.h"
#include "document/es_curves.h"
#include "document/rm.h"
#include "featurebase/references.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/owned.h"
#include "numerics/vec3.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_entity.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace {

using Vorn::Trcrv::CurveLimits;
using Vorn::Trcrv::kSameParm;
using Vorn::Trcrv::kTrcrvSource;
using Vorn::Trcrv::RemoveCurve;


// Cuts a list of curves at one or two places, each given as a list index and a parameter from 0 to
// 1 on that curve, and edits the curves in place. A set reversed flag means the chain runs through
// the curve from 1 to 0, so the helpers pick the piece to keep from both the flag and a keep
// state. The two-point trim walks the list, flips that state at a curve holding one cut, and can
// lengthen the list when one curve splits into two. A piece that runs over the seam of a closed
// curve is made by turning arc angles or by joining two trimmed copies. The last two functions
// give a copy the view dependence and display data of its source.
bool Back(const int* reversed, int i) { return reversed && reversed[i] != 0; }

// Writes the normalized range into the curve, or removes it when the range
// is shorter than the parameter tolerance or cannot be written.
void KeepNormalized(tag_t& curve, double a, double b) {
  // Null entries mark curves that are already gone and are passed over.
  if (!curve) return;
  // A range given backwards also ends here: a = 0.7 and b = 0.3 give -0.4, and the curve is
  // removed. Callers must therefore pass the smaller parameter first.
  if (b - a < kSameParm) {
    RemoveCurve(curve);
    return;
  }
  // The range covers the whole curve within tolerance, so the curve is left unedited.
  if (a <= kSameParm && b >= 1.0 - kSameParm) return;
  // The clamp stops a trim from lengthening the curve: a range of 0.4 to 1.02 is written as 0.4 to
  // 1.
  const double range[2] = {std::max(a, 0.0), std::min(b, 1.0)};
  Vorn::Trcrv::KeepRange(curve, range, 1);
}

// Keeps the piece of a closed curve running forward from `from` over the
// seam to `to` (normalized): an arc through its angles, others by a join.
void KeepOverSeam(tag_t& curve, double from, double to, double tol) {
  // An arc stays an arc here, because its angles can simply run past the seam.
  if (RM_ask_entity_type(curve) == RM_type_arc) {
    double values[6], matrix[9];
    if (ES_ask_data_of_arc(curve, values) == 0 && ES_ask_matrix_values_of_entity(curve, matrix) == 0) {
      // Start angle and span are saved first, since values[0] is overwritten before values[1] is
      // worked out. The 1.0 added to the end carries it one full span on: on an arc from 0 to 2
      // pi, from = 0.75 and to = 0.25 give 1.5 pi to 2.5 pi.
      const double t0 = values[0], span = values[1] - values[0];
      values[0] = t0 + from * span;
      values[1] = t0 + (to + 1.0) * span;
      if (values[1] - values[0] >= kSameParm && ES_edit_arc(curve, values, matrix) == 0) return;
    }
    // Reached when the arc cannot be read or edited, and also when the remaining angle is below
    // the tolerance.
    RemoveCurve(curve);
    return;
  }
  TRCRV_trim_closed_curve_wrap(curve, from, to, tol);
}

// Ends of a curve meet within the tolerance.
bool EndsMeet(tag_t curve, double tol) {
  // Compares the points at both parameter limits. A curve that cannot be evaluated counts as open,
  // which sends the caller to the split into two pieces.
  const Vorn::CurveRecord c(evcrvu(curve));
  double lim[2], a[3], b[3];
  if (!c || evcrvp(c.get(), lim) != 0 || evcrve(c.get(), 0, lim[0], a) != 0 || evcrve(c.get(), 0, lim[1], b) != 0)
    return false;
  return Vorn::Math::distance(a, b) <= tol;
}

// Makes room for one more curve after entry i.
void InsertAfter(int i, tag_t curve, int flag, int* count, tag_t** curves, int** reversed) {
  // Both arrays grow together so that one index serves curve and flag. Either may move in memory,
  // so a reference to an entry taken before this call must not be used after it.
  const int n = *count;
  *curves = static_cast<tag_t*>(SM_realloc(*curves, sizeof(tag_t) * (n + 1)));
  *reversed = static_cast<int*>(SM_realloc(*reversed, sizeof(int) * (n + 1)));
  // Shifts from the back so that no entry is overwritten before it is moved. With n = 3 and i = 0,
  // entry 2 goes to 3, entry 1 goes to 2, and the new curve takes place 1.
  for (int k = n; k > i + 1; --k) {
    (*curves)[k] = (*curves)[k - 1];
    (*reversed)[k] = (*reversed)[k - 1];
  }
  (*curves)[i + 1] = curve;
  (*reversed)[i + 1] = flag;
  *count = n + 1;
}

// The one-point cut of one curve at normalized t in the given state: the
// keep state keeps the chain-side start piece, the delete state the rest.
void CutOne(tag_t& curve, bool back, double t, bool keep) {
  // The chain enters a reversed curve at 1. At t = 0.3 the keep state leaves 0 to 0.3 of a forward
  // curve but 0.3 to 1 of a reversed one; the delete state swaps the two.
  const bool lower = keep != back;
  if (lower)
    KeepNormalized(curve, 0.0, t);
  else
    KeepNormalized(curve, t, 1.0);
}

}  // namespace

extern "C" {

void TRCRV_trim_to_one_point(const TRCRV_trim_pt_t* point, int side, int count, tag_t* curves, const int* reversed) {
  // Bad input returns quietly with the curves untouched. The test on the indexed curve also
  // ensures that the two searches below find an entry.
  if (!point || !curves || count < 1 || point->index < 0 || point->index >= count || !curves[point->index]) return;
  int first = 0, last = count - 1;
  while (first < count && !curves[first]) ++first;
  while (last >= 0 && !curves[last]) --last;
  // Side 1 keeps the chain up to the point. A point on the outer start or end of the string
  // overrides the side, because one of the two parts would be empty there.
  bool keep = side == 1;
  const bool back = Back(reversed, point->index);
  if (point->index == first && std::fabs(point->parm - (back ? 1.0 : 0.0)) <= kSameParm)
    keep = false;
  else if (point->index == last && std::fabs(point->parm - (back ? 0.0 : 1.0)) <= kSameParm)
    keep = true;
  double low = 0.0, high = 0.0;
  VX_ERROR_clear_last();
  if (!CurveLimits(curves[point->index], &low, &high)) {
    Vorn::Trcrv::RaiseQuietKernelFailure();
    return;
  }
  // The normalized parameter becomes one in the curve's own range: limits 2 and 6 with parm 0.25
  // give 3.
  Vorn::Trcrv::CutAtOneParm(point->index, low + point->parm * (high - low), keep, 0, count - 1, curves, reversed);
}

// With keep_flag 1 the part between the points goes and the outer parts stay; otherwise the part
// between them stays. The list and its flags are passed by address because a split may reallocate
// both.
void TRCRV_trim_between_points(const TRCRV_trim_pt_t* first_point, const TRCRV_trim_pt_t* second_point, int keep_flag,
                               int periodic, int* count, tag_t** curves, int** reversed, double distance_tol,
                               int wrap, int closed_chain) {
  if (!first_point || !second_point || !count || !curves || !*curves || !reversed || !*reversed || *count < 1) return;
  // Local copies, so the swaps below do not reach the caller's points.
  TRCRV_trim_pt_t a = *first_point, b = *second_point;
  if (a.index < 0 || b.index < 0 || a.index >= *count || b.index >= *count) return;
  if (a.index == b.index && std::fabs(a.parm - b.parm) <= kSameParm)
    ERROR_raise(kTrcrvSource, __LINE__, TRCRV_ERR_identical_trim_points, "%s", "Two identical trim points encountered");
  // An open string has one order, so the points are sorted along it. On a closed chain the order
  // says which way round is meant and must stay.
  if (b.index < a.index && !closed_chain) std::swap(a, b);
  if (a.index == b.index && !wrap) {
    const bool back = Back(*reversed, a.index);
    // On a reversed curve the chain meets the larger parameter first, so 0.2 and 0.8 become a =
    // 0.8 and b = 0.2. With wrap set the given order stands, since it tells whether the seam is
    // crossed.
    if (back ? b.parm > a.parm : b.parm < a.parm) std::swap(a.parm, b.parm);
  }
  int start = 0;
  while (start < *count && !(*curves)[start]) ++start;
  bool keep = keep_flag == 1;
  if (a.index == start && !periodic && std::fabs(a.parm - (Back(*reversed, a.index) ? 1.0 : 0.0)) <= kSameParm)
    keep = false;

  if (closed_chain) {
    tag_t* list = *curves;
    if (a.index == b.index) {
      // The curve alone, as a forward string of its own.
      int one_count = 1;
      Vorn::PoolArray<tag_t> one(static_cast<tag_t*>(SM_alloc(sizeof(tag_t))));
      Vorn::PoolArray<int> one_back(static_cast<int*>(SM_alloc(sizeof(int))));
      one[0] = list[a.index];
      one_back[0] = 0;
      // When a lies behind b, the run from a to b leaves this curve, passes the others and comes
      // back. The inner call sorts the two parameters, so the state is inverted: a = 0.8, b = 0.2
      // and keep 0 become a call with 1, which leaves 0 to 0.2 and 0.8 to 1.
      const int k = (a.parm > b.parm + kSameParm) ? !keep : keep;
      TRCRV_trim_pt_t p{0, a.parm, {0, 0, 0}, 0.0}, q{0, b.parm, {0, 0, 0}, 0.0};
      TRCRV_trim_between_points(&p, &q, k, periodic, &one_count, one.slot(), one_back.slot(), distance_tol, 0, 0);
      list[a.index] = one[0];
      // The kept part lies wholly inside this curve, so the rest of the chain goes.
      if (k == 0) {
        for (int i = 0; i < *count; ++i)
          if (i != a.index) RemoveCurve(list[i]);
      } else if (one_count == 2) {
        // The curve was split; its second piece follows it under the same flag. The list may move
        // here, so the local pointer is not used again.
        InsertAfter(a.index, one[1], (*reversed)[a.index], count, curves, reversed);
      }
      return;
    }
    if (keep) {
      KeepNormalized(list[a.index], 0.0, a.parm);
      KeepNormalized(list[b.index], b.parm, 1.0);
    } else {
      KeepNormalized(list[a.index], a.parm, 1.0);
      KeepNormalized(list[b.index], 0.0, b.parm);
    }
    bool remove = keep;
    // Goes once round from the curve after a and flips at b. With four curves, a on 1, b on 3 and
    // keep set, curve 2 is removed and curve 0 stays.
    for (int i = (a.index + 1) % *count; i != a.index; i = (i + 1) % *count) {
      if (i == b.index) {
        remove = !remove;
        continue;
      }
      if (remove) RemoveCurve(list[i]);
    }
    return;
  }

  for (int i = 0; i < *count; ++i) {
    tag_t& curve = (*curves)[i];
    if (!curve) continue;
    const bool back = Back(*reversed, i);
    const bool has_a = i == a.index, has_b = i == b.index;
    if (!has_a && !has_b) {
      if (!keep) RemoveCurve(curve);
      continue;
    }
    if (has_a != has_b) {
      CutOne(curve, back, has_a ? a.parm : b.parm, keep);
      keep = !keep;
      continue;
    }
    // Both cuts fall on this curve and its middle remains. The state is not flipped, so the curves
    // after it are removed as well.
    if (!keep) {
      if (wrap && b.parm < a.parm)
        TRCRV_trim_closed_curve_wrap(curve, a.parm, b.parm, distance_tol);
      else
        KeepNormalized(curve, std::min(a.parm, b.parm), std::max(a.parm, b.parm));
      continue;
    }
    // The two outer parts remain.
    const bool closed = wrap ? TRCRV_is_curve_closed(&curve, 1, distance_tol) : EndsMeet(curve, distance_tol);
    if (closed) {
      // With wrap and a = 0.8, b = 0.2 the removed part runs over the seam, so what remains is the
      // plain range 0.2 to 0.8.
      if (wrap && b.parm <= a.parm)
        KeepNormalized(curve, b.parm, a.parm);
      else
        KeepOverSeam(curve, b.parm, a.parm, distance_tol);
      continue;
    }
    // The second cut sits at the chain's exit from this curve, so there is no second outer part to
    // make.
    const bool far_end = back ? b.parm <= kSameParm : b.parm >= 1.0 - kSameParm;
    if (!far_end) {
      // The copy is taken while the curve is still whole; cutting the original first would lose
      // the part beyond b.
      const tag_t copy = TRCRV_curve_copy(curve);
      if (copy) {
        TRCRV_copy_view_dependence(curve, copy);
        InsertAfter(i, copy, back ? 1 : 0, count, curves, reversed);
        tag_t& piece = (*curves)[i + 1];
        if (back)
          KeepNormalized(piece, 0.0, b.parm);
        else
          KeepNormalized(piece, b.parm, 1.0);
      }
    }
    // Fetched again because the insertion may have moved the array and left the earlier reference
    // behind.
    tag_t& own = (*curves)[i];
    if (back)
      KeepNormalized(own, a.parm, 1.0);
    else
      KeepNormalized(own, 0.0, a.parm);
    if (!far_end) ++i;
  }
}

// Trims one copy to the tail and another to the head, joins them and puts the result into the
// curve under its old tag, so lists holding the tag stay valid. If a copy, trim or join fails, the
// curve keeps its data.
void TRCRV_trim_closed_curve_wrap(tag_t curve, double from, double to, double distance_tol) {
  VX_ERROR_clear_last();
  tag_t pieces[2] = {TRCRV_curve_copy(curve), TRCRV_curve_copy(curve)};
  const double tail[2] = {from, 1.0}, head[2] = {0.0, to};
  const bool cut = pieces[0] && pieces[1] && TRCRV_trim_curve_to_range(pieces[0], tail, 1) == 0 &&
                   TRCRV_trim_curve_to_range(pieces[1], head, 1) == 0;
  tag_t joined = 0;
  // The tail comes first so that the join runs over the seam in the curve's own direction.
  if (cut && GEN_VXTPAD_combine_curves(2, pieces, 11, distance_tol, &joined) == 0 && joined) {
    // The join is a free kernel curve: a spline entity of it gives the
    // curve its geometry.
    Vorn::ScratchEntity kernel(static_cast<int>(joined));
    const Vorn::BCurveData bc(es0950(joined));
    const tag_t fresh = bc ? k09evb(bc.get()) : 0;
    if (fresh) RM_replace_object_data(curve, fresh);
  }
  // The copies go whether or not the join succeeded, and before a kernel failure is raised.
  RemoveCurve(pieces[0]);
  RemoveCurve(pieces[1]);
  Vorn::Trcrv::RaiseQuietKernelFailure();
}

void TRCRV_copy_view_dependence(tag_t source, tag_t target) {
  int count = 0;
  tag_t* views = nullptr;
  if (ES_VDG_ask_all_views(source, &count, &views) != 0 || count < 1) {
    SM_free(views);
    return;
  }
  for (int i = 0; i < count; ++i)
    if (ES_VDG_is_dependent_in_view(source, views[i])) ES_VDG_make_dependent(target, views[i]);
  SM_free(views);
  ES_set_view_dependent(target, true);
}

void TRCRV_curve_copy_attributes_data(tag_t source, tag_t target, int copy_blank) {
  OM_object_t* object = TAG_ask_pointer_of_tag(source);
  // A dead source or an edge reference gives nothing to copy.
  if (!object || OM_is_subclass(OM_ask_object_class(object), Vorn::EDGE_REFERENCEClassId)) return;
  double location[3];
  // Each item is written only when its read succeeds, and a failed read does not hold up the items
  // after it.
  if (ES_read_att_display_location(source, location) == 0) ES_edit_att_display_location(target, location);
  int color = 0, font = 0, width = 0, layer = 0;
  if (ES_ask_display_atts(source, &color, &font, &width) == 0)
    ES_change_color_font_width(target, color != 0 ? color : -1, font, width);
  if (ES_ask_entity_layer(source, &layer) == 0) ES_set_layer(target, layer);
  if (RM_ask_entity_type(source) == RM_type_spline) {
    CRVANL_CA_record_t record{};
    logical found = false;
    if (CRVANL_read_CARecord(source, &record, &found) == 0 && found) CRVANL_write_CARecord(target, &record);
  }
  // This can blank the target but does not unblank one when the source is visible.
  if (copy_blank && ES_is_blanked(source)) ES_write_blank_status(target, true);
}

}  // extern "C"
