#pragma once
// Dynamic section cut of the display: the display cuts shown bodies with a
// section plane and asks a registered strategy for the section curves.

#include <vector>

#include "foundry/memory.h"
#include "foundry/types.h"

struct OZ_CURVE_struct_s;

namespace Vorn {
namespace Facet {
struct SectioningOptions;        // faceted-body sectioning options of the tessellator
class QuickSectionResultList;    // the caller's container of quick section results
}  // namespace Facet

namespace Display {

typedef std::vector<tag_t, Vorn::Memory::SMAlloc<tag_t>> CurveTagVector;

// Computes plane sections for the display. The plane is six reals: a point,
// then the normal, in part units. Arrays handed back are SM_alloc'ed and
// belong to the caller; an empty result (count 0, null array, empty vector)
// means nothing was cut.
class IIntersectionStrategy {
 public:
  virtual ~IIntersectionStrategy();

  virtual void SectionFacetBodyToTags(tag_t body, const double* plane, logical withUndoMark,
                                      const Vorn::Facet::SectioningOptions* options, int* count,
                                      tag_t** curves) = 0;
  virtual void SectionBodyToCurveRecords(tag_t body, const double* plane, double tolerance, logical withUndoMark,
                                         int* count, OZ_CURVE_struct_s** curves) = 0;
  virtual void SectionBodyToTags(tag_t body, const double* plane, double tolerance, logical withUndoMark,
                                 int* count, tag_t** curves) = 0;
  virtual void QuickSectionFacetBody(tag_t body, const double* plane, logical withUndoMark,
                                     const Vorn::Facet::SectioningOptions* options,
                                     Vorn::Facet::QuickSectionResultList* results) = 0;
  virtual void SectionBodyWithRecipes(tag_t body, const double* plane, double tolerance, logical withUndoMark,
                                      CurveTagVector& curves) = 0;
  virtual void SectionFacetBodyToVector(tag_t body, logical withUndoMark, const double* plane,
                                        const Vorn::Facet::SectioningOptions* options, CurveTagVector& curves) = 0;

  IIntersectionStrategy(const IIntersectionStrategy&) = delete;
  IIntersectionStrategy& operator=(const IIntersectionStrategy&) = delete;

 protected:
  IIntersectionStrategy();
};

}  // namespace Display
}  // namespace Vorn

extern "C" {
// The display keeps only the address; registering again replaces it.
void Display_DynamicSectionCut_RegisterIntersectionStrategy(Vorn::Display::IIntersectionStrategy* strategy);

// What the display was given, for tests and the host's report.
int Display_DynamicSectionCut_ask_registration_count(void);
Vorn::Display::IIntersectionStrategy* Display_DynamicSectionCut_ask_strategy(void);  // last registered, or null
// Strategies constructed and destroyed so far (counted by the interface's
// constructor and destructor); the observer, when set, is called from the
// interface's destructor with the strategy being destroyed.
int Display_IntersectionStrategy_ask_constructed_count(void);
int Display_IntersectionStrategy_ask_destroyed_count(void);
typedef void (*Display_IntersectionStrategy_observer_t)(Vorn::Display::IIntersectionStrategy* strategy);
void Display_IntersectionStrategy_set_destroy_observer(Display_IntersectionStrategy_observer_t observer);
}
