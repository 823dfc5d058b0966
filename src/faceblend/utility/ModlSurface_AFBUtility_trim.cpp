// Face blend walls cut back to the blend: each wall body is imprinted along
// its trim curves and keeps the side beyond them, seen from the other wall's
// joined trim curve; pieces beyond that lie apart become sheets of their own.

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "docutil/px.h"
#include "faceblend/afb_utility.h"
#include "faceblend/utility/afb_kernel_checks.h"
#include "featurebase/bref.h"
#include "featurebase/cm_attr_edgr.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "ledger/undo.h"
#include "vxplus/kernvex_entities.h"
#include "vxengine/vx.h"
#include "vxengine/vx_attrib.h"
#include "vxengine/vx_curve_reversed.h"
#include "vxengine/vx_facesets.h"
#include "vxengine/vx_offset_in_face.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_surface_lines.h"
#include "vxengine/vx_vector_equal.h"

namespace Vorn::ModlSurface {

namespace afb_trim {

// Cuts the walls of a face blend back to the blend. The trim curves of each side are copied, put
// in end-to-end order and joined into one curve, and that joined curve tells the opposite side
// which way leads away from the blend. Each wall body is then imprinted with its own trim curves,
// the face beyond every new edge is found by stepping away from the reference curve, and the body
// is trimmed to keep those faces. The bodies are changed in place, while curve copies and joined
// curves live in scratch owners that delete whatever has not been released. Codes are 0 for
// success, a plain kernel number, or one of the constants here.
constexpr int kSolidWall = 4015307;
constexpr int kNoFaceBeyond = 4015308;
constexpr int kNotJoined = 4015309;
constexpr int kNotSequenced = 4015311;
constexpr int kJoinFailed = 4015311;
constexpr int kTooFewSets = 4015312;
constexpr int kNoExtraSheet = 4015313;
constexpr int kEdgeWithoutCurve = 1;
// The same number is among the kernel errors TrimPasses holds back, so a trim that raises 1060 and
// a trim that leaves no body reach the caller as one code.
constexpr int kBodyGone = 1060;
constexpr int kKernelBase = 820000;
// Floor for the caller's tolerance in joining and trimming: a request of 1e-6 works with 1e-5.
constexpr double kLeastTolerance = 1e-5;
constexpr double kFineGap = 1e-8;

bool IsSolid(int body) {
  int type = 0;
  afb_kernel::Vx(VX_BODY_ask_type(body, &type));
  return type == VX_BODY_type_solid_c;
}

bool Holds(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

// Kernel errors that a step answers as its own code; the rest go on.
bool Among(int code, std::initializer_list<int> numbers) {
  // The numbers are listed without the base, so 914 in a list matches the raised code 820914.
  for (int n : numbers)
    if (code == kKernelBase + n) return true;
  return false;
}
// True lets the error go on up through the firewall; false ends it there and makes it the step's
// return code.
bool ImprintPasses(int code) { return Error::passes_house(code) && !Among(code, {914, 999, 1018}); }
bool TrimPasses(int code) { return Error::passes_house(code) && !Among(code, {73, 969, 1019, 1060}); }
bool CombinePasses(int code) { return Error::passes_house(code) && !Among(code, {984, 985, 986}); }
// Brings raised and returned kernel errors to one form: 820914 becomes 914, while 914 and 4015312
// lie outside the open range 820000 to 830000 and stay as they are.
int KernelNumber(int code) { return code > kKernelBase && code < kKernelBase + 10000 ? code - kKernelBase : code; }

bool EndPoint(int curve, bool start, VX_VECTOR_s* p) {
  VX_INTERVAL_s range{};
  // The interval may run either way relative to the chain being built, so callers name the end by
  // parameter: low is the start, high the end.
  return VX_CURVE_ask_interval(curve, &range) == 0 && VX_CURVE_eval(curve, start ? range.low : range.high, 0, p) == 0;
}

bool Meet(int a, bool startOfA, int b, bool startOfB, double tolerance) {
  VX_VECTOR_s p{}, q{};
  // An end that cannot be evaluated counts as not meeting, so such a curve is never placed through
  // that end.
  if (!EndPoint(a, startOfA, &p) || !EndPoint(b, startOfB, &q)) return false;
  const double dx = p.x - q.x, dy = p.y - q.y, dz = p.z - q.z;
  // Squares are compared to spare the root; a gap of exactly the tolerance does not count as
  // meeting.
  return dx * dx + dy * dy + dz * dz < tolerance * tolerance;
}

// The face sets of one query, freed at scope exit.
struct FaceSets {
  VX_BODY_find_facesets_r_s result{0, nullptr};
  FaceSets() = default;
  // A copy would hold the same kernel arrays, and the destructors would free them twice.
  FaceSets(const FaceSets&) = delete;
  FaceSets& operator=(const FaceSets&) = delete;
  ~FaceSets() { VX_BODY_find_facesets_r_f(&result); }
};

}  // namespace afb_trim

using namespace afb_trim;

// Grows a chain from the first curve, adding at either end any curve that meets it and reversing
// the ones that run the wrong way. With A from 0 to 1, B from 3 to 2 and C from 1 to 2, the first
// pass skips B and appends C, the second appends B reversed, giving A, C, B. The chain comes back
// in both lists; with fewer than two curves neither list is touched.
int AFBUtility::VXCurveSequence(std::vector<int>& curves, std::vector<int>& sequence, double tolerance) {
  if (curves.size() < 2) return 0;
  sequence.assign(1, curves.front());
  curves.erase(curves.begin());
  auto reversed = [](int curve) {
    int r = 0;
    // If the reversal fails the curve itself comes back; otherwise the old one is deleted, so only
    // the returned tag may be used from here on.
    if (VX_CURVE_make_curve_reversed(curve, &r) != 0 || !r) return curve;
    DeleteScratchEntity(curve);
    return r;
  };
  int result = 0;
  while (!curves.empty()) {
    bool placed = false;
    // The search starts over after each placement, because a new chain end can meet a curve that
    // was passed over before.
    for (size_t i = 0; i < curves.size() && !placed; ++i) {
      // The chain ends are taken by value: inserting into the sequence moves its elements, and the
      // lambdas still need the old end.
      const int c = curves[i], first = sequence.front(), last = sequence.back();
      // A junction within the tolerance but not closer than kFineGap gets a
      // straight piece so that the curves meet exactly.
      auto after = [&](int piece) {
        // MatchCurveEnds gets the address of the piece and may change it, so the piece is stored
        // only afterwards.
        if (!Meet(last, false, piece, true, kFineGap)) AFBUtility::MatchCurveEnds(last, &piece, true);
        sequence.push_back(piece);
      };
      auto before = [&](int piece) {
        if (!Meet(piece, false, first, true, kFineGap)) AFBUtility::MatchCurveEnds(first, &piece, false);
        sequence.insert(sequence.begin(), piece);
      };
      placed = true;
      if (Meet(last, false, c, true, tolerance))
        after(c);
      else if (Meet(last, false, c, false, tolerance))
        after(reversed(c));
      else if (Meet(c, false, first, true, tolerance))
        before(c);
      else if (Meet(c, true, first, true, tolerance))
        before(reversed(c));
      else
        placed = false;
      // Erasing shifts the indices, which does no harm because the loop ends once a curve is
      // placed.
      if (placed) curves.erase(curves.begin() + long(i));
    }
    if (placed) continue;
    // Nothing left meets the chain. Leftovers no longer than the tolerance are stray bits and are
    // dropped from the list; a single longer one makes the result kNotSequenced and keeps them
    // all.
    for (int c : curves) {
      VX_INTERVAL_s range{};
      double length = 0;
      if (VX_CURVE_ask_interval(c, &range) == 0 && VX_CURVE_find_length(c, range, &length) == 0 && length > tolerance)
        result = kNotSequenced;
    }
    if (result == 0) curves.clear();
    break;
  }
  // The list is empty here when all curves were placed or the rest were strays; otherwise the
  // leftovers stand first and the chain follows them.
  curves.insert(curves.end(), sequence.begin(), sequence.end());
  return result;
}

// For callers that need only the reordered list; the tags in it can differ from those passed in,
// since reversed curves are replaced.
int AFBUtility::MakeSequentialCurves(std::vector<int>& curves, double tolerance) {
  std::vector<int> scratch;
  return VXCurveSequence(curves, scratch, tolerance);
}

// Joins all curves of one side, across its wall bodies, into a single new curve that the caller
// owns. The work is done on copies, so the input curves stay unchanged. An empty input gives code
// 0 with *joined at 0, so a caller has to check both.
int AFBUtility::JoinTrimCurves(const std::vector<std::vector<int>>& trimCurves, double tolerance, int* joined) {
  const double tol = std::max(tolerance, kLeastTolerance);
  *joined = 0;
  ScratchEntities copies;
  std::vector<int> list;
  for (const std::vector<int>& entry : trimCurves)
    for (int curve : entry) {
      int copy = 0;
      if (VX_ENTITY_copy(curve, &copy) == 0 && copy) list.push_back(copies.add(copy));
    }
  // Sequencing replaces reversed copies by new curves and drops stray bits:
  // the owner holds what the list holds.
  const std::vector<int> before = copies.release();
  // Two neighbouring ends may each be off by the tolerance, hence twice its value: 2e-5 at the
  // floor of 1e-5.
  MakeSequentialCurves(list, 2 * tol);
  for (int c : list) copies.add(c);
  for (int c : before)
    if (!Holds(list, c)) DeleteScratchEntity(c);
  // One curve is its own join: the copy is handed over as it is.
  if (list.size() == 1) {
    copies.release();
    *joined = list[0];
    return 0;
  }
  if (list.empty()) return 0;
  ScratchEntities bcurves;
  std::vector<int> pieces;
  // The combination takes B-curves, so each curve is first converted over its own interval; the
  // converted pieces are scratch and go at exit.
  for (int c : list) {
    VX_INTERVAL_s range{};
    int b = 0;
    logical exact = false;
    if (VX_CURVE_ask_interval(c, &range) == 0 && VX_CURVE_make_bcurve(c, range, false, false, tol, &b, &exact) == 0)
      pieces.push_back(bcurves.add(b));
  }
  int code = 0;
  // A raised kernel error of the combination ends here: 984 to 986 are
  // answered, any other becomes the failure to join (the owners take the
  // curves made).
  const int raised = Error::firewall(__FILE__, __LINE__, [&] {
    const VX_BCURVE_combine_o_s options{1, tol};
    code = VX_BCURVE_combine(int(pieces.size()), pieces.data(), &options, joined);
    return 0;
  });
  if (raised != 0) {
    *joined = 0;
    if (!CombinePasses(raised)) return KernelNumber(raised);
    ERROR_raise(__FILE__, __LINE__, kJoinFailed, "%s", ERROR_decode(kJoinFailed));
  }
  // A failure can also come back as a plain code without being raised; then too no curve is
  // reported.
  if (code != 0) *joined = 0;
  return code;
}

// Finds for each edge the neighbouring face on the side away from the reference curve and records
// it as a pair of edge and face, in edge order. It samples points along the edge, takes the
// direction from the nearest reference point to the sample, makes it perpendicular to the edge,
// and steps that way until a probe falls inside a neighbouring face. One edge without such a face
// fails the whole query.
int AFBUtility::GetRetainedImprintFaces(int edgeCount, int* edges, int referenceCurve, double tolerance,
                                        std::vector<std::pair<int, int>>& retained) {
  retained.clear();
  VX_INTERVAL_s refRange{};
  VX_VECTOR_s refStart{}, refEnd{}, refMiddle{};
  if (VX_CURVE_ask_interval(referenceCurve, &refRange) != 0 ||
      VX_CURVE_eval(referenceCurve, refRange.low, 0, &refStart) != 0 ||
      VX_CURVE_eval(referenceCurve, refRange.high, 0, &refEnd) != 0 ||
      VX_CURVE_eval(referenceCurve, 0.5 * (refRange.low + refRange.high), 0, &refMiddle) != 0)
    return kNoFaceBeyond;
  // Counts nearest points that fall on an end of the reference curve, over all edges together. The
  // first three such hits move on to the next sample; from the fourth on the point is used as it
  // is.
  int endHits = 0;
  for (int i = 0; i < edgeCount; ++i) {
    const int edge = edges[i];
    const std::vector<int> faces = AFBUtility::KernelList(VX_EDGE_ask_faces, edge);
    // With more than two faces at an edge there is no single far side, so the edge gets no pair.
    if (faces.size() > 2) continue;
    int curve = 0, kind = 0;
    VX_VECTOR_s ends[2];
    VX_INTERVAL_s range{};
    logical sense = true;
    if (VX_EDGE_ask_geometry(edge, true, &curve, &kind, ends, &range, &sense) != 0 || !curve) return kEdgeWithoutCurve;
    bool found = false;
    for (int attempt = 1; attempt <= 4 && !found; ++attempt) {
      // Samples lie at 0.2, 0.4, 0.6 and 0.8 of the interval, clear of the edge's ends where other
      // faces meet it.
      const double t = range.low + 0.2 * attempt * (range.high - range.low);
      VX_VECTOR_s q{}, tangent{};
      afb_kernel::Vx(VX_CURVE_eval_with_tangent(curve, t, &q, &tangent));
      VX_range_o_s options = VX_range_o_m;
      int result = VX_range_result_no_result_c;
      VX_range_1_r_s near{};
      // The middle of the reference curve gives the direction when no nearest point is found.
      VX_VECTOR_s n = refMiddle;
      afb_kernel::Vx(VX_TOPOL_range_vector(referenceCurve, &q, &options, &result, &near));
      if (result == VX_range_result_found_c) {
        n = near.end.vector;
        logical atStart = false, atEnd = false;
        VX_VECTOR_is_equal(n, refStart, &atStart);
        VX_VECTOR_is_equal(n, refEnd, &atEnd);
        // Off the reference curve's end the step may point anywhere: try
        // further along first.
        if ((atStart || atEnd) && ++endHits < 4) continue;
      }
      const VX_VECTOR_s d{q.x - n.x, q.y - n.y, q.z - n.z};
      VX_VECTOR_s across{};
      // Without a direction across the edge, the next sample is tried.
      if (VX_VECTOR_perpendicular(&tangent, &d, &across) != 0) continue;
      for (int k = 1; k <= 5 && !found; ++k) {
        // The steps grow from 2 to 10 times the tolerance: a short one can still lie on the edge,
        // a long one can overshoot a narrow face.
        const double step = k * 2 * tolerance;
        const VX_VECTOR_s probe{q.x + step * across.x, q.y + step * across.y, q.z + step * across.z};
        for (int face : faces) {
          int onFace = VX_range_result_no_result_c;
          VX_range_1_r_s foot{};
          afb_kernel::Vx(VX_TOPOL_range_vector(face, &probe, &options, &onFace, &foot));
          if (onFace != VX_range_result_found_c) continue;
          const VX_UV_s uv{foot.end.parameters[0], foot.end.parameters[1]};
          int inside = 0;
          afb_kernel::Vx(VX_FACE_contains_vectors(face, nullptr, 1, &uv, &inside));
          // Only the face itself as the answer counts as inside; any other answer leads to the
          // next face or a longer step.
          if (inside == face) {
            retained.emplace_back(edge, face);
            found = true;
            break;
          }
        }
      }
    }
    if (!found) return kNoFaceBeyond;
  }
  return 0;
}

// Imprints the curves on the body, finds the pieces beyond the new edges, copies all but the first
// into sheets and trims the body to the first. The outputs are filled only on success. Without
// curves or a reference the body is left whole and the result is 0, before the outputs are even
// cleared.
int AFBUtility::TrimOneBody(int body, const std::vector<int>& trimCurves, int referenceCurve, double tolerance,
                            std::vector<int>& trimEdges, std::vector<int>& extraSheets) {
  if (trimCurves.empty() || !referenceCurve) return 0;
  trimEdges.clear();
  extraSheets.clear();
  const double tol = std::max(tolerance, kLeastTolerance);
  std::vector<VX_INTERVAL_s> intervals(trimCurves.size());
  for (size_t i = 0; i < trimCurves.size(); ++i) VX_CURVE_ask_interval(trimCurves[i], &intervals[i]);
  // Extra sheets go with a failure, and with an error passing.
  ScratchEntities sheets;
  std::vector<int> imprinted;
  // An edge the curve projects onto along a neighbour's normal is reported
  // too: only edges the imprint made divide the body.
  const std::vector<int> before = AFBUtility::KernelList(VX_BODY_ask_edges, body);
  int code = Error::firewall(
      __FILE__, __LINE__,
      [&] {
        TrackingRecord tracking;
        const VX_BODY_imprint_cus_normal_o_s options = VX_BODY_imprint_cus_normal_o_m;
        const int kernel = VX_BODY_imprint_cus_normal(body, int(trimCurves.size()), trimCurves.data(),
                                                      intervals.data(), tol, &options, &tracking.record);
        if (kernel != 0) return kernel;
        // The kernel reports the new edges of each curve in a record of its
        // own.
        for (int r = 0; r < tracking.record.n_track_records; ++r) {
          const VX_TOPOL_track_s& made = tracking.record.track_records[r];
          for (int i = 0; i < made.n_product_topols; ++i)
            if (made.product_topols[i] && !Holds(before, made.product_topols[i]) &&
                !Holds(imprinted, made.product_topols[i]))
              imprinted.push_back(made.product_topols[i]);
        }
        return 0;
      },
      Error::CatchPolicy{ImprintPasses});
  // A raised and a returned kernel error look alike to the caller from here on.
  code = KernelNumber(code);
  std::vector<std::vector<int>> kept;
  std::vector<int> keptFaces;
  std::vector<std::pair<int, int>> pairs;
  // If the imprint made no new edge there is nothing to cut: the body stays whole and the result
  // is 0.
  if (code == 0 && !imprinted.empty()) {
    FaceSets sets;
    const VX_BODY_find_facesets_o_s options = VX_BODY_find_facesets_o_m;
    code = VX_BODY_find_facesets(body, int(imprinted.size()), imprinted.data(), &options, &sets.result);
    // The new edges must divide the faces into at least two sets; with one set there is no side to
    // cut away.
    if (code == 0 && sets.result.n_sets < 2) code = kTooFewSets;
    if (code == 0) code = GetRetainedImprintFaces(int(imprinted.size()), imprinted.data(), referenceCurve, tol, pairs);
    // Turns faces into pieces, listing each piece once with the first face that led to it. With
    // sets {1,2}, {3} and {4} and retained faces 1, 2 and 3, kept becomes {1,2} and {3}, and
    // keptFaces becomes 1 and 3.
    for (size_t p = 0; code == 0 && p < pairs.size(); ++p)
      for (int s = 0; s < sets.result.n_sets; ++s) {
        const VX_TOPOL_array_s& set = sets.result.sets[s];
        const std::vector<int> faces(set.topols, set.topols + set.n_topols);
        if (Holds(faces, pairs[p].second) && std::find(kept.begin(), kept.end(), faces) == kept.end()) {
          kept.push_back(faces);
          keptFaces.push_back(pairs[p].second);
        }
      }
  }
  if (code == 0 && kept.size() > 1) {
    // The sheets have to be made before the trim, which keeps only the piece of keptFaces[0] and
    // takes these faces out of the body.
    for (size_t s = 1; s < kept.size(); ++s)
      Error::report_and_continue(__FILE__, __LINE__, [&] {
        int sheet = 0;
        const int made = VX_FACE_make_sheet_body(int(kept[s].size()), kept[s].data(), &sheet);
        sheets.add(sheet);
        return made;
      });
    // Three kept pieces must give two sheets; if one could not be made, the wall would lose a
    // piece, so the body is not trimmed.
    if (sheets.entities().size() != kept.size() - 1) code = kNoExtraSheet;
  }
  if (code == 0 && !kept.empty()) {
    code = KernelNumber(Error::firewall(
        __FILE__, __LINE__,
        [&] { return VX_BODY_trim(body, int(imprinted.size()), imprinted.data(), 1, &keptFaces[0], true); },
        Error::CatchPolicy{TrimPasses}));
    // A trim can report success and still leave no body.
    if (code == 0 && !VXPlus::EntityIsAlive(body)) code = kBodyGone;
  }
  if (code != 0) return code;  // the extra sheets go with the owner
  // A free edge of an extra sheet that labels nothing yet is a trim edge.
  const int edgeLabels = CM_ATTR_ask_edgr_attribute();
  // Without an edge label attribute definition every edge counts as unlabelled.
  auto unlabelled = [&](int e) {
    int attrib = 0;
    if (edgeLabels) afb_kernel::Vx(VX_ENTITY_ask_first_attrib(e, edgeLabels, &attrib));
    return !edgeLabels || attrib == 0;
  };
  for (int edge : imprinted) {
    bool laterPair = false;
    for (size_t p = 1; p < pairs.size(); ++p) laterPair = laterPair || pairs[p].first == edge;
    if (kept.size() > 1 && laterPair) {
      for (int sheet : sheets.entities())
        for (int e : AFBUtility::KernelList(VX_BODY_ask_edges, sheet))
          if (AFBUtility::KernelList(VX_EDGE_ask_faces, e).size() == 1 && unlabelled(e))
            trimEdges.push_back(e);
    } else {
      // With a single kept piece the imprinted edge itself is the trim edge.
      trimEdges.push_back(edge);
    }
  }
  // From here the caller owns the sheets and has to delete them if a later step fails.
  extraSheets = sheets.release();
  return 0;
}

// Trims the left walls against the joined right curve, then the right walls against the joined
// left one. Each output list runs parallel to its walls, so entry b belongs to wall b. An entry of
// rightWalls can be replaced by a sheet copy, which the caller sees.
int AFBUtility::TrimAFBWalls(const std::vector<int>&, std::vector<int>& leftWalls, std::vector<int>& rightWalls,
                             std::vector<std::vector<int>>& leftTrimCurves,
                             std::vector<std::vector<int>>& rightTrimCurves, double tolerance,
                             std::vector<std::vector<int>>& leftExtraSheets,
                             std::vector<std::vector<int>>& rightExtraSheets,
                             std::vector<std::vector<int>>& leftTrimEdges,
                             std::vector<std::vector<int>>& rightTrimEdges) {
  // Checked before anything is made or resized, so this return leaves nothing to tidy up.
  for (const std::vector<int>* side : {&leftWalls, &rightWalls})
    for (int body : *side)
      if (IsSolid(body)) return kSolidWall;
  leftExtraSheets.assign(leftWalls.size(), {});
  leftTrimEdges.assign(leftWalls.size(), {});
  rightExtraSheets.assign(rightWalls.size(), {});
  rightTrimEdges.assign(rightWalls.size(), {});
  // Both joined curves and, on a failure, what was made so far go at exit.
  ScratchEntities joined;
  int leftJoined = 0, rightJoined = 0;
  int code = JoinTrimCurves(leftTrimCurves, tolerance, &leftJoined);
  joined.add(leftJoined);
  if (code == 0) {
    code = JoinTrimCurves(rightTrimCurves, tolerance, &rightJoined);
    joined.add(rightJoined);
  }
  // A side without curves joins to 0 with code 0 and fails here as well, since the other side
  // would have no reference. The callers' trim curves are deleted on this path, so their tags must
  // not be used after kNotJoined.
  if (code != 0 || !leftJoined || !rightJoined) {
    for (auto* side : {&leftTrimCurves, &rightTrimCurves})
      for (const std::vector<int>& entry : *side)
        for (int c : entry) DeleteScratchEntity(c);
    return kNotJoined;
  }
  // A body on both sides: the right side works on a sheet copy of it.
  std::vector<bool> copied(rightWalls.size(), false);
  // The copies have to be made before the left side is trimmed, because that changes the shared
  // body in place.
  for (size_t r = 0; r < rightWalls.size(); ++r) {
    if (!Holds(leftWalls, rightWalls[r])) continue;
    const std::vector<int> faces = AFBUtility::KernelList(VX_BODY_ask_faces, rightWalls[r]);
    int sheet = 0;
    if (!faces.empty() && VX_FACE_make_sheet_body(int(faces.size()), faces.data(), &sheet) == 0 && sheet) {
      rightWalls[r] = sheet;
      copied[r] = true;
    }
  }
  auto cleanUp = [&] {
    for (auto* side : {&leftExtraSheets, &rightExtraSheets})
      for (const std::vector<int>& sheets : *side)
        for (int s : sheets) DeleteScratchEntity(s);
    for (size_t r = 0; r < rightWalls.size(); ++r)
      if (copied[r]) DeleteScratchEntity(rightWalls[r]);
  };
  auto trimSide = [&](std::vector<int>& walls, std::vector<std::vector<int>>& curves, int reference,
                      std::vector<std::vector<int>>& extra, std::vector<std::vector<int>>& edges,
                      const std::vector<bool>* marked) {
    for (size_t b = 0; b < walls.size(); ++b) {
      // One scope per body, so the partition chosen for one wall does not carry over to the next.
      // It is declared before the copies, which are therefore deleted while it still holds.
      CurrentPartitionScope partition;
      if (const tag_t eid = pxlook(walls[b]))
        if (BREF* bref = BREF_ask_bref_of_eidbody(eid)) UNDO_CM_set_bref_partition(bref->GetTag());
      ScratchEntities copies;
      int ref = 0;
      // Every wall works with its own copy, and the joined curve remains for the walls that
      // follow.
      afb_kernel::Vx(VX_ENTITY_copy(reference, &ref));
      copies.add(ref);
      std::vector<int> trim;
      // A wall past the end of the curve list gets no trim curves, and TrimOneBody leaves it
      // whole.
      if (b < curves.size())
        for (int c : curves[b]) {
          int copy = 0;
          afb_kernel::Vx(VX_ENTITY_copy(c, &copy));
          if (copy) trim.push_back(copies.add(copy));
        }
      std::vector<int> bodyEdges, bodySheets;
      const int result = TrimOneBody(walls[b], trim, ref, tolerance, bodyEdges, bodySheets);
      if (result != 0) return result;
      // A sheet copy is not one of the caller's bodies, so it is reported along with the extra
      // sheets, as the last of them.
      if (marked && (*marked)[b]) bodySheets.push_back(walls[b]);
      extra[b] = bodySheets;
      edges[b] = bodyEdges;
    }
    return 0;
  };
  code = trimSide(leftWalls, leftTrimCurves, rightJoined, leftExtraSheets, leftTrimEdges, nullptr);
  // The right side starts only once every left wall has succeeded.
  if (code == 0) code = trimSide(rightWalls, rightTrimCurves, leftJoined, rightExtraSheets, rightTrimEdges, &copied);
  if (code != 0) cleanUp();
  return code;
}

}  // namespace Vorn::ModlSurface
