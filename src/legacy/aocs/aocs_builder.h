#pragma once
// The older build's builder of offset curves in faces: a face collector, a
// dialog list of section offsets and the options, kept both as the builder's
// own attributes and in the offset-in-face run record the engine computes
// from; previews as temporary display; the commit creates or edits the
// feature.

#include <vector>

#include "brenfold_export.h"
#include "curves/offset/ocf/ocf.h"
#include "featurebase/builders.h"
#include "foundry/om.h"
#include "foundry/types.h"

namespace Vorn {

class SC_collector;
class SC_section;
class EXP_expression;
class UICOMPJA_list;
class UICOMPJA_sdlist_section_item;

enum AOCS_builder_error_e {
  AOCS_ERR_invalid_input = 671634,  // no faces, an invalid section or a failed offset
};

BRENFOLD_API extern int AOCS_builderClassId;

class BRENFOLD_API AOCS_builder : public JAX_FEAT_BUILDER {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::AOCS_builder"; }
  static OM::AttributeId dist_toleranceAttId, ang_toleranceAttId, face_collectorAttId, strings_listAttId,
      appl_dataAttId, offset_methodAttId, trim_methodAttId, extend_methodAttId, cross_boundariesAttId,
      spanning_optionAttId, out_quintic_typeAttId, associative_outputAttId;

  // Reference data of one data set: the handle's base point and direction
  // and the section curve nearest the point.
  struct Reference {
    OCF_data_set_s* data_set = nullptr;
    double point[3] = {0, 0, 0};
    double vector[3] = {0, 0, 0};
    tag_t nearest_curve = NULL_TAG;
  };
  // Preview label of one offset.
  struct Preview {
    OCF_result_curves_s* offset = nullptr;
    int label = 0;
  };
  struct Side {
    std::vector<Reference> references;
    std::vector<Preview> previews;
  };

  virtual void destroy();
  virtual void cascade_destroy();
  // The owner's end of the builder: destroy.
  void dispose() override;
  ~AOCS_builder() override;
  // A newly allocated "Features.AOCSBuilder" (SM_free).
  char* ask_journal_class_name() override;
  // 0, or AOCS_ERR_invalid_input.
  int validate_nothrow() override;
  int commit_feature(FEATURE_RECORD** record) override;

  virtual void set_face_collector(SC_collector* collector);
  virtual SC_collector* get_face_collector();
  virtual void set_offset_strings_list(UICOMPJA_list* list);
  virtual UICOMPJA_list* get_offset_strings_list();
  virtual void set_offset_method(int method);
  virtual int get_offset_method();
  virtual void set_trim_method(int method);
  virtual void set_extend_method(int method);
  virtual void set_cross_boundaries_options(int option);
  virtual int get_cross_boundaries_options();
  virtual void set_spanning_option(int option);
  virtual int get_spanning_option();
  virtual void set_quintic_option(int option);
  virtual int get_quintic_option();
  virtual void set_dist_tolerance(double tolerance);
  virtual double get_dist_tolerance();
  virtual void set_ang_tolerance(double tolerance);
  virtual double get_ang_tolerance();
  virtual void set_associative_output(bool associative);
  virtual bool get_associative_output();
  virtual OCF_appl_data_s* get_appl_data();
  virtual int convert_frec_to_builder(FEATURE_RECORD* record);
  virtual void update_section_tolerances(unsigned int section);
  virtual void sync_section_data(unsigned int section);
  virtual void sync_offset_exp_data(unsigned int section, EXP_expression* expression);
  virtual void delete_offset(UICOMPJA_sdlist_section_item* item);
  virtual void compute_offset_pnt(UICOMPJA_sdlist_section_item* item, Math::Point3* point, Math::Vector3* vector);
  virtual void preview_single_offset(UICOMPJA_sdlist_section_item* item);
  virtual void erase_preview_of_section(unsigned int section);
  virtual void preview_all_of_section(unsigned int section);
  virtual void preview_all();
  virtual void delete_preview();
  virtual bool is_input_valid();
  virtual void update_appl_data_from_faces();
  virtual void flip_all_offsets_of_section(unsigned int section);
  virtual int get_flip_dir_of_sec(unsigned int section);
  virtual void flip_offset(UICOMPJA_sdlist_section_item* item);
  virtual double get_default_offset(UICOMPJA_sdlist_section_item* item);
  virtual bool is_item_valid(UICOMPJA_sdlist_section_item* item);
  virtual void update_appl_data_from_list();

  void InitCreate(FEATURE_RECORD* record);
  int GetTrimMethod() const { return trim_method; }
  void SetTrimMethod(int method);
  int GetExtendMethod() const { return extend_method; }
  void SetExtendMethod(int method);
  // Finds or adds the data set of the item's section and, with one, the
  // offset of its expression; a null item leaves both outputs untouched.
  void GetDataSetAndResultCurveForItem(UICOMPJA_sdlist_section_item* item, OCF_data_set_s** data_set,
                                       OCF_result_curves_s** offset);
  void SynchronizeCurveFlipDirection(UICOMPJA_sdlist_section_item* item, OCF_result_curves_s* offset);
  void implement_destroy();
  // The data set of the section in the record, added when there is none.
  OCF_data_set_s* FindOrAddDataSet(SC_section* section);
  // The reference data of a data set, added empty when there is none.
  Reference& ReferenceOf(OCF_data_set_s* data_set);
  // References and previews (made on first use).
  Side& side();

  // The reference data kept for a data set (null when none was computed).
  const Reference* AskReference(const OCF_data_set_s* data_set) const;
  // The preview label of an offset (0 when none is shown).
  int AskPreviewLabel(const OCF_result_curves_s* offset) const;

  static OM::Object* Create(void* memory, int memoryType, void* context);
  static size_t SizeCallback(void*);

  double dist_tolerance = 0.0;
  double ang_tolerance = 0.0;
  tag_t face_collector = NULL_TAG;
  tag_t strings_list = NULL_TAG;
  OCF_appl_data_s* appl_data = nullptr;
  int offset_method = 0;
  int trim_method = 0;
  int extend_method = 0;
  int cross_boundaries = 0;
  int spanning_option = 0;
  int out_quintic_type = 0;
  logical associative_output = false;

 protected:
  AOCS_builder(int memoryType, void* context) : JAX_FEAT_BUILDER(memoryType, context) {}

 private:
  Side* m_side = nullptr;  // references and previews, owned (not an attribute)
  friend struct AOCS_builderLayout;
};

class BRENFOLD_API AOCS_builderFactory {
 public:
  // A builder of a new feature (null) or of the given one, in the work part.
  static AOCS_builder* Create(FEATURE_RECORD* record);
};

}  // namespace Vorn
