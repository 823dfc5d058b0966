// Conditions of section, guide and spine selections for the dialogs and the
// builders: allowed alignment methods, solid and closed results, whether a
// target may be combined, edge references of strings, spine and guide
// target checks, the direction condition, perpendicular spines, strings
// oriented toward the first guide, and a datum standing as a section.

#include <algorithm>
#include <cmath>
#include <vector>

#include "docshape/sweep_curves.h"

#include "featurebase/cmp.h"
#include "featurebase/references.h"
#include "foundry/errors.h"
#include "laws/modl_law_rd_ini.h"
#include "reckon/box_curve.h"
#include "reckon/evc_evaluate.h"
#include "document/update.h"
#include "foundry/memory.h"
#include "numerics/vec3.h"
#include "reckon/bcurve.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "surfaces/freeform/skin_internal.h"

using Vorn::FEATURE_RECORD;

namespace {

bool IsPoint(const CMP_STRING_s& s) { return (s.flags & SKIN_STRING_point) != 0; }
bool IsPlanar(const CMP_STRING_s& s) { return (s.flags & CMP_STRING_planar) != 0; }

// Number of B-curve poles of the curve, -1 when it is no B-curve.
int BcurvePoles(tag_t curve) {
  OZ_CURVE_struct_s* record = curve ? EVC_initialize(curve) : nullptr;
  if (!record) return -1;
  // The data pointer is tested as well as the type, and the count is read before the record is
  // freed.
  const int n = record->type == OZ_CURVE_BCURVE && record->data ? static_cast<BCURVE_DATA*>(record->data)->num_poles : -1;
  EVC_free(record);
  return n;
}

// All strings of one item, each a B-curve of the same number of poles.
bool SamePoleCounts(FEATURE_RECORD* record, const CMP_profile_s& sections) {
  int poles = -1;
  for (int i = 0; i < sections.num_strings; ++i) {
    const CMP_STRING_s& s = sections.strings[i];
    // A string of several curves has no single pole count to compare, so it rules the match out.
    if (s.num_curves != 1) return false;
    int e = 0;
    const tag_t snapshot = CMP_ask_curve_snapshot(s.curves[0], record, false, -1.0, &e);
    const int n = e == 0 ? BcurvePoles(snapshot) : -1;
    // A value of -1 means no count has been taken yet. Counts of 5, 5, 7 fail at the third string,
    // and so does a curve that is no B-curve.
    if (n < 0 || (poles >= 0 && n != poles)) return false;
    poles = n;
  }
  return true;
}

bool Contains(const std::vector<int>& values, int value) {
  for (int v : values)
    if (v == value) return true;
  return false;
}

constexpr const char* kConditionsSource = "skin_functions";

// Distance tolerance of a condition: values[0] when given, else 0.01 mm.
double ConditionTolerance(const double* values) { return values && values[0] > 0.0 ? values[0] : 0.01; }

// The section's own extent as one joined curve: passes when it is straight,
// or planar with a thin third extent; direction is its main axis.
bool SectionBox(FEATURE_RECORD* record, const CMP_profile_s& sections, int index, double tolerance,
                double direction[3]) {
  // The profile is asked for by a number that starts at 1, while index starts at 0.
  Vorn::CM_profile* profile = CMP_set_cm_from_cmp(&sections, 0, 0, record, tolerance, index + 1);
  PROFILE_CURVES chain{};
  int error = 0;
  SKIN_assign_skin_profile(record, profile, &chain, &error);
  OZ_CURVE_struct_s* joined = error == 0 && chain.num_curves > 0 ? convert_profile_2_cv(&chain, tolerance, &error) : nullptr;
  // The chain and the profile are released before the result is looked at; the joined curve is a
  // record of its own and is freed after its box is taken.
  skin_free_profile_curves(&chain, 1);
  CMP_delete_profile(0, nullptr, profile);
  int count = 0;
  double box[12], extents[3];
  const bool boxed = BoxCurve(joined, nullptr, &count, box, extents) == 0;
  EVC_free(joined);
  if (!boxed) return false;
  // A count of 1 passes by itself. Otherwise, extents of 50, 20, 0 pass, 50, 20, 0.1 are too
  // thick, and 50, 0.00005, 0 are too narrow to define a plane.
  const bool passes = count == 1 || (count > 1 && std::fabs(extents[1]) > 1e-4 && std::fabs(extents[2]) < 1e-6);
  if (!passes) return false;
  const double l = std::sqrt(Vorn::Math::dot(box + 3, box + 3));
  if (!(l > 0.0)) return false;
  for (int i = 0; i < 3; ++i) direction[i] = box[3 + i] / l;
  return true;
}

// One end of the spine's first curve against the plane of a section: the
// unit tangent at the end nearer the plane (the upper end on a tie).
bool SpineTangentAtPlane(tag_t spine_curve, const double normal[3], const double point[3], double tangent[3]) {
  OZ_CURVE_struct_s* c = spine_curve ? EVC_initialize(spine_curve) : nullptr;
  if (!c) return false;
  double p0[3], d0[3], p1[3], d1[3];
  // The range holds a start and a length, so the upper end is their sum: 2 and 3 mean the ends 2
  // and 5.
  const bool ok = EVC_evaluate(c, c->range[0], p0, d0) == 0 && EVC_evaluate(c, c->range[0] + c->range[1], p1, d1) == 0;
  EVC_free(c);
  if (!ok) return false;
  // The normal need not have unit length, since the two distances are only compared with each
  // other.
  const auto distance = [&](const double* q) {
    return std::fabs((q[0] - point[0]) * normal[0] + (q[1] - point[1]) * normal[1] + (q[2] - point[2]) * normal[2]);
  };
  const double* d = distance(p0) < distance(p1) ? d0 : d1;
  const double l = std::sqrt(Vorn::Math::dot(d, d));
  // A vanishing derivative has no direction, so the spine counts as having no tangent there.
  if (!(l > 0.0)) return false;
  for (int i = 0; i < 3; ++i) tangent[i] = d[i] / l;
  return true;
}

// The point where a curve's leading end lies: its start for direction code
// 1, its end otherwise.
void LeadingEnd(tag_t curve, int code, double point[3]) {
  double s[3], st[3], e[3], et[3];
  SWEEP_ask_wb_endpoints(curve, s, st, e, et);
  for (int i = 0; i < 3; ++i) point[i] = code == 1 ? s[i] : e[i];
}

// Direction code from how the first curve's leading end meets the second
// curve: 1 at its start, 2 at its end, 0 when they do not meet.
int MeetCode(const std::vector<tag_t>& curves, int code, double tolerance) {
  // Needs at least two curves, which the callers make sure of. A result other than 0 means that
  // the chain goes on at the end taken as its beginning, so list order and direction code
  // disagree.
  double lead[3];
  LeadingEnd(curves[0], code, lead);
  return CMP_ask_connection_with_curve(lead, curves[1], tolerance);
}

}  // namespace

