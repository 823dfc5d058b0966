// Face blend edge chains and imprints: whether edges make one chain, the
// bodies of faces, the faces of a body in chain order and the section edges
// of two bodies or two faces.

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <vector>

#include "faceblend/afb_utility.h"
#include "faceblend/sheet/afb_helper.h"
#include "foundry/error_kit.h"
#include "vxengine/vx.h"
#include "vxengine/vx_imprint_faces.h"
#include "vxengine/vx_owners.h"

namespace Vorn::ModlSurface {

namespace afb_chains {

// Imprint returns this code only for a failure that ImprintFailure does not tolerate. The body and
// face variants have their own numbers, so a caller can tell which step failed.
constexpr int kBodiesNotImprinted = 4015011;
constexpr int kFacesNotImprinted = 4015010;
// A kernel failure arrives as this base plus the kernel's own number, so 821067 stands for 1067.
constexpr int kKernelBase = 820000;
// Curve class the kernel gives an edge that has no extent.
constexpr int kNoLengthCurveClass = 2501;

// False for a zero vertex, a vertex without a point or a failed query. The caller must then not
// use the contents of at.
bool VertexPoint(int vertex, VX_VECTOR_s* at) {
  int point = 0;
  return vertex && VX_VERTEX_ask_point(vertex, &point) == 0 && point && VX_POINT_ask(point, at) == 0;
}

// An edge that adds nothing to a chain's length.
bool Negligible(int edge, double tolerance) {
  int curve = 0, kind = 0;
  VX_VECTOR_s ends[2];
  VX_INTERVAL_s range{};
  logical sense = true;
  // An edge whose geometry can't be read is not negligible, so it still counts as a break in the
  // chain.
  if (VX_EDGE_ask_geometry(edge, true, &curve, &kind, ends, &range, &sense) != 0 || !curve) return false;
  if (kind == kNoLengthCurveClass) return true;
  double length = 0;
  // The length is taken over the edge's own interval, not the whole curve, and must be strictly
  // below the tolerance.
  return VX_CURVE_find_length(curve, range, &length) == 0 && length < tolerance;
}

// The section failure an imprint answers: none when the kernel found no
// section to imprint (1018, 1067), else the step's own code.
int ImprintFailure(int failure) {
  VX_ERROR_s last{};
  // Strips the base: 821018 gives 1018. A failure outside the kernel's range gives 0, and the
  // kernel's last error is asked for instead.
  int number = failure > kKernelBase && failure < kKernelBase + 10000 ? failure - kKernelBase : 0;
  if (!number && VX_ERROR_ask_last(&last) == 0) number = last.code;
  for (int tolerated : {1018, 1067})
    if (number == tolerated) return 0;
  // Only marks the failure as one to report; Imprint returns its caller's code in place of this
  // value.
  return -1;
}

// Runs the imprint; its lists go to the callers' vectors.
int Imprint(int code, const std::function<int(VX_imprint_r_s*)>& call, std::vector<int>& newEdges,
            std::vector<int>& secondList) {
  // Starts with null lists, because the result is also released when the call fails before filling
  // it.
  VX_imprint_r_s result{0, nullptr, 0, nullptr};
  const int failure = Error::firewall(__FILE__, __LINE__, [&] { return call(&result); },
                                      Error::CatchPolicy{Error::passes_unless_kernel});
  // The lists are appended, never cleared, so a caller can gather several imprints in the same
  // vectors. They must be copied before the release below.
  if (failure == 0) {
    if (result.target_edges)
      newEdges.insert(newEdges.end(), result.target_edges, result.target_edges + result.n_target_edges);
    if (result.tool_edges)
      secondList.insert(secondList.end(), result.tool_edges, result.tool_edges + result.n_tool_edges);
  }
  VX_imprint_r_f(&result);
  if (failure == 0) return 0;
  // A tolerated failure also answers 0, with nothing added. Callers learn from the vectors, not
  // from the code, whether there is a section.
  return ImprintFailure(failure) == 0 ? 0 : code;
}

}  // namespace afb_chains

using namespace afb_chains;

// Grows one chain from the first edge at both of its free ends, a and b, whatever the order or
// sense of the edges. Fewer than two edges count as connected without any query.
bool AFBUtility::AllEdgesConnected(const std::vector<int>& edges, double tolerance) {
  if (edges.size() < 2) return true;
  auto ends = [](int edge, VX_VECTOR_s* a, VX_VECTOR_s* b) {
    int v[2] = {0, 0};
    return VX_EDGE_ask_vertices(edge, v) == 0 && VertexPoint(v[0], a) && VertexPoint(v[1], b);
  };
  VX_VECTOR_s a{}, b{};
  if (!ends(edges[0], &a, &b)) return false;
  std::vector<int> rest(edges.begin() + 1, edges.end());
  size_t chained = 1;
  // Each attached edge starts a new pass, since an edge passed over earlier may fit now. With AB,
  // CD, BC the first pass skips CD and takes BC, and the second takes CD at C. A pass that
  // attaches nothing ends the loop.
  for (bool attached = true; attached && !rest.empty();) {
    attached = false;
    for (size_t i = 0; i < rest.size() && !attached; ++i) {
      VX_VECTOR_s q1{}, q2{};
      if (!ends(rest[i], &q1, &q2)) continue;
      using ModlMath::AfbHelper;
      // The free end that was met moves to the edge's other vertex. An edge that touches the chain
      // only at an inner vertex, as a branch does, stays in rest.
      if (AfbHelper::IsPointCoincident(b, q1, tolerance))
        b = q2;
      else if (AfbHelper::IsPointCoincident(b, q2, tolerance))
        b = q1;
      else if (AfbHelper::IsPointCoincident(a, q1, tolerance))
        a = q2;
      else if (AfbHelper::IsPointCoincident(a, q2, tolerance))
        a = q1;
      else
        continue;
      attached = true;
      rest.erase(rest.begin() + long(i));
      ++chained;
    }
  }
  // Edges left over are forgiven only if they have next to no length: with five edges, four
  // chained and one sliver give 4 + 1 = 5, which is true.
  const size_t negligible = size_t(std::count_if(rest.begin(), rest.end(), [&](int e) { return Negligible(e, tolerance); }));
  return chained + negligible == edges.size();
}

void AFBUtility::GetBodiesOfFaces(int count, const int* faces, std::vector<int>& bodies) {
  bodies.clear();
  for (int i = 0; i < count && faces; ++i) {
    int body = 0;
    // Keeps each body once, in the order its first face appears; zero faces and faces without a
    // body are passed over.
    if (faces[i] && VX_FACE_ask_body(faces[i], &body) == 0 && body &&
        std::find(bodies.begin(), bodies.end(), body) == bodies.end())
      bodies.push_back(body);
  }
}

void AFBUtility::GetSortedBodyFace(int body, std::vector<int>& faces) {
  faces.clear();
  if (!body) return;
  ModlMath::AfbHelper::GetSortedBlendFaces(KernelList(VX_BODY_ask_faces, body), faces);
}

int AFBUtility::IntersectTwoVXBodies(int bodyA, int bodyB, std::vector<int>& newEdges, std::vector<int>& secondList) {
  return Imprint(
      kBodiesNotImprinted,
      [&](VX_imprint_r_s* result) {
        // Starts from the kernel's default options, so everything but the two imprint flags keeps
        // its default.
        VX_BODY_imprint_body_o_s options = VX_BODY_imprint_body_o_m;
        options.imprint_tool = true;
        options.imprint_target = false;
        return VX_BODY_imprint_body(bodyA, bodyB, &options, result);
      },
      newEdges, secondList);
}

int AFBUtility::IntersectTwoVXFaces(int faceA, int faceB, std::vector<int>& newEdges, std::vector<int>& secondList) {
  return Imprint(
      kFacesNotImprinted,
      [&](VX_imprint_r_s* result) {
        VX_FACE_imprint_faces_3_o_s options = VX_FACE_imprint_faces_3_o_m;
        options.imprint_faces_1 = true;
        options.imprint_faces_2 = false;
        return VX_FACE_imprint_faces(1, &faceA, 1, &faceB, &options, result);
      },
      newEdges, secondList);
}

}  // namespace Vorn::ModlSurface
