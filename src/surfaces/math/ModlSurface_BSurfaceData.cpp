// A B-spline surface kept in a persistent sub-object: homogeneous poles (v
// outer), knots, orders, periodic flags and the distinct pole counts, from
// and to B-surface records and math-library surfaces, without unit scaling.

#include <cmath>
#include <vector>

#include "foundry/om.h"
#include "numerics/lsfit.h"
#include "shapes/ffu_records.h"
#include "splinework/surface.h"
#include "vorn/ModlSurface/BSurfaceData.h"

namespace Vorn::ModlSurface {

namespace {

// Writes count values into a variable double array.
void BSurfaceDataStore(BSurfaceData* d, OM::AttributeId attribute, const double* values, int count) {
  // The length is set before the loop so that each index written exists, and so that a shorter new
  // array leaves no old values at its end.
  OM_set_array_length(d, attribute, count);
  for (int i = 0; i < count; ++i) OM_set_real_elem(d, attribute, i, values[i]);
}

std::vector<double> BSurfaceDataRead(const BSurfaceData* d, OM::AttributeId attribute) {
  std::vector<double> out(static_cast<size_t>(OM_vask_array_length(d, attribute)));
  for (size_t i = 0; i < out.size(); ++i) out[i] = OM_ask_real_elem(d, attribute, static_cast<int>(i));
  return out;
}

// Stores a surface: knots, homogeneous poles (v outer, u inner), the
// distinct pole counts, then the counts, orders and periodic flags.
void BSurfaceDataWrite(BSurfaceData* d, int nu, int nv, int ou, int ov, int pu, int pv, const double* ku,
                       const double* kv, const std::vector<double>& poles) {
  // A knot vector holds poles plus order values: 6 poles of order 4 need 10 knots. Both Set
  // methods end here, so the layout of the stored arrays is decided in one place.
  BSurfaceDataStore(d, BSurfaceData::m_uKnotsAttId, ku, nu + ou);
  BSurfaceDataStore(d, BSurfaceData::m_vKnotsAttId, kv, nv + ov);
  BSurfaceDataStore(d, BSurfaceData::m_controlVerticesAttId, poles.data(), 4 * nu * nv);
  // The dimension counts the stored poles, while this number leaves out those em0928_b finds in
  // the knots to be repeats. With 7 poles and a result of 3, the dimension is 7 and the distinct
  // count 4.
  OM_set_int(d, BSurfaceData::m_uControlVerticesNumberAttId, nu - em0928_b(nu, ou, ku));
  OM_set_int(d, BSurfaceData::m_vControlVerticesNumberAttId, nv - em0928_b(nv, ov, kv));
  OM_set_int(d, BSurfaceData::m_uDimensionAttId, nu);
  OM_set_int(d, BSurfaceData::m_vDimensionAttId, nv);
  OM_set_int(d, BSurfaceData::m_uOrderAttId, ou);
  OM_set_int(d, BSurfaceData::m_vOrderAttId, ov);
  OM_set_int(d, BSurfaceData::m_uPeriodicAttId, pu);
  OM_set_int(d, BSurfaceData::m_vPeriodicAttId, pv);
}

}  // namespace

void BSurfaceData::InitCreate() {}

int BSurfaceData::GetUDimension() const { return m_uDimension; }
int BSurfaceData::GetVDimension() const { return m_vDimension; }
int BSurfaceData::GetUOrder() const { return m_uOrder; }
int BSurfaceData::GetVOrder() const { return m_vOrder; }
bool BSurfaceData::IsUPeriodic() const { return m_uPeriodic != 0; }
bool BSurfaceData::IsVPeriodic() const { return m_vPeriodic != 0; }
int BSurfaceData::GetUControlVerticesNumber() const { return m_uControlVerticesNumber; }
int BSurfaceData::GetVControlVerticesNumber() const { return m_vControlVerticesNumber; }
int BSurfaceData::GetNumberOfUKnots() const { return OM_vask_array_length(this, m_uKnotsAttId); }
int BSurfaceData::GetNumberOfVKnots() const { return OM_vask_array_length(this, m_vKnotsAttId); }
// This is the length of the flat array, four doubles to a pole, and not the number of poles: a 3
// by 2 net gives 24.
int BSurfaceData::GetNumberOfControlVertices() const { return OM_vask_array_length(this, m_controlVerticesAttId); }
double BSurfaceData::GetUKnot(int i) const { return OM_ask_real_elem(this, m_uKnotsAttId, i); }
double BSurfaceData::GetVKnot(int i) const { return OM_ask_real_elem(this, m_vKnotsAttId, i); }
// The index runs over single doubles. Coordinate c of pole (iu, iv) is at 4 * (iv * nu + iu) + c,
// with the weight at c = 3.
double BSurfaceData::GetControlVertexCoordinate(int i) const {
  return OM_ask_real_elem(this, m_controlVerticesAttId, i);
}

// Both Set methods come here when given null. The zero u dimension is what the Get methods test to
// recognise an empty object, so they return a null result after this.
void BSurfaceData::Reset() {
  OM__log(this);
  OM_set_int(this, m_uDimensionAttId, 0);
  OM_set_int(this, m_vDimensionAttId, 0);
  OM_set_int(this, m_uOrderAttId, 0);
  OM_set_int(this, m_vOrderAttId, 0);
  SetNumberOfUKnots(0);
  SetNumberOfVKnots(0);
  SetNumberOfControlVertices(0);
  OM_set_int(this, m_uControlVerticesNumberAttId, 0);
  OM_set_int(this, m_vControlVerticesNumberAttId, 0);
}

void BSurfaceData::SetBSurfData(BSURF_DATA* data) {
  if (!data) {
    Reset();
    return;
  }
  const int nu = data->num_poles_u, nv = data->num_poles_v;
  std::vector<double> poles(static_cast<size_t>(4 * nu * nv));
  for (int iv = 0; iv < nv; ++iv)
    for (int iu = 0; iu < nu; ++iu)
      for (int c = 0; c < 4; ++c)
        poles[static_cast<size_t>(4 * (iv * nu + iu) + c)] = data->poles[4 * (iu * nv + iv) + c];
  BSurfaceDataWrite(this, nu, nv, data->order_u, data->order_v, data->periodic_u, data->periodic_v, data->knots_u,
                    data->knots_v, poles);
}

// Builds a fresh record for the caller, undoing the transposition made in SetBSurfData. The result
// is null when the object is empty or the record could not be created.
void BSurfaceData::GetBSurfData(BSURF_DATA** out) {
  if (!out) return;
  *out = nullptr;
  if (m_uDimension == 0) return;
  const int nu = m_uDimension, nv = m_vDimension;
  BSURF_DATA* data = FFU_create_empty_BSURF_DATA(m_uOrder, m_vOrder, nu, nv, m_uPeriodic, m_vPeriodic);
  if (!data) return;
  for (int i = 0; i < nu + m_uOrder; ++i) data->knots_u[i] = GetUKnot(i);
  for (int i = 0; i < nv + m_vOrder; ++i) data->knots_v[i] = GetVKnot(i);
  const std::vector<double> poles = BSurfaceDataRead(this, m_controlVerticesAttId);
  for (int iv = 0; iv < nv; ++iv)
    for (int iu = 0; iu < nu; ++iu)
      for (int c = 0; c < 4; ++c)
        data->poles[4 * (iu * nv + iv) + c] = poles.at(static_cast<size_t>(4 * (iv * nu + iu) + c));
  // The evaluation setup comes last, once the knots and poles are in place, and the record is
  // handed out only after it.
  FFU_init_bsrf_for_evaluation(data);
  *out = data;
}

void BSurfaceData::SetBSplineSurface(ModlMath::BSplineSurface* surface) {
  if (!surface) {
    Reset();
    return;
  }
  const ModlMath::KnotVector& u = surface->getUKnotVector();
  const ModlMath::KnotVector& v = surface->getVKnotVector();
  const ModlMath::ControlPolyhedron& net = surface->getControlPolyhedron();
  const int nu = net.getUNumCp(), nv = net.getVNumCp();
  std::vector<double> ku, kv;
  // The math library speaks of degree where the stored form uses order, so the knot count is poles
  // plus degree plus one.
  for (int i = 0; i < nu + u.getDegree() + 1; ++i) ku.push_back(u.getKnot(i));
  for (int i = 0; i < nv + v.getDegree() + 1; ++i) kv.push_back(v.getKnot(i));
  const ModlMath::ControlPolyhedron::Grid h = net.getHomogeneousControlPoints();
  std::vector<double> poles;
  for (int iv = 0; iv < nv; ++iv)
    for (int iu = 0; iu < nu; ++iu) {
      const std::vector<double>& p = h[static_cast<size_t>(iv)][static_cast<size_t>(iu)];
      // The last component of a homogeneous point is its weight, and coordinates the point lacks
      // become zero. A planar (x, y, w) is stored as (x, y, 0, w), so each pole takes four doubles
      // whatever its dimension.
      for (int c = 0; c < 3; ++c) poles.push_back(c < static_cast<int>(p.size()) - 1 ? p[static_cast<size_t>(c)] : 0.0);
      poles.push_back(p.back());
    }
  // A periodicity of zero or more counts as periodic and a negative one as not, which agrees with
  // the values GetBSplineSurface passes when it rebuilds the knot vectors.
  BSurfaceDataWrite(this, nu, nv, u.getDegree() + 1, v.getDegree() + 1, u.getPeriodicity() >= 0 ? 1 : 0,
                    v.getPeriodicity() >= 0 ? 1 : 0, ku.data(), kv.data(), poles);
}

// Creates a new surface that the caller must delete. Periodicity is worked out again from the
// knots: a result of 0 from em0928_b becomes -1, not periodic, and 3 becomes 2.
void BSurfaceData::GetBSplineSurface(ModlMath::BSplineSurface** out) {
  if (!out) return;
  *out = nullptr;
  if (m_uDimension == 0) return;
  const int nu = m_uDimension, nv = m_vDimension;
  const std::vector<double> ku = BSurfaceDataRead(this, m_uKnotsAttId), kv = BSurfaceDataRead(this, m_vKnotsAttId);
  const std::vector<double> poles = BSurfaceDataRead(this, m_controlVerticesAttId);
  const int du = em0928_b(nu, m_uOrder, ku.data()), dv = em0928_b(nv, m_vOrder, kv.data());
  const ModlMath::KnotVector u(m_uOrder - 1, ku, du - 1), v(m_vOrder - 1, kv, dv - 1);
  bool rational = false;
  // The weights are compared with the first one, not with 1, because equal weights cancel and the
  // surface is then polynomial. The loop starts at pole 1 since pole 0 is the reference.
  for (int i = 1; i < nu * nv && !rational; ++i)
    rational = std::fabs(poles.at(static_cast<size_t>(4 * i + 3)) - poles.at(3)) > 1e-10;
  ModlMath::ControlPolyhedron::Grid points(static_cast<size_t>(nv), std::vector<std::vector<double>>(static_cast<size_t>(nu)));
  std::vector<std::vector<double>> weights;
  if (rational) weights.assign(static_cast<size_t>(nv), std::vector<double>(static_cast<size_t>(nu)));
  for (int iv = 0; iv < nv; ++iv)
    for (int iu = 0; iu < nu; ++iu) {
      const double* h = poles.data() + 4 * (iv * nu + iu);
      // Stored coordinates are multiplied by the weight, so they are divided by it in either case:
      // (4, 2, 0, 2) becomes the point (2, 1, 0). The weight grid stays empty unless the surface
      // is rational.
      points[static_cast<size_t>(iv)][static_cast<size_t>(iu)] = {h[0] / h[3], h[1] / h[3], h[2] / h[3]};
      if (rational) weights[static_cast<size_t>(iv)][static_cast<size_t>(iu)] = h[3];
    }
  *out = new ModlMath::BSplineSurface(u, v, ModlMath::ControlPolyhedron(points, weights));
}

}  // namespace Vorn::ModlSurface
