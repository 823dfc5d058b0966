// The thicken feature's methods: the create-body and apply methods the
// update runs, parents, deleted links, dialog parents, expressions, part
// conversion, dimensions, copies, re-parenting, and their registration.

#include <cstring>
#include <vector>

#include "docshape/mod_ui_face_dir.h"
#include "docshape/mod_ui_maps.h"
#include "document/exp.h"
#include "docshape/section.h"
#include "document/part.h"
#include "featurebase/bref.h"
#include "featurebase/cmcp.h"
#include "featurebase/delete_stubs.h"
#include "featurebase/dimensions.h"
#include "featurebase/fmi.h"
#include "featurebase/help_direction.h"
#include "featurebase/references.h"
#include "featurebase/solid_services.h"
#include "foundry/containers.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/opt_att_presence.h"
#include "foundry/referenced.h"
#include "foundry/services.h"
#include "ledger/ki.h"
#include "numerics/vec.h"
#include "sheets/thicken/thicken_body.h"
#include "sheets/thicken/thicken_helpdir.h"
#include "sheets/thicken/thicken_request.h"

namespace thicken {
namespace {

Vorn::SC_collector* Collector(Parms* p) { return p ? Vorn::OM::TagAs<Vorn::SC_collector>(p->face_collector) : nullptr; }

// Second of the part's two kv scale factors. Both start at 1.0, and CreateBodyMethod passes the
// result on to the body construction.
double Scale(Vorn::FEATURE_RECORD* record) {
  double first = 1.0, second = 1.0;
  PART_ask_kv_scale_factors(PART_ask_part_of_object(OM_ask_object_tag(record)), &first, &second);
  return second;
}

// Create-body method of the update. Without parameters it fails with *body already 0. Otherwise it
// brings the help direction data up to date first, so that THICKEN_SHEET_create_body2 works from
// the refreshed parameters.
int CreateBodyMethod(Vorn::FEATURE_RECORD* record, int mode, int* body) {
  Parms* p = ParmsOf(record);
  *body = 0;
  if (!p) return THICKEN_ERR_failed;
  const double scale = Scale(record);
  const int version = FREC_ask_frec_version(record);
  THICKEN_SHEET__update_helpdir_data(record, p);
  return THICKEN_SHEET_create_body2(record, version, p, scale, mode, true, true, true, body, nullptr);
}

// Apply method: joins the tool body held by the record to its target, or lets it stand as a new
// body. The returned code is 0 on success.
int ApplyFeature(Vorn::FEATURE_RECORD* record, int, int, int skip, Vorn::OM::Set*) {
  const int tool = FREC_ask_tool_body(record);
  // The tool is taken off the record before the skip test, so a skipped apply also leaves the
  // record without a tool body.
  FREC_set_tool_body(record, 0);
  NewParms* np = NewParmsOf(FREC_ask_parms(record));
  const int label_version = np ? np->label_version : 0;
  if (skip != 0 || !tool) return 0;
  Vorn::BREF* bref = FREC_ask_bref(record);
  // A feature that makes its own body: the body stands alone.
  if (bref && BREF_ask_root_frec_of_bref(bref) == record) {
    // BOOLEAN_new_body is handed just the record, so the tool body cleared above has to be put
    // back first.
    FREC_set_tool_body(record, tool);
    return BOOLEAN_new_body(record, 0);
  }
  // Without a body reference on the record, the current target is used instead.
  const int target = bref ? BREF_ask_kvtag_of_bref(bref) : BREF_ask_current_target(0);
  const int type = record->sign;
  // Sign 1 unites, 2 subtracts and any other value intersects.
  const int options[2] = {type == 1 ? BOPBYS_unite : type == 2 ? BOPBYS_subtract : BOPBYS_intersect,
                          BOPBYS_option_keep};
  // The count decides how much of the options array is read. A label_version of 2 passes the
  // operation alone, while 102 passes the operation and BOPBYS_option_keep.
  const int count = label_version < 100 ? 1 : 2;
  CM_set_bopbys_hit_list();
  int list = 0, error = 0;
  // The older generations took the older interface's Boolean; both land in
  // the feature core's, which keeps the body references of the result.
  BOOLEAN_bopbys_via_VX_boolean_2(record, target, tool, count, options, &list, &error);
  int n = 0;
  // The length is read before the list is freed, since the checks below still need n.
  if (list) KI_colist(list, &n);
  if (list) KI_delist(list);
  if (error != 0) return CM_ask_boolean_error(error);
  // Exactly one resulting body counts as success. With none, a unite gives THICKEN_ERR_no_body and
  // the other operations THICKEN_ERR_no_body_made; with several, a unite gives the same code as
  // before and the others THICKEN_ERR_split.
  if (n == 0) return type == 1 ? THICKEN_ERR_no_body : THICKEN_ERR_no_body_made;
  if (n > 1) return type == 1 ? THICKEN_ERR_no_body : THICKEN_ERR_split;
  return 0;
}

// Adds the parents of the face collector and the root feature of the target body. A record that is
// itself the root is left out, so that it does not become its own parent.
int AskParents(Vorn::FEATURE_RECORD* record, int, Vorn::OM::Set* set) {
  Parms* p = ParmsOf(record);
  if (!p || !set) return 0;
  if (Vorn::SC_collector* c = Collector(p)) SC_collector_ask_parents(c, set);
  if (Vorn::BREF* bref = FREC_ask_bref(record))
    if (Vorn::FEATURE_RECORD* root = BREF_ask_root_frec_of_bref(bref); root && root != record)
      OM_insert_into_set(set, root);
  return 0;
}

int ProcessDeleteLinks(Vorn::FEATURE_RECORD* record, bool flag, Vorn::OM::Set* set) {
  Parms* p = ParmsOf(record);
  // The membership test runs twice on purpose. A collector not yet in the set processes its own
  // links first, and if that puts it in the set, the record that depends on it follows.
  if (p && set && p->face_collector && !OM_is_member_of_set(set, p->face_collector)) {
    if (Vorn::SC_collector* c = Collector(p)) SC_collector_process_delete_links(c, flag, set);
    if (OM_is_member_of_set(set, p->face_collector)) OM_insert_into_set(set, record);
  }
  OPERATION_add_ref_to_delete(record, flag, set);
  return 0;
}

// Lists the parents for the dialog: a "Face" entry for the collector and a "Target Body" entry for
// the body reference. An entry whose object lies in another part than the record gets partFlag 3.
int UiParents(Vorn::FEATURE_RECORD* record, CMCP_parent_select_c** entries, int* count) {
  *entries = nullptr;
  *count = 0;
  Parms* p = ParmsOf(record);
  if (!p) return 0;
  const tag_t part = PART_ask_part_of_object(OM_ask_object_tag(record));
  if (p->face_collector) {
    CMCP_parent_select_c* e = CMCP_append_ui_parent(entries, count, p->face_collector, "Face");
    e->collectorClass = SC_ask_sc_class(p->face_collector);
    if (PART_ask_part_of_object(p->face_collector) != part) e->partFlag = 3;
  }
  Vorn::BREF* bref = FREC_ask_bref(record);
  // A feature that is the root of its own body has no separate target to show; ApplyFeature makes
  // the same distinction.
  if (bref && BREF_ask_root_frec_of_bref(bref) != record) {
    CMCP_parent_select_c* e = CMCP_append_ui_parent(entries, count, OM_ask_object_tag(bref), "Target Body");
    if (PART_ask_part_of_object(OM_ask_object_tag(bref)) != part) e->partFlag = 3;
  }
  return 0;
}

// Hands back both offsets in parallel arrays, first offset at index 0 and second at index 1. The
// arrays and name strings are allocated here for the caller. Without parameters the outputs stay
// null and the count 0.
int AskExps(Vorn::FEATURE_RECORD* record, Vorn::EXP_expression*** exps, char*** names, int* count) {
  *exps = nullptr;
  *names = nullptr;
  *count = 0;
  Parms* p = ParmsOf(record);
  if (!p) return 0;
  *exps = static_cast<Vorn::EXP_expression**>(SM_alloc(2 * sizeof(Vorn::EXP_expression*)));
  *names = static_cast<char**>(SM_alloc(2 * sizeof(char*)));
  (*exps)[0] = Vorn::OM::ObjectAs<Vorn::EXP_expression>(p->first_offset);
  (*exps)[1] = Vorn::OM::ObjectAs<Vorn::EXP_expression>(p->second_offset);
  (*names)[0] = SM_string_copy("First Offset");
  (*names)[1] = SM_string_copy("Second Offset");
  *count = 2;
  return 0;
}

// Moves a feature that still refers to its sheet through sheet_bref over to a face collector.
// Records with version bit 0x1000, stubs and delete stubs are passed over, as are parameters
// without that optional value.
int PartConvert(Vorn::FEATURE_RECORD* record, int) {
  Parms* p = ParmsOf(record);
  if (!p || (FREC_ask_frec_version(record) & 0x1000) || OM_is_stub(record)) return 0;
  if (DELETE_CM_ask_delete_stub_parms_from_obj(record)) return 0;
  if (!OM_has_optional_value(p, Parms::sheet_brefAttId)) return 0;
  Vorn::OM::Object* sheet = OM_ask_pointer(p, Parms::sheet_brefAttId);
  if (!sheet) return 0;
  // The collector is built from the body behind the old reference, so the reference is cleared
  // last. Once it is null, a repeated conversion stops at the sheet test above.
  const tag_t collector = THICKEN_SHEET__convert_body_to_collector(BREF_ask_wbeid_of_bref(sheet), record);
  p->SetFaceCollector(collector);
  OM_set_pointer(p, Parms::sheet_brefAttId, nullptr);
  return 0;
}

int PartConvertNew(Vorn::FEATURE_RECORD* record, int version) {
  // Acts when the last two digits of label_version are 0: a value of 0 becomes 1 if the feature
  // has reference labels, else 2. Either result is nonzero, so a later run leaves it alone.
  if (NewParms* np = NewParmsOf(FREC_ask_parms(record)); np && np->label_version % 100 == 0)
    OM_set_int(np, NewParms::label_versionAttId, THICKEN_SHEET_has_reference_labels(record) ? 1 : 2);
  return PartConvert(record, version);
}

// The help direction as an axis: its face, origin and direction (negated
// for sense -1); else the first collector face that gives one.
bool DimensionAxis(Parms* p, double origin[3], double direction[3]) {
  tag_t face = 0;
  // The sense is folded into the direction here: (0, 0, 1) with sense -1 comes out as (0, 0, -1).
  if (const Vorn::HELPDIR* help = p->ask_direction_reference(0)) {
    int sense = 1;
    help->ask_help_direction(&face, origin, direction, nullptr, &sense);
    if (sense == -1)
      for (int k = 0; k < 3; ++k) direction[k] = -direction[k];
  }
  // A help direction without a face is not used. The collector's faces are tried in order, and the
  // axis of the first that has one replaces it.
  if (!face) {
    bool found = false;
    for (Vorn::FACE_REFERENCE* r : CollectorFaceRefs(p->face_collector))
      if ((found = FaceAxis(OM_ask_object_tag(r), origin, direction))) break;
    if (!found) return false;
  }
  double length = 0;
  // Callers multiply this direction by an offset value, so it must have unit length. A vector too
  // short to normalise gives false.
  return VEC3_unitize(direction, 1e-10, &length, direction) == 0;
}

}  // namespace
}  // namespace thicken

