// The text feature's registered methods: update, delete, parents and
// children, copy, transform, inquiry and check; and the family's services
// (its characters in a client record, blanking, the feature of a curve,
// removal of its parameters).

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "curves/text/ttg_internal.h"
#include "datums/common/datum_copy_parms.h"
#include "docshape/section.h"
#include "document/es.h"
#include "document/group.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/so.h"
#include "document/update.h"
#include "featurebase/cmcp.h"
#include "featurebase/cmcp_so_ui_parents.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/so_parents.h"
#include "foundry/check.h"
#include "foundry/containers.h"
#include "foundry/error_kit.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/text.h"
#include "foundry/ustring.h"
#include "instances/occ.h"
#include "shapes/dirr.h"
#include "toolbox/toolbox.h"
#include "visual/display.h"

using Vorn::FEATURE_RECORD;
using Vorn::TTG_feature_parms;
using Vorn::TTG_placement;
using ttg::ParmsOf;
using ttg::PlacementOf;

namespace {

// Copies the array into a vector and frees the original at once, so callers own nothing and may
// change the feature's curves while looping. A null p gives an empty vector.
std::vector<tag_t> OutputCurves(TTG_feature_parms* p) {
  tag_t* curves = nullptr;
  const int n = p ? p->ask_output_curves(&curves) : 0;
  std::vector<tag_t> out(curves, curves + n);
  SM_free(curves);
  return out;
}

// Apply reports failures by raising; the firewall turns a raise into the returned code, so nothing
// is thrown into the caller of a registered method.
int TtgApply(FEATURE_RECORD* record, int mode, int, int, Vorn::OM::Set*) {
  return Vorn::Error::firewall(__FILE__, __LINE__, [&] { return ttg::Apply(record, mode); });
}

// Update: the apply again.
int TtgCreateBody(FEATURE_RECORD* record, int mode, int* body) {
  // The output is cleared first because this feature makes curves and never hands back a body.
  // Modes other than 2 stop here: creation runs through TtgApply, so building here as well would
  // do the work twice.
  if (body) *body = 0;
  if (mode != 2) return 0;
  return Vorn::Error::firewall(__FILE__, __LINE__, [&] { return ttg::Apply(record, mode); });
}

int TtgAskName(FEATURE_RECORD*, char** name) {
  if (name) *name = SM_string_copy("TEXT");
  return 0;
}

// Pulls the record into the deletion set when its base profile or face collection is already
// there, since the text can't be rebuilt without them. One hit is enough, hence the break. The
// anchor and the direction tags are not looked at, so their deletion adds nothing here.
int TtgProcessDeleteLinks(FEATURE_RECORD* record, bool, Vorn::OM::Set* set) {
  TTG_feature_parms* p = ParmsOf(record);
  TTG_placement* pl = PlacementOf(p);
  if (!pl || !set || OM_is_member_of_set(set, record->GetTag())) return 0;
  for (tag_t t : {pl->base_profile, pl->face_collection})
    if (t && OM_is_member_of_set(set, t)) {
      OM_insert_into_set(set, record);
      break;
    }
  return 0;
}

// Logs the placement's tags without looking at the placement type: tags a type doesn't use are 0,
// and LogDelete ignores those. The curves are deleted while the character records that name them
// are still in place; the records are emptied afterwards.
int TtgDelete(FEATURE_RECORD* record) {
  TTG_feature_parms* p = ParmsOf(record);
  TTG_placement* pl = PlacementOf(p);
  if (!p) return 0;
  if (pl)
    for (tag_t t : {pl->base_profile, pl->face_collection, pl->anchor, pl->frame_direction_1, pl->frame_direction_2,
                    pl->char_direction, pl->point_on_face, pl->plane_normal, pl->progression_direction})
      ttg::LogDelete(t);
  p->delete_curves();
  p->set_output_chars(0, nullptr);
  return 0;
}

int TtgHighlight(FEATURE_RECORD* record, bool on) {
  for (tag_t t : OutputCurves(ParmsOf(record))) on ? DSS_HILT_highlight_object(t) : DSS_HILT_unhighlight_object(t);
  return 0;
}

// Adds to the caller's set, or makes one when the caller passes a null set, which then belongs to
// the caller. Null tags among the curves are skipped.
int TtgAskChildren(FEATURE_RECORD* record, Vorn::OM::Set** children) {
  if (!children) return 0;
  if (!*children) *children = OM_create_tag_set();
  for (tag_t t : OutputCurves(ParmsOf(record)))
    if (t) OM_insert_into_tag_set(*children, t);
  return 0;
}

// A single tag counts when it is a smart object: its parents, then itself.
void AddSmartParents(tag_t t, FEATURE_RECORD* record, Vorn::OM::Set* set) {
  // Plain objects are dropped here because they are not parents; TransformPoint and
  // TransformDirection move those instead. The two sides use the same SO_is_so test and must stay
  // in step, or an object would be both a parent and moved by the feature, or neither.
  if (!t || !SO_is_so(t)) return;
  SO_ask_parents_1(t, 24, record, set);
  // The object may already be a member, for instance when one smart direction serves two roles of
  // the same placement.
  if (!OM_is_member_of_set(set, t)) OM_insert_into_tag_set(set, t);
}

// Accepts a section or a collector and lets each report its own parents. A zero tag, a dead tag or
// an object of another class adds nothing.
void AddSectionParents(tag_t t, Vorn::OM::Set* set) {
  OM_object_t* o = t ? TAG_ask_pointer_of_tag(t) : nullptr;
  if (o && OM_is_subclass(OM_ask_object_class(o), Vorn::SC_section::ThisClassId))
    SC_section_ask_parents(static_cast<Vorn::SC_section*>(o), set);
  else if (o && OM_is_subclass(OM_ask_object_class(o), Vorn::SC_collector::ThisClassId))
    SC_collector_ask_parents(static_cast<Vorn::SC_collector*>(o), set);
}

// The placement type decides which fields count: 0 is a frame, 1 a base profile, 2 a set of faces.
// For type 2 a base profile takes the place of the point, normal and progression direction, so
// those three are read only without one. TtgUiParents, TtgTransformGeometry and TtgCheck branch
// the same way; a new type needs a case in each.
int TtgAskParents(FEATURE_RECORD* record, int, Vorn::OM::Set* set) {
  TTG_placement* pl = PlacementOf(ParmsOf(record));
  if (!pl || !set) return 0;
  switch (pl->placement_type) {
    case 0:
      for (tag_t t : {pl->anchor, pl->frame_direction_1, pl->frame_direction_2}) AddSmartParents(t, record, set);
      break;
    case 1:
      AddSectionParents(pl->base_profile, set);
      AddSmartParents(pl->char_direction, record, set);
      break;
    case 2:
      AddSectionParents(pl->face_collection, set);
      if (pl->base_profile) {
        AddSectionParents(pl->base_profile, set);
      } else {
        for (tag_t t : {pl->point_on_face, pl->plane_normal, pl->progression_direction})
          AddSmartParents(t, record, set);
      }
      break;
    default:
      break;
  }
  return 0;
}

// One dialog record for a section or collector of the feature.
void AddSelectionRecord(CMCP_parent_select_c** entries, int* count, const char* name, tag_t tag, const int words[3]) {
  *entries = static_cast<CMCP_parent_select_c*>(SM_realloc(*entries, (*count + 1) * sizeof(CMCP_parent_select_c)));
  // Taken after the reallocation, which may have moved the array. With a count of 2, room is made
  // for three entries, index 2 is filled, and the count becomes 3 only at the end.
  CMCP_parent_select_c* e = &(*entries)[*count];
  // Sets the defaults first; called later it would overwrite the fields assigned below.
  CMCP_init_cmcp_parent_select(e);
  e->tag = tag;
  CMCP_ask_triple_of_tag(tag, e);
  std::snprintf(e->label, sizeof e->label, "%s", name);
  for (int i = 0; i < 3; ++i) e->selection[i] = words[i];
  e->collectorClass = SC_ask_sc_class(tag);
  ++*count;
}

int TtgUiParents(FEATURE_RECORD* record, CMCP_parent_select_c** parents, int* count) {
  *parents = nullptr;
  *count = 0;
  TTG_placement* pl = PlacementOf(ParmsOf(record));
  if (!pl) return 0;
  const tag_t owner = record->GetTag();
  // Appends to the same array and count as AddSelectionRecord, so entries appear in the order of
  // the calls. A zero tag gets no entry.
  auto so = [&](tag_t t, const char* label) {
    if (t) CMCP_ask_so_ui_parents(t, owner, false, label, SO_IsSoInternal(t), -1, -1, parents, count);
  };
  static const char* const kRoles[3] = {"Frame horizontal direction", "Frame vertical direction",
                                        "Frame normal direction"};
  switch (pl->placement_type) {
    case 0:
      so(pl->anchor, "Frame origin");
      // The stored type is used as an index into kRoles, so the range test must come first. Type 2
      // is labelled as the normal direction; type 3 or -1 gives no entry even when a direction is
      // set.
      if (pl->frame_direction_1_type >= 0 && pl->frame_direction_1_type <= 2)
        so(pl->frame_direction_1, kRoles[pl->frame_direction_1_type]);
      if (pl->frame_direction_2_type >= 0 && pl->frame_direction_2_type <= 2)
        so(pl->frame_direction_2, kRoles[pl->frame_direction_2_type]);
      break;
    case 1: {
      const int words[3] = {255, 5, 128};
      if (pl->base_profile) AddSelectionRecord(parents, count, "Base profile", pl->base_profile, words);
      so(pl->char_direction, "Character direction");
      break;
    }
    case 2: {
      const int faces[3] = {31, 16, 4}, profile[3] = {255, 5, 128};
      if (pl->face_collection) AddSelectionRecord(parents, count, "##01Base faces", pl->face_collection, faces);
      if (!pl->base_profile) {
        so(pl->point_on_face, "Section plane origin on face");
        so(pl->plane_normal, "Section plane normal");
        so(pl->progression_direction, "Text progression direction");
      } else {
        AddSelectionRecord(parents, count, "Base profile", pl->base_profile, profile);
      }
      break;
    }
    default:
      break;
  }
  return 0;
}

int TtgAskExpressions(FEATURE_RECORD* record, Vorn::EXP_expression*** exps, char*** names, int* count) {
  *exps = nullptr;
  *names = nullptr;
  *count = 0;
  if (TTG_feature_parms* p = ParmsOf(record)) *count = p->ask_expressions(exps, names);
  return 0;
}

// The copy's characters start without curves: the copied record would name
// the source's, and its first update would take them over.
int TtgCopy(FEATURE_RECORD* source, Vorn::CMCP_closure* closure, FEATURE_RECORD* copy) {
  if (TTG_feature_parms* p = ParmsOf(copy)) p->ResetOutputCurveRecord();
  const int code = datum_copy::copy_parms(source, closure, copy);
  // The parameters are looked up again rather than kept from before the call, so the reset acts on
  // whatever the copy holds now. After a failed copy nothing more is touched.
  if (TTG_feature_parms* p = code == 0 ? ParmsOf(copy) : nullptr) p->ResetOutputCurveRecord();
  return code;
}

// The matrix is stored by rows, with the translation in m[3], m[7] and m[11] and the divisor row
// in m[12] to m[15]. An identity matrix with m[3] = 5 takes (1, 2, 3) to (6, 2, 3); with m[15] = 2
// as well, to (3, 1, 1.5). in and out must be different arrays, because out[0] is written before
// in[0] is read for the next row.
void MovePoint(const double m[16], const double in[3], double out[3]) {
  double w = m[12] * in[0] + m[13] * in[1] + m[14] * in[2] + m[15];
  // Keeps the divisor away from zero without changing its sign; exactly zero counts as positive.
  if (w >= 0.0 && w < 1e-19) w = 1e-19;
  if (w < 0.0 && w > -1e-19) w = -1e-19;
  for (int i = 0; i < 3; ++i) out[i] = (m[4 * i] * in[0] + m[4 * i + 1] * in[1] + m[4 * i + 2] * in[2] + m[4 * i + 3]) / w;
}

void TransformPoint(tag_t t, const double m[16]) {
  if (!t || SO_is_so(t) || RM_ask_entity_type(t) != RM_type_point) return;
  double p[3], q[3];
  if (ES_ask_coordinates_of_point(t, p) != 0) return;
  MovePoint(m, p, q);
  POINT_set_coordinates(t, q);
}

// The origin moves as a point, but the vector takes only the upper 3 by 3 part, since a
// translation must not turn a direction. The vector is not normalised here: a uniform scale of 2
// hands (0, 0, 2) on for (0, 0, 1). If either query fails, that half is left as it is.
void TransformDirection(tag_t t, const double m[16]) {
  if (!t || SO_is_so(t)) return;
  double p[3], q[3], v[3];
  if (DIRR_ask_point(t, p) == 0) {
    MovePoint(m, p, q);
    DIRR_set_point(t, q);
  }
  if (DIRR_ask_direction(t, v) == 0) {
    const double u[3] = {m[0] * v[0] + m[1] * v[1] + m[2] * v[2], m[4] * v[0] + m[5] * v[1] + m[6] * v[2],
                         m[8] * v[0] + m[9] * v[1] + m[10] * v[2]};
    DIRR_set_direction(t, u);
  }
}

// Moves only the plain points and directions held by the placement. Sections and collectors are
// not moved here, so a type 2 placement with a base profile changes nothing.
int TtgTransformGeometry(bool flag, FEATURE_RECORD* record, double matrix[16]) {
  TTG_placement* pl = PlacementOf(ParmsOf(record));
  if (!(flag & 0xff) || !pl || !matrix) return 0;
  switch (pl->placement_type) {
    case 0:
      TransformPoint(pl->anchor, matrix);
      TransformDirection(pl->frame_direction_1, matrix);
      TransformDirection(pl->frame_direction_2, matrix);
      break;
    case 1:
      TransformDirection(pl->char_direction, matrix);
      break;
    case 2:
      if (!pl->base_profile) {
        TransformPoint(pl->point_on_face, matrix);
        TransformDirection(pl->plane_normal, matrix);
        TransformDirection(pl->progression_direction, matrix);
      }
      break;
    default:
      break;
  }
  return 0;
}

int TtgInquire(FEATURE_RECORD* record, unsigned, INQUIRE_PARAMETERS*, int*) {
  TTG_feature_parms* p = ParmsOf(record);
  Vorn::TTG_font* f = ttg::FontOf(p);
  TTG_placement* pl = PlacementOf(p);
  // The listing needs the parameters, font and placement together; if one is absent, nothing is
  // printed and the call still succeeds.
  if (!p || !f || !pl) return 0;
  TEXT_s* text = TEXT_create(p->GetText().c_str());
  char* local = TEXT_to_locale(text);
  listUIprintf("Text String  : %s\n", local ? local : "");
  SM_free(local);
  TEXT_free(text);
  listUIprintf("Font Name    : %s\n", f->ask_face_name());
  TTG_script_names_t scripts{};
  TTG_get_MS_script_names(&scripts);
  const int script = f->ask_script();
  // The index is checked against the list because the stored script may not be in it; an empty
  // name is printed then. The names belong to the list, so it is freed only after printing.
  listUIprintf("Font Script  : %s\n", script >= 0 && script < scripts.count ? scripts.names[script] : "");
  TTG_free_MS_script_names(&scripts);
  logical bold = false, italic = false, kern = false;
  f->ask_style(&bold, &italic, &kern);
  listUIprintf("%s", bold && italic ? "Font Style   : Bold Italic\n"
                     : bold         ? "Font Style   : Bold\n"
                     : italic       ? "Font Style   : Italic\n"
                                    : "Font Style   : Regular\n");
  listUIprintf("Text Height : %f\n", ttg::ValueOf(pl->text_height));
  listUIprintf("Text String Length : %f\n", ttg::ValueOf(pl->text_length));
  // Text length over natural length, in per cent; none without a natural length.
  const double natural = p->ask_natural_text_length();
  listUIprintf("Text W-Scale: %f\n", std::fabs(natural) > 1e-10 ? ttg::ValueOf(pl->text_length) / natural * 100.0 : 0.0);
  // Tests for the expression itself, because ValueOf returns 0 for a missing one and the line
  // would otherwise show a shear that isn't defined. The character offset below works likewise.
  if (pl->GetTextShearExp()) listUIprintf("Frame Shear  : %f\n", ttg::ValueOf(pl->text_shear));
  if (pl->GetCharOffset()) listUIprintf("Character Offset  : %f\n", ttg::ValueOf(pl->char_offset));
  const bool boxed = pl->ask_box_characters();
  if (kern && boxed)
    listUIprintf("Text is Kerned and Boxed\n");
  else if (kern)
    listUIprintf("Text is Kerned\n");
  else if (boxed)
    listUIprintf("Text is Boxed\n");
  return 0;
}

// Collects problems instead of stopping at the first: each one sends its own message, and any of
// them makes the result 5.
int TtgCheck(FEATURE_RECORD* record, Vorn::OM::OM_check_control_s* control) {
  TTG_feature_parms* p = ParmsOf(record);
  if (!p) return 0;
  int result = 0;
  auto fail = [&](const char* format) {
    OM_check_message(control, format, static_cast<void*>(record));
    result = 5;
  };
  TTG_parms_data_s data;
  TTG_init_parms(&data);
  p->ask_parms(&data);
  // Passing false leaves out the value tests, so only the anchor location type is validated.
  // Because the firewall catches the raise, TTG_free_parms below runs on failure too.
  const int code = Vorn::Error::firewall(
      __FILE__, __LINE__, [&] { ttg::Validate(&data, false); }, {Vorn::Error::passes_house, Vorn::Error::reports_none});
  TTG_free_parms(&data);
  if (code) {
    const char* text = ERROR_decode(code);
    OM_check_message(control, "%s", text ? text : "");
    result = 5;
  }
  TTG_placement* pl = PlacementOf(p);
  // A missing placement becomes -1 and lands in the default case, so the other cases can use pl
  // without a test.
  const int type = pl ? pl->placement_type : -1;
  switch (type) {
    case 0:
      if (!pl->anchor) {
        fail("Feature record &%p anchor point is NULL_TAG");
      } else if (RM_ask_entity_type(pl->anchor) == RM_type_point) {
        if (!pl->frame_direction_1 || !pl->frame_direction_2)
          fail("Feature record &%p primary frame direction is NULL_TAG");
        else if (pl->frame_direction_1_type == pl->frame_direction_2_type)
          fail("Feature record &%p cannot resolve local co-ordinate system");
      }
      break;
    case 1:
      if (!pl->base_profile) fail("Feature record &%p base curve is NULL");
      break;
    case 2:
      if (!pl->face_collection) fail("Feature record &%p face collection is NULL");
      if (!pl->base_profile) {
        if (!pl->plane_normal) fail("Feature record &%p intersection plane or plane normal is NULL_TAG");
        // This bit of the record's algorithm version selects which input is required: without it
        // the point on the face, with it the progression direction.
        if (!(record->algorithmVersion & 0x1000)) {
          if (!pl->point_on_face) fail("Feature record &%p intersection plane origin is NULL_TAG");
        } else if (!pl->progression_direction) {
          fail("Feature record &%p character progression direction is NULL_TAG");
        }
      }
      break;
    default:
      fail("Feature record &%p unknown placement type");
      break;
  }
  return result;
}

// The first two steps run for every version; the width scale is updated only below 48, so version
// 47 gets it and 48 does not.
int TtgPartConvert(FEATURE_RECORD* record, int version) {
  TTG_feature_parms* p = ParmsOf(record);
  if (!p) return 0;
  p->InitializeAlgorithmVersion();
  p->ConvertStaticTextToStringExpression();
  if (version < 48) p->UpdateWScale();
  return 0;
}

}  // namespace

