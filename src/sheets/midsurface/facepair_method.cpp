// What both kinds of face pair share as features: the labels of the sheet,
// the links to the midsurface and the sides, the listing, the highlight and
// the parameter classes' names.

#include <typeinfo>

#include "featurebase/bref.h"
#include "featurebase/face_labels.h"
#include "featurebase/fmi.h"
#include "featurebase/references.h"
#include "foundry/check.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "foundry/services.h"
#include "document/part.h"
#include "presets/presets.h"
#include "sheets/midsurface/facepair.h"
#include "sheets/midsurface/facepair_internal.h"
#include "sheets/midsurface/simpanels_display.h"
#include "toolbox/toolbox.h"
#include "visual/render_list.h"
#include "visual/temp_display.h"
#include "foundry/containers.h"
#include "ledger/undo.h"
#include "vxengine/vx.h"
#include "vxengine/vx_check.h"
#include "vxengine/vx_owners.h"

using Vorn::FACEPAIR_DEF_parms;
using Vorn::FACEPAIR_parms;
using Vorn::FACEPAIR_SEL_parms;
using Vorn::FEATURE_RECORD;
using Vorn::OM::Object;
using namespace Vorn::Midsurface;

namespace Vorn::Midsurface {

namespace {

CaeUI::ISimpanelsDisplayInterface* Display() {
  return static_cast<CaeUI::ISimpanelsDisplayInterface*>(System::LibraryCallbackRegistrant::GetInterfaceInternal(
      "libsimpanels", typeid(CaeUI::ISimpanelsDisplayInterface).name()));
}

}  // namespace

bool HighlightReference(Object* reference, int colour) {
  CaeUI::ISimpanelsDisplayInterface* display = Display();
  if (!display) return false;
  display->HighlightReference(reference, colour, 1, 0);
  return true;
}

bool HighlightBody(tag_t body, int colour) {
  CaeUI::ISimpanelsDisplayInterface* display = Display();
  if (!display) return false;
  display->HighlightBody(body, colour, 1, 0);
  return true;
}

bool SheetIsSound(int body) {
  VX_TOPOL_check_o_s options = VX_TOPOL_check_o_m;
  options.max_faults = 10;
  int n = 0;
  KernelArray<VX_check_fault_s> faults;
  return Error::KernelCode([&] { return VX_BODY_check(body, &options, &n, faults.out()); }) == 0 && n == 0;
}

bool KeepSoundSheet(int* sheet) {
  if (*sheet && SheetIsSound(*sheet)) return true;
  DeleteScratchEntity(*sheet);
  *sheet = 0;
  return false;
}

bool PairGoesWith(FEATURE_RECORD* record, bool remove_links, OM::Set* deleted,
                  int (*ask_parents)(FEATURE_RECORD*, int, OM::Set*)) {
  if (!deleted || !record) return false;
  FEATURE_RECORD* midsurface = nullptr;
  FACEPAIR_ask_midsrf_frec(record, &midsurface);
  if (midsurface && OM_is_member_of_set(deleted, midsurface->GetTag())) {
    if (!OM_is_member_of_set(deleted, record->GetTag())) OM_insert_into_set(deleted, record);
  } else if (!OM_is_member_of_set(deleted, record->GetTag())) {
    OM::Set* parents = OM_create_tag_set();
    ask_parents(record, 0, parents);
    int n = 0;
    tag_t* tags = nullptr;
    OM_flatten_tag_set(parents, &n, &tags);
    bool hit = false;
    for (int i = 0; i < n && !hit; ++i) hit = OM_is_member_of_set(deleted, tags[i]);
    SM_free(tags);
    OM_delete_object(parents);
    if (!hit) return false;
    OM_insert_into_set(deleted, record);
  }
  if (remove_links) {
    FACEPAIR_delete_side_fref_links(record);
    FACEPAIR_delete_facepair_links(record);
  }
  return true;
}

void StartPairRecord(FEATURE_RECORD* record, const char* type) {
  BREF* bref = BREF_create_bref();
  BREF_add_frec_to_bref(bref, record);
  BREF_set_current_bref(bref);
  UNDO_CM_create_bref_partition(OM_ask_object_tag(bref));
  UNDO_KV_set_current_partition(BREF_ask_partition_of_bref(bref));
  FREC_set_time_stamp(record);
  FREC_set_type(record, type);
  OM_set_short(record, FEATURE_RECORD::creationAttId, 1);
}

}  // namespace Vorn::Midsurface

