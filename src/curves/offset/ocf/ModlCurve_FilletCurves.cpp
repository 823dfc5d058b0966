// Corner fillets of a chain of curves on the faces of a sheet: the chain's
// tangent-continuous groups, one fillet per corner between groups solved by
// the corner evaluator, the arc imprinted on a copy of the sheet along the
// fillet axis, and the chain rebuilt from the cut pieces, the untouched
// curves and the fillet curves.

#include <algorithm>
#include <cmath>

#include "curvefab/debug_graphics.h"
#include "curvefab/diagnostics.h"
#include "curvefab/tolerances.h"
#include "curves/offset/ocf/ModlCurve_FilletCurves.h"
#include "curves/offset/ocf/ocf_internal.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "vxengine/vx.h"
#include "vxengine/vx_offset_in_face.h"
#include "vxengine/vx_owners.h"
#include "vxplus/curve_chains.h"

namespace Vorn {
namespace ModlCurve {

namespace {

using csf::Vector3d;

constexpr int kDiagFillets = 3605532;
constexpr int kErrProject = 670380;

Vector3d CurvePoint(int curve, double t) {
  VX_VECTOR_s p[1];
  ocf::Kernel(VX_CURVE_eval(curve, t, 0, p), "VX_CURVE_eval");
  return Vector3d(p[0].x, p[0].y, p[0].z);
}

VX_INTERVAL_s IntervalOf(int curve) {
  VX_INTERVAL_s iv{};
  ocf::Kernel(VX_CURVE_ask_interval(curve, &iv), "VX_CURVE_ask_interval");
  return iv;
}

bool Debug(const char* flag) { return ocf::Flag(flag) && csf::IDebugGraphics::inst(); }

}  // namespace

FilletCurves::FilletCurves(double radius, const std::vector<int>& chain, const CurveFaces& faces, int body,
                           double tol_d, double tol_a)
    : m_hasAxis(false), m_radius(radius), m_chain(chain), m_faces(faces), m_body(body), m_tolD(tol_d), m_tolA(tol_a) {
  Init();
}

FilletCurves::FilletCurves(double radius, const double axis[3], const std::vector<int>& chain, const CurveFaces& faces,
                           int body, double tol_d, double tol_a)
    : m_hasAxis(true), m_radius(radius), m_chain(chain), m_faces(faces), m_body(body), m_tolD(tol_d), m_tolA(tol_a) {
  for (int i = 0; i < 3; ++i) m_axis[i] = axis[i];
  Init();
}

// Checks the inputs once; a bad one sets state 2 or 6, which makes Compute return at once. With an
// axis the magnitude of the radius is tested, without one its signed value. For m_tolD 0.01, a
// radius of -5 passes with an axis (5 >= 0.01) and ends in state 2 without. The negated
// comparisons also reject NaN.
void FilletCurves::Init() {
  const double r = m_hasAxis ? std::fabs(m_radius) : m_radius;
  if (m_chain.empty() || !(m_tolD > 0.0) || !(m_tolA > 0.0) || !(m_tolD <= r)) {
    state = 2;
    Slot(failures, 2).push_back(Vector3d());
    return;
  }
  if (m_hasAxis) {
    const Vector3d a(m_axis);
    if (!(a.SquareLength() > m_tolD * m_tolD)) {
      state = 6;
      Slot(failures, 6).push_back(a);
    }
  }
}

// Frees the arcs and the fillet curves still held by the corners. GetResults empties a corner's
// list when it hands the curves out, so those survive.
FilletCurves::~FilletCurves() {
  for (auto& c : m_corners) {
    if (!c) continue;
    ocf::DeleteGeometry(c->arc);
    for (auto it = c->fillet_curves.rbegin(); it != c->fillet_curves.rend(); ++it) ocf::DeleteGeometry(*it);
  }
}

// Gives the first match, or the chain size when the curve is absent; EmitPieces rejects that value
// in its range check.
int FilletCurves::Position(int curve) const {
  const auto it = std::find(m_chain.begin(), m_chain.end(), curve);
  return it == m_chain.end() ? static_cast<int>(m_chain.size()) : static_cast<int>(it - m_chain.begin());
}

// Groups the chain, aligns it to the first group, solves the corners, drops overlapping fillets
// and then imprints the remaining arcs. The overlap test compares neighbours, so it has to wait
// until the corners are solved; imprinting comes last so that a dropped fillet is not imprinted.
bool FilletCurves::Compute() {
  if (state != 1) return false;
  failures.clear();
  // Set before the early returns, so GetResults does not repeat a run that found nothing to
  // fillet.
  m_computed = true;
  Vorn::VXPlus::VXP_CURVE_classify_g1_curves(m_chain, m_tolD, m_tolA, m_groups, m_joined);
  if (m_groups.empty()) return false;
  // A single smooth group has a corner only if the chain closes on itself and its last curve meets
  // its first at an angle, as in a teardrop loop.
  if (m_groups.size() == 1 &&
      !(m_joined[0] && !VXP_CURVE_is_g1_connected(m_groups[0].back(), m_groups[0].front(), m_tolD, m_tolA)))
    return false;
  // Turns the chain so that group 0 starts at position 0. Without this a group could straddle the
  // chain's end, and comparing positions would no longer tell which curve comes first.
  const int k = Position(m_groups[0].front());
  if (k > 0 && k < static_cast<int>(m_chain.size()))
    std::rotate(m_chain.begin(), m_chain.begin() + k, m_chain.end());
  m_corners.clear();
  // Slot i is the corner from group i to the next, wrapping at the end. It stays null where
  // m_joined[i] is false, so the loops below test the pointer first.
  m_corners.resize(m_groups.size());
  for (size_t i = 0; i < m_groups.size(); ++i)
    if (m_joined[i]) FilletCorner_(i, (i + 1) % m_groups.size());
  // Fillets that run into the next corner's fillet.
  if (m_corners.size() >= 2) {
    for (size_t i = 0; i < m_corners.size(); ++i) {
      FilletCorner* c = m_corners[i].get();
      FilletCorner* n = m_corners[(i + 1) % m_corners.size()].get();
      if (!c || !n || c->state != 1 || n->state != 1) continue;
      const int a = Position(c->touch_curves[1]), b = Position(n->touch_curves[0]);
      // The fillets overlap when this one ends later in the chain than the next one begins. If
      // both touch the same curve, this one ending at 0.7 and the next starting at 0.4, this
      // corner becomes kind 3 and the next goes on to its own comparison.
      if (a > b || (a == b && n->touch_params[0] < c->touch_params[1])) c->state = 3;
    }
  }
  bool any = false;
  for (auto& c : m_corners) {
    if (!c) continue;
    if (Debug("OCF_fillet_project_curves")) {
      csf::IDebugGraphics::inst()->drawPoint(c->corner_point, 4);
      csf::IDebugGraphics::inst()->showMessage("Fillets!");
    }
    if (c->state == 0) continue;
    if (c->state == 1) Project(*c);
    if (c->state != 0 && c->state != 1) Slot(failures, c->state).push_back(c->corner_point);
    any = any || (c->state == 1 && !c->fillet_curves.empty());
  }
  return any;
}

void FilletCurves::FilletCorner_(size_t group, size_t next) {
  m_corners[group] = std::make_unique<FilletCorner>();
  FilletCorner& c = *m_corners[group];
  // A failure raised while filleting the corner ends as this corner's kind 9.
  const int code = Vorn::Error::firewall(__FILE__, __LINE__, [&]() -> int {
    std::unique_ptr<FilletCurveEvaluator> e(
        m_hasAxis ? new FilletCurveEvaluator(m_radius, m_groups[group], m_groups[next], Vector3d(m_axis), m_faces,
                                             m_body, m_tolD, m_tolA)
                  : new FilletCurveEvaluator(m_radius, m_groups[group], m_groups[next], m_faces, m_body, m_tolD,
                                             m_tolA));
    if (e->state != 1) {
      c.state = e->state;
      return 0;
    }
    e->AskCornerPoint(&c.corner_point);
    // The corner is the end of the incoming group (1.0 on side 0) and the start of the outgoing
    // one (0.0 on side 1). GetResults uses these curves and faces as the fillet's origin.
    e->AskSupport(0, 1.0, &c.corner_curves[0], nullptr, &c.corner_faces[0], nullptr, nullptr);
    e->AskSupport(1, 0.0, &c.corner_curves[1], nullptr, &c.corner_faces[1], nullptr, nullptr);
    if (!e->IsSharpCorner()) {
      c.state = e->state == 1 ? 0 : e->state;
      return 0;
    }
    std::vector<double> x;
    int reported = 1;
    if (Solve(*e, &x, &reported)) {
      for (int i = 0; i < 2; ++i)
        e->AskSupport(i, x[i], &c.touch_curves[i], &c.touch_params[i], &c.touch_faces[i], &c.touch_uv[i][0],
                      &c.touch_uv[i][1]);
      e->MakeFilletArc(x.data(), &c.axis, c.ends, &c.arc);
      c.state = c.arc ? 1 : e->state;
    } else {
      // The state recorded by Solve comes first, then the evaluator's present state, and 9 when
      // neither names a failure.
      c.state = reported != 1 ? reported : (e->state != 1 ? e->state : 9);
    }
    return 0;
  }, Vorn::Error::CatchPolicy{Vorn::Error::passes_house, nullptr, nullptr, 0});
  if (code != 0) c.state = 9;
}

// Looks for the two touch parameters, first from the evaluator's own guess, then from the best
// points of a coarse grid. The failure kind goes out through reported because e.state is reset
// before the grid attempts and would lose the reason of the first one.
bool FilletCurves::Solve(FilletCurveEvaluator& e, std::vector<double>* x, int* reported) {
  *reported = e.state;
  if (e.state != 1) return false;
  csf::NonLinearSolver solver(&e, m_tolD);
  auto converge = [&](const std::vector<double>& start) {
    bool ok = false;
    // A failure inside the solver's iterations fails this attempt only.
    Vorn::Error::firewall(__FILE__, __LINE__, [&]() -> int {
      ok = solver.ConvergeFrom(start) == csf::NonLinearSolver::CONVERGED && solver.GetSolution(*x);
      return 0;
    }, Vorn::Error::CatchPolicy{Vorn::Error::passes_house, nullptr, nullptr, 0});
    return ok;
  };
  double guess[2] = {0.5, 0.5};
  if (e.GuessParameters(guess)) {
    if (converge({guess[0], guess[1]})) return true;
    *reported = e.state;
  }
  double lo0 = 0, hi0 = 1, lo1 = 0, hi1 = 1;
  e.GetDomain(0, &lo0, &hi0);
  e.GetDomain(1, &lo1, &hi1);
  const double l0 = hi0 - lo0, l1 = hi1 - lo1;
  std::vector<std::pair<double, std::vector<double>>> best;
  for (int i = 0; i < 11; ++i) {
    // Samples run away from the corner, backwards on the incoming side and forwards on the
    // outgoing one, starting 0.2 percent of the domain in. On 0 to 1, t1 goes 0.998, 0.898 and so
    // on to 0.098; the eleventh value, -0.002, is clamped to 0.
    const double t1 = std::max(lo0, hi0 - 0.002 * l0 - 0.1 * l0 * i);
    for (int j = 0; j < 11; ++j) {
      const double t2 = std::min(hi1, lo1 + 0.002 * l1 + 0.1 * l1 * j);
      const double xs[2] = {t1, t2};
      double f[2];
      e.Evaluate(xs, f);
      // The sum of squared residuals ranks a start. Six are kept, and a new one replaces the worst
      // of them if it scores strictly lower, so best is not sorted.
      const double score = f[0] * f[0] + f[1] * f[1];
      if (best.size() < 6) {
        best.push_back({score, {t1, t2}});
        continue;
      }
      size_t worst = 0;
      for (size_t k = 1; k < best.size(); ++k)
        if (best[k].first > best[worst].first) worst = k;
      if (score < best[worst].first) best[worst] = {score, {t1, t2}};
    }
  }
  for (const auto& b : best) {
    // State 2 left by an attempt stops the search and is reported. Other failure states are
    // cleared below so that the next start is judged on its own.
    if (e.state == 2) {
      *reported = 2;
      return false;
    }
    e.state = 1;
    if (converge(b.second)) return true;
  }
  return false;
}

// Returns curves that the caller owns, in the order of the edge chain, or an empty list when the
// arc leaves no usable imprint.
std::vector<int> FilletCurves::Imprint(int arc, const Vector3d& direction, const Vector3d& reference) {
  // An arc that lies in the faces already is its own imprint.
  {
    const VX_INTERVAL_s iv = IntervalOf(arc);
    bool on = true;
    for (int k = 0; k <= 8 && on; ++k) {
      const Vector3d p = CurvePoint(arc, iv.low + (iv.high - iv.low) * k / 8.0);
      const VX_VECTOR_s q{p.x, p.y, p.z};
      int result = 0;
      VX_range_1_r_s r{};
      ocf::Kernel(VX_TOPOL_range_vector(m_body, &q, nullptr, &result, &r), "VX_TOPOL_range_vector");
      on = result == VX_range_result_found_c && r.distance <= 0.5 * m_tolD;
    }
    if (on) return {ocf::CopyOf(arc)};
  }
  // The arc is imprinted on a copy of the sheet, so the sheet keeps no trace.
  int copy = 0;
  ocf::Kernel(VX_ENTITY_copy(m_body, &copy), "VX_ENTITY_copy");
  const ScratchEntity sheet(copy);
  const VX_INTERVAL_s iv = IntervalOf(arc);
  VX_TOPOL_track_r_s tracking{0, nullptr};
  std::vector<int> candidates;
  const int code = Vorn::Error::firewall(__FILE__, __LINE__, [&]() -> int {
    VX_BODY_imprint_cus_vec_o_s o = VX_BODY_imprint_cus_vec_o_m;
    // The opposite direction is tried when the first one yields no track records. The products and
    // the count must be read before the records are freed.
    for (double sign : {1.0, -1.0}) {
      const VX_VECTOR_s d{direction.x * sign, direction.y * sign, direction.z * sign};
      ocf::Kernel(VX_BODY_imprint_cus_vec(copy, 1, &arc, &iv, m_tolD, &d, &o, &tracking), "VX_BODY_imprint_cus_vec");
      for (int r = 0; r < tracking.n_track_records; ++r)
        for (int p = 0; p < tracking.track_records[r].n_product_topols; ++p)
          candidates.push_back(tracking.track_records[r].product_topols[p]);
      const bool found = tracking.n_track_records > 0;
      VX_TOPOL_track_r_f(&tracking);
      if (found) break;
    }
    return 0;
  }, Vorn::Error::CatchPolicy{Vorn::Error::passes_house, nullptr, nullptr, 0});
  if (code != 0 || candidates.empty()) return {};
  int start = candidates.front();
  if (candidates.size() > 1) {
    double best = 1e300;
    int nearest = 0;
    for (int e : candidates) {
      double d = 0, q[3];
      if (VXP_EDGE_closest_point(e, &reference.x, &d, q) != 0) continue;
      if (d < m_tolD) {
        nearest = e;
        best = d;
        break;
      }
      if (d < best) {
        best = d;
        nearest = e;
      }
    }
    // Raised outside the firewall above, so it leaves Imprint as an error, while a failed imprint
    // comes back as an empty list. A lone candidate skips this distance test.
    if (best > m_tolD) ERROR_raise(__FILE__, __LINE__, kErrProject, "Failed to project curve!");
    start = nearest;
  }
  int n = 0;
  PoolArray<int> chain, senses;
  if (VXP_EDGE_chainG0_edges(static_cast<int>(candidates.size()), candidates.data(), start, &n, chain.out(),
                             senses.out()) != 0)
    return {};
  ScratchEntities made;
  for (int i = 0; i < n; ++i) {
    int c = 0, cls = 0;
    VX_VECTOR_s ends[2];
    VX_INTERVAL_s ei{};
    logical sense = true;
    ocf::Kernel(VX_EDGE_ask_geometry(chain[i], true, &c, &cls, ends, &ei, &sense), "VX_EDGE_ask_geometry");
    int b = 0;
    logical exact = false;
    ocf::Kernel(VX_CURVE_make_bcurve(c, ei, false, false, 0.5 * m_tolD, &b, &exact), "VX_CURVE_make_bcurve");
    made.add(b);
    // Reverses when exactly one of two flips holds: the edge against its curve, or the chain
    // against the edge; both together cancel out. The original stays in the list, so a flipped
    // edge has two entries.
    if (!sense != (senses[i] < 0)) {
      const int r = ocf::ReversedCopy(b);
      made.add(r);
    }
  }
  // Keep one curve per edge: the last made for it.
  std::vector<int> all = made.release(), out;
  // k advances by one entry for a plain edge and by two for a flipped one, so the flip test must
  // match the loop above. For three edges with the middle one flipped the list is b0, b1, r1, b2;
  // b1 is deleted and b0, r1, b2 are returned.
  size_t k = 0;
  for (int i = 0; i < n; ++i) {
    int c = 0, cls = 0;
    VX_VECTOR_s ends[2];
    VX_INTERVAL_s ei{};
    logical sense = true;
    VX_EDGE_ask_geometry(chain[i], true, &c, &cls, ends, &ei, &sense);
    const bool flipped = !sense != (senses[i] < 0);
    if (flipped) {
      ocf::DeleteGeometry(all[k]);
      out.push_back(all[k + 1]);
      k += 2;
    } else {
      out.push_back(all[k]);
      k += 1;
    }
  }
  return out;
}

// Stores the imprinted curves in the corner before testing them, so the destructor frees them if
// the test fails. State 8 means no imprint, 9 that the curves do not reach both ends of the arc.
void FilletCurves::Project(FilletCorner& c) {
  if (!c.arc) return;
  if (Debug("OCF_fillet_arcs")) {
    csf::IDebugGraphics::inst()->drawVXEntity(c.arc, 4);
    csf::IDebugGraphics::inst()->showMessage("Fillets!");
  }
  const std::vector<int> curves = Imprint(c.arc, c.axis, c.ends[0]);
  if (curves.empty()) {
    c.state = 8;
    return;
  }
  bool met[2] = {false, false};
  for (int k : curves) {
    c.fillet_curves.push_back(k);
    const VX_INTERVAL_s iv = IntervalOf(k);
    const Vector3d a = CurvePoint(k, iv.low), b = CurvePoint(k, iv.high);
    for (int e = 0; e < 2; ++e)
      met[e] = met[e] || (a - c.ends[e]).Length() <= m_tolD || (b - c.ends[e]).Length() <= m_tolD;
  }
  if (!met[0] || !met[1]) c.state = 9;
}

// Emits the chain from position a to position c: curve a after parameter x, the untouched curves
// between, and curve c up to parameter e. Where a touch flag is false, that end curve is taken
// over its full interval and its parameter is ignored.
void FilletCurves::EmitPieces(int a, bool a_touch, double x, int c, bool c_touch, double e, std::vector<int>& curves,
                              CurveSources& sources, CurveFaces& faces,
                              std::vector<double>& parameters) {
  const int n = static_cast<int>(m_chain.size());
  if (a < 0 || a >= n || c < 0 || c >= n) return;
  auto emit = [&](int k, int curve, double param) {
    if (!curve) return;
    curves.push_back(curve);
    Slot(sources, curve) = {m_chain[k]};
    Slot(faces, curve) = Slot(m_faces, m_chain[k]);
    parameters.push_back(param);
  };
  auto cut = [&](int k, double s, double t) {
    const int curve = m_chain[k];
    const VX_INTERVAL_s iv = IntervalOf(curve);
    if (std::isnan(s)) s = iv.low;
    if (std::isnan(t)) t = iv.high;
    if (!(t - s > csf::Tolerances::getKnotTol())) return;
    // A piece short in parameter is dropped only if its ends and its middle lie within m_tolD of
    // each other. Testing the middle keeps a small loop whose ends coincide.
    if (t - s < m_tolD) {
      const Vector3d ps = CurvePoint(curve, s), pt = CurvePoint(curve, t), pm = CurvePoint(curve, 0.5 * (s + t));
      if ((ps - pt).Length() <= m_tolD && (pm - ps).Length() <= m_tolD && (pm - pt).Length() <= m_tolD) return;
    }
    int piece = 0;
    logical exact = false;
    ocf::Kernel(VX_CURVE_make_bcurve(curve, VX_INTERVAL_s{s, t}, false, false, 1e-7, &piece, &exact),
                "VX_CURVE_make_bcurve");
    emit(k, piece, 0.5 * (s + t));
  };
  auto whole = [&](int k) { emit(k, ocf::CopyOf(m_chain[k]), VXP_CURVE_ask_middle_parameter(m_chain[k])); };
  const double none = std::nan("");
  if (a == c) {
    cut(a, a_touch ? x : none, c_touch ? e : none);
    return;
  }
  if (a_touch) cut(a, x, none);
  int m = a_touch ? a + 1 : a;
  if (m >= n) m = 0;
  int l = c_touch ? c - 1 : c;
  if (l < 0) l = n - 1;
  // m and l are the first and last curves to copy whole. With a = 1 and c = 4 both touched, curves
  // 2 and 3 are copied; with a = 2 and c = 3, m is 3 and l is 2, so there is none.
  if ((a < c && l >= m) || (c < a && m >= l)) {
    for (int k = m;; k = (k + 1) % n) {
      whole(k);
      if (k == l) break;
    }
  }
  if (c_touch) cut(c, none, e);
}

// Rebuilds the chain stretch by stretch, adding the fillet at the end of a stretch where there is
// one. The fillet curves leave the corners here, so a later call returns empty lists.
void FilletCurves::GetResults(std::vector<int>& curves, CurveSources& sources,
                              CurveFaces& faces, std::vector<double>& parameters) {
  curves.clear();
  sources.clear();
  faces.clear();
  parameters.clear();
  if (!m_computed && !Compute()) return;
  // Validity is taken before any fillet curve is handed out.
  std::vector<bool> valid_at(m_corners.size(), false);
  bool any = false;
  for (size_t i = 0; i < m_corners.size(); ++i) {
    // The snapshot is needed because the loop below empties a corner's fillet list and then looks
    // at that corner again as prev.
    valid_at[i] = m_corners[i] && m_corners[i]->state == 1 && !m_corners[i]->fillet_curves.empty();
    any = any || valid_at[i];
  }
  auto valid = [&](size_t i) { return static_cast<bool>(valid_at[i]); };
  if (!any) return;
  size_t prev = m_corners.size() - 1;
  for (size_t i = 0; i < m_corners.size(); ++i) {
    // A corner without a fillet is passed over and the stretch runs on through it; the last slot
    // is still handled to emit the tail. With three slots and a fillet at slot 1 only, the output
    // is the chain up to the fillet, the fillet, then the rest.
    if (!valid(i) && i + 1 != m_corners.size()) continue;
    const bool start_touch = valid(prev);
    const int a = start_touch ? Position(m_corners[prev]->touch_curves[1]) : 0;
    const double x = start_touch ? m_corners[prev]->touch_params[1] : 0.0;
    const bool end_touch = valid(i);
    const int c = end_touch ? Position(m_corners[i]->touch_curves[0]) : static_cast<int>(m_chain.size()) - 1;
    const double e = end_touch ? m_corners[i]->touch_params[0] : 0.0;
    EmitPieces(a, start_touch, x, c, end_touch, e, curves, sources, faces, parameters);
    if (end_touch) {
      FilletCorner& k = *m_corners[i];
      const int source = k.corner_curves[0] ? k.corner_curves[0] : k.touch_curves[0];
      std::vector<int> fs;
      for (int f : {k.corner_faces[0], k.touch_faces[0], k.corner_faces[1], k.touch_faces[1]})
        if (f && std::find(fs.begin(), fs.end(), f) == fs.end()) fs.push_back(f);
      // After the cut piece of the source curve (its middle), in chain order.
      double order = k.touch_params[0];
      for (int fc : k.fillet_curves) {
        curves.push_back(fc);
        Slot(sources, fc) = {source};
        Slot(faces, fc) = fs;
        parameters.push_back(order);
        // Keeps several curves of one fillet apart and in order. On a source from 0 to 1 touched
        // at 0.8, the cut piece has 0.4 and the fillet curves 0.8, 0.800000001 and so on.
        order += 1e-9;
      }
      if (Debug("OCF_fillet_curves")) {
        for (int fc : k.fillet_curves) csf::IDebugGraphics::inst()->drawVXEntity(fc, 4);
        csf::IDebugGraphics::inst()->showMessage("Fillets!");
      }
      k.fillet_curves.clear();
    }
    prev = i;
  }
}

void FilletCurves::AddDiagnostics(csf::DiagnosticData* data) const {
  if (!data || failures.empty()) return;
  data->Add(kDiagFillets, "Unable to apply fillet to some sharp corner(s).");
  std::vector<Vector3d> points;
  auto collect = [&](int kind) {
    auto it = failures.find(kind);
    if (it != failures.end())
      for (const Vector3d& p : it->second) points.push_back(p);
  };
  if (failures.count(2)) {
    // The radius picks the text: -2 gives the first, 0.005 with m_tolD 0.01 the second, and an
    // acceptable radius the last, for instance when the chain was empty.
    data->Add(kDiagFillets, m_radius < 0.0              ? "Fillet radius should be positive."
                            : m_radius <= m_tolD        ? "Fillet radius should be greater than tolerance."
                                                        : "Modify fillet inputs.");
  }
  if (failures.count(3)) {
    data->Add(kDiagFillets, "Fillet radius could be too large.");
    collect(3);
  }
  collect(5);
  if (failures.count(6)) {
    data->Add(kDiagFillets, m_hasAxis ? "Fillet axis  is bad." : "Modify fillet inputs.");
    collect(6);
  }
  if (failures.count(7)) {
    data->Add(kDiagFillets, "Corner point(s) do not lie on the selected faces.");
    collect(7);
  }
  if (failures.count(8)) {
    data->Add(kDiagFillets, "Fillet curve projection fails.");
    collect(8);
  }
  collect(9);
  data->Add(kDiagFillets, points);
}

}  // namespace ModlCurve
}  // namespace Vorn
