#pragma once
// A millimetre part with styled blend parameters on bare feature records,
// the block whose faces they take as walls, and working records made and
// cleaned as the feature does.

#include <map>
#include <string>
#include <vector>

#include "featurebase/feature_record.h"
#include "featurebase/profile.h"
#include "fixtures/datum_fixtures.h"
#include "fixtures/feature_fixtures.h"
#include "fixtures/kernel_fixtures.h"
#include "surfaces/styled/blend/stybld_data.h"
#include "vorn/STYBLD_feature_parms.h"

namespace stybld_test {

// A bilinear B-surface sheet through four corners given in millimetres:
// c[0] at (u 0, v 0), c[1] at (0, 1), c[2] at (1, 0), c[3] at (1, 1).
int BilinearSheet(const double c[4][3]);
// The sheet's edge whose two ends lie at x (millimetres); 0 with a failure.
int EdgeAtX(int sheet, double x);

class BlendPart : public fixtures::MillimetrePart {
 protected:
  void TearDown() override;

 public:
  // A record whose parameters are a new object of the class.
  Vorn::FEATURE_RECORD* Record(int class_id);
  Vorn::STYBLD_feature_parms* Parms(Vorn::FEATURE_RECORD* record);
  // Face references of the block's named faces as wall 1 or 2.
  void SetFaces(Vorn::FEATURE_RECORD* record, int wall, const std::vector<const char*>& names);
  // A profile of one line into the owned profile attribute.
  void SetProfile(Vorn::OM::Object* parms, const Vorn::OM::AttributeId& attribute);
  // A zero-filled working record with its settings record, initialised; the
  // tear-down cleans and frees it.
  STYBLD_data_s* Data();
  // The block's top face as wall 1 and its front face as wall 2 of the record.
  void TopFrontWalls(STYBLD_data_s* d);
  // Data() filled for a law-tube blend between the block's top (wall 1) and
  // front (wall 2) faces with both radii the expression radius.
  STYBLD_data_s* LawTubeBlend(int trim, const char* radius);
  // After updates: the logged deletions done, the kernel curves of the
  // stored curves (also those replaced) and the bodies deleted.
  void DropUpdateGeometry();

  void Block();
  fixtures::ReferencedBody block;
  bool has_block = false;
  std::map<std::string, tag_t> faces;  // the block's face entities, by name
  std::vector<int> bodies;             // kernel bodies the test made
  std::vector<Vorn::FEATURE_RECORD*> records;
  std::vector<STYBLD_data_s*> data;
};

}  // namespace stybld_test
