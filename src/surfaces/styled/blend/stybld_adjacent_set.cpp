// The adjacent styled blend at one end: the feature edge of an entity
// identifier, and the end's records set from it.

#include <cstring>

#include "document/es.h"
#include "featureapp/matched_edge.h"
#include "featurebase/face_labels.h"
#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "surfaces/styled/blend/stybld_adjacent.h"
#include "surfaces/styled/blend/stybld_parms_io.h"
#include "surfaces/styled/blend/stybld_trim.h"
#include "vorn/STYBLD_feature_parms.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace {

using Vorn::Error::KernelCode;

// The feature that labelled the face: its own label, else its reference's.
Vorn::FEATURE_RECORD* FeatureOfFace(int face) {
  FREF_face_label_s_t label{};
  if (FREF_ask_face_label_of_face(face, &label) == 0 && label.frec) return label.frec;
  if (Vorn::FACE_REFERENCE* fref = FREF_find_fref_of_face(face)) {
    FREF_ask_face_label_of_fref(fref, &label);
    return label.frec;
  }
  return nullptr;
}

bool IsStyledBlend(Vorn::FEATURE_RECORD* frec) {
  Vorn::OM::Object* parms = frec ? FREC_ask_parms(frec) : nullptr;
  return parms && OM_is_subclass(OM_ask_object_class(parms), Vorn::STYBLD_feature_parmsClassId);
}

void FreeAdjacentRecord(STYBLD_data_s** adjacent) {
  if (!*adjacent) return;
  STYBLD__clean_data(*adjacent, 1);
  if ((*adjacent)->dialog) SM_free((*adjacent)->dialog);
  SM_free(*adjacent);
  *adjacent = nullptr;
}

// A working record of the adjacent feature with its wall sheets; null when
// it cannot be read or its walls cannot be sewn.
STYBLD_data_s* ReadAdjacent(Vorn::FEATURE_RECORD* frec) {
  auto* d = static_cast<STYBLD_data_s*>(SM_calloc(1, sizeof(STYBLD_data_s)));
  d->dialog = static_cast<STYBLD_data_ui_t*>(SM_calloc(1, sizeof(STYBLD_data_ui_t)));
  STYBLD__init_data(d, true);
  // A kernel failure raised while the walls are sewn leaves the end without
  // adjacent record, as a sewing that fails does; it is reported.
  const Vorn::Error::CatchPolicy policy{Vorn::Error::passes_unless_kernel};
  const int code = Vorn::Error::firewall(
      __FILE__, __LINE__, [&] { return STYBLD_read_parms(frec, d) != 0 ? 1 : STYBLD__make_wall_sheets(d); }, policy);
  if (code != 0) FreeAdjacentRecord(&d);
  return d;
}

}  // namespace

extern "C" {

int STYBLD_get_feature_edge_from_eid(uint32_t eid, int* edge, int* face, Vorn::FEATURE_RECORD** frec,
                                     int* matched_index) {
  int e = 0, f = 0, side = 0;
  Vorn::FEATURE_RECORD* record = nullptr;
  // A kernel failure raised by the label or boundary inquiries is a refusal.
  const Vorn::Error::CatchPolicy policy{Vorn::Error::passes_unless_kernel, Vorn::Error::reports_none};
  const int code = Vorn::Error::firewall(
      __FILE__, __LINE__,
      [&] {
        e = eid ? static_cast<int>(ES_solid_ask_kernvex_tag(eid)) : 0;
        if (!e) return -2;
        int n = 0;
        Vorn::KernelArray<int> faces;
        if (KernelCode([&] { return VX_EDGE_ask_faces(e, &n, faces.out()); }) != 0 || n != 1) return -2;
        f = faces.get()[0];
        record = FeatureOfFace(f);
        if (!IsStyledBlend(record)) return -2;
        return MATCHEDGE_valid_matched_edge(e, &side) == 0 ? 0 : -2;
      },
      policy);
  if (code != 0) return -2;
  if (edge) *edge = e;
  if (face) *face = f;
  if (frec) *frec = record;
  if (matched_index) *matched_index = side;
  return 0;
}

void STYBLD_set_adjacent_blend(STYBLD_data_s* data, uint32_t eid, int end) {
  if (!data) return;
  int edge = 0, face = 0, index = 0;
  Vorn::FEATURE_RECORD* frec = nullptr;
  if (eid && STYBLD_get_feature_edge_from_eid(eid, &edge, &face, &frec, &index) != 0) return;
  const bool start = end == 1;
  STYBLD_adjacent_end_s& a = start ? data->start_adjacent : data->end_adjacent;
  a.edge_eid = eid;
  a.blend_face = static_cast<uint32_t>(face);
  a.edge = static_cast<uint32_t>(edge);
  a.matched_edge_index = index;
  (start ? data->start_adjacent_frec : data->end_adjacent_frec) = frec;
  STYBLD_data_s*& adjacent = start ? data->start_adjacent_data : data->end_adjacent_data;
  FreeAdjacentRecord(&adjacent);
  std::memset(a.trim_edge, 0, sizeof(a.trim_edge));
  a.blend_body = 0;
  if (face) {
    adjacent = ReadAdjacent(frec);
    a.edge_at_start = STYBLD_is_start_adjacent_blend(a.blend_face, a.edge);
    int body = 0;
    if (KernelCode([&] { return VX_FACE_ask_body(face, &body); }) == 0) a.blend_body = static_cast<uint32_t>(body);
  }
  STYBLD_set_trim_edge_to_walls(data, start ? 1 : 0);
  const int first = start ? 0 : 1;
  data->adjacent_state[first] = -1;
  data->adjacent_state[first + 2] = 0;
  data->adjacent_state[first + 4] = -1;
}

}  // extern "C"
