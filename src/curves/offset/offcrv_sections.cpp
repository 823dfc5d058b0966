// Offset input profiles built from sections: the profile of a section
// oriented by a curve of it, the profile of strings that are sections, the
// source of a profile curve, the section check and the rebuild of a profile
// from its section after an update.

#include <cmath>
#include <vector>

#include "curves/common/section_profiles.h"
#include "curves/offset/offcrv_internal.h"
#include "document/exp.h"
#include "docshape/intersect.h"
#include "docshape/section.h"
#include "document/rm.h"
#include "featurebase/cmp.h"
#include "featurebase/feature_record.h"
#include "featurebase/profile.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "vorn/MODL_law.h"
#include "vorn/ModlUtils/SmartSpinePointData.h"
#include "vorn/OFFCRV_feature_parms.h"

using Vorn::CM_profile;
using Vorn::FEATURE_RECORD;
using Vorn::SC_section;
namespace math = Vorn::Math;

namespace offcrv {

namespace {

// Gives null both for tag 0 and for an object of another class, so callers need a single test.
SC_section* SectionOfTag(tag_t tag) {
  return tag ? dynamic_cast<SC_section*>(TAG_ask_pointer_of_tag(tag)) : nullptr;
}

using section_profiles::outputs_of;

// Compares squares to avoid a root: a tolerance of 0.01 is tested as a squared distance of at most
// 0.0001. The tolerance must not be negative, since squaring would hide its sign.
bool Near(const double a[3], const double b[3], double e) { return math::distance2(a, b) <= e * e; }

// Whether two curves of the section cross other than where their ends meet.
bool CrossEachOther(const std::vector<tag_t>& curves, double tolerance) {
  // Curve parameters are taken to run from 0 to 1. A hit at 1.0 on one curve and 0.0 on the other
  // is a normal joint; 0.5 against 0.0 counts as a crossing.
  auto at_end = [](double t) { return t <= 1e-6 || t >= 1.0 - 1e-6; };
  for (size_t i = 0; i < curves.size(); ++i)
    for (size_t j = i + 1; j < curves.size(); ++j) {
      int n = 0;
      INT_info_s** records = nullptr;
      // A pair whose intersection call fails is passed over and does not count as crossing.
      if (INT_curve_curve(curves[i], curves[j], tolerance, &n, &records) != 0) continue;
      bool crossing = false;
      // The loop does not stop at the first crossing, because each record has to be freed before
      // the array that holds it.
      for (int k = 0; k < n; ++k) {
        if (records[k] && !(at_end(records[k]->first[0]) && at_end(records[k]->second[0]))) crossing = true;
        SM_free(records[k]);
      }
      SM_free(records);
      if (crossing) return true;
    }
  return false;
}

// Whether every spine point of the law has its parameter expression's value
// within 0 to 100 % (a point without an expression has none).
bool LawPointsWithin(const Vorn::OM::Object* law_object) {
  // No law, or an object that is not of the law class, has no points to check and passes.
  if (!law_object || !OM_is_subclass(OM_ask_object_class(law_object), Vorn::MODL_lawClassId)) return true;
  const auto* law = static_cast<const Vorn::MODL_law*>(law_object);
  for (int i = 0; i < law->GetNumSmartPoints(); ++i) {
    const Vorn::ModlUtils::SmartSpinePointData* point = law->GetNthSmartPoint(i);
    if (!point) continue;
    EXP_expression_t* exp = point->GetParameterExpression();
    // A missing expression becomes NaN. The test below is written as a negated range because each
    // comparison with NaN is false, so such a point fails; testing for values outside the range
    // would let it through.
    const double value = exp ? EXP_ask_value_of_exp(exp) : std::nan("");
    if (!(value >= -1e-10 && value <= 100.0000000001)) return false;
  }
  return true;
}

bool Coplanar(CM_profile* profile, FEATURE_RECORD* record) {
  std::vector<tag_t> curves;
  // A profile whose snapshots fail or come out empty counts as not planar, so the caller rejects
  // it.
  if (SnapshotsOf(profile, record, &curves) != 0 || curves.empty()) return false;
  return CMP_ask_curves_coplanar_tol(static_cast<int>(curves.size()), curves.data(), kPlanarTol) != 0;
}

}  // namespace

std::vector<SC_section*> SectionsOf(CM_profile* profile) { return section_profiles::sections_of(profile); }

// Returns the curve's own tag when one of the profile's sections outputs it, and 0 otherwise, also
// for a curve of 0.
tag_t SectionSourceOf(CM_profile* profile, tag_t curve) {
  for (SC_section* s : SectionsOf(profile)) {
    std::vector<tag_t> outputs;
    if (!outputs_of(s, &outputs)) continue;
    for (tag_t c : outputs)
      if (c && c == curve) return c;
  }
  return 0;
}

bool AllSections(const CMP_string_list_s* strings) {
  for (int i = 0; i < strings->num_strings; ++i) {
    const CMP_STRING_s& s = strings->strings[i];
    // The count and the pointer are tested before curves[0] is read. An empty string list is not
    // accepted as sections either, by the return below.
    if (s.num_curves != 1 || !s.curves || SC_ask_sc_class(s.curves[0]) != 1) return false;
  }
  return strings->num_strings > 0;
}

int ProfileFromSectionStrings(const CMP_string_list_s* strings, FEATURE_RECORD* record, CM_profile** profile) {
  std::vector<tag_t> sections;
  // Reads curves[0] of each string unchecked, so the strings must already have passed AllSections.
  for (int i = 0; i < strings->num_strings; ++i) sections.push_back(strings->strings[i].curves[0]);
  *profile = section_profiles::new_profile(sections, record, TOLER_ask_distance_tol());
  return *profile ? 0 : OFFCRV_ERR_no_profile;
}

// Checks the first section and returns the code of the first failed test, or 0, also for a profile
// without sections. With null parms the plane and law tests are skipped.
int SectionCheck(CM_profile* profile, const Vorn::OFFCRV_feature_parms* parms) {
  const std::vector<SC_section*> sections = SectionsOf(profile);
  if (sections.empty()) return 0;
  std::vector<tag_t> curves;
  if (!outputs_of(sections[0], &curves) || curves.empty()) return OFFCRV_ERR_section_empty;
  double distance = 0.0, chaining = 0.0, angle = 0.0;
  SC_section_ask_tolerances(sections[0], &distance, &chaining, &angle);
  // Uses the section's own distance tolerance rather than the feature's.
  if (CrossEachOther(curves, distance)) return OFFCRV_ERR_section_crosses;
  if (SC_section_ask_num_loops(sections[0]) > 1) return OFFCRV_ERR_section_chains;
  // Offset method 3 is exempt from the plane test, as it is in OFFCRV_build_profile_from_section.
  if (parms && parms->offset_method != 3 &&
      !CMP_ask_curves_coplanar_tol(static_cast<int>(curves.size()), curves.data(), kPlanarTol))
    return OFFCRV_ERR_no_plane;
  if (parms && !LawPointsWithin(parms->law)) return OFFCRV_ERR_section_law;
  return 0;
}

int RebuildFromFirstSection(CM_profile* profile, double string_tol) {
  const std::vector<SC_section*> sections = SectionsOf(profile);
  // A profile that was not built from sections has nothing to rebuild, which counts as success.
  if (sections.empty()) return 0;
  const double tols[3] = {string_tol, kTwoPi, 10.0};
  return CMP_build_cm_profile_from_section_builder(sections[0]->GetTag(), true, true, tols, true, 6, &profile);
}

}  // namespace offcrv

