// The law node of the face blend engine: a kernel B-spline law or a
// constant, with its kernel law curve and whether it stays positive.

#include "foundry/memory.h"
#include "faceblend/sheet/afb_option_nodes.h"
#include "faceblend/sheet/afb_sheet_internal.h"
#include "vxengine/vx.h"
#include "vxengine/vx_offset_in_face.h"
#include "vxengine/vx_owners.h"

namespace Vorn::ModlMath {

namespace {
constexpr double kPositive = 1e-19;
constexpr int kSamples = 50;
}  // namespace

AfbLaw::AfbLaw() = default;

AfbLaw::~AfbLaw() {
  FreeRecord();
  DeleteScratchEntity(m_lawCurve);
}

void AfbLaw::FreeRecord() {
  SM_free(m_law.vertex);
  SM_free(m_law.knot_mult);
  SM_free(m_law.knot);
  m_law.vertex = nullptr;
  m_law.knot_mult = nullptr;
  m_law.knot = nullptr;
  m_law.n_vertices = 0;
  m_law.n_knots = 0;
}

void AfbLaw::SetLaw(const VX_LAW_sf_s& law) {
  if (law.vertex != m_law.vertex || law.knot != m_law.knot || law.knot_mult != m_law.knot_mult) FreeRecord();
  m_law = law;
  if (m_lawCurve) VX_GEOM_delete_single(m_lawCurve);
  m_lawCurve = 0;
  m_lawCurve = afb_sheet::LawCurveOf(law);
  CheckLawPositiveFlag();
  MarkChanged();
}

void AfbLaw::SetLawSpine(int spine) {
  m_lawSpine = spine;
  MarkChanged();
}

bool AfbLaw::CheckConstant(double* value) const {
  if (value) *value = m_constantValue;
  return m_constant;
}

void AfbLaw::SetConstant(bool constant, double value) {
  m_constant = constant;
  m_constantValue = value;
}

// Constant: its value. Else the vertices' first coordinates: all above the
// threshold, none, or mixed; mixed ones are decided by sampling the curve.
void AfbLaw::CheckLawPositiveFlag() {
  if (m_constant) {
    m_positive = m_constantValue > kPositive;
    return;
  }
  const int dim = m_law.vertex_dim > 0 ? m_law.vertex_dim : 1;
  int above = 0;
  for (int i = 0; i < m_law.n_vertices; ++i)
    if (m_law.vertex[i * dim] > kPositive) ++above;
  if (above == m_law.n_vertices) {
    m_positive = true;
    return;
  }
  m_positive = false;
  if (above == 0 || !m_lawCurve) return;
  VX_INTERVAL_s range{};
  if (VX_CURVE_ask_interval(m_lawCurve, &range) != 0) return;
  for (int i = 0; i < kSamples; ++i) {
    VX_VECTOR_s p{};
    const double t = range.low + i * (range.high - range.low) / (kSamples - 1);
    if (VX_CURVE_eval(m_lawCurve, t, 0, &p) != 0 || p.x <= kPositive) return;
  }
  m_positive = true;
}

}  // namespace Vorn::ModlMath
