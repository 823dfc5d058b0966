// The styled sweep's record: its creation from the sweep inputs, its update
// when they change, and the section records it holds.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "document/exp.h"
#include "document/part.h"
#include "foundry/memory.h"
#include "foundry/ustring.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bcurve_ops.h"
#include "reckon/ruled_surface.h"
#include "shapes/dirr.h"
#include "shapes/stysweep_geometry.h"
#include "surfaces/styled/sweep/stysweep_internal.h"

namespace Vorn::ModlSurface::Styled::Sweep {

namespace {

// Smallest width, as a fraction of a guide's whole range, that either of the two ranges may have.
constexpr double kShortestRange = 0.01;

// Reads r as two start and end pairs, r[0] to r[1] and r[2] to r[3], each inside 0 to 1. A null
// pointer is refused, and so is a NaN, since its comparisons are false.
bool RangesValid(const double* r) {
  if (!r) return false;
  // The slack covers only the width test: 0.05 to 0.06 can come out a hair under 0.01 in floating
  // point and must still pass. The bounds 0 and 1 are compared exactly.
  const double slack = 1e-12;
  return r[0] >= 0.0 && r[2] >= 0.0 && r[1] <= 1.0 && r[3] <= 1.0 && r[1] - r[0] >= kShortestRange - slack &&
         r[3] - r[2] >= kShortestRange - slack;
}

void StoreRanges(STYSWEEP_data_t* d, const double* r) {
  d->range1_start = r[0];
  d->range1_end = r[1];
  d->range2_start = r[2];
  d->range2_end = r[3];
}

// Station of section j of count.
double StationOf(int j, int count) {
  // Four sections get a step of 1/3 and stations 0, 1/3, 2/3 and 1. A single section lands on
  // station 0, and the test keeps count - 1 from being a zero divisor.
  const double step = count < 2 ? 1.0 : 1.0 / (count - 1);
  // The cap stops a rounded product from passing the end of the guide.
  return std::min(1.0, j * step);
}

// Fraction of a curve's range at parameter u.
double FractionOf(const OZ_CURVE_struct_s* curve, double u) {
  double limits[2];
  // Without a curve, without limits or with a range of no length there is nothing to divide by, so
  // u goes back unchanged.
  if (!curve || evcrvp(curve, limits) != 0 || !(std::fabs(limits[1] - limits[0]) > 0.0)) return u;
  // On a range from 2 to 6, parameter 3 gives 0.25, the inverse of reading a station linearly on
  // the range.
  return (u - limits[0]) / (limits[1] - limits[0]);
}

void ReleaseSections(std::vector<STYSWEEP_section_t*>& made) {
  for (STYSWEEP_section_t* s : made) ReleaseSection(s);
  made.clear();
}

}  // namespace

// Frees the record with its three curves and two auxiliary blocks. The profile is left alone,
// because the record only refers to it.
void ReleaseSection(STYSWEEP_section_t* s) {
  if (!s) return;
  evcrvf(s->curve);
  evcrvf(s->placed_curve);
  evcrvf(s->result_curve);
  SM_free(s->auxiliary[0]);
  SM_free(s->auxiliary[1]);
  SM_free(s);
}

// Builds one section: finds its station, takes the guide frame there, moves the curve into its own
// frame as placed_curve and from there to the guide as result_curve. The record goes to out as
// soon as it exists, so after a later failure the caller still receives it and must release it.
int MakeSection(const STYSWEEP_data_t* d, Vorn::CM_profile* profile, OZ_CURVE_struct_s* curve, double station,
                int option, STYSWEEP_section_t** out) {
  *out = nullptr;
  if (!curve) return kNoCurve;
  auto* s = static_cast<STYSWEEP_section_t*>(SM_calloc(1, sizeof(STYSWEEP_section_t)));
  if (!s) return kNoCurve;
  *out = s;
  s->profile = profile;
  // From here the record owns the curve, and ReleaseSection frees it, so the caller must drop its
  // own pointer.
  s->curve = curve;
  s->option = option;
  // All three stations start at the even spacing passed in; placement mode 0 replaces them below
  // with those found on the guides.
  s->station = s->station2 = s->station3 = station;
  s->section_kind = 3;
  s->scale = 1.0;
  s->ratio = 0.5;
  s->stretch = 1.0;
  Math::Orientation::identity().store(&s->csys[0][0]);
  // The length is measured only for a second guide, along the orientation curve if there is one
  // and otherwise along the first guide. If measuring fails, the field keeps the zero from the
  // calloc.
  if (d->guide2_curve) {
    const OZ_CURVE_struct_s* spine = d->orientation_curve ? d->orientation_curve : d->guide1_curve;
    double limits[2], length = 0.0;
    if (evcrvp(spine, limits) == 0 && ev_crv_length(spine, limits, &length) == 0) s->guide_length = length;
  }
  // In mode 0 the section stays where it was drawn, so its station is searched for, not assigned.
  if (d->placement_mode == 0) {
    double sp[3], gp[3];
    int e = 0;
    STYSWEEP_set_sect_station(curve, d->guide1_curve, d->guide2_curve, d->orientation_curve, d->distance_tolerance,
                              sp, gp, &e);
    if (e != 0) return kNoCurve;
    // The guide parameters as stations of the searched curves' ranges.
    const OZ_CURVE_struct_s* searched[3] = {d->guide1_curve, d->guide2_curve ? d->guide2_curve : d->orientation_curve,
                                            d->orientation_curve};
    s->section_parameter = sp[0];
    s->station = FractionOf(searched[0], gp[0]);
    // Slot 1 belongs to the second guide or, without one, to the orientation curve, matching the
    // order in which STYSWEEP_set_sect_station fills its answers.
    s->station2 = searched[1] ? FractionOf(searched[1], gp[1]) : gp[1];
    s->station3 = searched[2] ? FractionOf(searched[2], gp[2]) : gp[2];
  }
  Math::Orientation frame{};
  double p1[3], p2[3];
  // Needs the final station, so it comes after the search above. It gives the frame and the point
  // p1 on the first guide, both used to place the result.
  if (const int e = FrameAtStation(d, s, s->station, frame, p1, p2); e != 0) return e;
  const bool two_guide = TwoGuideFrame(d);
  // The vector PlaceSection compares the section's own frame with to decide which way round it
  // faces. It stays zero unless one of the next two cases sets it.
  double orientation[3] = {0, 0, 0};
  if (two_guide && GuideNormal(d, s->station, orientation) != 0) return kDegenerate;
  if ((d->placement_mode != 0 && d->type == 0 && d->subtype == 2) || Is(d, 3, 1, 4)) Math::copy(frame.y(), orientation);
  if (const int e = PlaceSection(d, s, s->section_parameter, orientation); e != 0) return e;
  s->offset[0] = s->offset[1] = s->offset[2] = 0.0;
  Math::Orientation::identity().store(&s->csys[0][0]);

  // The section is already in position, so the result is a plain copy. It has to be a separate
  // curve because ReleaseSection frees placed_curve and result_curve each on its own.
  if (d->placement_mode == 0) {
    s->result_curve = ev_copy_curve(s->placed_curve);
    return s->result_curve ? 0 : kConversion;
  }
  if (two_guide) {
    double axis[3];
    Math::scale(frame.z(), -1.0, axis);
    const double tolerances[2] = {d->distance_tolerance, d->angle_tolerance};
    OZ_CURVE_struct_s* oriented = STYSWEEP_clay_orient_cv_sec(s->placed_curve, s->section_parameter, p1, axis,
                                                              tolerances);
    if (!oriented) return kOrientation;
    // The turned curve is used only for type 3, placement 1, subtype 2. The other two-guide sweeps
    // keep the placed curve, yet a turn that fails has already refused the section.
    if (!Is(d, 3, 1, 2)) {
      evcrvf(oriented);
      s->result_curve = ev_copy_curve(s->placed_curve);
    } else {
      s->result_curve = oriented;
    }
    return s->result_curve ? 0 : kConversion;
  }
  int e = 1;
  BCURVE_DATA* data = em0960(s->placed_curve, 1, &e);
  if (!data || e != 0) {
    ev0952(data);
    return kConversion;
  }
  double rows[9];
  frame.store(rows);
  const double world[3] = {0, 0, 0};
  // These cases treat the placed curve as already given in the frame's own coordinates.
  const bool keep = d->keep_orientation || (d->type == 0 && d->subtype == 2) || Is(d, 3, 1, 4);
  // Operation 0 takes the data into the frame and operation 1 brings it out at p1. With the scale
  // at 1, doing both cancels the turn and leaves a shift to p1; when keep is set only the second
  // runs, so the section turns with the guide frame.
  if ((!keep && ev0940_x(data, 0, rows, world, s->scale, 0) != 0) || ev0940_x(data, 1, rows, p1, s->scale, 0) != 0) {
    ev0952(data);
    return kDegenerate;
  }
  // CurveOfData takes the data over even when it fails, so it must not be freed here afterwards.
  s->result_curve = CurveOfData(data);
  return s->result_curve ? 0 : kConversion;
}

}  // namespace Vorn::ModlSurface::Styled::Sweep

