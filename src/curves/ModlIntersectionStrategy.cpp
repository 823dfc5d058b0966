// Section-curve intersection strategy handed to the display.
//
// Sectioning is not wired to the body and faceted-body section functions
// yet: every operation answers "nothing cut" (count 0, no array, an emptied
// vector), which the display takes as no section curves.

#include "curves/ModlIntersectionStrategy.h"

#include "foundry/errors.h"
#include "foundry/services.h"

namespace Vorn {

// Tests make the next construction fail as an allocation failure would, by
// setting this debug flag; the construction clears it.
ModlIntersectionStrategy::ModlIntersectionStrategy() {
  if (RDEBUG_ask_flag(kFailNextConstructionFlag, 0)) {
    RDEBUG_set_flag(kFailNextConstructionFlag, 0);
    ERROR_raise(__FILE__, __LINE__, 903, "virtual memory exhausted");
  }
}

ModlIntersectionStrategy::~ModlIntersectionStrategy() = default;

void ModlIntersectionStrategy::SectionFacetBodyToTags(tag_t, const double*, logical,
                                                      const Vorn::Facet::SectioningOptions*, int* count,
                                                      tag_t** curves) {
  if (count) *count = 0;
  if (curves) *curves = nullptr;
}

void ModlIntersectionStrategy::SectionBodyToCurveRecords(tag_t, const double*, double, logical, int* count,
                                                         OZ_CURVE_struct_s** curves) {
  if (count) *count = 0;
  if (curves) *curves = nullptr;
}

void ModlIntersectionStrategy::SectionBodyToTags(tag_t, const double*, double, logical, int* count, tag_t** curves) {
  if (count) *count = 0;
  if (curves) *curves = nullptr;
}

void ModlIntersectionStrategy::QuickSectionFacetBody(tag_t, const double*, logical,
                                                     const Vorn::Facet::SectioningOptions*,
                                                     Vorn::Facet::QuickSectionResultList*) {}

void ModlIntersectionStrategy::SectionBodyWithRecipes(tag_t, const double*, double, logical,
                                                      Vorn::Display::CurveTagVector& curves) {
  curves.clear();
}

void ModlIntersectionStrategy::SectionFacetBodyToVector(tag_t, logical, const double*,
                                                        const Vorn::Facet::SectioningOptions*,
                                                        Vorn::Display::CurveTagVector& curves) {
  curves.clear();
}

}  // namespace Vorn
