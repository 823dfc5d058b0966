// Hermite patches of an evaluated mid surface, refined adaptively.

#include "sheets/midsurface/midsrf_patches.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "foundry/holders.h"
#include "foundry/memory.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"

namespace M = Vorn::Math;

namespace {

// A corner record at (u, v), scaled by the intervals.
void Corner(void* data, MIDSRF_evaluate_f evaluate, double u, double v, double du, double dv, double out[12]) {
  // The evaluator fills r by slot: the point at 0, the u derivative at 3, the v derivative at 6, a
  // normal at 9 (read in midsrf_h7104) and the mixed derivative at 15. The normal is not carried
  // into the corner record.
  double r[18] = {};
  double uv[2] = {u, v};
  evaluate(data, 19, uv, r);
  for (int k = 0; k < 3; ++k) {
    out[k] = r[k];
    // The patch runs over s and t from 0 to 1, so by the chain rule a derivative in u grows by du,
    // and the mixed one by du * dv. With du = 0.5 a u derivative of (2, 0, 0) is stored as (1, 0,
    // 0).
    out[3 + k] = r[3 + k] * du;
    out[6 + k] = r[6 + k] * dv;
    out[9 + k] = r[15 + k] * du * dv;
  }
}

// Intervals of 1 leave the derivatives unscaled. A grid node is shared by up to four cells of
// different widths, so its record cannot carry the scale of one of them; h7103 gets us and vs
// beside the nodes.
void Node(void* data, MIDSRF_evaluate_f evaluate, double u, double v, double out[12]) {
  Corner(data, evaluate, u, v, 1.0, 1.0, out);
}

}  // namespace