using namespace Vorn::ModlSurface::Styled::Sweep;

// Checks the arguments, fills a new record with tolerances, settings and guides, converts the
// section profiles to curves and makes one section record from each. The caller's pointer is
// cleared at the start and set only when everything has succeeded, so a failure never hands out a
// half-built record.
void STYSWEEP_create_st_swp_data(int s1, int s2, int s3, int s4, int s5, int s6, int s7, int s8, int s9, int s10,
                                 int s11, Vorn::CM_profile* guide1, Vorn::CM_profile* guide2,
                                 Vorn::CM_profile* orientation, Vorn::CM_profile* extra, unsigned vectorTag,
                                 int sectionCount, Vorn::CM_profile** sections, int* sectionOptions,
                                 const Vorn::UString* toleranceTexts, double* ranges, STYSWEEP_data_t** data,
                                 int* error) {
  int code = 0;
  if (data) *data = nullptr;
  auto answer = [&](int c) {
    if (error) *error = c;
  };
  if (s10 < 0 || s10 > 2) return answer(kDegenerate);
  if (!guide1 || sectionCount < 1 || sectionCount > STYSWEEP_max_sections || !sections) return answer(kParallel);
  if (!RangesValid(ranges)) return answer(kCreateRange);
  Vorn::CM_profile* only_section = nullptr;
  // In placement mode 2 the two roles are exchanged: the profile passed as first guide becomes the
  // only section, and sections[0] becomes the guide. That works for just one section and no second
  // guide.
  if (s10 == 2) {
    if (guide2 || sectionCount > 1) return answer(kParallel);
    only_section = guide1;
    guide1 = sections[0];
  }
  for (int i = 0; i < sectionCount; ++i)
    if (!sections[i]) return answer(kNoCurve);
  if (!data) return answer(kDegenerate);

  STYSWEEP_data_t* d = nullptr;
  STYSWEEP_init_api_data(0, &d);
  if (!d) return answer(kDegenerate);
  d->release_section = ReleaseSection;
  d->distance_tolerance = srfc1[0];
  d->angle_tolerance = srfc1[1];
  StoreRanges(d, ranges);
  // From here on a refusal must go through fail, which releases the record as well as reporting
  // the code.
  auto fail = [&](int c) {
    STYSWEEP_init_api_data(1, &d);
    answer(c);
  };
  for (char*& name : d->tolerance_names)
    if (!name) name = static_cast<char*>(SM_calloc(STYSWEEP_tolerance_name_bytes, 1));
  if (toleranceTexts) {
    for (int i = 0; i < 2; ++i) {
      // An empty text leaves the matching default from srfc1 in force.
      if (toleranceTexts[i].empty()) continue;
      const Vorn::TemporaryNameString text(toleranceTexts[i]);
      std::strncpy(d->tolerance_names[i], text, STYSWEEP_tolerance_name_bytes - 1);
      d->tolerance_names[i][STYSWEEP_tolerance_name_bytes - 1] = '\0';
      double value = 0.0;
      // The text is evaluated as an expression in the work part, so the tolerance can follow an
      // expression and not only a typed number.
      if (EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), d->tolerance_names[i], &value) != 0)
        return fail(kTolerance);
      (i == 0 ? d->distance_tolerance : d->angle_tolerance) = value;
    }
  } else {
    // Without texts the default values are written out as text, because an update that rebuilds
    // passes these names back in as expressions.
    const double values[2] = {d->distance_tolerance, d->angle_tolerance};
    for (int i = 0; i < 2; ++i) {
      const char* text = EXP_format_value(values[i]);
      std::strncpy(d->tolerance_names[i], text ? text : "", STYSWEEP_tolerance_name_bytes - 1);
    }
  }

  d->type = s1;
  d->subtype = s2;
  d->vector_option = s3;
  d->vector_normal_option = s4;
  d->setting5 = s5;
  d->setting6 = s6;
  d->setting7 = s7;
  d->setting8 = s1 == 3 ? s8 : 0;
  // A single section forces setting9 to 3 whatever was asked; the update applies the same rule.
  d->setting9 = sectionCount == 1 ? 3 : s9;
  d->placement_mode = s10;
  d->keep_orientation = s11;
  // An orientation profile takes precedence over a vector tag; with both given, the tag is not
  // stored.
  if (orientation) {
    d->orientation_method = 3;
    d->orientation_profile = orientation;
  } else if (vectorTag != 0) {
    d->orientation_method = 2;
    d->vector_tag = vectorTag;
    DIRR_ask_direction(vectorTag, d->vector);
  }
  d->extra_profile = extra;
  d->guide1_profile = guide1;
  d->guide2_profile = guide2;
  // Runs once the profiles and tolerances are in the record and before any section is made, since
  // MakeSection reads the guide curves from the record.
  if (STYSWEEP_align_guide(d) != 0) return fail(kGuides);

  const double tolerances[2] = {d->distance_tolerance, d->angle_tolerance};
  std::vector<OZ_CURVE_struct_s*> curves(static_cast<size_t>(sectionCount), nullptr);
  Vorn::CM_profile* section_profiles[1] = {only_section};
  Vorn::CM_profile** profiles = only_section ? section_profiles : sections;
  // All profiles are converted before the first section is built, because the corner alignment
  // below works on the whole set of curves together.
  for (int i = 0; i < sectionCount; ++i) {
    if (STYSWEEP__cnvt_prof_2_cv(profiles[i], tolerances, &curves[i]) != 0 || !curves[i]) {
      for (OZ_CURVE_struct_s* c : curves) evcrvf(c);
      return fail(kNoCurve);
    }
  }
  STYSWEEP_align_section_cvs_by_sharp_corners(sectionCount, curves.data());

  // The array has room for the largest permitted count, not just for sectionCount.
  auto* array = static_cast<STYSWEEP_section_t**>(SM_calloc(STYSWEEP_max_sections, sizeof(STYSWEEP_section_t*)));
  if (!array) {
    for (OZ_CURVE_struct_s* c : curves) evcrvf(c);
    return fail(kNoCurve);
  }
  std::vector<STYSWEEP_section_t*> made;
  for (int i = 0; i < sectionCount; ++i) {
    STYSWEEP_section_t* s = nullptr;
    code = MakeSection(d, profiles[i], curves[i], StationOf(i, sectionCount), sectionOptions ? sectionOptions[i] : 0,
                       &s);
    curves[i] = nullptr;  // the section owns it now, or it went with a refused one
    if (s) made.push_back(s);
    if (code != 0) {
      // The array is not yet attached to the record, so the sections made, the curves not yet
      // handed over and the array are each freed here before fail releases the record.
      ReleaseSections(made);
      for (OZ_CURVE_struct_s* c : curves) evcrvf(c);
      SM_free(array);
      return fail(code);
    }
    array[i] = s;
  }
  d->section_count = sectionCount;
  d->sections = array;
  *data = d;
  answer(0);
}

