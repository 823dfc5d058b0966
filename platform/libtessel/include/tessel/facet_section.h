#pragma once
// Plane sections of facet bodies: each triangle is clipped by the plane and
// the segments are chained face by face into polylines (part units). A
// section curve is a degree-one B-curve entity of the work part; its face is
// the facet body itself (facet bodies are made whole, without face
// entities).

#include <vector>

#include "foundry/types.h"

namespace Vorn {
namespace Facet {

// Options of faceted-body sectioning, in the order callers write them.
struct SectioningOptions {
  int mode = 0;              // passed through
  tag_t context = 0;         // body occurrence context; 0 none
  bool chainFaces = true;    // chain segments into polylines face by face
  bool wideNeighbours = true;  // recipes: neighbour tolerance times 10
  bool recipes = false;      // curves get recipes of their faces
};

// One polyline of a quick section: points in part units (a closed one ends
// on its first point) and the facet face (0-based) it lies on.
struct QuickSectionPolyline {
  std::vector<double> points;
  bool closed = false;
  int face = 0;
};

// The caller's container of quick section results: polylines appended in
// section order, nothing made in the part.
class QuickSectionResultList {
 public:
  int Count() const { return static_cast<int>(polylines_.size()); }
  const QuickSectionPolyline& At(int i) const { return polylines_[static_cast<size_t>(i)]; }
  void Append(QuickSectionPolyline polyline) { polylines_.push_back(static_cast<QuickSectionPolyline&&>(polyline)); }
  void Clear() { polylines_.clear(); }
  double TotalLength() const;

 private:
  std::vector<QuickSectionPolyline> polylines_;
};

// Demand options of a solid-to-facet query.
struct DemandOptions {
  bool regenerate = false;
};

// The facet body kept for a solid body entity's prototype: made in the
// solid's part at the first demand and meshed again from the solid's kernel
// body at every later one (its tag stays); regenerate replaces it by a new
// one. 0 for anything but a solid body entity, or a body that cannot be
// faceted.
class SolidToFacetQuery {
 public:
  explicit SolidToFacetQuery(tag_t solid) : solid_(solid) {}
  tag_t DemandPrototypeFacetBody(const DemandOptions& options = DemandOptions()) const;

 private:
  tag_t solid_;
};

}  // namespace Facet
}  // namespace Vorn

enum FACET_section_error_e {
  FACET_ERR_section_curve = 5530010,  // a section polyline could not become a curve
};

// The plane normal . x + d = 0 (part units; the normal need not be unit)
// cut with the facet body: one curve per polyline appended to curves, and
// its face to faces. Codes: 0 (nothing cut is 0 with nothing appended);
// FACET_ERR_not_body for a tag that is no facet body, or a zero normal;
// FACET_ERR_section_curve (the curves made so far are deleted).
int FACET_section_body(tag_t facet_body, double d, const double normal[3], const Vorn::Facet::SectioningOptions* options,
                       std::vector<tag_t>* curves, std::vector<tag_t>* faces);
// The same section as polylines into the caller's container; scratch is
// accepted and left empty. Codes as above.
int FACET_quick_section_body(tag_t facet_body, double d, const double normal[3],
                             const Vorn::Facet::SectioningOptions* options,
                             Vorn::Facet::QuickSectionResultList* results, std::vector<tag_t>* scratch);
// The chord tolerance the facet body was meshed to, kernel units; 0 for a
// tag that is no facet body.
double FACET_ask_facet_tolerance(tag_t facet_body);