extern "C" {

// The starting grid is the box itself, a single cell: box holds low u, high u, low v, high v in
// that order. Both arrays come from SM_alloc and belong to the caller.
int midsrf_h7102(void*, MIDSRF_evaluate_f, const double box[4], int* nu, double** us, int* nv, double** vs) {
  *nu = *nv = 2;
  *us = static_cast<double*>(SM_alloc(2 * sizeof(double)));
  *vs = static_cast<double*>(SM_alloc(2 * sizeof(double)));
  (*us)[0] = box[0];
  (*us)[1] = box[1];
  (*vs)[0] = box[2];
  (*vs)[1] = box[3];
  return 1;
}

// Turns a fixed length of 1e-8 into parameter tolerances by measuring one patch laid over the
// whole box. A measure of zero, as for a box collapsed to a point, falls back to 1e-10 and avoids
// a division by zero.
void midsrf_h7109s(void* data, MIDSRF_evaluate_f evaluate, const double box[4], double* tol_u, double* tol_v) {
  const double du = std::max(box[1] - box[0], 1e-10), dv = std::max(box[3] - box[2], 1e-10);
  HPATCH patch{};
  // Corner order is v first, then u: low-low, low-high, high-low, high-high. midsrf_h7106 fills
  // its records in the same order, and the two must stay alike.
  const double at[4][2] = {{box[0], box[2]}, {box[0], box[3]}, {box[1], box[2]}, {box[1], box[3]}};
  for (int c = 0; c < 4; ++c) Corner(data, evaluate, at[c][0], at[c][1], du, dv, patch.corner[c]);
  double rows[4][4][3];
  h7109(1, 1, &patch.corner[0][0], rows);
  double lu = 0, lv = 0;
  // lu is the longest of the four rows, each taken as a chain of three chords. If lu * pxsfac[0]
  // comes to 100, tol_u is 1e-8 / 100 = 1e-10.
  for (int r = 0; r < 4; ++r) {
    double l = 0;
    for (int q = 0; q < 3; ++q) l += M::distance(rows[r][q], rows[r][q + 1]);
    lu = std::max(lu, l);
  }
  for (int r = 0; r < 3; ++r) {
    double l = 0;
    for (int q = 0; q < 4; ++q) l += M::distance(rows[r][q], rows[r + 1][q]);
    lv = std::max(lv, l);
  }
  *tol_u = lu > 0 ? 1e-8 / (lu * pxsfac[0]) : 1e-10;
  *tol_v = lv > 0 ? 1e-8 / (lv * pxsfac[0]) : 1e-10;
}

// Measures how far one cell's patch strays from the surface, in three groups: 0 for the inside, 1
// for the sides of constant u, 2 for the sides of constant v. midsrf_h7101 weighs the groups
// against each other to choose a decision.
void midsrf_h7104(void* data, MIDSRF_evaluate_f evaluate, int i, int j, int nu, const double* us, int nv,
                  const double* vs, const CORNR* cell, double pos_dev[3], double ang_dev[3]) {
  for (int g = 0; g < 3; ++g) pos_dev[g] = ang_dev[g] = 0.0;
  const double du = us[i + 1] - us[i], dv = vs[j + 1] - vs[j];
  // The cell's samples (group, s, t), the patch evaluated at all of them in
  // one call, then each against the surface.
  // At most 8 x 8 inner samples and 8 on each of the four sides.
  constexpr int kMostSamples = 64 + 4 * 8;
  int groups[kMostSamples];
  double ss[kMostSamples], ts[kMostSamples], patches[9 * kMostSamples];
  int count = 0;
  auto add = [&](int group, double s, double t) {
    groups[count] = group;
    ss[count] = s;
    ts[count++] = t;
  };
  // Samples sit at 1/9 to 8/9, so no corner is sampled; the corners are the nodes that the patch
  // is built from.
  for (int a = 1; a <= 8; ++a)
    for (int b = 1; b <= 8; ++b) add(0, a / 9.0, b / 9.0);
  for (double s : {0.0, 1.0}) {
    // A side shared by two cells is sampled as the low side of the further one. With nu = 3, cell
    // 0 skips s = 1 and cell 1, the last, takes both of its sides.
    if (s == 1.0 && i != nu - 2) continue;
    for (int b = 1; b <= 8; ++b) add(1, s, b / 9.0);
  }
  for (double t : {0.0, 1.0}) {
    if (t == 1.0 && j != nv - 2) continue;
    for (int a = 1; a <= 8; ++a) add(2, a / 9.0, t);
  }
  e8024(cell, ss, ts, &count, patches);
  // Per group the farthest sample (by squared distance) and the one whose
  // unit normals agree least (by their dot product); the distance and angle
  // are taken of those alone.
  double far2[3] = {0, 0, 0}, least[3] = {2, 2, 2};
  double at_least[3][6] = {};
  for (int k = 0; k < count; ++k) {
    const int group = groups[k];
    const double* patch = patches + 9 * k;
    double normal[3];
    // Each sample takes nine doubles of patches: the point, then the two derivatives, whose cross
    // product is the patch normal.
    M::cross(patch + 3, patch + 6, normal);
    double length = 0;
    VEC3_unitize(normal, EQ_ask_length_tolerance(), &length, normal);
    double r[18] = {};
    // Sample parameters map linearly onto the cell: with us[i] = 2, du = 3 and s = 3/9 the surface
    // is read at u = 3.
    double uv[2] = {us[i] + ss[k] * du, vs[j] + ts[k] * dv};
    evaluate(data, 7, uv, r);
    far2[group] = std::max(far2[group], M::distance2(r, patch));
    double agree = M::dot(r + 9, normal);
    // Opposed normals count as agreeing, so an agreement of -0.9 becomes 0.9. The normal is turned
    // as well, so that h061 later gets the pair that was compared.
    if (agree < 0) {
      M::scale(normal, -1.0, normal);
      agree = -agree;
    }
    if (agree < least[group]) {
      least[group] = agree;
      std::copy(r + 9, r + 12, at_least[group]);
      std::copy(normal, normal + 3, at_least[group] + 3);
    }
  }
  for (int g = 0; g < 3; ++g) {
    pos_dev[g] = std::sqrt(far2[g]);
    // Rounding can lift the product of two equal unit normals just over 1; the angle then stays 0.
    if (least[g] <= 1) ang_dev[g] = h061(at_least[g], at_least[g] + 3);
  }
}

// Builds the final patches cell by cell, u running fastest, so cell (i, j) is at j * cu + i.
// Corners are evaluated anew because their derivatives are scaled by each cell's own widths. The
// caller owns the returned array.
HPATCH* midsrf_h7106(void* data, MIDSRF_evaluate_f evaluate, int nu, const double* us, int nv, const double* vs) {
  const int cu = nu - 1, cv = nv - 1;
  Vorn::PoolArray<HPATCH> held;
  *held.out() = static_cast<HPATCH*>(SM_alloc(static_cast<size_t>(std::max(cu * cv, 1)) * sizeof(HPATCH)));
  HPATCH* patches = held.get();
  for (int j = 0; j < cv; ++j)
    for (int i = 0; i < cu; ++i) {
      const double du = std::max(us[i + 1] - us[i], 1e-10), dv = std::max(vs[j + 1] - vs[j], 1e-10);
      const double at[4][2] = {{us[i], vs[j]}, {us[i], vs[j + 1]}, {us[i + 1], vs[j]}, {us[i + 1], vs[j + 1]}};
      HPATCH& p = patches[j * cu + i];
      for (int c = 0; c < 4; ++c) Corner(data, evaluate, at[c][0], at[c][1], du, dv, p.corner[c]);
    }
  return held.release();
}

void midsrf_h7101(void* data, MIDSRF_evaluate_f evaluate, const double box[4], const double tol[2], int* status,
                  int* n_u, double** u_params, int* n_v, double** v_params, HPATCH** patches) {
  *status = 1;
  double tol_u = 0, tol_v = 0;
  midsrf_h7109s(data, evaluate, box, &tol_u, &tol_v);
  // The grid is held until it is handed out: an evaluator failure that
  // passes leaves nothing allocated.
  int nu = 0, nv = 0;
  Vorn::PoolArray<double> us, vs, nodes;
  Vorn::PoolArray<int> u_flags, v_flags;
  midsrf_h7102(data, evaluate, box, &nu, us.slot(), &nv, vs.slot());
  *u_flags.out() = static_cast<int*>(SM_alloc(sizeof(int)));
  *v_flags.out() = static_cast<int*>(SM_alloc(sizeof(int)));
  // Both flags of the single starting cell are set, so that the first round measures it.
  u_flags.get()[0] = v_flags.get()[0] = 1;
  *nodes.out() = static_cast<double*>(SM_calloc(static_cast<size_t>(12 * nu * nv), sizeof(double)));
  std::vector<double> old_us, old_vs;
  int r = 1;
  bool first = true;
  while (r == 1) {
    for (int j = 0; j < nv; ++j)
      for (int i = 0; i < nu; ++i) {
        const double u = us.get()[i], v = vs.get()[j];
        // A node is evaluated unless both its parameters were in the previous grid, compared
        // exactly. Going from us {0, 1} to {0, 0.5, 1} with vs {0, 1} evaluates just the two nodes
        // at u = 0.5; the other records must already stand at their new index.
        const bool fresh = first || std::find(old_us.begin(), old_us.end(), u) == old_us.end() ||
                           std::find(old_vs.begin(), old_vs.end(), v) == old_vs.end();
        if (fresh) Node(data, evaluate, u, v, nodes.get() + 12 * (j * nu + i));
      }
    first = false;
    // The grid is copied before h7105, which can change the arrays and their counts through the
    // slots.
    old_us.assign(us.get(), us.get() + nu);
    old_vs.assign(vs.get(), vs.get() + nv);
    const int cu = nu - 1, cv = nv - 1;
    std::vector<int> decisions(static_cast<size_t>(cu * cv), 0);
    std::vector<DEVSTT> deviations(static_cast<size_t>(cu * cv), DEVSTT{0, 0});
    for (int j = 0; j < cv; ++j)
      for (int i = 0; i < cu; ++i) {
        // A cell whose column and row are both unflagged keeps decision 0 and zero deviations.
        if (!u_flags.get()[i] && !v_flags.get()[j]) continue;
        CORNR cell{};
        h7103(i, j, nu, us.get(), vs.get(), nodes.get(), &cell);
        double pd[3], ad[3];
        midsrf_h7104(data, evaluate, i, j, nu, us.get(), nv, vs.get(), &cell, pd, ad);
        bool over[3];
        for (int g = 0; g < 3; ++g) over[g] = pd[g] > tol[0] || ad[g] > tol[1];
        int decision;
        // When the two side groups do not settle it, the larger position deviation does: 0.02
        // against 0.05 gives 2, and a tie gives 1. A cell within tolerance also ends up with 1 or
        // 2, so the decision alone does not say that it is over.
        if (over[0] && over[1] && over[2])
          decision = 0;
        else if (over[1] && !over[2])
          decision = 1;
        else if (over[2] && !over[1])
          decision = 2;
        else
          decision = pd[2] > pd[1] ? 2 : 1;
        const size_t k = static_cast<size_t>(j * cu + i);
        decisions[k] = decision;
        deviations[k] = DEVSTT{std::max({pd[0], pd[1], pd[2]}), std::max({ad[0], ad[1], ad[2]})};
      }
    std::vector<double> uw(static_cast<size_t>(cu), 0.5), vw(static_cast<size_t>(cv), 0.5);
    r = h7105(tol[0], tol[1], tol_u, tol_v, &nu, &nv, us.slot(), vs.slot(), uw.data(), vw.data(), u_flags.slot(),
              v_flags.slot(), decisions.data(), deviations.data(), nodes.slot());
  }
  if (r == 0 || r == 2 || r == 3) {
    // The patches are made while the holders still own us and vs, so a raise in here frees them.
    // The outputs other than the status are written once nothing more can fail.
    if (HPATCH* made = midsrf_h7106(data, evaluate, nu, us.get(), nv, vs.get())) {
      *status = r == 0 ? 1 : r == 2 ? 0 : 2;
      *n_u = nu - 1;
      *n_v = nv - 1;
      *u_params = us.release();
      *v_params = vs.release();
      *patches = made;
    }
  }
}

}  // extern "C"