using namespace thicken;

extern "C" {

// Makes one dimension for each offset, running from the axis origin along the thicken direction.
// Missing parameters, a suppressed feature or no usable axis give count 0 and still return 0. The
// dims argument may be null when the caller does not want the array.
int THICKEN_SHEET_create_dimensions(Vorn::FEATURE_RECORD* record, void*, Vorn::DIMENSION*** dims, int* count) {
  *count = 0;
  if (dims) *dims = nullptr;
  Parms* p = ParmsOf(record);
  if (!p || SUP_ask_suppress_frec(record)) return 0;
  double origin[3] = {0, 0, 0}, direction[3] = {0, 0, 1};
  if (!DimensionAxis(p, origin, direction)) return 0;
  const DIMENSION_descriptor_t descriptors[2] = {{1, "First Offset"}, {1, "Second Offset"}};
  void* made[2] = {nullptr, nullptr};
  if (const int code = create_dimensions(record, descriptors, 2, made)) return code;
  // Same order as the descriptors, so made[i] belongs to exps[i].
  Vorn::OM::Object* exps[2] = {p->first_offset, p->second_offset};
  for (int i = 0; i < 2; ++i) {
    auto* d = static_cast<Vorn::DIMENSION*>(made[i]);
    // The log call comes before the direct writes to the dimension's fields.
    OM__log(d);
    d->exp_tag = exps[i] ? OM_ask_object_tag(exps[i]) : 0;
    // With origin (0, 0, 2), direction (0, 0, 1) and value 5, point2 becomes (0, 0, 7). A negative
    // offset points the other way, and a missing expression gives zero length.
    const double value = exps[i] ? EXP_ask_value_of_exp(Vorn::OM::ObjectAs<Vorn::EXP_expression>(exps[i])) : 0.0;
    for (int k = 0; k < 3; ++k) {
      d->point1[k] = origin[k];
      d->point2[k] = origin[k] + value * direction[k];
    }
  }
  *count = 2;
  if (dims) {
    *dims = static_cast<Vorn::DIMENSION**>(SM_alloc(2 * sizeof(Vorn::DIMENSION*)));
    (*dims)[0] = static_cast<Vorn::DIMENSION*>(made[0]);
    (*dims)[1] = static_cast<Vorn::DIMENSION*>(made[1]);
  }
  return 0;
}

// Adapter for registration, where the method receives just the record. Passing null for dims
// avoids allocating an array that nobody would free.
static int THICKEN_SHEET_create_dimensions_method(Vorn::FEATURE_RECORD* record) {
  int count = 0;
  return THICKEN_SHEET_create_dimensions(record, nullptr, nullptr, &count);
}

// Copies the parameters into the new record, then sets the copy's help direction from the face its
// own collector yields.
static int THICKEN_SHEET_copy(Vorn::FEATURE_RECORD* old_record, Vorn::CMCP_closure* closure,
                              Vorn::FEATURE_RECORD* new_record) {
  // The sub-object copy below needs a parameter object to fill, so one of the newer class is
  // created if the new record has none.
  if (!FREC_ask_parms_of_frec(new_record))
    Vorn::OM::SetReferencedSubObject(new_record, Vorn::FEATURE_RECORD::parmsAttId, CM_create_object(NewParms::ThisClassId));
  if (const int code = CMCP_copy_subobject(FREC_ask_parms_of_frec(new_record), closure)) return code;
  Parms* from = ParmsOf(old_record);
  Parms* to = ParmsOf(new_record);
  if (!from || !to || !from->face_collector || !to->face_collector) return 0;
  tag_t face = 0;
  if (auto* c = Collector(to)) SC_collector_get_imp_entity(c, nullptr, &face);
  if (!face) return 0;
  Vorn::HELPDIR* help = to->ask_direction_reference(0);
  int flag = 0, sense = 1;
  double origin[3] = {0, 0, 0}, direction[3] = {1, 0, 0};
  // The copied help direction supplies the starting axis, flag and sense. FaceAxis is then asked
  // for the axis of the new face.
  if (help) help->ask_help_direction(nullptr, origin, direction, &flag, &sense);
  FaceAxis(face, origin, direction);
  double pick[3];
  int side = 0, reverse = 0;
  // A pick reported as reversed between the two collectors flips the sense, for example from 1 to
  // -1, which keeps the thickening on the matching side.
  if (CMCP_ask_object_pick_point(from->face_collector, to->face_collector, pick, &side, &reverse) && reverse)
    sense = -sense;
  // A face reference is preferred as the anchor; the face itself serves when there is none.
  Vorn::FACE_REFERENCE* fref = MOD_UI_ask_fref_of_disp_entity(face);
  const tag_t reference = fref ? OM_ask_object_tag(fref) : face;
  if (help) {
    help->set_help_direction(reference, origin, direction, flag, sense);
  } else {
    // The new help direction is created in the part HelpPart gives for the new record. The factory
    // takes neither flag nor sense, so set_help_direction follows before it is attached.
    Vorn::HELPDIR* made = Vorn::HELPDIRFactory::from_axis_in_part(origin, direction, reference, HelpPart(new_record));
    made->set_help_direction(reference, origin, direction, flag, sense);
    to->set_direction_reference(0, made);
  }
  return 0;
}

// Gives the face and axis behind the help direction, for this feature's own collector alone. It
// returns 0 in every case; when nothing is found *face is left untouched, so the caller must
// preset it.
static int THICKEN_SHEET_ask_imp_collector_entity(Vorn::FEATURE_RECORD* record, tag_t collector, tag_t* face,
                                                  double point[3], double direction[3]) {
  Parms* p = ParmsOf(record);
  if (!p || collector != p->face_collector) return 0;
  const Vorn::HELPDIR* help = p->ask_direction_reference(0);
  if (!help) return 0;
  tag_t given = 0;
  help->ask_help_direction(&given, nullptr, nullptr, nullptr, nullptr);
  const tag_t found = THICKEN_SHEET_find_helpdir_face(given, collector, record);
  auto* fref = Vorn::OM::TagAs<Vorn::FACE_REFERENCE>(found);
  if (!fref || !FaceAxis(found, point, direction)) return 0;
  *face = FREF_ask_wb_eid_of_fref(fref);
  return 0;
}

static int THICKEN_SHEET_replace_parents(Vorn::FEATURE_RECORD* record, Vorn::OM_tag_map* map) {
  Parms* p = ParmsOf(record);
  if (!p) return 0;
  Vorn::HELPDIR* help = p->ask_direction_reference(0);
  tag_t face = 0;
  double origin[3] = {0, 0, 0}, direction[3] = {1, 0, 0};
  int flag = 0, sense = 1;
  // The old axis, sense and collector must be read before the general replacement below, which can
  // change the parameters they come from.
  if (help) help->ask_help_direction(&face, origin, direction, &flag, &sense);
  const tag_t old_collector = p->face_collector;
  if (const int code = FMI_invoke_replace_parents_as_class(record, Vorn::FEATURE_PARMSClassId, map)) return code;
  // Fetched again because the replacement may have exchanged the object.
  help = p->ask_direction_reference(0);
  if (!help || !p->face_collector) return 0;
  double pick[3];
  int side = 0, reverse = 0;
  if (CMCP_ask_object_pick_point(old_collector, p->face_collector, pick, &side, &reverse) && reverse) sense = -sense;
  const tag_t found = THICKEN_SHEET_find_helpdir_face(face, p->face_collector, nullptr);
  if (!found) return 0;
  // Separate arrays keep the old origin and direction intact, so they can still be stored with the
  // new face when FaceAxis fails.
  double o[3], d[3];
  if (FaceAxis(found, o, d)) help->set_help_direction(found, o, d, flag, sense);
  else help->set_help_direction(found, origin, direction, flag, sense);
  return 0;
}

void THICKEN_SHEET_init_method(void) {
  RDEBUG_register_token("Thicken_Sheet");
  RDEBUG_set_flag("Thicken_Sheet", 0);
  // Most hooks go on the base parameter class c, those for copying, corruption repair and
  // re-parenting on the newer class n. Part conversion has one for each: PartConvertNew settles
  // the label version and then runs PartConvert.
  const int c = Parms::ThisClassId, n = NewParms::ThisClassId;
  FMI_set_process_delete_links(c, ProcessDeleteLinks);
  FMI_set_ask_parents(c, AskParents);
  FMI_set_ui_parents(c, UiParents);
  FMI_set_ask_name(c, THICKEN_SHEET_ask_name);
  FMI_set_create_body(c, CreateBodyMethod);
  FMI_set_apply_feature(c, ApplyFeature);
  FMI_set_ask_exps(c, AskExps);
  FMI_set_part_convert(n, PartConvertNew);
  FMI_set_part_convert(c, PartConvert);
  FMI_set_create_dimensions(c, THICKEN_SHEET_create_dimensions_method);
  FMI_set_copy(n, THICKEN_SHEET_copy);
  FMI_set_fix_corruption(n, THICKEN_SHEET_fix_corruption);
  FMI_set_ask_imp_collector_entity(n, THICKEN_SHEET_ask_imp_collector_entity);
  FMI_set_replace_parents(n, THICKEN_SHEET_replace_parents);
  FMA_set_can_be_moved(c, false);
  FMA_set_can_be_converted(c, false);
  FMA_set_can_be_instanced(c, false);
}

}  // extern "C"
