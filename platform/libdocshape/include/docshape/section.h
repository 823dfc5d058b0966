#pragma once
// Sections, loops and collectors of a part.
//
// A section holds input objects (edge references, face references standing
// for their face's outer loop, curve entities) and three tolerances in part
// units (distance, chaining, angle in degrees). Evaluated, its inputs chain
// into loops: each loop an ordered list of members, every member one curve of
// an input run forwards or reversed, closed or open. The output curves of a
// section are its members in loop order; an output curve is named by the
// input object it came from. Loops are sub-objects the section owns;
// they are rebuilt whenever the section is evaluated or its inputs change,
// are never written, and a part read from a file evaluates its sections on
// first use.
//
// A collector holds face references (or body entities standing for all
// their faces) and selection rules, and evaluates to the objects they
// select: its inputs first, then each rule's objects in rule order. A rule
// is a sub-object the collector owns, written with it and logged for undo.
// Rules: face list (kind 13: face references, or face display entities
// standing for their reference), faces of a body (kind 17: the references
// of the body's faces as it stands, the references the rule was made over
// when the body resolves to none), edge list (kind 0: edge references),
// curve list (kind 28: curve entities).

#include <vector>

#include "document/rm.h"
#include "featurebase/feature_record.h"
#include "foundry/om.h"

enum DOCSHAPE_section_error_e {
  DOCSHAPE_ERR_input_gone = 1706002,  // an input no longer resolves to geometry
  DOCSHAPE_ERR_bad_input = 1706003,   // an object a section or collector cannot hold
  DOCSHAPE_ERR_no_faces = 1706004,    // a collector without faces where faces are needed
};

namespace Vorn {

class FACE_REFERENCE;
extern int SC_sectionClassId, SC_loopClassId, SC_collectorClassId;
extern int SC_ruleClassId, SC_FACEClassId, SC_EDGEClassId, SC_CURVEClassId;

class SC_loop : public OM::SubObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::SC_loop"; }
  static OM::AttributeId inputsAttId, subsAttId, reversedAttId, closedAttId;

  int Count() const;
  tag_t Input(int i) const;  // the input object of member i
  int Sub(int i) const;      // which curve of that input (the edge of a face's loop)
  bool IsReversed(int i) const;
  bool IsClosed() const { return closed != 0; }

  // Joints where the loop is not position continuous (g0) or not tangent
  // continuous (g1) within the tolerances (part units, degrees), the closing
  // joint of a closed loop included. entities: caller-freed array of the
  // input of the member after each such joint. Codes: 0; a code when a
  // member no longer resolves (nothing written).
  int find_discontinuities(double distance_tol, double angle_tol, bool g0, bool g1, int* count, tag_t** entities);
  // Every inner joint (not the closing one) is tangent continuous.
  bool CheckInternalG1Continuity(double angle_tol);

  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(SC_loop); }

  OM::TagVla* inputs = nullptr;
  OM::ValueVla* subs = nullptr;
  OM::ValueVla* reversed = nullptr;
  logical closed = 0;

 protected:
  SC_loop(int memoryType, void* context) : SubObject(memoryType, context) {}
};

// Sections and collectors are entity records of type 113 (subtype 1 and 2).
class SC_section : public RM_entity {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::SC_section"; }
  static OM::AttributeId inputsAttId, distanceAttId, chainingAttId, angleAttId, loopStartAttId, loopsAttId,
      evaluatedAttId, seedAttId, hasSeedAttId, reversedAttId, keepDirectionsAttId;

  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(SC_section); }

  // The point the section was picked at, when it has one; clear drops it
  // (logged). False, the point untouched, without one.
  bool GetSeedPoint(double point[3], bool clear);
  // Sets the seed point (logged); null drops it.
  void SetSeedPoint(const double point[3]);
  // Whether the chains keep every input's own direction (logged): a curve
  // joins a chain only where it runs on from it, never turned round; the
  // others start chains of their own. Off in a new section.
  void SetKeepDirections(bool keep);
  bool GetKeepDirections() const { return keepDirections != 0; }

  double distance = 0.0;
  double chaining = 0.0;
  double angle = 0.0;
  OM::TagVla* inputs = nullptr;
  OM::PointerVla* loops = nullptr;  // transient, owned SC_loop objects
  tag_t loopStart = 0;              // input at which a closed loop starts, 0 none
  logical evaluated = 0;            // transient
  double seed[3] = {0.0, 0.0, 0.0};
  logical hasSeed = 0;
  logical reversed = 0;  // loops run against the order their inputs chain in
  logical keepDirections = 0;

 protected:
  SC_section(int memoryType, void* context) : RM_entity(memoryType, context) {}
};

