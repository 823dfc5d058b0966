// The datum builder base: the creation data every datum builder owns,
// indexed access to its constraints, the display values the committed datum
// receives, and the exported builder creation functions.

#include <cstring>

#include "datums/datum_builders.h"
#include "datums/datum_constr.h"
#include "datums/datum_csys.h"
#include "datums/common/datum_class_test.h"
#include "docshape/datum_csys_builder.h"
#include "document/part.h"
#include "featurebase/feature_record.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "scribe/interfaces.h"
#include "vorn/DATUM_AXIS_BUILDER.h"
#include "vorn/DATUM_BUILDER.h"
#include "vorn/DATUM_PARMS.h"
#include "vorn/DPLANE_BUILDER1.h"

namespace {

using Vorn::JAM::ClassInitializer;
using Vorn::JAM::DisplayableObject_Interface;
using Vorn::JAM::ITQObject_Interface;

// Backs the datum builders with one creation record and a set of display values, and creates
// plane, axis and coordinate system builders by tag. The indexed accessors reach a constraint
// through slot_of. init_object reads name, colour, layer, font and width from the entity of an
// existing feature; the setters raise one shared flag, and set_display_attributes writes the
// values to a feature's entity when that flag is up. The creation functions can return 0 without a
// builder, so callers look at the tag as well.
ITQObject_Interface* names() {
  return static_cast<ITQObject_Interface*>(ClassInitializer::GetUnjournalledInterface("ITQObject"));
}
DisplayableObject_Interface* display() {
  return static_cast<DisplayableObject_Interface*>(ClassInitializer::GetUnjournalledInterface("DisplayableObject"));
}

// Status 0 is success. The decoded text goes in through "%s", so a percent sign in it is not read
// as a format.
void raise_on(int status) {
  if (status != 0) ERROR_raise(__FILE__, __LINE__, status, "%s", ERROR_decode(status));
}

}  // namespace

