#pragma once
// The curve-network surface fitter: B-curve and B-surface records, basis
// evaluation, constrained least-squares fits, interpolation with end
// derivatives, geometric end conditions, knot insertion and the evaluation of
// a wall body at a point.
//
// Steps answer 0 or -2 and creations null on failure; only
// curvenet_eval_wall lets a raised error pass.

#include <memory>
#include <vector>

#include "brenfold_export.h"
#include "foundry/owned.h"
#include "reckon/bcurve.h"
#include "reckon/bsurface_ops.h"
#include "reckon/curve.h"
#include "reckon/surface.h"

// ---- records ---------------------------------------------------------------

// A B-curve of order with n_knots - order poles, its knots copied; poles are
// four doubles each (the record's homogeneous layout), their weights taken
// only when rational is set, else 1.0. header is the caller's flag word
// (callers pass 0). Null when the record cannot be made.
BRENFOLD_API BCURVE_DATA* curvenet_create_bcurve(int order, int n_knots, int rational, int header, const double* knots,
                                    const double* poles);

// A B-surface of the orders and knots (copied); poles v row by v row (row iv
// holds the u poles), three doubles each, or four (homogeneous) when
// rational is set. header_1 and header_2 are the caller's (callers pass 0).
// Null on failure, nothing left behind.
BRENFOLD_API BSURF_DATA* curvenet_create_bsurf(int order_u, int order_v, const double* knots_u, const double* knots_v,
                                  int n_knots_u, int n_knots_v, int header_1, int header_2, int rational,
                                  const double* poles);

// For each parameter the order basis values non-zero there (values[order *
// i + j], derivative n_derivs only: callers pass 0) and the index of the first
// of them (spans[i]). 0, or -2 for bad counts.
BRENFOLD_API int curvenet_eval_basis(int order, const double* knots, int n_knots, const double* params, int n_params,
                        int n_derivs, int* spans, double* values);

// Point and derivatives up to order (0..3) at (u, v): out holds P, Su, Sv,
// Suu, Suv, Svv, Suuu, Suuv, Suvv, Svvv as far as the order reaches (three
// doubles each). 0 or -2.
BRENFOLD_API int curvenet_eval_bsurf(const BSURF_DATA* surface, double u, double v, int order, double* out);

// (uMin, vMin, uMax, vMax) of the surface's knots.
BRENFOLD_API void curvenet_bsurf_param_range(const BSURF_DATA* surface, double range[4]);

// A copy over the surface's whole parameter range; null on failure.
BRENFOLD_API BSURF_DATA* curvenet_copy_bsurf(const BSURF_DATA* surface);

// Closest point of the curve to point (foot, its parameter in *t when t is
// given); *failed set when the projection finds no point.
BRENFOLD_API void curvenet_project_point_on_curve(const double point[3], const OZ_CURVE_struct_s* curve, double foot[3],
                                     double* t, bool* failed);

// True for a point record, or a curve whose start, end and middle lie within
// 1e-10 of each other.
BRENFOLD_API bool curvenet_is_point_curve(const OZ_CURVE_struct_s* curve);

// Index, counted from the first valid span, of the widest valid span of the
// knots (degree = order - 1; the first of equal widths); -2 when none has a
// positive width.
BRENFOLD_API int curvenet_find_widest_span(const double* knots, int n_knots, int degree);

// ---- knots -----------------------------------------------------------------

// Inserts each value not within 1e-10 of a knot of the curve once. 0 or -2.
BRENFOLD_API int curvenet_insert_bcurve_knots(BCURVE_DATA* curve, const double* values, int count);
// The same for the u (direction_u) or v knots of a surface, which is then
// readied for evaluation. 0 or -2.
BRENFOLD_API int curvenet_insert_bsurf_knots(BSURF_DATA* surface, bool direction_u, const double* values, int count);
// Inserts the knot values (a knot vector: repeated values raise the
// multiplicity) into the surface's u knots; unchanged when its work buffers
// cannot be had.
BRENFOLD_API void curvenet_insert_bsurf_u_knots(BSURF_DATA* surface, int count, const double* knots);

