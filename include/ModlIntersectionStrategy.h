#pragma once
// The library's section-curve intersection strategy for the display's
// dynamic section cut.

#include "brenfold_export.h"
#include "visual/section_cut.h"

namespace Vorn {

class ModlIntersectionStrategy : public Vorn::Display::IIntersectionStrategy {
 public:
  ModlIntersectionStrategy();
  ~ModlIntersectionStrategy() override;

  void SectionFacetBodyToTags(tag_t body, const double* plane, logical withUndoMark,
                              const Vorn::Facet::SectioningOptions* options, int* count, tag_t** curves) override;
  void SectionBodyToCurveRecords(tag_t body, const double* plane, double tolerance, logical withUndoMark, int* count,
                                 OZ_CURVE_struct_s** curves) override;
  void SectionBodyToTags(tag_t body, const double* plane, double tolerance, logical withUndoMark, int* count,
                         tag_t** curves) override;
  void QuickSectionFacetBody(tag_t body, const double* plane, logical withUndoMark,
                             const Vorn::Facet::SectioningOptions* options,
                             Vorn::Facet::QuickSectionResultList* results) override;
  void SectionBodyWithRecipes(tag_t body, const double* plane, double tolerance, logical withUndoMark,
                              Vorn::Display::CurveTagVector& curves) override;
  void SectionFacetBodyToVector(tag_t body, logical withUndoMark, const double* plane,
                                const Vorn::Facet::SectioningOptions* options,
                                Vorn::Display::CurveTagVector& curves) override;
};

}  // namespace Vorn

extern "C" {
// Test hook: when set, the next construction of the strategy raises (code 903,
// as an allocation failure would) and clears the switch.
BRENFOLD_API void ModlIntersectionStrategy_fail_next_construction(logical fail);
}
