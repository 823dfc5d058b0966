// Intersection curves of sheets near a point.

#include <algorithm>
#include <vector>

#include "docshape/gen_vxtpad.h"
#include "docshape/sweep_curves.h"
#include "foundry/holders.h"
#include "numerics/scale.h"
#include "curve_samples/optcrv_closest.h"
#include "curve_samples/optcrv_trim.h"
#include "curve_samples/optcrv_utils_join.h"
#include "curve_samples/optcrv_utils_plane_cut.h"
#include "curve_samples/optcrv_utils_sections.h"
#include "curve_samples/optcrv_utils_sheet_cuts.h"
#include "reckon/facetops.h"
#include "shapes/curve_entities.h"
#include "curve_samples/geometry_utils/utils_internal.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

using namespace optcrv;
using namespace Vorn::Math;
using optcrv_utils::discard_curve;
using optcrv_utils::pool_copy;

namespace {

// Groups of GEN_VXTPAD__sort_curves: the counts, the group array and, once
// held, each group, freed at scope exit.
struct CutGroups {
  int n = 0;
  Vorn::PoolArray<int> counts;
  Vorn::PoolArray<tag_t*> groups;
  std::vector<Vorn::PoolArray<tag_t>> held;
  // Sorts the curves into groups, holding what the sort answered.
  int sort(int count, tag_t* curves, double gap) {
    const int code = GEN_VXTPAD__sort_curves(count, curves, gap, &n, counts.out(), groups.out());
    for (int g = 0; groups && g < n; ++g) held.emplace_back(groups[g]);
    return code;
  }
};

// Distance from the point to the curve through its closest point.
double cut_distance(const Point3& p, tag_t curve, double limit) {
  double t, closest[6];
  int status = 0;
  OPTCRV_ask_dist_pt_to_curve_tag(2, 0, limit, xyz(p), curve, 0, 0, 0, &t, closest, &status);
  if (status == -1 || status > 3) OPTCRV_RAISE("Called function OPTCRV_ask_dist_pt_to_curve_tag failed.");
  return distance(xyz(p), closest);
}

// The curve at index brought to the front: the order reversed when it is
// the last, else swapped forward entry by entry.
void cut_to_front(std::vector<tag_t>& v, int index) {
  const int n = static_cast<int>(v.size());
  if (index <= 0) return;
  if (index == n - 1) {
    std::reverse(v.data(), v.data() + n);  // pointers: no exported iterator comparison
    return;
  }
  for (int k = 0; index + k < n; ++k) std::swap(v[k], v[index + k]);
}

}  // namespace

