// Parent selection of the measurement features: the parents the user may
// pick again, each with its label, selection filters and selection mode.

#include <cstdio>
#include <vector>

#include "document/part.h"
#include "document/rm.h"
#include "document/so.h"
#include "featurebase/cmcp.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "foundry/containers.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/referenced.h"
#include "instances/cset.h"
#include "instances/occ_kinds.h"
#include "measure/measure_feature.h"
#include "../measure_sets.h"
#include "shapes/measure_so.h"
#include "shapes/point.h"
#include "vorn/ANGLE_3_POINTS_PARMS.h"
#include "vorn/ANGLE_FEATURE_PARMS.h"
#include "vorn/AREA_PROPERTY_FEATURE_PARMS.h"
#include "vorn/ARC_RADIUS_PARMS.h"
#include "vorn/DISTANCE_COMP_SETS_PARMS.h"
#include "vorn/DISTANCE_FEATURE_PARMS.h"
#include "vorn/GEOM_PROPERTY_FEATURE_PARMS.h"
#include "vorn/LENGTH_FEATURE_PARMS.h"
#include "vorn/MASS_PROPERTY_FEATURE_PARMS.h"

using Vorn::FEATURE_RECORD;

namespace {

using Triples = std::vector<SEL_filter_triple_t>;

// Chosen when a curve stands in for a point that lies on it, by both the distance and the angle
// parents. The entry {70, 3, 1} is the triple that ArcParents and LengthParents use alone for
// edges.
const Triples kCurveFilters = {{3, -1, -1}, {5, -1, -1}, {6, -1, -1}, {7, -1, -1}, {9, -1, -1}, {70, 3, 1}};
const Triples kDistanceFilters = {{2, -1, -1}, {3, -1, -1},  {5, -1, -1},   {6, -1, -1},   {7, -1, -1},
                                  {9, -1, -1}, {70, 3, 1},   {70, 2, 20},   {70, 0, 0},    {197, -1, -1},
                                  {196, -1, -1}, {63, 1, -1}};
const Triples kAngleFilters = {{3, -1, -1}, {197, -1, -1}, {196, -1, -1}, {70, 2, 21}, {70, 3, 2}};

// Copies the array into a vector, so the result stays valid after the pool array is gone. The
// count starts at 0, so a call that reports nothing gives an empty vector.
std::vector<tag_t> ObjectsOfSo(tag_t so) {
  int n = 0;
  Vorn::PoolArray<tag_t> objects;
  MEASURE_ask_so_objects(so, &n, objects.out(), nullptr);
  return std::vector<tag_t>(objects.get(), objects.get() + n);
}

// Null filters and empty filters differ: null keeps the triples the new record came with, while an
// empty list clears them and sets the count to 0. Likewise mode 0 keeps the record's partFlag.
void Add(CMCP_parent_select_c** parents, int* count, tag_t object, const char* label, const Triples* filters,
         int mode) {
  CMCP_parent_select_c* e = CMCP_append_ui_parent(parents, count, object, label);
  if (!e) return;
  if (filters) {
    // The record owns its triples, so the old array is freed before the pointer is replaced. The
    // new array comes from SM_alloc to match SM_free, and is a copy, so the caller's filter list
    // is not tied to the record.
    SM_free(e->triples);
    e->triples = nullptr;
    e->tripleCount = static_cast<int>(filters->size());
    if (!filters->empty()) {
      auto* t = static_cast<SEL_filter_triple_t*>(SM_alloc(filters->size() * sizeof(SEL_filter_triple_t)));
      for (size_t i = 0; i < filters->size(); ++i) t[i] = (*filters)[i];
      e->triples = t;
    }
  }
  if (mode) e->partFlag = mode;
}

// A point defined on a curve is offered as its curve.
tag_t CurveOfPoint(tag_t object) {
  // 0 means no substitution, and the callers then offer the object itself.
  if (!POINT_is_on_curve(object)) return 0;
  return POINT_on_curve_ask_curve(object);
}

// Called before the first early return of each parent function, so a measure with missing objects
// yields an empty list rather than stale output values.
int Init(CMCP_parent_select_c** parents, int* count) {
  *parents = nullptr;
  *count = 0;
  return 0;
}

int DistanceParents(FEATURE_RECORD* record, CMCP_parent_select_c** parents, int* count) {
  Init(parents, count);
  const std::vector<tag_t> o = ObjectsOfSo(Vorn::Measure::FirstSoOf(record));
  // Both objects are needed here: if either is missing, no parent is offered at all. AngleParents
  // instead skips only the missing one.
  if (o.size() < 2 || !o[0] || !o[1]) return 0;
  const tag_t part = PART_ask_part_of_object(record->GetTag());
  const char* labels[2] = {"Object 1", "Object 2"};
  for (int i = 0; i < 2; ++i) {
    const tag_t curve = CurveOfPoint(o[i]);
    // The condition groups as (part occurrence or other part) ? 3 : 1. It is tested on the
    // measured object, not on the curve that may replace it in the next line.
    const int mode = OCC_is_part_occurrence(o[i]) || PART_ask_part_of_object(o[i]) != part ? 3 : 1;
    Add(parents, count, curve ? curve : o[i], labels[i], curve ? &kCurveFilters : &kDistanceFilters, mode);
  }
  return 0;
}

int AngleParents(FEATURE_RECORD* record, CMCP_parent_select_c** parents, int* count) {
  Init(parents, count);
  const std::vector<tag_t> o = ObjectsOfSo(Vorn::Measure::FirstSoOf(record));
  const char* labels[2] = {"Object 1", "Object 2"};
  static const Triples none;
  for (size_t i = 0; i < o.size() && i < 2; ++i) {
    // The label goes by position, not by how many records were added: with objects {0, B} the list
    // holds one record, "Object 2".
    if (!o[i]) continue;
    const tag_t curve = CurveOfPoint(o[i]);
    // Three cases in order: a point on a curve takes the curve filters, a type 2 entity that is a
    // smart object takes the empty list, which clears its record's triples, and the rest take the
    // angle filters.
    const Triples* filters = curve ? &kCurveFilters : RM_ask_entity_type(o[i]) == 2 && SO_is_so(o[i]) ? &none
                                                                                                        : &kAngleFilters;
    Add(parents, count, curve ? curve : o[i], labels[i], filters, 1);
  }
  return 0;
}

// Offers what the points were built from rather than the points themselves. At most three objects
// are used, and a second object with two parents gives two records that both read "Angle Point 2".
int Angle3Parents(FEATURE_RECORD* record, CMCP_parent_select_c** parents, int* count) {
  Init(parents, count);
  const std::vector<tag_t> o = ObjectsOfSo(Vorn::Measure::FirstSoOf(record));
  if (o.empty() || !o[0]) return 0;
  char label[64];
  for (size_t i = 0; i < o.size() && i < 3; ++i) {
    int n = 0;
    Vorn::PoolArray<tag_t> points;
    SO_ask_parent_tags(o[i], 0, &n, points.out());
    std::snprintf(label, sizeof label, "Angle Point %u", static_cast<unsigned>(i + 1));
    // An object without parents is offered itself, so its angle point still appears in the list.
    if (n == 0) Add(parents, count, o[i], label, nullptr, 0);
    for (int k = 0; k < n; ++k) Add(parents, count, points[k], label, nullptr, 0);
  }
  return 0;
}

// One record per defining object, labelled by kind.
template <class Label>
int ListParents(FEATURE_RECORD* record, CMCP_parent_select_c** parents, int* count, Label&& label) {
  // The label callback writes the text and may replace the defaults set for each object, null
  // filters and mode 1. Add copies the filters, so the callback only has to keep them alive until
  // it is called.
  Init(parents, count);
  unsigned k = 0;
  char text[64];
  for (tag_t o : ObjectsOfSo(Vorn::Measure::FirstSoOf(record))) {
    // Skipped objects do not use up a number, since the counter is raised only in the label call:
    // {A, 0, B} is numbered 1 and 2.
    if (!o || !TAG_ask_tag_loaded(o)) continue;
    const Triples* filters = nullptr;
    int mode = 1;
    label(o, ++k, text, sizeof text, &filters, &mode);
    Add(parents, count, o, text, filters, mode);
  }
  return 0;
}

int ArcParents(FEATURE_RECORD* r, CMCP_parent_select_c** p, int* c) {
  // Static storage lets the lambda below use both lists without a capture.
  static const Triples edge = {{70, 3, 1}}, arc = {{5, -1, -1}};
  return ListParents(r, p, c, [](tag_t o, unsigned k, char* t, size_t n, const Triples** f, int*) {
    const bool solid = RM_ask_entity_type(o) == RM_type_solid;
    std::snprintf(t, n, solid ? "Edge %u" : "Curve %u", k);
    *f = solid ? &edge : &arc;
  });
}

int LengthParents(FEATURE_RECORD* r, CMCP_parent_select_c** p, int* c) {
  // Accepts more curve kinds than ArcParents, whose non-edge list has the single type 5.
  static const Triples edge = {{70, 3, 1}}, curves = {{3, -1, -1}, {5, -1, -1}, {6, -1, -1}, {9, -1, -1}};
  return ListParents(r, p, c, [](tag_t o, unsigned k, char* t, size_t n, const Triples** f, int*) {
    const bool solid = RM_ask_entity_type(o) == RM_type_solid;
    std::snprintf(t, n, solid ? "Edge %d" : "Curve %d", static_cast<int>(k));
    *f = solid ? &edge : &curves;
  });
}

int FaceParents(FEATURE_RECORD* r, CMCP_parent_select_c** p, int* c) {
  return ListParents(r, p, c, [](tag_t, unsigned k, char* t, size_t n, const Triples**, int*) {
    std::snprintf(t, n, "Face %u", k);
  });
}

int BodyParents(FEATURE_RECORD* r, CMCP_parent_select_c** p, int* c) {
  return ListParents(r, p, c, [](tag_t, unsigned k, char* t, size_t n, const Triples**, int*) {
    std::snprintf(t, n, "Body %u", k);
  });
}

// The callback raises the mode from the default 1 to 3 and leaves the filters null, so the record
// keeps its own triples.
int GeomParents(FEATURE_RECORD* r, CMCP_parent_select_c** p, int* c) {
  return ListParents(r, p, c, [](tag_t, unsigned k, char* t, size_t n, const Triples**, int* mode) {
    std::snprintf(t, n, "Object %u", k);
    *mode = 3;
  });
}

int CompSetsParents(FEATURE_RECORD* record, CMCP_parent_select_c** parents, int* count) {
  Init(parents, count);
  const std::vector<tag_t> sets = ObjectsOfSo(Vorn::Measure::FirstSoOf(record));
  // Two valid component sets are required, as for plain distance, or nothing is offered.
  if (sets.size() < 2 || !sets[0] || !sets[1]) return 0;
  for (tag_t s : sets) {
    // A temporary set for each component set, deleted once its members are added. The records are
    // offered per component and share one label, so the list does not show which set a component
    // came from.
    Vorn::OM::Set* components = OM_create_tag_set();
    CSET_flatten(s, components);
    for (tag_t c : Vorn::Measure::SetMembers(components))
      if (c) Add(parents, count, c, "Component", nullptr, 0);
    OM_delete_object(components);
  }
  return 0;
}

}  // namespace

namespace Vorn {
namespace Measure {

// A class id that is not in the table registers nothing. To give another measurement class its
// parents, add a row with a function of the same signature.
void RegisterParentSelect(int classId) {
  const struct {
    int cls;
    FMI_ui_parents_f fn;
  } table[] = {
      {DISTANCE_FEATURE_PARMSClassId, DistanceParents},    {ANGLE_FEATURE_PARMSClassId, AngleParents},
      {ANGLE_3_POINTS_PARMSClassId, Angle3Parents},        {ARC_RADIUS_PARMSClassId, ArcParents},
      {LENGTH_FEATURE_PARMSClassId, LengthParents},        {AREA_PROPERTY_FEATURE_PARMSClassId, FaceParents},
      {MASS_PROPERTY_FEATURE_PARMSClassId, BodyParents},   {GEOM_PROPERTY_FEATURE_PARMSClassId, GeomParents},
      {DISTANCE_COMP_SETS_PARMSClassId, CompSetsParents},
  };
  for (const auto& t : table)
    if (t.cls == classId) FMI_set_ui_parents(classId, t.fn);
}

}  // namespace Measure
}  // namespace Vorn