namespace {

constexpr const char* kFacepairMethodSource = "facepair_method";

enum Colour { kSide1 = 0, kSide2 = 1, kDefining1 = 2, kDefining2 = 3, kSheet = 4 };

// The render list of an assembly context: forced transforms of the work
// occurrence for the midsurface's solid and for the pair's sheet.
int OpenRenderList(FEATURE_RECORD* record, int target) {
  const int list = DSS_REND_init_list();
  const tag_t occurrence = CONTEXT_ask_work_occ();
  FEATURE_RECORD* midsurface = nullptr;
  FACEPAIR_ask_midsrf_frec(record, &midsurface);
  if (Vorn::MIDSRF_feature_parms* m = MidsrfParmsOf(midsurface)) {
    if (Vorn::BREF* bref = Vorn::OM::ObjectAs<Vorn::BREF>(m->body_bref)) {
      Vorn::BREF* top = BREF_ask_top_bref_of_bref(bref, midsurface);
      DSS_REND_add_forced_transform(occurrence, static_cast<tag_t>(BREF_ask_kvtag_of_bref(top ? top : bref)));
    }
  }
  DSS_REND_add_forced_transform(occurrence, static_cast<tag_t>(target));
  return list;
}

void HighlightSide(FACEPAIR_parms* p, Vorn::OM::AttributeId side, int colour) {
  for (Object* ref : SideRefs(p, side)) HighlightReference(ref, colour);
}

int Highlight(FEATURE_RECORD* record, bool on, bool assembly) {
  if (!record || SUP_ask_suppress_frec(record)) return 0;
  if (!on) {
    DSS_TEMP_erase_temp_display(0);
    return 0;
  }
  int target = 0;
  FREC_ask_top_target_of_frec(record, &target);
  const int list = assembly ? OpenRenderList(record, target) : 0;
  FACEPAIR_parms* p = PairParmsOf(record);
  const int* colours = midsrf.colours;
  if (FACEPAIR_DEF_parms* d = DefParmsOf(record)) {
    HighlightSide(p, FACEPAIR_parms::side1AttId, colours[kSide1]);
    if (d->defining_face1) HighlightReference(d->defining_face1, colours[kDefining1]);
    HighlightSide(p, FACEPAIR_parms::side2AttId, colours[kSide2]);
    if (d->defining_face2) HighlightReference(d->defining_face2, colours[kDefining2]);
  } else if (p) {
    HighlightSide(p, FACEPAIR_parms::side1AttId, colours[kSide1]);
    HighlightSide(p, FACEPAIR_parms::side2AttId, colours[kSide2]);
  }
  if (target) HighlightBody(static_cast<tag_t>(target), colours[kSheet]);
  if (assembly) DSS_REND_delete_list(list);
  return 0;
}

}  // namespace

