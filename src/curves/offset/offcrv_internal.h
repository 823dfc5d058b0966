#pragma once
// What the offset curve modules share: the working record being applied,
// the last profile's sense and flows, and small geometry helpers.

#include <vector>

#include "curves/offset/offcrv.h"
#include "featurebase/profile.h"
#include "foundry/error_kit.h"
#include "foundry/om.h"
#include "foundry/types.h"

namespace Vorn {
class FEATURE_RECORD;
class OFFCRV_feature_parms;
class SC_section;
}  // namespace Vorn

namespace offcrv {

constexpr double kZeroTol = 1e-10;
// 10 x 1e-6 and 1e-10 x 1e-10 as the double products they are.
inline const double kPlanarTol = 10.0 * 1e-6;
inline const double kSquaredZero = 1e-10 * 1e-10;
constexpr double kTwoPi = 6.283185307179586;

// Raised codes the offset code passes on: all but the modelling results.
bool PassesOffcrv(int code);
// The catch of the offset code: modelling results end, the rest passes.
extern const Vorn::Error::CatchPolicy kOffcrvPolicy;

// The record's profile updated with the string tolerance (2 pi and 10.0
// beside it) and two new change lists, which after (when given) reads
// before they go. 0 or the first error.
int UpdateFrecProfile(Vorn::FEATURE_RECORD* record, Vorn::CM_profile* profile, double string_tol,
                      void (*after)(Vorn::FEATURE_RECORD* record, int added, int removed) = nullptr);

// The tags of an array attribute of the parameters.
std::vector<tag_t> TagsOf(const Vorn::OFFCRV_feature_parms* parms, Vorn::OM::AttributeId attribute);

// The working record a creation is applying, or null.
OFFCRV_instance_s*& CurrentInstance();
// Sets the current working record for a scope and clears it at its end,
// also when an error passes.
class CurrentInstanceScope {
 public:
  explicit CurrentInstanceScope(OFFCRV_instance_s* instance) { CurrentInstance() = instance; }
  ~CurrentInstanceScope() { CurrentInstance() = nullptr; }
  CurrentInstanceScope(const CurrentInstanceScope&) = delete;
  CurrentInstanceScope& operator=(const CurrentInstanceScope&) = delete;
};

Vorn::OFFCRV_feature_parms* ParmsOf(Vorn::FEATURE_RECORD* record);
Vorn::CM_profile* ProfileOf(const Vorn::OFFCRV_feature_parms* parms);
// Snapshots of the profile's curves for the record (null ones skipped); 0 or
// the first error.
int SnapshotsOf(Vorn::CM_profile* profile, Vorn::FEATURE_RECORD* record, std::vector<tag_t>* snapshots);
// The curves of the profile's curve list (status 1).
std::vector<tag_t> CurveListOf(Vorn::CM_profile* profile);
double ExpValue(void* expression);
// The unit planar normal of the curves; false when they span no plane.
bool PlanarNormal(const std::vector<tag_t>& curves, double normal[3]);
// The normal of the curves joined into one B-curve: 0 or the join's error.
int JoinedNormal(const std::vector<tag_t>& curves, double normal[3]);
// Whether the curves joined into one B-curve lie on a line.
bool JoinedIsStraight(const std::vector<tag_t>& curves);
// v turned to agree with the reference.
void OrientToReference(const double reference[3], double v[3]);
// Start point and unit first derivative of a curve at its start (flow +1)
// or end; false without a curve.
bool StartOf(tag_t curve, int flow, double point[3], double tangent[3]);
// The old curve's display location shifted onto the new curve.
void MoveDisplayLocation(tag_t old_curve, tag_t new_curve);
// The direction of a direction smart object, (0, 0, 0) for none.
void DirectionOf(tag_t direction, double v[3]);
// Linear profile: a new offset_direction holding the vector.
tag_t NewDirection(Vorn::FEATURE_RECORD* record, const double v[3]);

// The sections among the profile's builders, in order.
std::vector<Vorn::SC_section*> SectionsOf(Vorn::CM_profile* profile);
// The object of the first of the profile's sections that names the curve
// among its outputs; 0 when none does.
tag_t SectionSourceOf(Vorn::CM_profile* profile, tag_t curve);
// Whether every string is one section entity.
bool AllSections(const CMP_string_list_s* strings);
// The profile of section strings: their outputs in order, the sections its
// builders. 0 or OFFCRV_ERR_no_profile.
int ProfileFromSectionStrings(const CMP_string_list_s* strings, Vorn::FEATURE_RECORD* record,
                              Vorn::CM_profile** profile);
// The check of the profile's first section: curves, one chain, a plane
// unless axial. 0 without sections.
int SectionCheck(Vorn::CM_profile* profile, const Vorn::OFFCRV_feature_parms* parms);
// The profile's curves again from its first section (tolerances: the string
// tolerance, 2 pi, 10). 0 without sections, or the builder's code.
int RebuildFromFirstSection(Vorn::CM_profile* profile, double string_tol);

}  // namespace offcrv
