// A quilt cut by a plane: each face's section curves, chained into loops by
// their end points within the distance tolerance, with their tracking.

#include "railplane/quilt_plane.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "curvefab/errors.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "foundry/registration_kit.h"
#include "numerics/scale.h"
#include "vxengine/vx.h"
#include "vxengine/vx_face_surf.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_surface_lines.h"
#include "vxplus/quilt.h"

namespace Vorn {
namespace PGS {

// Cuts the faces of a quilt with a plane, chains the resulting curves into loops, and can turn a
// loop into one composite curve. CreateFromQuilt makes the object through the OM class registered
// here; tolerances and flags are set next, then IntersectPlane does the work and the getters read
// its result. A new cut first clears the loops and trimmed curves of the one before, so pointers
// from GetLoop last until the next IntersectPlane or the object's end.
int QuiltPlaneIntersectClassId = 0;
int& QuiltPlaneIntersect::ThisClassId = QuiltPlaneIntersectClassId;

namespace {

const char* const kSchemaNames[] = {"RAILPLANE", "Vorn::RAILPLANE"};
constexpr unsigned kSchemaVersion = 1;

// The static instance registers the class while the library's statics are set up and destroys the
// registrant when they are torn down.
struct Registration {
  OM::ClassRegistrant* registrant = nullptr;
  Registration() {
    const OM::PlatformClass c{"Vorn::PGS::QuiltPlaneIntersect", &QuiltPlaneIntersectClassId, 0x80000000u | 1,
                              OM::ClassFlagTransient, 0, nullptr, "Vorn::OM::TaggedObject",
                              QuiltPlaneIntersect::Create, QuiltPlaneIntersect::Size};
    registrant = OM::BuildRegistrant(c, kSchemaNames, kSchemaVersion);
  }
  ~Registration() {
    if (registrant) OM::ClassRegistrant::Destroy(registrant);
  }
} g_registration;

// Takes the caller's line so that the error points at the kernel call that failed and not at this
// helper.
void Check(int code, int line) {
  if (code != 0) ERROR_raise(__FILE__, line, code, "kernel failure %d while cutting a quilt", code);
}

// One section curve: its face, its ends and the edges they lie on.
struct Piece {
  int curve = 0, face = 0;
  VX_VECTOR_s start{}, end{};
  std::vector<int> startEdges, endEdges;
  // Set once the piece joins a chain, so that it ends up in one loop only.
  bool used = false;
};

double Distance(const VX_VECTOR_s& a, const VX_VECTOR_s& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// A point inside the face gives an empty list, while one at a corner can give several edges.
std::vector<int> EdgesAt(const std::vector<int>& edges, const VX_VECTOR_s& point, double tolerance) {
  std::vector<int> out;
  for (int edge : edges) {
    int result = 0;
    VX_range_1_r_s range{};
    Check(VX_TOPOL_range_vector(edge, &point, nullptr, &result, &range), __LINE__);
    if (result == VX_range_result_found_c && range.distance <= tolerance) out.push_back(edge);
  }
  return out;
}

}  // namespace

OM::Object* QuiltPlaneIntersect::Create(void* memory, int type, void* context) {
  // Constructs in storage supplied by the caller, so nothing is allocated here and null memory
  // gives a null object.
  return memory ? new (memory) QuiltPlaneIntersect(type, context) : nullptr;
}

QuiltPlaneIntersect::~QuiltPlaneIntersect() { Clear(); }

void QuiltPlaneIntersect::Clear() {
  // The loops refer to the curves, so they are released before the curves are deleted.
  m_loops.clear();
  while (!m_curves.empty()) {  // newest first
    DeleteScratchEntity(m_curves.back());
    m_curves.pop_back();
  }
}

VXPlus::Loop* QuiltPlaneIntersect::GetLoop(int i) const {
  return i >= 0 && i < LoopCount() ? m_loops[static_cast<size_t>(i)].get() : nullptr;
}

VXPlus::LoopTrackingInfo* QuiltPlaneIntersect::GetLoopTrackingInfo(int i) const {
  VXPlus::Loop* loop = GetLoop(i);
  return loop ? loop->GetLoopTrackingInfo() : nullptr;
}

void QuiltPlaneIntersect::GetLoops(int* count, VXPlus::Loop*** loops) const {
  *count = LoopCount();
  *loops = nullptr;
  // With no loops the caller gets a null array. Otherwise only the array is allocated for the
  // caller; the loops in it stay owned by this object.
  if (*count == 0) return;
  *loops = static_cast<VXPlus::Loop**>(SM_alloc(sizeof(VXPlus::Loop*) * static_cast<size_t>(*count)));
  for (int i = 0; i < *count; ++i) (*loops)[i] = GetLoop(i);
}

void QuiltPlaneIntersect::SetOldLoop(const VXPlus::Loop* loop) {
  m_oldFaces.clear();
  const VXPlus::LoopTrackingInfo* info = loop ? loop->GetLoopTrackingInfo() : nullptr;
  for (int i = 0; info && i < info->Count(); ++i)
    for (int f : info->Get(i)->Faces()) m_oldFaces.push_back(f);
}

void QuiltPlaneIntersect::JoinLoops() {
  for (auto& loop : m_loops) {
    // A loop of one curve has nothing to join.
    if (loop->Count() < 2) continue;
    std::vector<int> curves;
    loop->GetEntities(curves);
    loop->SetJoinedLoop(VXPlus::LoopFactory::CreateFromCurves(static_cast<int>(curves.size()), curves.data(),
                                                               loop->IsClosed()));
  }
}

void QuiltPlaneIntersect::IntersectPlane(const PLN3_s& plane) {
  Clear();
  // Set before any work, so a call that stops early, for lack of a quilt or through an error, does
  // not leave the status of the previous cut.
  m_status = 3680008;
  if (!m_quilt) return;
  const double s = pxsfac[0];
  VX_PLANE_sf_s sf{};
  // The origin is scaled from part units to kernel units: with a factor of 0.001, 250 becomes
  // 0.25. The normal is a direction and needs no scaling.
  sf.basis_set.location = {plane.origin[0] * s, plane.origin[1] * s, plane.origin[2] * s};
  sf.basis_set.axis = {plane.normal[0], plane.normal[1], plane.normal[2]};
  int surf = 0;
  Check(VX_PLANE_create(&sf, &surf), __LINE__);
  std::vector<Piece> pieces;
  try {
    std::vector<int> cut = m_quilt->SourceFaces();
    cut.insert(cut.end(), m_quilt->FillFaces().begin(), m_quilt->FillFaces().end());
    for (int face : cut) {
      int n = 0;
      int* curves = nullptr;
      VX_INTERVAL_s* ranges = nullptr;
      const int code = VX_FACE_intersect_surf(face, surf, nullptr, &n, &curves, &ranges);
      Check(code, __LINE__);
      // Copied into vectors and the kernel arrays freed at once, so that a throw further down
      // can't leak them.
      std::vector<int> made(curves, curves + n);
      std::vector<VX_INTERVAL_s> spans(ranges, ranges + n);
      VX_MEMORY_free(curves);
      VX_MEMORY_free(ranges);
      struct Basis {  // the untrimmed curves go once trimmed
        std::vector<int> curves;
        // Runs at the end of each face's pass and also when a Check throws, so the untrimmed
        // curves are deleted on both ways out.
        ~Basis() {
          for (int c : curves) DeleteScratchEntity(c);
        }
      } basis{made};
      int ne = 0;
      int* edgeArray = nullptr;
      Check(VX_FACE_ask_edges(face, &ne, &edgeArray), __LINE__);
      const std::vector<int> edges(edgeArray, edgeArray + ne);
      VX_MEMORY_free(edgeArray);
      for (int i = 0; i < n; ++i) {
        Piece p;
        p.face = face;
        Check(VX_TRCURVE_create(made[i], spans[i], &p.curve), __LINE__);
        // Recorded before the evaluations that can throw, so that Clear finds this curve too.
        m_curves.push_back(p.curve);
        Check(VX_CURVE_eval(p.curve, spans[i].low, 0, &p.start), __LINE__);
        Check(VX_CURVE_eval(p.curve, spans[i].high, 0, &p.end), __LINE__);
        p.startEdges = EdgesAt(edges, p.start, m_distTol);
        p.endEdges = EdgesAt(edges, p.end, m_distTol);
        pieces.push_back(std::move(p));
      }
    }
  } catch (...) {  // a kernel failure: the plane and the curves made go, then it passes on
    DeleteScratchEntity(surf);
    Clear();
    throw;
  }
  DeleteScratchEntity(surf);
  // Chains by end points: each loop grows at its end, then at its start.
  for (size_t first = 0; first < pieces.size(); ++first) {
    if (pieces[first].used) continue;
    std::vector<size_t> chain{first};
    pieces[first].used = true;
    VX_VECTOR_s head = pieces[first].start, tail = pieces[first].end;
    for (bool grew = true; grew;) {
      grew = false;
      // The scan starts again from the first piece after each join, because the new end may meet a
      // piece passed over earlier.
      for (size_t j = 0; j < pieces.size() && !grew; ++j) {
        Piece& p = pieces[j];
        if (p.used) continue;
        if (Distance(p.start, tail) <= m_distTol || Distance(p.end, tail) <= m_distTol) {
          // A piece may run either way, so the tail moves to whichever end did not match. With the
          // tail at (1, 0, 0) and a piece from (2, 0, 0) to (1, 0, 0), the tail becomes (2, 0, 0).
          tail = Distance(p.start, tail) <= m_distTol ? p.end : p.start;
          chain.push_back(j);
        } else if (Distance(p.start, head) <= m_distTol || Distance(p.end, head) <= m_distTol) {
          head = Distance(p.end, head) <= m_distTol ? p.start : p.end;
          // Inserting in front keeps the chain in order from head to tail.
          chain.insert(chain.begin(), j);
        } else {
          continue;
        }
        p.used = grew = true;
      }
    }
    std::vector<int> curves;
    std::vector<VXPlus::CurveTrackingInfo*> records;
    for (size_t k : chain) {
      const Piece& p = pieces[k];
      curves.push_back(p.curve);
      const int face = p.face;
      // Records follow the order of the curves, so record i describes curve i. Start and end edges
      // are those of the curve's own direction, even where the chain runs through it backwards.
      records.push_back(VXPlus::CurveTrackingInfoFactory::Create(
          1, &face, static_cast<int>(p.startEdges.size()), p.startEdges.data(), static_cast<int>(p.endEdges.size()),
          p.endEdges.data(), p.curve));
    }
    // This also covers a single curve that closes on itself, since head and tail are then its own
    // two ends.
    const bool closed = Distance(head, tail) <= m_distTol;
    VXPlus::Loop* loop = VXPlus::LoopFactory::CreateFromCurves(static_cast<int>(curves.size()), curves.data(), closed);
    loop->SetLoopTrackingInfo(
        VXPlus::LoopTrackingInfoFactory::Create(static_cast<int>(records.size()), records.data()));
    m_loops.emplace_back(loop);
  }
  if (m_join) JoinLoops();
  m_status = m_loops.empty() ? 3680011 : 0;
}

// Orients the loop's curves head to tail and returns a new composite over them. The member curves
// are appended to pieces after the composite is built, so a failure before that leaves pieces as
// it was.
csf::SmartCompositeCurve* QuiltPlaneIntersect::CreateCompositeCurveForLoop(
    const VXPlus::Loop& loop, std::vector<const csf::IParametricCurve*>& pieces) const {
  std::vector<int> curves;
  loop.GetEntities(curves);
  if (curves.empty()) ERROR_raise(__FILE__, __LINE__, csf::CSF_ERR_no_curve, "The loop has no curves");
  std::vector<const csf::IParametricCurve*> members;
  try {
    VX_VECTOR_s tail{};
    for (size_t i = 0; i < curves.size(); ++i) {
      VX_INTERVAL_s r{};
      VX_VECTOR_s a{}, b{};
      Check(VX_CURVE_ask_interval(curves[i], &r), __LINE__);
      Check(VX_CURVE_eval(curves[i], r.low, 0, &a), __LINE__);
      Check(VX_CURVE_eval(curves[i], r.high, 0, &b), __LINE__);
      bool reversed = false;
      if (i == 0 && curves.size() > 1) {  // the first runs towards the second
        VX_INTERVAL_s r1{};
        VX_VECTOR_s c{}, d{};
        Check(VX_CURVE_ask_interval(curves[1], &r1), __LINE__);
        Check(VX_CURVE_eval(curves[1], r1.low, 0, &c), __LINE__);
        Check(VX_CURVE_eval(curves[1], r1.high, 0, &d), __LINE__);
        // Reversed when the start lies nearer the second curve than the end does. If the first
        // runs from (0, 0, 0) to (1, 0, 0) and the second begins at (0, 0, 0), the distances are 0
        // and 1, so the first is turned round.
        reversed = std::fmin(Distance(a, c), Distance(a, d)) < std::fmin(Distance(b, c), Distance(b, d));
      } else if (i > 0) {
        // Later curves are turned so that the end nearer to where the previous one finished comes
        // first; a tie keeps the curve's own direction.
        reversed = Distance(b, tail) < Distance(a, tail);
      }
      tail = reversed ? a : b;
      members.push_back(new csf::KernelCurve(curves[i], csf::Interval(r.low, r.high), reversed));
    }
    csf::CompositeConstraint constraint;
    // IntersectPlane chained curves with gaps of up to m_distTol, so the composite has to allow
    // gaps at least that wide.
    constraint.distance = std::max(m_distTol, constraint.distance);
    auto* composite = new csf::SmartCompositeCurve(members, false, constraint, false);
    pieces.insert(pieces.end(), members.begin(), members.end());
    return composite;
  } catch (...) {  // any failure: the members made go, then it passes on
    for (const csf::IParametricCurve* m : members) delete m;
    throw;
  }
}

QuiltPlaneIntersect* QuiltPlaneIntersectFactory::CreateFromQuilt(VXPlus::Quilt* quilt) {
  auto* out = static_cast<QuiltPlaneIntersect*>(OM_create_object(QuiltPlaneIntersectClassId));
  // The quilt is set after creation because Create receives only memory, type and context. Without
  // a quilt IntersectPlane returns before cutting.
  out->m_quilt = quilt;
  return out;
}

}  // namespace PGS
}  // namespace Vorn
