#pragma once
// The older build's builder of a sketch standing on a path: the path, the
// orientation of the plane, its location along the path (arc length or
// percent) or a through point, the flips, the horizontal reference and the
// sketch's name. The placement lives in an owned datum-on-path UI services
// object; the commit hands the builder to the sketcher.

#include "brenfold_export.h"
#include "featurebase/builders.h"
#include "foundry/om.h"
#include "foundry/types.h"

namespace Vorn {

class SC_section;
class DOP_ui_services;
class PDATUM_csys_evaluator;

enum SOP_BUILDER_error_e {
  SOP_ERR_no_path = 1720048,          // "Path is not defined"
  SOP_ERR_empty_path = 1720049,       // "Path is empty"
  SOP_ERR_multiple_loops = 1720050,   // "Path contains multiple loops"
  SOP_ERR_not_tangent = 1720051,      // "The path is not tangent"
  SOP_ERR_no_vector = 1720052,        // "Orientation vector is not set"
  SOP_ERR_no_value = 1720053,         // "Value has not been set" (also a location off the path)
  SOP_ERR_zero_tangent = 1720054,     // "Cannot place plane. Right/Left tangent/normal is zero"
  SOP_ERR_not_orthonormal = 1720055,  // "Cannot place plane. Matrix is NOT orthonormal"
};

BRENFOLD_API extern int SOP_BUILDERClassId;

class BRENFOLD_API SOP_BUILDER : public JAX_FEAT_BUILDER {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::SOP_BUILDER"; }
  static OM::AttributeId ref_dirAttId, ui_serviceAttId, value_stringAttId, skt_nameAttId, vectorAttId,
      thru_pointAttId, value_typeAttId, hrefAttId, ref_flipAttId, normal_flipAttId;

  ~SOP_BUILDER() override;
  // A persistent copy of "SketchOnPathBuilder".
  char* ask_journal_class_name() override;
  virtual void destroy();
  virtual void cascade_destroy();
  void dispose() override;
  // The sketcher's code; *record the sketch's feature on success, else null.
  int commit_feature(FEATURE_RECORD** record) override;

  virtual void set_path(SC_section* path);
  virtual SC_section* ask_path();
  virtual void set_vector(tag_t vector);
  virtual tag_t ask_vector();
  virtual void set_orient_method(int method);
  virtual int ask_orient_method();
  virtual void set_thru_point(tag_t point);
  virtual tag_t ask_thru_point();
  virtual void set_value(const char* text);
  virtual double ask_value();
  virtual const char* ask_value_exp();
  virtual void set_value_type(int type);
  virtual int ask_value_type();
  virtual void flip_plane_normal();
  virtual void flip_horizontal_reference();
  virtual bool ask_normal_flip();
  virtual bool ask_horizontal_reference_flip();
  virtual tag_t ask_plane_tag();
  virtual void ask_axes(tag_t axes[4]);
  virtual void set_horizontal_reference(tag_t reference);
  virtual void set_ref_dir(const double direction[3]);
  virtual void ask_ref_dir(double direction[3]);
  virtual tag_t ask_horizontal_reference();
  virtual tag_t ask_point_on_path();
  virtual int ask_value_count();
  virtual void set_value_index(int index);
  virtual int ask_value_index();
  virtual DOP_ui_services* ask_dop_ui_services();
  // Raise the codes above.
  virtual void validate_path(SC_section* path);
  virtual void validate_data();
  virtual void evaluate_data();
  virtual double get_path_location(PDATUM_csys_evaluator* evaluator);
  virtual void check_vector_direction(PDATUM_csys_evaluator* evaluator, double location);
  virtual void set_sketch_name(const char* name);
  virtual const char* ask_sketch_name();

  void init_sop_data(tag_t sketch);
  void implement_destroy();

  static OM::Object* Create(void* memory, int memoryType, void* context);
  static size_t SizeCallback(void*);

  double ref_dir[3] = {0, 0, 0};
  tag_t ui_service = NULL_TAG;
  OM::ValueVla* value_string = nullptr;
  OM::ValueVla* skt_name = nullptr;
  tag_t vector = NULL_TAG;
  tag_t thru_point = NULL_TAG;
  int value_type = 1;
  tag_t href = NULL_TAG;
  logical ref_flip = false;
  logical normal_flip = false;

 protected:
  SOP_BUILDER(int memoryType, void* context) : JAX_FEAT_BUILDER(memoryType, context) {}
};

class BRENFOLD_API SOP_BUILDERFactory {
 public:
  // A builder of a new sketch (0) or of the given sketch.
  static SOP_BUILDER* sop_data(unsigned int sketch);
};

}  // namespace Vorn
