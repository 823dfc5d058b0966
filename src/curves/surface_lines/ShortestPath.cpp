// Shortest chain of part curves between two points: a graph of curve ends
// relaxed depth first with an explicit stack, cheapest records first.

#include "curves/surface_lines/shortest_path.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "docutil/shortest_path_curves.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/shortest_path_services.h"
#include "document/update.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/services.h"
#include "foundry/shortest_path_clock.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/entity.h"

namespace Vorn {

namespace {

using Math::Point3;

constexpr double kPointTol = 1e-6;
constexpr double kCostTol = 1e-10;
constexpr double kUnreached = 1e19;
constexpr const char* kMadeTitle = "CreatedByShortestPath";
constexpr int kCurveTypes[] = {RM_type_line, RM_type_arc, RM_type_conic, RM_type_spline};

[[noreturn]] void RaisePath(int code, const char* text) { ERROR_raise("ShortestPath", __LINE__, code, "%s", text); }

bool SpTracing() { return MACH__checking_level > 0 && RDEBUG_ask_flag("ShortestPath", 1) == 1; }

#define SP_TRACE(...)                                  \
  do {                                                 \
    if (SpTracing()) RDEBUG_print_message(__VA_ARGS__);  \
  } while (0)

}  // namespace

namespace shortest_path_graph {

using Math::Point3;

// Exact lexicographic order of cluster representatives.
struct ExactLess {
  bool operator()(const Point3& a, const Point3& b) const {
    if (a.x != b.x) return a.x < b.x;
    if (a.y != b.y) return a.y < b.y;
    return a.z < b.z;
  }
};

// Own orderings of tags and costs: containers of the library's own types,
// which are not exported.
struct SpTagLess {
  bool operator()(tag_t a, tag_t b) const { return a < b; }
};
struct SpCostLess {
  bool operator()(double a, double b) const { return a < b; }
};

struct EdgeRecord {
  tag_t curve;
  double cost;
  Point3 other;
};

// The value of a key, added when absent (a map's operator[] would export a
// standard-library constant from this library).
template <class Map, class Key>
typename Map::mapped_type& SpAt(Map& map, const Key& key) {
  auto it = map.find(key);
  if (it == map.end()) it = map.insert(typename Map::value_type(key, typename Map::mapped_type())).first;
  return it->second;
}

// Increasing cost; costs within 1e-10 by curve tag.
struct EdgeLess {
  bool operator()(const EdgeRecord& a, const EdgeRecord& b) const {
    if (std::fabs(a.cost - b.cost) > kCostTol) return a.cost < b.cost;
    return a.curve < b.curve;
  }
};

}  // namespace shortest_path_graph

namespace {

using namespace shortest_path_graph;

// Curves of the work part, type by type (3, 5, 6, 9).
std::vector<tag_t> SpCurvesOfWorkPart() {
  std::vector<tag_t> out;
  const tag_t part = CONTEXT_ask_work_part();
  for (int type : kCurveTypes) {
    int n = 0;
    PoolArray<tag_t> tags;
    ES_ask_entities_of_type(part, type, &n, tags.out());
    for (int i = 0; i < n; ++i) out.push_back(tags[i]);
  }
  return out;
}

bool SpEnds(const OZ_CURVE_struct_s* c, double limits[2], Point3& a, Point3& b) {
  double pa[3], pb[3];
  if (!c || evcrvp(c, limits) != 0 || evcrve(c, 0, limits[0], pa) != 0 || evcrve(c, 0, limits[1], pb) != 0)
    return false;
  a = Point3{pa[0], pa[1], pa[2]};
  b = Point3{pb[0], pb[1], pb[2]};
  return true;
}

bool SpClosest(const OZ_CURVE_struct_s* c, const Point3& p, double* t, Point3* at) {
  const double q[3] = {p.x, p.y, p.z};
  double found[3];
  if (!c || EVC_ask_closest_point(c, q, 1, t, found) != 0) return false;
  if (at) *at = Point3{found[0], found[1], found[2]};
  return true;
}

// Binary heap of (cost, vertex), cheapest on top.
class SpHeap {
 public:
  struct Item {
    double cost;
    int vertex;
  };
  bool Empty() const { return m_items.empty(); }
  void Push(const Item& item) {
    m_items.push_back(item);
    size_t i = m_items.size() - 1;
    while (i > 0) {
      const size_t up = (i - 1) / 2;
      if (!(m_items[i].cost < m_items[up].cost)) break;
      const Item t = m_items[i];
      m_items[i] = m_items[up];
      m_items[up] = t;
      i = up;
    }
  }
  Item Pop() {
    const Item top = m_items[0];
    m_items[0] = m_items.back();
    m_items.pop_back();
    const size_t n = m_items.size();
    size_t i = 0;
    for (;;) {
      const size_t l = 2 * i + 1, r = l + 1;
      size_t least = i;
      if (l < n && m_items[l].cost < m_items[least].cost) least = l;
      if (r < n && m_items[r].cost < m_items[least].cost) least = r;
      if (least == i) break;
      const Item t = m_items[i];
      m_items[i] = m_items[least];
      m_items[least] = t;
      i = least;
    }
    return top;
  }