// Raises every surface to the largest orders of the set (at least the given
// minima) and gives them common knot vectors in u, then in v; the entries
// are replaced by new surfaces and the old freed. 0 or -2.
BRENFOLD_API int curvenet_make_bsurfs_compatible(BSURF_DATA** surfaces, int count, int min_order_u, int min_order_v);

// ---- structure checks ------------------------------------------------------

// True when every row of the rows x columns matrix has a non-zero entry.
BRENFOLD_API bool curvenet_rows_nonzero(const double* const* matrix, int rows, int columns);
// True when every row and every column of the size x size matrix has a
// non-zero entry.
BRENFOLD_API bool curvenet_matrix_nonsingular(const double* const* matrix, int size);

// Derivatives s[0..order-1] of the curve parameter by arc length from the
// curve derivatives d1, d2, d3 (order 1..3). 0, or -2 when |d1|^2 < 1e-10.
BRENFOLD_API int curvenet_arc_length_factors(const double d1[3], const double d2[3], const double d3[3], int order, double s[3]);

// ---- end conditions --------------------------------------------------------

// The first (at_start) or last count poles (three doubles each; at the end
// the last pole first) of a clamped curve of the degree, pole count and knots
// that has the derivatives derivs (D0, D1, .. three doubles each, count of
// them, 1..4) at that end. 0, or -2 when the count does not fit the degree
// or the poles, or a knot difference is zero.
BRENFOLD_API int curvenet_end_poles_from_derivs(const double* derivs, int count, int degree, int n_poles, const double* knots,
                                   bool at_start, double* poles);

// Rewrites poles 1..order (0..3) from the start or end so that the curve
// meets the target there (point, unit tangent T, curvature vector K, third
// geometric derivative J: twelve doubles); the end pole stays. 0 or -2.
BRENFOLD_API int curvenet_set_bcurve_end_geometry(BCURVE_DATA* curve, const double target[12], int order, bool at_start);

// The wall of the body nearest to point (part units): record holds P, Su,
// Sv, Suu, Suv, Svv, Suuu, Suuv, Suvv, Svvv as far as order (0..3) reaches,
// normal the unit normal oriented as the face, derivs (may be null) the
// record less its point. *failed set when the normal cannot be made unit.
// A kernel failure is raised.
BRENFOLD_API void curvenet_eval_wall(const double point[3], int wall_body, int order, double record[30], double normal[3],
                        double* derivs, bool* failed);

// ---- cross derivatives against a wall --------------------------------------

// derivs holds a point and the derivatives D1 .. Dorder (three doubles each)
// of a surface across a side; they are corrected in place to be continuous
// to that order with the wall (record: point and derivatives as from
// curvenet_eval_wall; normal: its unit normal). The point becomes the wall
// point; D1 loses its normal component and keeps its length; D2 takes the
// normal part of a curve of the wall with tangent D1 (the wall's normal
// curvature), D3 the normal part from the third derivative of the wall's
// normal section. When D1 lies along the normal (its projection within
// 1e-10) D1 .. Dorder become zero. 0, or -2 when the curvature, the section
// or |D1|^2 (order 3, below 1e-10) fails.
BRENFOLD_API int curvenet_project_cross_derivs(const double record[30], const double normal[3], int order,
                                               double* derivs);
// The same with D1 turned onto the wall's tangent reference direction
// (D1 . r) r and D2's tangent part (D2 . r) r; reference is made unit
// (-2 when it cannot be).
BRENFOLD_API int curvenet_align_cross_derivs(const double record[30], const double normal[3],
                                             const double reference[3], int order, double* derivs);

