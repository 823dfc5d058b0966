#pragma once
// The builder through which dialogs and journals make and edit datum
// coordinate system features: a frame (origin and rows X, Y, Z, absolute
// coordinates) that a new system takes from the work coordinate system and
// an edited one from its feature's coordinate system. The commit makes a
// coordinate system that follows a fixed xform of the frame and hands it to
// the feature service the datum library registers.

#include "featurebase/builders.h"
#include "featurebase/types.h"
#include "foundry/om.h"

enum DOCSHAPE_datum_csys_builder_error_e {
  DOCSHAPE_ERR_no_feature_service = 1706005,  // no datum library registered its feature service
  DOCSHAPE_ERR_bad_frame = 1706006,           // a frame that is not orthonormal (nothing changed)
};

namespace Vorn {

// The datum library's side of the commit. create makes a datum coordinate
// system feature of the coordinate system (*record set); edit gives the
// feature that coordinate system. Both answer 0 or a code.
struct DATUM_CSYS_BUILDER_feature_service_s {
  int (*create)(tag_t csys, FEATURE_RECORD** record);
  int (*edit)(tag_t csys, FEATURE_RECORD* record);
};

// Installs the service (null removes it); the last one installed serves.
void DATUM_CSYS_BUILDER_register_feature_service(const DATUM_CSYS_BUILDER_feature_service_s* service);

extern int DATUM_CSYS_BUILDERClassId;

class DATUM_CSYS_BUILDER : public JAX_FEAT_BUILDER {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::DATUM_CSYS_BUILDER"; }
  static OM::AttributeId originAttId, matrixAttId;

  // A newly allocated "DatumCsysBuilder" (SM_free).
  char* ask_journal_class_name() override;
  // Takes the frame of the feature's coordinate system; a record that is no
  // datum coordinate system feature is not taken. 0.
  int edit_feature(FEATURE_RECORD* record) override;
  // New: a feature of a coordinate system on the frame. Edited: the feature
  // takes such a system when the frame moved (more than 1e-10), else stays.
  // Codes: 0; DOCSHAPE_ERR_no_feature_service; the automation or service code
  // (what was made is logged for deletion).
  int commit_feature(FEATURE_RECORD** record) override;

  // First own operation: a new coordinate system starts on the work
  // coordinate system.
  virtual void init_new_csys();
  virtual void GetOrigin(double origin[3]) const;
  virtual void SetOrigin(const double origin[3]);
  virtual void GetMatrix(double matrix[9]) const;
  // Codes: 0; DOCSHAPE_ERR_bad_frame for rows not orthonormal within 1e-9.
  virtual int SetMatrix(const double matrix[9]);

  static OM::Object* Create(void* memory, int memoryType, void* context);
  static size_t SizeCallback(void*);

 protected:
  DATUM_CSYS_BUILDER(int memoryType, void* context) : JAX_FEAT_BUILDER(memoryType, context) {}

 private:
  double m_origin[3] = {0, 0, 0};
  double m_matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  friend struct DatumCsysBuilderLayout;
};

class DATUM_CSYS_BUILDERFactory {
 public:
  // A builder for a new coordinate system in the feature-model part (null:
  // the work part); null without a part.
  static DATUM_CSYS_BUILDER* object(CM_part* part);
};

}  // namespace Vorn
