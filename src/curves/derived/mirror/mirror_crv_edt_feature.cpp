// Mirror curves: the edit path of the apply. The inputs are refreshed, the
// matrix asked again and every member's output curve takes its new geometry
// in place, keeping its tag.

#include "curves/derived/mirror/mirror_crv_internal.h"
#include "curves/derived/mirror/mirror_crv.h"
#include "docshape/section.h"
#include "document/rm.h"
#include "docutil/crvanl_record.h"
#include "document/update.h"
#include "featurebase/cmerr.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/om.h"
#include "numerics/numeric_mode.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "shapes/curve_entities.h"
#include "vorn/MIRROR_CRV_feature_parms.h"
#include "vorn/MIRROR_CRV_lookup_table.h"

using Vorn::FEATURE_RECORD;
using Vorn::MIRROR_CRV_feature_parms;
using Vorn::MIRROR_CRV_lookup_table;

namespace {

constexpr const char* kMirrorEdtSource = "mirror_crv_edt_feature";

// The first derivative at the middle of the curve's range.
bool MiddleDerivative(tag_t curve, double d[3]) {
  const Vorn::CurveRecord c(evcrvu(curve));
  double out[6];
  if (!c || evcrve(c.get(), 1, c->range[0] + 0.5 * c->range[1], out) != 0) return false;
  Vorn::Math::copy(out + 3, d);
  return true;
}

bool IsMember(tag_t input, int n, const tag_t* members) {
  for (int i = 0; i < n; ++i)
    if (members[i] == input) return true;
  return false;
}

}  // namespace

// Entries whose input left the section go, with their output curves.
static int MIRROR_CRV_refresh_inputs(MIRROR_CRV_feature_parms* p) {
  int n = 0;
  Vorn::PoolArray<tag_t> members;
  if (const int code = mirror_crv::Members(p->input, &n, members.out())) return code;
  for (int i = mirror_crv::EntryCount(p) - 1; i >= 0; --i) {
    MIRROR_CRV_lookup_table* entry = mirror_crv::Entry(p, i);
    if (IsMember(entry->input_curve, n, members.get())) continue;
    mirror_crv::ReleaseOutput(entry->output_curve, true);
    OM_remove_elems(p, MIRROR_CRV_feature_parms::lookup_tableAttId, i, 1);
    OM_delete_object(entry);
  }
  return 0;
}

// The member's output takes the new curve's data (run the same way as the
// old one, a spline keeping its curve-analysis record); a member without
// entry or output gets the new curve.
static void MIRROR_CRV_replace_output_curve(FEATURE_RECORD* record, MIRROR_CRV_feature_parms* p, tag_t member,
                                            tag_t curve, int* error) {
  *error = 0;
  MIRROR_CRV_lookup_table* entry = nullptr;
  for (int i = 0; i < mirror_crv::EntryCount(p) && !entry; ++i)
    if (mirror_crv::Entry(p, i)->input_curve == member) entry = mirror_crv::Entry(p, i);
  if (!entry) {
    MIRROR_CRV_create_lookup_entry(record, p, member, curve, nullptr, error);
    return;
  }
  const tag_t old = entry->output_curve;
  if (!old || !TAG_ask_pointer_of_tag(old)) {
    entry->SetOutputCurve(curve);
    if (curve) es_dcurve_create_link_rec(curve, record->GetTag());
    return;
  }
  if (!curve) return;
  double a[3], b[3];
  if (MiddleDerivative(old, a) && MiddleDerivative(curve, b) && Vorn::Math::dot(a, b) < 0.0) CURVE_reverse(curve);
  const bool splines = RM_ask_entity_type(old) == RM_type_spline && RM_ask_entity_type(curve) == RM_type_spline;
  CRVANL_CA_record_t analysis{};
  logical analysed = false;
  if (splines) CRVANL_read_CARecord(old, &analysis, &analysed);
  if (RM_replace_object_data(old, curve) != 0)
    ERROR_raise(kMirrorEdtSource, __LINE__, MIRROR_CRV_ERR_nothing_mirrored, "%s", "output curve not replaced");
  if (analysed) CRVANL_write_CARecord(old, &analysis);
  UPDATE_log_entity_to_update(old);
}

// The member mirrored again (an edge reference through its curve for the
// record), its output replaced.
static void MIRROR_CRV_update_entry(FEATURE_RECORD* record, MIRROR_CRV_feature_parms* p, tag_t member,
                                    const double matrix[16], int* error) {
  const tag_t mirrored = mirror_crv::MirrorMember(record, member, matrix);
  MIRROR_CRV_replace_output_curve(record, p, member, mirrored, error);
}

// The inputs refreshed, the matrix asked again (the stored one when the
// feature has no plane) and every member's entry updated; the first error
// ends the edit.
static void MIRROR_CRV_edit_mirror_crv_feature(FEATURE_RECORD* record, MIRROR_CRV_feature_parms* p, int* error) {
  if ((*error = MIRROR_CRV_refresh_inputs(p)) != 0) return;
  double matrix[16];
  *error = mirror_crv::PlaneMatrix(p, matrix);
  if (*error == MIRROR_CRV_ERR_no_plane) *error = mirror_crv::StoredMatrix(p, matrix) ? 0 : MIRROR_CRV_ERR_no_plane;
  if (*error) return;
  int n = 0;
  Vorn::PoolArray<tag_t> members;
  if ((*error = mirror_crv::Members(p->input, &n, members.out())) != 0) return;
  int updated = 0;
  for (int i = 0; i < n; ++i) {
    const tag_t member = members[i];
    if (!mirror_crv::IsEdgeReference(member) && !mirror_crv::IsMirrorable(member)) continue;
    MIRROR_CRV_update_entry(record, p, member, matrix, error);
    if (*error) return;
    ++updated;
  }
  if (updated == 0) *error = MIRROR_CRV_ERR_nothing_mirrored;
}

void MIRROR_CRV_edit_feature(FEATURE_RECORD* record, int* error) {
  *error = 0;
  MIRROR_CRV_feature_parms* p = mirror_crv::ParmsOf(record);
  if (!p) {
    *error = MIRROR_CRV_ERR_nothing_mirrored;
    return;
  }
  if (SUP_is_feature_suppressed(record)) return;
  // The numerics library's curve mode is 1 for the edit and restored on
  // every exit.
  struct CurveMode {
    int saved = cu0007();
    CurveMode() { cu0008(1); }
    ~CurveMode() { cu0008(saved); }
  } mode;
  MIRROR_CRV_edit_mirror_crv_feature(record, p, error);
  if (*error) CMERR_log_error_frec(record, *error);
}
