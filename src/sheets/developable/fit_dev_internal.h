#pragma once
// Shared pieces of the developable-sheet module: raising its failures and
// the guard of its entry points.

#include <vector>

#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "sheets/developable/fit_dev.h"
#include "sheets/developable/fit_dev_cd.h"
#include "numerics/scale.h"

// Raises the module's failure with its text.
#define FIT_DEV_RAISE(text) ERROR_raise(__FILE__, __LINE__, FIT_DEV_ERR, "%s", text)

namespace fit_dev {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRadToDeg = Vorn::Math::kDegreesPerRadian;
constexpr double kDegToRad = Vorn::Math::kRadiansPerDegree;

// Runs an entry point's body and answers its code, or 1 when anything was
// raised inside: every raised error (internal ones, foreign exceptions as
// severe errors) gets this site, is reported and ends here.
template <class Body>
int guarded(const char* source, int line, Body&& body) {
  int code = 1;
  const Vorn::Error::CatchPolicy everything{Vorn::Error::passes_nothing};
  Vorn::Error::firewall(source, line, [&] { code = Vorn::Error::kit_detail::run_body(body); }, everything);
  return code;
}

// A sheet faceted at the normal resolution in the work part; raises when
// the faceting fails.
tag_t facet_sheet(tag_t sheet);

// The facet data of one faceting, released (the facet body handed to the
// update for deletion, the arrays freed) at scope exit.
struct FacetData {
  tag_t body = 0;
  int n = 0;
  Vorn::Math::Point3* centroids = nullptr;
  Vorn::Math::Vector3* normals = nullptr;
  double* weights = nullptr;
  FacetData() = default;
  FacetData(const FacetData&) = delete;
  FacetData& operator=(const FacetData&) = delete;
  ~FacetData() { release(); }
  void release();
};

// The faces of an edge and the edges of a face as the kernel lists them;
// raise when the kernel fails.
std::vector<int> faces_of_edge(int edge);
std::vector<int> edges_of_face(int face);

// How a component's sheet is made, labelled and sewn in.
struct SheetOptions {
  bool sew = false;
  bool trim_first = false;  // cut the body at the attachment first (a rebuild)
  int kept_index = 0;       // the face label index kept by a rebuild; 0 issues one
  const FIT_DEV_boundary_of_cd_planar_comp_s* boundary = nullptr;  // a planar component's, when not kind 0
};

// The component's sheet from a kernel-unit copy of its geometry (or its
// boundary), its face and edge labels, and with sew the sewing into the
// cd's body. Raises on failure.
void build_label_sew(FIT_DEV_composite_developable_s* cd, FIT_DEV_composite_developable_branch_s* b,
                     FIT_DEV_composite_developable_comp_s* c, const SheetOptions& options, int* new_index);

// The part-form geometry of a cylinder (3) or cone (4) from its defining
// data: location, axis, radial reference, radii, semi-angle (degrees), axis
// length h and central angle (degrees); the handle at the uv-box centre.
void cyl_or_cone_geom(int type, const double location[3], const double axis[3], const double radial[3],
                      const double radii[2], double semi, double h, double central,
                      LSFIT_simple_developable_geom_s* geom);

// Whether a component's attachment arguments are refused: no cd, a parent
// face label index below 1, an edge label that is not negative, or the
// component's own face label index below 1 (an editor's; a new component
// passes none).
inline bool bad_attachment(const FIT_DEV_composite_developable_s* cd, int parent_index, int edge_label,
                           int index = 1) {
  return !cd || index < 1 || parent_index < 1 || edge_label >= 0;
}

// The orientation flag of a component's parent: the anchor's for component
// 0, else the previous component's.
inline bool parent_flag(const FIT_DEV_composite_developable_s* cd, int branch, int comp) {
  return comp == 0 ? cd->anchor.ref_ruling_orientation : cd->branches[branch]->comps[comp - 1].ref_ruling_orientation;
}

// A fold beyond the angle tolerance clears the cd's and the branch's
// all-tangent flag, a negative one their no-negative-fold flag.
inline void note_fold(FIT_DEV_composite_developable_s* cd, FIT_DEV_composite_developable_branch_s* b, double fold) {
  if (fold > cd->tols[1] || fold < -cd->tols[1]) b->all_tangent = cd->all_tangent = 0;
  if (fold < -cd->tols[1]) b->no_negative_fold = cd->no_negative_fold = 0;
}

// A cylinder (3) or cone (4) component defined on its parent's attachment
// edge from the edge's reference ruling: its orientation, side, fold, ends,
// radii (a cylinder's twice) and part-form geometry, and the cd's and
// branch's fold flags. Raises when the defining data cannot be computed.
void shape_cyl_or_cone(FIT_DEV_composite_developable_s* cd, FIT_DEV_composite_developable_branch_s* b,
                       FIT_DEV_composite_developable_comp_s* c, int type, tag_t edge, tag_t parent, int convexity,
                       const Vorn::Math::Vector3& ruling, double fold, const Vorn::Math::Point3 ends[2],
                       const double radii[2], double central);

}  // namespace fit_dev

#define FIT_DEV_GUARDED(...) ::fit_dev::guarded(__FILE__, __LINE__, [&]() __VA_ARGS__)