 private:
  std::vector<Item> m_items;
};

// A line segment farther than twice the point tolerance from p: its closest
// point cannot be within the tolerance, so the kernel need not be asked.
bool SpLineClearlyMissesPoint(const OZ_CURVE_struct_s* c, const Point3& p) {
  double a[3], b[3], u[3];
  if (!c || EVC_ask_line_data(c, a, b, u) != 0) return false;
  double d[3], q[3];
  Math::difference(b, a, d);
  Math::difference(Math::xyz(p), a, q);
  const double dd = Math::dot(d, d);
  double s = dd > 0 ? Math::dot(q, d) / dd : 0.0;
  s = std::fmin(1.0, std::fmax(0.0, s));
  Point3 foot;
  Math::add_scaled(a, s, d, Math::xyz(foot));
  return Math::distance(foot, p) > 2 * kPointTol;
}

}  // namespace

using namespace shortest_path_graph;

struct SpCurveMeasure;

struct ShortestPath::Data {
  // Vertices are clusters: a point within 1e-6 in every coordinate of a
  // representative is that vertex, so the map's order stays strict.
  std::map<Point3, std::set<EdgeRecord, EdgeLess>, ExactLess> graph;
  std::map<double, std::vector<tag_t>, SpCostLess> results;
  Point3 start, end;
  std::set<tag_t, SpTagLess> validCurves;
  std::set<tag_t, SpTagLess> createdSubcurves;
  int totalCurves = 0;
  // Each valid curve's record, read at most once while the graph is made:
  // the search for the curves under the ends and the graph read the same
  // records. Curves made later (subcurves) are read into the caller's own.
  mutable std::vector<tag_t> heldTags;  // the valid curves, in the set's order
  mutable std::vector<CurveRecord> held;
  mutable std::vector<char> heldRead;

  const OZ_CURVE_struct_s* RecordOf(tag_t curve, CurveRecord& own) const {
    if (heldTags.empty() && !validCurves.empty()) {
      heldTags.assign(validCurves.begin(), validCurves.end());
      held.resize(heldTags.size());
      heldRead.assign(heldTags.size(), 0);
    }
    const auto it = std::lower_bound(heldTags.begin(), heldTags.end(), curve, SpTagLess{});
    if (it == heldTags.end() || *it != curve) {
      own.reset(evcrvu(curve));
      return own.get();
    }
    const size_t i = static_cast<size_t>(it - heldTags.begin());
    if (!heldRead[i]) {
      held[i].reset(evcrvu(curve));
      heldRead[i] = 1;
    }
    return held[i].get();
  }
  void ReleaseRecords() {
    held.clear();
    heldRead.clear();
    heldTags.clear();
  }

