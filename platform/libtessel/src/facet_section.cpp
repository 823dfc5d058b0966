// Plane sections of facet bodies: triangles clipped by the plane, the
// segments chained face by face.

#include "tessel/facet_section.h"

#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "docutil/curve_entity.h"
#include "document/rm.h"
#include "numerics/scale.h"
#include "reckon/bcurve_ops.h"
#include "reckon/polyline.h"
#include "tessel/facet.h"

namespace {

using Vorn::FACET_body;
using Vorn::Facet::QuickSectionPolyline;

// Cuts a facet body with the plane where normal dot p plus d is zero, and gives the result as
// curve entities or as plain polylines. Both section functions go through sectionBody, which
// normalises the plane, copies the mesh out of the entity and runs sectionFace on one face after
// another. sectionFace turns crossing triangles into segments and chains them, so a polyline stays
// within one face and carries its index. The tolerance query at the end reads the entity directly.
const FACET_body* facetBodyOf(tag_t tag) { return Vorn::Facet::BodyOfTag(tag); }

// The mesh read out of the entity, points in part units.
struct MeshView {
  std::vector<double> points;
  // Each triangle is three point indices, and faceStarts counts triangles: with starts {0, 4} and
  // 10 triangles, face 0 has triangles 0 to 3 and face 1 has 4 to 9.
  std::vector<int> triangles, faceStarts;
};

MeshView readMesh(const FACET_body* fb) {
  MeshView m;
  const double toPart = pxsfac[1];
  const int np = OM_vask_array_length(fb, FACET_body::pointsAttId);
  m.points.resize(static_cast<size_t>(np));
  for (int i = 0; i < np; ++i) m.points[static_cast<size_t>(i)] = OM_ask_real_elem(fb, FACET_body::pointsAttId, i) * toPart;
  const int nt = OM_vask_array_length(fb, FACET_body::trianglesAttId);
  m.triangles.resize(static_cast<size_t>(nt));
  for (int i = 0; i < nt; ++i) m.triangles[static_cast<size_t>(i)] = OM_ask_int_elem(fb, FACET_body::trianglesAttId, i);
  const int nf = OM_vask_array_length(fb, FACET_body::faceStartsAttId);
  m.faceStarts.resize(static_cast<size_t>(nf));
  for (int i = 0; i < nf; ++i) m.faceStarts[static_cast<size_t>(i)] = OM_ask_int_elem(fb, FACET_body::faceStartsAttId, i);
  return m;
}

using EdgeKey = std::pair<int, int>;

// The polylines of one face: each triangle whose corners lie on both sides
// of the plane (a corner on the plane counts as above it, so that every
// crossing triangle gives exactly one segment) gives the segment between
// its two crossing edges; segments meet at the crossing points of shared
// mesh edges.
void sectionFace(const MeshView& m, int first, int last, const double n[3], double d, int face,
                 std::vector<QuickSectionPolyline>& out) {
  std::map<EdgeKey, std::vector<int>> atKey;
  // Keyed by mesh edge, so the second triangle at an edge finds the first one's point; segments
  // are joined by equal indices, not by comparing coordinates.
  std::map<EdgeKey, int> pointOf;
  std::vector<double> cuts;  // crossing points, 3 reals each
  std::vector<std::pair<int, int>> segments;  // indices into the crossing points
  auto side = [&](int v) {
    const double* p = &m.points[static_cast<size_t>(3 * v)];
    return n[0] * p[0] + n[1] * p[1] + n[2] * p[2] + d;
  };
  auto crossing = [&](int a, int b, double sa, double sb) {
    const EdgeKey key(std::min(a, b), std::max(a, b));
    auto it = pointOf.find(key);
    if (it != pointOf.end()) return it->second;
    // From the lower index, so both triangles of the edge compute the same point.
    if (key.first != a) std::swap(sa, sb);
    const double* p = &m.points[static_cast<size_t>(3 * key.first)];
    const double* q = &m.points[static_cast<size_t>(3 * key.second)];
    // The signs differ, so the divisor is not zero. Corners 7 at 3 and 2 at -1 are swapped to
    // start from 2: t = -1 / (-1 - 3) = 0.25, a quarter of the way to 7.
    const double t = sa / (sa - sb);
    const int index = static_cast<int>(cuts.size() / 3);
    for (int k = 0; k < 3; ++k) cuts.push_back(p[k] + t * (q[k] - p[k]));
    pointOf.emplace(key, index);
    return index;
  };
  for (int t = first; t < last; ++t) {
    const int v[3] = {m.triangles[static_cast<size_t>(3 * t)], m.triangles[static_cast<size_t>(3 * t + 1)],
                      m.triangles[static_cast<size_t>(3 * t + 2)]};
    const double s[3] = {side(v[0]), side(v[1]), side(v[2])};
    // Distances {0, 0, -2} cross at both upper corners and give the edge lying in the plane; the
    // neighbour across it with {0, 0, 2} counts as all above and is skipped, so that edge comes
    // once.
    const bool up[3] = {s[0] >= 0.0, s[1] >= 0.0, s[2] >= 0.0};
    if (up[0] == up[1] && up[1] == up[2]) continue;
    int ends[2], k = 0;
    for (int e = 0; e < 3 && k < 2; ++e) {
      const int a = e, b = (e + 1) % 3;
      if (up[a] != up[b]) ends[k++] = crossing(v[a], v[b], s[a], s[b]);
    }
    if (k != 2 || ends[0] == ends[1]) continue;
    segments.emplace_back(ends[0], ends[1]);
  }
  if (segments.empty()) return;
  const int nPoints = static_cast<int>(cuts.size() / 3);
  std::vector<std::vector<int>> touching(static_cast<size_t>(nPoints));
  for (size_t i = 0; i < segments.size(); ++i) {
    touching[static_cast<size_t>(segments[i].first)].push_back(static_cast<int>(i));
    touching[static_cast<size_t>(segments[i].second)].push_back(static_cast<int>(i));
  }
  std::vector<char> used(segments.size(), 0);
  // Follows unused segments from a start point until none is left at the current one. Each is
  // marked as it is taken, so no segment lands in two polylines.
  auto walk = [&](int start) {
    QuickSectionPolyline line;
    line.face = face;
    int at = start;
    auto put = [&](int p) {
      for (int k = 0; k < 3; ++k) line.points.push_back(cuts[static_cast<size_t>(3 * p + k)]);
    };
    put(at);
    for (;;) {
      int next = -1;
      for (int s : touching[static_cast<size_t>(at)])
        if (!used[static_cast<size_t>(s)]) {
          next = s;
          break;
        }
      if (next < 0) break;
      used[static_cast<size_t>(next)] = 1;
      at = segments[static_cast<size_t>(next)].first == at ? segments[static_cast<size_t>(next)].second
                                                           : segments[static_cast<size_t>(next)].first;
      put(at);
    }
    // A loop repeats its first point at the end: three segments give four points, 12 reals. The
    // size test asks for more than two points.
    line.closed = at == start && line.points.size() > 6;
    out.push_back(static_cast<QuickSectionPolyline&&>(line));
  };
  // Open chains from their ends first, then the closed loops.
  for (int p = 0; p < nPoints; ++p)
    if (touching[static_cast<size_t>(p)].size() == 1) {
      // The far end of an open chain also has one segment, already used by the walk from the other
      // end, so the chain is not walked twice.
      bool free = !used[static_cast<size_t>(touching[static_cast<size_t>(p)][0])];
      if (free) walk(p);
    }
  // Points with a single segment are dealt with by now; a walk begun here earlier could have split
  // an open chain in the middle.
  for (size_t s = 0; s < segments.size(); ++s)
    if (!used[s]) walk(segments[s].first);
}

// Every polyline of the section; false for a tag that is no facet body or a
// zero normal.
bool sectionBody(tag_t facetBody, double d, const double normal[3], std::vector<QuickSectionPolyline>& out) {
  const FACET_body* fb = facetBodyOf(facetBody);
  if (!fb || !normal) return false;
  const double length = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
  // Written as a negation so that a NaN length is refused too.
  if (!(length > 0.0) || !std::isfinite(length) || !std::isfinite(d)) return false;
  const double n[3] = {normal[0] / length, normal[1] / length, normal[2] / length};
  const MeshView m = readMesh(fb);
  const int nTriangles = static_cast<int>(m.triangles.size() / 3);
  const int nFaces = static_cast<int>(m.faceStarts.size());
  for (int f = 0; f < nFaces; ++f) {
    const int first = m.faceStarts[static_cast<size_t>(f)];
    const int last = f + 1 < nFaces ? m.faceStarts[static_cast<size_t>(f + 1)] : nTriangles;
    // d is divided by the same length as the normal, which keeps the plane in place: normal (0, 0,
    // 2) with d = -10 becomes (0, 0, 1) with -5, still z = 5.
    sectionFace(m, first, last, n, d / length, f, out);
  }
  return true;
}

double polylineLength(const QuickSectionPolyline& line) {
  double total = 0.0;
  // Starts at the second point, so a line of fewer than two points measures 0; a closed line's
  // repeated point brings in its closing segment.
  for (size_t i = 3; i + 2 < line.points.size(); i += 3) {
    const double dx = line.points[i] - line.points[i - 3], dy = line.points[i + 1] - line.points[i - 2],
                 dz = line.points[i + 2] - line.points[i - 1];
    total += std::sqrt(dx * dx + dy * dy + dz * dz);
  }
  return total;
}

}  // namespace