using namespace offcrv;

extern "C" {

int OFFCRV_build_profile_from_section(FEATURE_RECORD* record, int offset_method, tag_t curve, int direction,
                                      const double* point, const double* vector, tag_t section,
                                      CM_profile** profile) {
  // The result is cleared before any other test and set at the very end, so each later failure
  // leaves the caller with null.
  if (!profile) return OFFCRV_ERR_no_profile;
  *profile = nullptr;
  SC_section* sc = SectionOfTag(section);
  if (!sc || !curve) return OFFCRV_ERR_no_profile;
  // The section's distance tolerance e serves the end point comparisons below and also becomes the
  // tolerance of the new profile.
  double e = 0.0, chaining = 0.0, angle = 0.0;
  SC_section_ask_tolerances(sc, &e, &chaining, &angle);
  // The section's member that is the curve: exactly one.
  std::vector<tag_t> outputs;
  std::vector<logical> reversed;
  if (!outputs_of(sc, &outputs, &reversed)) return OFFCRV_ERR_no_profile;
  // A curve listed twice could carry two different reversed flags, so anything but one hit is
  // refused.
  int member = -1, hits = 0;
  for (size_t i = 0; i < outputs.size(); ++i)
    if (outputs[i] == curve) member = static_cast<int>(i), ++hits;
  if (hits != 1) return OFFCRV_ERR_no_profile;
  double s[3], t0[3], end[3], t1[3];
  if (!StartOf(curve, 1, s, t0) || !StartOf(curve, -1, end, t1)) return OFFCRV_ERR_no_profile;
  // The member runs the curve's way unless the section reverses it.
  const bool against = reversed[static_cast<size_t>(member)] != 0;
  // These are the member's ends in the section's running order, so for a reversed member the
  // curve's end comes first.
  const double* m_start = against ? end : s;
  const double* m_end = against ? s : end;
  bool reverse = false;
  // An open curve from (0,0,0) to (5,0,0) that the section reverses has its member start at
  // (5,0,0), which matches the curve's end, and the section must be turned. A closed curve has
  // both ends together and passes this first test with either flag, so it is not turned.
  if (Near(m_start, s, e) && Near(m_end, end, e)) {
    reverse = false;
  } else if (Near(m_start, end, e) && Near(m_end, s, e)) {
    reverse = true;
  } else {
    // By the point and the vector at one end of the member.
    if (!point || !vector) return OFFCRV_ERR_no_profile;
    double ts[3], te[3];
    math::scale(t0, against ? -1.0 : 1.0, ts);
    math::scale(t1, against ? -1.0 : 1.0, te);
    const bool smooth_closed = Near(m_start, m_end, e) && VEC3_is_parallel(ts, te, e) && math::dot(ts, te) > 0.0;
    if (Near(m_start, point, e) && VEC3_is_parallel(ts, vector, e)) {
      const bool along = math::dot(ts, vector) > 0.0;
      reverse = !along && !smooth_closed;
      direction = along || smooth_closed ? 1 : -1;
    } else if (Near(m_end, point, e) && VEC3_is_parallel(te, vector, e)) {
      const bool along = math::dot(te, vector) > 0.0;
      reverse = !along && !smooth_closed;
      direction = along || smooth_closed ? -1 : 1;
    } else {
      return OFFCRV_ERR_no_profile;
    }
  }
  // This turns the given section itself, not a copy, and must come before new_profile so that the
  // profile is made from the turned section.
  if (reverse && SC_section_reverse(sc) != 0) return OFFCRV_ERR_no_profile;
  // A closed loop starts at the curve.
  int n_loops = 0;
  Vorn::PoolArray<Vorn::SC_loop*> loops;
  // If the loops cannot be read, the start is left as it is and the build goes on.
  if (SC_section_ask_loops(sc, &n_loops, loops.out()) == 0)
    for (int i = 0; i < n_loops; ++i)
      if (loops[i] && loops[i]->IsClosed()) SC_loop__set_start_of_closed_loop(loops[i], curve);
  CM_profile* made = section_profiles::new_profile({section}, record, e);
  if (!made) return OFFCRV_ERR_no_profile;
  // The other flag bits are kept. Setup in the v13 method tests this same bit to choose the
  // string's sense.
  if (direction == -1) OM_set_int(made, CM_profile::flagsAttId, made->flags | CMP_PROFILE_reversed);
  // The plane test needs the finished profile, because it works on the snapshots of its curves. A
  // profile that fails is deleted again, so none is left on the record.
  if (offset_method != 3 && !Coplanar(made, record)) {
    CMP_delete_profile(1, record, made);
    return OFFCRV_ERR_no_profile;
  }
  *profile = made;
  return 0;
}

}  // extern "C"