extern "C" {

void SKIN_ask_alignment_condition(FEATURE_RECORD* record, int a, int b, const CMP_profile_s* sections, int* count,
                                  int codes[8]) {
  *count = 0;
  // The limit protects the caller's array of eight. With several sections, a not 1, b equal to 3,
  // no point section and equal pole counts, codes 1 to 8 fill it exactly.
  const auto add = [&](int code) {
    if (*count < 8) codes[(*count)++] = code;
  };
  bool single_item = false, point_section = false;
  const int n = sections ? sections->num_strings : 0;
  // The two findings are gathered over all strings, so they may come from different ones; a point
  // string with one item sets both.
  for (int i = 0; i < n; ++i) {
    if (sections->strings[i].num_curves == 1) single_item = true;
    if (IsPoint(sections->strings[i])) point_section = true;
  }
  add(1);
  add(2);
  // With fewer than two sections there is nothing further to align, so only codes 1 and 2 are
  // offered.
  if (n <= 1) return;
  if (a != 1 && b != 1) {
    add(3);
    add(4);
    add(5);
  }
  if (!(single_item && point_section)) add(6);
  if (b == 3) {
    // Code 7 depends on matching pole counts, which means evaluating the curves, so this is asked
    // only when b allows it.
    if (SamePoleCounts(record, *sections)) add(7);
    add(8);
  }
}

void SKIN_ask_solid_condition(bool, bool ask_preference, const CMP_profile_s* sections,
                              const CMP_profile_s* guides, int* solid, int* closed) {
  *solid = 0;
  *closed = 0;
  // The host keeps no body-type preference here: it never asks for sheets.
  (void)ask_preference;
  const int n = sections ? sections->num_strings : 0;
  bool all_closed = true;
  for (int i = 0; i < n; ++i) {
    const CMP_STRING_s& s = sections->strings[i];
    // Point sections are skipped, so they neither fail the end test nor count as open.
    if (IsPoint(s)) continue;
    // A non-planar end section closes no solid, whether planar ends are
    // asked for or not: the selections carry no face that would bound it.
    if ((i == 0 || i == n - 1) && !IsPlanar(s)) return;
    if (s.flags & CMP_STRING_open) all_closed = false;
  }
  const int m = guides ? guides->num_strings : 0;
  if (m > 0 && all_closed) {
    for (int j = 0; j < m; ++j) {
      const int flags = guides->strings[j].flags;
      // One guide that is not a closed loop is enough for a solid with open ends.
      if (!(flags & SKIN_STRING_closed) || (flags & CMP_STRING_open)) {
        *solid = 1;
        return;
      }
    }
    // All guides are closed here. A single section gives closed without solid, while guides alone
    // give both.
    if (n <= 1) {
      *closed = 1;
      if (n == 0) *solid = 1;
      return;
    }
    const CMP_STRING_s& first = sections->strings[0];
    const CMP_STRING_s& last = sections->strings[n - 1];
    // The result is closed along the guides when the first and last sections have the same number
    // of curves and at least one in common. The shared curve may stand at different places in the
    // two strings, hence the double loop.
    if (first.num_curves == last.num_curves)
      for (int i = 0; i < first.num_curves; ++i)
        for (int k = 0; k < last.num_curves; ++k)
          if (first.curves[i] == last.curves[k]) {
            *closed = 1;
            return;
          }
  }
  *solid = 1;
}

int SKIN_ask_erefs_from_profiles(int mode, const CMP_profile_s* strings, int features) {
  if (!strings) return 0;
  // A local copy of the list's values, kept in step with it by the lambda below, so each feature
  // is entered once even over repeated calls on one list.
  std::vector<int> listed = skin::ListValues(features);
  const auto note = [&](FEATURE_RECORD* f) {
    // Without a list nothing is recorded, which lets mode 1 be asked with 0 for the list.
    if (!f || !features) return;
    const int tag = static_cast<int>(f->GetTag());
    if (Contains(listed, tag)) return;
    KI_ptinli(features, 0, 1, &tag);
    listed.push_back(tag);
  };
  for (int i = 0; i < strings->num_strings; ++i)
    for (int k = 0; k < strings->strings[i].num_curves; ++k) {
      Vorn::CM_reference* ref = CMP_ask_cm_object(strings->strings[i].curves[k]);
      if (!ref) continue;
      // Mode 1 asks only whether an item refers to another object, so it answers before the test
      // for edge references.
      if (mode == 1) return 1;
      if (!OM_is_subclass(OM_ask_object_class(ref), Vorn::EDGE_REFERENCEClassId)) continue;
      EREF_edge_label_s_t label{};
      EREF_ask_edge_label_of_eref(static_cast<Vorn::EDGE_REFERENCE*>(ref), &label);
      note(label.frec1);
      // Mode 3 stops at the first edge reference, with only the first of its two features noted.
      if (mode == 3) return 1;
      if (label.frec2 != label.frec1) note(label.frec2);
    }
  // For mode 2 the entries that were in the list before the call count too. Modes 1 and 3 come
  // here only when they found nothing.
  return mode == 2 && !listed.empty() ? 1 : 0;
}

void SKIN_ask_boolean_condition(int mode, const SKIN_selections_s* selections, int* solid, int* result) {
  *result = 0;
  *solid = 0;
  if (!selections) return;
  int closed = 0;
  SKIN_ask_solid_condition(true, mode == 1, &selections->sections, &selections->guides, solid, &closed);
  // Neither solid nor closed leaves the result at 0, so there is no body to combine.
  if (!*solid && !closed) return;
  // A single referenced object in one of the five selections raises the result from 1 to 3.
  for (const CMP_profile_s* s : {&selections->sections, &selections->guides, &selections->orientation,
                                 &selections->scaling, &selections->spine})
    if (SKIN_ask_erefs_from_profiles(1, s, 0)) {
      *result = 3;
      return;
    }
  *result = 1;
}

void SKIN_ask_cvmesh_spine_condition(const CMP_profile_s* primaries, int* ok) {
  *ok = 0;
  if (!primaries || primaries->num_strings < 1) return;
  // Only the two end strings matter; with one string it is tested as both.
  const auto fits = [](const CMP_STRING_s& s) { return IsPlanar(s) || IsPoint(s); };
  *ok = fits(primaries->strings[0]) && fits(primaries->strings[primaries->num_strings - 1]) ? 1 : 0;
}

int SKIN_ask_gdt_target_curves(const CMP_profile_s* selection, tag_t** curves) {
  *curves = nullptr;
  if (!selection || selection->num_strings < 1) return 0;
  std::vector<tag_t> snapshots;
  // Only the first string is used, and if it can't be evaluated the caller gets 0 and a null
  // array. Otherwise the caller owns the array allocated below.
  if (!skin::StringSnapshots(nullptr, selection->strings[0], snapshots)) return 0;
  *curves = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * snapshots.size()));
  for (size_t i = 0; i < snapshots.size(); ++i) (*curves)[i] = snapshots[i];
  return static_cast<int>(snapshots.size());
}

