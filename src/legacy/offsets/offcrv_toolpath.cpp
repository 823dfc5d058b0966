// The rough planar offset of the older build: the chain as a machining
// boundary in its plane, its offset chain rebuilt as line and arc entities.

#include "legacy/offsets/offcrv_toolpath.h"
#include "legacy/offsets/offcrv_toolpath_internal.h"

#include <cmath>
#include <vector>

#include "curves/derived/join/crv_join.h"
#include "docutil/arc_plane.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "foundry/memory.h"
#include "numerics/mtx3.h"
#include "numerics/plane.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "shapes/arcui.h"
#include "shapes/curve_entities.h"
#include "toolbox/ring.h"
#include "toolpath/bnd.h"
#include "toolpathutil1/chain.h"

namespace offcrv_toolpath {

// The boundary's frame: origin, then the X, Y and Z rows.
struct Frame {
  double csys[12];
  // Maps plane coordinates to space as origin + u*X + v*Y; the Z row is not needed, as the offset
  // lies in the plane. With origin (0,0,3), X (1,0,0) and Y (0,1,0), the pair (2,1) gives (2,1,3).
  void At(const double* uv, double out[3]) const {
    for (int i = 0; i < 3; ++i) out[i] = csys[i] + uv[0] * csys[3 + i] + uv[1] * csys[6 + i];
  }
};

// A line or an arc of the work part from one offset segment; 0, or the arc
// construction's status.
int create_segment_curve(const Frame& frame, const SEGMENT& s, tag_t owner, int* count, tag_t* result) {
  double a[3], b[3];
  frame.At(s.start, a);
  frame.At(s.end, b);
  tag_t made = 0;
  if (s.kind == CHAIN_LINE) {
    const double ends[6] = {a[0], a[1], a[2], b[0], b[1], b[2]};
    if (ES_create_line_in_part(PART_ask_part_of_object(owner), ends, &made) != 0 || !made) return 0;
  } else {
    double c[3], matrix[9];
    // The centre is read from the two values right behind the end point's pair, so this depends on
    // the layout of SEGMENT.
    frame.At(s.end + 2, c);
    tag_t matrix_tag = 0;
    int status = 0;
    k0541(a, b, c, matrix, &matrix_tag, &status);
    // Status starts at 0 and only 1 counts as success, so an arc whose matrix was not made is
    // given up before anything is created.
    if (status != 1) return kNoOffset;
    // The nine matrix values come first, and the last three places are filled with zeros.
    const double rows[12] = {matrix[0], matrix[1], matrix[2], matrix[3], matrix[4], matrix[5],
                             matrix[6], matrix[7], matrix[8], 0.0,       0.0,       0.0};
    double arc[6];
    if (const int code = ARCUI_ask_circle_cent_two_pts(c, a, b, rows, arc)) return code;
    if (const int code = ES_create_arc(arc, matrix_tag, &made)) return code;
  }
  // Nothing bounds the write, so the caller must provide room for one tag per segment. A segment
  // that made no curve does not advance the count.
  if (made) result[(*count)++] = made;
  return 0;
}

// Decides in the main function whether the offset may be returned as separate curves.
bool LineOrArc(tag_t t) {
  const int type = RM_ask_entity_type(t);
  return type == 3 || type == 5;
}

double Gap(const double a[3], const double b[3]) { return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]); }

// The curve's start or end point.
bool EndOf(tag_t t, bool start, double out[3]) {
  OZ_CURVE_struct_s* c = evcrvu(t);
  double lim[2];
  // Each step runs only if the one before succeeded; out is meaningful only when the answer is
  // true.
  const bool ok = c && evcrvp(c, lim) == 0 && evcrve(c, 0, start ? lim[0] : lim[1], out) == 0;
  // The outcome is kept in ok so that this call runs after a failure too.
  evcrvf(c);
  return ok;
}

}  // namespace offcrv_toolpath

