// The resize plane builder: an existing datum plane gets four new display
// corners, and whether it resizes itself during later updates; the commit
// edits the plane's feature in place and creates none.

#include "document/es.h"
#include "document/part.h"
#include "document/update.h"
#include "featurebase/cmerr.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/select_object.h"
#include "featurebase/select_object_list.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "ledger/undo.h"
#include "shapes/dplane.h"
#include "visual/display.h"
#include "vorn/DATUM_PARMS.h"
#include "vorn/ModlDatumJA/ResizePlaneBuilder.h"

namespace ModlDatumJA_ResizePlaneBuilder {

constexpr char kMark[] = "Resize DATUM PLANE";

// The selected object of a single selection (or the first of a list).
tag_t SelectedOf(Vorn::OM::Object* selection) {
  if (auto* one = dynamic_cast<Vorn::SELECT_OBJECT*>(selection)) return one->GetValue();
  if (auto* list = dynamic_cast<Vorn::SELECT_OBJECT_list*>(selection)) return list->GetValue();
  return 0;
}

}  // namespace ModlDatumJA_ResizePlaneBuilder

namespace Vorn::ModlDatumJA {

using namespace ::ModlDatumJA_ResizePlaneBuilder;

void ResizePlaneBuilder::InitCreate(CM_part* part, FEATURE_RECORD* record) {
  init_object(reinterpret_cast<PART_part*>(part), record);
  // A builder made for an existing record has no plane selection.
  if (record != nullptr) return;
  PART_part* owner = AskPart() != nullptr ? AskPart() : CONTEXT_ask_work_part_p();
  OM::SetReferencedObject(this, m_planeAttId, SELECT_OBJECTFactory::Create(owner));
}

// The plane selection is the builder's own.
void ResizePlaneBuilder::implement_destroy() {
  OM::Object* plane = m_plane;
  if (dynamic_cast<SELECT_OBJECT*>(plane) == nullptr && dynamic_cast<SELECT_OBJECT_list*>(plane) == nullptr) return;
  OM::SetReferencedObject(this, m_planeAttId, static_cast<OM::Object*>(nullptr));
  OM_delete_object(plane);
}

char* ResizePlaneBuilder::ask_journal_class_name() { return SM_string_copy("Features.ResizePlaneBuilder"); }

int ResizePlaneBuilder::validate_nothrow() { return 0; }

OM::Object* ResizePlaneBuilder::GetPlane() const { return m_plane; }

bool ResizePlaneBuilder::GetResizeDuringUpdate() const { return m_resizeDuringUpdate != 0; }

void ResizePlaneBuilder::SetResizeDuringUpdate(bool resize) {
  OM_set_logical(this, m_resizeDuringUpdateAttId, resize);
}

void ResizePlaneBuilder::SetCorners(Math::Point3* corners) {
  for (int i = 0; i < 4; ++i) {
    const double xyz[3] = {corners[i].x, corners[i].y, corners[i].z};
    for (int k = 0; k < 3; ++k) OM_set_real_elem(this, m_cornersAttId, 3 * i + k, xyz[k]);
  }
}

void ResizePlaneBuilder::GetCorners(Math::Point3* corners) {
  for (int i = 0; i < 4; ++i) corners[i] = Math::Point3{m_corners[3 * i], m_corners[3 * i + 1], m_corners[3 * i + 2]};
}

// The selected plane's feature, else the record the builder was made for:
// its resize flag and its plane's corners set, the plane redrawn and the
// part updated, under an undo mark that a failed update rolls back to.
int ResizePlaneBuilder::commit_feature(FEATURE_RECORD** record) {
  FEATURE_RECORD* feature = record != nullptr ? *record : nullptr;
  if (const tag_t selected = SelectedOf(m_plane)) feature = MODL_ask_feature_of_rm_entity(selected);
  if (feature == nullptr) feature = get_frec();
  if (record != nullptr) *record = feature;
  if (feature == nullptr) return 0;
  int error = 0;
  int mark = UNDO_WB_set_mark(UNDO_WB_visible, kMark, &error);
  if (error != 0) return error;
  int code = 0;
  try {
    if (auto* parms = dynamic_cast<DATUM_PARMS*>(FREC_ask_parms_of_frec(feature)))
      parms->set_resize_during_update(GetResizeDuringUpdate());
    const tag_t plane = FREC_ask_body_eid_p(feature);
    Math::Point3 c[4];
    GetCorners(c);
    const double p[4][3] = {{c[0].x, c[0].y, c[0].z}, {c[1].x, c[1].y, c[1].z}, {c[2].x, c[2].y, c[2].z},
                            {c[3].x, c[3].y, c[3].z}};
    DPLANE_set_end_points(plane, p[0], p[1], p[2], p[3]);
    ES_edit_att_display_location(plane, &p[0][0]);
    ds1197a(plane);
    code = UPDATE_do_update();
  } catch (...) {  // the failure travels on, the part as it was
    CMERR_undo_and_delete_mark(&mark, kMark);
    throw;
  }
  if (code != 0) {
    CMERR_undo_and_delete_mark(&mark, kMark);
    return code;
  }
  UNDO_WB_delete_mark(mark, kMark);
  return 0;
}

}  // namespace Vorn::ModlDatumJA
