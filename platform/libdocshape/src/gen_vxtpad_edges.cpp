// One curve entity from a chain of kernel edges.

#include <vector>

#include "docshape/gen_vxtpad.h"
#include "ledger/ki.h"
#include "reckon/entity.h"

extern "C" {

// Turns the edges of a kernel list into one curve: each edge gets its own curve piece, and the
// pieces are joined within the given distance. One edge that fails gives up the whole chain.
int GEN_VXTPAD_curve_from_edges(int edge_list, double distance, tag_t* curve) {
  *curve = 0;
  int n = 0;
  if (KI_colist(edge_list, &n) != 0 || n < 1) return 1;
  std::vector<int> edges(n);
  if (KI_gttgli(edge_list, 1, n, edges.data()) != 0) return 1;
  std::vector<tag_t> pieces;
  const double tols[2] = {distance, 0.5};
  bool ok = true;
  for (int e : edges) {
    tag_t c = 0;
    if (kfp_kv_edge(e, tols, &c) != 0 || !c) {
      ok = false;
      break;
    }
    pieces.push_back(c);
  }
  if (ok) {
    int status = 1;
    const int count = static_cast<int>(pieces.size()), option = 0;
    bc_jnt_cvs(&count, pieces.data(), &option, &distance, curve, &status);
    if (status != 0) EVM_free_wb_curve(curve);
  }
  // The pieces are scratch and go on success and failure alike.
  for (tag_t& c : pieces) EVM_free_wb_curve(&c);
  return *curve ? 0 : 1;
}

}  // extern "C"