  // The representative of p's cluster (p itself when new): the first in the
  // map's order within the tolerance. Each run of one x is entered where its
  // y comes within the tolerance and left once it is past it.
  Point3 Vertex(const Point3& p) const {
    auto it = graph.lower_bound(Point3{p.x - kPointTol, -HUGE_VAL, -HUGE_VAL});
    while (it != graph.end() && it->first.x <= p.x + kPointTol) {
      const double x = it->first.x;
      if (it->first.y < p.y - kPointTol) it = graph.lower_bound(Point3{x, p.y - kPointTol, -HUGE_VAL});
      for (; it != graph.end() && it->first.x == x; ++it) {
        const Point3& q = it->first;
        if (q.y > p.y + kPointTol) {
          it = graph.upper_bound(Point3{x, HUGE_VAL, HUGE_VAL});
          break;
        }
        if (std::fabs(q.z - p.z) <= kPointTol) return q;
      }
    }
    return p;
  }

  void Populate();
  tag_t FindCurveUnderPoint(const Point3& p) const;
  void SplitCurveAtPoint(tag_t curve, const Point3& p);
  tag_t CreateSubcurve(tag_t curve, const double range[2]);
  void InitializeGraph();
  bool AddVertexToGraph(SpCurveMeasure& measure, const Point3& vertex, tag_t curve, const Point3& other,
                        const Point3* otherVertex, Point3* otherKey);
  void FindPath();
};

void ShortestPath::Data::Populate() {
  SP_TRACE("+++++ ShortestPath: Populate Valid Curves");
  for (tag_t e : SpCurvesOfWorkPart()) {
    ++totalCurves;
    if (IsValidPathCurve(e)) {
      SP_TRACE(">>> ShortestPath: Populate Valid Curves: Adding Curve %u", e);
      validCurves.insert(e);
    }
  }
  SP_TRACE("+++++ ShortestPath: Valid curves in Part = %d", static_cast<int>(validCurves.size()));
  SP_TRACE("+++++ ShortestPath: Total curves in Part = %d", totalCurves);
  SP_TRACE("+++++ ShortestPath: END Populate Valid Curves");
}

tag_t ShortestPath::Data::FindCurveUnderPoint(const Point3& p) const {
  for (tag_t curve : validCurves) {
    CurveRecord own;
    const OZ_CURVE_struct_s* r = RecordOf(curve, own);
    if (SpLineClearlyMissesPoint(r, p)) continue;
    double t = 0.0;
    Point3 at;
    if (SpClosest(r, p, &t, &at) && Math::distance(at, p) <= kPointTol) {
      SP_TRACE(">>> ShortestPath: Point (%f, %f, %f) is on Curve %u", p.x, p.y, p.z, curve);
      return curve;
    }
  }
  SP_TRACE(">>> ShortestPath: Point (%f, %f, %f) is not on any curve", p.x, p.y, p.z);
  return 0;
}

void ShortestPath::Data::SplitCurveAtPoint(tag_t curve, const Point3& p) {
  double limits[2], t = 0.0;
  Point3 a, b;
  CurveRecord own;
  const OZ_CURVE_struct_s* r = RecordOf(curve, own);
  if (!SpEnds(r, limits, a, b) || !SpClosest(r, p, &t, nullptr)) return;
  const double first[2] = {limits[0], t};
  const double second[2] = {t, limits[1]};
  CreateSubcurve(curve, first);
  CreateSubcurve(curve, second);
  SP_TRACE(">>> ShortestPath: Removing Curve %u from the set of valid curves", curve);
  validCurves.erase(curve);
}

tag_t ShortestPath::Data::CreateSubcurve(tag_t curve, const double range[2]) {
  CurveRecord own;
  const OZ_CURVE_struct_s* r = RecordOf(curve, own);
  tag_t made = 0;
  {
    const CurveRecord trimmed(crvtrm_edit_curve(r, range));
    if (!trimmed) return 0;
    int error = 0;
    kcrvev(trimmed.get(), &made, &error);
  }
  if (!made) return 0;
  RM_uncondemn_entity(made);
  const int items[5] = {1, 2, 3, 4, 8};
  int values[5] = {};
  if (RM_ask_display_data(curve, 5, items, values) == 0) rmwdsp(made, 5, items, values);
  ES_add_attribute(made, 0, kMadeTitle, 1);
  SP_TRACE(">>> ShortestPath: Curve %u is created as a subcurve of %u", made, curve);
  createdSubcurves.insert(made);
  validCurves.insert(made);
  return made;
}

// Closest parameters and arc lengths on one curve, each asked of the
// kernel once: both ends of a curve ask the same points and range.
struct SpCurveMeasure {
  explicit SpCurveMeasure(const OZ_CURVE_struct_s* curve) : c(curve) {}
  const OZ_CURVE_struct_s* c;
  Point3 seen[2] = {};
  double at[2] = {0.0, 0.0};
  int known = 0;
  double range[2] = {0.0, 0.0};
  double length = 0.0;
  bool measured = false;