void SKIN_ask_v_dir_condition(int code, const CMP_profile_s* strings, const tag_t* tags, const double* values,
                              int* error) {
  *error = 0;
  // These codes set no condition on the strings, so not even the curves are evaluated.
  if (code == 1 || code == 6 || code == 21) return;
  const double tolerance = ConditionTolerance(values);
  const int n = strings ? strings->num_strings : 0;
  for (int i = 0; i < n; ++i) {
    std::vector<tag_t> curves;
    // A string whose curves can't be evaluated is treated like a broken chain, and the first such
    // string settles the answer.
    if (!skin::StringSnapshots(nullptr, strings->strings[i], curves) ||
        CMP_ask_curves_continuity(static_cast<int>(curves.size()), curves.data(), tolerance) != 1) {
      *error = SKIN_ERR_not_continuous;
      break;
    }
  }
  // Code 22 has a further check, which is told whether the strings were continuous and may change
  // the error.
  if (code == 22) SWEEP_ask_guide104_condition(*error != SKIN_ERR_not_continuous ? 1 : 0, strings, tags, error);
}

int SKIN_check_perp_spine_condition(const CMP_profile_s* sections, const CMP_profile_s* spine, const double* tolerance,
                                    FEATURE_RECORD* record) {
  // A missing spine or missing sections count as fulfilled, because there is nothing to contradict
  // the condition.
  if (!spine || spine->num_strings < 1 || spine->strings[0].num_curves < 1) return 1;
  if (!sections || sections->num_strings < 1) return 1;
  const double tol = tolerance ? *tolerance : 0.0;
  int e = 0;
  // Only the spine's first curve is looked at. Its error is tested later, so two point sections
  // still pass when the spine can't be evaluated.
  const tag_t spine_curve = CMP_ask_curve_snapshot(spine->strings[0].curves[0], record, false, -1.0, &e);
  const int ends[2] = {0, sections->num_strings - 1};
  // With a single section both indices are 0 and it is checked once.
  for (int k = 0; k < (ends[0] == ends[1] ? 1 : 2); ++k) {
    const CMP_STRING_s& s = sections->strings[ends[k]];
    if (IsPoint(s)) continue;
    if (!IsPlanar(s)) return 0;
    std::vector<tag_t> curves;
    double normal[3], point[3], tangent[3];
    if (!skin::StringSnapshots(record, s, curves) ||
        CMP_find_planar_normal(static_cast<int>(curves.size()), curves.data(), normal, point) != 1)
      return 0;
    if (e != 0 || !SpineTangentAtPlane(spine_curve, normal, point, tangent)) return 0;
    double across[3];
    Vorn::Math::cross(normal, tangent, across);
    // The cross product vanishes when the spine runs along the normal. Its squared length is
    // compared with the tolerance itself: for a unit normal and 1e-4, a sine of the angle up to
    // 0.01 passes.
    if (Vorn::Math::dot(across, across) <= tol) continue;
    // Not along the plane's normal: the section's own extent decides, the
    // spine then running across its main axis.
    double direction[3];
    if (!SectionBox(record, *sections, ends[k], tol, direction)) return 0;
    // Both vectors have unit length, so this is the cosine of the angle between them, and it is
    // near 0 when the spine crosses the main axis at a right angle.
    if (std::fabs(Vorn::Math::dot(direction, tangent)) > tol) return 0;
  }
  return 1;
}

