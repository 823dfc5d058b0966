// Whether the edge of an edge reference belongs to a suppressed feature. The
// kernel bodies of a part's suppressed features are kept per part while the
// object store does not change, so a question costs the same at any part size.

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include "document/es.h"
#include "document/part.h"
#include "featurebase/es_dcurve.h"
#include "foundry/journal.h"
#include "internal.h"
#include "vxengine/vx.h"

using Vorn::EDGE_REFERENCE;
using Vorn::FEATURE_RECORD;
using namespace Vorn::fb;

namespace {

// The kernel bodies, sorted, of the suppressed features of a part, read under
// the object store's epoch `objects`. Which records are suppressed, their
// bodies and the bodies' kernel tags are all facts of the object store.
struct SuppressedBodies {
  tag_t part = 0;
  uint64_t objects = 0;
  std::vector<int> bodies;
};
SuppressedBodies g_suppressedBodies[4];

const std::vector<int>& SuppressedBodiesOf(tag_t part) {
  SuppressedBodies& known = g_suppressedBodies[part % std::size(g_suppressedBodies)];
  const uint64_t objects = OM_ask_change_epoch();
  if (known.part == part && known.objects == objects) return known.bodies;
  known.part = part;
  known.objects = objects;
  known.bodies.clear();
  for (FEATURE_RECORD* r : HistoryRecords(History(part, false))) {
    if (!SUP_is_feature_suppressed(r) || r->body_eid == 0) continue;
    if (const int body = static_cast<int>(ES_solid_ask_kernvex_tag(r->body_eid))) known.bodies.push_back(body);
  }
  std::sort(known.bodies.begin(), known.bodies.end());
  return known.bodies;
}

}  // namespace

extern "C" {

logical EREF_ask_suppressed_edge(EDGE_REFERENCE* eref) {
  if (!IsRef(eref, Vorn::EDGE_REFERENCEClassId)) return false;
  if (eref->datum) return SUP_is_feature_suppressed(MODL_ask_feature_of_rm_entity(eref->wbEid));
  tag_t part = PartOf(eref);
  if (part == 0) part = CONTEXT_ask_work_part();
  const std::vector<int>& bodies = SuppressedBodiesOf(part);
  if (bodies.empty()) return false;
  const int edge = ResolveKnown(eref);
  int body = 0;
  if (edge == 0 || VX_EDGE_ask_body(edge, &body) != 0 || body == 0) return false;
  return std::binary_search(bodies.begin(), bodies.end(), body);
}

}  // extern "C"
