// The Reverse Normal feature: creation on a sheet body, its apply (an empty
// feature tag on the body, the body reversed in place, the new normal kept),
// parents, deletion links, name, highlight with a cone-head arrow and the
// listing of its type.

#include <cstdio>

#include "docutil/px.h"
#include "document/es.h"
#include "document/part.h"
#include "document/update.h"
#include "featurebase/bref.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/ref_queries.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/services.h"
#include "ledger/ki.h"
#include "ledger/undo.h"
#include "surfaces/freeform/flipnormal.h"
#include "toolbox/toolbox.h"
#include "visual/display.h"
#include "visual/temp_display.h"
#include "vorn/FLIPNORMAL_feature_parms.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

using Vorn::FEATURE_RECORD;
using Vorn::FLIPNORMAL_feature_parms;

namespace {

constexpr const char* kFlipNormalSource = "flipnormal_methods";
constexpr const char* kDebugFlag = "flipnormal";
// Serves both as the type set on the record and as the name the feature reports.
constexpr const char* kType = "REVERSE_NORMAL";
// The family's arrows live under this predefined temporary-display label.
constexpr int kArrowLabel = 17;
// Compared with the answer of KI_enbyty, not with the VX_BODY types that Describe prints.
constexpr int kSheetBody = 5602;

// The checking level is tested first, so the flag is not looked up while checking is off.
bool Debug() { return MACH__checking_level > 0 && RDEBUG_ask_flag(kDebugFlag, 0) != 0; }

void FlipnormalTrace(const char* text) {
  // The text goes through "%s", so a percent sign in it is printed and not read as a format.
  if (Debug()) ERROR_lprintf("%s", text);
}

// Gives null for a null record, a record without parameters and parameters of another class. The
// class test must come before the cast, and FLIPNORMAL_is_flipnormal_feature rests on this null as
// its answer.
FLIPNORMAL_feature_parms* FlipnormalParmsOf(FEATURE_RECORD* record) {
  Vorn::FEATURE_PARMS* p = record ? FREC_ask_parms(record) : nullptr;
  if (!p || !OM_is_subclass(OM_ask_object_class(p), FLIPNORMAL_feature_parms::ThisClassId)) return nullptr;
  return static_cast<FLIPNORMAL_feature_parms*>(p);
}

// Turns a tag into a record only after the class test, so a tag of some other object gives null
// and not a wrongly typed pointer.
FEATURE_RECORD* RecordOf(tag_t tag) {
  auto* o = tag ? TAG_ask_pointer_of_tag(tag) : nullptr;
  if (!o || !OM_is_subclass(OM_ask_object_class(o), Vorn::FEATURE_RECORDClassId)) return nullptr;
  return static_cast<FEATURE_RECORD*>(o);
}

// The root feature of the record's body reference when it is another record.
FEATURE_RECORD* BodyParent(FEATURE_RECORD* record) {
  Vorn::BREF* bref = BREF_ask_bref_of_frec(record);
  FEATURE_RECORD* root = bref ? BREF_ask_root_frec_of_bref(bref) : nullptr;
  // A feature that is itself the root has no parent. Without this test it would be listed as its
  // own parent, and highlighting would pass from the record to itself.
  return root != record ? root : nullptr;
}

// The body's reference, made for a body that has none so that the feature
// can join it.
Vorn::BREF* ReferenceOf(int body, tag_t entity) {
  // An existing reference is reused, so the new feature joins the ones already on the body.
  if (Vorn::BREF* bref = BREF_ask_bref_of_target(body)) return bref;
  Vorn::BREF* bref = BREF_create_bref();
  if (!bref) return nullptr;
  // Both identities of the body are kept: Apply and the normal query work from the kernel tag, the
  // data query and highlighting from the entity tag.
  BREF_set_kvtag_of_bref(bref, body);
  BREF_set_wbeid_of_bref(bref, entity);
  return bref;
}

const char* BodyTypeName(int type) {
  switch (type) {
    case VX_BODY_type_solid_c: return "solid";
    case VX_BODY_type_sheet_c: return "sheet";
    case VX_BODY_type_minimum_c: return "minimum";
    case VX_BODY_type_wire_c: return "wire";
    case VX_BODY_type_general_c: return "general";
    default: return "unknown";
  }
}

// With the debug flag, the body to the listing: tag, type, numbers of edges
// and faces and, for a single face, its surface, parameter ranges, the normal
// at their middle and the face's sense. A failure is reported here and ends.
void Describe(int body) {
  // Without the flag this returns before the first kernel query, so the calls in Apply cost next
  // to nothing.
  if (!Debug()) return;
  Vorn::Error::report_and_continue(kFlipNormalSource, __LINE__, [&]() -> int {
    int type = 0, n_edges = 0, n_faces = 0;
    Vorn::KernelArray<int> edges, faces;
    if (const int c = VX_BODY_ask_type(body, &type)) return c;
    if (const int c = VX_BODY_ask_edges(body, &n_edges, edges.out())) return c;
    if (const int c = VX_BODY_ask_faces(body, &n_faces, faces.out())) return c;
    ERROR_lprintf("Body %d: type %s, %d edges, %d faces\n", body, BodyTypeName(type), n_edges, n_faces);
    // The surface details are given for a body of one face only; others end with the summary line.
    if (n_faces != 1) return 0;
    int surf = 0;
    logical along = false;
    VX_UVBOX_s box{};
    if (const int c = VX_FACE_ask_oriented_surf(faces.get()[0], &surf, &along)) return c;
    if (const int c = VX_FACE_find_uvbox(faces.get()[0], &box)) return c;
    // The box holds low u, low v, high u, high v. A box of 0, 0, 2, 4 therefore has its middle at
    // u = 1, v = 2.
    const VX_UV_s middle{(box.param[0] + box.param[2]) / 2, (box.param[1] + box.param[3]) / 2};
    VX_VECTOR_s at{}, normal{};
    // This evaluates the surface and not the face, which is why the face's sense is printed beside
    // the normal.
    if (const int c = VX_SURF_eval_with_normal(surf, middle, 0, 0, false, &at, &normal)) return c;
    ERROR_lprintf("  Surface %d: u %g to %g (middle %g), v %g to %g (middle %g)\n", surf, box.param[0],
                  box.param[2], middle.u, box.param[1], box.param[3], middle.v);
    ERROR_lprintf("  Normal at the middle (%g, %g, %g), face %s\n", normal.x, normal.y,
                  normal.z, along ? "not reversed" : "reversed");
    return 0;
  });
}

// The body is reversed in place, so the result depends on the state it is in: two runs on the same
// body would bring back the first orientation. Each run must start from the body as it was before
// this feature.
int Apply(FEATURE_RECORD* record, int, int, int, Vorn::OM::Set*) {
  FlipnormalTrace("### Entering FLIPNORMAL_apply_feature\n");
  FLIPNORMAL_feature_parms* p = FlipnormalParmsOf(record);
  Vorn::BREF* bref = BREF_ask_bref_of_frec(record);
  FREC_set_tool_body(record, 0);
  const int body = bref ? BREF_ask_kvtag_of_bref(bref) : 0;
  // The feature's tag on its body stays empty: it makes no new faces.
  if (const int tagged = FREC_create_empty_feature_tag(record, body)) {
    FlipnormalTrace("### Leaving FLIPNORMAL_apply_feature\n");
    return tagged;
  }
  // Described before and after the reversal, so that the listing shows both normals.
  Describe(body);
  const int code = Vorn::Error::KernelCode([&] { return VX_BODY_reverse_orientation(body); });
  Describe(body);
  double point[3], normal[3];
  // The normal is read back only after a successful reversal. If it cannot be read, the stored one
  // stays as it was and the apply still succeeds. The point is needed for the call but is not
  // kept.
  if (code == 0 && p && FLIPNORMAL_get_normal(body, point, normal))
    for (int i = 0; i < 3; ++i) OM_set_real_elem(p, FLIPNORMAL_feature_parms::normalAttId, i, normal[i]);
  FlipnormalTrace("### Leaving FLIPNORMAL_apply_feature\n");
  return code;
}

int Parents(FEATURE_RECORD* record, int, Vorn::OM::Set* parents) {
  FlipnormalTrace("### Entering FLIPNORMAL_dependency\n");
  // The feature depends on the root feature of its body. When it is the root itself, or has no
  // reference, the set stays as it was.
  if (FEATURE_RECORD* root = BodyParent(record)) OM_insert_into_set(parents, root);
  return 0;
}

// The feature goes with the feature that made its body.
int DeleteLinks(FEATURE_RECORD* record, bool, Vorn::OM::Set* deleted) {
  FlipnormalTrace("### Entering FLIPNORMAL_delete_links\n");
  // Nothing to do without a set, or when this feature is already in it.
  if (!deleted || OM_is_member_of_set(deleted, record->GetTag())) return 0;
  FEATURE_RECORD* root = BodyParent(record);
  // The feature joins the set only if the body's root feature is already there, so the answer
  // depends on what the set holds at the time of the call.
  if (root && OM_is_member_of_set(deleted, root->GetTag())) OM_insert_into_set(deleted, record);
  return 0;
}

int Name(FEATURE_RECORD*, char** name) {
  FlipnormalTrace("### Entering FLIPNORMAL_name\n");
  // The caller gets a copy and not the constant itself.
  if (name) *name = SM_string_copy(kType);
  return 0;
}

}  // namespace