namespace Vorn::ModlSurface::Styled {

// The network of U and V curves fitted, per direction, into compatible
// B-curves (one order and knot vector, parameters on [0, 1], every crossing
// at a parameter common to the set), and its fitting kernels.
class BRENFOLD_API StyledNet {
 public:
  // Copies the curves (they stay the caller's) and keeps the settings: the
  // intersection mode places crossing points on the U curves (1), the V
  // curves (2) or halfway (other values).
  StyledNet(OZ_CURVE_struct_s* const* u_curves, OZ_CURVE_struct_s* const* v_curves, int n_u, int n_v, int u_order,
            int v_order, int intersect_mode, double fit_tolerance, double intersect_tolerance);
  virtual ~StyledNet();
  StyledNet(const StyledNet&) = delete;
  StyledNet& operator=(const StyledNet&) = delete;

  // The compatible fit of both directions. 0 or -2.
  int MakeCompatibleNet();

  // The refit of one direction's interior curves, in this order:
  // SetRefitInputSetMembers, InitRefitSetMembers, RefitCompatibleCurves,
  // then SetRefitInputSetMembers with no curves. The B-curves are the
  // caller's and are changed in place; constraint points are n_constr per
  // curve (three doubles each) at the constraint parameters; derivative
  // rows (D0..D3, twelve doubles per curve, may be null) fix start_order + 1
  // and end_order + 1 poles.
  void SetRefitInputSetMembers(OZ_CURVE_struct_s* const* curves, BCURVE_DATA* const* bcurves, int count,
                               const double* constr_points, const double* constr_params, int n_constr,
                               const double* start_derivs, const double* end_derivs, int start_order, int end_order,
                               int max_iterations);
  int InitRefitSetMembers();
  int RefitCompatibleCurves();

  // Results of the compatible fit (owned until taken) and the network.
  int NumU() const { return m_nU; }
  int NumV() const { return m_nV; }
  BCURVE_DATA* UBCurve(int i) const { return m_uBCurves[static_cast<size_t>(i)].get(); }
  BCURVE_DATA* VBCurve(int j) const { return m_vBCurves[static_cast<size_t>(j)].get(); }
  // The averaged crossing parameters: of V curve j along U, of U curve i
  // along V.
  double AveragedUParam(int j) const { return m_avgUParams[static_cast<size_t>(j)]; }
  double AveragedVParam(int i) const { return m_avgVParams[static_cast<size_t>(i)]; }
  // First V, last V, first U, last U curve is a point.
  bool PointBoundary(int k) const { return m_pointFlags[k]; }

  // Least-squares B-curve through the samples (three doubles each) at the
  // parameters, its first b poles start_poles and its last c poles the
  // end_poles (the first given the last), passing through the constraint
  // points at their parameters. Null on failure.
  BCURVE_DATA* FitBsplineCurve(const double* samples, const double* params, int n_samples, const double* start_poles,
                               const double* end_poles, int b, int c, const double* constr_points,
                               const double* constr_params, int n_constr, int order, const double* knots,
                               int n_knots);
  // Re-solves the poles of the curve, keeping its first b and last c. 0 or -2.
  int RefitBsplineCurve(BCURVE_DATA* curve, const double* samples, const double* params, int n_samples,
                        const double* constr_points, const double* constr_params, int n_constr, int b, int c);
  // A fit whose ends meet the start and end geometry (twelve doubles: point,
  // T, K, J) to b - 1 and c - 1 orders. Null on failure.
  BCURVE_DATA* FitCurveWithEndConstr(const double* samples, const double* params, int n_samples,
                                     const double* start_geometry, const double* end_geometry, int b, int c,
                                     const double* constr_points, const double* constr_params, int n_constr,
                                     int order, const double* knots, int n_knots);
  // Interpolation of points (four doubles each) at the parameters with a
  // start and b end derivative rows (D0..D3; may be null). Null on failure.
  BCURVE_DATA* InterpolateCurve(const double* points, const double* params, int n_points,
                                const double* start_derivs, const double* end_derivs, int a, int b,
                                const double* knots, int n_knots, int order);
  // Averaged knots on [0, 1]: 2 order + n_interior values. 0 or -2.
  int MakeKnotsGivenNumber(const double* params, int n_params, int order, int n_interior, double* knots);

 protected:
  // Point constraints of the current fitting set.
  int m_nPointConstraints = 0;

