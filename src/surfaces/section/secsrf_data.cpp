// The section surface's working record and the services its creation,
// update and construction share: statuses as error codes, face labels,
// laws trimmed to a range and the faces of tangent sheets and collectors.

#include <algorithm>
#include <new>
#include <vector>

#include "curves/offset/varoff.h"
#include "docshape/section.h"
#include "featurebase/bref.h"
#include "featurebase/face_labels.h"
#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "laws/modl_law_rd_ini.h"
#include "laws/modl_refit.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "reckon/bsurface_ops.h"
#include "surfaces/section/secsrf_data.h"
#include "surfaces/section/secsrf_internal.h"
#include "vorn/SECSRF_feature_parms.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

using Vorn::FACE_REFERENCE;
using Vorn::FEATURE_RECORD;
using Vorn::SECSRF_feature_parms;

namespace {

// Fallback error: SECSRF_status_to_error gives it for a status its table lacks, and
// SECSRF_label_body gives it when labelling raises.
constexpr int kBodyUnmade = 670961;

// Releases what the record holds but leaves its pointers as they are, so the caller must free or
// reinitialise the record straight afterwards. A second call on the same contents would release
// them twice.
void Empty(SECSRF_data_t* d) {
  SM_free(d->face_tags_1);
  SM_free(d->face_tags_2);
  SM_free(d->rho_exp_text);
  SM_free(d->tolerance_exp_text);
  SM_free(d->spare_text_1);
  SM_free(d->spare_text_2);
  SM_free(d->i_values);
  SM_free(d->r_values);
  if (d->refit) REBUILD_init_api_data(1, &d->refit);
  Vorn::DeleteScratchEntity(d->sheet_1);
  Vorn::DeleteScratchEntity(d->sheet_2);
  for (OZ_CURVE_struct_s*& c : d->eval_curves) evcrvf(c);
  evcrvf(d->eval_spine);
  for (SURF*& s : d->surfaces) evsrff(s);
  // The cancel call takes no law id, so one call is made if at least one of the three ids is set.
  if (d->rho_law_id || d->radius_law_id || d->angle_law_id) MODL_law_cancel(0);
  SM_free(d->face_refs_1);
  SM_free(d->faces_1);
  SM_free(d->face_refs_2);
  SM_free(d->faces_2);
  // The curves go before the array that holds them. The test on bcurves in the loop condition
  // covers a count without an array.
  for (int i = 0; d->bcurves && i < d->bcurve_count; ++i) ev0952(d->bcurves[i]);
  SM_free(d->bcurves);
}

// Overwrites the whole record, so whatever it owned must already be released, as
// SECSRF_init_api_data does through Empty. Fields not set here keep what SECSRF_data_t{} gives
// them.
void Initialise(SECSRF_data_t* d) {
  *d = SECSRF_data_t{};
  d->law_range[1] = 1.0;
  d->rho = 0.5;
  d->distance_tolerance = srfc1[0];
  d->angle_tolerance = srfc1[1];
  d->curvature_tolerance = 0.1;
  // SECSRF_label_body assumes the same version for a record without parameters.
  d->algorithm_version = 90;
}

struct StatusCode {
  int status, error;
};
// The statuses have gaps, such as 19 and 22 to 97, so the table is searched by value and must not
// be indexed by status.
constexpr StatusCode kStatusCodes[] = {
    {0, 0},         {1, 670951},    {2, 670952},    {3, 670956},    {4, 670943},    {5, 670957},
    {6, 670958},    {7, 670959},    {8, 670960},    {9, 670947},    {10, 671047},   {11, 671049},
    {12, 1395026},  {13, 1395027},  {14, 1395067},  {15, 1395068},  {16, 1395083},  {17, 1395084},
    {18, 670974},   {20, 671075},   {21, 671050},   {98, 671048},   {99, 670931},   {100, 672031},
    {101, 672029},
};

// The face of a reference, 0 when it resolves to none.
int FaceOf(FACE_REFERENCE* ref) {
  if (!ref) return 0;
  int target = 0, face = 0;
  FREF_ask_top_target_of_fref(ref, &target);
  // Neither call's result is checked. The face starts at 0, so it still reads as none if nothing
  // is written to it.
  FREF_ask_face_of_fref_1(ref, 1, target, &face);
  return face;
}

// The face references a collector evaluates to.
std::vector<FACE_REFERENCE*> CollectedRefs(tag_t collector) {
  // An object of another class fails the cast and gives an empty list, just as a collector without
  // faces does. The list holds the references themselves, not copies of them.
  std::vector<FACE_REFERENCE*> out;
  auto* c = dynamic_cast<Vorn::SC_collector*>(TAG_ask_pointer_of_tag(collector));
  int n = 0;
  Vorn::PoolArray<FACE_REFERENCE*> refs;
  if (!c) return out;
  SC_collector_ask_face_refs(c, &n, refs.out());
  for (int i = 0; refs && i < n; ++i) out.push_back(refs[i]);
  return out;
}

}  // namespace