namespace Vorn {

char* FLIPNORMAL_feature_parms::ask_name_prefix() { return SM_string_copy_persistent("Reverse Normal"); }

bool FLIPNORMAL_feature_parms::CanFeatureBeEdited() { return false; }

int FLIPNORMAL_feature_parms::InquireCallback(FEATURE_RECORD* record, unsigned int, INQUIRE_PARAMETERS*, int* out) {
  Vorn::PoolArray<char> name(FREC_ask_proper_name(record));
  char text[256];
  // A record without a name prints as empty text; a name longer than 255 characters is cut.
  std::snprintf(text, sizeof text, "%s", name.get() ? name.get() : "");
  base_ListWin_OutputPrintf("Feature Type - %s", text);
  if (out) *out = 0;
  return 0;
}

int FLIPNORMAL_feature_parms::HighlightCallback(FEATURE_RECORD* record, logical on) {
  FLIPNORMAL_s data{};
  // The data is cleared by the query, so a null record leaves a zero normal and no stale values.
  FLIPNORMAL_get_data(record ? record->GetTag() : 0, &data);
  Vorn::BREF* bref = record ? BREF_ask_bref_of_frec(record) : nullptr;
  const tag_t body = bref ? BREF_ask_wbeid_of_bref(bref) : 0;
  double point[3] = {0, 0, 0}, normal[3];
  // The anchor point comes from the body as it is now, while the arrow below takes its direction
  // from the normal stored at the last apply. The normal found here is not used.
  const bool found = bref && FLIPNORMAL_get_normal(BREF_ask_kvtag_of_bref(bref), point, normal);
  // The old arrow goes first in both directions: switching on twice leaves one arrow, switching
  // off leaves none.
  FLIPNORMAL_conehead(0, false);
  if (on) {
    if (found) FLIPNORMAL_draw_conehead(point, data.normal);
    if (body) DSS_HILT_highlight_object(body);
  } else if (body) {
    DSS_HILT_unhighlight_object(body);
  }
  FEATURE_RECORD* parent = record ? BodyParent(record) : nullptr;
  // The highlight is passed on to the root feature of the body, and its code becomes the result.
  return parent ? FMI_invoke_highlight(parent, on) : 0;
}

}  // namespace Vorn