  // The network curves (reversed where their crossings ran backwards), the
  // crossing parameters on U curve i with V curve j and on V curve j with U
  // curve i, and the crossing point of the pair (four doubles).
  OZ_CURVE_struct_s* UCurve(int i) const { return m_uCurves[static_cast<size_t>(i)].get(); }
  OZ_CURVE_struct_s* VCurve(int j) const { return m_vCurves[static_cast<size_t>(j)].get(); }
  double UCrossParam(int i, int j) const { return m_uParams[static_cast<size_t>(i * m_nV + j)]; }
  double VCrossParam(int j, int i) const { return m_vParams[static_cast<size_t>(j * m_nU + i)]; }
  const double* CrossPoint(int i, int j) const { return m_crossPoints.data() + 4 * static_cast<size_t>(i * m_nV + j); }
  int UOrder() const { return m_uOrder; }
  int VOrder() const { return m_vOrder; }

 private:
  struct Basis;
  struct System;
  struct FitSet;
  using Curves = std::vector<Vorn::Owned<OZ_CURVE_struct_s, evcrvf>>;
  using BCurves = std::vector<Vorn::BCurveData>;

  // Basis values at parameters, computed once per set.
  int SetBasicSystem(int order, const double* knots, int n_knots, const double* params, int n, Basis* basis);
  int SetConstrBasicSystem(int order, const double* knots, int n_knots, const double* params, int n, Basis* basis);
  // Normal equations of the free poles and their right-hand side.
  void SetFitMatrix(const Basis& basis, const double* samples, const double* poles, int n_poles, int b, int c,
                    System* system);
  // Rows of the point constraints on the free poles.
  void SetConstrFitMatrix(const Basis& basis, const double* points, const double* poles, int n_poles, int b, int c,
                          System* system);
  // The bordered system of both, its structure checked. 0 or -2.
  int SetConstraintSystem(System* system);
  // Solves the free poles (three doubles each in poles, n_poles of them; the
  // first b and last c given). 0 or -2.
  int FitBsplinePolesConstr(int order, const double* knots, int n_knots, const double* samples, const double* params,
                            int n_samples, const double* constr_points, const double* constr_params, int n_constr,
                            int b, int c, double* poles);
  // The square system of the interior points of an interpolation. 0 or -2.
  int BasicInterpolateSystem(int order, const double* knots, int n_knots, const double* points, const double* params,
                             int n_points, int a, int b, double* poles);

  // The compatible fit.
  int InitNetMembers();
  int SetIntersectParams();
  int Intersect();
  int HarmonizeUCurves(bool* reversed);
  int HarmonizeVCurves(bool* reversed);
  int AverageParams(bool u);
  int CheckDegeneratedBoundary();
  int MakeCompatible();
  BCurves MakeCompatibleCurves(Curves& curves, int order, bool* flags, const std::vector<double>& cross_params,
                               const std::vector<double>& averaged, int n_cross);
  int AskPointCurve(FitSet* set);
  int SampleCurvesByArcLengthRatio(FitSet* set);
  int SampleCurve(FitSet* set, int curve, const std::vector<int>& span_samples);
  void MapSamplePoints(double* params, int count, double c0, double c1, double a0, double a1);
  int InitSetMembers(FitSet* set);
  int MakeKnotsEnoughDOF(FitSet* set);
  int FitCurveSet(FitSet* set);
  void UpdateKnotsByIndex(FitSet* set);
  int FitAllCurves(FitSet* set);
  void ModifyParameters(FitSet* set);
  double CorrectPointParameter(const BCURVE_DATA* curve, const double point[3], double start, bool* ok);
  bool IsFitWithinTol(FitSet* set, int iteration);
  int FitMakeKnot(FitSet* set, int iteration);
  int FitInsertKnot(FitSet* set, int iteration);
  int FitMaxErrorSpan(const FitSet& set);
  double FitSpanError(const FitSet& set, int span);
  void InsertOneKnot(FitSet* set, int index, int iteration);
  int OutputBestFit(FitSet* set, int iterations);
  int AddPointCurve(FitSet* set);
  BCURVE_DATA* CreatePointBcurve(const FitSet& set);
  // The refit.
  int RefitSampleCurves(FitSet* set);
  int SampleKnotVectorBySpan(FitSet* set);
  void SetCurveEndConstraints(FitSet* set, int curve);
  bool IsRefitWithinTol(FitSet* set);
  int RefitInsertKnot(FitSet* set);

