// Face blend utilities: wall bodies of wall faces and run-time laws of the
// stored laws.

#include <algorithm>
#include <cmath>

#include "curves/derived/join/crv_join.h"
#include "docutil/shortest_path_curves.h"
#include "document/update.h"
#include "faceblend/afb_utility.h"
#include "faceblend/utility/afb_kernel_checks.h"
#include "foundry/memory.h"
#include "laws/modl_law_rd_ini.h"
#include "reckon/curve.h"
#include "ledger/undo.h"
#include "vxengine/vx.h"
#include "vxengine/vx_attrib.h"
#include "vxengine/vx_face_surf.h"
#include "vxengine/vx_offset_in_face.h"
#include "vxengine/vx_curve_reversed.h"
#include "vxengine/vx_owners.h"

namespace Vorn::ModlSurface {

namespace {
// Helper steps for face blends on kernel entities: collecting and copying wall bodies, turning
// stored laws into law ids, and joining curves. The longest path intersects a surface with faces,
// cuts the found curves to their intervals as B-curves, chains these end to end and combines them
// into one curve. Temporary entities on that path are registered with ScratchEntities, so early
// returns need no cleanup of their own, and a result meant for the caller is kept out of it or
// released from it.
constexpr int kLawWithoutSpine = 4015008;
constexpr int kLawWithoutRuntimeData = 4015009;
}  // namespace

// A zero entity, a failing call and a null list all give an empty vector, so the caller cannot
// tell a failure from an entity that has none.
std::vector<int> AFBUtility::KernelList(int (*ask)(int, int*, int**), int entity) {
  std::vector<int> out;
  int n = 0;
  KernelArray<int> items;
  if (entity && ask(entity, &n, items.out()) == 0 && items.get()) out.assign(items.get(), items.get() + n);
  return out;
}

// Bodies are listed once, in the order in which the faces first reach them: faces in bodies 5, 5
// and 8 give {5, 8}. The faces go out unchanged, zeros included. facesOut is cleared before faces
// is read, so the two must be different vectors.
void AFBUtility::SetWallBodies(const std::vector<int>& faces, std::vector<int>& bodies, std::vector<int>& facesOut) {
  bodies.clear();
  facesOut.clear();
  for (int face : faces) {
    int body = 0;
    if (face) afb_kernel::Vx(VX_FACE_ask_body(face, &body));
    if (body && std::find(bodies.begin(), bodies.end(), body) == bodies.end()) bodies.push_back(body);
  }
  facesOut = faces;
}

// Replaces the wall bodies by copies and records pairs of copied face and original face. Two
// solids with three wall faces become up to three sheet bodies, one per face; a single solid, or
// walls without a solid, are copied as whole bodies.
void AFBUtility::CopyWallBodies(const std::vector<int>& wallFaces, std::vector<int>& wallBodies,
                                std::vector<int>& copyFaces, std::vector<std::pair<int, int>>& copyOriginalPairs) {
  // The count of originals is fixed here because the copies are appended to the same vector and
  // the originals are cut off its front at the end.
  const size_t n = wallBodies.size();
  copyFaces.clear();
  copyOriginalPairs.clear();
  bool solid = false;
  for (int body : wallBodies) {
    int type = 0;
    afb_kernel::Vx(VX_BODY_ask_type(body, &type));
    solid = solid || type == VX_BODY_type_solid_c;
  }
  if (solid && n > 1) {
    for (int face : wallFaces) {
      int sheet = 0;
      if (VX_FACE_make_sheet_body(1, &face, &sheet) != 0 || !sheet) continue;
      int count = 0;
      KernelArray<int> faces;
      VX_BODY_ask_faces(sheet, &count, faces.out());
      // A zero is recorded when the sheet lists no face, which keeps copyFaces, the pairs and the
      // new bodies in step in this branch.
      const int copy = faces.get() && count > 0 ? faces.get()[0] : 0;
      copyFaces.push_back(copy);
      copyOriginalPairs.emplace_back(copy, face);
      wallBodies.push_back(sheet);
    }
  } else {
    for (size_t b = 0; b < n; ++b) {
      VX_ENTITY_copy_2_o_s options = VX_ENTITY_copy_2_o_m;
      // Tracking is what links a copied face to its original; without it the pairs could not be
      // filled.
      options.tracking = true;
      VX_TOPOL_track_r_s tracking{};
      int copy = 0;
      if (VX_ENTITY_copy_2(1, &wallBodies[b], &options, &copy, &tracking) != 0) {
        VX_ENTITY_track_r_f(&tracking);
        continue;
      }
      // Wall faces of other bodies have no record in this copy and are passed over. The faces
      // therefore come out grouped by body, not in the order of wallFaces, and the pairs tell
      // which is which.
      for (int face : wallFaces)
        for (int i = 0; i < tracking.n_track_records; ++i) {
          const VX_TOPOL_track_s& t = tracking.track_records[i];
          if (t.n_original_topols > 0 && t.original_topols[0] == face && t.n_product_topols > 0) {
            copyFaces.push_back(t.product_topols[0]);
            copyOriginalPairs.emplace_back(t.product_topols[0], face);
            break;
          }
        }
      VX_ENTITY_track_r_f(&tracking);
      wallBodies.push_back(copy);
    }
  }
  // Drops the originals from the list, including a body whose copy failed, so the list can end up
  // shorter than before.
  wallBodies.erase(wallBodies.begin(), wallBodies.begin() + long(n));
}

// Builds run-time data from the stored law, registers it and frees it again. A spine held by the
// law wins over the argument, which is lent for the call only when the law has none. *lawId is 0
// on the two early returns, and otherwise the return value is the status of MODL_law_rd_ini.
int AFBUtility::CreateLawIdFromParms(MODL_law* law, OZ_CURVE_struct_s* spine, int* lawId) {
  *lawId = 0;
  int error = 0;
  MODL_law_r_data* rd = law ? MODL_law_pm_2_rd(law, &error) : nullptr;
  if (!rd) return kLawWithoutRuntimeData;
  const bool own = rd->spine != nullptr;
  if (!own) rd->spine = spine;
  // A constant law needs no spine.
  if (!rd->spine && rd->type != 1) {
    MODL_law_rd_free(rd);
    return kLawWithoutSpine;
  }
  int status = 0;
  *lawId = MODL_law_rd_ini(rd, &status);
  // The caller's spine stays the caller's.
  if (!own) rd->spine = nullptr;
  MODL_law_rd_free(rd);
  return status;
}

// Converts the curves to objects, joins them and returns the joined one, or 0. Null entries are
// skipped, but a failed conversion stops the work and no join is tried. The intermediate objects
// are deleted on either path.
tag_t AFBUtility::JoinCurves(int count, OZ_CURVE_struct_s** curves, double tolerance, double angleTolerance) {
  if (count < 1 || !curves) return 0;
  std::vector<tag_t> made;
  bool converted = true;
  for (int i = 0; i < count && converted; ++i) {
    if (!curves[i]) continue;
    tag_t tag = 0;
    int error = 0;
    kcrvev(curves[i], &tag, &error);
    converted = error == 0;
    if (tag) made.push_back(tag);
  }
  tag_t joined = 0;
  if (converted && !made.empty()) {
    // The angle tolerance is widened five times for the join: 0.1 becomes 0.5.
    const double tolerances[2] = {tolerance, 5 * angleTolerance};
    int n = 0;
    tag_t* out = nullptr;
    const int code = CRV_JOIN_auto_join_curves(int(made.size()), made.data(), 1, tolerances, &n, &out);
    // Only a single curve counts as success. Two or more mean that a gap was left, so they are
    // deleted and 0 is returned.
    if (code == 0 && n == 1 && out) {
      joined = out[0];
    } else if (out && n > 0) {
      UPDATE_delete_objects_immediately(n, out);
    }
    SM_free(out);
  }
  std::vector<tag_t> rest;
  // Should the join hand back one of the converted curves, it must survive this cleanup.
  for (tag_t t : made)
    if (t != joined) rest.push_back(t);
  if (!rest.empty()) UPDATE_delete_objects_immediately(int(rest.size()), rest.data());
  return joined;
}

namespace {

bool Near(const VX_VECTOR_s& a, const VX_VECTOR_s& b, double tolerance) {
  return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z) <= tolerance;
}

// Gives the points at the low and high end of the curve's interval, in that order; reversal below
// relies on it. On false the array may be partly filled.
bool Ends(int curve, VX_VECTOR_s ends[2]) {
  VX_INTERVAL_s range{};
  return VX_CURVE_ask_interval(curve, &range) == 0 && VX_CURVE_eval(curve, range.low, 0, &ends[0]) == 0 &&
         VX_CURVE_eval(curve, range.high, 0, &ends[1]) == 0;
}

}  // namespace