namespace Vorn {

// Gives the untyped record its type for the accessors below. It is null once implement_destroy has
// run, which is why they test it.
DATUM_CONSTRAINT_ui_data_s* datum_builder_data(DATUM_BUILDER* builder) {
  return static_cast<DATUM_CONSTRAINT_ui_data_s*>(builder->GetDatumCreDataStructure());
}

void* DATUM_BUILDER::GetDatumCreDataStructure() const { return datum_cre_data_structure; }

void DATUM_BUILDER::implement_destroy() {
  if (datum_cre_data_structure == nullptr) return;
  // The pointer is changed directly below, not through an OM_set_ call, so the object is logged
  // before the change.
  OM__log(this);
  SM_free(datum_cre_data_structure);
  datum_cre_data_structure = nullptr;
}

void DATUM_BUILDER::init_object(CM_part* part, FEATURE_RECORD* record) {
  // The feature-model part is the document part's own object; without one
  // the builder builds in the work part.
  JAX_FEAT_BUILDER::init_object(part != nullptr ? reinterpret_cast<PART_part*>(part) : CONTEXT_ask_work_part_p(),
                                record);
  // Without a record there is no entity to read, and the display values and their flag are not
  // touched here.
  if (record == nullptr) return;
  const tag_t entity = FREC_ask_body_eid_p(record);
  Vorn::PoolArray<char> name;
  raise_on(names()->GetName(entity, name.out()));
  int values[4] = {0, 0, 0, 0};
  int status = display()->GetColor(entity, &values[0]);
  // Each further read runs only while the status is 0, so the status raised below is that of the
  // first failure.
  if (status == 0) status = display()->GetLayer(entity, &values[1]);
  if (status == 0) status = display()->GetLineFont(entity, &values[2]);
  if (status == 0) status = display()->GetLineWidth(entity, &values[3]);
  if (status != 0) {
    raise_on(status);
  }
  // These setters also raise display_attributes_set, so a builder opened on an existing feature
  // writes its values back later even if none of them is changed in between.
  set_datum_name(name.get());
  set_color(values[0]);
  set_layer(values[1]);
  set_line_font(values[2]);
  set_line_width(values[3]);
}

namespace {
// The slot of a constraint index, null outside the three slots.
CONSTR_MNGMT_cst_data_t* slot_of(DATUM_BUILDER* b, int index) {
  // The single gate for indexed access: with no data or a bad index the setters do nothing, and
  // the getters answer undefined, 0 or NULL_TAG.
  DATUM_CONSTRAINT_ui_data_s* data = datum_builder_data(b);
  if (data == nullptr || index < 0 || index >= CONSTR_MNGMT_MAX_SLOTS) return nullptr;
  return &data->constraint_data.cst_data[index];
}
}  // namespace

int DATUM_BUILDER::get_num_constraints() {
  DATUM_CONSTRAINT_ui_data_s* data = datum_builder_data(this);
  return data != nullptr ? data->constraint_data.num_csts : 0;
}

void DATUM_BUILDER::set_constraint_type(int type, int index) {
  if (CONSTR_MNGMT_cst_data_t* s = slot_of(this, index)) s->cst_type = type;
}

int DATUM_BUILDER::get_constraint_type(int index) {
  const CONSTR_MNGMT_cst_data_t* s = slot_of(this, index);
  return s != nullptr ? s->cst_type : CONSTR_MNGMT_CONSTR_UNDEFINED;
}

void DATUM_BUILDER::set_geometry(tag_t geometry, int index) {
  CONSTR_MNGMT_cst_data_t* s = slot_of(this, index);
  if (s == nullptr) return;
  s->geom_tag = geometry;
  // slot_of answered non-null, so the data is known to exist and needs no second test.
  CONSTR_MNGMT_data_t& d = datum_builder_data(this)->constraint_data;
  // Both counts follow the index set last, so fill the slots in ascending order: index 1 makes
  // them 2, and a later call for index 0 brings them back to 1 while slot 1 keeps its geometry.
  d.num_geom = d.num_csts = index + 1;
}

tag_t DATUM_BUILDER::get_geometry(int index) {
  const CONSTR_MNGMT_cst_data_t* s = slot_of(this, index);
  return s != nullptr ? s->geom_tag : NULL_TAG;
}

void DATUM_BUILDER::set_arc_length_type(int type, int index) {
  if (CONSTR_MNGMT_cst_data_t* s = slot_of(this, index)) s->frenet_parm_type = type;
}

int DATUM_BUILDER::get_arc_length_type(int index) {
  const CONSTR_MNGMT_cst_data_t* s = slot_of(this, index);
  return s != nullptr ? s->frenet_parm_type : 0;
}

void DATUM_BUILDER::set_alternate_solution(int solution, int index) {
  if (CONSTR_MNGMT_cst_data_t* s = slot_of(this, index)) s->cst_attribute = solution;
}

int DATUM_BUILDER::get_alternate_solution(int index) {
  const CONSTR_MNGMT_cst_data_t* s = slot_of(this, index);
  return s != nullptr ? s->cst_attribute : 0;
}

void DATUM_BUILDER::set_arc_length_proper(const char* text, tag_t expression, int index) {
  CONSTR_MNGMT_cst_data_t* s = slot_of(this, index);
  if (s == nullptr) return;
  // The first expression stays with the slot; a later call replaces the text alone.
  if (s->exp_tag == NULL_TAG) s->exp_tag = expression;
  datum_builder_copy_text(s->cst_str, text);
}

tag_t DATUM_BUILDER::get_arc_length(int index) {
  const CONSTR_MNGMT_cst_data_t* s = slot_of(this, index);
  return s != nullptr ? s->exp_tag : NULL_TAG;
}

void DATUM_BUILDER::get_datum_name(char** name) {
  // The caller receives its own copy, an empty string when no name is stored, and never the stored
  // pointer.
  const char* stored = OM_ask_string(this, datum_nameAttId);
  *name = SM_string_copy(stored != nullptr ? stored : "");
}

void DATUM_BUILDER::set_datum_name(const char* name) {
  OM_set_string(this, datum_nameAttId, name != nullptr ? name : "");
  OM_set_logical(this, display_attributes_setAttId, true);
}

void DATUM_BUILDER::get_color(int* value) { *value = color; }
void DATUM_BUILDER::get_layer(int* value) { *value = layer; }
void DATUM_BUILDER::get_line_font(int* value) { *value = line_font; }
void DATUM_BUILDER::get_line_width(int* value) { *value = line_width; }

// Values are written by attribute id and read back from the fields. One flag covers all five
// display values, so setting just the colour makes set_display_attributes write the name, layer,
// font and width too.
void DATUM_BUILDER::set_color(int value) {
  OM_set_int(this, colorAttId, value);
  OM_set_logical(this, display_attributes_setAttId, true);
}
void DATUM_BUILDER::set_layer(int value) {
  OM_set_int(this, layerAttId, value);
  OM_set_logical(this, display_attributes_setAttId, true);
}
void DATUM_BUILDER::set_line_font(int value) {
  OM_set_int(this, line_fontAttId, value);
  OM_set_logical(this, display_attributes_setAttId, true);
}
void DATUM_BUILDER::set_line_width(int value) {
  OM_set_int(this, line_widthAttId, value);
  OM_set_logical(this, display_attributes_setAttId, true);
}

int DATUM_BUILDER::set_display_attributes(FEATURE_RECORD* record) {
  // A builder whose display values were never set leaves the entity as it is and reports success.
  if (!display_attributes_set) return 0;
  const tag_t entity = FREC_ask_body_eid_p(record);
  Vorn::PoolArray<char> name;
  get_datum_name(name.out());
  // The chain stops at the first failure and returns its status; values written before that stay
  // on the entity.
  int status = names()->SetName(entity, name.get());
  if (status == 0) status = display()->SetColor(entity, color);
  if (status == 0) status = display()->SetLayer(entity, layer);
  if (status == 0) status = display()->SetLineFont(entity, line_font);
  if (status == 0) status = display()->SetLineWidth(entity, line_width);
  return status;
}

}  // namespace Vorn

