#pragma once
// Entity records: model entities of a part with a type, a subtype and states.
// States: alive (cleared when the entity retires), asleep, condemned
// (temporary: discarded at the end of the next update unless uncondemned),
// got dumb (lost its definition), out of date, promoted, transient.

#include "foundry/om.h"

namespace Vorn {

extern int RM_entityClassId;
extern int RM_displayable_entityClassId;

class RM_entity : public OM::TaggedObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::RM_entity"; }
  static OM::AttributeId typeAttId, subtypeAttId, statesAttId, entityStateAttId, dataAttId, optValuesAttId,
      kernelTagAttId, m_noJournalAttId, m_onlyUIAliveAttId, m_viewDependentAttId, m_dependentViewsAttId,
      m_apattRecordsAttId;
  // Curve-analysis record of a curve (libdocutil's CRVANL_ record), an
  // optional variable array of doubles.
  static OM::AttributeId m_curveAnalysisAttId;
  // Pole display record of a face or body (libfeatureapp's SURF_POLE_
  // record), an optional variable array of ints.
  static OM::AttributeId m_poleDisplayAttId;

  // Optional options, stored only once set (logged writes, saved with the
  // entity): kept out of the journal; alive only for the user interface.
  void SetNoJournal(bool value = true);
  bool IsNoJournal() const;
  bool HasNoJournalOption() const;
  void SetOnlyUIAlive(bool value);
  bool IsOnlyUIAlive() const;
  bool HasOnlyUIAliveOption() const;

  int type;
  int subtype;
  int states;
  int entityState;
  OM::ValueVla* data;  // geometry numbers; layout by type
  OM::Object* om_opt_att_values;  // holder of the optional options
  tag_t kernelTag;     // kernel entity of a solid entity

  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(RM_entity); }

 protected:
  RM_entity(int memoryType, void* context) : TaggedObject(memoryType, context) {}
};

// Entity with display attributes and, for smart objects, a definition.
class RM_displayable_entity : public RM_entity {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::RM_displayable_entity"; }
  static OM::AttributeId colorAttId, fontAttId, widthAttId, layerAttId, blankAttId, locationAttId,
      hasLocationAttId, soParmsAttId, soOptionAttId, soFlagsAttId, soErrorAttId, shadedAttId;

  int color;
  int font;
  int width;
  int layer;
  logical blank;
  double location[3];
  logical hasLocation;
  OM::Object* soParms;  // owned definition of a smart object
  int soOption;
  int soFlags;
  int soError;
  logical shaded;  // shown shaded

  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(RM_displayable_entity); }

 protected:
  RM_displayable_entity(int memoryType, void* context) : RM_entity(memoryType, context) {}
};

}  // namespace Vorn

