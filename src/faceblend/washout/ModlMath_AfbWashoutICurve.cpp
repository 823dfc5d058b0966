// Washout intersection curves: where the left walls meet the right walls,
// on shared edges of one body or on the edges a knit of the walls' sheet
// copies would pair, chained end to end and combined per chain.

#include "faceblend/washout/afb_washout_icurve.h"

#include <algorithm>
#include <list>
#include <map>
#include <memory>
#include <utility>

#include "afb_washout_internal.h"
#include "faceblend/afb_utility.h"
#include "faceblend/sheet/afb_helper.h"
#include "faceblend/washout/afb_washout_utility.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "ledger/ki.h"
#include "numerics/vec3.h"
#include "vxengine/vx_check.h"
#include "vxengine/vx_knit.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_precision.h"

namespace Vorn::ModlMath {

namespace afb_washout_icurve {

using afb_washout::CurveInterval;
using afb_washout::CurvePoint;
using afb_washout::NearestParameter;
using afb_washout::Vx;
using ModlSurface::AFBUtility;

// Returned when either side has no faces at all, before any kernel work.
constexpr int kMissing = 4015001;
// The result when both sides have faces but no meeting place between them was found.
constexpr int kNoCurve = 4015365;
// Measured in curve parameter, not distance; it decides whether a record's end lies on the seam of
// a closed combined curve.
constexpr double kParamTol = 1e-10;

const Error::CatchPolicy kKernelEnds{Error::passes_unless_kernel};

// The meeting places found: entry i of each list belongs to one. The
// curves still named here are deleted with it (records take them over).
struct Meetings {
  // The four lists grow together through Add and must stay the same length. Walls of one body put
  // the same curve tag in both curve lists, while knitted walls give two separate curves.
  std::vector<int> leftCurves, rightCurves, leftFaces, rightFaces;
  Meetings() = default;
  // A copy would name the same curves and delete them a second time.
  Meetings(const Meetings&) = delete;
  Meetings& operator=(const Meetings&) = delete;
  ~Meetings() {
    for (int c : leftCurves) DeleteScratchEntity(c);
    for (int c : rightCurves) DeleteScratchEntity(c);
  }
  void Add(int l, int r, int lf, int rf) {
    leftCurves.push_back(l);
    rightCurves.push_back(r);
    leftFaces.push_back(lf);
    rightFaces.push_back(rf);
  }
};

void DeleteRecord(AfbWashoutICurve* r) {
  AfbWashoutUtility::VxGeomDeleteSingle(r->curve);
  AfbWashoutUtility::FreeTempVXCurveArray(r->leftCurves);
  AfbWashoutUtility::FreeTempVXCurveArray(r->rightCurves);
  delete r;
}

// Raw records not yet in the output; freed with their curves when they go
// (also while a failure passes: the deletions raise nothing).
struct RawRecords {
  // This list stays whole while the chains are built from a copy of it, so each raw record is
  // freed here exactly once.
  std::list<AfbWashoutICurve*> records;
  ~RawRecords() {
    for (AfbWashoutICurve* r : records) {
      DeleteScratchEntity(r->curve);
      for (int c : r->leftCurves) DeleteScratchEntity(c);
      for (int c : r->rightCurves) DeleteScratchEntity(c);
      delete r;
    }
  }
};

// A B-curve of the edge's curve (or its first fin's) over its interval;
// 0, reported, when the kernel refuses.
int EdgeBCurve(int edge, double tolerance) {
  int bcurve = 0;
  Error::firewall(__FILE__, __LINE__, [&] {
    int curve = 0, curveClass = 0;
    VX_VECTOR_s ends[2]{};
    VX_INTERVAL_s interval{};
    logical sense = true;
    Vx(VX_EDGE_ask_geometry(edge, true, &curve, &curveClass, ends, &interval, &sense));
    // An edge may carry no curve of its own, its geometry then lying on its fins. The interval
    // must be read again from the fin's curve, because the one asked for above does not belong to
    // it.
    if (curve == 0) {
      int fin = 0;
      Vx(VX_EDGE_ask_first_fin(edge, &fin));
      if (fin) Vx(VX_FIN_ask_curve(fin, &curve));
      if (curve == 0) return;
      interval = CurveInterval(curve);
    }
    logical exact = false;
    Vx(VX_CURVE_make_bcurve(curve, interval, false, false, tolerance, &bcurve, &exact));
  }, kKernelEnds);
  return bcurve;
}

// Walls of one body: the first edge of each left face shared with each
// right face.
void FindOnSharedEdges(const std::vector<int>& left, const std::vector<int>& right, double tolerance,
                       Meetings& found) {
  for (int lf : left) {
    // The edges are asked for once per left face and reused for every right face. The inner loop
    // stops at the first shared edge, so a pair of faces yields at most one meeting.
    const std::vector<int> edges = AFBUtility::KernelList(VX_FACE_ask_edges, lf);
    for (int rf : right) {
      for (int e : edges) {
        const std::vector<int> faces = AFBUtility::KernelList(VX_EDGE_ask_faces, e);
        if (std::find(faces.begin(), faces.end(), rf) == faces.end()) continue;
        if (const int c = EdgeBCurve(e, tolerance)) found.Add(c, c, lf, rf);
        break;
      }
    }
  }
}

// Laminar edges of the body made tolerant, each failure reported and
// passed over.
void TolerateLaminarEdges(int body) {
  int n = 0;
  KernelArray<VX_EDGE_array_s> loops;
  Vx(VX_BODY_find_laminar_edges(body, &n, loops.out()));
  // Each loop's edges come in an array of their own, apart from the array of loops, so each gets
  // its own holder to be released even if a later step fails.
  std::vector<KernelArray<int>> loopEdges;
  for (int i = 0; loops.get() && i < n; ++i) loopEdges.emplace_back(loops[i].edges);
  const VX_EDGE_set_precision_2_o_s options = VX_EDGE_set_precision_2_o_m;
  for (int i = 0; loops.get() && i < n; ++i)
    for (int k = 0; k < loops[i].n_edges; ++k) {
      const int edge = loops[i].edges[k];
      // The firewall sits inside the loop so that one edge the kernel refuses does not keep the
      // others from being made tolerant.
      Error::firewall(__FILE__, __LINE__, [&] {
        Vx(VX_EDGE_set_precision_2(edge, 1e-4, &options));
        // The slots start at 0 and are skipped if still 0, as for a closed edge without vertices.
        int vertices[2] = {0, 0};
        Vx(VX_EDGE_ask_vertices(edge, vertices));
        for (int v : vertices)
          if (v) Vx(VX_VERTEX_set_precision(v, 1e-4));
      }, kKernelEnds);
    }
}

// Walls of separate bodies: one-face sheet copies knitted per side, and
// the pairs of free edges a knit of the two would join.
void FindOnKnitPattern(const std::vector<int>& left, const std::vector<int>& right, double tolerance,
                       Meetings& found) {
  std::vector<int> made;
  ScratchEntities sheetsMade;  // every sheet still alive is deleted at the end
  // Per side, the face of each sheet copy mapped to the wall face it was made from. It is filled
  // before the knit, and the lookup further down relies on the face tags coming through the knit
  // unchanged.
  std::map<int, int> maps[2];
  std::vector<int> sheets[2];
  const std::vector<int>* sides[2] = {&left, &right};
  Error::firewall(__FILE__, __LINE__, [&] {
    for (int s = 0; s < 2; ++s)
      for (int face : *sides[s]) {
        int sheet = 0;
        Vx(VX_FACE_make_sheet_body(1, &face, &sheet));
        sheetsMade.add(sheet);
        sheets[s].push_back(sheet);
        const std::vector<int> faces = AFBUtility::KernelList(VX_BODY_ask_faces, sheet);
        if (!faces.empty()) maps[s].emplace(faces.front(), face);
      }
  }, kKernelEnds);
  // The right side is knitted only if the left side succeeded. When the call raises, knit was
  // never assigned, so the code is taken from the error system instead.
  int knit = 0;
  for (int s = 0; s < 2 && knit == 0; ++s) {
    const int raised = Error::firewall(__FILE__, __LINE__, [&] { knit = AfbHelper::KnitWalls(sheets[s], tolerance); },
                                       kKernelEnds);
    if (raised != 0) knit = ERROR_ask_last_failure_code();
  }
  if (sheets[0].empty() || sheets[1].empty() || knit != 0) return;
  const int bodies[2] = {sheets[0].front(), sheets[1].front()};
  // Starts zeroed and hands its arrays back on destruction. If a step below fails or the body
  // check finds faults, the number of pairs is still 0 and the pairing loop does nothing.
  struct Pattern : VX_BODY_knit_pattern_s {
    Pattern() : VX_BODY_knit_pattern_s{} {}
    ~Pattern() { VX_BODY_knit_pattern_f(this); }
  } pattern;
  Error::firewall(__FILE__, __LINE__, [&] {
    Vx(VX_BODY_set_curve_nmnl_state(bodies[0], VX_BODY_curve_nmnl_state_on_c));
    TolerateLaminarEdges(bodies[0]);
    const VX_TOPOL_check_o_s check{1, 10};
    int n = 0;
    KernelArray<VX_check_fault_s> faults;
    Vx(VX_BODY_check(bodies[0], &check, &n, faults.out()));
    if (n != 0) return;
    const VX_BODY_find_knit_pattern_o_s options = VX_BODY_find_knit_pattern_o_m;
    int nUnpaired = 0;
    KernelArray<int> unpaired;
    Vx(VX_BODY_find_knit_pattern(2, bodies, &options, &pattern, &nUnpaired, unpaired.out()));
  }, kKernelEnds);
  for (int i = 0; i < pattern.n_pairs; ++i) {
    // Slot 0 is the left side and slot 1 the right. The kernel's first edge need not be on the
    // left body, so the edge's body picks the slot: a first edge on the right body goes to slot 1.
    // If a query fails, the loop stops, a face stays 0 and the pair is dropped.
    int edge[2] = {0, 0}, face[2] = {0, 0};
    for (int e : {pattern.first_edges[i], pattern.second_edges[i]}) {
      const std::vector<int> faces = AFBUtility::KernelList(VX_EDGE_ask_faces, e);
      int body = 0;
      if (faces.empty() || VX_EDGE_ask_body(e, &body) != 0 || body == 0) break;
      const int s = body == bodies[0] ? 0 : 1;
      edge[s] = e;
      const auto at = maps[s].find(faces.front());
      face[s] = at == maps[s].end() ? 0 : at->second;
    }
    if (!face[0] || !face[1]) continue;
    // The right curve is tried only after the left one was made. If either is missing, the other
    // is deleted here, since no meeting has taken it over.
    int lc = EdgeBCurve(edge[0], tolerance), rc = lc ? EdgeBCurve(edge[1], tolerance) : 0;
    if (lc && rc) {
      found.Add(lc, rc, face[0], face[1]);
    } else {
      AfbWashoutUtility::VxGeomDeleteSingle(lc);
      AfbWashoutUtility::VxGeomDeleteSingle(rc);
    }
  }
}

int SurfaceOf(int face) {
  // Gives 0 on any kernel failure, and the caller then drops the record.
  int surface = 0;
  if (Error::KernelCode([&] { return VX_FACE_ask_surf(face, &surface); }) != 0) return 0;
  return surface;
}

VX_VECTOR_s StartOf(const AfbWashoutICurve& r) {
  // The ends are read in chain direction, not curve direction: with the interval 0 to 5 and
  // sameSense false, the start is the point at 5.
  return CurvePoint(r.curve, r.sameSense ? r.interval.low : r.interval.high);
}
VX_VECTOR_s EndOf(const AfbWashoutICurve& r) {
  return CurvePoint(r.curve, r.sameSense ? r.interval.high : r.interval.low);
}

// The raw records linked into chains: closed pieces first, then chains
// grown at both ends. Each chain is its records in order.
std::vector<std::vector<AfbWashoutICurve*>> Chain(std::list<AfbWashoutICurve*>& raw, double tolerance) {
  auto meet = [&](const VX_VECTOR_s& a, const VX_VECTOR_s& b) {
    const double pa[3] = {a.x, a.y, a.z}, pb[3] = {b.x, b.y, b.z};
    return Math::distance(pa, pb) <= tolerance;
  };
  std::vector<std::vector<AfbWashoutICurve*>> chains;
  // Pieces closed in themselves have no free end to link by, so each becomes a chain of its own
  // and is taken out before the linking starts.
  for (auto it = raw.begin(); it != raw.end();) {
    if (meet(CurvePoint((*it)->curve, (*it)->interval.low), CurvePoint((*it)->curve, (*it)->interval.high))) {
      chains.push_back({*it});
      it = raw.erase(it);
    } else {
      ++it;
    }
  }
  while (!raw.empty()) {
    std::vector<AfbWashoutICurve*> chain{raw.front()};
    raw.pop_front();
    // The first record fixes the direction of the chain; the others are turned to follow it.
    chain.front()->sameSense = true;
    bool grown = true;
    // Each pass links one record and then starts again, because the head or tail has changed and
    // records passed over before may now fit. The chain is finished when a whole pass links
    // nothing.
    while (grown && !raw.empty()) {
      grown = false;
      AfbWashoutICurve* head = chain.front();
      AfbWashoutICurve* tail = chain.back();
      const VX_VECTOR_s sh = StartOf(*head), eh = EndOf(*head), st = StartOf(*tail), et = EndOf(*tail);
      for (auto it = raw.begin(); it != raw.end(); ++it) {
        AfbWashoutICurve* c = *it;
        const VX_VECTOR_s sc = StartOf(*c), ec = EndOf(*c);
        // 1 and 2 append at the tail, 3 and 4 put the record before the head; 2 and 4 also reverse
        // it. If the tail ends at x = 5 and a record runs from 9 to 5, case 2 applies and it is
        // then read from 5 to 9. The second test in each case turns away a record that meets both
        // ends of the same piece, so two pieces closing on each other stay separate chains.
        int how = 0;
        if (meet(et, sc) && !meet(st, ec))
          how = 1;
        else if (meet(et, ec) && !meet(st, sc))
          how = 2;
        else if (meet(ec, sh) && !meet(sc, eh))
          how = 3;
        else if (meet(sc, sh) && !meet(ec, eh))
          how = 4;
        if (how == 0) continue;
        raw.erase(it);
        c->sameSense = how == 1 || how == 3;
        if (how <= 2) {
          tail->next = c;
          c->previous = tail;
          chain.push_back(c);
        } else {
          c->next = head;
          head->previous = c;
          chain.insert(chain.begin(), c);
        }
        grown = true;
        break;
      }
    }
    chains.push_back(chain);
  }
  return chains;
}

// Every end of a closed chain's records lying on the combined curve's seam
// is put on the side its first left curve's middle says.
void ResolveSeam(const std::vector<AfbWashoutICurve*>& out) {
  // All records of one chain share a single combined curve, so the first one's curve serves for
  // all. The list must not be empty.
  const int curve = out.front()->curve;
  const VX_INTERVAL_s whole = CurveInterval(curve);
  for (AfbWashoutICurve* r : out) {
    double* ends[2] = {&r->interval.low, &r->interval.high};
    for (int k = 0; k < 2; ++k) {
      double& end = *ends[k];
      // Only an end at the curve's low or high limit is in doubt, since on a closed curve both are
      // the same point and the nearest-point search may return either.
      if (std::fabs(end - whole.low) > kParamTol && std::fabs(end - whole.high) > kParamTol) continue;
      if (r->leftCurves.empty()) continue;
      const VX_INTERVAL_s own = CurveInterval(r->leftCurves.front());
      double t = 0;
      if (!NearestParameter(curve, CurvePoint(r->leftCurves.front(), 0.5 * (own.low + own.high)), t)) continue;
      // The middle of the record's left curve shows on which side of the other end the record
      // lies. On a curve over 0 to 1, a record from 0.75 whose high end came back as 0 has its
      // middle near 0.88, which is above 0.75, so the high end becomes 1.
      end = t > *ends[1 - k] ? whole.high : whole.low;
    }
  }
}

// The chain's records combined into one curve and re-cut into output
// records, one per run of the same two faces, appended to the list.
void Combine(const std::vector<AfbWashoutICurve*>& chain, double tolerance, AfbWashoutICurveList& list) {
  std::vector<int> curves;
  std::vector<VX_INTERVAL_s> intervals;
  for (const AfbWashoutICurve* r : chain) {
    curves.push_back(r->curve);
    intervals.push_back(r->interval);
  }
  int combined = 0;
  Error::firewall(__FILE__, __LINE__, [&] { combined = AFBUtility::VxCurveCombine(curves, intervals, nullptr, tolerance); },
                  kKernelEnds);
  if (combined == 0) return;
  ScratchEntity unclaimed(combined);  // until a record of the list names it
  // The parameter where the next output record begins. It starts at the projected chain start and
  // moves on to the end of each raw record in turn.
  double running = 0;
  if (!NearestParameter(combined, StartOf(*chain.front()), running)) return;
  std::vector<AfbWashoutICurve*> out;
  for (const AfbWashoutICurve* r : chain) {
    double u = 0;
    if (!NearestParameter(combined, EndOf(*r), u)) break;
    AfbWashoutICurve* o = out.empty() ? nullptr : out.back();
    // A raw record with the same two faces as the last output record only extends it. Raw records
    // ending at 2, 5 and 9, the first two on the same faces, give two output records, 0 to 5 and 5
    // to 9.
    if (o && o->leftFace == r->leftFace && o->rightFace == r->rightFace) {
      o->interval.high = u;
    } else {
      auto made = std::make_unique<AfbWashoutICurve>();
      made->curve = combined;
      made->interval = VX_INTERVAL_s{running, u};
      made->leftFace = r->leftFace;
      made->rightFace = r->rightFace;
      made->leftSurface = r->leftSurface;
      made->rightSurface = r->rightSurface;
      if (o) {
        o->next = made.get();
        made->previous = o;
      } else {
        // Only the first record of a chain enters the list; the others are reached through next.
        // From here on the record answers for the combined curve, so the scratch holder lets go of
        // it.
        list.push_back(made.get());
        unclaimed.release();
      }
      o = made.release();
      out.push_back(o);
    }
    running = u;
    // Copies are needed because the originals are deleted with the raw records when the caller
    // finishes. If a copy fails, the output record is already reachable from the list and the
    // caller's failure path frees it.
    for (const auto& [from, to] : {std::pair{&r->leftCurves, &o->leftCurves}, {&r->rightCurves, &o->rightCurves}})
      for (int c : *from) {
        int copy = 0;
        Vx(VX_ENTITY_copy(c, &copy));
        to->push_back(copy);
      }
  }
  if (out.empty()) return;
  // Equal parameters at the chain's first start and last end mean the chain closes on itself and
  // the seam was projected to one side for both.
  if (std::fabs(out.front()->interval.low - out.back()->interval.high) <= kParamTol) ResolveSeam(out);
}

}  // namespace afb_washout_icurve

void FreeWashoutInterCurveList(AfbWashoutICurveList& list) {
  // Frees whole chains by following next, which is read before its record is deleted. The list
  // keeps its old pointers, so the caller must clear or discard it afterwards.
  for (AfbWashoutICurve* first : list)
    for (AfbWashoutICurve* r = first; r;) {
      AfbWashoutICurve* next = r->next;
      afb_washout_icurve::DeleteRecord(r);
      r = next;
    }
}

int CreateWashoutInterCurves(const std::vector<int>& leftFaces, const std::vector<int>& rightFaces,
                             AfbWashoutICurveList& list, double tolerance) {
  using namespace afb_washout_icurve;
  using ModlSurface::AFBUtility;
  if (leftFaces.empty() || rightFaces.empty()) return kMissing;
  int result = kNoCurve;
  // Marks where this call's records begin. With 2 chains in the list beforehand and a failure
  // after 3 more, entries 2 to 4 are removed and the first 2 stay.
  const size_t kept = list.size();
  try {
    std::vector<int> leftBodies, rightBodies, left, right;
    AFBUtility::SetWallBodies(leftFaces, leftBodies, left);
    AFBUtility::SetWallBodies(rightFaces, rightBodies, right);
    Meetings found;
    // Shared edges exist only when both sides lie on one and the same body; any other arrangement
    // goes through sheet copies and the knit pattern.
    if (leftBodies.size() == 1 && rightBodies.size() == 1 && leftBodies[0] == rightBodies[0])
      FindOnSharedEdges(left, right, tolerance, found);
    else
      FindOnKnitPattern(left, right, tolerance, found);
    // Judged by the meetings found, not by what is combined later: 0 does not promise a new entry
    // in the list, since Combine can return without adding one.
    result = found.leftCurves.empty() || found.rightCurves.empty() ? kNoCurve : 0;
    RawRecords raw;
    for (size_t i = 0; i < found.leftCurves.size(); ++i) {
      raw.records.push_back(new AfbWashoutICurve);
      AfbWashoutICurve* r = raw.records.back();
      // This has to come before the exchange below, which sets the entry to 0 so that the curve
      // passes to the record and Meetings no longer deletes it.
      r->curve = found.leftCurves[i];
      r->leftCurves = {std::exchange(found.leftCurves[i], 0)};
      r->rightCurves = {std::exchange(found.rightCurves[i], 0)};
      r->leftFace = found.leftFaces[i];
      r->rightFace = found.rightFaces[i];
      r->leftSurface = SurfaceOf(r->leftFace);
      r->rightSurface = SurfaceOf(r->rightFace);
      if (!r->leftSurface || !r->rightSurface) {
        // The record is freed by hand and taken out of the list at once, or RawRecords would free
        // it again.
        DeleteRecord(r);
        raw.records.pop_back();
        continue;
      }
      r->interval = CurveInterval(r->curve);
    }
    // Chain empties the list it is given, so it works on a copy while raw keeps the ownership.
    std::list<AfbWashoutICurve*> pending = raw.records;
    // The chains hold the raw records; they are freed with the raw list.
    const std::vector<std::vector<AfbWashoutICurve*>> chains = Chain(pending, tolerance);
    for (const auto& chain : chains) Combine(chain, tolerance, list);
  } catch (Error::Exception& e) {  // this call's records go before the failure is judged
    // Unwinding has already freed the raw records and leftover meetings, so only output records
    // remain to be undone. A kernel error ends here, while any other goes on to the caller with
    // the list back at its earlier length.
    AfbWashoutICurveList mine(list.begin() + static_cast<long>(kept), list.end());
    FreeWashoutInterCurveList(mine);
    list.erase(list.begin() + static_cast<long>(kept), list.end());
    if (!KI_is_kernvex_error(e.askCode())) throw;
    Error::end_here(e, __FILE__, __LINE__, kKernelEnds);
    return result;
  }
  return result;
}

}  // namespace Vorn::ModlMath
