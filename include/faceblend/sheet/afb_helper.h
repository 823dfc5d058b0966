#pragma once
// Static kernel helpers of the face blend.

#include <vector>

#include "brenfold_export.h"
#include "vxengine/vx_face_blend.h"

struct OZ_CURVE_struct_s;
struct BCURVE_DATA;

namespace Vorn {
namespace ModlMath {

class AbsSurfacePatch;

class BRENFOLD_API AfbHelper {
 public:
  // The face blend code of the kernel's blend fault record (0 for none or a
  // blend made with self-intersecting faces) and, when the record holds
  // values, its first value as the position. Raises nothing.
  static void ProcessVXFaultData(const VX_fxf_error_s* fault, int* status, double* position);
  // Sews the bodies into one within tolerance, 2x and 5x it, under a
  // temporary mark "AFB sew bodies"; fewer than two bodies is 0 at once.
  // The list becomes the one body; on failure the part is as it was, the
  // list unchanged, and the answer 4015302 (several bodies or problems) or
  // the kernel's code.
  static int KnitWalls(std::vector<int>& bodies, double tolerance);

  // Geometry. Straight and cubic (Hermite, as a Bezier segment) B-curves of
  // dimension 2 or 3; any other dimension or a kernel failure gives 0.
  static int CreateLineBCurve(const double* p0, const double* p1, int dimension);
  static int CreatCubicBCurve(const double* p0, const double* t0, const double* p1, const double* t1,
                              int dimension);
  // The curve's parameter nearest the point: tolerance, ten times it, then
  // none. 0 with *t set; 120 for no curve; non-zero with t = 0 when no
  // attempt finds a point.
  static int ProjectPointToVxCurve(int curve, const VX_VECTOR_s& point, double tolerance, double* t);
  // (u, v) of the face nearest the point (kernel or product lengths), kept
  // inside the face's box.
  static void ProjectVxPointToVxFace(int face, const VX_VECTOR_s& point, double tolerance, double uv[2]);
  static void ProjectWbPointToVxFace(int face, const VX_VECTOR_s& point, double tolerance, double uv[2]);
  static void AdjustRangeParameter(int face, VX_range_1_r_s* range);
  // The iso B-curve of the surface at the parameter (constant u when isU)
  // over the range (its whole extent without one), running from range[0]
  // to range[1]; 0 when the kernel cannot make it.
  static int CreateOrientedIsocurve(int surface, bool isU, double parameter, const double* range, double tolerance);
  // The curve of an edge; 0 for no edge or curve.
  static int GetVXCurveFromVXEdge(int edge);
  // Start and end positions of an edge in product lengths; false without them.
  static bool FindSeedpointsFromVxEdge(int edge, VX_VECTOR_s& start, VX_VECTOR_s& end);
  // Start, middle and end of an edge (its end positions, its curve's
  // middle) or a curve (its interval's), in kernel lengths, or in product
  // lengths through the arrays; untouched when they cannot be had.
  static void FindSeedpointsFromVxEdge(int entity, VX_VECTOR_s& start, VX_VECTOR_s& middle, VX_VECTOR_s& end);
  static void FindSeedpointsFromVxEdge(int entity, double start[3], double middle[3], double end[3]);

  // A plane through the origin (product lengths) with the normal, which
  // comes back unit; 0 for a normal too short. Through three points: 0
  // when they are collinear.
  static int CreateVXPlane(const double origin[3], double normal[3]);
  static int CreateVXPlane(const double p0[3], const double p1[3], const double p2[3]);
  // Straight and cubic parameter-space curves on a surface; 0 when the
  // (u, v) ends are closer than the kernel's precision.
  static int CreateLineSPCurve(const double uv0[2], const double uv1[2], int surface);
  static int CreateCubicSPCurve(int surface, const double uv0[2], const double t0[2], const double uv1[2],
                                const double t1[2]);
  // The curve as a kernel B-curve over the interval (or its whole one).
  static int GetSubBCurve(int curve, const VX_INTERVAL_s& interval, double tolerance);
  // The same inside a kernel mark, rolled back on a failure (0).
  static int CreateBCurveFromVxCurve(int curve, const VX_INTERVAL_s& interval, double tolerance);
  static int ConvertVxCurveToVxBCurve(int curve, double tolerance);
  // At the kernel's precision, then ten and a hundred times it.
  static int ConvertVxCurveToVxBCurve(int curve);
  // A sheet body of the patch's surface over its whole box; 0 without one.
  static int CreateVxBodyFromAbsPatch(const AbsSurfacePatch* patch);

