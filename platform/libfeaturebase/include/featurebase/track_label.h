#pragma once
// Track label tables: how a feature labels its outputs by where they came
// from. A table is an ordered list of targets (label order); a target names
// one output (a curve, or a kernel face or edge), carries a label and the
// originations the output came from; an origination is a set of sources
// (tags or integers, in source groups). A labeling manager matches the targets
// of a new table against the previous table by their originations (never by
// position): a matched target keeps the previous label, any other gets a new
// one; the previous table then takes over the new table's labelled targets.
//
// Tables, targets, originations and sources are persistent sub-objects: saved
// and read back with their owner (a feature's parameters, attribute
// curve_track_label_table), and rolled back with it.

#include <vector>

#include "foundry/containers.h"
#include "foundry/om.h"

namespace Vorn {

extern int TRACK_source_entityClassId;
extern int TRACK_tag_source_entityClassId;
extern int TRACK_int_source_entityClassId;
extern int TRACK_originationClassId;
extern int TRACK_target_entityClassId;
extern int TRACK_curve_target_entityClassId;
extern int TRACK_topol_target_entityClassId;
extern int TRACK_label_tableClassId;
extern int TRACK_match_makerClassId;

// One source of an origination (abstract): its group (0..2).
class TRACK_source_entity : public OM::SubObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::TRACK_source_entity"; }
  static OM::AttributeId groupAttId;
  static size_t Size(void*) { return sizeof(TRACK_source_entity); }

  int Group() const;
  void SetGroup(int group);

  int group = 0;

 protected:
  TRACK_source_entity(int memoryType, void* context) : SubObject(memoryType, context) {}
};

class TRACK_tag_source_entity : public TRACK_source_entity {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::TRACK_tag_source_entity"; }
  static OM::AttributeId sourceAttId;
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(TRACK_tag_source_entity); }

  tag_t Source() const;
  void SetSource(tag_t source);

  tag_t source = 0;

 protected:
  TRACK_tag_source_entity(int memoryType, void* context) : TRACK_source_entity(memoryType, context) {}
};

class TRACK_tag_source_entityFactory {
 public:
  // A new tag source (group 0).
  static TRACK_tag_source_entity* object(tag_t source);
  // A new tag source holding the tag of a reference attribute of the holder
  // (parts load whole here, so the reference is never an unloaded stub).
  static TRACK_tag_source_entity* object(const OM_object_t* holder, OM::AttributeId attribute);
};

class TRACK_int_source_entity : public TRACK_source_entity {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::TRACK_int_source_entity"; }
  static OM::AttributeId valueAttId;
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(TRACK_int_source_entity); }

  int Value() const;
  void SetValue(int value);

  int value = 0;

 protected:
  TRACK_int_source_entity(int memoryType, void* context) : TRACK_source_entity(memoryType, context) {}
};

// Where an output came from: its sources, in the order added.
class TRACK_origination : public OM::SubObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::TRACK_origination"; }
  static OM::AttributeId indexAttId, sourcesAttId;
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(TRACK_origination); }

  // Appends a source; the integer and tag forms make the source.
  void AddSource(TRACK_source_entity* source);
  TRACK_int_source_entity* AddIntSource(int value, int group = 0);
  TRACK_tag_source_entity* AddTagSource(tag_t source, int group = 0);
  int Index() const;
  void SetIndex(int index);
  // The sources of a group (-1: every group), in the order added.
  std::vector<TRACK_source_entity*> Sources(int group = -1) const;
  // The tags of the tag sources of a group (-1: every group).
  std::vector<tag_t> SourceTags(int group = -1) const;
  // The same sources (kind, group and value), whatever their order.
  bool SameAs(const TRACK_origination* other) const;

  int index = 0;
  OM::PointerVla* sources = nullptr;

 protected:
  TRACK_origination(int memoryType, void* context) : SubObject(memoryType, context) {}
};

// One labelled output (abstract): its label (0 until labelled), its
// originations, and whether a merge of outputs leaves it out.
class TRACK_target_entity : public OM::SubObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::TRACK_target_entity"; }
  static OM::AttributeId labelAttId, originationsAttId, mergeExcludedAttId, matchedAttId;
  static size_t Size(void*) { return sizeof(TRACK_target_entity); }

  int Label() const;
  void SetLabel(int label);
  void AddOrigination(TRACK_origination* origination);
  int OriginationCount() const;
  TRACK_origination* Origination(int i) const;
  bool IsExcludedFromMerge() const;
  void SetExcludedFromMerge(bool excluded);
  // Set by a labelling run when the target kept a previous label; cleared by
  // the table's PrepareForMatching. Not saved.
  bool IsMatched() const;
  void SetMatched(bool matched);
  // The output as a tag (curve targets) or kernel entity (topology targets).
  virtual tag_t OutputTag() const { return 0; }
  virtual int OutputKernelEntity() const { return 0; }
  // The output still exists.
  virtual bool OutputAlive() const = 0;

  int label = 0;
  OM::PointerVla* originations = nullptr;
  logical mergeExcluded = false;
  logical matched = false;

 protected:
  TRACK_target_entity(int memoryType, void* context) : SubObject(memoryType, context) {}
};

