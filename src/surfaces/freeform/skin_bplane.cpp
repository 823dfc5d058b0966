// The bounded plane's body: a planar sheet bounded by the feature's closed
// boundary loops, made again from flattened loops when the curves are
// planar only within the distance tolerance; its plane rebuilt through the
// boundary, its face and edge labels; and its preview.

#include <cmath>
#include <vector>

#include "docshape/skin_engines.h"
#include "docshape/sweep_scribe.h"
#include "docutil/shortest_path_curves.h"
#include "document/update.h"
#include "featurebase/face_labels.h"
#include "featurebase/profile_update.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "numerics/layouts.h"
#include "numerics/vec3.h"
#include "reckon/bcurve.h"
#include "reckon/box_curve.h"
#include "reckon/curve.h"
#include "reckon/curve_part.h"
#include "reckon/entity.h"
#include "reckon/ruled_surface.h"
#include "surfaces/freeform/skin_internal.h"
#include "surfaces/math/ModlSurface_BoundedPlaneUtility.h"
#include "vorn/SKIN_PARMS.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

using Vorn::FEATURE_RECORD;
using Vorn::SKIN_PARMS;

namespace {

// This name is what error reports and the firewall calls below give as the source of a failure.
constexpr const char* kBplaneSource = "skin_bplane";
// Does double duty: it tells the attempt loops that flattening the boundary is worth trying, and
// it is the final error when no sheet with exactly one face results.
constexpr int kNoSheet = 670973;
constexpr int kFlattenFailed = 671373;
// MakeSheet turns this code into kNoSheet, so it leads to a second attempt instead of ending the
// work.
constexpr int kRetryStatus = 1070013;
// Status of the B-curve joiner that callers report as kFlattenFailed; other reasons for getting no
// flattened curves leave the error at kNoSheet.
constexpr int kJoinerFailed = 6;

using Vorn::BCurveData;

// B-curve data running the other way over the same range.
void Reverse(BCURVE_DATA* bc) {
  // The knot vector has num_poles + order entries, so m - 1 is its last index.
  const int n = bc->num_poles, m = bc->num_poles + bc->order;
  const double lo = bc->knots[0], hi = bc->knots[m - 1];
  // The mirrored values are read from this copy, because writing in place would overwrite knots
  // still needed for the other half.
  std::vector<double> knots(bc->knots, bc->knots + m);
  // Each knot is mirrored within the range: 0 0 1 3 3 becomes 0 0 2 3 3, so the interval lengths
  // run backwards while both limits stay.
  for (int i = 0; i < m; ++i) bc->knots[i] = lo + hi - knots[static_cast<size_t>(m - 1 - i)];
  // Whole groups of four are swapped, so each weight moves with its pole; with an odd count the
  // middle pole stays in place.
  for (int i = 0; i < n / 2; ++i)
    for (int k = 0; k < 4; ++k) std::swap(bc->poles[4 * i + k], bc->poles[4 * (n - 1 - i) + k]);
}

// Pole i of homogeneous data in Cartesian coordinates.
void Pole(const BCURVE_DATA* bc, int i, double p[3]) {
  // Poles store x, y and z already multiplied by the weight, so the weight must not be zero here.
  const double w = bc->poles[4 * i + 3];
  for (int k = 0; k < 3; ++k) p[k] = bc->poles[4 * i + k] / w;
}

// The pieces turned to run along the chain: each starts where the one
// before ends (the first runs towards the second).
void OrientAlongChain(std::vector<BCURVE_DATA*>& pieces) {
  const auto ends = [](const BCURVE_DATA* bc, double a[3], double b[3]) {
    Pole(bc, 0, a);
    Pole(bc, bc->num_poles - 1, b);
  };
  // A single piece has no neighbour to be measured against and keeps its direction.
  if (pieces.size() < 2) return;
  double a0[3], b0[3], a1[3], b1[3];
  ends(pieces[0], a0, b0);
  ends(pieces[1], a1, b1);
  // The first piece is turned when its start lies nearer to the second piece than its end does.
  // For pieces running 0 to 1 and 2 to 1, the end at 1 touches, so the first stays and the loop
  // below turns the second. On a tie, as when two pieces close a ring, the first keeps its
  // direction.
  if (std::min(Vorn::Math::distance2(a0, a1), Vorn::Math::distance2(a0, b1)) < std::min(Vorn::Math::distance2(b0, a1), Vorn::Math::distance2(b0, b1)))
    Reverse(pieces[0]);
  // The order of this loop matters: piece i is compared with the end of piece i - 1, which has
  // already been turned if needed.
  for (size_t i = 1; i < pieces.size(); ++i) {
    double a[3], b[3], reached[3], unused[3];
    ends(pieces[i - 1], unused, reached);
    ends(pieces[i], a, b);
    if (Vorn::Math::distance2(b, reached) < Vorn::Math::distance2(a, reached)) Reverse(pieces[i]);
  }
}

// Gives every pole the third coordinate of the first pole in the box frame
// of the curve: the curve flattened onto the plane of its box.
bool Flatten(BCURVE_DATA* bc, const double box[12]) {
  using Vorn::Math::Vector3;
  const Vector3 first{box[3], box[4], box[5]}, second{box[6], box[7], box[8]};
  Vector3 x, y, z;
  // The third axis comes from the cross product, so a zero direction or two parallel ones give no
  // frame and the curve is refused.
  if (!unit(first, 1e-10, &x) || !unit(second, 1e-10, &y) || !unit(cross(x, y), 1e-10, &z)) return false;
  Vorn::Math::Orientation frame{};
  for (int k = 0; k < 3; ++k) frame.x()[k] = xyz(x)[k], frame.y()[k] = xyz(y)[k], frame.z()[k] = xyz(z)[k];
  // The data is now expressed in the box frame, where the third coordinate is the height over the
  // plane. A failure after this leaves it there, so the caller must discard the data on false.
  if (ev0940_x(bc, 0, frame.m, box, 1.0, 0) != 0) return false;
  const double level = bc->poles[2] / bc->poles[3];
  // Heights are stored times the weight: with a level of 0.004, a pole of weight 0.5 gets 0.002.
  // Writing the bare level would put poles of different weight at different heights.
  for (int i = 0; i < bc->num_poles; ++i) bc->poles[4 * i + 2] = level * bc->poles[4 * i + 3];
  return ev0940_x(bc, 1, frame.m, box, 1.0, 0) == 0;
}

// The bounded plane's parameters, or an internal error.
SKIN_PARMS* BplaneParms(FEATURE_RECORD* record) {
  SKIN_PARMS* p = skin::ParmsOf(record);
  if (!p) ERROR_raise(kBplaneSource, __LINE__, 0, "%s", "Bounded plane without skin parameters");
  return p;
}

// Category-1 data of every string as the record evaluates it.
int BoundaryCurves(SKIN_PARMS* p, FEATURE_RECORD* record, std::vector<tag_t>& curves) {
  skin::List list;
  SKIN__ask_parm_profiles(1, p, list.slot());
  int n = 0;
  Vorn::PoolArray<tag_t> tags;
  const int code = CMP_ask_snapshot_list(list.get(), record, &n, tags.out());
  // The count starts at 0; both callers check the returned code before they use the curves.
  curves.assign(tags.get(), tags.get() + n);
  return code;
}

// Flattened curves are entities of the part: each is queued for deletion.
void QueueForDeletion(std::vector<tag_t>& curves) {
  for (tag_t c : curves) UPDATE_log_entity_to_delete(c);
  // Emptying the list keeps a second call from queueing the same tags again.
  curves.clear();
}

// Deletes a body the kernel still knows.
void DropBody(int& body) {
  // The tag is checked with the kernel first, and zeroed in either case so that a later owner
  // finds nothing to delete.
  if (body && skin::KernelKnows(body)) Vorn::DeleteScratchEntity(body);
  body = 0;
}

// One attempt at the sheet: the service's status mapped to an error (0,
// kNoSheet for another try, or a code that ends the attempts, such as
// 670057); a body without a face is dropped.
struct Sheet {
  // These are plain tags without ownership: both body builders hand the body to a
  // Vorn::ScratchEntity as soon as the attempts are over.
  int body = 0;
  int face = 0;
};
int MakeSheet(SKIN_PARMS* p, const std::vector<tag_t>& curves, bool with_loops, std::vector<int>& starts, Sheet& out) {
  out = Sheet{};
  const int n = static_cast<int>(curves.size());
  int loop_count = 0;
  // Room for the worst case, where each curve is its own loop: n starts plus the closing count.
  starts.assign(static_cast<size_t>(n) + 1, 0);
  if (with_loops) {
    skin_split_boundary_loops(p, n, reinterpret_cast<const unsigned*>(curves.data()), &loop_count, starts.data());
    // Trimmed to one entry per loop plus the end, because the body builder passes this vector on
    // when it replaces the plane.
    starts.resize(static_cast<size_t>(loop_count) + 1);
  } else {
    starts.clear();
  }
  int list = 0, status = 0;
  SWEEP_scribe_curves_01(false, false, n, curves.data(), loop_count, with_loops ? starts.data() : nullptr, &out.body,
                         &out.face, &list, &status);
  // The list that comes back with the sheet is freed before the status is looked at, so the error
  // paths need not do it.
  if (list) KI_delist(list);
  int error = 0;
  if (status != 0) {
    const int code = SWEEP_ask_cm_error(status, 13401, 17001);
    error = code == kRetryStatus ? kNoSheet : code;
    DropBody(out.body);
    out.face = 0;
    return error;
  }
  // A good status without a face counts as no sheet too, which lets the caller try flattened
  // curves.
  if (!out.face) {
    DropBody(out.body);
    return kNoSheet;
  }
  return 0;
}

int FaceCount(int body) {
  int n = 0;
  Vorn::KernelArray<int> faces;
  // A kernel error gives -1, so the callers' test for exactly one face rejects it like a wrong
  // count.
  if (Vorn::Error::KernelCode([&] { return VX_BODY_ask_faces(body, &n, faces.out()); }) != 0) return -1;
  return n;
}

}  // namespace

