#pragma once
// Copy closures: the context of copying features (a tag map from old to new
// objects and a motion), and the UI parent entries of dialogs.

#include "featurebase/types.h"
#include "foundry/containers.h"

namespace Vorn {

class CMCP_closure {
 public:
  CMCP_closure();
  ~CMCP_closure();
  CMCP_closure(const CMCP_closure&) = delete;
  CMCP_closure& operator=(const CMCP_closure&) = delete;

  OM_tag_map* TagMap() { return m_map; }
  // Motion of the copy, rows applied to row vectors; identity by default.
  const double* Motion() const { return m_motion; }
  void SetMotion(const double motion[16]);
  bool IsIdentity(double tolerance = 1e-10) const;
  void SetReferenceCopyType(int type) { m_referenceCopyType = type; }
  int AskReferenceCopyType() const { return m_referenceCopyType; }
  FEATURE_RECORD* Source() const { return m_source; }
  void SetSource(FEATURE_RECORD* source) { m_source = source; }

 private:
  OM_tag_map* m_map;
  double m_motion[16];
  int m_referenceCopyType = 0;
  FEATURE_RECORD* m_source = nullptr;
};

}  // namespace Vorn

// Run when the user reselects a parent: the selected object, a value the
// callback may ignore, the parent's name, the entry's label to rewrite (at
// most CMCP_parent_label_max characters and the terminator), the entry's
// data and a flag the callback may clear.
constexpr int CMCP_parent_label_max = 133;
typedef void (*CMCP_parent_callback_f)(tag_t selected, int value, const char* parent_name, char* label, void* data,
                                       logical* flag);

// The selection filter of a parent: true for an object the user may pick.
typedef bool (*CMCP_parent_filter_f)(tag_t object);

// One UI parent: 408 bytes.
class CMCP_parent_select_c {
 public:
  tag_t tag;             // @0
  char label[260];       // @4 zero-terminated
  void* triples;         // @264 filter triples {type, subtype, detail}, SM_alloc'ed
  int tripleCount;       // @272
  int partFlag;          // @276 3: in another part than the feature, else 1
  int selection[3];      // @280
  int collectorClass;    // @292
  tag_t* value;          // @296 fixed when *value equals tag
  unsigned char flag;    // @304
  unsigned char pad[7];
  CMCP_parent_callback_f callback;  // @312 none when null
  void* callbackData;               // @320
  CMCP_parent_filter_f filter;      // @328 every object passes when null
  unsigned char reserved[72];
};
static_assert(sizeof(CMCP_parent_select_c) == 408, "a UI parent entry is 408 bytes");

extern "C" {

typedef struct SEL_filter_triple_s {
  int type;
  int subtype;
  int detail;  // -1 any
} SEL_filter_triple_t;

// Copies the source record's parameters into the new record's parameter
// object: a copy of the source parameters replaces it, then every tag the
// closure maps is replaced. Codes: 0; FEATBASE_ERR_no_parms when the source has none.
int CMCP_copy_subobject(OM_object_t* new_parms, Vorn::CMCP_closure* closure);
// Copies a feature: new record with the source's type, subtype and versions,
// then the family's copy callback (the generic copy when none). On failure
// the new record is deleted and 671254 returned.
int CMCP_copy_feature(Vorn::FEATURE_RECORD* source, Vorn::CMCP_closure* closure, Vorn::FEATURE_RECORD** copy);
// Copies one model entity (a datum component, a coordinate system, an xform)
// into the work part: the copy keeps the entity's data and definition, the
// definition's references mapped by the closure, and the closure maps the
// entity to it. An entity the map already has is answered with its copy.
// Codes: 0 with *copy set; FEATBASE_ERR_bad_argument for no closure or an
// object that is no entity (nothing made).
int CMCP_copy_object(Vorn::CMCP_closure* closure, tag_t object, tag_t* copy);
// Replaces every reference of the object's attributes found in the map.
int CMCP_replace_parents(OM_object_t* object, Vorn::OM_tag_map* map);
void CMCP_register_paste_failed_feature(int position, Vorn::FEATURE_RECORD* source, Vorn::FEATURE_RECORD* copy,
                                        int code);
int CMCP_ask_paste_failure_count(void);
logical CMCP_ask_object_pick_point(tag_t old_object, tag_t new_object, double point[3], int* side, int* flag);

void CMCP_init_cmcp_parent_select(CMCP_parent_select_c* entry);
void CMCP_init_cmcp_parent_select_array(CMCP_parent_select_c* entries, int count);
void CMCP_copy_cmcp_parent_select(CMCP_parent_select_c* destination, const CMCP_parent_select_c* source);
// Frees what the entry owns (its triples).
void CMCP_free_cmcp_parent_select(CMCP_parent_select_c* entry);
// Frees the entries' contents and the array block itself.
void CMCP_free_cmcp_parent_select_array(CMCP_parent_select_c* entries, int count);

// The user-interface parents of a feature: its family's own query when it
// registered one, else the generic one. The array is the caller's
// (CMCP_free_cmcp_parent_select_array). Returns the query's code.
int FREC_ask_ui_parents(Vorn::FEATURE_RECORD* record, CMCP_parent_select_c** parents, int* count);
// The core's parents of a record with their names: every live object its
// parameters reference (owned sub-objects walked), each once, in attribute
// order, named by the attribute that first holds it, its words capitalised
// ("base_plane" reads "Base Plane"). The tags and names (each name and the
// array SM_free'd) are the caller's, as is *set (a new tag set of the
// parents; may be null). Codes: 0; FEATBASE_ERR_bad_argument (no outputs);
// FEATBASE_ERR_no_record.
int CMCP_ask_parent_of_frec(Vorn::FEATURE_RECORD* record, int* count, tag_t** parents, char*** names,
                            Vorn::OM::Set** set);
// Fills the entry's tag, filter triple and selection words from the object's kind.
void CMCP_ask_triple_of_tag(tag_t tag, CMCP_parent_select_c* entry);

}  // extern "C"