extern "C" {

// The pointer behind data must be null or lead to an initialised record, because a non-null one
// goes to Empty first. With free_flag set the record is freed and the pointer cleared. Otherwise
// the record is reset to its defaults.
void SECSRF_init_api_data(int free_flag, SECSRF_data_t** data) {
  if (*data) Empty(*data);
  if (free_flag) {
    SM_free(*data);
    *data = nullptr;
    return;
  }
  // An existing record is reused in place, so other pointers to it stay valid after a reset.
  if (!*data) *data = static_cast<SECSRF_data_t*>(SM_alloc(sizeof(SECSRF_data_t)));
  Initialise(*data);
}

// Status 4 gives 670943, while 19 has no entry and falls through to 670961. Status -1 is raised as
// error 903 instead of being looked up.
int SECSRF_status_to_error(int status) {
  if (status == -1) ERROR_raise(__FILE__, __LINE__, 903, "virtual memory exhausted");
  for (const StatusCode& s : kStatusCodes)
    if (s.status == status) return s.error;
  return kBodyUnmade;
}

// Labels each face with the record and an index, then lets VAROFF_label_body finish and returns
// its status. Before version 4 the index is the face's position from 1; later it is 1 on a
// B-surface and 2 on anything else. For three faces with only the second on a B-surface, version 3
// gives 1, 2, 3 and version 90 gives 2, 1, 2.
int SECSRF_label_body(FEATURE_RECORD* record, int body, int mode) {
  SECSRF_feature_parms* p = secsrf::ParmsOf(record);
  const int version = p ? p->algorithm_version : 90;
  int status = 0;
  const Vorn::Error::CatchPolicy ends_here{Vorn::Error::passes_house};
  const int raised = Vorn::Error::report_and_continue(
      __FILE__, __LINE__,
      [&] {
        int n = 0;
        Vorn::KernelArray<int> faces;
        // A kernel error stays in status and ends the lambda, so no face is labelled and
        // VAROFF_label_body is not reached.
        if ((status = Vorn::Error::KernelCode([&] { return VX_BODY_ask_faces(body, &n, faces.out()); })) != 0) return;
        for (int i = 0; i < n; ++i) {
          int index = i + 1;
          if (version >= 4) {
            int surf = 0, cls = 0;
            // A failed query stops the chain and counts as not being a B-surface, which gives
            // index 2.
            index = VX_FACE_ask_surf(faces[i], &surf) == 0 && VX_ENTITY_ask_class(surf, &cls) == 0 &&
                            cls == VX_CLASS_bsurf
                        ? 1
                        : 2;
          }
          const FREF_face_label_s_t label{record, index, 0};
          FREF_set_face_label_of_face(faces[i], &label);
        }
        status = VAROFF_label_body(body, record, mode, 0);
      },
      ends_here);
  return raised != 0 ? kBodyUnmade : status;
}

int SECSRF_trim_laws_to_range(SECSRF_feature_parms* parms, const double range[2], int ids[3],
                              OZ_CURVE_struct_s** curves, OZ_CURVE_struct_s* spine, OZ_CURVE_struct_s** trimmed,
                              int* error) {
  *error = 0;
  *trimmed = nullptr;
  // A range that covers nearly all of 0 to 1 needs no trimming: 0.00005 to 0.9995 returns here
  // with ids untouched, while 0 to 0.5 goes on.
  if (range[0] <= 1e-4 && range[1] >= 0.999) return 0;
  // The spine takes precedence; the first section curve stands in for it, and with neither the
  // curve is null.
  OZ_CURVE_struct_s* curve = spine ? spine : (curves ? curves[0] : nullptr);
  // The records keep this order of radius, angle, rho in the trim call. A missing law leaves its
  // slot null.
  Vorn::MODL_law* laws[3] = {secsrf::RadiusLaw(parms), secsrf::AngleLaw(parms), secsrf::RhoLaw(parms)};
  MODL_law_r_data* records[3] = {nullptr, nullptr, nullptr};
  for (int i = 0; i < 3; ++i) {
    int status = 0;
    if (laws[i]) records[i] = MODL_law_pm_2_rd(laws[i], &status);
  }
  double r[2] = {range[0], range[1]};
  const int made = MODL_law_trim_type_8_law(curve, r, ids, records, trimmed, error);
  // The records serve only the trim call and are freed whatever it returned.
  for (MODL_law_r_data* record : records) MODL_law_rd_free(record);
  return made;
}

// The caller owns the array, which stays null when no face is found. The result does not mean that
// faces exist: with collectors it is true even for an empty list.
bool SECSRF_find_all_faces_of_sheets(FEATURE_RECORD* record, int count, FACE_REFERENCE** refs, int* face_count,
                                     int** faces) {
  *face_count = 0;
  *faces = nullptr;
  SECSRF_feature_parms* p = secsrf::ParmsOf(record);
  std::vector<int> found;
  bool result = false;
  // A collector in either set means the references' own faces are used, without widening them to
  // whole bodies.
  if (p && (secsrf::CollectorCount(p, 1) > 0 || secsrf::CollectorCount(p, 2) > 0)) {
    for (int i = 0; i < count; ++i)
      if (const int f = FaceOf(refs[i])) found.push_back(f);
    result = true;
  } else {
    // The body each face's feature ends in: its topmost body reference's.
    std::vector<int> sheets;
    for (int i = 0; i < count; ++i) {
      if (!refs[i]) continue;
      FREF_face_label_s_t label{};
      FREF_ask_face_label_of_fref(refs[i], &label);
      Vorn::BREF* top = label.frec ? BREF_ask_topmost_bref_of_frec(label.frec, record) : nullptr;
      const int body = top ? BREF_ask_kvtag_of_bref(top) : 0;
      int type = 0;
      if (!body || KI_enbyty(body, &type) != 0 || type != 5602) continue;
      // Each body is expanded once. Two references into one sheet of four faces and one into a
      // sheet of two give 6 faces, not 10.
      if (std::find(sheets.begin(), sheets.end(), body) != sheets.end()) continue;
      sheets.push_back(body);
      int n = 0;
      Vorn::KernelArray<int> body_faces;
      if (VX_BODY_ask_faces(body, &n, body_faces.out()) != 0) continue;
      for (int k = 0; k < n; ++k) found.push_back(body_faces[k]);
    }
    result = !sheets.empty();
  }
  if (!found.empty()) {
    *faces = static_cast<int*>(SM_alloc(sizeof(int) * found.size()));
    std::copy(found.begin(), found.end(), *faces);
    *face_count = static_cast<int>(found.size());
  }
  return result;
}

void SECSRF_faces_from_collectors(FEATURE_RECORD* record) {
  SECSRF_feature_parms* p = secsrf::ParmsOf(record);
  if (!p) return;
  for (int set = 1; set <= 2; ++set) {
    std::vector<Vorn::OM::Object*> gathered;
    for (int i = 0; i < secsrf::CollectorCount(p, set); ++i)
      if (const tag_t c = secsrf::Collector(p, set, i))
        for (FACE_REFERENCE* ref : CollectedRefs(c)) gathered.push_back(ref);
    // A set whose collectors give nothing keeps the faces already stored for it.
    if (gathered.empty()) continue;
    const Vorn::OM::AttributeId attribute =
        set == 1 ? SECSRF_feature_parms::tangent_faces_1AttId : SECSRF_feature_parms::tangent_faces_2AttId;
    // The array is cut to zero first, otherwise going from five faces to three would leave two old
    // ones at the end.
    OM_vset_array_length(p, attribute, 0, 0);
    OM_set_pointers(p, attribute, 0, static_cast<int>(gathered.size()), gathered.data());
  }
}

// The array entries are set to null after release. The last two arguments are passed by value, so
// the caller's own pointers to them stay set and must not be used again.
void SECSRF_free_construction_geometry(OZ_CURVE_struct_s* curves[6], SURF* surfaces[2], OZ_CURVE_struct_s* curve,
                                       BSURF_DATA* bsurface) {
  for (int i = 0; curves && i < 6; ++i) {
    evcrvf(curves[i]);
    curves[i] = nullptr;
  }
  for (int i = 0; surfaces && i < 2; ++i) {
    evsrff(surfaces[i]);
    surfaces[i] = nullptr;
  }
  if (curve) evcrvf(curve);
  if (bsurface) ev4350(bsurface);
}

}  // extern "C"
