#pragma once
// Shared steps of the offset in faces: reading the parameters' arrays,
// kernel curves of product curves, kernel calls that must succeed, the
// severe-error rule of catch sites and the debug flags.

#include <vector>

#include "curves/offset/ocf/ocf.h"
#include "foundry/error_kit.h"
#include "foundry/types.h"

namespace Vorn {
class OCF_feature_parms;
class OCF_strings;
class OCF_track;
class FEATURE_RECORD;
class EXP_expression;
}  // namespace Vorn

namespace ocf {

Vorn::OCF_feature_parms* ParmsOf(Vorn::FEATURE_RECORD* record);
int StringCount(const Vorn::OCF_feature_parms* p);
Vorn::OCF_strings* StringAt(const Vorn::OCF_feature_parms* p, int i);
int TrackCount(const Vorn::OCF_feature_parms* p);
Vorn::OCF_track* TrackAt(const Vorn::OCF_feature_parms* p, int i);
std::vector<Vorn::OCF_track*> Tracks(const Vorn::OCF_feature_parms* p);
int DistanceCount(const Vorn::OCF_strings* s);
Vorn::EXP_expression* DistanceAt(const Vorn::OCF_strings* s, int j);
bool FlipAt(const Vorn::OCF_strings* s, int j);

// Raises 820000 + code for a failed kernel call that must succeed.
void Kernel(int code, const char* what);
// A new kernel curve (kernel units) of a product curve or edge reference;
// raises 690026 when it has none.
int KernelCurveOf(tag_t curve);
// A copy of a kernel curve reversed over its interval.
int ReversedCopy(int curve);
// Debug flag, read only when the checking level is above 0.
bool Flag(const char* name);
// The codes offset code answers itself (reported) rather than passing on.
bool IsSevere(int code);
// Length factors: part to kernel, kernel to part.
double ToKernel();
double ToPart();
// The system distance tolerance in kernel units.
double DistanceTolMetres();
// Source position of a catch site, added to the error being handled.
void AddSite(const char* file, int line);

// Projects the data set's string onto the run's sheet and stores the pieces
// with their kernel and side curves as its projection (the old one
// released); OCF_ERR_projection, nothing stored, when it cannot be projected
// (or only partly, unless keep_partial).
int ProjectString(OCF_appl_data_s* data, OCF_data_set_s* data_set, bool keep_partial, bool* all_ok,
                  std::vector<tag_t>* failed);
// A kernel copy of a curve.
int CopyOf(int curve);
// Catch sites of the offset-in-face code: severe codes (1 to 999) and the
// house's pass on, other failures are reported and end there.
bool Passes(int code);
inline constexpr Vorn::Error::CatchPolicy kPolicy{Passes, nullptr, nullptr, 8};
// Releases track records and empties the list.
void FreeTracks(std::vector<OCF_track_data_s*>& tracks);
// Deletes kernel geometry; 0 and dead tags are ignored.
void DeleteGeometry(int entity);

}  // namespace ocf