void SKIN_toward_first_profile(double tolerance, const CMP_profile_s* guides, FEATURE_RECORD* record,
                               CMP_profile_s* sections) {
  if (!sections || sections->num_strings < 1) return;
  std::vector<tag_t> reference;
  tag_t cable = 0;
  if (guides && guides->num_strings > 0) {
    if (!skin::StringSnapshots(record, guides->strings[0], reference))
      ERROR_raise(kConditionsSource, __LINE__, SKIN_ERR_string_failed, "%s", "guide curves missing");
  } else {
    const CMP_STRING_s& s0 = sections->strings[0];
    std::vector<tag_t> first;
    // Two curves are enough to tell at which end of the first one the chain begins.
    for (int i = 0; i < s0.num_curves && i < 2; ++i) {
      int e = 0;
      const tag_t c = CMP_ask_curve_snapshot(s0.curves[i], record, false, -1.0, &e);
      if (e != 0 || c == 0) return;
      first.push_back(c);
    }
    if (first.empty()) return;
    double start[3], start_tangent[3], end[3], end_tangent[3];
    SWEEP_ask_wb_endpoints(first[0], start, start_tangent, end, end_tangent);
    // A lone curve begins at its start. Otherwise, the chain begins at the start when the end
    // touches the second curve, and at the end when it does not.
    const bool from_start = s0.num_curves == 1 || (first.size() > 1 && CMP_ask_connection_with_curve(end, first[1], tolerance) != 0);
    // Without guides, a scratch curve made from the first section's beginning and the tangent
    // there serves as the reference.
    cable = from_start ? SWEEP_create_cable_profile(start, start_tangent, 1e-5)
                       : SWEEP_create_cable_profile(end, end_tangent, 1e-5);
    if (!cable) return;
    reference.push_back(cable);
  }
  for (int i = sections->num_strings - 1; i >= 0; --i) {
    CMP_STRING_s& s = sections->strings[i];
    std::vector<tag_t> curves;
    // A section that can't be evaluated keeps its order and flags, and the others are still
    // treated.
    if (!skin::StringSnapshots(record, s, curves)) continue;
    // The items travel with their curves (edge references map back by place).
    std::vector<tag_t> items(s.curves, s.curves + s.num_curves);
    const int k = static_cast<int>(curves.size());
    int start = 0, code = 1;
    double unused = 0.0;
    // Gives the curve to begin with and the direction code, 1 or 2, that fits the reference.
    SWEEP_check_guide_dir(tolerance, k, curves.data(), static_cast<int>(reference.size()), reference.data(), &start,
                          &code, &unused);
    // A rebuild is needed even with start at 0 when the first curve's leading end touches the
    // second, because the list then runs against the direction.
    const bool rebuild = start != 0 || (k > 1 && MeetCode(curves, code, tolerance) != 0);
    if (rebuild) {
      std::vector<int> order(static_cast<size_t>(k));
      // An open chain can begin only at one of its ends, so it keeps its order or is reversed
      // whole: four curves with start 3 become 3, 2, 1, 0. A closed one is rotated: start 2 gives
      // 2, 3, 0, 1.
      if (s.flags & CMP_STRING_open) {
        for (int j = 0; j < k; ++j) order[j] = start == 0 ? j : k - 1 - j;
      } else {
        for (int j = 0; j < k; ++j) order[j] = (start + j) % k;
      }
      std::vector<tag_t> new_curves(static_cast<size_t>(k)), new_items(static_cast<size_t>(k));
      // Curves and items get the same order, so the checks below can work on the curves while the
      // items are what is written back.
      for (int j = 0; j < k; ++j) new_curves[j] = curves[order[j]], new_items[j] = items[order[j]];
      if (s.flags & CMP_STRING_open) {
        if (k > 1) {
          const int met = MeetCode(new_curves, code, tolerance);
          if (met != 0) {
            code = met;
          } else {
            int again = 0;
            // When the leading end does not touch the second curve, the direction is asked again
            // for the new order. Only the code is taken from it; the new start is not used.
            SWEEP_check_guide_dir(tolerance, k, new_curves.data(), static_cast<int>(reference.size()),
                                  reference.data(), &again, &code, &unused);
          }
        }
      } else if (k > 2) {
        // Two curves in a closed string meet at both ends, so the test tells nothing there and is
        // left out.
        const int met = MeetCode(new_curves, code, tolerance);
        if (met != 0) {
          code = met;
          // The beginning stays at the same point, but the second curve now comes first and the
          // code says which of its ends lies there. The order 2, 3, 0, 1 becomes 3, 0, 1, 2.
          std::rotate(new_items.begin(), new_items.begin() + 1, new_items.end());
        }
      }
      for (int j = 0; j < k; ++j) s.curves[j] = new_items[j];
      // The directions belonged to the old order, so they are reset; the string may also have
      // none.
      if (s.directions)
        for (int j = 0; j < k; ++j) s.directions[j] = 1;
    }
    // Set or cleared for each section treated, rebuilt or not, so an old flag can't survive a new
    // direction.
    if (code == 2)
      s.flags |= CMP_STRING_reversed;
    else
      s.flags &= ~CMP_STRING_reversed;
  }
  // Only now is the scratch curve free to go, since each section was compared with it.
  if (cable) UPDATE_log_entity_to_delete(cable);
}