  bool Closest(const Point3& p, double& t) {
    for (int i = 0; i < known; ++i)
      if (seen[i].x == p.x && seen[i].y == p.y && seen[i].z == p.z) {
        t = at[i];
        return true;
      }
    if (!SpClosest(c, p, &t, nullptr)) return false;
    if (known < 2) {
      seen[known] = p;
      at[known++] = t;
    }
    return true;
  }
  bool Length(const double r[2], double& out) {
    if (measured && r[0] == range[0] && r[1] == range[1]) {
      out = length;
      return true;
    }
    if (ev_crv_length(c, r, &out) != 0) return false;
    range[0] = r[0];
    range[1] = r[1];
    length = out;
    measured = true;
    return true;
  }
};

void ShortestPath::Data::InitializeGraph() {
  SP_TRACE("+++++ Initialize Graph: Start");
  for (tag_t curve : validCurves) {
    double limits[2];
    Point3 a, b;
    CurveRecord own;
    const OZ_CURVE_struct_s* r = RecordOf(curve, own);
    if (!SpEnds(r, limits, a, b)) continue;
    SpCurveMeasure measure(r);
    // Once a's records are in, b's representative is the one they hold and
    // a is a key of its own.
    a = Vertex(a);
    Point3 bKey;
    const bool added = AddVertexToGraph(measure, a, curve, b, nullptr, &bKey);
    b = added ? bKey : Vertex(b);
    AddVertexToGraph(measure, b, curve, a, added ? &a : nullptr, nullptr);
  }
  ReleaseRecords();
  SP_TRACE("+++++ Initialize Graph: End");
}

// The vertex is already its own representative (keys lie farther apart than
// the tolerance); the other end's is found after the vertex is a key, unless
// the caller knows it.
bool ShortestPath::Data::AddVertexToGraph(SpCurveMeasure& measure, const Point3& vertex, tag_t curve,
                                          const Point3& other, const Point3* otherVertex, Point3* otherKey) {
  double t0 = 0.0, t1 = 0.0, cost = 0.0;
  if (!measure.Closest(vertex, t0) || !measure.Closest(other, t1)) return false;
  const double range[2] = {std::fmin(t0, t1), std::fmax(t0, t1)};
  if (!measure.Length(range, cost)) return false;
  const Point3& key = vertex;
  auto& records = SpAt(graph, key);
  const Point3 far = otherVertex ? *otherVertex : Vertex(other);
  records.insert(EdgeRecord{curve, cost, far});
  if (otherKey) *otherKey = far;
  SP_TRACE(">>> ShortestPath: Add Vertex (%f, %f, %f) to the graph", key.x, key.y, key.z);
  SP_TRACE(">>> ShortestPath: Associated edge: %u", curve);
  SP_TRACE(">>> ShortestPath: Associated cost: %f", cost);
  return true;
}

// The recursion "visit v with cost and path" unrolled: each frame holds its
// vertex, cost, the curve that led to it and its place in the vertex's
// records, walked in order; a child is pushed only when it improves its
// vertex's best cost, as the recursion would. A branch that cannot beat the
// best path found so far (its cost plus the straight distance left is not
// below it) is not followed. Nor is a branch that reaches its vertex above
// that vertex's least cost (from a heap-ordered pass first): its subtree can
// only be bettered later, so it never stores the path kept at the end, and
// the branches that do are walked in the same order. Each vertex is then
// entered at most once.
void ShortestPath::Data::FindPath() {
  SP_TRACE("+++++ FindPath: Start");
  // Vertices by index in the graph's order, with their records in order.
  struct Step {
    double cost;
    tag_t curve;
    int other;
  };
  std::map<Point3, int, ExactLess> index;
  std::vector<Point3> where;
  auto indexOf = [&](const Point3& p) {
    auto it = index.find(p);
    if (it != index.end()) return it->second;
    const int i = static_cast<int>(where.size());
    index.insert(std::pair<const Point3, int>(p, i));
    where.push_back(p);
    return i;
  };
  for (const auto& entry : graph) indexOf(entry.first);
  const Point3 first = Vertex(start);
  const int root = indexOf(first);
  std::vector<Step> steps;
  std::vector<int> offsets;
  for (const auto& entry : graph) {
    offsets.push_back(static_cast<int>(steps.size()));
    for (const EdgeRecord& rec : entry.second) steps.push_back(Step{rec.cost, rec.curve, indexOf(rec.other)});
  }
  // Vertices outside the graph (they come after its own) have no records.
  while (offsets.size() < where.size() + 1) offsets.push_back(static_cast<int>(steps.size()));
  const size_t count = where.size();
  std::vector<char> goal(count, 0);
  for (size_t v = 0; v < count; ++v) goal[v] = Math::distance(where[v], end) <= kPointTol ? 1 : 0;

  // Least costs from the root; the search stops at the goal, so does this.
  std::vector<double> least(count, kUnreached);
  {
    SpHeap heap;
    least[static_cast<size_t>(root)] = 0.0;
    heap.Push(SpHeap::Item{0.0, root});
    while (!heap.Empty()) {
      const SpHeap::Item item = heap.Pop();
      const size_t v = static_cast<size_t>(item.vertex);
      if (item.cost > least[v] || goal[v]) continue;
      for (int s = offsets[v]; s < offsets[v + 1]; ++s) {
        const Step& step = steps[static_cast<size_t>(s)];
        const double cost = item.cost + step.cost;
        if (cost < least[static_cast<size_t>(step.other)]) {
          least[static_cast<size_t>(step.other)] = cost;
          heap.Push(SpHeap::Item{cost, step.other});
        }
      }
    }
  }

  struct Frame {
    double cost;
    tag_t curve;
    int next;
    int last;
  };
  std::vector<Frame> stack;
  std::vector<double> bestCost(count, kUnreached);
  bestCost[static_cast<size_t>(root)] = 0.0;
  double bestPath = kUnreached;
  auto enter = [&](int v, double cost, tag_t curve) {
    const Point3& p = where[static_cast<size_t>(v)];
    SP_TRACE(">>> ShortestPath: VisitVertex: Vertex: (%f, %f, %f)", p.x, p.y, p.z);
    if (goal[static_cast<size_t>(v)]) {
      std::vector<tag_t> path;
      for (size_t i = 1; i < stack.size(); ++i) path.push_back(stack[i].curve);
      if (curve) path.push_back(curve);
      bestPath = cost;
      SP_TRACE(">>> ShortestPath: Reached the goal!");
      for (tag_t c : path) SP_TRACE(">>> Current Path: edge %u", c);
      SpAt(results, cost) = path;
      return;
    }
    const int from = offsets[static_cast<size_t>(v)], to = offsets[static_cast<size_t>(v) + 1];
    SP_TRACE(">>> VisitVertex: Number of neighbors: %d", to - from);
    stack.push_back(Frame{cost, curve, from, to});
  };
  enter(root, 0.0, 0);
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next == top.last) {
      stack.pop_back();
      continue;
    }
    const Step& step = steps[static_cast<size_t>(top.next++)];
    const double cost = top.cost + step.cost;
    const size_t other = static_cast<size_t>(step.other);
    if (cost < bestCost[other] && cost <= least[other] && cost + Math::distance(where[other], end) < bestPath) {
      bestCost[other] = cost;
      SP_TRACE(">>> ShortestPath: VisitVertex: Inserting Edge: %u", step.curve);
      enter(step.other, cost, step.curve);
    }
  }
  SP_TRACE("----- FindPath: End");
}

