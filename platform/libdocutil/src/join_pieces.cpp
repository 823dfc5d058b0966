// Pieces of a chain for the join routines.

#include "join_pieces.h"

#include <cmath>

#include "numerics/vec3.h"
#include "reckon/bcurve_ops.h"

namespace docutil_join {
namespace {

// Turns the curves of a chain into owned, clamped B-curve data and closes the gaps between
// neighbours, ready for a polynomial join. Control runs from begin_polynomial_join through
// make_pieces to piece_of, and each finished curve goes into the caller's Pieces, whose destructor
// frees it. Joints are closed by rewriting end poles, which moves the curve's ends only because
// every piece was clamped first.
double* pole(BCURVE_DATA* d, int i) { return d->poles + 4 * i; }

void point_of(const BCURVE_DATA* d, int i, double p[3]) {
  const double* h = d->poles + 4 * i;
  // Poles are stored multiplied by their weight, so the stored (4, 6, 0, 2) is the point (2, 3,
  // 0); place_end multiplies by the same weight again.
  for (int c = 0; c < 3; ++c) p[c] = h[c] / h[3];
}

// Moves the end pole (last when at_end) of clamped data onto p.
void place_end(BCURVE_DATA* d, bool at_end, const double p[3]) {
  double* h = pole(d, at_end ? d->num_poles - 1 : 0);
  for (int c = 0; c < 3; ++c) h[c] = p[c] * h[3];
}

// Clamped at both ends: the end poles are the end points.
bool clamped(const BCURVE_DATA* d) {
  const int k = d->order, n = d->num_poles;
  if (d->periodic) return false;
  // Compares the first k knots with each other and the last k likewise: with k = 4 and n = 5,
  // knots 1 to 3 against knot 0 and knots 7 to 5 against knot 8.
  for (int i = 1; i < k; ++i)
    if (d->knots[i] != d->knots[0] || d->knots[n + k - 1 - i] != d->knots[n + k - 1]) return false;
  return true;
}

// Clamped data of the record, in chain direction; null when it cannot be made.
BCURVE_DATA* piece_of(const JOIN_CURVES_ENTRY* e) {
  if (!e || !e->record) return nullptr;
  int error = 0;
  BCURVE_DATA* d = em0960(e->record, e->sense < 0 ? -1 : 1, &error);
  if (!d || error) {
    ev0952(d);
    return nullptr;
  }
  double lim[2];
  if (evcrvp(e->record, lim) != 0) {
    ev0952(d);
    return nullptr;
  }
  const int k = d->order, n = d->num_poles;
  // A reversed record runs over the same range.
  const double lo = lim[0], hi = lim[1];
  const double tol = 1e-12 * std::max(1.0, std::fabs(hi - lo));
  const bool same_range = std::fabs(d->knots[k - 1] - lo) <= tol && std::fabs(d->knots[n] - hi) <= tol;
  if (same_range && clamped(d)) return d;
  BCURVE_DATA* c = em0941(d, lo, hi);
  ev0952(d);
  return c;
}

}  // namespace

Pieces::~Pieces() {
  for (BCURVE_DATA* d : m_data) ev0952(d);
}

void Pieces::replace(size_t i, BCURVE_DATA* data) {
  // The old data is freed first, so the new data must not be the pointer already held in this
  // slot.
  ev0952(m_data[i]);
  m_data[i] = data;
}

int make_pieces(const JOIN_CURVES_HEADER* header, double distance, Pieces* pieces) {
  if (!header || header->n_curves < 1 || !header->entries) return -1;
  const int n = header->n_curves;
  for (int i = 0; i < n; ++i) {
    BCURVE_DATA* d = piece_of(header->entries[i]);
    if (!d) return -1;
    // Stored at once, so that a later curve's failure leaves this one to be freed with pieces.
    pieces->data().push_back(d);
  }
  for (int k = 0; k + 1 < n; ++k) {
    BCURVE_DATA* a = pieces->data()[k];
    BCURVE_DATA* b = pieces->data()[k + 1];
    double end[3], start[3], middle[3];
    point_of(a, a->num_poles - 1, end);
    point_of(b, 0, start);
    if (Vorn::Math::distance(end, start) > distance) return -2;
    // Both ends move to the midpoint: ends at x = 1.0 and 1.2 both become 1.1. An inner piece is
    // moved at both of its ends, once per joint.
    for (int c = 0; c < 3; ++c) middle[c] = 0.5 * (end[c] + start[c]);
    place_end(a, true, middle);
    place_end(b, false, middle);
  }
  return 0;
}

bool polynomial_up_to(const Pieces& pieces, int order) {
  for (const BCURVE_DATA* d : pieces.data())
    if (!d->polynomial || d->order > order) return false;
  return true;
}

const BCURVE_DATA* single_bcurve(const JOIN_CURVES_HEADER* header) {
  if (!header || header->n_curves != 1 || !header->entries || !header->entries[0]) return nullptr;
  const OZ_CURVE_struct_s* r = header->entries[0]->record;
  return r && r->type == OZ_CURVE_BCURVE ? static_cast<const BCURVE_DATA*>(r->data) : nullptr;
}

BCURVE_DATA* answer(const BCURVE_DATA* data) { return BCEV_copy(data); }

bool begin_polynomial_join(const JOIN_CURVES_HEADER* header, const double* tolerances, int order, Pieces* pieces,
                           BCURVE_DATA** bcurve, int* status) {
  *bcurve = nullptr;
  *status = -1;
  if (!tolerances) return false;
  const BCURVE_DATA* single = single_bcurve(header);
  // Only the exact order ends here, with *bcurve still null; a single curve of lower order goes on
  // to be converted.
  if (single && single->polynomial && single->order == order) {
    *status = 0;
    return false;
  }
  if (const int made = make_pieces(header, tolerances[0], pieces)) {
    *status = made;
    return false;
  }
  return true;
}

}  // namespace docutil_join
