#pragma once
// A geometric constraint record: a point with the tangent, curvature and
// curvature-derivative conditions wanted there (tags of a direction, a
// scalar and two offsets), the automatic constraint type and direction,
// and three flags. A set manager is an ordered list of constraint managers.
// Positions count from 0; a position outside a list raises
// GCD_ERR_out_of_range and leaves the list as it was.

#include <vector>

#include "featurebase/types.h"
#include "foundry/om.h"

enum GCD_error_e {
  GCD_ERR_out_of_range = 3520001,  // a position outside the list
  GCD_ERR_not_listed = 3520001,    // a record or manager the list does not hold
};

namespace Vorn::ModlUtilsJA {

extern int GeometricConstraintDataClassId;
extern int GeometricConstraintDataSetManagerClassId;
class GeometricConstraintDataManager;

class GeometricConstraintData : public OM::TaggedObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::ModlUtilsJA::GeometricConstraintData"; }
  static OM::AttributeId m_pointAttId, m_tangentDirectionAttId, m_tangentMagnitudeAttId, m_curvatureAttId,
      m_curvatureDerivativeAttId, m_automaticConstraintTypeAttId, m_automaticConstraintDirectionAttId,
      m_canInferAttId, m_symmetricAttId, m_enableSymbolAttId;

  tag_t GetPoint() const { return m_point; }
  tag_t GetTangentDirection() const { return m_tangentDirection; }
  tag_t GetTangentMagnitude() const { return m_tangentMagnitude; }
  tag_t GetCurvature() const { return m_curvature; }
  tag_t GetCurvatureDerivative() const { return m_curvatureDerivative; }
  // Each setter logs the record for undo first.
  void SetPoint(tag_t point);
  void SetTangentDirection(tag_t direction);
  void SetTangentMagnitude(tag_t magnitude);
  void SetCurvature(tag_t curvature);
  void SetCurvatureDerivative(tag_t derivative);
  void SetAutomaticConstraintType(int type);
  void SetAutomaticConstraintDirection(int direction);
  void SetCanInferConstraintFromAttachmentParent(bool value);
  void SetSymmetricModelingFlag(bool value);
  void SetEnableSymbol(bool value);
  bool GetEnableSymbol() const { return m_enableSymbol != 0; }

  static OM::Object* Create(void* memory, int memoryType, void* context);
  static size_t SizeCallback(void*);

  // Read directly, as the automation adapters do.
  int m_automaticConstraintType = 0;
  int m_automaticConstraintDirection = 0;
  logical m_canInferConstraintFromAttachmentParent = false;
  logical m_hasSymmetricModelingConstraint = false;

 protected:
  GeometricConstraintData(int memoryType, void* context) : TaggedObject(memoryType, context) {}

 private:
  tag_t m_point = 0;
  tag_t m_tangentDirection = 0;
  tag_t m_tangentMagnitude = 0;
  tag_t m_curvature = 0;
  tag_t m_curvatureDerivative = 0;
  logical m_enableSymbol = false;
  friend struct ConstraintDataLayout;
};

class GeometricConstraintDataFactory {
 public:
  // A new record holding nothing, in no list.
  static GeometricConstraintData* Create(PART_part* part);
  // The older form: the same record, made without naming a part.
  static GeometricConstraintData* Create();
};

class GeometricConstraintDataSetManager : public OM::TaggedObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::ModlUtilsJA::GeometricConstraintDataSetManager"; }
  static OM::AttributeId m_managersAttId;

  void Append(GeometricConstraintDataManager* manager);
  // Before the position; the length appends.
  void Insert(int position, GeometricConstraintDataManager* manager);
  void Delete(GeometricConstraintDataManager* manager);
  void Delete(int position);
  // The count, and with array a new caller-freed (SM_free) array of the managers.
  void Contents(int* count, GeometricConstraintDataManager*** array) const;
  void SetContents(int count, GeometricConstraintDataManager* const* array);
  int Index(GeometricConstraintDataManager* manager) const;  // -1 when absent

  static OM::Object* Create(void* memory, int memoryType, void* context);
  static size_t SizeCallback(void*);

 protected:
  GeometricConstraintDataSetManager(int memoryType, void* context) : TaggedObject(memoryType, context) {}

 private:
  int Count() const;
  OM::TagVla* m_managers = nullptr;
  friend struct ConstraintSetLayout;
};

class GeometricConstraintDataSetManagerFactory {
 public:
  static GeometricConstraintDataSetManager* Create(PART_part* part);
};

}  // namespace Vorn::ModlUtilsJA