  // Product curve records. The kernel curve of a record (0 when none); new
  // B-curve data or a record of a kernel curve (the caller's, null when the
  // curve gives no sound B-curve; the tolerance is not read); the face's
  // iso curve as a record over [0, its length of parameter].
  static int ConvertWBCurveToKvCurve(OZ_CURVE_struct_s* curve);
  static BCURVE_DATA* ConvertVXCurveToBCurve(int curve, double tolerance);
  static OZ_CURVE_struct_s* ConvertVXCurveToWbCurve(int curve, double tolerance);
  static OZ_CURVE_struct_s* GetWBIsoCurveFromProcedureFace(int face, bool isU, double parameter, double tolerance);
  // Whether the curve imprints on the body along its normals (the body is
  // rolled back): interval becomes the stretch of the curve that does, or
  // (high, low) when none does; a kernel failure gives false with the
  // curve's own interval. The tolerance is at least 1e-5.
  static bool ProjectCurveOnBody(int body, int curve, double tolerance, VX_INTERVAL_s& interval);
  // The stretch of curve B that curve A (over its interval, or the given
  // one) projects onto, across B's seam where it runs over it.
  static void FindCurveProjectionRange(int curveA, const VX_INTERVAL_s* intervalA, int curveB, VX_INTERVAL_s& out);
  static double FindCurveLength(int curve);
  static double FindEdgeLength(int edge);
  static bool IsPointCoincident(const VX_VECTOR_s& a, const VX_VECTOR_s& b, double tolerance);
  static double PointPointDistance2(const VX_VECTOR_s& a, const VX_VECTOR_s& b);
  // Whether curve A lies on curve B within a tenth of the modelling
  // tolerance, at five samples.
  static bool IsCurveCoincident(int curveA, int curveB);
  static bool CurveCurveConnected(int curveA, bool atStartOfA, int curveB, bool atStartOfB, double tolerance);
  // The ends within a tenth of the tolerance.
  static bool IsVxCurveClosed(int curve, double tolerance);
  // Start, middle and end within the tolerance (product lengths).
  static bool IsVxCurveDegenerate(int curve, double tolerance);
  static void CheckVXSurfaceCloseness(int surface, double tolerance, bool* closedU, bool* closedV);

  // Topology.
  static bool IsAdjacentFaces(int faceA, int faceB);
  static bool ContainedInVXFace(int edge, int face);
  static bool IsAdjacentEdges(int edgeA, int edgeB, int* vertex);
  static int FindFinOnFaceSide(int edge, int face);
  static bool ContainedInVXVector(int tag, const std::vector<int>& tags);
  // How many of the edge's ends and middle lie on the face (0..3).
  static int EdgeOnFace(int edge, int face, double tolerance);
  // Whether the edge lies on one of the faces within the modelling
  // tolerance, wholly or in part (that face into *face).
  static bool CheckVXEdgeOnFace(int edge, const std::vector<int>& faces, int* face);
  // 0 not an iso line of the face, 1 constant u, 2 constant v; the
  // parameter is the face's box bound nearer the line.
  static void GetIsoStatusForVxCurve(int face, int entity, double tolerance, int* status, double* parameter);
  static void GetIsoStatusForVxCurve(int face, int entity, double tolerance, int* status);
  // Whether the vertex lies on the edge, or the middle of edge A on edge B,
  // within the tolerance (kernel lengths).
  static bool IsVertexEdgeCoincident(int vertex, int edge, double tolerance);
  static bool IsEdgeEdgeCoincidentAtMiddle(int edgeA, int edgeB, double tolerance);
  // The face's boundary edges of constant u nearer its low and its high u
  // bound, and their iso curves over the edges' v spans when both exist.
  static void GetAcceleratedTangentHoldingLines(int face, double tolerance, int edges[2], int curves[2]);
  // The iso B-curve of the surface at the parameter over the range (when
  // given and differing from the kernel's by more than 0.001) or the
  // kernel's own interval; kernel errors 120 and 532 give what was made.
  static int CreateIsoCurveFromVXSurface(int surface, bool isU, double parameter, const double* range,
                                         double tolerance);
  // The iso B-curve of the face's surface at the parameter, cut to the face
  // when the face covers less of the iso line than the surface, and then
  // reparameterised over the face's extent along it (shifted to start at 0
  // when that starts below 0); a short iso line is a straight 3D B-curve.
  static int CreateIsoCurveFromVXFace(int face, bool isU, double parameter, double tolerance);
  static int FindSecondaryPatchForTightCorners(int face, const std::vector<int>& blendFaces);
  static void FindAllsecondaryPatchesForTightCorners(const std::vector<int>& faces, std::vector<int>& secondary);
  // The faces ordered chain after chain, each from an end face through its
  // neighbours, a tight corner's secondary patch after its face.
  static void GetSortedBlendFaces(const std::vector<int>& faces, std::vector<int>& sorted);

  friend struct AfbHelperProbe;

 private:
  // Knots mapped so that the curve runs over the range.
  static void ScaleKnotVectorForBCurve(const double range[2], BCURVE_DATA* data);
  // Whether edge A lies on edge B within the modelling tolerance, at four
  // points of equal arc length; an edge without a record counts as lying on.
  static bool IsEdgeCoincident(int edgeA, int edgeB);
  static bool TopologyEdgeOnFaceInPart(int edge, int curve, const VX_INTERVAL_s& interval, int face,
                                       double tolerance);
  static bool GetIsoStatusForVxCurveWithTopology(int face, int edge, int* status, double* parameter);
  static void FindAllAdjacentBlendFaces(int face, const std::vector<int>& blendFaces, std::vector<int>& neighbours);
  static void GetOneListOfSortedBlendFaces(const std::vector<int>& faces, std::vector<int>& chain);
};

}  // namespace ModlMath
}  // namespace Vorn