ShortestPath::ShortestPath(const Point3& start, const Point3& end) : m_data(new Data) {
  ConstructorHelper(start, end);
}

ShortestPath::ShortestPath(tag_t startPoint, tag_t endPoint) : m_data(new Data) {
  double a[3] = {}, b[3] = {};
  int code = ES_ask_coordinates_of_point(startPoint, a);
  if (code == 0) code = ES_ask_coordinates_of_point(endPoint, b);
  if (code != 0) {
    delete m_data;
    m_data = nullptr;
    RaisePath(code, "The path ends must be point entities.");
  }
  ConstructorHelper(Point3{a[0], a[1], a[2]}, Point3{b[0], b[1], b[2]});
}

ShortestPath::~ShortestPath() { delete m_data; }

void* ShortestPath::operator new(std::size_t size) { return SM_alloc_persistent(size); }
void* ShortestPath::operator new[](std::size_t size) { return SM_alloc_persistent(size); }
void ShortestPath::operator delete(void* memory) noexcept { SM_free(memory); }
void ShortestPath::operator delete[](void* memory) noexcept { SM_free(memory); }

void ShortestPath::ConstructorHelper(const Point3& start, const Point3& end) {
  const bool timing = MACH__checking_level > 0 && RDEBUG_ask_flag("ShortestPathTiming", 1) == 1;
  int timer = 0;
  if (timing) CLOCK_create_timer(&timer);
  Data& d = *m_data;
  d.start = start;
  d.end = end;
  SP_TRACE("+++++ ShortestPath: BEGIN");
  SP_TRACE(">>> ShortestPath: Start Vertex: (%f, %f, %f)", start.x, start.y, start.z);
  SP_TRACE(">>> ShortestPath: End Vertex: (%f, %f, %f)", end.x, end.y, end.z);
  d.Populate();
  for (const Point3* p : {&start, &end}) {
    const tag_t curve = d.FindCurveUnderPoint(*p);
    if (!curve) continue;
    double limits[2];
    Point3 a, b;
    bool atEnd = true;
    {
      CurveRecord own;
      const OZ_CURVE_struct_s* r = d.RecordOf(curve, own);
      if (SpEnds(r, limits, a, b))
        atEnd = Math::distance(*p, a) <= kPointTol || Math::distance(*p, b) <= kPointTol;
    }
    if (atEnd) {
      SP_TRACE(">>> ShortestPath: Point (%f, %f, %f) is at the end of Curve %u", p->x, p->y, p->z, curve);
    } else {
      SP_TRACE(">>> ShortestPath: Point (%f, %f, %f) is NOT at the end of Curve %u", p->x, p->y, p->z, curve);
      d.SplitCurveAtPoint(curve, *p);
    }
  }
  d.InitializeGraph();
  d.FindPath();
  SP_TRACE("----- ShortestPath: END");
  if (timing) {
    double cpu = 0.0, real = 0.0;
    CLOCK_read_timer(timer, &cpu, &real);
    CLOCK_delete_timer(timer);
    int version[4];
    ENV_ask_version(version);
    char date[32] = "", clock[32] = "";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(date, sizeof date, "%d-%b-%Y", &local);
    std::strftime(clock, sizeof clock, "%H:%M:%S", &local);
    std::string name;
    if (PART_part* part = CONTEXT_ask_work_part_p()) {
      const char* full = OM_ask_string(part, PART_part::nameAttId);
      name = full ? full : "";
      const size_t slash = name.find_last_of('/');
      if (slash != std::string::npos) name = name.substr(slash + 1);
    }
    char release[48];
    std::snprintf(release, sizeof release, "%d.%d.%d", version[0], version[1], version[2]);
    const int inPath = d.results.empty() ? 0 : static_cast<int>(d.results.begin()->second.size());
    ERROR_lprintf(
        "Timer format is \"TQ release.Phase, Date, Time, Part Name, CPU time (sec), Real time(sec), Total Number "
        "of Curves, Curves in Path\".\n");
    ERROR_lprintf("+++Shortest Path Timer: %s.%d, %s, %s, %s, %g, %g, %d, %d\n", release, version[3], date, clock,
                  name.c_str(), cpu, real, static_cast<int>(d.validCurves.size()), inPath);
  }
}

