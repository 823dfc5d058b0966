#pragma once
// The settings of a projection read from the parameters, and the one-pair
// projection, shared by the update and the edit (library only).

#include <vector>

#include "curves/projected/cproj.h"
#include "curves/projected/cproj_feature.h"
#include "curves/projected/cproj_postprocess.h"
#include "foundry/holders.h"
#include "foundry/om.h"
#include "reckon/reint.h"

namespace cproj_kit {

// The re-interpolation of the run, reset to mode 0 on every exit.
struct ReinterpolationScope {
  bool set = false;
  void Set(const int ints[3], const double reals[2]) {
    kfp_crv_reint_set(ints, reals);
    set = true;
  }
  ~ReinterpolationScope() {
    if (!set) return;
    const int none[3] = {0, 0, 0};
    const double zero[2] = {0.0, 0.0};
    kfp_crv_reint_set(none, zero);
  }
};

// An ordered tag set of one input's outputs, deleted with the holder.
struct OutputSet {
  Vorn::OM::Set* set = CPROJ_create_b2tree_set();
  ~OutputSet() { OM_delete_object(set); }
  OutputSet() = default;
  OutputSet(const OutputSet&) = delete;
  OutputSet& operator=(const OutputSet&) = delete;
  std::vector<tag_t> Tags() const {
    int n = 0;
    Vorn::PoolArray<tag_t> tags;
    OM_flatten_tag_set(set, &n, tags.out());
    return std::vector<tag_t>(tags.get(), tags.get() + n);
  }
};

// The vector of a direction object when it is set, else the stored one.
void CprojVectorOf(tag_t direction, const double stored[3], double out[3]);
// The output fit of the parameters; sets the re-interpolation for modes 1
// and 2. t is the working tolerance (part units), replaced for mode 3.
void CprojReadFit(Vorn::CPROJ_feature_parms* p, CPROJ_data_s* data, double* t, ReinterpolationScope* reint);
// The projection type and its members by the class of the parameters; 0,
// or 674253 for an angle not inside (-90, 90) degrees.
int CprojReadClass(Vorn::CPROJ_feature_parms* p, CPROJ_data_s* data);
// The bounding-box prefilter of a vector projection with many targets: on
// when the search succeeds with a non-empty set.
bool CprojPrefilter(Vorn::FEATURE_RECORD* frec, const CPROJ_data_s& data, const std::vector<tag_t>& inputs,
                    const std::vector<tag_t>& targets, CPROJ_tag_set* set);
// One input projected onto one target into the set; 0 or the routine's code.
int CprojProjectInput(Vorn::FEATURE_RECORD* frec, tag_t input, tag_t target, CPROJ_data_s* data, double t,
                      Vorn::OM::Set* set, int* count);

}  // namespace cproj_kit
