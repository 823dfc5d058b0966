#pragma once
// Section profiles: the stored input strings of a feature (CM_profile), the
// transient selection they are made from (CMP_profile_s), curve strings
// (CMP_STRING_s) and the run-time section record (CMP_RT_s).
//
// A profile holds curve references (gref: curve entities, kernel curves and
// edges, or edge and face references), the tags of its section builders
// (collectors), a flag word (CMP_PROFILE_reversed), alignment data, its
// joining tolerance and the feature record it is linked to. A profile is a
// persistent sub-object owned by a parameter object; every write is logged
// for undo.
//
// Lists handed out (CMP_ask_data) are libledger int lists of 32-bit
// identifiers (KI_list_int_c); the caller deletes them (KI_delist).

#include "featurebase/cmcp.h"
#include "featurebase/types.h"
#include "foundry/om.h"

namespace Vorn {

class EDGE_REFERENCE;
extern int CM_profileClassId;

class CM_profile : public OM::SubObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::CM_profile"; }
  static OM::AttributeId collectorsAttId, grefAttId, flagsAttId, align_indexAttId, align_parmsAttId,
      toleranceAttId, linked_recordAttId, link_statusAttId, gref_flowAttId;

  double tolerance;        // joining tolerance of the strings
  OM::TagVla* collectors;  // section builders
  OM::TagVla* gref;        // curve references, in string order
  OM::ValueVla* align_index;  // 1-based curve indices of the alignment points
  OM::ValueVla* align_parms;  // their parameters
  int flags;
  tag_t linked_record;  // feature record the profile is linked to, 0 none
  int link_status;      // last link status applied (CMP_op_link_status_t)
  OM::ValueVla* gref_flow;  // per curve reference: 1 when it runs against the profile's flow, else 0
                            // (empty: not stored)

  // 0 when every stored tag names a live object, else 1.
  virtual int check() const;

  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(CM_profile); }

 protected:
  CM_profile(int memoryType, void* context) : SubObject(memoryType, context) {}
};

}  // namespace Vorn