// A selection rule: its kind, the body of a body rule, its input objects.
class SC_rule : public OM::SubObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::SC_rule"; }
  static OM::AttributeId kindAttId, bodyAttId, inputsAttId;

  int Kind() const { return kind; }
  tag_t Body() const { return body; }
  int Count() const;
  tag_t Input(int i) const;
  // Appends the objects the rule selects now, in input order, leaving out
  // those already there. False when an input (or a body rule's body and
  // every input) resolves to nothing; the others are appended.
  bool Evaluate(std::vector<tag_t>* objects) const;

  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(SC_rule); }

  int kind = 0;
  tag_t body = 0;
  OM::TagVla* inputs = nullptr;

 protected:
  SC_rule(int memoryType, void* context) : SubObject(memoryType, context) {}
};

class SC_FACE : public SC_rule {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::SC_FACE"; }
  static constexpr int kFaceList = 13, kBodyFaces = 17;
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(SC_FACE); }

 protected:
  SC_FACE(int memoryType, void* context) : SC_rule(memoryType, context) {}
};

class SC_EDGE : public SC_rule {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::SC_EDGE"; }
  static constexpr int kEdgeList = 0;
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(SC_EDGE); }

 protected:
  SC_EDGE(int memoryType, void* context) : SC_rule(memoryType, context) {}
};

class SC_CURVE : public SC_rule {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::SC_CURVE"; }
  static constexpr int kCurveList = 28;
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(SC_CURVE); }

 protected:
  SC_CURVE(int memoryType, void* context) : SC_rule(memoryType, context) {}
};

class SC_collector : public RM_entity {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::SC_collector"; }
  static OM::AttributeId inputsAttId, rulesAttId;

  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(SC_collector); }

  OM::TagVla* inputs = nullptr;
  OM::PointerVla* rules = nullptr;  // owned SC_rule objects

 protected:
  SC_collector(int memoryType, void* context) : RM_entity(memoryType, context) {}
};

// Sections are made in a part with their tolerances: distance, chaining and
// angle, in that order.
class SC_sectionFactory {
 public:
  static SC_section* object(tag_t part, double distance, double chaining, double angle);
};

// The owner of a collector from rules is a part, or an object of one (a
// feature record, a display entity) naming its part. The collector takes
// the rules over (a rule already held by a collector is refused); null,
// nothing made, for no part, a null or held rule.
class SC_collectorFactory {
 public:
  static SC_collector* object(tag_t part);
  static SC_collector* from_rules(tag_t owner, int count, SC_rule* const* rules);
};

// Inputs of a rule: a count and the tags (not taken over).
struct OZ_SC_input_data_s {
  int count = 0;
  const tag_t* tags = nullptr;
};

// Rules are made free, to be given to a collector. sc_face, sc_edge and
// sc_curve evaluate the rule at once and answer null when an input selects
// nothing; sc_face_wo_update makes it without evaluating it. Null as well
// for another kind, a negative count or a null tag.
class SC_FACEFactory {
 public:
  static SC_FACE* sc_face(int kind, const OZ_SC_input_data_s& data);
  static SC_FACE* sc_face_wo_update(int kind, tag_t body, int count, const tag_t* tags);
};
class SC_EDGEFactory {
 public:
  static SC_EDGE* sc_edge(int kind, const OZ_SC_input_data_s& data);
};
class SC_CURVEFactory {
 public:
  static SC_CURVE* sc_curve(int kind, const OZ_SC_input_data_s& data);
};

}  // namespace Vorn