namespace Vorn {
namespace Facet {

double QuickSectionResultList::TotalLength() const {
  double total = 0.0;
  for (const QuickSectionPolyline& line : polylines_) total += polylineLength(line);
  return total;
}

}  // namespace Facet
}  // namespace Vorn

// Makes one curve per polyline and works all or nothing: the output lists are appended to only
// after every curve exists. A plane that misses the body gives 0 and no curves.
int FACET_section_body(tag_t facet_body, double d, const double normal[3], const Vorn::Facet::SectioningOptions* options,
                       std::vector<tag_t>* curves, std::vector<tag_t>* faces) {
  (void)options;
  std::vector<QuickSectionPolyline> lines;
  if (!sectionBody(facet_body, d, normal, lines)) return FACET_ERR_not_body;
  std::vector<tag_t> made;
  for (const QuickSectionPolyline& line : lines) {
    BCURVE_DATA* data = BC_from_polyline(static_cast<int>(line.points.size() / 3), line.points.data());
    const tag_t curve = data ? k0990c(data) : 0;
    if (data) ev0952(data);
    if (!curve) {
      // Undoes the curves made before the failing one, skipping tags that no longer lead to an
      // object.
      for (tag_t c : made)
        if (OM_object_t* o = TAG_ask_pointer_of_tag(c)) OM_delete_object(o);
      return FACET_ERR_section_curve;
    }
    made.push_back(curve);
  }
  for (tag_t c : made) {
    if (curves) curves->push_back(c);
    if (faces) faces->push_back(facet_body);
  }
  return 0;
}

