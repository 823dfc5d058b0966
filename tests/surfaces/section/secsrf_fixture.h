#pragma once
// A millimetre part with section surface parameters on bare feature records
// and the block, faces and curves the tests build on.

#include <vector>

#include "featurebase/feature_record.h"
#include "featurebase/profile.h"
#include "fixtures/datum_fixtures.h"
#include "fixtures/feature_fixtures.h"
#include "fixtures/kernel_fixtures.h"
#include "vorn/SECSRF_feature_parms.h"

namespace secsrf_test {

class SectionPart : public fixtures::MillimetrePart {
 protected:
  void TearDown() override;

 public:

  // A record of the type whose parameters are a new section surface
  // parameter object of the kind.
  Vorn::FEATURE_RECORD* Record(int kind, const char* type = "SECTION_SURF");
  Vorn::SECSRF_feature_parms* Parms(Vorn::FEATURE_RECORD* record);
  // An empty control profile (n of them) or spine.
  void SetCurves(Vorn::FEATURE_RECORD* record, int n);
  void SetSpine(Vorn::FEATURE_RECORD* record);
  void SetInts(Vorn::FEATURE_RECORD* record, std::vector<int> values);
  // A simple law (type 1 or 2) of start and end values into the attribute.
  void SetLaw(Vorn::FEATURE_RECORD* record, const Vorn::OM::AttributeId& attribute, double start, double end);
  void SetRho(Vorn::FEATURE_RECORD* record, const char* text);
  // Face references of the block's faces into face set 1 or 2.
  void SetFaces(Vorn::FEATURE_RECORD* record, int set, const std::vector<const char*>& names);
  // A profile of the curve entities (one string).
  Vorn::CM_profile* Profile(const std::vector<tag_t>& curves);

  // A planar rectangular sheet [x0, x1] x [y0, y1] at height z, its one face.
  int Square(double x0, double x1, double y0, double y1, double z = 0.0);

  void Block();
  fixtures::ReferencedBody block;
  bool has_block = false;
  std::vector<Vorn::FEATURE_RECORD*> records;
  std::vector<int> bodies;  // kernel bodies the test made, deleted at tear-down
};

}  // namespace secsrf_test
