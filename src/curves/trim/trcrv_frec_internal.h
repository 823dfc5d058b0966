#pragma once
// What the trim curve feature's update and its registered methods share:
// flags and codes, parameter and profile reads, output arrays, marks and
// the update body.

#include <vector>

#include "curves/trim/trcrv_internal.h"
#include "ledger/undo.h"
#include "reckon/law_fit.h"
#include "vorn/TRCRV_parms.h"

namespace trcrv_frec {

using Vorn::CM_profile;
using Vorn::FEATURE_RECORD;
using Vorn::TRCRV_parms;
using Vorn::Trcrv::EntityType;
using Vorn::Trcrv::IsFaceReference;

constexpr const char* kFrecSource = "trcrv_frec";
constexpr int kInternal = 670156;
constexpr int kSectionPointFlag = 0x8000;
constexpr int kTrimCurveFitFlag = 0x10000;
constexpr int kOrientFlag = 0x4000;
constexpr int kSuppressedOutputFlag = 0x2000;
constexpr int kTrimCurveFitVersion = 90;
constexpr int kSolidFont = 1;
constexpr int kDashedFont = 2;

TRCRV_parms* ParmsOf(FEATURE_RECORD* record);

CM_profile* ProfileOf(Vorn::OM::Object* o);

using Vorn::Trcrv::Contains;
using Vorn::Trcrv::DropNulls;
using Vorn::Trcrv::HasEntities;
using Vorn::Trcrv::IsEdge;
using Vorn::Trcrv::SameBoundStrings;
using Vorn::Trcrv::StringCurves;
using Vorn::Trcrv::StringEntities;

constexpr auto Alive = &Vorn::Trcrv::IsLive;

bool IsLengthType(int type);

// A record of a sketch: trims inside a sketch store their curves in
// output_string. No sketch feature records exist here but the sketch's own.
bool BelongsToSketch(FEATURE_RECORD* record);

std::vector<tag_t> TagsOf(Vorn::OM::Object* o, Vorn::OM::AttributeId a);

inline const Vorn::OM::AttributeId* OutputArrays() {
  static const Vorn::OM::AttributeId arrays[4] = {TRCRV_parms::output_stringAttId,
                                                  TRCRV_parms::trim_output_stringAttId,
                                                  TRCRV_parms::output_bound1AttId, TRCRV_parms::output_bound2AttId};
  return arrays;
}

// A curve some feature made (asked in the order the owners are tried).
bool OwnedByFeature(tag_t curve);

// Scratch memory of one operation goes with it.
class MemoryMark {
 public:
  MemoryMark() : m_mark(SM_set_mark()) {}
  ~MemoryMark() { SM_free_to_mark(m_mark); }
  MemoryMark(const MemoryMark&) = delete;
  MemoryMark& operator=(const MemoryMark&) = delete;

 private:
  int m_mark;
};

// The curve-fit version a trim of section inputs runs under, put back on
// every exit.
class CurveFitVersion {
 public:
  explicit CurveFitVersion(bool raise) : m_old(BSRF_crvfit_qur_vers()) {
    m_raised = raise && m_old < kTrimCurveFitVersion;
    if (m_raised) BSRF_crvfit_version(kTrimCurveFitVersion);
  }
  ~CurveFitVersion() {
    if (m_raised) BSRF_crvfit_version(m_old);
  }
  CurveFitVersion(const CurveFitVersion&) = delete;
  CurveFitVersion& operator=(const CurveFitVersion&) = delete;

 private:
  int m_old;
  bool m_raised = false;
};

// Puts the second bound into the first bound's place for a trim and back.
void ExchangeBounds(TRCRV_s* r);

// The reference entity of a string's view dependency: its first input, or
// the first parent curve of its section (an edge reference as its edge).
tag_t ViewReference(const TRCRV_s* r, int string, const std::vector<tag_t>& inputs);

void CopyViewDependency(tag_t reference, const std::vector<tag_t>& outputs);

// Removes a stored output: its links (with link_outputs) and the entity.
void DropOutput(tag_t t, bool links);

void EmptyOutputs(TRCRV_parms* p, Vorn::OM::AttributeId a);

// The new curves take over the stored entities position by position, so
// their tags survive the update; extra stored entries go, extra new ones
// are linked to the feature.
void StoreOutputs(FEATURE_RECORD* record, TRCRV_parms* p, Vorn::OM::AttributeId a, const std::vector<tag_t>& fresh,
                  bool link_outputs);

// The outputs of a bound or the string, as the update stores them.
void FinishOutputs(TRCRV_s* r, int string, const std::vector<tag_t>& inputs, std::vector<tag_t>& outputs,
                   bool keep_state, bool unblank);

// Profiles stored again with string 1's new direction.
int StoreProfilesAgain(TRCRV_s* r, TRCRV_parms* p);

int UpdateBody(FEATURE_RECORD* record, TRCRV_parms* p, bool keep_state, bool link_outputs);

int TrcrvAskName(FEATURE_RECORD* record, char** name);

}  // namespace trcrv_frec