extern "C" {

void OPTCRV_int_sheet_sheet_wrt_pt(int target, int tool, const Point3* point, const PLN3_s* plane, int joining,
                                   int copy, int option, const double* tols, double* distance, tag_t* curve,
                                   int* count, tag_t** array) {
  *curve = 0;
  *count = 0;
  *array = nullptr;
  *distance = -1.0;
  if (!target || !tool) OPTCRV_RAISE("Both sheets are needed.");
  if (option != 0) OPTCRV_RAISE("This option is not currently available.");
  Vorn::ScratchEntity body_copy;
  if (copy) {
    int partition = 0;
    if (Vorn::Error::KernelCode([&] { return VX_ENTITY_copy(target, body_copy.out()); }) != 0 ||
        Vorn::Error::KernelCode([&] { return VX_ENTITY_ask_partition(tool, &partition); }) != 0 ||
        Vorn::Error::KernelCode([&] { return VX_BODY_change_partition(body_copy.get(), partition); }) != 0)
      OPTCRV_RAISE("The called function VX_BODY_change_partition failed.");
    target = body_copy.get();
  }
  VX_BODY_imprint_body_o_s options = VX_BODY_imprint_body_o_m;
  VX_imprint_r_s imprint{0, nullptr, 0, nullptr};
  if (Vorn::Error::KernelCode([&] { return VX_BODY_imprint_body(target, tool, &options, &imprint); }) != 0)
    OPTCRV_RAISE("The call to VX_BODY_imprint_body failed.");
  CurveTags made;
  bool edge_failed = false;
  for (int i = 0; i < imprint.n_target_edges && !edge_failed; ++i) {
    tag_t c = 0;
    if (kfp_kv_edge(imprint.target_edges[i], tols, &c) != 0 || !c) edge_failed = true;
    else made.tags.push_back(c);
  }
  VX_imprint_r_f(&imprint);
  if (edge_failed) OPTCRV_RAISE("The conversion of an imprinted edge to wb curve failed.");
  if (made.tags.empty()) return;
  const double limit = 12.0 * tols[0];
  VORN_WITH_SITE({
    tag_t result = 0;
    if (made.tags.size() == 1) {
      *distance = cut_distance(*point, made.tags[0], limit);
      result = std::exchange(made.tags[0], 0u);
    } else {
      CutGroups groups;
      if (groups.sort(static_cast<int>(made.tags.size()), made.tags.data(), tols[2]) != 0)
        OPTCRV_RAISE("The component selection failed.");
      double best = 1e19;
      int group = -1, index = -1;
      for (int g = 0; g < groups.n && best >= tols[0]; ++g)
        for (int k = 0; k < groups.counts[g] && best >= tols[0]; ++k) {
          const double d = cut_distance(*point, groups.groups[g][k], limit);
          if (d < best) {
            best = d;
            group = g;
            index = k;
          }
        }
      if (group < 0) OPTCRV_RAISE("The component selection failed.");
      *distance = best;
      std::vector<tag_t> chosen(groups.groups[group], groups.groups[group] + groups.counts[group]);
      cut_to_front(chosen, index);
      // The chosen curves leave the clean-up list: the join consumes them.
      for (tag_t& t : made.tags)
        if (std::find(chosen.data(), chosen.data() + chosen.size(), t) != chosen.data() + chosen.size()) t = 0;
      int n_joined = 0;
      Vorn::PoolArray<tag_t> joined;
      OPTCRV_join_curves(static_cast<int>(chosen.size()), chosen.data(), joining, tols, &n_joined, joined.out());
      std::vector<tag_t> results(joined.get(), joined.get() + n_joined);
      if (n_joined > 1) {
        double nearest = 1e19;
        int at = 0;
        for (int k = 0; k < n_joined; ++k) {
          double t, closest[3], tangent[3], d;
          if (OPTCRV_ask_min_data_pt_to_curve(2, results[k], xyz(*point), &t, closest, tangent, &d) != 0)
            OPTCRV_RAISE("The call to OPTCRV_ask_min_data_pt_to_curve failed.");
          if (d < nearest) {
            nearest = d;
            at = k;
          }
        }
        cut_to_front(results, at);
      }
      for (size_t k = 1; k < results.size(); ++k) made.tags.push_back(results[k]);
      result = results.empty() ? 0u : results[0];
    }
    if (plane && result) {
      const double z[3] = {0.0, 0.0, 1.0};
      const double six[6] = {tols[0], tols[1], 4000 * tols[0], 5 * tols[0], 1.2 * tols[0], tols[0]};
      int n = 0, side = 0;
      double p[3], tangent[3], t;
      OPTCRV_int_curve_sec_plane(z, plane->normal, plane->origin, result, six, 2, &n, &side, p, tangent, &t);
      if (n > 0 && dot(tangent, plane->normal) > 0.0) CURVE_reverse(result);
    }
    *curve = result;
  });
}

int OPTCRV_int_sheet_with_trim_pl_wrt_pt(const Point3* point, const double x_direction[3], const double normal[3],
                                         const PLN3_s* plane, int joining, int sheet, const double* box,
                                         int trim_kind, const double limits[2], double margin, const double* tols,
                                         double* distance, tag_t* curve) {
  *distance = 1e19;
  *curve = 0;
  Vorn::ScratchEntity planar;
  const int failed = VORN_REPORT_AND_CONTINUE({
    double b[6];
    if (box) {
      std::copy(box, box + 6, b);
    } else {
      double kernel_to_part = 1.0, part_to_kernel = 1.0;
      pxsfac_read_kvwb(&kernel_to_part, &part_to_kernel);
      VX_BOX_s found;
      if (Vorn::Error::KernelCode([&] { return VX_TOPOL_find_box(sheet, &found); }) != 0)
        OPTCRV_RAISE("The call to VX_TOPOL_find_box failed.");
      std::copy(found.coord, found.coord + 6, b);
      FACETOPS_increase_box_3d(b, 20.0 * tols[0] * part_to_kernel);
    }
    OPTCRV_create_trim_kv_plane(xyz(*point), normal, x_direction, b, trim_kind, limits, margin, planar.out());
    int count = 0;
    tag_t* array = nullptr;
    OPTCRV_int_sheet_sheet_wrt_pt(planar.get(), sheet, point, plane, joining, 0, 0, tols, distance, curve, &count,
                                  &array);
  }) != 0;
  if (failed) EVM_free_wb_curve(curve);
  return failed;
}

void OPTCRV_pl_sheet_intsec_wrt_pt(int sheet, const Point3* origin, const Vector3* normal, const Point3* point,
                                   int end_mode, int method, int joining, const double* tols, double* distance,
                                   int* count, tag_t** curves) {
  *count = 0;
  *curves = nullptr;
  *distance = -1.0;
  if (!sheet) OPTCRV_RAISE("The sheet is not input.");
  const double d = tols[0], g = tols[2];
  int n = 0;
  Vorn::PoolArray<tag_t> section;
  OPTCRV_pl_sheet_intsec(sheet, xyz(*origin), xyz(*normal), method, 0, tols, &n, section.out());
  if (n == 0) return;
  auto measure = [&](tag_t c, bool ends) {
    if (!ends) return cut_distance(*point, c, 12.0 * d);
    double s[3], e[3];
    SWEEP_extract_end_pts(c, s, e);
    return std::min(Vorn::Math::distance(xyz(*point), s), Vorn::Math::distance(xyz(*point), e));
  };
  std::vector<tag_t> result;
  if (n == 1) {
    *distance = measure(section[0], end_mode != 0);
    result.push_back(section[0]);
  } else {
    CutGroups groups;
    groups.sort(n, section.get(), g);
    if (groups.n < 1) OPTCRV_RAISE("The component selection failed.");
    int chosen = -1, hits[2] = {-1, -1}, n_hits = 0;
    double best = 1e19;
    for (int c = 0; c < groups.n; ++c) {
      bool stop = false;
      for (int k = 0; k < groups.counts[c] && !stop; ++k) {
        const double dk = measure(groups.groups[c][k], end_mode != 0);
        if (end_mode) {
          if (dk < g) {
            chosen = c;
            best = dk;
            stop = true;
          }
          continue;
        }
        if (dk < best) {
          best = dk;
          chosen = c;
        }
        if (dk < d) {
          if (n_hits < 2) hits[n_hits++] = c;
          stop = true;
        }
      }
      if (end_mode && chosen >= 0) break;
    }
    if (!end_mode && n_hits == 2 && (chosen == hits[0] || chosen == hits[1])) {
      const int other = chosen == hits[0] ? hits[1] : hits[0];
      if (groups.counts[other] > groups.counts[chosen]) chosen = other;
    }
    if (chosen < 0) OPTCRV_RAISE("The component selection failed.");
    *distance = best;
    for (int c = 0; c < groups.n; ++c)
      for (int k = 0; k < groups.counts[c]; ++k) {
        if (c == chosen) result.push_back(groups.groups[c][k]);
        else discard_curve(groups.groups[c][k]);
      }
  }
  if (result.size() >= 2 && joining > 0) {
    int n_joined = 0;
    Vorn::PoolArray<tag_t> joined;
    OPTCRV_join_curves(static_cast<int>(result.size()), result.data(), joining, tols, &n_joined, joined.out());
    result.assign(joined.get(), joined.get() + n_joined);
  }
  if (result.size() >= 2) {
    std::vector<tag_t> kept;
    for (tag_t c : result) {
      Curve geometry(evcrvu(c));
      double lim[2] = {0, 0};
      EV_arclrepar_s repar{0, nullptr, nullptr, 0.0};
      const bool filled = geometry && evcrvp(geometry.get(), lim) == 0 &&
                          ev_fill_arclrepar(geometry.get(), lim[0], lim[1] - lim[0], &repar) == 0;
      const Vorn::PoolArray<double> params(repar.params), lengths(repar.lengths);
      if (!filled) OPTCRV_RAISE("Unexpected error filling in arc length structure for section curve");
      if (repar.total <= d) discard_curve(c);
      else kept.push_back(c);
    }
    result = kept;
  }
  if (result.size() >= 2) {
    double best = 1e19;
    int at = 0;
    for (size_t k = 0; k < result.size(); ++k) {
      const double dk = cut_distance(*point, result[k], 12.0 * d);
      if (dk < best) {
        best = dk;
        at = static_cast<int>(k);
      }
      if (dk < d) {
        at = static_cast<int>(k);
        break;
      }
    }
    std::swap(result[0], result[at]);
  }
  *count = static_cast<int>(result.size());
  *curves = pool_copy(result);
}

}  // extern "C"