extern "C" {

int FACEPAIR_label_body(int sheet, FEATURE_RECORD* record) {
  int n = 0;
  Vorn::KernelArray<int> faces;
  if (const int code = Vorn::Error::KernelCode([&] { return VX_BODY_ask_faces(sheet, &n, faces.out()); }))
    return code;
  if (MACH__checking_level > 0 && n == 0) ERROR_assertion_failed(kFacepairMethodSource, __LINE__, "num_faces != 0");
  const FREF_face_label_s_t label{record, 1, 0};
  for (int i = 0; i < n; ++i)
    if (const int code = FREF_set_face_label_of_face(faces.get()[i], &label)) return code;
  return 0;
}

void FACEPAIR_delete_facepair_links(FEATURE_RECORD* record) {
  FEATURE_RECORD* midsurface = nullptr;
  FACEPAIR_ask_midsrf_frec(record, &midsurface);
  Vorn::MIDSRF_feature_parms* m = MidsrfParmsOf(midsurface);
  if (!m) return;
  const int n = OM_vask_array_length(m, Vorn::MIDSRF_feature_parms::facepairsAttId);
  for (int i = 0; i < n; ++i)
    if (OM_ask_pointer_elem(m, Vorn::MIDSRF_feature_parms::facepairsAttId, i) == record) {
      OM_remove_elems(m, Vorn::MIDSRF_feature_parms::facepairsAttId, i, 1);
      return;
    }
}

void FACEPAIR_delete_side_fref_links(FEATURE_RECORD* record) {
  FACEPAIR_parms* p = PairParmsOf(record);
  if (!p) return;
  OM_vset_array_length(p, FACEPAIR_parms::side1AttId, 0, 0);
  OM_vset_array_length(p, FACEPAIR_parms::side2AttId, 0, 0);
}

int FACEPAIR_inquire(FEATURE_RECORD* record, unsigned, INQUIRE_PARAMETERS*, int*) {
  FACEPAIR_parms* p = PairParmsOf(record);
  base_ListWin_OutputInteger("Number of Faces in Side One", p ? OM_vask_array_length(p, FACEPAIR_parms::side1AttId) : 0);
  base_ListWin_OutputInteger("Number of Faces in Side Two", p ? OM_vask_array_length(p, FACEPAIR_parms::side2AttId) : 0);
  return 0;
}

int FACEPAIR_DEF_highlight(FEATURE_RECORD* record, bool on) { return Highlight(record, on, CONTEXT_ask_work_occ() != 0); }

int FACEPAIR_SEL_highlight(FEATURE_RECORD* record, bool on) { return Highlight(record, on, CONTEXT_ask_in_context()); }

}  // extern "C"

namespace Vorn {

char* FACEPAIR_DEF_parms::ask_journal_class_name() { return SM_string_copy("Features.MidSurfaceByFacePairs"); }
char* FACEPAIR_SEL_parms::ask_journal_class_name() { return SM_string_copy("Features.MidSurfaceByFacePairs"); }

char* FACEPAIR_DEF_parms::ask_name_prefix() {
  const char* text = create_method == 2   ? (auto_flag ? "Automatic Pair (Side 1)" : "Manual Pair (Side 1)")
                     : create_method == 1 ? (auto_flag ? "Automatic Pair (Body)" : "Manual Pair (Body)")
                                          : (auto_flag ? "Automatic Pair (Standard)" : "Manual Pair (Standard)");
  return SM_string_copy_persistent(text);
}

char* FACEPAIR_SEL_parms::ask_name_prefix() {
  const char* text = create_method == 2   ? "Replaced Pair (Side 1)"
                     : create_method == 1 ? "Replaced Pair (Body)"
                                          : "Replaced Pair (Standard)";
  return SM_string_copy_persistent(text);
}

int FACEPAIR_DEF_parms::InquireCallback(FEATURE_RECORD* record, unsigned int what, INQUIRE_PARAMETERS* parameters,
                                        int* out) {
  return FACEPAIR_inquire(record, what, parameters, out);
}

int FACEPAIR_SEL_parms::InquireCallback(FEATURE_RECORD* record, unsigned int what, INQUIRE_PARAMETERS* parameters,
                                        int* out) {
  return FACEPAIR_inquire(record, what, parameters, out);
}

int FACEPAIR_DEF_parms::HighlightCallback(FEATURE_RECORD* record, logical on) {
  return FACEPAIR_DEF_highlight(record, on);
}

int FACEPAIR_SEL_parms::HighlightCallback(FEATURE_RECORD* record, logical on) {
  return FACEPAIR_SEL_highlight(record, on);
}

}  // namespace Vorn