// Brings a record up to date in the cheapest way that fits: nothing when the inputs match, reuse
// of matching sections when only the section list changed, otherwise a complete rebuild. A rebuild
// replaces *data, so pointers to the old record must not be kept.
void STYSWEEP_update_st_swp_data(STYSWEEP_data_t** data, int s6, int s7, int s8, int s9, Vorn::CM_profile* guide1,
                                 Vorn::CM_profile* guide2, Vorn::CM_profile* orientation, Vorn::CM_profile* extra,
                                 unsigned vectorTag, int sectionCount, Vorn::CM_profile** sections,
                                 int* sectionOptions, double* ranges, int* error) {
  auto answer = [&](int c) {
    if (error) *error = c;
  };
  answer(0);
  if (!data || !*data || !guide1 || sectionCount < 1 || sectionCount > STYSWEEP_max_sections || !sections)
    return answer(kDegenerate);
  STYSWEEP_data_t* d = *data;
  // An older record is converted before its fields are compared or changed.
  if (d->version < STYSWEEP_current_version) STYSWEEP_map_tq4_to_tq5(d);
  d->setting9 = sectionCount == 1 ? 3 : s9;
  d->setting6 = s6;
  d->setting7 = s7;
  d->setting8 = d->type == 3 ? s8 : 0;
  if (!RangesValid(ranges)) return answer(kUpdateRange);
  StoreRanges(d, ranges);

  bool rebuild = true;
  if (d->placement_mode == 2) {
    if (sectionCount > 1 || guide2) return answer(kDegenerate);
    // The comparison is crossed because creation stored the roles exchanged: the record's guide is
    // sections[0] and its section is guide1.
    const bool same = orientation == d->orientation_profile && vectorTag == d->vector_tag &&
                      d->guide1_profile == sections[0] && d->section_count > 0 && d->sections &&
                      d->sections[0]->profile == guide1;
    if (same) return;
  } else if (orientation == d->orientation_profile && guide1 == d->guide1_profile && guide2 == d->guide2_profile &&
             extra == d->extra_profile && vectorTag == d->vector_tag && d->sections) {
    const int old_count = d->section_count;
    // For each old section its index in the new list, or -1 if it is gone. Old A, B, C against new
    // A, C gives 0, -1, 1 and two matches.
    std::vector<int> position(static_cast<size_t>(old_count), -1);
    int matches = 0;
    bool order_kept = true;
    for (int i = 0; i < old_count; ++i) {
      for (int j = 0; j < sectionCount; ++j)
        if (sections[j] == d->sections[i]->profile) position[i] = j;
      if (position[i] >= 0) ++matches;
      if (position[i] != i) order_kept = false;
    }
    if (matches == sectionCount && sectionCount == old_count && order_kept) return;
    if (matches > 0) {
      rebuild = false;
      std::vector<STYSWEEP_section_t*> placed(static_cast<size_t>(sectionCount), nullptr);
      for (int i = 0; i < old_count; ++i) {
        if (position[i] < 0) continue;
        // Two old sections with the same profile would claim one new slot, which is refused before
        // anything has been changed.
        if (placed[position[i]]) return answer(kParallel);
        placed[position[i]] = d->sections[i];
      }
      const double tolerances[2] = {d->distance_tolerance, d->angle_tolerance};
      // Holds only the sections made in this call, so a failure frees those and leaves the
      // record's old sections in place.
      std::vector<STYSWEEP_section_t*> made;
      for (int j = 0; j < sectionCount; ++j) {
        if (placed[j]) continue;
        OZ_CURVE_struct_s* curve = nullptr;
        if (STYSWEEP__cnvt_prof_2_cv(sections[j], tolerances, &curve) != 0 || !curve) {
          ReleaseSections(made);
          return answer(kNoCurve);
        }
        STYSWEEP_section_t* s = nullptr;
        const int code = MakeSection(d, sections[j], curve, StationOf(j, sectionCount),
                                     sectionOptions ? sectionOptions[j] : 0, &s);
        if (s) made.push_back(s);
        if (code != 0) {
          ReleaseSections(made);
          return answer(code);
        }
        placed[j] = s;
      }
      auto* array = static_cast<STYSWEEP_section_t**>(SM_calloc(STYSWEEP_max_sections, sizeof(STYSWEEP_section_t*)));
      if (!array) {
        ReleaseSections(made);
        return answer(kNoCurve);
      }
      // Old sections are released only now that every new one and the array exist. Those with a
      // position live on in the new array, so only the old array itself is freed, not its entries.
      for (int i = 0; i < old_count; ++i)
        if (position[i] < 0) ReleaseSection(d->sections[i]);
      std::copy(placed.begin(), placed.end(), array);
      SM_free(d->sections);
      d->sections = array;
      d->section_count = sectionCount;
    }
  }
  if (!rebuild) return;

  // The tolerances travel as their texts, so the rebuild evaluates the expressions again.
  const Vorn::UString texts[2] = {Vorn::UString(d->tolerance_names[0]), Vorn::UString(d->tolerance_names[1])};
  STYSWEEP_data_t* made = nullptr;
  int code = 0;
  STYSWEEP_create_st_swp_data(d->type, d->subtype, d->vector_option, d->vector_normal_option, d->setting5, s6, s7, s8,
                              s9, d->placement_mode, d->keep_orientation, guide1, guide2, orientation, extra,
                              vectorTag, sectionCount, sections, sectionOptions, texts, ranges, &made, &code);
  if (code != 0 || !made) return answer(code != 0 ? code : kDegenerate);
  // The old record is released only after the new one is complete; on a refusal above the caller
  // keeps the old one.
  STYSWEEP_init_api_data(1, data);
  *data = made;
}