// Cuts the curves to their intervals, orders and turns the pieces so that they meet end to end,
// and combines them. The result is the caller's to delete; 0 means failure.
int AFBUtility::VxCurveCombine(const std::vector<int>& curves, const std::vector<VX_INTERVAL_s>& intervals,
                               const Math::Point3* start, double tolerance) {
  if (curves.empty() || curves.size() != intervals.size()) return 0;
  ScratchEntities pieces;
  std::vector<int> order;
  MakeBCurvesOverIntervals(int(curves.size()), curves.data(), intervals.data(), order, tolerance);
  for (int piece : order) pieces.add(piece);
  // MakeBCurvesOverIntervals leaves out curves that fail, so a differing count means that a piece
  // is lost and the chain would have a hole.
  if (order.size() != curves.size()) return 0;
  if (order.size() == 1) {
    const int only = order[0];
    // Released so that the returned piece is not deleted with the scratch entities.
    pieces.release();
    return only;
  }
  // End to end: the piece at the start point first, then whichever meets the last end.
  std::vector<int> chain;
  std::vector<int> left = order;
  auto take = [&](size_t i) {
    chain.push_back(left[i]);
    left.erase(left.begin() + long(i));
  };
  VX_VECTOR_s e[2];
  if (start) {
    const VX_VECTOR_s s{start->x, start->y, start->z};
    for (size_t i = 0; i < left.size(); ++i)
      if (Ends(left[i], e) && (Near(e[0], s, tolerance) || Near(e[1], s, tolerance))) {
        // The chain must run away from the start point, so a piece that ends there is turned
        // round.
        if (Near(e[1], s, tolerance)) {
          int reversed = 0;
          if (VX_CURVE_make_curve_reversed(left[i], &reversed) != 0) return 0;
          pieces.add(reversed);
          left[i] = reversed;
        }
        take(i);
        break;
      }
  }
  // Reached without a start point, or when no piece touches it: the first piece as given opens the
  // chain.
  if (chain.empty()) take(0);
  // A piece meets the chain's last end (appended) or, without a start point
  // holding the first place, its first start (put before it); reversed as
  // needed.
  auto reversedOf = [&](int curve) {
    int reversed = 0;
    if (VX_CURVE_make_curve_reversed(curve, &reversed) != 0) return 0;
    return pieces.add(reversed);
  };
  // Places one piece per round. If the chain ends at 1 and a piece runs from 3 to 1, its high end
  // meets the chain, so it is reversed to run from 1 to 3 and the chain then ends at 3.
  while (!left.empty()) {
    VX_VECTOR_s first[2], last[2];
    if (!Ends(chain.front(), first) || !Ends(chain.back(), last)) return 0;
    bool placed = false;
    for (size_t i = 0; i < left.size() && !placed; ++i) {
      if (!Ends(left[i], e)) continue;
      const bool after = Near(e[0], last[1], tolerance) || Near(e[1], last[1], tolerance);
      // With a start point the head of the chain is fixed, so growth at the front is barred.
      const bool before = !start && (Near(e[1], first[0], tolerance) || Near(e[0], first[0], tolerance));
      if (!after && !before) continue;
      int piece = left[i];
      // Appending wins when a piece meets both ends of the chain. It must then begin at the
      // chain's end; a piece put in front must end at the chain's beginning.
      if ((after && Near(e[1], last[1], tolerance)) || (!after && Near(e[0], first[0], tolerance)))
        piece = reversedOf(piece);
      if (!piece) return 0;
      left.erase(left.begin() + long(i));
      if (after)
        chain.push_back(piece);
      else
        chain.insert(chain.begin(), piece);
      placed = true;
    }
    if (!placed) {
      // Unordered pieces end here without a start point; with one the rest
      // follow as given and the join decides.
      if (!start) return 0;
      chain.insert(chain.end(), left.begin(), left.end());
      left.clear();
    }
  }
  VX_BCURVE_combine_o_s options{1, tolerance};
  int joined = 0;
  if (VX_BCURVE_combine(int(chain.size()), chain.data(), &options, &joined) != 0) return 0;
  return joined;
}