void SKIN_create_datum_profile(const double* data, tag_t datum, CMP_profile_s* selection) {
  if (!selection) return;
  if (!datum) {
    // Without a datum the selection ends up empty but still valid, as it is created again after
    // being freed.
    CMP_free_cmp_profile(selection);
    CMP_create_cmp_profile(selection);
    return;
  }
  CMP_profile_s string{};
  CMP_create_cmp_profile(&string);
  const int flags = 1;
  CMP_set_cmp_from_tags(1, &datum, &flags, &string);
  string.strings[0].flags = 0;
  CMP_sorted_s sorted{};
  const int error = CMP_sort_profile_curves(false, 22, 5, &string, nullptr, data, &sorted);
  // The sorted groups are what is used from here on, so the temporary string is released before
  // the result is judged.
  CMP_free_cmp_profile(&string);
  // The datum section is one chain; none or several is a sorting error too.
  if (error != 0 || sorted.num_groups != 1) {
    // Freed before the error is raised. The caller's selection has not been touched up to this
    // point.
    CMP_free_sorted(&sorted);
    ERROR_internal(kConditionsSource, __LINE__, "sorting error \n");
  }
  // The old content goes only once the sort has given one chain.
  CMP_free_cmp_profile(selection);
  CMP_create_cmp_profile(selection);
  const int made = CMP_create_profile_lists(&sorted, 0, selection);
  // The lists are built from the sorted groups, so these must last until that call is done; its
  // result is checked after they are freed.
  CMP_free_sorted(&sorted);
  if (made != 0) ERROR_internal(kConditionsSource, __LINE__, "sorting error \n");
}

}  // extern "C"
