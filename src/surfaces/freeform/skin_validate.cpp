// Validation of a new or edited skin feature's inputs before it is created
// or edited: the first rule broken is answered as its code.

#include "featurebase/feature_record.h"
#include "featurebase/profile.h"
#include "surfaces/freeform/skin.h"
#include "surfaces/freeform/skin_internal.h"

namespace {

// A null profile, or one without a strings array, counts as empty. Code that loops up to this
// count can therefore index strings without testing the pointer again.
int Count(const CMP_profile_s* s) { return s && s->strings ? s->num_strings : 0; }

// The index must be below Count(s), because neither the profile nor its array is tested here.
bool IsPoint(const CMP_profile_s* s, int i) { return (s->strings[i].flags & SKIN_STRING_point) != 0; }

// Alignment points of section string i: the selection holds one list that
// every string's profile takes; -1 when there is none.
int AlignmentPoints(const CMP_profile_s* s, int) {
  return s->num_align > 0 && s->align_index && s->align_parms ? s->num_align : -1;
}

// Zero sections is answered first, so the later tests see at least one. p is read for kind 3
// alone.
int SectionRule(int kind, int* p, int sections) {
  if (sections == 0) return kind == 2 ? 670996 : 670991;
  if (kind == 2 && sections < 2) return 671017;
  if (kind == 5 && sections > 1) return 671002;
  // Kind 4 takes exactly two sections: three give 670983, one gives 671003.
  if (kind == 4 && sections != 2) return sections > 2 ? 670983 : 671003;
  if (kind == 3) {
    int maximum = 0, minimum = 0;
    // Both limits start at zero and the minimum alone is tested, so a minimum of zero lets any
    // count pass.
    SKIN_ask_max_min_rows(p, &maximum, &minimum);
    if (sections < minimum) return 671004;
  }
  return 0;
}

// Kind 1 takes one to three guides and kind 2 two or more; the other kinds pass with any number.
int GuideRule(int kind, int guides) {
  if (guides == 0 && (kind == 1 || kind == 2)) return kind == 1 ? 670992 : 670997;
  if (kind == 2 && guides < 2) return 671018;
  if (kind == 1 && guides > 3) return 671025;
  return 0;
}

// Orientation (scaling) strings of a swept feature: by string, by law
// (from version 1 on), or none allowed.
int SweptStringRule(bool by_string, bool by_law, bool has_law, bool takes_string, int strings, int guides,
                    const int codes[4]) {
  // The codes stand in a fixed order: 0 for a missing string or law, 1 for too many strings, 2 for
  // a guide count other than one, 3 for a string the method does not take. Both callers' tables
  // must keep it.
  if (by_string) {
    if (strings == 0) return codes[0];
    if (strings > 1) return codes[1];
    return guides != 1 ? codes[2] : 0;
  }
  if (by_law) {
    if (!has_law) return codes[0];
    return guides != 1 ? codes[2] : 0;
  }
  return strings > 0 && !takes_string ? codes[3] : 0;
}

// No string passes for every kind. One string needs the allowed flag, and two or more fail even
// with it.
int OtherKindStringRule(bool allowed, int strings) {
  if (strings == 0) return 0;
  if (!allowed) return 671383;
  return strings > 1 ? 671384 : 0;
}

// An empty selection passes. Otherwise missing alignment points are reported before a point
// section is.
int EndPointAlignmentRule(const CMP_profile_s* sections) {
  const int n = Count(sections);
  const int first = n > 0 ? AlignmentPoints(sections, 0) : 0;
  for (int i = 0; i < n; ++i) {
    const int points = AlignmentPoints(sections, i);
    if (points < 0) return 670988;
    if (points != first) return 671005;
    if (IsPoint(sections, i)) return 671006;
  }
  return 0;
}

// Looks up the first point string and judges its place. With four sections of kind 2, a point at
// index 2 gives 671007, while index 0 or 3 passes.
int PointSectionRule(int kind, const int* p, const CMP_profile_s* sections) {
  const int n = Count(sections);
  int at = -1;
  for (int i = 0; i < n && at < 0; ++i)
    if (IsPoint(sections, i)) at = i;
  if (at < 0) return 0;
  if (kind == 2 && at != 0 && at != n - 1) return 671007;
  if (kind != 4) return 0;
  if (at != 0) return 671008;
  // Kind 4 accepts a point as its first section, and then only with p[0] equal to 1 or 2.
  return p[0] == 1 || p[0] == 2 ? 0 : 671022;
}

// The rules run in a fixed order, counts first, because several inputs can be wrong together and
// only the first code found is returned. A record without parameters is checked as kind 0, version
// 0.
int Check(Vorn::FEATURE_RECORD* record, int* p, const double* tolerances, const CMP_profile_s* sections,
          const CMP_profile_s* guides, const CMP_profile_s* orientation, const CMP_profile_s* scaling,
          const CMP_profile_s* spine, Vorn::MODL_law* const laws[2]) {
  Vorn::SKIN_PARMS* parms = skin::ParmsOf(record);
  const int kind = parms ? skin::Kind(parms) : 0;
  const int version = parms ? skin::Version(parms) : 0;
  const int S = Count(sections), G = Count(guides), O = Count(orientation), C = Count(scaling), P = Count(spine);
  if (const int code = SectionRule(kind, p, S)) return code;
  if (const int code = GuideRule(kind, G)) return code;
  if (kind == 1) {
    const int o = p[3];
    static const int orientation_codes[4] = {670995, 671014, 671015, 671012};
    // Method 6 changes meaning with the version: a string in version 0, a law afterwards. Methods
    // 1, 2 and 7 put up with strings without needing one.
    if (const int code = SweptStringRule(o == 3 || (o == 6 && version == 0), o == 6 && version > 0,
                                         laws && laws[0], o == 1 || o == 2 || o == 7, O, G, orientation_codes))
      return code;
    const int s = p[4];
    static const int scaling_codes[4] = {670994, 671013, 671016, 671011};
    // Methods 5 and 6 switch from string to law after version 0. No other method than these and 3
    // tolerates a scaling string.
    if (const int code = SweptStringRule(s == 3 || ((s == 5 || s == 6) && version == 0),
                                         (s == 5 || s == 6) && version > 0, laws && laws[1], false, C, G,
                                         scaling_codes))
      return code;
  } else {
    // The deciding parameter sits at p[0] for kind 2 but at p[1] for kind 3. Scaling is open to
    // kind 2 only.
    const bool orientation_allowed = version >= 3 && ((kind == 2 && p[0] >= 10) || (kind == 3 && p[1] >= 10));
    if (const int code = OtherKindStringRule(orientation_allowed, O)) return code;
    if (const int code = OtherKindStringRule(version >= 3 && kind == 2 && p[0] >= 10, C)) return code;
  }
  if (kind == 5 && P > 0) return 671010;
  if (P > 1) return 671009;
  bool alignment_rule = false;
  if (kind == 1) {
    if (!SKIN_ask_swept_spine_condition(G, p[3], p[4]) && P > 0) return 671010;
    alignment_rule = true;
  } else if (kind == 2) {
    if (P > 0) {
      int ok = 0;
      SKIN_ask_cvmesh_spine_condition(sections, &ok);
      if (!ok) return 671020;
      if (!SKIN_check_perp_spine_condition(sections, spine, tolerances, record)) return 671019;
    }
  } else if (kind == 3 || kind == 4) {
    // Allowed and required differ: p[0] of 5 requires a spine, but p[2] must also be 2 before one
    // is accepted.
    const bool spine_allowed = p[2] == 2 && p[0] == 5;
    if (!spine_allowed && P > 0) return 671010;
    if (p[0] == 5 && P == 0) return 670993;
    alignment_rule = true;
  }
  // Kinds 2 and 5 leave alignment_rule false, so their p[0] is not read as an alignment method
  // here.
  if (alignment_rule && p[0] == 6)
    if (const int code = EndPointAlignmentRule(sections)) return code;
  return PointSectionRule(kind, p, sections);
}

}  // namespace

extern "C" {

// The error is written on every normal return, with 0 when no rule is broken.
void SKIN_check_new_parms(Vorn::FEATURE_RECORD* record, int* params, const double* tolerances,
                          const CMP_profile_s* sections, const CMP_profile_s* guides,
                          const CMP_profile_s* orientation, const CMP_profile_s* scaling, const CMP_profile_s* spine,
                          Vorn::MODL_law* const laws[2], int* error) {
  *error = Check(record, params, tolerances, sections, guides, orientation, scaling, spine, laws);
}

}  // extern "C"