// Returns 0 with the combined curve in *curve, or 1. *curve is 0 when no curve could be made.
int AFBUtility::VxSurfaceIntersectFaces(int surface, const std::vector<int>& faces, double tolerance,
                                        const Math::Point3* start, int* curve) {
  if (!surface || faces.empty() || !curve) return 1;
  *curve = 0;
  // The section curves and the surface copy go whatever happens.
  ScratchEntities made;
  std::vector<int> curves;
  std::vector<VX_INTERVAL_s> intervals;
  int copy = 0;
  {
    // The destructor hands over what was found so far even if the intersection raises. The
    // entities stay alive until the function ends, since VxCurveCombine still reads the curves
    // after this block.
    struct Gathered {
      ScratchEntities& made;
      std::vector<int>& curves;
      int& copy;
      ~Gathered() {
        for (int c : curves) made.add(c);
        if (copy) made.add(copy);
      }
    } gathered{made, curves, copy};
    IntersectSurfaceWithFaces(surface, faces, curves, intervals, &copy);
  }
  *curve = VxCurveCombine(curves, intervals, start, tolerance);
  return *curve ? 0 : 1;
}

// Without a start point the chain may grow at both ends, and pieces that do not connect make the
// call fail.
int AFBUtility::VxSurfaceIntersectFaces(int surface, const std::vector<int>& faces, double tolerance, int* curve) {
  return VxSurfaceIntersectFaces(surface, faces, tolerance, nullptr, curve);
}