  Curves m_uCurves, m_vCurves;
  int m_nU = 0, m_nV = 0;
  int m_uOrder = 4, m_vOrder = 4;
  int m_intersectMode = 0;
  double m_intersectTol = 0.0;
  BCurves m_uBCurves, m_vBCurves;
  std::vector<double> m_uParams, m_vParams;  // nU x nV, nV x nU
  std::vector<double> m_avgUParams, m_avgVParams;
  std::vector<double> m_crossPoints;  // nU x nV, four doubles each
  double m_fitTol = 0.0;
  std::unique_ptr<FitSet> m_set;
  bool m_pointFlags[4] = {false, false, false, false};
};

// One B-surface through the network whose four sides can be made continuous
// with walls. Sides: 0 the first V curve (u = uMin), 1 the last V curve, 2
// the first U curve (v = vMin), 3 the last U curve.
class BRENFOLD_API StyledSurf : public StyledNet {
 public:
  // walls may be null (no walls); with rotate the per-side arrays come in
  // the order first U, last U, first V, last V curve. tolerances: distance,
  // unused, intersection (and from data version 52 the relative curvature
  // tolerance, else 0.4), angle in degrees.
  StyledSurf(OZ_CURVE_struct_s* const* u_curves, OZ_CURVE_struct_s* const* v_curves, int n_u, int n_v, int u_order,
             int v_order, const int* walls, bool rotate, const int* continuities, int intersect_mode, bool align,
             const double tolerances[4], int data_version);
  ~StyledSurf() override;

  // 0 after a successful creation, 26 and 27 for walls not compatible at a
  // corner or with a network curve, else -2.
  int GetStatus() const { return m_status; }

  // count values equally spaced over the valid range of the knots (order k:
  // [t[k-1], t[n-k]]), then each interior knot placed among them: added
  // inside the sample interval that strictly contains it, or, within 1e-6
  // of the range from a neighbour, moved onto it (the right one first).
  // samples holds room for count + n_knots values; *n_samples receives how
  // many were made. 0, or -2 for fewer than 2 k knots or a count below 2.
  static int UniformSampleKnotVector(const double* knots, int n_knots, int order, int count, double* samples,
                                     int* n_samples);

  // The surface through the network, owned by the caller, or null (the
  // status tells why). One call per object.
  BSURF_DATA* Create();
  // Per side in the caller's order: 0, -1 when the G1 error of the last
  // tolerance check exceeds the angle tolerance, -2 when the G2 error
  // exceeds the curvature tolerance.
  void GetBoundaryErrors(int errors[4]) const;

  // Steps of Create, callable one by one after MakeCompatibleNet.
  // Walls compatible at the corners (else status 26) and with the network
  // curves ending on them (else 27).
  bool IsConstraintCompatible();
  // The Boolean sum of the fitted network as the surface. 0 or -2.
  int CreateBaseSurf();
  // The side targets against the walls and the derivative curves of each
  // side, from the current surface. 0 or -2.
  int ConstraintSet();
  // The poles of every derivative curve, least squares to the targets with
  // the corner, crossing and point-side conditions. 0 or -2.
  int Solver();
  // Solve, check the sides against the tolerances and insert knots where the
  // error is largest, at most 12 passes. 0 or -2 (tolerances not met is no
  // failure).
  int ConstraintSolve();
  // The interior network curves refitted to the solved sides and the final
  // Boolean sum of two constrained skins and their tensor surface. 0 or -2.
  int ConstraintCreate();
  // The largest error of the last tolerance check of a side: level 0
  // position, 1 angle in degrees, 2 curvature.
  double MaxError(int side, int level) const { return m_maxErrors[side][level]; }

