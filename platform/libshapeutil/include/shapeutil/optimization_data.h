#pragma once
// The curve optimisation factors of a curve feature: a persistent sub-object
// owned by the feature's parameters (attribute "optimizationData"), saved,
// copied and rolled back with them. Both factors are 0 until set; every
// setter logs the object for undo first.

#include <cstddef>

#include "foundry/om.h"

namespace Vorn {
namespace ModlUtils {

class OptimizationData : public OM::SubObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::ModlUtils::OptimizationData"; }
  static OM::AttributeId m_distanceToleranceFactorAttId, m_angleToleranceFactorAttId;
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(OptimizationData); }

  double GetDistanceToleranceFactor() const { return m_distanceToleranceFactor; }
  double GetAngleToleranceFactor() const { return m_angleToleranceFactor; }
  void SetDistanceToleranceFactor(double factor);
  void SetAngleToleranceFactor(double factor);

  double m_distanceToleranceFactor = 0.0;
  double m_angleToleranceFactor = 0.0;

 protected:
  OptimizationData(int memoryType, void* context) : SubObject(memoryType, context) {}
};

}  // namespace ModlUtils
}  // namespace Vorn

// Class identifier of Vorn::ModlUtils::OptimizationData (0 before the library loads).
extern int OptimizationDataClassId;