void datum_builder_copy_text(char* out, const char* text) {
  if (text == nullptr) text = "";
  // strncpy adds no terminator when the text fills the range, so the last byte is set by hand.
  // Longer text is cut to CONSTR_MNGMT_STR_LEN - 1 characters, and out must have room for
  // CONSTR_MNGMT_STR_LEN.
  std::strncpy(out, text, CONSTR_MNGMT_STR_LEN - 1);
  out[CONSTR_MNGMT_STR_LEN - 1] = '\0';
}

namespace {

// The datum coordinate system features the coordinate-system builder commits.
int create_csys_feature(tag_t csys, Vorn::FEATURE_RECORD** record) {
  return DATUM_CSYS_create_feature(csys, true, true, 1.0, record);
}

int edit_csys_feature(tag_t csys, Vorn::FEATURE_RECORD* record) {
  // An edit hands the record's own display scale back, so the size is kept; a new feature starts
  // at 1.0.
  return DATUM_CSYS_edit_feature(csys, 0, true, DATUM_CSYS_ask_display_scale_factor(record), record);
}

// The feature-model part of a document part; null without one.
Vorn::CM_part* cm_part_of(tag_t part) {
  const tag_t cm = PART_ask_cm_part_of_part(part);
  // The feature-model part is a part object; CM_part is its opaque handle.
  return cm != NULL_TAG ? reinterpret_cast<Vorn::CM_part*>(Vorn::OM::TagAs<Vorn::PART_part>(cm)) : nullptr;
}

// Registered by address, so it has static storage and outlives the call that registers it. The
// order of the entries is create, then edit.
const Vorn::DATUM_CSYS_BUILDER_feature_service_s kCsysFeatureService = {create_csys_feature, edit_csys_feature};

}  // namespace

extern "C" {

int DATUM_create_plane_builder(tag_t part, tag_t frec, tag_t* builder) {
  *builder = NULL_TAG;
  Vorn::CM_part* cm = cm_part_of(part);
  // A part without a feature-model part ends with NULL_TAG in builder and status 0.
  if (cm == nullptr) return 0;
  auto* record = datum_class::as_kind<Vorn::FEATURE_RECORD>(frec != NULL_TAG ? TAG_ask_pointer_of_tag(frec) : nullptr);
  Vorn::DPLANE_BUILDER1* b = Vorn::DPLANE_BUILDER1Factory::object(cm, record);
  if (b == nullptr) return 0;
  // The parms are checked because a record may belong to another kind of feature; edit_feature
  // runs just for datum parms.
  if (record != nullptr && datum_class::is_kind_of(FREC_ask_parms(record), Vorn::DATUM_PARMS::ThisClassId))
    b->edit_feature(record);
  *builder = OM_ask_object_tag(b);
  return 0;
}

int DATUM_create_axis_builder(tag_t part, tag_t frec, tag_t* builder) {
  // A null part is raised as an error here, while the plane and coordinate system functions have
  // no such test.
  if (part == NULL_TAG) ERROR_raise(__FILE__, __LINE__, 3520011, "Part is NULL, cannot do operation");
  *builder = NULL_TAG;
  auto* record = datum_class::as_kind<Vorn::FEATURE_RECORD>(frec != NULL_TAG ? TAG_ask_pointer_of_tag(frec) : nullptr);
  // cm_part_of may give null, which is passed on; init_object takes a null part to mean the work
  // part.
  Vorn::DATUM_AXIS_BUILDER* b = Vorn::DATUM_AXIS_BUILDERFactory::Create(cm_part_of(part), record);
  if (b != nullptr) *builder = OM_ask_object_tag(b);
  return 0;
}

int DATUM_create_csys_builder(tag_t part, tag_t frec, tag_t* builder) {
  *builder = NULL_TAG;
  Vorn::CM_part* cm = cm_part_of(part);
  if (cm == nullptr) return 0;
  // The service is registered before the builder is made, so the create and edit functions are in
  // place by the time it exists.
  Vorn::DATUM_CSYS_BUILDER_register_feature_service(&kCsysFeatureService);
  Vorn::DATUM_CSYS_BUILDER* b = Vorn::DATUM_CSYS_BUILDERFactory::object(cm);
  if (b == nullptr) return 0;
  if (frec != NULL_TAG) {
    auto* record = datum_class::as_kind<Vorn::FEATURE_RECORD>(TAG_ask_pointer_of_tag(frec));
    const char* type = record != nullptr ? FREC_ask_type(record) : nullptr;
    // The type test comes before edit_feature, so a record of another feature type is not loaded
    // into the builder.
    if (type != nullptr && std::strcmp(type, "DATUM_CSYS") == 0) b->edit_feature(record);
  } else {
    // Starting values for a new coordinate system are set up just when no feature tag was given.
    b->init_new_csys();
  }
  *builder = OM_ask_object_tag(b);
  return 0;
}

}  // extern "C"