  // The current surface (still owned) and the derivative curve of a side
  // (order 0 its position, k its k-th cross derivative), or null.
  const BSURF_DATA* Surface() const { return m_surface.get(); }
  const BCURVE_DATA* DerivCurve(int side, int order) const;

 protected:
  int m_continuity[4] = {0, 0, 0, 0};
  int m_wall[4] = {0, 0, 0, 0};
  double m_distTol = 0.0;
  double m_angleTol = 0.0;
  double m_curvTol = 0.4;
  double m_thirdTol = 0.4;
  bool m_align = false;
  int m_status = -2;

 private:
  using Surf = Vorn::Owned<BSURF_DATA, ev4350>;
  // Per side: the sample direction (0 u for sides 2 and 3, 1 v for sides 0
  // and 1) and its pole count.
  static int SideDirection(int side) { return side < 2 ? 1 : 0; }
  int SidePoles(int side) const { return side < 2 ? m_nVp : m_nUp; }
  int SideSamples(int side) const { return static_cast<int>(m_samples[SideDirection(side)].size()); }
  // The network curve of a side (first V, last V, first U, last U).
  const OZ_CURVE_struct_s* SideCurve(int side) const;

  bool IsCornerCompatible();
  bool IsWallsGnCompatible(int wall_a, int wall_b, const double point[3], int continuity);
  bool IsCurveConstraintCompatible();
  bool IsCurveWallContinuous(const OZ_CURVE_struct_s* curve, double t, int wall, int continuity);
  // The Boolean sum first + second - tensor of three surfaces made
  // compatible (at least the orders given) becomes the surface. 0 or -2.
  int SetBooleanSum(Surf first, Surf second, Surf tensor, int min_order_u, int min_order_v);
  Surf MakeLoftBaseSurf(bool u_curves);
  Surf MakeCrossBaseSurf();
  int MakeBaseKnots(const double* params, int m, int order, std::vector<double>* knots, int* used_order);
  int InterpolatePoints(const double* points, const double* params, int m, int order, const std::vector<double>& knots,
                        double* poles);
  int GetBaseMiddlePoint(const double p0[3], const double q[3], const double p2[3], double t, double p1[3]);
  int MakeBaseEnoughDOF();
  void EnforceTriangleSurf();

  int InitConstrMembers();
  int InitSamples();
  int SetBsplineConstrValues(int direction);
  int InitDerivCurves();
  int SetNeighborConstraints();
  int SetNeighborSideConstraints(int side);
  int SetSideConstraints(int side, int continuity, bool align);
  int SurfDirectionDeriv(int side, int sample, int continuity, double* derivs) const;
  int SetDerivCurveEndConstraints();
  struct ConstrSystem;
  int SetConstrMatrixSizes(ConstrSystem* system) const;
  int SetConstrSurfSystem(ConstrSystem* system);
  int SetBoundaryConstraints(ConstrSystem* system) const;
  int SetSideSystem(int side, int order, ConstrSystem* system) const;
  int SetCornerConstraints(ConstrSystem* system) const;
  int SetCurveConstrParams(int side, int order, int k, bool at_start, std::vector<double>* coefficients) const;
  int SetInteriorConstraints(ConstrSystem* system) const;
  int SetBoundaryConstrPoints(int side, ConstrSystem* system) const;
  int SetDegeneratedConstraints(ConstrSystem* system) const;
  int SetDegeneratedCurve(int side, std::vector<double>* poles) const;