class TRACK_curve_target_entity : public TRACK_target_entity {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::TRACK_curve_target_entity"; }
  static OM::AttributeId curveAttId;
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(TRACK_curve_target_entity); }

  tag_t Entity() const;
  void SetEntity(tag_t curve);
  tag_t OutputTag() const override { return Entity(); }
  bool OutputAlive() const override;

  tag_t curve = 0;

 protected:
  TRACK_curve_target_entity(int memoryType, void* context) : TRACK_target_entity(memoryType, context) {}
};

class TRACK_curve_target_entityFactory {
 public:
  // A new target for the curve, holding the origination when one is given.
  static TRACK_curve_target_entity* object(tag_t curve, TRACK_origination* origination);
};

class TRACK_topol_target_entity : public TRACK_target_entity {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::TRACK_topol_target_entity"; }
  static OM::AttributeId entityAttId;
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(TRACK_topol_target_entity); }

  int Entity() const;
  void SetEntity(int kernelEntity);
  int OutputKernelEntity() const override { return Entity(); }
  // A kernel face or edge is held by its number: alive while non-zero.
  bool OutputAlive() const override { return Entity() != 0; }

  int entity = 0;

 protected:
  TRACK_topol_target_entity(int memoryType, void* context) : TRACK_target_entity(memoryType, context) {}
};

class TRACK_topol_target_entityFactory {
 public:
  static TRACK_topol_target_entity* object(int kernelEntity, TRACK_origination* origination);
};

// The table: targets in label order, the next free label, the match order
// setting.
class TRACK_label_table : public OM::SubObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::TRACK_label_table"; }
  static OM::AttributeId targetsAttId, nextLabelAttId, loosenMatchOrderAttId;
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(TRACK_label_table); }

  int Count() const;
  TRACK_target_entity* Target(int i) const;  // null outside the table
  std::vector<TRACK_target_entity*> Targets() const;
  void Append(TRACK_target_entity* target);
  // Deletes target i (out of range raises).
  void RemoveTarget(int i);
  // Deletes every target of this table and takes over the other's targets
  // (with their labels) and its next label; the other is left empty.
  void TakeOverLabels(TRACK_label_table* other);
  // Clears the match marks of every target before a labelling run.
  void PrepareForMatching();
  // Removes the targets whose output is gone and the originations without a
  // source; answers how many targets went.
  int cleanup_tracking_data();
  // Removes the targets whose output is in the deleted set, then cleans up;
  // answers how many targets went.
  int ProcessDeleteLinks(const OM::Set* deleted);
  // Without it, ambiguous candidates pair in table order; with it, a
  // candidate with the same output is taken first.
  void SetLoosenMatchOrderFlag(bool loosen);
  bool LoosenMatchOrder() const;
  int NextLabel() const;
  void SetNextLabel(int next);

  OM::PointerVla* targets = nullptr;
  int nextLabel = 1;
  logical loosenMatchOrder = false;

 protected:
  TRACK_label_table(int memoryType, void* context) : SubObject(memoryType, context) {}
};

// The matching rule of a labelling run: targets match when they share an
// origination; made new for each run (OM_create_object(TRACK_match_makerClassId)).
class TRACK_match_maker : public OM::SubObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::TRACK_match_maker"; }
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(TRACK_match_maker); }

  // 2: the same originations; 1: at least one origination in common; 0: none.
  virtual int Match(const TRACK_target_entity* previous, const TRACK_target_entity* fresh) const;

 protected:
  TRACK_match_maker(int memoryType, void* context) : SubObject(memoryType, context) {}
};

// One labelling run; deleted after use (the tables and match maker stay the
// caller's).
class TRACK_labeling_manager {
 public:
  TRACK_labeling_manager(TRACK_label_table* fresh, TRACK_label_table* previous, TRACK_match_maker* matcher);
  // A match is made only when the pair is each other's only candidate.
  void SetExactMatchForOneToOneTarget(bool exact) { m_exact = exact; }
  // Labels the new table's targets for the record: matched targets take the
  // previous label, others a new one from the counter (the tables' next label
  // when null), which is advanced. Answers how many targets were matched.
  int Run(OM_object_t* record, int* labelCounter = nullptr);

 private:
  TRACK_label_table* m_fresh;
  TRACK_label_table* m_previous;
  TRACK_match_maker* m_matcher;
  bool m_exact = false;
};

class TRACK_labeling_managerFactory {
 public:
  static TRACK_labeling_manager* object(TRACK_label_table* fresh, TRACK_label_table* previous,
                                        TRACK_match_maker* matcher);
};

}  // namespace Vorn
