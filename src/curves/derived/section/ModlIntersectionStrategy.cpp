// Section-curve intersection strategy handed to the display: each operation
// forwards one kind of section request to the body and faceted-body
// sectioning, with the guards a call from the display needs.

#include "curves/derived/section/ModlIntersectionStrategy.h"

#include <exception>

#include "curves/derived/section/intsec.h"
#include "document/part.h"
#include "document/rm.h"
#include "docutil/px_sections.h"
#include "foundry/errors.h"
#include "foundry/services.h"
#include "instances/occ.h"
#include "numerics/scale.h"

namespace Vorn {

namespace {

// The kernel scale factors of the work part for the duration of a call;
// the process's factors come back on every exit.
class ScaleFactorsOfWorkPart {
 public:
  ScaleFactorsOfWorkPart() : m_saved{pxsfac[0], pxsfac[1]} {}
  ~ScaleFactorsOfWorkPart() { pxsfac_set(m_saved[0], m_saved[1]); }
  ScaleFactorsOfWorkPart(const ScaleFactorsOfWorkPart&) = delete;
  ScaleFactorsOfWorkPart& operator=(const ScaleFactorsOfWorkPart&) = delete;
  void set() const {
    double first = 1.0, second = 1.0;
    PART_ask_kv_scale_factors(CONTEXT_ask_work_part(), &first, &second);
    pxsfac_set(second, first);
  }

 private:
  double m_saved[2];
};

constexpr int kDisplayCatchLevel = 8;

// Runs a section for the display: a raised error gets this site at the
// display's level and its handling ends here; it is thrown again once the
// scale factors are back (their holder goes as the error leaves the try).
template <class Body>
void forDisplay(const char* source, int line, Body&& body) {
  try {
    ScaleFactorsOfWorkPart factors;
    body(factors);
  } catch (Error::Exception& e) {  // the display's catch: positioned, ended, thrown again
    e.addSite(source, line, kDisplayCatchLevel);
    e.endHandling(kDisplayCatchLevel);
    throw;
  } catch (const std::exception& e) {  // a foreign exception goes back as a severe error
    Error::Severe severe = Error::Severe::Convert(e);
    severe.addSite(source, line, kDisplayCatchLevel);
    severe.endHandling(kDisplayCatchLevel);
    throw severe;
  }
}

bool hasKernelBody(tag_t body) {
  int kernel = 0;
  es7010_occ(body, &kernel);
  return kernel != 0;
}

// The two body operations: curve tags or curve records (T) of the body by
// the plane, under the work part's factors; nothing for a body without a
// kernel body.
template <class T>
void sectionBody(const char* source, int line, tag_t body, const double* plane, double tolerance,
                 logical withUndoMark, int* count, T** curves) {
  *count = 0;
  *curves = nullptr;
  forDisplay(source, line, [&](const ScaleFactorsOfWorkPart& factors) {
    if (!hasKernelBody(body)) return;
    factors.set();
    if (withUndoMark)
      INTSEC_plane_body(body, plane, tolerance, count, curves);
    else
      INTSEC_plane_body_no_undo(body, plane, tolerance, count, curves);
  });
}

}  // namespace

// Tests make the next construction fail as an allocation failure would, by
// setting this debug flag; the construction clears it.
ModlIntersectionStrategy::ModlIntersectionStrategy() {
  if (RDEBUG_ask_flag(kFailNextConstructionFlag, 0)) {
    RDEBUG_set_flag(kFailNextConstructionFlag, 0);
    ERROR_raise(__FILE__, __LINE__, 903, "virtual memory exhausted");
  }
}

ModlIntersectionStrategy::~ModlIntersectionStrategy() = default;

void ModlIntersectionStrategy::SectionFacetBodyToTags(tag_t body, const double* plane, logical withUndoMark,
                                                      const Vorn::Facet::SectioningOptions* options, int* count,
                                                      tag_t** curves) {
  *count = 0;
  *curves = nullptr;
  if (withUndoMark)
    INTSEC_plane_facet_body(body, plane, options, count, curves);
  else
    INTSEC_plane_facet_body_no_undo(body, plane, options, count, curves);
}

void ModlIntersectionStrategy::SectionBodyToCurveRecords(tag_t body, const double* plane, double tolerance,
                                                         logical withUndoMark, int* count,
                                                         OZ_CURVE_struct_s** curves) {
  sectionBody(__FILE__, __LINE__, body, plane, tolerance, withUndoMark, count, curves);
}

void ModlIntersectionStrategy::SectionBodyToTags(tag_t body, const double* plane, double tolerance,
                                                 logical withUndoMark, int* count, tag_t** curves) {
  sectionBody(__FILE__, __LINE__, body, plane, tolerance, withUndoMark, count, curves);
}

void ModlIntersectionStrategy::QuickSectionFacetBody(tag_t body, const double* plane, logical withUndoMark,
                                                     const Vorn::Facet::SectioningOptions* options,
                                                     Vorn::Facet::QuickSectionResultList* results) {
  if (withUndoMark)
    INTSEC_quick_section_facet_body(body, plane, options, results);
  else
    INTSEC_quick_section_facet_body_no_undo(body, plane, options, results);
}

void ModlIntersectionStrategy::SectionBodyWithRecipes(tag_t body, const double* plane, double tolerance,
                                                      logical withUndoMark, Vorn::Display::CurveTagVector& curves) {
  curves.clear();
  if (OCC_is_occurrence(body)) {
    const tag_t prototype = OCC_ask_prototype_of_occ(body);
    if (RM_ask_entity_of_tag(prototype, 1) == nullptr) return;
  }
  // Guarded as the other two body operations: the work part's factors for
  // the call, the process's back on every exit.
  forDisplay(__FILE__, __LINE__, [&](const ScaleFactorsOfWorkPart& factors) {
    if (!hasKernelBody(body)) return;
    factors.set();
    INTSEC_plane_body_with_recipes(body, plane, tolerance, withUndoMark, curves);
  });
}

void ModlIntersectionStrategy::SectionFacetBodyToVector(tag_t body, logical withUndoMark, const double* plane,
                                                        const Vorn::Facet::SectioningOptions* options,
                                                        Vorn::Display::CurveTagVector& curves) {
  curves.clear();
  INTSEC_plane_facet_body_to_vector(body, withUndoMark, plane, options, curves);
}

}  // namespace Vorn
