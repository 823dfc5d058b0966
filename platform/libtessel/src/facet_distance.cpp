// Distances of facet bodies: a box tree over each mesh's triangles searched
// branch and bound, pairs of boxes against the best distance so far; exact
// point-triangle and segment-segment distances at the leaves. The farthest
// points of two meshes are vertices of them (distance is convex), found
// against box bounds as well.

#include "tessel/facet_distance.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "document/part.h"
#include "tessel/facet.h"
#include "tessel/facet_section.h"

namespace {

using P3 = std::array<double, 3>;

P3 Sub(const P3& a, const P3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
P3 Add(const P3& a, const P3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
P3 Mul(const P3& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
double Dot(const P3& a, const P3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
// Distances are compared squared throughout; the root is taken once, when the result is stored.
double Dist2(const P3& a, const P3& b) { return Dot(Sub(a, b), Sub(a, b)); }

struct Box {
  // Starts inside out, so the first point added sets both corners. A box with one point has no
  // extent.
  P3 lo{1e300, 1e300, 1e300}, hi{-1e300, -1e300, -1e300};
  void Add(const P3& p) {
    for (int i = 0; i < 3; ++i) lo[i] = std::min(lo[i], p[i]), hi[i] = std::max(hi[i], p[i]);
  }
};

// Squared gap between two boxes, a lower bound for any pair of points in them. An axis on which
// they overlap adds nothing. With x ranges 0 to 1 and 4 to 6 and overlap elsewhere the gap is 3,
// giving 9.
double BoxGap2(const Box& a, const Box& b) {
  double s = 0;
  for (int i = 0; i < 3; ++i) {
    const double g = std::max({0.0, a.lo[i] - b.hi[i], b.lo[i] - a.hi[i]});
    s += g * g;
  }
  return s;
}

// Squared upper bound for any pair of points in the boxes: on each axis the farther of the two
// opposite ends. For x ranges 0 to 1 and 4 to 6 that axis adds 6 squared, 36.
double BoxFar2(const Box& a, const Box& b) {
  double s = 0;
  for (int i = 0; i < 3; ++i) {
    const double g = std::max(std::fabs(a.hi[i] - b.lo[i]), std::fabs(b.hi[i] - a.lo[i]));
    s += g * g;
  }
  return s;
}

// Closest point of a triangle to p (Ericson's regions).
P3 ClosestOnTriangle(const P3& p, const P3& a, const P3& b, const P3& c) {
  const P3 ab = Sub(b, a), ac = Sub(c, a), ap = Sub(p, a);
  const double d1 = Dot(ab, ap), d2 = Dot(ac, ap);
  // A triangle whose corners coincide ends here, since both edges are zero and so are d1 and d2.
  // This lets a lone point pass as a triangle without a division by zero.
  if (d1 <= 0 && d2 <= 0) return a;
  const P3 bp = Sub(p, b);
  const double d3 = Dot(ab, bp), d4 = Dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return b;
  // vc, vb and va are the unscaled weights of c, b and a. A weight of zero or less puts p on or
  // beyond the opposite edge, and the signs beside it check that p projects between that edge's
  // ends.
  const double vc = d1 * d4 - d3 * d2;
  // The fraction along ab is d1 / (d1 - d3). With ab 2 long and p projecting 0.5 from a, d1 is 1
  // and d3 is -3, so the fraction is 0.25.
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return Add(a, Mul(ab, d1 / (d1 - d3)));
  const P3 cp = Sub(p, c);
  const double d5 = Dot(ab, cp), d6 = Dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return c;
  const double vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return Add(a, Mul(ac, d2 / (d2 - d6)));
  const double va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return Add(b, Mul(Sub(c, b), (d4 - d3) / ((d4 - d3) + (d5 - d6))));
  // The projection lies inside the triangle; dividing by the sum turns the weights into fractions
  // that add up to 1.
  const double denom = 1.0 / (va + vb + vc);
  return Add(a, Add(Mul(ab, vb * denom), Mul(ac, vc * denom)));
}

// Closest points of two segments.
void ClosestOfSegments(const P3& p1, const P3& q1, const P3& p2, const P3& q2, P3* c1, P3* c2) {
  const P3 d1 = Sub(q1, p1), d2 = Sub(q2, p2), r = Sub(p1, p2);
  // a and e are squared lengths; a value near zero marks a segment shrunk to a point, whose
  // parameter stays 0 so that nothing is divided by it.
  const double a = Dot(d1, d1), e = Dot(d2, d2), f = Dot(d2, r);
  double s = 0, t = 0;
  if (a <= 1e-300 && e <= 1e-300) {
  } else if (a <= 1e-300) {
    t = std::clamp(f / e, 0.0, 1.0);
  } else {
    const double c = Dot(d1, r);
    if (e <= 1e-300) {
      s = std::clamp(-c / a, 0.0, 1.0);
    } else {
      const double b = Dot(d1, d2), denom = a * e - b * b;
      // Parallel segments give a zero denominator, so s starts at 0 and the steps below settle the
      // pair.
      s = denom > 0 ? std::clamp((b * f - c * e) / denom, 0.0, 1.0) : 0.0;
      t = (b * s + f) / e;
      // When t leaves its segment it is set to the nearer end and s is solved again for that end.
      // For x ranges 0 to 2 and 3 to 5 on parallel lines, s = 0 gives t = -1.5; t becomes 0 and s
      // is clamped from 1.5 to 1, pairing x = 2 with x = 3.
      if (t < 0) t = 0, s = std::clamp(-c / a, 0.0, 1.0);
      else if (t > 1) t = 1, s = std::clamp((b - c) / a, 0.0, 1.0);
    }
  }
  *c1 = Add(p1, Mul(d1, s));
  *c2 = Add(p2, Mul(d2, t));
}

struct Mesh {
  // Vertices and index triples; call Index() once both are filled, and again if they change,
  // because the tree's boxes are computed from them.
  std::vector<P3> v;
  std::vector<std::array<int, 3>> tri;
  // Box tree: node i holds a box and either children or a triangle range.
  struct Node {
    Box box;
    // A left of -1 marks a leaf. first and count are filled for leaves alone and refer to
    // positions in order, not to triangle numbers.
    int left = -1, right = -1, first = 0, count = 0;
  };
  std::vector<Node> nodes;
  // Triangle numbers, permuted while the tree is built so that each node covers one unbroken
  // range.
  std::vector<int> order;

  Box BoxOf(int t) const {
    Box b;
    for (int k : tri[t]) b.Add(v[k]);
    return b;
  }
  // Builds the subtree over a range of order and returns its node index. The node is added before
  // its children, so the root is node 0 and a child has a higher index than its parent.
  int Build(int first, int count) {
    Node n;
    for (int i = first; i < first + count; ++i) {
      const Box b = BoxOf(order[i]);
      n.box.Add(b.lo), n.box.Add(b.hi);
    }
    const int id = static_cast<int>(nodes.size());
    nodes.push_back(n);
    if (count <= 4) {
      nodes[id].first = first, nodes[id].count = count;
      return id;
    }
    // Splits along the longest side of the box, which keeps the halves compact and the bounds
    // tight.
    int axis = 0;
    for (int i = 1; i < 3; ++i)
      if (n.box.hi[i] - n.box.lo[i] > n.box.hi[axis] - n.box.lo[axis]) axis = i;
    auto centre = [&](int t) {
      const Box b = BoxOf(t);
      // Twice the centre; leaving out the halving does not change the ordering.
      return b.lo[axis] + b.hi[axis];
    };
    // The split goes by count, so the recursion ends even when all centres coincide. Nine
    // triangles become 4 and 5, and the 5 become 2 and 3.
    const int mid = first + count / 2;
    std::nth_element(order.begin() + first, order.begin() + mid, order.begin() + first + count,
                     [&](int x, int y) { return centre(x) < centre(y); });
    const int l = Build(first, mid - first);
    const int r = Build(mid, first + count - mid);
    // Written through the index after both calls, because the recursion grows nodes and a
    // reference taken earlier could dangle.
    nodes[id].left = l, nodes[id].right = r;
    return id;
  }
  void Index() {
    order.resize(tri.size());
    for (size_t i = 0; i < tri.size(); ++i) order[i] = static_cast<int>(i);
    nodes.clear();
    // An empty mesh gets no nodes at all, so a search from node 0 needs a check for triangles
    // first.
    if (!tri.empty()) Build(0, static_cast<int>(tri.size()));
  }
};

// The facet body's own mesh in part units, box tree built: read from the
// body once per facet version and kept for the calls after (a few bodies;
// the points' fingerprint also tells a mesh brought back by an undo).
struct CachedMesh {
  // Everything up to the fingerprint is the key; an entry is reused only when all of it matches.
  tag_t body = 0;
  unsigned version = 0;
  double k2p = 0;
  int nv = -1, nt = -1;
  double fingerprint = 0;
  // Shared and const: callers hold the same mesh, and one dropped from the cache lives on until
  // its last holder lets go.
  std::shared_ptr<const Mesh> mesh;
};

std::vector<CachedMesh>& MeshCache() {
  static std::vector<CachedMesh> cache;
  return cache;
}

constexpr size_t kCachedMeshes = 8;

std::shared_ptr<const Mesh> BodyMesh(tag_t body) {
  Vorn::FACET_body* b = Vorn::Facet::BodyOfTag(body);
  // Null tells the caller that the tag is no facet body.
  if (!b) return nullptr;
  double k2p = 1.0, p2k = 1.0;
  PART_ask_kv_scale_factors(PART_ask_part_of_object(body), &k2p, &p2k);
  const int nv = OM_vask_array_length(b, Vorn::FACET_body::pointsAttId) / 3;
  const int nt = OM_vask_array_length(b, Vorn::FACET_body::trianglesAttId) / 3;
  // Reads the stored array directly where it can; otherwise the coordinates are fetched one by one
  // below.
  const double* points = nv > 0 && b->points ? static_cast<const Vorn::OM::ValueVla*>(b->points)->Doubles() : nullptr;
  // Four running sums, so that the additions do not wait on one another.
  double sums[4] = {0, 0, 0, 0};
  const int n = points ? 3 * nv : 0;
  int i = 0;
  // The weights run from 1 to 8 by position, so exchanged values are noticed: 2 and 5 at positions
  // 0 and 1 add 2 + 10 = 12, while 5 and 2 add 5 + 4 = 9.
  for (; i + 4 <= n; i += 4)
    for (int k = 0; k < 4; ++k) sums[k] += points[i + k] * (1.0 + ((i + k) & 7));
  for (; i < n; ++i) sums[0] += points[i] * (1.0 + (i & 7));
  const double fingerprint = (sums[0] + sums[1]) + (sums[2] + sums[3]);
  const unsigned version = Vorn::Facet::MeshVersion(body);
  std::vector<CachedMesh>& cache = MeshCache();
  for (const CachedMesh& c : cache)
    if (c.body == body && c.version == version && c.k2p == k2p && c.nv == nv && c.nt == nt &&
        c.fingerprint == fingerprint)
      return c.mesh;
  auto mesh = std::make_shared<Mesh>();
  mesh->v.resize(nv);
  for (int i = 0; i < nv; ++i)
    for (int k = 0; k < 3; ++k)
      mesh->v[i][k] = (points ? points[3 * i + k] : OM_ask_real_elem(b, Vorn::FACET_body::pointsAttId, 3 * i + k)) * k2p;
  mesh->tri.resize(nt);
  for (int t = 0; t < nt; ++t)
    for (int k = 0; k < 3; ++k) mesh->tri[t][k] = OM_ask_int_elem(b, Vorn::FACET_body::trianglesAttId, 3 * t + k);
  mesh->Index();
  // Drops this body's outdated entry first, so the cache holds at most one mesh per body and does
  // not push out another needlessly.
  std::erase_if(cache, [&](const CachedMesh& c) { return c.body == body; });
  // The entry added longest ago goes; a hit does not move an entry back.
  if (cache.size() >= kCachedMeshes) cache.erase(cache.begin());
  cache.push_back({body, version, k2p, nv, nt, fingerprint, mesh});
  return mesh;
}

// The mesh of a facet body in part units, moved by the matrix (row vector
// times matrix); without a matrix the kept mesh itself.
std::shared_ptr<const Mesh> MeshOf(tag_t body, const double* m) {
  std::shared_ptr<const Mesh> own = BodyMesh(body);
  if (!own || !m) return own;
  // Works on a copy because the kept mesh is shared. Moved meshes are not cached, so each call
  // with a matrix pays for a new tree.
  auto moved = std::make_shared<Mesh>();
  moved->tri = own->tri;
  moved->v.resize(own->v.size());
  for (size_t i = 0; i < own->v.size(); ++i) {
    const P3& p = own->v[i];
    P3 q;
    // Elements 12 to 14 are the translation, so with an identity rotation and m[12] = 5 the point
    // x = 1 goes to 6.
    for (int k = 0; k < 3; ++k) q[k] = p[0] * m[k] + p[1] * m[4 + k] + p[2] * m[8 + k] + m[12 + k];
    const double w = p[0] * m[3] + p[1] * m[7] + p[2] * m[11] + m[15];
    // Keeps the division finite for a w near zero while preserving its sign.
    const double ww = std::fabs(w) < 1e-19 ? (w < 0 ? -1e-19 : 1e-19) : w;
    moved->v[i] = Mul(q, 1.0 / ww);
  }
  // The triangles are unchanged, but the boxes are aligned with the axes and have to be computed
  // from the moved vertices.
  moved->Index();
  return moved;
}

// Closest pair so far. a belongs to the first side of the search and b to the second, so callers
// must offer their points in that order.
struct Best {
  double d2 = std::numeric_limits<double>::max();
  P3 a{0, 0, 0}, b{0, 0, 0};
  void Offer(const P3& x, const P3& y) {
    const double d = Dist2(x, y);
    // The strict comparison keeps the first of several equally close pairs.
    if (d < d2) d2 = d, a = x, b = y;
  }
};

// Offers fifteen candidates: three corners of each triangle against the other triangle, and nine
// pairs of edges. The point on A is passed first each time.
void TriTri(const Mesh& A, int ta, const Mesh& B, int tb, Best* best) {
  const auto& a = A.tri[ta];
  const auto& b = B.tri[tb];
  for (int k : a) best->Offer(A.v[k], ClosestOnTriangle(A.v[k], B.v[b[0]], B.v[b[1]], B.v[b[2]]));
  for (int k : b) best->Offer(ClosestOnTriangle(B.v[k], A.v[a[0]], A.v[a[1]], A.v[a[2]]), B.v[k]);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      P3 c1, c2;
      ClosestOfSegments(A.v[a[i]], A.v[a[(i + 1) % 3]], B.v[b[j]], B.v[b[(j + 1) % 3]], &c1, &c2);
      best->Offer(c1, c2);
    }
}

void Nearest(const Mesh& A, int na, const Mesh& B, int nb, Best* best) {
  const auto& x = A.nodes[na];
  const auto& y = B.nodes[nb];
  // A pair of boxes that cannot beat the best distance is skipped. Once the best is 0 every
  // remaining pair is cut here, since a gap is not negative.
  if (BoxGap2(x.box, y.box) >= best->d2) return;
  if (x.left < 0 && y.left < 0) {
    for (int i = x.first; i < x.first + x.count; ++i)
      for (int j = y.first; j < y.first + y.count; ++j) TriTri(A, A.order[i], B, B.order[j], best);
    return;
  }
  // A leaf cannot be split, so the other node is; with two inner nodes the one with the larger sum
  // of box sides goes first, which shrinks the bound sooner.
  const bool splitA = y.left < 0 || (x.left >= 0 && (x.box.hi[0] - x.box.lo[0] + x.box.hi[1] - x.box.lo[1] +
                                                      x.box.hi[2] - x.box.lo[2]) >=
                                                         (y.box.hi[0] - y.box.lo[0] + y.box.hi[1] - y.box.lo[1] +
                                                          y.box.hi[2] - y.box.lo[2]));
  if (splitA) {
    Nearest(A, x.left, B, nb, best);
    Nearest(A, x.right, B, nb, best);
  } else {
    Nearest(A, na, B, y.left, best);
    Nearest(A, na, B, y.right, best);
  }
}

void NearestToPoint(const Mesh& A, int na, const P3& p, Best* best) {
  const auto& x = A.nodes[na];
  // A box around the single point lets BoxGap2 serve as the distance from point to box.
  Box pb;
  pb.Add(p);
  if (BoxGap2(x.box, pb) >= best->d2) return;
  if (x.left < 0) {
    for (int i = x.first; i < x.first + x.count; ++i) {
      const auto& t = A.tri[A.order[i]];
      best->Offer(ClosestOnTriangle(p, A.v[t[0]], A.v[t[1]], A.v[t[2]]), p);
    }
    return;
  }
  NearestToPoint(A, x.left, p, best);
  NearestToPoint(A, x.right, p, best);
}

// Farthest vertex pair, boxes bounding what a branch can still give.
void Farthest(const Mesh& A, int na, const Mesh& B, int nb, double* far2, P3* pa, P3* pb) {
  const auto& x = A.nodes[na];
  const auto& y = B.nodes[nb];
  // The test of Nearest reversed: a branch is left when even its upper bound does not exceed the
  // pair already found.
  if (BoxFar2(x.box, y.box) <= *far2) return;
  if (x.left < 0 && y.left < 0) {
    for (int i = x.first; i < x.first + x.count; ++i)
      for (int j = y.first; j < y.first + y.count; ++j)
        for (int u : A.tri[A.order[i]])
          for (int w : B.tri[B.order[j]]) {
            const double d = Dist2(A.v[u], B.v[w]);
            if (d > *far2) *far2 = d, *pa = A.v[u], *pb = B.v[w];
          }
    return;
  }
  // Comparing node indices makes the descent alternate: from (0, 0) A is split, and from (1, 0) it
  // is B's turn. The choice affects the work done, not the distance found.
  if (y.left < 0 || (x.left >= 0 && na <= nb)) {
    Farthest(A, x.left, B, nb, far2, pa, pb);
    Farthest(A, x.right, B, nb, far2, pa, pb);
  } else {
    Farthest(A, na, B, y.left, far2, pa, pb);
    Farthest(A, na, B, y.right, far2, pa, pb);
  }
}

// Layout of the result: distance, then the point on the first side, then the point on the second.
void Store(double result[7], double d, const P3& a, const P3& b) {
  result[0] = d;
  for (int i = 0; i < 3; ++i) result[1 + i] = a[i], result[4 + i] = b[i];
}

// A mesh of the side: the body's, or one point standing for it.
std::shared_ptr<const Mesh> SideOf(tag_t body, const double* m, const double* point) {
  if (body) return MeshOf(body, m);
  auto mesh = std::make_shared<Mesh>();
  mesh->v = {{point[0], point[1], point[2]}};
  // One triangle using the vertex three times gives the point a leaf of its own, so the tree
  // searches need no special case. The matrix is not applied to a point.
  mesh->tri = {{0, 0, 0}};
  mesh->Index();
  return mesh;
}

// result is input as well as output: for a side without a body, its three coordinates are read
// from the slots where that side's point is later written.
logical Measure(bool minimum, tag_t body1, tag_t body2, double result[7], const double* m1, const double* m2) {
  if (!body1 && !body2) return false;
  // Both pointers are held to the end, so loading the second mesh may push the first out of the
  // cache without freeing it. Points are copied here, before Store overwrites them.
  const std::shared_ptr<const Mesh> meshA = SideOf(body1, m1, result + 1), meshB = SideOf(body2, m2, result + 4);
  if (!meshA || !meshB) return false;
  const Mesh& A = *meshA;
  const Mesh& B = *meshB;
  // Without triangles there is no root node to start from.
  if (A.tri.empty() || B.tri.empty()) return false;
  if (minimum) {
    Best best;
    if (!body2) {
      NearestToPoint(A, 0, B.v[0], &best);
    } else if (!body1) {
      // The point is the first side: searched the same way, the pair turned back.
      NearestToPoint(B, 0, A.v[0], &best);
      // The search ran with B as its first side, so the pair is exchanged to put the first body's
      // point in slots 1 to 3 again.
      std::swap(best.a, best.b);
    } else {
      Nearest(A, 0, B, 0, &best);
    }
    Store(result, std::sqrt(best.d2), best.a, best.b);
    return true;
  }
  // Starts below zero so that even a pair at distance 0 is recorded along with its points.
  double far2 = -1.0;
  P3 pa{}, pb{};
  Farthest(A, 0, B, 0, &far2, &pa, &pb);
  Store(result, std::sqrt(std::max(far2, 0.0)), pa, pb);
  return true;
}

}  // namespace

extern "C" {

logical FACET_is_body(tag_t tag) { return Vorn::Facet::BodyOfTag(tag) != nullptr; }

int FACET_ensure_body_up_to_date_no_update(tag_t facet_body) {
  return Vorn::Facet::BodyOfTag(facet_body) ? 0 : FACET_ERR_not_body;
}

int FACET_measure_distance(tag_t body1, tag_t body2, double result[7], double* accuracy) {
  if (accuracy) *accuracy = 0.0;
  // Both sides must be bodies here, so result is purely an output and its old contents are not
  // read as a point.
  if (!FACET_is_body(body1) || !FACET_is_body(body2)) return FACET_ERR_not_body;
  if (!Measure(true, body1, body2, result, nullptr, nullptr)) return FACET_ERR_not_body;
  if (accuracy) {
    double k2p = 1.0, p2k = 1.0;
    // The mesh tolerances are in kernel units; the factor brings the larger one to part units like
    // the distance.
    PART_ask_kv_scale_factors(PART_ask_part_of_object(body1), &k2p, &p2k);
    *accuracy = std::max(FACET_ask_facet_tolerance(body1), FACET_ask_facet_tolerance(body2)) * k2p;
  }
  return 0;
}

logical FACET_measure_distance_with_transform(tag_t body1, tag_t body2, double result[7], const double* matrix1,
                                              const double* matrix2) {
  // A null matrix leaves that body where it is. One of the tags may be 0, with its point given in
  // result beforehand, but not both.
  return Measure(true, body1, body2, result, matrix1, matrix2);
}

logical FACET_measure_max_distance_with_transform(tag_t body1, tag_t body2, double result[7], const double* matrix1,
                                                  const double* matrix2) {
  return Measure(false, body1, body2, result, matrix1, matrix2);
}

}  // extern "C"
