#pragma once
// Features that follow the faces they are placed on when bodies change or
// split. A feature's parameter object implements the interface beside its
// object-manager base; the interface holds no data of its own.

#include <vector>

#include "featurebase/types.h"

namespace Vorn {
namespace Modl {

class IFeatureListener {
 public:
  virtual ~IFeatureListener();
  // A body the feature depends on changed (kernel tag, 0 none): nothing by default.
  virtual void OnBodyChange(int body);
};

class IProceduralFeature : public IFeatureListener {
 public:
  ~IProceduralFeature() override;
  // The feature's own geometry moves by a 4x4 row-major matrix.
  virtual void TransformPF(const double matrix[16]) = 0;
  // The kernel faces the feature lies on (empty: none).
  virtual std::vector<int> AskUnder() = 0;
  void OnBodyChange(int body) override;
  // The kernel body of those faces, 0 without.
  virtual int AskBodyOfFrec() = 0;
  // Which of the faces a split made of its face the feature now lies on.
  virtual int AskUnderAfterSplit(int face, std::vector<int> candidates) = 0;

  // The live faces under the procedural feature of a record: those its
  // parameters answer when they are one, else none.
  static std::vector<int> AskVTKUnder(FEATURE_RECORD* record);
};

}  // namespace Modl
}  // namespace Vorn