extern "C" {

// Sections. Inputs: edge references, face references and curve entities
// (lines, arcs, conics, splines); DOCSHAPE_ERR_bad_input for anything else
// (nothing changed). Changing the
// inputs drops the loops; the next query evaluates again.
int SC_section_add_input(Vorn::SC_section* section, tag_t input);
int SC_section_set_inputs(Vorn::SC_section* section, int count, const tag_t* inputs);
int SC_section_ask_inputs(Vorn::SC_section* section, int* count, tag_t** inputs);  // caller frees
void SC_section_ask_tolerances(Vorn::SC_section* section, double* distance, double* chaining, double* angle);
void SC_section_set_tolerances(Vorn::SC_section* section, double distance, double chaining, double angle);
// Chains the inputs into loops again. Codes: 0; DOCSHAPE_ERR_input_gone when
// an input resolves to nothing (the loops then hold what resolves).
int SC_section_evaluate(Vorn::SC_section* section);
// The loops, evaluating first when the section has not been evaluated;
// the array (of objects the section owns) is the caller's to free.
int SC_section_ask_loops(Vorn::SC_section* section, int* count, Vorn::SC_loop*** loops);
// The inputs that no longer resolve to curves (caller frees). Codes: 0;
// DOCSHAPE_ERR_bad_input for no section.
int SC_section_ask_unresolved_inputs(Vorn::SC_section* section, int* count, tag_t** inputs);
int SC_section_ask_num_loops(Vorn::SC_section* section);
// Output curves in loop order: the input object of each member and whether
// it runs reversed; arrays the caller frees (either may be null).
int SC_section_ask_output_curves(Vorn::SC_section* section, int* count, tag_t** curves, logical** reversed);
// The section's result for a builder that holds it: evaluated afresh from
// its inputs as they stand (an input that no longer resolves drops out, a
// face whose loop changed gives the members it has now), *has_output
// whether any member came, and the output curves as
// SC_section_ask_output_curves gives them (caller frees). Codes: 0;
// DOCSHAPE_ERR_bad_input for no section.
int SC_section_ask_builder_result(Vorn::SC_section* section, logical* has_output, int* count, tag_t** curves);
// Turns the section round (logged): every loop runs the other way, its
// members in reverse order and each against its former direction; a closed
// loop keeps its start. Reversing twice restores it. Codes: 0;
// DOCSHAPE_ERR_bad_input for no section.
int SC_section_reverse(Vorn::SC_section* section);
logical SC_section_is_reversed(const Vorn::SC_section* section);
logical SC_section_is_empty(Vorn::SC_section* section);
// The inputs, the feature records whose faces and edges they name, into the set.
void SC_section_ask_parents(Vorn::SC_section* section, Vorn::OM::Set* parents);
// Drops inputs that are in the set of deleted objects (when deleting is set);
// a section left without inputs goes into the set itself.
void SC_section_process_delete_links(Vorn::SC_section* section, bool deleting, Vorn::OM::Set* deleted);
// Restarts a closed loop at the member of that input; kept across
// evaluations. Codes: 0; DOCSHAPE_ERR_bad_input for an open loop or an
// entity that is not one of its inputs (nothing changed).
int SC_loop__set_start_of_closed_loop(Vorn::SC_loop* loop, tag_t entity);
logical SC_loop__is_used_in_reverse_direction(Vorn::SC_loop* loop, tag_t curve);
// Subtype of a section (1) or collector (2) entity; 0 for other tags.
int SC_ask_sc_class(tag_t tag);

// Collectors: face references, or solid body entities for all their faces.
int SC_collector_add_input(Vorn::SC_collector* collector, tag_t input);
// The inputs become the given ones, in order (logged). Codes: 0;
// DOCSHAPE_ERR_bad_input for an input that is neither (nothing changed).
int SC_collector_set_inputs(Vorn::SC_collector* collector, int count, const tag_t* inputs);
int SC_collector_ask_inputs(Vorn::SC_collector* collector, int* count, tag_t** inputs);  // caller frees
Vorn::SC_collector* SC_collectorFactory_object(tag_t part);
Vorn::SC_collector* SC_collectorFactory_from_rules(tag_t owner, int count, Vorn::SC_rule* const* rules);
Vorn::SC_FACE* SC_FACEFactory_sc_face_wo_update(int kind, tag_t body, int count, const tag_t* tags);
// The rules become the given ones, in order (logged): free rules are taken
// over, the collector's own may stay, the others it held are deleted; the
// inputs are kept. Codes: 0; DOCSHAPE_ERR_bad_input for no collector, a
// null, repeated or other collector's rule (nothing changed).
int SC_collector_set_rules(Vorn::SC_collector* collector, int count, Vorn::SC_rule* const* rules);
// The rules in order: an array of objects the collector owns, the caller's
// to free.
int SC_collector_ask_rules(Vorn::SC_collector* collector, int* count, Vorn::SC_rule*** rules);
// Evaluates the collector: its inputs as they stand, then the objects of
// each rule in order, each object once; array the caller frees. Codes: 0;
// DOCSHAPE_ERR_input_gone when a rule input selects nothing (the others are
// answered); DOCSHAPE_ERR_bad_input for no collector.
int SC_collector_ask_objects(Vorn::SC_collector* collector, int* count, tag_t** objects);
// Kernel faces of the inputs in input order, duplicates dropped; array the
// caller frees. Codes: 0; DOCSHAPE_ERR_input_gone when an input resolves to
// no face (the others are answered).
int SC_collector_ask_faces(Vorn::SC_collector* collector, int* count, int** faces);
// The face references the inputs evaluate to, in input order, duplicates
// dropped: a face reference as it is, a body entity the references of its
// faces (made when a face has none); array the caller frees. Codes: 0;
// DOCSHAPE_ERR_input_gone when a body input resolves to no face.
int SC_collector_ask_face_refs(Vorn::SC_collector* collector, int* count, Vorn::FACE_REFERENCE*** frefs);
logical SC_collector_is_empty(Vorn::SC_collector* collector);
void SC_collector_ask_parents(Vorn::SC_collector* collector, Vorn::OM::Set* parents);
void SC_collector_process_delete_links(Vorn::SC_collector* collector, bool deleting, Vorn::OM::Set* deleted);

// The curve framework's tolerances from the work part's modelling
// tolerances (kernel units).
void CSF_init_tolerances(void);

// The collector's imported entity: the face a selection made it stand for.
// Collectors here keep none, so *entity is 0 (callers take the collector's first face). The second
// argument is unused.
void SC_collector_get_imp_entity(Vorn::SC_collector* collector, void* unused, tag_t* entity);
}
