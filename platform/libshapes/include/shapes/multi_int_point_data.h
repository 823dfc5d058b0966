#pragma once
// Where a string of curves meets a bound, remembered: every intersection in
// the string's order and the one a trim used, so that after the geometry
// changes the same one is chosen again.

#include "foundry/om.h"

namespace Vorn {
namespace ModlUtils {

extern int MultiIntPointDataClassId;

// A persistent sub-object (the trim curve parameters own one per bound).
class MultiIntPointData : public OM::SubObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::ModlUtils::MultiIntPointData"; }
  static OM::AttributeId intersectionsAttId, chosenAttId, helpPointAttId, toleranceAttId;

  OM::ValueVla* intersections;  // three reals per intersection, along the string
  int chosen;                   // the intersection used, -1 none
  logical helpPoint;            // a help point chose it
  double tolerance;             // part units

  int Count() const;
  // Intersection i (part units); false outside 0 .. Count() - 1.
  bool AskIntersection(int i, double point[3]) const;
  // The intersection used; false when none is chosen.
  bool AskIntersectionPoint(double point[3]) const;
  // Carries the previous object's choice over: the same place among the
  // intersections when their number is unchanged, else the one nearest to
  // the point it used. Nothing when the previous object chose none.
  void ResolveMultiplicity(const MultiIntPointData* previous);
  // The intersection nearest to the help point becomes the one used (the
  // first on equal distance): its point. False without intersections.
  bool EvaluateIntersectionPointUsingHelpPoint(const double help[3], double point[3]);

  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(MultiIntPointData); }

 protected:
  MultiIntPointData(int memoryType, void* context) : SubObject(memoryType, context) {}
};

class MultiIntPointDataFactory {
 public:
  // A new object (owned by nobody yet) holding where the string's curves,
  // in order, meet the bound (a curve, point, plane, datum plane or face
  // entity) within the tolerance; none chosen. Null for no curve or bound.
  static MultiIntPointData* CreateMultiIntPointData(int count, const tag_t* curves, tag_t bound, bool has_help_point,
                                                    double tolerance);
  static MultiIntPointData* CreateMultiIntPointData(tag_t curve, tag_t bound, bool has_help_point, double tolerance) {
    return CreateMultiIntPointData(1, &curve, bound, has_help_point, tolerance);
  }
};

}  // namespace ModlUtils
}  // namespace Vorn
