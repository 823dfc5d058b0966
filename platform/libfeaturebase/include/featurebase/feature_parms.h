#pragma once
// Base class of every feature's parameter object: a persistent sub-object
// owned by its feature record.

#include <vector>

#include "featurebase/types.h"
#include "foundry/om.h"

namespace Vorn {

extern int FEATURE_PARMSClassId;

// Answer of is_delayable: whether the feature's update may wait for the
// delayed inter-part update.
enum UpdateDelayedResult : int {
  UpdateDelayedResult_NotDelayable = 0,
  UpdateDelayedResult_Delayable = 1,
};

// An object of a part that is not loaded, and the rule by which a reference
// to it finds its object when that part loads. Parts load whole and have no
// revisions here, so the object manager's default is the only rule.
class Stub;
enum StubResolveRule : int {
  StubResolveRule_Default = 0,
};

class CM_STUB_PARMS;
class BREF;
class PEM_ls;
class HELPDIR;

class FEATURE_PARMS : public OM::SubObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName();
  static OM::AttributeId direction_referenceAttId;

  // Help directions of the feature (featurebase/help_direction.h), owned:
  // which side of a face counts as positive, the first one the feature's
  // side arrow. Features give the entries meaning by their flags.
  OM::PointerVla* direction_reference;
  int ask_direction_reference_count() const;
  // The entry at the index, null beyond the array or for an empty slot.
  HELPDIR* ask_direction_reference(int index = 0) const;
  // Stores the help direction at the index (the array grows to hold it) and
  // deletes the one it replaces; null empties the slot. Logged.
  void set_direction_reference(int index, HELPDIR* direction);

  // Face-label tables (featurebase/fref_label.h) held in the attribute the
  // derived class passes: the entries (a new SM_alloc array, the entries
  // the table's), the whole table replaced, one slot set (the table grows to
  // hold it; null empties it) and one entry removed. An entry the table no
  // longer holds is deleted; objects of other classes are not taken. Logged.
  int GetLabelTableDo(OM::AttributeId table, int* count, OM::Object*** labels);
  void SetLabelTableDo(OM::AttributeId table, int count, OM::Object** labels);
  void SetOneLabelDo(OM::AttributeId table, int index, OM::Object* label);
  void RemoveLabelDo(OM::AttributeId table, int index);

  // Prefix of the feature's name; a persistent copy the caller owns.
  virtual char* ask_name_prefix();
  // Journal class name; a copy the caller frees.
  virtual char* ask_journal_class_name();
  virtual void ask_icon(const char** icon);
  virtual void ask_category(int* category);
  virtual bool CanFeatureBeEdited();
  virtual bool CanFeatureBeDeleted();
  virtual void CanFeatureBePatterned(ModlFeature::PatternSupportModes& modes) const;
  // Appends the parents that the instances of a pattern of the feature may
  // reuse (featurebase/pattern_support.h); the base appends none.
  virtual void AskPatternReusableParents(std::vector<PatternDataReuse>& parents) const;
  virtual bool AllowEditInNoHistory();
  // Adds the feature's entries to the labelling scheme the caller hands in;
  // the base adds none. Codes: 0 or the scheme's code.
  virtual int ask_labeling_scheme(PEM_ls** scheme);
  // Whether any referenced object lies in another part.
  virtual bool DetectIpReferences() const;
  // Rule-language attributes: derived classes list theirs, then call the base,
  // which appends the generic ones to the same arrays (caller frees both).
  virtual void ask_kbe_attributes(int* count, unsigned int** tokens, int** kinds);
  virtual int ask_kbe_attribute_value(unsigned int token, OM::Object* value);
  virtual int set_kbe_attribute_value(unsigned int token, OM::Object* value);
  // Rule-language class name of the feature's instances (a constant; null
  // for none) and the link between the owning record and an instance (null
  // for none).
  virtual const char* ask_kbe_class_name();
  virtual OM::Object* create_klink(OM::Object* instance);
  // Carries data over from the parameters of another feature record.
  virtual void convert_parms(FEATURE_PARMS* from, FEATURE_RECORD* fromRecord, FEATURE_RECORD* toRecord);
  // History-free conversion. SetNoHistory runs RemoveParameters and answers
  // false; the base RemoveParameters drops the parameters' references to
  // feature references and records, so the feature keeps its result but
  // follows no parent. Other objects it refers to (transforms, expressions)
  // stay.
  virtual bool SetNoHistory();
  virtual void RemoveParameters();

