/*
 * Gives the display one overriding method per kind of body, solid or faceted, and per form of
 * result: tag arrays, curve records, a curve vector or quick section results. The class has no
 * data members, so each call works from its own arguments.
 */
#pragma once
// The library's section-curve intersection strategy for the display's
// dynamic section cut.

#include "visual/section_cut.h"

namespace Vorn {

class ModlIntersectionStrategy : public Vorn::Display::IIntersectionStrategy {
 public:
  // Debug flag: while set, the next construction raises 903 and clears it.
  static constexpr const char* kFailNextConstructionFlag = "BRENFOLD_fail_next_strategy_construction";

  // Can raise, in which case no object exists; the debug flag stops one construction only, so the
  // next attempt gets past it.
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
  // The vector replaces the count and array pair, leaving the caller no array to free.
  void SectionBodyWithRecipes(tag_t body, const double* plane, double tolerance, logical withUndoMark,
                              Vorn::Display::CurveTagVector& curves) override;
  // The undo flag comes before the plane here, unlike in the other methods.
  void SectionFacetBodyToVector(tag_t body, logical withUndoMark, const double* plane,
                                const Vorn::Facet::SectioningOptions* options,
                                Vorn::Display::CurveTagVector& curves) override;
};

}  // namespace Vorn