extern "C" {

// The methods above have internal linkage, so these registrations are what makes them reachable.
// They are keyed by the class of the parameters, the same class ParmsOf tests for.
int TTG_init_method(void) {
  const int c = TTG_feature_parms::ThisClassId;
  FMI_set_apply_feature(c, TtgApply);
  FMI_set_create_body(c, TtgCreateBody);
  FMI_set_process_delete_links(c, TtgProcessDeleteLinks);
  FMI_set_delete(c, TtgDelete);
  FMI_set_ask_name(c, TtgAskName);
  FMI_set_highlight(c, TtgHighlight);
  FMI_set_ask_rm_children(c, TtgAskChildren);
  FMI_set_ask_parents(c, TtgAskParents);
  FMI_set_copy(c, TtgCopy);
  FMI_set_ui_parents(c, TtgUiParents);
  FMI_set_ask_exps(c, TtgAskExpressions);
  FMI_set_transform_geometry(c, TtgTransformGeometry);
  FMI_set_inquire(c, TtgInquire);
  FMI_set_check(c, TtgCheck);
  FMI_set_part_convert(c, TtgPartConvert);
  FMA_set_apply_when_suppressed(c, false);
  FMA_set_without_kv_tag(c, true);
  return 0;
}

double TTG_ask_natural_text_length(FEATURE_RECORD* record) {
  TTG_feature_parms* p = ParmsOf(record);
  return p ? p->ask_natural_text_length() : 0.0;
}

bool TTG_is_text_feature(FEATURE_RECORD* record) { return ParmsOf(record) != nullptr; }

// The output is cleared first, so a record of another kind leaves null and a count of 0. A
// returned array is the caller's to release with SM_free, as OutputCurves does.
int TTG_ask_frec_output_curves(FEATURE_RECORD* record, tag_t** curves) {
  if (curves) *curves = nullptr;
  TTG_feature_parms* p = ParmsOf(record);
  return p ? p->ask_output_curves(curves) : 0;
}

int TTG_ask_frec_characters(FEATURE_RECORD* record, TTG_character_t** characters) {
  if (characters) *characters = nullptr;
  TTG_feature_parms* p = ParmsOf(record);
  return p ? p->ask_output_chars(characters) : 0;
}

void TTG_load_ttg_client_data(FEATURE_RECORD* record, TTG_client_data_t* client) {
  TTG_feature_parms* p = ParmsOf(record);
  if (!p || !client) return;
  // Releases what the client held before its count and pointer are overwritten, so the client must
  // be initialised before its first load. For any record other than a text feature it is left
  // untouched.
  TTG_free_segments(client);
  client->font_height = p->ask_font_height();
  client->font_string_length = p->ask_font_string_length();
  client->num_chars = TTG_ask_frec_characters(record, &client->chars);
}

void TTG_blank_feature(FEATURE_RECORD* record, int blank, bool regenerate) {
  std::vector<tag_t> curves = OutputCurves(ParmsOf(record));
  const tag_t work_occ = CONTEXT_ask_work_occ();
  // Iterates by reference so that each curve is replaced by its occurrence under the work
  // occurrence, and the regeneration below acts on the same objects that were blanked.
  for (tag_t& t : curves) {
    if (work_occ) t = OCC_find_occurrence(work_occ, t);
    if (t) ES_write_blank_status(t, blank != 0);
  }
  if (regenerate && !curves.empty())
    DSS_REGEN_regen_objs_in_views(0, nullptr, static_cast<int>(curves.size()), curves.data());
}

// Several text features can refer to one curve: the one that made it, and a later one that uses it
// as input. Among those in the curve's part, the record that sorts first is chosen.
FEATURE_RECORD* TTG_ask_feature_of_eid(tag_t curve) {
  OM_object_t* object = curve ? TAG_ask_pointer_of_tag(curve) : nullptr;
  if (!object) return nullptr;
  int n = 0;
  OM_object_t** users = nullptr;
  OM_ask_referencing_top_objects(object, Vorn::FEATURE_RECORDClassId, &n, &users);
  const tag_t part = PART_ask_part_of_object(curve);
  FEATURE_RECORD* chosen = nullptr;
  for (int i = 0; i < n; ++i) {
    auto* candidate = static_cast<FEATURE_RECORD*>(users[i]);
    if (PART_ask_part_of_object(candidate->GetTag()) != part || !ParmsOf(candidate)) continue;
    if (!chosen || FREC_sort_frecs(candidate, chosen) == -1) chosen = candidate;
  }
  SM_free(users);
  if (!chosen) return nullptr;
  // A reference alone doesn't prove that the feature made the curve, so the curve must be among
  // its output; otherwise the result is null.
  for (tag_t t : OutputCurves(ParmsOf(chosen)))
    if (t == curve) return chosen;
  return nullptr;
}

// Leaves the curves in the part, unlike TtgDelete, and gathers them in a group. They are read
// first because clearing the characters removes the feature's link to them. The early return also
// covers a null p. If the group can't be created, the parameters are cleared all the same.
void TTG_remove_feature_parms(FEATURE_RECORD* record) {
  TTG_feature_parms* p = ParmsOf(record);
  const std::vector<tag_t> curves = OutputCurves(p);
  if (curves.empty()) return;
  tag_t group = 0;
  if (GROUP_create(static_cast<int>(curves.size()), curves.data(), &group) == 0)
    GROUP_set_unique_membership(group, true);
  p->set_output_chars(0, nullptr);
  p->set_box(nullptr);
}

}  // extern "C"
