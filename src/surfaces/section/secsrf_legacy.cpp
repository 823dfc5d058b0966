// Section surfaces of algorithm versions below 60 and the dialog's preview
// surface of the bridge fillets.

#include <algorithm>
#include <vector>

#include "docutil/bsurface.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "laws/modl_law_rd_ini.h"
#include "laws/modl_refit.h"
#include "reckon/bsurface_ops.h"
#include "reckon/law_fit.h"
#include "surfaces/section/secsrf.h"
#include "surfaces/section/secsrf_create.h"
#include "surfaces/section/secsrf_internal.h"
#include "surfaces/section/secsrf_sewing.h"
#include "vorn/SECSRF_feature_parms.h"
#include "vxengine/vx_owners.h"

namespace {

using Vorn::Error::KernelCode;

// The curve-fit version of the older road: versions 8 to 39 raise it to
// version - 2 when it is below 5, from 40 to the version; set back on exit.
class LegacyVersion {
 public:
  explicit LegacyVersion(int version) : m_saved(BSRF_crvfit_qur_vers()) {
    if (version >= 8 && version <= 39 && m_saved < 5) BSRF_crvfit_version(version - 2);
    if (version >= 40 && m_saved < version) BSRF_crvfit_version(version);
  }
  ~LegacyVersion() { BSRF_crvfit_version(m_saved); }
  LegacyVersion(const LegacyVersion&) = delete;
  LegacyVersion& operator=(const LegacyVersion&) = delete;

 private:
  int m_saved;
};

// Kind 7 with two curves: the faces under the first profile's edges sewn as
// the first seed sheet; status 13 when the profile does not lie on edges.
int EdgeFacesSheet(SECSRF_data_t* d) {
  int count = 0, shared = 0, error = 0;
  int* faces = nullptr;
  if (!SECSRF_ck_edge_in_profile(d->record, d->profiles[0], 0, &count, &faces, &shared, &error) || error || count < 1) {
    SM_free(faces);
    return 13;
  }
  int flipped = 0;
  const int status = SECSRF__mk_sewed_sheet(count, faces, d->distance_tolerance, &d->sheet_1, &flipped);
  SM_free(faces);
  return status == 0 ? 0 : 16;
}

}  // namespace

extern "C" {

int SECSRF__cre_legacy_body(SECSRF_data_t* d, double area[12], int* status) {
  *status = 0;
  std::fill(area, area + 12, 0.0);
  if (!d) {
    *status = SECSRF_ERR_bad_input;
    return 0;
  }
  if (d->refit && (d->refit->u_method || d->refit->v_method) && d->i_values && d->i_count > 0) d->i_values[0] = 0;
  LegacyVersion raised(d->algorithm_version);
  if (d->create_method == 7 && d->curve_count == 2 && !d->sheet_1) {
    if (const int legacy = EdgeFacesSheet(d)) {
      *status = SECSRF_status_to_error(legacy);
      return 0;
    }
  }
  BSURF_DATA* bs = SECSRF__create_bsurf(d, area, status);
  // The older road keeps no seed sheet once the surface is made.
  Vorn::DeleteScratchEntity(d->sheet_1);
  Vorn::DeleteScratchEntity(d->sheet_2);
  d->sheet_1 = d->sheet_2 = 0;
  if (!bs) return 0;
  if (*status != 0) {
    ev4350(bs);
    return 0;
  }
  int warning = 0, made = 0, body = 0;
  if (KernelCode([&] { body = pxbsby_a(bs, 0, d->make_solid, &warning, &made); }) != 0) made = 1;
  ev4350(bs);
  if (made != 0 || !body) {
    Vorn::DeleteScratchEntity(body);
    *status = SECSRF_status_to_error(d->create_method == SECSRF_KIND_law_extension ? 19 : 99);
    return 0;
  }
  return body;
}

BSURF_DATA* SECSRF_create_tmp_bs(Vorn::FEATURE_RECORD* record, int direction, int selector, int option_1,
                                 int option_2, const double values[6], int* status) {
  *status = 0;
  // The preview flag and the registered laws go on every way out.
  struct Preview {
    SECSRF_data_t* data = nullptr;
    Preview() { secsrf::SetPreviewMode(true); }
    ~Preview() {
      SECSRF_init_api_data(1, &data);
      secsrf::ClearPreviewMode();
    }
  } preview;
  SECSRF_populate_parm(record, 0, &preview.data, status);
  if (*status) return nullptr;
  SECSRF_data_t* d = preview.data;
  d->create_method = selector == -1 ? 16 : 21;
  d->direction = direction;
  d->make_solid = 0;
  std::vector<int> ints(std::max(3, d->i_count), 0);
  for (int i = 0; i < d->i_count; ++i) ints[i] = d->i_values[i];
  ints[0] = selector;
  ints[1] = option_1 == 5 && ints[1] != 5 ? 1 : option_1;
  ints[2] = option_2 == 5 && ints[2] != 5 ? 1 : option_2;
  SM_free(d->i_values);
  d->i_count = static_cast<int>(ints.size());
  d->i_values = static_cast<int*>(SM_alloc(sizeof(int) * (ints.size() + 1)));
  std::copy(ints.begin(), ints.end(), d->i_values);
  d->i_values[ints.size()] = 0;
  std::vector<double> reals(39, 0.5);
  for (int i = 0; i < d->r_count && i < 39; ++i) reals[i] = d->r_values[i];
  for (int i = 0; i < 6; ++i) reals[i] = values[i];
  SM_free(d->r_values);
  d->r_count = 19;
  d->r_values = static_cast<double*>(SM_alloc(sizeof(double) * 41));
  std::copy(reals.begin(), reals.end(), d->r_values);
  d->r_values[39] = d->r_values[40] = 0.5;
  if (d->algorithm_version < 4) d->algorithm_version = 4;
  double area[12];
  BSURF_DATA* bs = SECSRF__create_bsurf(d, area, status);
  if (bs && *status != 0) {
    ev4350(bs);
    bs = nullptr;
  }
  return bs;
}

}  // extern "C"