int FACET_quick_section_body(tag_t facet_body, double d, const double normal[3],
                             const Vorn::Facet::SectioningOptions* options,
                             Vorn::Facet::QuickSectionResultList* results, std::vector<tag_t>* scratch) {
  (void)options, (void)scratch;
  std::vector<QuickSectionPolyline> lines;
  if (!sectionBody(facet_body, d, normal, lines)) return FACET_ERR_not_body;
  if (results)
    for (QuickSectionPolyline& line : lines) results->Append(static_cast<QuickSectionPolyline&&>(line));
  return 0;
}

double FACET_ask_facet_tolerance(tag_t facet_body) {
  const FACET_body* fb = facetBodyOf(facet_body);
  if (!fb) return 0.0;
  // The mesher's default chord: a thousandth of the box diagonal.
  const int np = OM_vask_array_length(fb, FACET_body::pointsAttId) / 3;
  if (np == 0) return 0.0;
  double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
  for (int i = 0; i < np; ++i)
    for (int k = 0; k < 3; ++k) {
      const double v = OM_ask_real_elem(fb, FACET_body::pointsAttId, 3 * i + k);
      lo[k] = std::min(lo[k], v);
      hi[k] = std::max(hi[k], v);
    }
  const double dx = hi[0] - lo[0], dy = hi[1] - lo[1], dz = hi[2] - lo[2];
  // A box of 3 by 4 by 12 has diagonal 13 and gives 0.013.
  return 1e-3 * std::sqrt(dx * dx + dy * dy + dz * dz);
}
