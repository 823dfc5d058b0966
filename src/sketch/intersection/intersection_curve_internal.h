#pragma once
// What the sketch intersection curve's units share.

#include <map>
#include <utility>
#include <vector>

#include "foundry/om.h"
#include "foundry/types.h"

namespace Vorn {
class FEATURE_RECORD;
class TRACK_label_table;
class TRACK_target_entity;
class SC_collector;
namespace Sketch {
class IntersectionCurveParms;
namespace intersection_curve {

TRACK_label_table* TableOf(IntersectionCurveParms* parms);  // the curve track table, or null
// The labels' target curves in label order (0 where a label has none).
std::vector<tag_t> OutputCurves(TRACK_label_table* table);
// The face references of a label (source group 0 of its originations).
std::vector<tag_t> FacesOf(const TRACK_target_entity* target);
IntersectionCurveParms* ParmsOf(FEATURE_RECORD* record);  // null for another class
// Unmatched curves paired by halves: the first halves from the front, the
// second from the back, the surplus of the longer list left in its middle.
// The kernel faces of the collector's face references.
std::vector<int> FacesOfCollector(SC_collector* collector);
// Clears an owned pointer attribute and deletes what it held.
void DropOwned(OM::Object* object, OM::AttributeId attribute);
// The arc percentage of the sketch's path datum (0 without one).
double ArcPercentOfSlaveDatum(tag_t sketch);
// The coordinate-system evaluator each services object made for itself (the
// only one it deletes; a reference read from elsewhere is not its own).
std::map<const OM::Object*, OM::Object*>& MadeEvaluators();
void PairByHalves(const std::vector<tag_t>& a, const std::vector<tag_t>& b, std::vector<std::pair<tag_t, tag_t>>* out);

}  // namespace intersection_curve
}  // namespace Sketch
}  // namespace Vorn
