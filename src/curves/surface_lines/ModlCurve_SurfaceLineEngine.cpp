// The surface line engine: inputs, the work sheet (hole-free copy, outer
// boundary wire and its curves), the start analysis, the end points on the
// boundary and the output curve.

#include "vorn/ModlCurve/SurfaceLineEngine.h"

#include <vector>

#include "docshape/gen_vxtpad_sheets.h"
#include "document/es.h"
#include "document/part.h"
#include "featurebase/diagnostic.h"
#include "sheets/developable/fit_dev.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "ledger/ki.h"
#include "reckon/entity.h"
#include "reckon/sheet_points.h"
#include "reckon/surface_analysis.h"
#include "curves/surface_lines/surface_line_internal.h"
#include "curves/surface_lines/surface_line_utils.h"
#include "visual/temp_display.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_surface_lines.h"
#include "vxplus/kernvex_entities.h"

namespace Vorn {
namespace ModlCurve {

using namespace surface_line;
namespace Utils = SurfaceLineUtils;

namespace {

constexpr const char* kEngineSource = "ModlCurve_SurfaceLineEngine";

[[noreturn]] void RaiseEngine(int line, int code, const char* text) { ERROR_raise(kEngineSource, line, code, "%s", text); }

tag_t EngineTagElem(const OM::Object* o, OM::AttributeId id, int i) { return OM_ask_tag_elem(o, id, i); }

}  // namespace

// --- inputs and attributes ---------------------------------------------------

void SurfaceLineEngine::InitializeCommonData(int algorithmVersion, double distanceTolerance, double angleTolerance,
                                             int faceCount, int* faces, Math::Vector3* flowDirection,
                                             Math::Point3* evaluationPoint, int constructionMethodOption,
                                             double offset, double angle, double angleDivisions,
                                             bool hideConstructionProcess, double planarRadiusLimit) {
  OM_set_int(this, m_progressBarIdAttId, -1);
  OM_set_int(this, m_algorithmVersionAttId, algorithmVersion);
  OM_set_real(this, m_distanceToleranceAttId, distanceTolerance);
  OM_set_real(this, m_angleToleranceAttId, angleTolerance);
  const int n = faces && faceCount > 0 ? faceCount : 0;
  SetSurfaceLength(n);
  for (int i = 0; i < n; ++i) OM_set_tag_elem(this, m_surfaceAttId, i, static_cast<tag_t>(faces[i]));
  SetFlowDirection(flowDirection ? *flowDirection : Math::Vector3{});
  OM_set_logical(this, m_evaluationPointInputAttId, false);
  SetEvaluationPoint(Math::Point3{});
  if (evaluationPoint) {
    SetEvaluationPoint(*evaluationPoint);
    OM_set_logical(this, m_evaluationPointInputAttId, true);
  }
  OM_set_int(this, m_constructionMethodOptionAttId, constructionMethodOption);
  OM_set_real(this, m_offsetAttId, offset);
  OM_set_real(this, m_angleAttId, angle);
  OM_set_real(this, m_angleDivisionsAttId, angleDivisions);
  OM_set_logical(this, m_hideConstructionProcessAttId, hideConstructionProcess);
  OM_set_real(this, m_planarRadiusLimitAttId, planarRadiusLimit);
}

int SurfaceLineEngine::GetSplinePoints1Length() const { return OM_vask_array_length(this, m_splinePoints1AttId) / 3; }
int SurfaceLineEngine::GetSplinePoints2Length() const { return OM_vask_array_length(this, m_splinePoints2AttId) / 3; }
int SurfaceLineEngine::GetSurfaceLength() const { return OM_vask_array_length(this, m_surfaceAttId); }
int SurfaceLineEngine::GetOuterLaminarCurvesLength() const {
  return OM_vask_array_length(this, m_outerLaminarCurvesAttId);
}
tag_t SurfaceLineEngine::GetSurfaceLineSurfaceNoHoles() const { return m_surfaceLineSurfaceNoHoles; }
tag_t SurfaceLineEngine::GetOuterLaminarEdgesBody() const { return m_outerLaminarEdgesBody; }
double SurfaceLineEngine::GetMaximumChordDepth() const { return m_maximumChordDepth; }
int SurfaceLineEngine::GetProgressBarId() const { return m_progressBarId; }
void SurfaceLineEngine::SetProgressBarId(int id) { OM_set_int(this, m_progressBarIdAttId, id); }
void SurfaceLineEngine::SetChordLength(double length) { OM_set_real(this, m_chordLengthAttId, length); }
bool SurfaceLineEngine::IsPointPlanar() const { return m_pointPlanar; }
bool SurfaceLineEngine::HasPlaneIntersections() const { return m_planeIntersections; }
bool SurfaceLineEngine::IsPlaneOriginProjects() const { return m_planeOriginProjects; }

int SurfaceLineEngine::GetAllOuterLaminarCurves(int** curves) const {
  *curves = nullptr;
  std::vector<int> live;
  for (int i = 0; i < GetOuterLaminarCurvesLength(); ++i)
    if (const tag_t c = EngineTagElem(this, m_outerLaminarCurvesAttId, i)) live.push_back(static_cast<int>(c));
  if (live.empty()) RaiseEngine(__LINE__, 670422, "No laminar curves in the wire body.");
  *curves = static_cast<int*>(SM_alloc(live.size() * sizeof(int)));
  for (size_t i = 0; i < live.size(); ++i) (*curves)[i] = live[i];
  return static_cast<int>(live.size());
}

bool SurfaceLineEngine::GetFlowDirectionVector(Math::Vector3* direction) const {
  *direction = Math::Vector3{m_flowDirection[0], m_flowDirection[1], m_flowDirection[2]};
  return dot(m_flowDirection, m_flowDirection) > 1e-20;
}

void SurfaceLineEngine::UpdateMaximumChordDepth(double depth) {
  if (depth > m_maximumChordDepth) OM_set_real(this, m_maximumChordDepthAttId, depth);
}

void SurfaceLineEngine::ErrorRaiseIfAbort() const {
  if (Utils::CheckAbortStatus(0) != 0) RaiseEngine(__LINE__, 66, "User aborted.");
}

void SurfaceLineEngine::DoErrorRaiseWithDiagnostic(int code) const {
  if (code == 0) return;
  const char* text = ERROR_decode(code);
  Diagnostic::LogDiagnostic(code, text, 0, nullptr, 40, 0);
  ERROR_raise(kEngineSource, __LINE__, code, "%s", text ? text : "");
}

void SurfaceLineEngine::GetMarchingDirection(Math::Vector3&) {}

// --- the run -------------------------------------------------------------------

// Curves already made by a failed run are taken back with its work bodies,
// so that a failure leaves nothing behind.
void SurfaceLineEngine::CreateSurfaceLineCurve(std::vector<tag_t>& result) {
  result.clear();
  try {
    CreateSurfaceLineSurface();
    if (m_surfaceLineSurfaceNoHoles && (m_allowOuterLaminarEdgesBodyToBeNull || m_outerLaminarEdgesBody)) {
      InitAnalysis();
      CreateSurfaceLine(result);
    }
    // A failed run takes back the curves it made and its work bodies; the
    // error goes on with this site.
  } catch (Error::Exception& e) {
    e.addSite(kEngineSource, __LINE__, 0);
    Utils::DeleteTqTagList(result);
    CleanUp();
    throw;
  }
  CleanUp();
}

void SurfaceLineEngine::ImplementCreateSurfaceLine(std::vector<tag_t>& curves) {
  ErrorRaiseIfAbort();
  RepositionEndPointsOnBoundary();
  if (const tag_t curve = CreateSpline()) curves.push_back(curve);
}

void SurfaceLineEngine::implement_destroy() { CleanUp(); }

// A failed run can leave its progress bar open: it is closed here.
void SurfaceLineEngine::CleanUp() {
  DeleteSurfaceLineSurface();
  SetSplinePoints1Length(0);
  SetSplinePoints2Length(0);
  SetSurfaceLength(0);
  if (m_progressBarId != -1) {
    PROGRESS_close(m_progressBarId);
    SetProgressBarId(-1);
  }
}

void SurfaceLineEngine::DeleteSurfaceLineSurface() {
  std::vector<int> curves;
  for (int i = 0; i < GetOuterLaminarCurvesLength(); ++i)
    if (const tag_t c = EngineTagElem(this, m_outerLaminarCurvesAttId, i)) curves.push_back(static_cast<int>(c));
  SetOuterLaminarCurvesLength(0);
  for (int c : curves) VXPlus::DeleteKernvexEntity(c);
  const int bodies[3] = {static_cast<int>(m_surfaceLineSurface), static_cast<int>(m_surfaceLineSurfaceNoHoles),
                         static_cast<int>(m_outerLaminarEdgesBody)};
  OM_set_tag(this, m_surfaceLineSurfaceAttId, 0);
  OM_set_tag(this, m_surfaceLineSurfaceNoHolesAttId, 0);
  OM_set_tag(this, m_outerLaminarEdgesBodyAttId, 0);
  for (int b : bodies) VXPlus::DeleteKernvexEntity(b);
}

void SurfaceLineEngine::SetSurfaceLineSurface(tag_t sheet) {
  if (sheet != m_surfaceLineSurface) DeleteSurfaceLineSurface();
  OM_set_tag(this, m_surfaceLineSurfaceAttId, sheet);
}

// --- the work sheet --------------------------------------------------------------

void SurfaceLineEngine::CreateSurfaceLineSurface() {
  double sewing = m_distanceTolerance;
  std::vector<int> faces;
  int firstBody = 0;
  bool oneBody = true;
  for (int i = 0; i < GetSurfaceLength(); ++i) {
    const int face = static_cast<int>(EngineTagElem(this, m_surfaceAttId, i));
    if (!face) continue;
    int n = 0;
    PoolArray<int> edges;
    VX_FACE_ask_edges(face, &n, edges.out());
    for (int k = 0; k < n; ++k) {
      double precision = 0.0;
      if (VX_EDGE_ask_precision(edges[k], &precision) == 0) sewing = std::fmax(sewing, LengthToModel(precision));
    }
    int body = 0;
    VX_FACE_ask_body(face, &body);
    if (faces.empty()) firstBody = body;
    else if (body != firstBody) oneBody = false;
    faces.push_back(face);
  }
  int sheet = 0;
  if (!faces.empty()) {
    if (oneBody || faces.size() == 1) {
      VX_FACE_make_sheet_body(static_cast<int>(faces.size()), faces.data(), &sheet);
    } else {
      VX_FACE_make_sheet_bodies_o_s options = VX_FACE_make_sheet_bodies_o_m;
      options.token_1 = 23981;
      options.token_2 = 23991;
      int n = 0;
      PoolArray<int> bodies;
      VX_TOPOL_track_r_s tracking{};
      VX_FACE_make_sheet_bodies(static_cast<int>(faces.size()), faces.data(), &options, &n, bodies.out(), &tracking);
      VX_TOPOL_track_r_f(&tracking);
      if (n == 1) {
        sheet = bodies[0];
      } else if (n > 1) {
        // A sewing that fails leaves no body: the first one goes as well; an
        // error passing through the sewing takes them all.
        ScratchEntities sheets;
        for (int i = 0; i < n; ++i) sheets.add(bodies[i]);
        const bool sewn = Utils::SewSheetBodies(1, n, bodies.get(), sewing) == 0;
        sheets.release();
        if (sewn) sheet = bodies[0];
        else VXPlus::DeleteKernvexEntity(bodies[0]);
      }
    }
  }
  if (sheet) SetSurfaceLineSurface(static_cast<tag_t>(sheet));  // kept at once, for the clean-up
  if (sheet && VXPlus::EntityIsAlive(sheet)) {
    RemoveHolesSurfaceLineSurface();
    CreateOuterWireBody();
  }
  ErrorRaiseIfAbort();
}

void SurfaceLineEngine::RemoveHolesSurfaceLineSurface() {
  Error::report_and_continue(kEngineSource, __LINE__, [&] {
    int copy = 0;
    VX_ENTITY_copy(static_cast<int>(m_surfaceLineSurface), &copy);
    OM_set_tag(this, m_surfaceLineSurfaceNoHolesAttId, static_cast<tag_t>(copy));
    if (copy) {
      std::vector<int> loops;
      int nf = 0;
      PoolArray<int> faces;
      VX_BODY_ask_faces(copy, &nf, faces.out());
      for (int f = 0; f < nf; ++f) {
        int nl = 0;
        PoolArray<int> ls;
        VX_FACE_ask_loops(faces[f], &nl, ls.out());
        for (int k = 0; k < nl; ++k) loops.push_back(ls[k]);
      }
      std::vector<int> chosen;
      for (int i = static_cast<int>(loops.size()) - 1; i >= 0; --i) {
        int type = 0;
        VX_LOOP_ask_type(loops[i], &type);
        if (type == VX_LOOP_type_inner_c || type == VX_LOOP_type_inner_sing_c) {
          int n = 0;
          PoolArray<int> fins;
          VX_LOOP_ask_fins(loops[i], &n, fins.out());
          bool laminar = n > 0;
          for (int k = 0; k < n && laminar; ++k) {
            int edge = 0, count = 0;
            PoolArray<int> edgeFaces;
            VX_FIN_ask_edge(fins[k], &edge);
            VX_EDGE_ask_faces(edge, &count, edgeFaces.out());
            laminar = count == 1;
          }
          if (laminar) chosen.push_back(loops[i]);
        }
        ErrorRaiseIfAbort();
      }
      if (!chosen.empty()) VX_LOOP_delete_from_sheet_body(static_cast<int>(chosen.size()), chosen.data());
    }
  });
  int copy = static_cast<int>(m_surfaceLineSurfaceNoHoles);
  Utils::ClearIfNotEntity(&copy);
  OM_set_tag(this, m_surfaceLineSurfaceNoHolesAttId, static_cast<tag_t>(copy));
  if (copy) GEN_VXTPAD__output_kernvex_body(copy, "SurfaceLineNoHoles");
}

void SurfaceLineEngine::CreateOuterWireBody() {
  try {
    int n = 0;
    PoolArray<int> edges;
    Utils::AskOuterLaminarEdges(static_cast<int>(m_surfaceLineSurfaceNoHoles), 2, &n, edges.out());
    if (n == 0) return;
    VX_EDGE_make_wire_body_o_s options = VX_EDGE_make_wire_body_o_m;
    options.o_t_version = 1;
    options.flag = 256;
    options.tolerance = 0.00001;
    int wire = 0;
    VX_EDGE_make_wire_body(n, edges.get(), &options, &wire);
    OM_set_tag(this, m_outerLaminarEdgesBodyAttId, static_cast<tag_t>(wire));
    int ne = 0;
    PoolArray<int> wireEdges;
    VX_BODY_ask_edges(wire, &ne, wireEdges.out());
    SetOuterLaminarCurvesLength(ne);
    for (int i = 0; i < ne; ++i) {
      int curve = 0;
      VX_INTERVAL_s interval{};
      VX_EDGE_ask_curve(wireEdges[i], &curve);
      if (curve) {
        VX_EDGE_find_interval(wireEdges[i], &interval);
      } else {
        int fin = 0, cls = 0;
        VX_VECTOR_s ends[2];
        logical sense = true;
        VX_EDGE_ask_first_fin(wireEdges[i], &fin);
        if (fin) VX_FIN_ask_geometry(fin, true, &curve, &cls, ends, &interval, &sense);
      }
      if (!curve) continue;
      const double lo = std::fmin(interval.low, interval.high), hi = std::fmax(interval.low, interval.high);
      int trimmed = 0;
      KI_crtrcu(curve, lo, hi, &trimmed);
      OM_set_tag_elem(this, m_outerLaminarCurvesAttId, i, static_cast<tag_t>(trimmed));
    }
    ErrorRaiseIfAbort();
    // Reported here unless it is one every catch passes on, and passed on
    // with this site: the kit passes errors on unreported. The half-made
    // wire body goes first.
  } catch (Error::Exception& e) {
    if (!ERROR_should_be_reraised(e.askCode())) e.report();
    e.addSite(kEngineSource, __LINE__, 0);
    const int wire = static_cast<int>(m_outerLaminarEdgesBody);
    OM_set_tag(this, m_outerLaminarEdgesBodyAttId, 0);
    VXPlus::DeleteKernvexEntity(wire);
    throw;
  }
}

// --- start analysis --------------------------------------------------------------

void SurfaceLineEngine::InitAnalysis() {
  const int sheet = static_cast<int>(m_surfaceLineSurfaceNoHoles);
  if (!sheet) return;
  VX_BOX_s box{};
  VX_TOPOL_find_box(sheet, &box);
  OM_set_real(this, m_boxLengthAttId, distance(box.coord + 3, box.coord));
  Point3 guess;
  if (m_evaluationPointInput) {
    guess = PointOf(m_evaluationPoint);
  } else {
    double centroid[3], moments[3];
    Math::Vector3 axes[3];
    int body = sheet;
    if (FIT_DEV_ask_inertia_ellipsoid(1, &body, 0.99, centroid, moments, axes) != 0)
      RaiseEngine(__LINE__, 671055, "Could not evaluate body.");
    guess = ToModel(PointOf(centroid));
  }
  const double flatness = EVM_ask_flatness_tol_from_kv_entity(sheet, 0.05, 'p');
  const double tols[3] = {LengthToKernel(m_distanceTolerance), m_angleTolerance, flatness};
  EVM_surf_eval_data_s data{};
  int face = 0;
  const Point3 k = ToKernel(guess);
  if (EVM_kv_range_point_sheet(xyz(k), sheet, m_angleTolerance, &data, &face) != 0 || face == 0)
    RaiseEngine(__LINE__, 670156, "The call to EVM_kv_range_point_sheet failed.");
  int kind = 0, failure = 0;
  double curvatures[2], directions[6], uvDirections[4];
  EVM_analyze_surf_locally_2(&data, 12, tols, &kind, curvatures, directions, uvDirections, &failure);
  if (failure != 0) RaiseEngine(__LINE__, 670156, "The call to EVM_analyze_surf_locally_2 failed.");
  OM_set_int(this, m_pointTypeAttId, kind);
  SetStartPoint(ToModel(PointOf(data.point)));
  const Vector3 normal = Direction(VectorOf(data.normal));
  const Vector3 flow = VectorOf(m_flowDirection);
  Vector3 start;
  const double least = LengthToKernel(m_distanceTolerance);
  if (dot(flow, flow) > m_distanceTolerance * m_distanceTolerance) {
    const Vector3 u = Direction(flow);
    const bool parallel = length(cross(u, normal)) <= std::sin(m_angleTolerance);
    start = parallel ? flow : InPlane(flow, normal);
  } else if (kind > 2) {
    VX_VECTOR_s p{};
    const VX_VECTOR_s n = KernelVector(normal);
    VX_VECTOR_perpendicular(&n, nullptr, &p);
    start = VectorOf(p);
  } else {
    const Vector3 d1 = VectorOf(directions), d2 = VectorOf(directions + 3);
    const bool second = m_initAnalysisPrimaryPrincipleDirectionIndex > 0;
    const Vector3 first = second ? d2 : d1, other = second ? d1 : d2;
    if (length(first) >= least) {
      start = first;
    } else if (length(other) >= least) {
      start = other;
    } else {
      VX_VECTOR_s p{};
      const VX_VECTOR_s n = KernelVector(normal);
      VX_VECTOR_perpendicular(&n, nullptr, &p);
      start = VectorOf(p);
    }
  }
  SetStartNormal(Direction(start));
}

// --- end points and the output curve -----------------------------------------------

void SurfaceLineEngine::RepositionEndPointsOnBoundary() {
  // Segments go before their lines: newest first.
  ScratchEntities temporary;
  Error::report_and_continue(kEngineSource, __LINE__, [&] {
    const int n1 = GetSplinePoints1Length(), n2 = GetSplinePoints2Length();
    if (n1 < 2) return;
    PoolArray<int> curves;
    const int nc = GetAllOuterLaminarCurves(curves.out());
    // The last point moved to the boundary point nearest the last segment.
    auto reposition = [&](const Point3& from, const Point3& to, bool first) {
      const Vector3 d = to - from;
      const double along = length(d);
      if (along <= 1e-12) return;
      VX_LINE_sf_s sf{KernelVector(from), KernelVector(Direction(d))};
      int line = 0, segment = 0;
      VX_LINE_create(&sf, &line);
      temporary.add(line);
      KI_crtrcu(line, 0.0, along, &segment);
      temporary.add(segment);
      VX_range_o_s options = VX_range_o_m;
      options.o_t_version = 3;
      options.range_type = VX_range_type_minimum_c;
      options.end = VX_range_end_c;
      int result = 0;
      VX_range_r_s range{};
      VX_GEOM_range_array(nc, curves.get(), 1, &segment, &options, &result, &range);
      if (result == VX_range_result_found_c) {
        const int n = first ? GetSplinePoints1Length() : GetSplinePoints2Length();
        if (first) SetSplinePoints1(n - 1, PointOf(range.end[0].vector));
        else SetSplinePoints2(n - 1, PointOf(range.end[0].vector));
      }
    };
    Math::Point3 a, b;
    GetSplinePoints1(n1 - 2, &a);
    GetSplinePoints1(n1 - 1, &b);
    reposition(a, b, true);
    if (n2 >= 1) {
      if (n2 >= 2) GetSplinePoints2(n2 - 2, &a);
      else GetSplinePoints1(0, &a);
      GetSplinePoints2(n2 - 1, &b);
      reposition(a, b, false);
    }
  });
}

tag_t SurfaceLineEngine::CreateSpline() {
  const int n1 = GetSplinePoints1Length(), n2 = GetSplinePoints2Length();
  if (n1 + n2 < 2) return 0;
  std::vector<double> points;
  auto enter = [&](const Math::Point3& kernel) {
    const Point3 p = ToModel(kernel);
    const size_t n = points.size();
    if (n >= 3 && distance(xyz(p), &points[n - 3]) <= m_distanceTolerance) return;
    points.push_back(p.x);
    points.push_back(p.y);
    points.push_back(p.z);
  };
  Math::Point3 p;
  for (int i = n2 - 1; i >= 0; --i) {
    GetSplinePoints2(i, &p);
    enter(p);
  }
  for (int i = 0; i < n1; ++i) {
    GetSplinePoints1(i, &p);
    enter(p);
  }
  const int count = static_cast<int>(points.size() / 3);
  tag_t curve = 0;
  try {
    if (count == 2) {
      ES_create_line_in_part(CONTEXT_ask_work_part(), points.data(), &curve);
    } else if (count > 2) {
      const int sizes[4] = {count == 3 ? 2 : 3, 0, count, 0};
      const int options[2] = {0, 0};
      int fail = 0;
      BCRVFIT_thru_pts(sizes, options, points.data(), nullptr, &curve, &fail);
      if (fail) {
        Utils::DeleteTqTag(&curve);
        return 0;
      }
    }
    // Reported here unless it is one every catch passes on, and passed on
    // with this site: the kit passes errors on unreported.
  } catch (Error::Exception& e) {
    if (!ERROR_should_be_reraised(e.askCode())) e.report();
    e.addSite(kEngineSource, __LINE__, 0);
    throw;
  }
  return curve;
}

// --- temporary display ---------------------------------------------------------------

void SurfaceLineEngine::DisplaySplinePoints() const {
  if (m_hideConstructionProcess) return;
  std::vector<double> points;
  Math::Point3 p;
  for (int i = GetSplinePoints2Length() - 1; i >= 0; --i) {
    GetSplinePoints2(i, &p);
    const Point3 m = ToModel(p);
    points.push_back(m.x);
    points.push_back(m.y);
    points.push_back(m.z);
  }
  for (int i = 0; i < GetSplinePoints1Length(); ++i) {
    GetSplinePoints1(i, &p);
    const Point3 m = ToModel(p);
    points.push_back(m.x);
    points.push_back(m.y);
    points.push_back(m.z);
  }
  if (points.empty()) return;
  const bool grouped = Utils::IsRDebugStringSet("Ship_ROLLING_LINE_display_spline_points");
  if (grouped) DSS_TEMP_new_label();
  DSS_TEMP_display_markers(-1, 1, 0, 2, static_cast<int>(points.size() / 3), points.data());
  if (grouped) DSS_TEMP_end_label();
}

void SurfaceLineEngine::DisplayChord() const {
  if (m_hideConstructionProcess) return;
  const Point3 a = ToModel(PointOf(m_startChordVertex)), b = ToModel(PointOf(m_endChordVertex));
  const double points[6] = {a.x, a.y, a.z, b.x, b.y, b.z};
  const bool grouped = Utils::IsRDebugStringSet("Ship_ROLLING_LINE_display_chord");
  if (grouped) DSS_TEMP_new_label();
  DSS_TEMP_display_polyline(-1, 0, 2, points, 0, 2, 0);
  if (grouped) DSS_TEMP_end_label();
}

}  // namespace ModlCurve
}  // namespace Vorn