double ShortestPath::GetPath(std::vector<tag_t>& path) const {
  if (!m_data || m_data->results.empty()) return -1.0;
  const auto& best = *m_data->results.begin();
  path = best.second;
  return best.first;
}

bool ShortestPath::IsValidPathCurve(tag_t curve) {
  if (curve == 0) {
    SP_TRACE(">>> ShortestPath: Populate Valid Curves: Skipping NULL_TAG Curve");
    return false;
  }
  const int type = RM_ask_entity_type(curve);
  bool typeOk = false;
  for (int t : kCurveTypes) typeOk = typeOk || t == type;
  if (APP_is_current_application(79) || !typeOk) {
    SP_TRACE(">>> ShortestPath: Populate Valid Curves: Skipping Object %u", curve);
    SP_TRACE(">>>    ShortestPath: Populate Valid Curves: Skipped object is not a valid curve type");
    return false;
  }
  const char* why = nullptr;
  int layer = 0, state = 1;
  if (ES_is_blanked(curve)) {
    why = "Blanked";
  } else if (RM_ask_condemned_state(curve)) {
    why = "Condemned";
  } else if (RM_ask_transient_state(curve)) {
    why = "Transient";
  } else if (ES_ask_entity_layer(curve, &layer) == 0 && base_Layer_AskStates(1, &layer, &state) == 0 &&
             (state == 0 || state == 4)) {
    why = state == 0 ? "invisible" : "on an invisible layer category";
  } else if (ES_has_attribute(curve, 0, kMadeTitle)) {
    why = "Created By Shortest Path";
  } else if (ES_is_view_dependent(curve)) {
    why = "view dependent";
  }
  if (why) {
    SP_TRACE(">>> ShortestPath: Populate Valid Curves: Skipping Curve %u", curve);
    SP_TRACE(">>>    ShortestPath: Populate Valid Curves: Skipped Curve is %s", why);
    return false;
  }
  SP_TRACE(">>> ShortestPath: Populate Valid Curves: Curve %u is a valid path curve", curve);
  return true;
}

// Only the marked curves that nothing but their own attribute references are
// deleted, directly: nothing else logged for deletion is flushed with them.
void ShortestPath::CleanUpPointsOnCurvesData() {
  std::vector<tag_t> doomed;
  for (tag_t e : SpCurvesOfWorkPart()) {
    if (!ES_has_attribute(e, 0, kMadeTitle)) continue;
    OM_object_t* object = TAG_ask_pointer_of_tag(e);
    if (object && OM_count_referencing_top_objects(object, 0) > ES_count_attributes(e)) continue;
    doomed.push_back(e);
  }
  for (tag_t e : doomed) ES_delete_attributes(e);
  if (!doomed.empty()) UPDATE_delete_objects_immediately(static_cast<int>(doomed.size()), doomed.data());
}

}  // namespace Vorn