extern "C" {

int FLIPNORMAL_construct(tag_t body_entity, tag_t* record_tag) {
  FlipnormalTrace("### Entering FLIPNORMAL_construct\n");
  // The output stays 0 unless the whole construction succeeds.
  if (record_tag) *record_tag = 0;
  const int body = static_cast<int>(ES_solid_ask_kernvex_tag(body_entity));
  int type = 0;
  if (const int code = Vorn::Error::KernelCode([&] { return KI_enbyty(body, &type); })) {
    ERROR_note(kFlipNormalSource, __LINE__, "Error obtaining body type = code %d", code);
    return FLIPNORMAL_no_body_type;
  }
  // Both refusals come before the marks are set, so there is nothing to undo or free on these
  // paths.
  if (type != kSheetBody) return FLIPNORMAL_not_a_sheet;
  const int memory = SM_set_mark();
  int error = 0;
  const char* const name = "FLIPNORMAL Construct";
  UNDO_WB_mark_t mark = UNDO_WB_set_mark(UNDO_WB_visible, name, &error);
  if (error == 0) error = UNDO_WB_set_mark_importance(mark, name);
  if (error != 0) {
    // The mark can exist although setting its importance failed, so it has to be deleted here.
    if (mark) UNDO_WB_delete_mark(mark, name);
    SM_free_to_mark(memory);
    ERROR_note(kFlipNormalSource, __LINE__, "Failed to set mark = code %d", error);
    return FLIPNORMAL_no_body_type;
  }
  // Declared outside the lambda because its tag is read after the guarded steps have ended.
  FEATURE_RECORD* record = nullptr;
  // The first step that returns a nonzero code ends the lambda, and that code decides below
  // whether everything is rolled back.
  const int code = Vorn::Error::firewall(kFlipNormalSource, __LINE__, [&]() -> int {
    if (const int c = CM_create_frec(FLIPNORMAL_feature_parms::ThisClassId, &record)) return c;
    if (Debug()) ERROR_lprintf("### FLIPNORMAL_construct: Created feature record: %u\n", record->GetTag());
    FREC_set_sign(record, 1);
    // The record must join the body's reference before it is applied, since Apply finds its body
    // through that reference and nowhere else.
    Vorn::BREF* bref = ReferenceOf(body, body_entity);
    if (!bref) return FEATBASE_ERR_no_record;
    BREF_add_frec_to_bref(bref, record);
    BREF_set_current_bref(bref);
    FREC_set_type(record, kType);
    UPDATE_check_empty_list();
    if (const int c = CM_include_frec(record, false)) return c;
    const int applied = CM_apply_frec(record, false);
    if (Debug()) ERROR_lprintf("   ### FLIPNORMAL_construct: Apply return = %d\n", applied);
    if (applied) return applied;
    // A failing update counts as a failed construction too, and takes back the applied feature
    // with it.
    return UPDATE_do_update_no_message();
  });
  int answer = FLIPNORMAL_created;
  if (code != 0) {
    // The rollback needs the mark, so it comes before the mark is deleted. The record's tag is not
    // handed out on this path.
    UNDO_WB_undo_to_mark(mark, name);
    answer = FLIPNORMAL_not_applied;
  } else if (record_tag) {
    *record_tag = record->GetTag();
  }
  // Reached on success and failure alike, so neither the undo mark nor the memory mark outlives
  // the call.
  UNDO_WB_delete_mark(mark, name);
  SM_free_to_mark(memory);
  return answer;
}

void FLIPNORMAL_get_data(tag_t record_tag, FLIPNORMAL_s* data) {
  FlipnormalTrace("### Entering FLIPNORMAL_get_data\n");
  if (!data) return;
  *data = FLIPNORMAL_s{};
  FEATURE_RECORD* record = RecordOf(record_tag);
  FLIPNORMAL_feature_parms* p = FlipnormalParmsOf(record);
  // The data has been cleared by now, so a tag of something else yields zeros and no error.
  if (!p) return;
  Vorn::BREF* bref = BREF_ask_bref_of_frec(record);
  data->body = bref ? static_cast<unsigned>(BREF_ask_wbeid_of_bref(bref)) : 0;
  // This is the normal kept by the last successful reading in Apply, not one measured on the body
  // now.
  for (int i = 0; i < 3; ++i) data->normal[i] = p->normal[i];
}

// Answers false when the faces cannot be asked, when there are none, or when the evaluation fails.
// The outputs should be used only after a true answer.
logical FLIPNORMAL_get_normal(int body, double point[3], double normal[3]) {
  int n = 0;
  Vorn::KernelArray<int> faces;
  if (Vorn::Error::KernelCode([&] { return VX_BODY_ask_faces(body, &n, faces.out()); }) != 0 || n == 0) return false;
  // The first face stands for the whole body, so on a sheet of several faces the point and normal
  // are those of one face.
  const int face = faces.get()[0];
  const tag_t entity = pxlook(face);
  if (Debug()) ERROR_lprintf("FLIPNORMAL_get_normal: Found face, tag = %u\n", static_cast<unsigned>(face));
  // Tells whether the face runs against its surface. A surface normal of (0, 0, 1) then comes back
  // as (0, 0, -1).
  logical reversed = false;
  // A face without an entity is asked through its kernel tag, so the normal can be had in both
  // cases.
  const int code = entity ? PX_face_ask_normal_at_midpoint(entity, point, normal, &reversed)
                          : PX_kernel_face_ask_normal_at_midpoint(face, point, normal, &reversed);
  if (code != 0) return false;
  // The face's own normal: the surface's, turned when the face runs against it.
  if (reversed)
    for (int i = 0; i < 3; ++i) normal[i] = -normal[i];
  return true;
}

logical FLIPNORMAL_is_flipnormal_feature(FEATURE_RECORD* record) {
  FlipnormalTrace("### Entering FLIPNORMAL_is_flipnormal_feature\n");
  return FlipnormalParmsOf(record) != nullptr;
}

logical FLIPNORMAL_ask_other_features(tag_t body_entity) {
  FlipnormalTrace("### Entering FLIPNORMAL_ask_other_features\n");
  Vorn::BREF* bref = BREF_ask_bref_of_target(static_cast<int>(ES_solid_ask_kernvex_tag(body_entity)));
  // A body without a reference carries no features, so the answer is false.
  if (!bref) return false;
  int n = 0;
  FEATURE_RECORD** records = nullptr;
  BREF_ask_all_frecs_of_bref(bref, &n, &records);
  // The holder takes the array before the loop, which can return early at the first match.
  Vorn::PoolArray<FEATURE_RECORD*> held(records);
  for (int i = 0; i < n; ++i)
    if (FLIPNORMAL_is_flipnormal_feature(records[i])) return true;
  return false;
}

void FLIPNORMAL_draw_conehead(const double point[3], const double vector[3]) {
  const DSS_TEMP_view_spec_t spec = DSS_TEMP_get_view_spec_from_arg(0, -3);
  // The arrow has to be drawn under this label, because FLIPNORMAL_conehead finds it for deletion
  // by the label alone.
  DSS_TEMP_open_label(kArrowLabel);
  DSS_TEMP_display_simple_conehead(&spec, 4, point, vector, 0);
  DSS_TEMP_end_label();
}

void FLIPNORMAL_conehead(tag_t body_entity, logical show) {
  // Hiding ignores the body, which is why the highlight can pass 0. It clears what is under the
  // label, whichever body the arrow was drawn for.
  if (!show) {
    const DSS_TEMP_view_spec_t spec = DSS_TEMP_get_view_spec_from_arg(0, -3);
    DSS_TEMP_delete_by_label(&spec, kArrowLabel, true);
    return;
  }
  double point[3], normal[3];
  // Showing does not clear an earlier arrow, so a caller who wants just one has to hide first. A
  // body without a usable normal gets no arrow.
  if (FLIPNORMAL_get_normal(static_cast<int>(ES_solid_ask_kernvex_tag(body_entity)), point, normal))
    FLIPNORMAL_draw_conehead(point, normal);
}

void FLIPNORMAL_init_method(void) {
  // The flag is registered before the first trace, which looks it up.
  RDEBUG_register_token(kDebugFlag);
  FlipnormalTrace("### Entering FLIPNORMAL_init_method\n");
  const int c = FLIPNORMAL_feature_parms::ThisClassId;
  // The four callbacks are local to their file, so the feature framework reaches them only through
  // this registration, keyed by the parameter class.
  FMI_set_process_delete_links(c, DeleteLinks);
  FMI_set_ask_parents(c, Parents);
  FMI_set_ask_name(c, Name);
  FMI_set_apply_feature(c, Apply);
  FMA_set_can_be_moved(c, false);
  FMA_set_can_be_converted(c, false);
  FMA_set_can_be_instanced(c, false);
  FMA_set_apply_when_suppressed(c, false);
}

}  // extern "C"
