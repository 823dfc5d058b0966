#pragma once
// The pieces of a chain as the join routines work on them: clamped B-curve
// data in chain direction whose ends meet exactly at the joints.

#include <vector>

#include "docutil/join.h"
#include "reckon/bcurve.h"

namespace docutil_join {

// Owned B-curve data of the pieces, freed with them.
class Pieces {
 public:
  Pieces() = default;
  ~Pieces();
  Pieces(const Pieces&) = delete;
  Pieces& operator=(const Pieces&) = delete;

  std::vector<BCURVE_DATA*>& data() { return m_data; }
  const std::vector<BCURVE_DATA*>& data() const { return m_data; }
  // Replaces piece i (the old data is freed).
  void replace(size_t i, BCURVE_DATA* data);

 private:
  std::vector<BCURVE_DATA*> m_data;
};

// Fills pieces from the chain: each entry's curve over its range, reversed
// when its sense is -1, clamped, its ends moved onto the middle of each
// joint. Answers 0, -1 when a curve cannot be converted, or -2 when two
// consecutive ends are farther apart than the distance.
int make_pieces(const JOIN_CURVES_HEADER* header, double distance, Pieces* pieces);

// True when every piece is polynomial with order at most `order`.
bool polynomial_up_to(const Pieces& pieces, int order);

// The B-curve data of a single-curve chain's record when it already is a
// B-curve record (kind 9); null otherwise.
const BCURVE_DATA* single_bcurve(const JOIN_CURVES_HEADER* header);

// The start of a polynomial join of the order: *bcurve null and *status -1;
// status 0 for a single curve that already is a polynomial of the order;
// the pieces otherwise. False when the status is final.
bool begin_polynomial_join(const JOIN_CURVES_HEADER* header, const double* tolerances, int order, Pieces* pieces,
                           BCURVE_DATA** bcurve, int* status);

// Copies data into the pool: the routines' answer.
BCURVE_DATA* answer(const BCURVE_DATA* data);

}  // namespace docutil_join