  // Linked (extracted) features: the link's state, sources and transforms.
  // The base answers for a feature that is no extraction: no link state is
  // kept, the sets are new and empty (the caller deletes them), and the dumb
  // state is the got-dumb state of the owning record's body entity, which
  // make_extract_dumb sets.
  virtual bool is_extraction();
  virtual bool is_extract_dumb();
  virtual void make_extract_dumb();
  virtual OM::Set* ask_extract_sources();
  virtual OM::Set* ask_extract_xforms();
  virtual bool is_link_invalid();
  virtual void set_link_invalid(bool invalid);
  virtual bool is_link_dormant();
  virtual void set_link_dormant(bool dormant);
  // 0 unknown, 1 up to date, 2 out of date.
  virtual int get_link_update_state();
  virtual void set_link_update_state(int state);
  virtual bool is_link_legacy_for_update();
  virtual void make_link_not_legacy_for_update();
  virtual void acknowledge_extract_is_dumb();
  virtual bool is_extract_acknowledged_dumb();
  // Clears *reason (when given), then answers whether the link is inactive.
  virtual bool is_extract_inactive(int* reason);
  virtual void acknowledge_extract_inactive();
  virtual bool is_extract_acknowledged_inactive();
  virtual void SetIpTethraLinkOnTheFly(bool on);
  virtual bool IsIpTethraLinkOnTheFly();
  // True when the link's source is among deleted; it then joins broken.
  virtual bool detect_broken_link(OM::Set* deleted, OM::Set* broken);
  // Delayed inter-part update: the base may wait (no inter-part link) and
  // is never to be undeferred.
  virtual UpdateDelayedResult is_delayable(bool immediate);
  virtual bool can_undefer();
  // Part names of the inter-part parents: the base keeps none (0, null).
  virtual void set_ip_parent_partnames();
  virtual int ask_ip_parent_partnames(char*** names);
  virtual StubResolveRule ask_stubref_resolve_rule(const OM::AttributeId& attribute, int index, Stub* stub);
  // The assembly-context reference of the link's transform.
  virtual void on_reference_of_assembly_context_being_deleted(void* reference);
  virtual bool was_reference_of_assembly_context_deleted_for_object(tag_t object);
  // Before the feature comes back from suppression; 1 when done.
  virtual OM::UpdateResult unsuppress(int reason);
  // Whether the feature makes curves: the base makes none.
  virtual bool is_curve_frec();
  // Whether a parent the delete-stub parameters name has been deleted; false
  // without stub parameters.
  virtual bool has_deleted_parents(CM_STUB_PARMS* stub);
  // The feature's distance tolerance (part units) into *out: the base keeps
  // none and answers false. update_distance_tolerance gives the feature a new
  // one: the base has none to change and answers false.
  virtual bool ask_distance_tolerance_if_exists(double* out);
  virtual bool update_distance_tolerance(double value);
  // Features that absorb tool bodies (a meta feature): whether this one does,
  // its tool body references as a new array the caller frees (SM_free; null
  // when there are none) with their count, and the removal of the given ones
  // (true when any was removed). The base absorbs none: false, 0 and false.
  virtual bool is_a_meta_feature();
  virtual int ask_tool_brefs_of_meta_frec(BREF*** brefs);
  virtual bool remove_tool_brefs_of_meta(int count, BREF** brefs);

  ~FEATURE_PARMS() override;

 protected:
  FEATURE_PARMS(int memoryType, void* context);

 private:
  friend struct FeatureBaseRegistration;
  static OM::Object* CreateFEATURE_PARMSCallback(void* memory, int memoryType, void* context);
  static size_t SizeCallback(void* context);
};

}  // namespace Vorn