extern "C" {

enum { CMP_PROFILE_reversed = 0x02, CMP_PROFILE_open = 0x04 };

// Link status of CMP_fix_up_links.
typedef enum CMP_op_link_status_t {
  CMP_link_attach = 1,
  CMP_link_detach = 2,
  CMP_link_relink = 4,
} CMP_op_link_status_t;

enum CMP_error_e {
  CMP_ERR_no_strings = 670155,      // no string, or a string without curves
  CMP_ERR_not_a_curve = 670018,     // a member of a string has no curve
  CMP_ERR_not_connected = 670156,   // consecutive curves of a string do not meet
  CMP_ERR_no_profile = 670952,      // no profile
  CMP_ERR_no_section_service = 670953,  // section builders cannot be made here
};

// One curve string: 32 bytes. Arrays SM_alloc'd.
typedef struct CMP_STRING_s {
  int num_curves;
  int flags;        // CMP_STRING_* status bits
  tag_t* curves;
  int* directions;  // +1 or -1 per curve (may be null: all +1)
  void* reserved;
} CMP_STRING_s;

enum { CMP_STRING_reversed = 0x2, CMP_STRING_open = 0x4, CMP_STRING_planar = 0x8 };

// A list of curve strings as dialogs and automation calls hand them in.
typedef struct CMP_string_list_s {
  int num_strings;
  CMP_STRING_s* strings;
} CMP_string_list_s;

// Makes a list of n empty strings (each with room for room curves) / frees
// the list's strings and arrays (the record itself stays the caller's).
int CMP_create_string_list(int n, int room, CMP_string_list_s* list);
void CMP_free_string_list(CMP_string_list_s* list);

// Transient selection: strings with their status bits, alignment points.
typedef struct CMP_profile_s {
  int num_strings;
  CMP_STRING_s* strings;
  int num_align;
  int* align_index;
  double* align_parms;
  int created;  // 1 between CMP_create_cmp_profile and CMP_free_cmp_profile
} CMP_profile_s;

void CMP_reset_cmp_profile(CMP_profile_s* selection);
int CMP_create_cmp_profile(CMP_profile_s* selection);
void CMP_free_cmp_profile(CMP_profile_s* selection);

// Checks the strings and chains each into the selection: every member must
// have a curve, and consecutive curves must meet within tolerances[0] (the
// directions are chosen so that they do). mode, record, role, skin kind and
// option are accepted as callers pass them. *result 0, or CMP_ERR_no_strings,
// CMP_ERR_not_a_curve, CMP_ERR_not_connected (selection left empty).
void CMP_validate_strings(int mode, Vorn::FEATURE_RECORD* record, int role, int skin_kind, int option,
                          const CMP_string_list_s* strings, const double tolerances[3], CMP_profile_s* selection,
                          int* result);

// New profile of string number string_number (1-based) of the selection
// (reversed bit and alignment copied), joining tolerance tolerance; align and
// kind are accepted as callers pass them. Null for a selection without that
// string.
Vorn::CM_profile* CMP_set_cm_from_cmp(const CMP_profile_s* selection, int align, int kind,
                                      Vorn::FEATURE_RECORD* record, double tolerance, int string_number);
// Fills a selection with the tags as strings: a tag whose flag is non-zero
// (or every tag when flags is null) starts a string of its own, a tag
// flagged 0 joins the string before it. Codes: 0; CMP_ERR_no_strings (no
// tags); CMP_ERR_not_a_curve (a tag 0; the selection left empty).
int CMP_set_cmp_from_tags(int n, const tag_t* tags, const int* flags, CMP_profile_s* selection);

// Rules of CMP_get_eref_from_selected.
enum { CMP_RULE_face_edges = 22 };
// The edge references of what a rule selects from an object: rule 22, the
// edges of a solid face (the kernel's order). *erefs a new array (SM_free)
// of *count references. Codes: 0; CMP_ERR_not_a_curve for another rule or
// an object that is no face; a kernel code.
int CMP_get_eref_from_selected(int rule, tag_t face, int* count, Vorn::EDGE_REFERENCE*** erefs);

// Fills a created selection with the profile as one string. Codes: 0;
// CMP_ERR_no_profile.
int CMP_set_cmp_from_cm(CMP_profile_s* selection, const Vorn::CM_profile* profile);

// Deep copy (references, builders, flags, alignment, tolerance), not linked.
Vorn::CM_profile* CMP_copy_cm_profile(const Vorn::CM_profile* profile);

// Deletes the profile (null ignored); the caller has cleared the attribute
// that held it. flag and record are accepted as callers pass them. The
// _and_collectors form also queues the profile's section builders for
// deletion.
void CMP_delete_profile(int flag, Vorn::FEATURE_RECORD* record, Vorn::CM_profile* profile);
void CMP_delete_profile_and_collectors(int flag, Vorn::FEATURE_RECORD* record, Vorn::CM_profile* profile);

// Attaches (status 1 or 4) the profile to the record or detaches it (2);
// other statuses attach. A null profile or record is ignored.
void CMP_fix_up_links(int status, Vorn::FEATURE_RECORD* record, Vorn::CM_profile* profile);

// Hands the old profile's per-feature data to the new profiles and deletes
// the old profile (the caller has cleared the attribute that held it).
void CMP_swap_and_clean_snapshot(Vorn::FEATURE_RECORD* record, Vorn::CM_profile* old_profile, int count,
                                 Vorn::CM_profile* const* new_profiles);

// Appends one of the profile's internal lists to the int list *list (made
// when *list is 0). Kinds: 1 the curves; 3 and 4 the references that are
// model entities; 8 the entity identifiers of the features owning them; 9
// and 10 the edge references; 12 the face references; 14 the section
// builders. Other kinds add nothing. Returns 0, or CMP_ERR_no_profile.
int CMP_ask_data(int kind, const Vorn::CM_profile* profile, int* list);

// The direction of each of the profile's curves along its chain: +1 when it
// runs on from where the one before ends (the first: away from the second),
// else -1; a new array (SM_free) of *n entries. tolerance is accepted as
// callers pass it. Codes: 0; CMP_ERR_no_profile; CMP_ERR_not_a_curve.
int CMP_ask_gref_directions(const Vorn::CM_profile* profile, double tolerance, int* n, int** directions);
// One evaluator curve (the caller frees it, evcrvf) of the profile's curve
// references, each taken in its chain direction and joined end to end within
// tolerances[0] (part units); record and options (five integers) are accepted
// as callers pass them. Null with *error 1 when the profile has no curves, a
// member has no curve or two members do not meet; *error 0 otherwise.
struct OZ_CURVE_struct_s* CMP_cnvt_profile_2_ev_crv(Vorn::FEATURE_RECORD* record, Vorn::CM_profile* profile,
                                                    const int* options, const double* tolerances, int* error);
// The same directions for n curves given in chain order (n entries of
// directions). Codes: 0; CMP_ERR_no_strings; CMP_ERR_not_a_curve.
int CMP_ask_chain_directions(int n, const tag_t* curves, int* directions);
// The profile's sense: CMP_PROFILE_reversed from its flags, CMP_PROFILE_open
// when its chain's ends are farther apart than the tolerance (or it has no
// curve).
int CMP_ask_profile_sense(const Vorn::CM_profile* profile, double tolerance);
// The profile's direction: -1 when it runs reversed, else 1 (left as it was
// for no profile). Codes: 0; CMP_ERR_no_profile.
int CMP_ask_profile_direction(const Vorn::CM_profile* profile, int* direction);
// Start and end point of a curve reference of a profile (an edge
// reference through its curve snapshot for the record, else its edge).
// False (outputs untouched) when it has no curve.
logical CMP_ask_endpoints_of_gref(tag_t reference, Vorn::FEATURE_RECORD* record, double start[3], double end[3]);

// Puts the n curves in chain order from first (the first entry when first
// is none of them): each next curve is the one whose end lies nearest, within
// the tolerance, to where the chain has reached; curves that do not chain
// follow in their order. *direction (may be null) is 1 when the first curve
// runs along the chain, -1 when it runs against it. Codes: 0;
// CMP_ERR_no_strings; CMP_ERR_not_a_curve (curves unchanged).
int CMP_set_first_tag_and_ordered_cvs(int n, tag_t* curves, tag_t first, double tolerance, int* direction);

// Curves of a selection sorted into chains: each group the curves that meet
// end to end within the distance tolerance, in chain order, with their
// directions (+1 along the chain) and whether the chain closes. A datum
// plane or axis item has no curve to chain and makes a group of its own.
typedef struct CMP_sorted_group_s {
  int num_curves;
  tag_t* curves;    // SM_alloc'd
  int* directions;  // SM_alloc'd
  int closed;
} CMP_sorted_group_s;
typedef struct CMP_sorted_s {
  int num_groups;
  CMP_sorted_group_s* groups;  // SM_alloc'd
} CMP_sorted_s;
// Sorts the curves of every item of the selection (their curve snapshots for
// the record) into groups; reverse runs every chain the other way. data[0]
// (null: 1e-5) is the distance tolerance; type and kind are accepted as
// callers pass them. Codes: 0; CMP_ERR_no_strings (no strings);
// CMP_ERR_not_a_curve (an item without a curve that is no datum; nothing
// sorted).
int CMP_sort_profile_curves(bool reverse, int type, int kind, const CMP_profile_s* selection,
                            Vorn::FEATURE_RECORD* record, const double* data, CMP_sorted_s* sorted);
void CMP_free_sorted(CMP_sorted_s* sorted);
// The curves of one group: a new array (SM_free) of *n. Codes: 0;
// CMP_ERR_no_strings for no such group.
int CMP_ask_all_sorted_curves(const CMP_sorted_s* sorted, int group, int* n, tag_t** curves);
// Makes the selection one string of the group's curves and directions, open
// unless the group closes. Codes: 0; CMP_ERR_no_strings for no such group.
int CMP_create_profile_lists(const CMP_sorted_s* sorted, int group, CMP_profile_s* selection);

// The kernel edges of the profile's edge references that resolve, in
// reference order: a new array (SM_free) of *n. Codes: 0; CMP_ERR_no_profile.
int CMP_ask_profile_edges(const Vorn::CM_profile* profile, int* n, int** edges);

// The output of a section builder as the section service gives it: the
// input object of each member in loop order and whether it runs reversed
// (caller-freed arrays). Registered by the section service when it loads.
typedef int (*CMP_section_output_fn_t)(tag_t section, int* count, tag_t** curves, logical** reversed);
void CMP_register_section_output(CMP_section_output_fn_t output);
// (Re)builds *profile from a section builder: its curve references become the
// builder's output (logged), its joining tolerance tolerances[0] (null:
// unchanged); with *profile null a new profile holding the builder is made.
// The bounded-plane flag, the two further flags and the mode are accepted as
// callers pass them. Codes: 0; CMP_ERR_no_profile (no profile slot);
// CMP_ERR_no_section_service (no section service loaded); the service's code;
// CMP_ERR_no_strings for a builder without output (nothing changed).
int CMP_build_cm_profile_from_section_builder(tag_t section, bool bounded_plane, bool flag2,
                                              const double* tolerances, bool flag3, int mode,
                                              Vorn::CM_profile** profile);

// True when one of the n profiles (null entries skipped) has a section builder.
logical CMP_has_section_builder(int n, Vorn::CM_profile* const* profiles);
void CMP_ask_section_builder(const Vorn::CM_profile* profile, Vorn::OM::Set* set);
// Removes the section builder from the profile's builders (logged; nothing
// happens for a null profile, builder 0 or a builder the profile has not).
void CMP_remove_section_builder(Vorn::CM_profile* profile, tag_t builder);
void CMP_remove_collectors_from_cm_profile(Vorn::CM_profile* profile);
// Converts a profile without section builders into a section-based one.
// Section builders are objects of the section service, which is not built
// here: returns CMP_ERR_no_section_service and leaves the profile as it is
// (0 for a null profile or one that already has builders).
int CMP_cnvt_old_profile_by_add_section(Vorn::FEATURE_RECORD* record, Vorn::CM_profile* profile, double tolerance,
                                        double chaining, double angle);

// Moves a point section of the profile onto its point within the
// tolerances (distance, angle). Codes: 0; CMP_ERR_no_profile.
int CMP_adjust_profile_for_section_point(const double tolerances[2], Vorn::CM_profile* profile);

logical CMP_is_valid_cm_profile(const Vorn::CM_profile* profile);
// True when a reference or builder of the profile is in the set of deleted
// objects. flag is accepted as callers pass it.
logical CMP_process_delete_links(const Vorn::CM_profile* profile, logical flag, const Vorn::OM::Set* deleted);
// Drops the references and builders that are in the set.
void CMP_adjust_cm_profile(Vorn::CM_profile* profile, const Vorn::OM::Set* deleted);

// Appends one UI parent entry per section builder of the profile to
// *parents (grown with SM_realloc), labelled with the prefix and the builder's
// number. Codes: 0; CMP_ERR_no_profile (the list is left as it was).
int CMP_ask_section_ui_parents(const char* prefix, unsigned mode, logical flag, const Vorn::CM_profile* profile,
                               int i1, int i2, int i3, CMCP_parent_select_c** parents, int* count);

// A curve made by a composite-curve feature: no such features exist here.
logical CMP_is_cmp_cv_feature(tag_t curve);

// Splicing a curve into a profile: new_curve goes right after each place of
// old_curve in the curve references (nothing when old_curve is not there or
// new_curve already is). Disconnecting takes every place of curve out.
// *changed is set when the profile changed (left alone otherwise); every
// write is logged for undo. Both return 0.
int FREC_CURVES_connect_curves(Vorn::CM_profile* profile, tag_t new_curve, tag_t old_curve, bool* changed);
int FREC_CURVES_disconnect_curves(Vorn::CM_profile* profile, tag_t curve, bool* changed);

// Run-time section record: count strings, each its entities, direction and
// section builder; a copy of the tolerances; a snapshot flag. items points at
// storage, or at the record's own item for one string.
typedef struct CMP_RT_item_s {
  int num_entities;
  tag_t* entities;  // SM_alloc'd
  int direction;    // +1 or -1
  tag_t section;
} CMP_RT_item_s;

typedef struct CMP_RT_s {
  int count;
  CMP_RT_item_s* items;
  CMP_RT_item_s storage;
  double tolerances[2];
  int snapshot;
} CMP_RT_s;

// Check record of CMP_RT_check and CMP_RT_to_om: mode 0 any strings, 1 a
// closed string (or a point section), 2 as 1 with a feature; value the
// smallest number of entities a string must have.
typedef struct CMP_RT_check_s {
  int mode;
  int value;
} CMP_RT_check_s;

enum CMP_RT_error_e {
  CMP_RT_ERR_empty = 1000,     // string index + 1 times 1000 plus 0: no entities
  CMP_RT_ERR_open = 1001,      // plus 1: the string is not closed
  CMP_RT_ERR_too_few = 1002,   // plus 2: fewer entities than the check's value
};

// Empties the strings of rt (count kept, items at the record's own storage
// when count is 1).
void CMP_RT_init(CMP_RT_s* rt, int count);
void CMP_RT_free(CMP_RT_s* rt);
// Reads the count stored profiles into the strings. flag and record are
// accepted as callers pass them. Codes: 0; CMP_ERR_no_profile (strings freed).
int CMP_RT_from_om(CMP_RT_s* rt, logical flag, Vorn::CM_profile* const* profiles, Vorn::FEATURE_RECORD* record);
// Code of the first string that fails the check: (index + 1) * 1000 + reason.
int CMP_RT_check(const CMP_RT_s* rt, const CMP_RT_check_s* check);
// Stores every string as a profile (new profiles into profiles[0..count-1])
// after the check (null: none). Codes: 0; the check's code (nothing made).
int CMP_RT_to_om(const CMP_RT_s* rt, const CMP_RT_check_s* check, Vorn::FEATURE_RECORD* record,
                 Vorn::CM_profile** profiles);
// Updates a stored profile in place for a rule's entries, when they cannot
// be loaded as a string: its curve references become the entries in order
// (an edge's display entity by its edge reference, made when missing; an
// entry that is no live entity skipped) and it runs reversed for a negative
// direction. The record is accepted as callers pass it. Codes: 0;
// CMP_ERR_no_profile; CMP_ERR_no_strings when no entry is left (the profile
// unchanged).
int CMP_update_profile_for_klink(Vorn::FEATURE_RECORD* record, Vorn::CM_profile* profile, int n, const tag_t* entries,
                                 int direction);
// Curves of string i: a new array (SM_alloc'd) at *tags and their number;
// with a null tags only the count. flag is accepted as callers pass it.
void CMP_RT_ask_curves(const CMP_RT_s* rt, int string, int flag, int* n, tag_t** tags);


// --- run-time strings: planar normal, entity replacement, listing, blanking
// Normal of the plane of string i's curves (within the record's distance
// tolerance, the modelling tolerance when it holds none): 0; 1 no string or
// no curves; 2 the curves are not planar.
int CMP_RT_planar_normal(const CMP_RT_s* rt, int string, double normal[3]);
// String index's entities
// become the n tags given (a copy); record is accepted as callers pass it.
void CMP_RT_replace_rm_entities(CMP_RT_s* rt, int index, int n, const tag_t* tags, Vorn::FEATURE_RECORD* record);
// The entities of string i as held (no snapshots): a new SM_alloc'd array at
// *tags (none when empty) and their number; a null tags asks the count.
void CMP_RT_ask_rm_entities(const CMP_RT_s* rt, int string, logical flag, int* n, tag_t** tags);
// Blanks the entities of string i.
void CMP_RT_blank(const CMP_RT_s* rt, int string);
// Gives the record a curve snapshot of every edge reference among the
// entities of rt's strings and the references of the profile (either may be
// null) that has none yet, and sets rt's snapshot flag. Codes: 0; the first
// code of a snapshot that cannot be made (FEATBASE_ERR_no_edge).
int CMP_RT_add_snapshot_to_profile(CMP_RT_s* rt, Vorn::CM_profile* profile, Vorn::FEATURE_RECORD* record);
// Blanks the curves of the profile's references (an edge reference: its
// edge entity); null is ignored.
void FREC_CURVES_blank_profile(Vorn::CM_profile* profile);

// --- run-time strings: loading one string, listing every string, directions
// Makes rt one string of the given curves (null entries dropped) with their
// section and the two tolerances (distance, angle; null: the modelling
// ones); the string runs reversed when its first direction is -1 or it is
// flagged CMP_STRING_reversed. rt's earlier strings are freed (a caller's item
// block stays, its first item holding the string). Codes: 0;
// CMP_RT_ERR_empty (rt left empty) for a string without a curve.
int CMP_RT_from_string(CMP_RT_s* rt, const CMP_STRING_s* string, tag_t section, const double tolerances[2]);
// The entities of every string in string order: a new SM_alloc'd array at
// *tags (none when empty) and their number; a null tags asks the count.
void CMP_RT_ask_all_rm_entities(const CMP_RT_s* rt, int* n, tag_t** tags);
// Direction of string i: 1 as it runs, -1 reversed; 0 for no such string.
int CMP_RT_ask_direction(const CMP_RT_s* rt, int string);
// Sets the direction of string i (any negative value is -1, else 1).
void CMP_RT_set_direction(CMP_RT_s* rt, int string, int direction);

}  // extern "C"
