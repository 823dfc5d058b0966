// Conditions of section, guide and spine selections for the dialogs and the
// builders: allowed alignment methods, solid and closed results, whether a
// target may be combined, edge references of strings, spine and guide
// target checks.

#include <vector>

#include "featurebase/cmp.h"
#include "featurebase/references.h"
#include "foundry/memory.h"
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
  const int n = record->type == OZ_CURVE_BCURVE && record->data ? static_cast<BCURVE_DATA*>(record->data)->num_poles : -1;
  EVC_free(record);
  return n;
}

// All strings of one item, each a B-curve of the same number of poles.
bool SamePoleCounts(FEATURE_RECORD* record, const CMP_profile_s& sections) {
  int poles = -1;
  for (int i = 0; i < sections.num_strings; ++i) {
    const CMP_STRING_s& s = sections.strings[i];
    if (s.num_curves != 1) return false;
    int e = 0;
    const tag_t snapshot = CMP_ask_curve_snapshot(s.curves[0], record, false, -1.0, &e);
    const int n = e == 0 ? BcurvePoles(snapshot) : -1;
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

}  // namespace

extern "C" {

void SKIN_ask_alignment_condition(FEATURE_RECORD* record, int a, int b, const CMP_profile_s* sections, int* count,
                                  int codes[8]) {
  *count = 0;
  const auto add = [&](int code) {
    if (*count < 8) codes[(*count)++] = code;
  };
  bool single_item = false, point_section = false;
  const int n = sections ? sections->num_strings : 0;
  for (int i = 0; i < n; ++i) {
    if (sections->strings[i].num_curves == 1) single_item = true;
    if (IsPoint(sections->strings[i])) point_section = true;
  }
  add(1);
  add(2);
  if (n <= 1) return;
  if (a != 1 && b != 1) {
    add(3);
    add(4);
    add(5);
  }
  if (!(single_item && point_section)) add(6);
  if (b == 3) {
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
      if (!(flags & SKIN_STRING_closed) || (flags & CMP_STRING_open)) {
        *solid = 1;
        return;
      }
    }
    if (n <= 1) {
      *closed = 1;
      if (n == 0) *solid = 1;
      return;
    }
    const CMP_STRING_s& first = sections->strings[0];
    const CMP_STRING_s& last = sections->strings[n - 1];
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
  std::vector<int> listed = skin::ListValues(features);
  const auto note = [&](FEATURE_RECORD* f) {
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
      if (mode == 1) return 1;
      if (!OM_is_subclass(OM_ask_object_class(ref), Vorn::EDGE_REFERENCEClassId)) continue;
      EREF_edge_label_s_t label{};
      EREF_ask_edge_label_of_eref(static_cast<Vorn::EDGE_REFERENCE*>(ref), &label);
      note(label.frec1);
      if (mode == 3) return 1;
      if (label.frec2 != label.frec1) note(label.frec2);
    }
  return mode == 2 && !listed.empty() ? 1 : 0;
}

void SKIN_ask_boolean_condition(int mode, const SKIN_selections_s* selections, int* solid, int* result) {
  *result = 0;
  *solid = 0;
  if (!selections) return;
  int closed = 0;
  SKIN_ask_solid_condition(true, mode == 1, &selections->sections, &selections->guides, solid, &closed);
  if (!*solid && !closed) return;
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
  const auto fits = [](const CMP_STRING_s& s) { return IsPlanar(s) || IsPoint(s); };
  *ok = fits(primaries->strings[0]) && fits(primaries->strings[primaries->num_strings - 1]) ? 1 : 0;
}

int SKIN_ask_gdt_target_curves(const CMP_profile_s* selection, tag_t** curves) {
  *curves = nullptr;
  if (!selection || selection->num_strings < 1) return 0;
  std::vector<tag_t> snapshots;
  if (!skin::StringSnapshots(nullptr, selection->strings[0], snapshots)) return 0;
  *curves = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * snapshots.size()));
  for (size_t i = 0; i < snapshots.size(); ++i) (*curves)[i] = snapshots[i];
  return static_cast<int>(snapshots.size());
}

}  // extern "C"