// Appends to out and skips a curve that fails, so the caller has to compare counts and cannot pair
// the pieces with the input by index after a failure.
void AFBUtility::MakeBCurvesOverIntervals(int count, const int* curves, const VX_INTERVAL_s* intervals,
                                          std::vector<int>& out, double tolerance) {
  // A raised failure leaves no B-curve of this call behind.
  ScratchEntities made;
  for (int i = 0; i < count; ++i) {
    int piece = 0, kind = 0;
    VX_INTERVAL_s own{};
    // A B-curve whose own range matches the interval within 0.001 at both ends is copied as it is.
    // With the range 0 to 1, an interval of 0 to 0.9995 takes the copy, while 0 to 0.9 is cut to a
    // new B-curve.
    const bool whole = VX_ENTITY_ask_class(curves[i], &kind) == 0 && kind == VX_CLASS_bcurve &&
                       VX_CURVE_ask_interval(curves[i], &own) == 0 && std::fabs(own.low - intervals[i].low) <= 0.001 &&
                       std::fabs(own.high - intervals[i].high) <= 0.001;
    logical exact = false;
    if ((whole ? VX_ENTITY_copy(curves[i], &piece)
               : VX_CURVE_make_bcurve(curves[i], intervals[i], false, false, tolerance, &piece, &exact)) == 0 &&
        piece)
      made.add(piece);
  }
  // Until this point the pieces belong to the scratch list; from here they are the caller's.
  const std::vector<int> pieces = made.release();
  out.insert(out.end(), pieces.begin(), pieces.end());
}

// Appends the section curves and their intervals, which match by index. The caller must delete the
// curves and, if it is not 0, the surface copy. Dead or zero faces and failed intersections are
// skipped without a report.
void AFBUtility::IntersectSurfaceWithFaces(int surface, const std::vector<int>& faces, std::vector<int>& curves,
                                           std::vector<VX_INTERVAL_s>& intervals, int* surfaceCopy) {
  *surfaceCopy = 0;
  int surfacePartition = 0;
  VX_ENTITY_ask_partition(surface, &surfacePartition);
  for (int face : faces) {
    logical alive = false;
    if (!face || VX_ENTITY_is(face, &alive) != 0 || !alive) continue;
    int partition = 0;
    VX_ENTITY_ask_partition(face, &partition);
    CurrentPartitionScope keep;
    UNDO_KV_set_current_partition(partition);
    int surf = surface;
    // A face in another partition is intersected with a copy of the surface, made after the face's
    // partition has become the current one.
    if (partition != surfacePartition && VX_ENTITY_copy(surface, &surf) == 0) {
      // A later face's copy takes the earlier one's place.
      DeleteScratchEntity(*surfaceCopy);
      *surfaceCopy = surf;
    }
    int n = 0;
    KernelArray<int> found;
    KernelArray<VX_INTERVAL_s> ranges;
    if (VX_FACE_intersect_surf(face, surf, nullptr, &n, found.out(), ranges.out()) != 0) continue;
    for (int i = 0; i < n; ++i) {
      // A curve already listed keeps its first interval. Adding it again would make the caller
      // register the same entity twice for deletion.
      if (std::find(curves.begin(), curves.end(), found.get()[i]) != curves.end()) continue;
      curves.push_back(found.get()[i]);
      intervals.push_back(ranges.get()[i]);
    }
  }
}

}  // namespace Vorn::ModlSurface