extern "C" {

int OFFCRV_toolpath_2d(int count, unsigned int* curves, double* start_point, double*, double* normal,
                       double distance, int side, int open, int trim_method, double* tolerances, int version,
                       int* out_count, unsigned int** out_curves) {
  namespace tp = offcrv_toolpath;
  *out_count = 0;
  // Leaves before the pool and boundary exist, so nothing has to be released; later failures set
  // status and run on to the cleanup at the end.
  if (count < 1 || !curves || !start_point || !normal || !tolerances) return tp::kNoOffset;
  CMEM_pool_s* pool = CMEM_private_create_pool(8, "BND_append_bnd_from_curve");
  BND_boundary_t* boundary = BND_create(pool, 0, 1, nullptr);
  bool lines_and_arcs = true;
  for (int i = 0; i < count; ++i) {
    // One curve of another type turns this off for the whole chain.
    lines_and_arcs = lines_and_arcs && tp::LineOrArc(curves[i]);
    BND_add_item(boundary, curves[i], nullptr, nullptr, nullptr, nullptr);
  }
  // The plane through the start point, its origin where the normal through
  // the world origin meets it.
  tp::Frame frame{};
  MTX3_init_z(normal, frame.csys + 3);
  const double world[3] = {0.0, 0.0, 0.0};
  frame.csys[2] = start_point[2];
  int answer = 0;
  // For normal (0,0,1) and start point (5,7,3) the origin becomes (0,0,3).
  h635(world, normal, start_point, normal, &answer, frame.csys);
  const int type = 1, plane_type = 0;
  int status = BND_complete_adding_items(boundary, &type, &plane_type, frame.csys) == 0 ? 0 : tp::kNoOffset;
  // The side has two numberings: a positive side is 2 for the boundary and 1 for the chain, any
  // other is 1 and 3. The two must be changed together.
  boundary->data->side = side > 0 ? 2 : 1;
  const int chain_side = side > 0 ? 1 : 3;
  RING_s* ring = RING_create_in_pool_private(nullptr, 1, pool, 0);
  BND__set_trim_tolerances(boundary, tolerances[0], tolerances[0]);
  if (status == 0 &&
      BND_sample(boundary, normal, chain_side, 0, open == 0 ? 1 : 0, nullptr, nullptr, nullptr, nullptr, ring) != 1)
    status = tp::kNoOffset;
  RING_s* offset = nullptr;
  if (status == 0 && RING_ask_count(ring) >= 2) {
    // Trim methods 1 and 2 swap numbers for the chain call, and any other becomes 0. The distance
    // loses its sign there, so the side alone sets the direction.
    const int corner = trim_method == 1 ? 2 : trim_method == 2 ? 1 : 0;
    offset = CHAIN_offset(ring, std::fabs(distance), corner, chain_side, nullptr, nullptr, nullptr, pool);
  }
  // Also covers a ring of fewer than two items, for which no offset was tried.
  if (!offset) status = tp::kNoOffset;
  std::vector<tag_t> segments;
  if (status == 0) {
    // The first pass counts the subring items. Each gives at most one curve, so the array is large
    // enough for the second pass, and the resize then drops the unused places.
    int total = 0;
    RING_node_t* node = RING_ask_header_node(offset);
    for (int i = 0; i < RING_ask_count(offset) && node; ++i, node = RING_ask_next_node(node))
      total += RING_ask_count(RING_ask_node_subring(node));
    segments.assign(static_cast<size_t>(total), 0);
    int made = 0;
    node = RING_ask_header_node(offset);
    for (int i = 0; i < RING_ask_count(offset) && node; ++i, node = RING_ask_next_node(node)) {
      RING_s* sub = RING_ask_node_subring(node);
      if (!sub) continue;
      // The walk starts behind the subring's header node.
      RING_node_t* n = RING_ask_next_node(RING_ask_header_node(sub));
      for (int k = 0; k < RING_ask_count(sub) && n; ++k, n = RING_ask_next_node(n)) {
        SEGMENT segment{};
        if (ChainSegment(sub, n, &segment)) tp::create_segment_curve(frame, segment, curves[0], &made, segments.data());
      }
    }
    segments.resize(static_cast<size_t>(made));
  }
  if (status == 0 && !segments.empty()) {
    // Separate curves need both a chain of lines and arcs and a version of at least 2000; at 1999
    // the same chain is joined into one curve.
    if (lines_and_arcs && version >= 2000) {
      auto* out = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * segments.size()));
      for (size_t i = 0; i < segments.size(); ++i) out[i] = segments[i];
      // The array passed in is released and replaced, so the caller's pointer must be initialised
      // before the call.
      SM_free(*out_curves);
      *out_curves = out;
      *out_count = static_cast<int>(segments.size());
    } else {
      tag_t joined = 0;
      int flag = 0;
      if (CRV_JOIN_create_joined_curve(static_cast<int>(segments.size()), segments.data(), 2, tolerances, &joined,
                                       &flag) != 0 ||
          !joined) {
        status = tp::kNoOffset;
      } else {
        double first[3], js[3], je[3];
        // Keeps the joined curve running the way of the first segment: with its start 10 away from
        // that segment's start and its end 0 away, it is reversed. Equal gaps, as on a closed
        // curve, leave it alone.
        if (tp::EndOf(segments[0], true, first) && tp::EndOf(joined, true, js) && tp::EndOf(joined, false, je) &&
            tp::Gap(js, first) > tp::Gap(je, first))
          CURVE_reverse(joined);
        auto* out = static_cast<tag_t*>(SM_alloc(sizeof(tag_t)));
        out[0] = joined;
        SM_free(*out_curves);
        *out_curves = out;
        *out_count = 1;
      }
      // The joined curve stands in for the segments, so they are retired whether or not the join
      // succeeded. In the other branch they are the answer and stay.
      for (tag_t t : segments) tp::Retire(t);
    }
  } else if (status == 0) {
    // An offset without any segment counts as a failure, so status 0 means at least one curve was
    // returned.
    status = tp::kNoOffset;
  }
  // The boundary was created in the pool, so it has to go before the pool does.
  BND_delete(&boundary, nullptr, nullptr, nullptr);
  CMEM_private_delete_pool(pool);
  return status;
}

}  // extern "C"