extern "C" {

// Entity types.
enum RM_entity_type_e {
  RM_type_point = 2,
  RM_type_line = 3,
  RM_type_arc = 5,
  RM_type_conic = 6,
  RM_type_spline = 9,
  RM_type_polygon = 31,
  RM_type_csys = 45,
  RM_type_plane = 46,
  RM_type_component = 63,
  RM_type_solid = 70,
  RM_type_section = 113,
  RM_type_sketch = 134,
  RM_type_facet = 139,
  RM_type_datum_axis = 196,
  RM_type_datum_plane = 197,
  RM_type_component_set = 204,
  RM_type_displayed_feature = 205,
  RM_type_direction = 217,
  RM_type_csys_component = 219,
  RM_type_constraint_geometry = 242,
};
// Subtypes of solid topology (type 70).
enum RM_solid_subtype_e { RM_solid_body = 0, RM_solid_face = 2, RM_solid_edge = 3 };

// Entity state of a freshly created datum entity awaiting its post-creation step.
enum { RM_entity_state_needs_post_creation = 2 };

enum RM_error_e {
  RM_ERR_not_entity = 1400001,  // tag is not a live entity
  RM_ERR_bad_type = 1400002,    // entity of another type than the call needs
};

// New entity of the type and subtype in the work part (alive, awake). Codes:
// 0 with *entity set; PART_ERR_no_part without a work part.
int RM_create_entity(int type, int subtype, tag_t* entity);
// The same for a registered subclass of Vorn::RM_entity (entity classes of
// other libraries). Codes: 0 with *entity set; PART_ERR_no_part;
// RM_ERR_bad_type for a class that is not an entity class (nothing created).
int RM_create_entity_of_class(int class_id, int type, int subtype, tag_t* entity);

logical RM_is_entity(tag_t tag);   // live entity record
logical RM_is_object(tag_t tag);   // live object-manager object
logical RM_is_entity_displayable(tag_t tag);
logical RM_is_entity_an_edge(tag_t tag);
Vorn::RM_entity* RM_ask_entity_of_tag(tag_t tag, int flag);  // null for a non-entity

// Type codes; -1 for a non-entity.
int RM_ask_entity_type(tag_t entity);
int RM_ask_entity_subtype(tag_t entity);
// Codes: 0; RM_ERR_not_entity (outputs untouched).
int RM_ask_entity_type_and_subtype(tag_t entity, int* type, int* subtype);
int RM_ask_entity_state(tag_t entity);  // 0 for a non-entity
void RM_set_entity_state(tag_t entity, int state);

// State queries answer false (0) for a non-entity; setters ignore one.
logical RM_ask_alive_state(tag_t entity);
logical RM_ask_promoted_state(tag_t entity);
logical RM_ask_transient_state(tag_t entity);
int RM_ask_sleep_state(tag_t entity);
void RM_set_sleep_state(tag_t entity, logical asleep);
// Also every entity that refers to this one (smart objects built on it).
void RM_set_and_propagate_sleep_state(tag_t entity, logical asleep);
logical RM_ask_condemned_state(tag_t entity);
void RM_condemn_entity(tag_t entity);
void RM_condemn_entity_quick(tag_t entity);  // tag 0 allowed
void RM_uncondemn_entity(tag_t entity);
int RM_ask_got_dumb_state(tag_t entity);
void RM_set_got_dumb_state(tag_t entity, logical dumb);
int RM_ask_out_of_date_state(tag_t entity);
void RM_set_out_of_date_state(tag_t entity, logical out_of_date);
void RM_set_promoted_state(tag_t entity, logical promoted);
void RM_set_transient_state(tag_t entity, logical transient);

// The old entity takes the new one's type, data, kernel tag and smart-object
// definition and keeps its tag; the new one is logged for deletion. Codes: 0;
// RM_ERR_not_entity (nothing changed).
int RM_replace_object_data(tag_t old_entity, tag_t new_entity);
// References to deleted objects: tags are never reused and the object manager
// clears references to deleted objects, so none remain.
logical RM_has_tombstone_refs(tag_t entity);

// Display data items: 1 colour, 2 font, 3 width, 4 layer; values in the order given.
int RM_ask_display_data(tag_t entity, int count, const int* items, int* values);
// Sets colour, font and width from the part's creation defaults of the object type.
void RM_set_creation_display_data_from_table_entry(tag_t entity, int object_type, int subtype, int reserved);

// Entities of a type in the part, in creation order: the first, then the one after `entity`; 0 at the end.
tag_t RM_cycle_entities_by_type(tag_t part, int type);
tag_t RM_next_entity_of_type(tag_t part, int type, tag_t entity);

// Called with (entity tag, kind) on every state change of an entity.
typedef enum RM_entity_modification_e {
  RM_entity_modified_state = 1,
  RM_entity_modified_data = 2,
} RM_entity_modification_t;
typedef void (*RM_entity_modified_fn_t)(tag_t entity, RM_entity_modification_t kind, void* data);
void RM_register_entity_modified_fn(RM_entity_modified_fn_t function, void* data);

// Record types of relations between entities, as {type, subtype} pairs,
// indexed by record kind; kind 696 relates a dimension to its feature.
enum { RM_record_kind_count = 700, RM_record_kind_feature_dimension = 696 };
extern const int (&RM__record_type_codes)[RM_record_kind_count][2];
// Records the entity against the `count` related entities under the record
// type. *status: 0; RM_ERR_not_entity for a zero tag (nothing recorded).
void rm241(const tag_t* entity, const int* record_type, int reserved, int count, const tag_t* related, int* status);
// Entities recorded against `related` under the record type, in recording
// order (each once); caller frees with SM_free.
void RM_ask_recorded_entities(tag_t related, const int* record_type, int* count, tag_t** entities);

}  // extern "C"