  // Tolerance refinement.
  int MakeTolSurf();
  void GetSideConstraints(int side, int index, double* values) const;
  int SetSurfConstraints(BSURF_DATA* s, int first_side, int index) const;
  // 0 with *holds, the failed pairs ((0, 1), (2, 3)) and level, or -2.
  int IsConstraintWithinTol(bool* holds, bool failed_pairs[2], int* level);
  bool IsSideWithinTol(int pair, int level, double tolerance);
  // error(i, e) over the side's samples of the tolerance surface evaluated
  // to order (e the record), the first and last sample moved by shift of
  // their interval inwards when the side there is a point; the errors of
  // level stored and the largest recorded. Within the tolerance or not;
  // false when an evaluation fails.
  template <class Error>
  bool SideErrors(int side, int level, int order, double shift, double tolerance, Error&& error);
  bool IsSurfWithinG0(int side, double tolerance);
  bool IsSurfWithinG1(int side, double tolerance);
  bool IsSurfWithinG2(int side, double tolerance);
  int UpdateBsplines(int direction) { return SetBsplineConstrValues(direction); }
  int InsertKnot(int direction, int level);
  int InsertKnotUniform(int direction);
  int GetMaxErrorSpan(int direction, int level, double* start, double* end) const;
  double GetSpanError(int direction, int level, double start, double end) const;
  double SampleError(int direction, int level, int sample) const;
  int InsertKnotToConstraint(double x, int direction);
  int UpdateKnot(double x, int direction);
  int GetAdjacentKnots(double x, int direction, double* before, double* after) const;
  int AddPointToConstraint(double t, int position, int direction);
  // The final surface.
  int RefitConstraintCurveNet();
  int RefitConstraintCurveSet(bool u_curves);
  struct RefitVariables;
  // The interior curves of a direction with their crossing constraints and
  // the end rows from the sides they meet. 0 or -2.
  int SetRefitSetVariables(bool u_curves, RefitVariables* set) const;
  int UpdateRefit(bool u_curves);
  int CreateSurfByBooleanSum();
  Surf MakeSideSurf(bool u_curves);
  int MakeConstrSurfKnots(bool u_curves, int n, int order, std::vector<double>* knots);
  Surf MakeCrossSurf(const BSURF_DATA& u_skin, const BSURF_DATA& v_skin);
  // The poles (three doubles each, per V curve) of the curves along v
  // through each V curve's crossings, with the U skin's v knots.
  int SetCrossCurves(const BSURF_DATA& u_skin, std::vector<double>* cross);
  // Derivatives 0..c0 at the start and 0..c1 at the end of the curve along u
  // of the U skin's pole row q (D0..D3 rows).
  int GetSurfConstraints(const BSURF_DATA& u_skin, int q, double start[12], double end[12]) const;
  // Pole row q of the tensor surface along u with the V skin's u knots.
  int SetCrossPoles(const BSURF_DATA& u_skin, const BSURF_DATA& v_skin, const std::vector<double>& cross, int q,
                    double* row);

  Surf m_surface;
  Surf m_tolSurface;
  int m_nUp = 0, m_nVp = 0;
  // Boundary samples, basis values (order per sample) and first basis
  // indices, per direction (0 u, 1 v).
  std::vector<double> m_samples[2];
  std::vector<double> m_basis[2];
  std::vector<int> m_spans[2];
  // Per side: targets of orders 0..continuity (three doubles per sample),
  // wall records (thirty), unit normals (three), derivative curves, errors
  // (G0, G1, G2, G3) and their maxima.
  std::vector<double> m_targets[4][4];
  std::vector<double> m_records[4];
  std::vector<double> m_normals[4];
  std::vector<Vorn::BCurveData> m_derivCurves[4];
  std::vector<double> m_errors[4][4];
  double m_maxErrors[4][4] = {};
};

// The surface of a curve network with sides G0..G3 continuous with walls
// (per-side arrays in the order first U, last U, first V, last V curve;
// walls may be null): the object is made, Create run and destroyed, also
// when an error passes. status and errors (may be null) receive GetStatus
// and GetBoundaryErrors. The surface is the caller's, null on failure.
BRENFOLD_API BSURF_DATA* StyledMeshSurf(OZ_CURVE_struct_s* const* u_curves, OZ_CURVE_struct_s* const* v_curves,
                                        int n_u, int n_v, int u_order, int v_order, const int* walls,
                                        const int* continuities, int intersect_mode, const double tolerances[4],
                                        int data_version, int* status, int errors[4]);

}  // namespace Vorn::ModlSurface::Styled