extern "C" {

bool skin_curves_share_end(int c1, int c2, double tolerance) {
  double a[6] = {0, 0, 0, 0, 0, 0}, b[6] = {0, 0, 0, 0, 0, 0};
  // Curves whose end points can't be had count as apart, which makes the loop splitting start a
  // new loop between them.
  if (em20(static_cast<tag_t>(c1), a, a + 3) != 0 || em20(static_cast<tag_t>(c2), b, b + 3) != 0) return false;
  const double t2 = tolerance * tolerance;
  // All four pairings of ends are tried, since neighbouring curves may run in opposite directions;
  // a gap equal to the tolerance still counts as shared.
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      if (Vorn::Math::distance2(a + 3 * i, b + 3 * j) <= t2) return true;
  return false;
}

int skin_split_boundary_loops(SKIN_PARMS* parms, int count, const unsigned* curves, int* loop_count, int* starts) {
  *loop_count = 0;
  // Nothing is written to starts in this case. Otherwise the caller must provide count + 1
  // entries.
  if (count <= 0 || !curves || !starts) return 0;
  const double tolerance = skin::Tol(parms, 0);
  int k = 0;
  starts[k++] = 0;
  // Only neighbours in the list are compared, so the curves of one loop must stand together. Four
  // chained edges followed by a separate circle give the starts 0, 4, 5 and two loops. Whether a
  // loop closes on itself is not tested.
  for (int i = 1; i < count; ++i)
    if (!skin_curves_share_end(static_cast<int>(curves[i - 1]), static_cast<int>(curves[i]), tolerance))
      starts[k++] = i;
  starts[k++] = count;
  return *loop_count = k - 1;
}

int skin_planarize_boundary(SKIN_PARMS* parms, int count, const unsigned* curves, unsigned** new_curves,
                            int* status) {
  *new_curves = nullptr;
  *status = 0;
  if (count <= 0 || !curves) return 0;
  const double tolerance = skin::Tol(parms, 0);
  // This vector owns the B-curve data and the next one only points into it, so it must live until
  // the join is done.
  std::vector<BCurveData> held;
  std::vector<BCURVE_DATA*> pieces;
  for (int i = 0; i < count; ++i) {
    held.emplace_back(bc_jnt_1(static_cast<tag_t>(curves[i])));
    // One curve without B-curve data gives up the whole boundary, with status 0 and no new curves.
    if (!held.back()) return 0;
    pieces.push_back(held.back().get());
  }
  OrientAlongChain(pieces);
  double* joint_raw = nullptr;
  BCurveData joined(bc_jnt_bcs(count, pieces.data(), 1, 1, tolerance, &joint_raw, status));
  // Holds the parameters where the pieces meet; they are used below to cut the joined curve at the
  // same places.
  Vorn::PoolArray<double> joints(joint_raw);
  if (!joined || *status != 0) return 0;
  BCURVE_DATA* bc = joined.get();
  // An open chain stays open: only a gap within the tolerance is closed.
  if (!bc->periodic) {
    double first[3], last[3];
    Pole(bc, 0, first);
    Pole(bc, bc->num_poles - 1, last);
    if (Vorn::Math::distance2(first, last) <= tolerance * tolerance) {
      // The last pole keeps its own weight, so the first point is multiplied by it: x = 10 with
      // weight 0.5 is stored as 5.
      const double w = bc->poles[4 * (bc->num_poles - 1) + 3];
      for (int k = 0; k < 3; ++k) bc->poles[4 * (bc->num_poles - 1) + k] = first[k] * w;
    }
  }
  int kind = 0;
  double box[12] = {}, extents[3] = {};
  {
    // The box is measured on a copy, because the joined data may still be flattened and is handed
    // over only afterwards.
    const Vorn::CurveRecord probe(EVC_create_bcurve(BCEV_copy(bc)));
    if (!probe || BoxCurve(probe.get(), nullptr, &kind, box, extents) != 0) return 0;
  }
  // With a tolerance of 0.01, a third extent of 0.004 is flattened, while 0.006 leaves kind at 3
  // and yields no curves. A curve that is already of kind 2 is cut up without being changed.
  if (kind == 3 && extents[2] <= tolerance / 2.0) {
    if (!Flatten(bc, box)) return 0;
    kind = 2;
  }
  if (kind != 2) return 0;
  const Vorn::CurveRecord curve(EVC_create_bcurve(joined.release()));
  double limits[2] = {0, 0};
  if (!curve || evcrvp(curve.get(), limits) != 0) return 0;
  std::vector<unsigned> made;
  double from = limits[0];
  for (int i = 0; i < count; ++i) {
    // Cuts run from joint to joint, and the last piece ends at the upper limit. Three curves with
    // joints 1 and 2 on a range 0 to 3 give 0 to 1, 1 to 2 and 2 to 3, in the order of the input.
    const double to = i + 1 < count ? joints.get()[i] : limits[1];
    const Vorn::CurveRecord piece(kpart_cv(curve.get(), from, to));
    from = to;
    tag_t tag = 0;
    int error = 0;
    if (piece) kcrvev(piece.get(), &tag, &error);
    if (tag) made.push_back(static_cast<unsigned>(tag));
  }
  // From here the caller owns two things: the allocated array, and the new entities in it, which
  // it must queue for deletion itself.
  if (made.empty()) return 0;
  *new_curves = static_cast<unsigned*>(SM_alloc(sizeof(unsigned) * made.size()));
  for (size_t i = 0; i < made.size(); ++i) (*new_curves)[i] = made[i];
  return static_cast<int>(made.size());
}

int skin_planarize_boundary_loops(SKIN_PARMS* parms, int count, const unsigned* curves, unsigned** new_curves,
                                  int* status) {
  *new_curves = nullptr;
  *status = 0;
  if (count <= 0 || !curves) return 0;
  std::vector<int> starts(static_cast<size_t>(count) + 1, 0);
  int loops = 0;
  skin_split_boundary_loops(parms, count, curves, &loops, starts.data());
  std::vector<unsigned> gathered;
  for (int k = 0; k < loops; ++k) {
    const int first = starts[static_cast<size_t>(k)];
    Vorn::PoolArray<unsigned> made;
    // Each loop is joined and flattened on its own, so loops may lie apart. With the starts 0, 4,
    // 5 the calls take four curves from index 0 and one from index 4. The status is reset by each
    // call and so belongs to the last loop tried.
    const int n = skin_planarize_boundary(parms, starts[static_cast<size_t>(k) + 1] - first, curves + first,
                                          made.out(), status);
    // A loop that gives no flattened curves ends the flattening: a sheet
    // of the other loops alone would lose that loop (a hole filled).
    if (*status == kJoinerFailed || n == 0) {
      // Curves of the earlier loops already exist as entities, and the caller gets no list to
      // remove them by.
      for (unsigned c : gathered) UPDATE_log_entity_to_delete(static_cast<tag_t>(c));
      return 0;
    }
    for (int i = 0; i < n; ++i) gathered.push_back(made.get()[i]);
  }
  *new_curves = static_cast<unsigned*>(SM_alloc(sizeof(unsigned) * (gathered.empty() ? 1 : gathered.size())));
  for (size_t i = 0; i < gathered.size(); ++i) (*new_curves)[i] = gathered[i];
  return static_cast<int>(gathered.size());
}

void SKIN_create_bplane_body(FEATURE_RECORD* record, int* body, int* error) {
  *body = 0;
  *error = 0;
  SKIN_PARMS* p = BplaneParms(record);
  const double tol = skin::Tol(p, 0);
  const int version = skin::Version(p);
  if (version >= 42) {
    // The first try uses half the distance tolerance in its first entry and the retry uses the
    // full one: 0.005, then 0.01 for a tolerance of 0.01. The other three entries stay as they
    // are.
    double tolerances[4] = {tol / 2.0, 0.0, tol / 2.0, tol / 2.0};
    int code = CMP_update_frec_profile(false, 0, record, skin::Section(p, 0), 0, tolerances, 4, 0, 0, nullptr);
    if (code != 0) {
      tolerances[0] *= 2.0;
      code = CMP_update_frec_profile(false, 0, record, skin::Section(p, 0), 0, tolerances, 4, 0, 0, nullptr);
    }
    // Records below version 76 go on with the boundary as it can be evaluated, even when both
    // updates failed.
    if (code != 0 && version >= 76) {
      *error = SKIN_ERR_string_failed;
      return;
    }
  }
  std::vector<tag_t> curves;
  if ((*error = BoundaryCurves(p, record, curves)) != 0) return;
  // Declared outside the firewall, because the labels need the curves of the attempt that worked,
  // and the flattened ones must be queued even when an attempt fails.
  std::vector<tag_t> flattened, used;
  std::vector<int> starts;
  Sheet sheet;
  *error = Vorn::Error::firewall(kBplaneSource, __LINE__, [&]() -> int {
    int e = kNoSheet;
    // The second round runs only after kNoSheet; success or another code ends the loop at once.
    for (int attempt = 1; attempt <= 2 && e == kNoSheet; ++attempt) {
      used = curves;
      if (attempt == 2) {
        int status = 0;
        Vorn::PoolArray<unsigned> made;
        const auto* raw = reinterpret_cast<const unsigned*>(curves.data());
        // Below version 60 the whole boundary is joined as one chain, so separate loops are told
        // apart only from that version on.
        const int n = version >= 60
                          ? skin_planarize_boundary_loops(p, static_cast<int>(curves.size()), raw, made.out(), &status)
                          : skin_planarize_boundary(p, static_cast<int>(curves.size()), raw, made.out(), &status);
        // Stored before the status is tested, so the cleanup at the end sees these tags whichever
        // way the lambda returns.
        flattened.assign(made.get(), made.get() + n);
        if (status == kJoinerFailed) return kFlattenFailed;
        if (n == 0) return kNoSheet;
        used = flattened;
      }
      // Loop starts are passed from version 75 on; before that the vector is left empty.
      e = MakeSheet(p, used, version >= 75, starts, sheet);
    }
    return e;
  });
  // Owns the body until it is released at the end, so the failures below leave no body for the
  // caller.
  Vorn::ScratchEntity made(sheet.body);
  // From this version on the loop starts have always been filled, which the plane replacement
  // takes along with the curves that made the sheet.
  if (*error == 0 && version >= 76) {
    Vorn::ModlSurface::BoundedPlaneUtility utility;
    const Vorn::ModlSurface::BoundedPlaneUtility::CurveList list(used.begin(), used.end());
    utility.ReplacePlane(sheet.face, list, starts);
  }
  if (*error == 0 && FaceCount(made.get()) != 1) *error = kNoSheet;
  if (*error == 0) {
    const FREF_face_label_s_t label{record, 10001, 0};
    FREF_set_face_label_of_face(sheet.face, &label);
    // Edges are labelled only when this bit of the record's version is set; the face label does
    // not depend on it.
    if (FREC_ask_frec_version(record) & 2) {
      int status = 0;
      if (version >= 60)
        SKIN_label_bplane_edges_01(p, static_cast<int>(used.size()), used.data(), made.get(), tol, &status);
      else
        SKIN_label_bplane_edges(static_cast<int>(used.size()), used.data(), made.get(), tol, &status);
      if (status != 0) *error = SKIN_ERR_string_failed;
    }
  }
  // Must stay behind the labelling, which still reads these curves. It runs on success and on
  // failure alike.
  QueueForDeletion(flattened);
  if (*error == 0) *body = made.release();
}

void SKIN_create_bplane_preview_body(SKIN_PARMS* parms, int* body, int* error) {
  *body = 0;
  *error = 0;
  // Without parameters the call reports no error and no body.
  if (!parms) return;
  if (skin::Kind(parms) != 5) ERROR_raise(kBplaneSource, __LINE__, 0, "Unknown skin type = %d ", skin::Kind(parms));
  std::vector<tag_t> curves;
  // There is no record yet, so the strings are evaluated without one. Unlike the feature's body,
  // the preview updates no profile, always splits the loops, and neither replaces the plane nor
  // sets labels.
  if ((*error = BoundaryCurves(parms, nullptr, curves)) != 0) return;
  Sheet sheet;
  *error = Vorn::Error::firewall(kBplaneSource, __LINE__, [&]() -> int {
    std::vector<int> starts;
    int e = MakeSheet(parms, curves, true, starts, sheet);
    // Leaves on success as well as on a final error; only kNoSheet goes on to the flattened
    // curves.
    if (e != kNoSheet) return e;
    int status = 0;
    Vorn::PoolArray<unsigned> made;
    const int n = skin_planarize_boundary_loops(parms, static_cast<int>(curves.size()),
                                                reinterpret_cast<const unsigned*>(curves.data()), made.out(), &status);
    std::vector<tag_t> flattened(made.get(), made.get() + n);
    // If flattening gives nothing for another reason, kNoSheet from the first attempt stands.
    if (status == kJoinerFailed) e = kFlattenFailed;
    else if (n > 0) e = MakeSheet(parms, flattened, true, starts, sheet);
    // Nothing after the second attempt needs these curves, since the preview carries no labels.
    QueueForDeletion(flattened);
    return e;
  });
  Vorn::ScratchEntity made(sheet.body);
  if (*error == 0 && FaceCount(made.get()) != 1) *error = kNoSheet;
  if (*error == 0) *body = made.release();
}

}  // extern "C"
