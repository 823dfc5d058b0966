// The text engine on faces: the up direction of characters placed on faces,
// and the characters' curves projected onto the faces along their normals.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "document/update.h"
#include "docutil/px_sections.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_entity.h"
#include "reckon/bcurve_ops.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "shapes/bcurve_general.h"
#include "shapes/ttg.h"
#include "ttg_internal.h"
#include "vxengine/vx.h"
#include "vxengine/vx_imprint_curves.h"
#include "vxengine/vx_owners.h"

namespace {

// Finds face normals for placing characters and replaces the characters' curves by their normal
// projections onto the faces. TTG_PL_project_characters runs each curve through ProjectCurve,
// optionally joins the pieces that meet, and swaps the results into the client only after the
// curves of every character exist. The replaced curves collect in the engine record's masters list
// until TTG_delete_master_curves logs them for deletion. Lengths go to the kernel multiplied by
// pxsfac[0], and failures are raised as errors instead of returned.
constexpr const char* kTtgFacesSource = "ttg_faces";

[[noreturn]] void TtgFacesFail(const char* what) { ERROR_raise(kTtgFacesSource, __LINE__, TTG_ERR_glyph, "%s", what); }

template <class Call>
void TtgFacesKernel(Call&& kernel_call, const char* call) {
  // A kernel error the host's handler raises comes back as its number here.
  const int code = Vorn::Error::KernelCode(std::forward<Call>(kernel_call));
  if (code != 0) ERROR_raise(kTtgFacesSource, __LINE__, TTG_ERR_glyph, "%s failed (kernel error %d)", call, code);
}

// Hands the face tags on unchanged as the kernel's entity numbers. A null or empty list is refused
// here, so the callers can use the result without a check.
std::vector<int> KernelFaces(int num_faces, const tag_t* faces) {
  if (num_faces < 1 || !faces) TtgFacesFail("no faces to place the text on");
  return std::vector<int>(faces, faces + num_faces);
}

// A projected piece of one curve: its data, and where it starts and ends
// along the source curve.
struct TtgPiece {
  Vorn::BCurveData data;
  double from = 0.0, to = 0.0;
};


// Poles are homogeneous, so the weight has to be divided out: (2, 4, 6, 2) is the point (1, 2, 3).
// Taking the first and last pole as the ends relies on a curve that starts and ends on its poles.
void EndsOf(const BCURVE_DATA* data, double start[3], double end[3]) {
  const double* a = data->poles;
  const double* b = data->poles + 4 * (data->num_poles - 1);
  for (int k = 0; k < 3; ++k) start[k] = a[k] / a[3], end[k] = b[k] / b[3];
}

// The pieces of one curve entity projected onto the sheet, in the curve's
// direction and order.
std::vector<TtgPiece> ProjectCurve(int sheet, tag_t curve, double tolerance) {
  std::vector<TtgPiece> pieces;
  const Vorn::BCurveData source(bc_jnt_1(curve));
  if (!source) TtgFacesFail("a curve of the text cannot be read");
  // The record takes over the data it is made from, hence the copy: source is still needed for the
  // kernel curve below and frees its own data.
  const Vorn::CurveRecord record(ev09p1(BCEV_copy(source.get())));
  double limits[2];
  if (!record || evcrvp(record.get(), limits) != 0) TtgFacesFail("a curve of the text cannot be read");
  const Vorn::ScratchEntity kernel(static_cast<int>(BC_generate_eid(nullptr, source.get(), 0)));
  if (!kernel) TtgFacesFail("a curve of the text cannot be made a kernel curve");
  const int curves[1] = {kernel.get()};
  int n = 0;
  Vorn::KernelArray<int> edges;
  // The imprint changes the sheet itself, adding edges to it, and those edges are the projection.
  // The tolerance is a length and is scaled to kernel units like the coordinates.
  TtgFacesKernel(
      [&] { return VX_BODY_imprint_curves_normal(sheet, 1, curves, tolerance * pxsfac[0], &n, edges.out()); },
      "VX_BODY_imprint_curves_normal");
  for (int i = 0; i < n; ++i) {
    const Vorn::CurveRecord edge(pxtccu_new(edges[i], nullptr, nullptr, 0));
    int error = 0;
    TtgPiece piece;
    piece.data.reset(edge ? em0960(edge.get(), 1, &error) : nullptr);
    if (!piece.data || error != 0) TtgFacesFail("a projected curve of the text cannot be read");
    double s[3], e[3];
    EndsOf(piece.data.get(), s, e);
    // Measures both ends of the piece by their closest parameter on the source curve, which gives
    // the direction test and the sort below a common scale.
    if (EVC_ask_closest_point(record.get(), s, 0, &piece.from, nullptr) != 0 ||
        EVC_ask_closest_point(record.get(), e, 0, &piece.to, nullptr) != 0)
      TtgFacesFail("a curve of the text cannot be read");
    // Edges come back in either direction. A piece running from 0.8 to 0.3 on the source is
    // reversed, and its bounds become 0.3 to 0.8.
    if (piece.from > piece.to) {
      bc_rev_dir(piece.data.get());
      std::swap(piece.from, piece.to);
    }
    pieces.push_back(std::move(piece));
  }
  // The joining loop compares only neighbours, so pieces have to follow the source curve; the
  // order of the kernel's edge array is not relied on.
  std::sort(pieces.begin(), pieces.end(), [](const TtgPiece& a, const TtgPiece& b) { return a.from < b.from; });
  return pieces;
}

tag_t NewSpline(const BCURVE_DATA* data) {
  const tag_t curve = SPLINE__create(0, data);
  if (!curve) TtgFacesFail("a projected curve of the text cannot be made");
  return curve;
}

}  // namespace

namespace ttg {

// Writes the unit normal of the faces at their closest point to the given model point. It raises
// an error when no face is found or the normal vanishes there.
void FaceNormalAt(int num_faces, const tag_t* faces, const double point[3], double normal[3]) {
  const std::vector<int> kernel_faces = KernelFaces(num_faces, faces);
  // The range search works in kernel units, so the point is scaled; the normal that comes back is
  // a direction and needs no scaling back.
  const VX_VECTOR_s at{point[0] * pxsfac[0], point[1] * pxsfac[0], point[2] * pxsfac[0]};
  int result = 0;
  VX_range_1_r_s range{};
  TtgFacesKernel(
      [&] {
        return VX_TOPOL_range_array_vector(static_cast<int>(kernel_faces.size()), kernel_faces.data(), &at, nullptr,
                                           &result, &range);
      },
      "VX_TOPOL_range_array_vector");
  if (result != VX_range_result_found_c || !range.end.entity) TtgFacesFail("no face comes near a character");
  int surface = 0;
  logical along = true;
  TtgFacesKernel([&] { return VX_FACE_ask_oriented_surf(range.end.entity, &surface, &along); },
                 "VX_FACE_ask_oriented_surf");
  // With both derivative orders 0 the evaluation yields just the position, so one vector is enough
  // room.
  VX_VECTOR_s derivatives[1], n{};
  TtgFacesKernel(
      [&] {
        return VX_SURF_eval_with_normal(surface, VX_UV_s{range.end.parameters[0], range.end.parameters[1]}, 0, 0, false,
                                        derivatives, &n);
      },
      "VX_SURF_eval_with_normal");
  const double v[3] = {n.x, n.y, n.z};
  if (!Vorn::Math::unit(v, 1e-12, normal)) TtgFacesFail("a face has no normal under a character");
  // The surface normal can oppose the face's own; the flag tells, and the sign is turned so that
  // the result is the face normal.
  if (!along)
    for (int k = 0; k < 3; ++k) normal[k] = -normal[k];
}

}  // namespace ttg

extern "C" {

void TTG_PL_project_characters(int num_faces, const tag_t* faces, const double tolerances[2],
                               const TTG_PL_char_placement_t* placements, TTG_client_data_t* client, logical join) {
  if (!client) TtgFacesFail("no client record");
  // Placements are used here only to check that their count matches the characters. The curves
  // must already lie at their placed positions, as TTG_update_the_text_on_placements leaves them.
  if (!placements || placements->count != client->num_chars) TtgFacesFail("no placement for every character");
  const std::vector<int> kernel_faces = KernelFaces(num_faces, faces);
  const double tol = tolerances && tolerances[0] > 0.0 ? tolerances[0] : 1e-6;
  Vorn::ScratchEntity sheet;
  TtgFacesKernel(
      [&] { return VX_FACE_make_sheet_body(static_cast<int>(kernel_faces.size()), kernel_faces.data(), sheet.out()); },
      "VX_FACE_make_sheet_body");
  // The new curves of every character, made before any list changes: a
  // failure drops them and leaves the characters as they were.
  struct Made {
    std::vector<std::vector<tag_t>> curves;
    std::vector<std::vector<int>> loops;
    bool kept = false;
    // Runs on every way out, including a raised error, and logs the new splines for deletion
    // unless kept was set.
    ~Made() {
      if (kept) return;
      for (const auto& c : curves)
        for (tag_t t : c) UPDATE_log_entity_to_delete(t);
    }
  } made;
  made.curves.resize(static_cast<size_t>(client->num_chars));
  made.loops.resize(static_cast<size_t>(client->num_chars));
  for (int i = 0; i < client->num_chars; ++i) {
    const TTG_character_t& c = client->chars[i];
    std::vector<tag_t>& curves = made.curves[static_cast<size_t>(i)];
    std::vector<int>& loops = made.loops[static_cast<size_t>(i)];
    // The pieces of each curve in order, with their loops.
    std::vector<TtgPiece> pieces;
    std::vector<int> piece_loops;
    for (int j = 0; j < c.num_curves; ++j) {
      // Each curve onto a sheet of its own: the normal projection onto faces
      // already split by other imprints can fail where they meet.
      Vorn::ScratchEntity sheet;
      TtgFacesKernel(
          [&] {
            return VX_FACE_make_sheet_body(static_cast<int>(kernel_faces.size()), kernel_faces.data(), sheet.out());
          },
          "VX_FACE_make_sheet_body");
      // Appending curve after curve keeps pieces in the character's drawing order, which lets a
      // run continue from one source curve into the next.
      for (TtgPiece& p : ProjectCurve(sheet.get(), c.curves[j], tol)) {
        pieces.push_back(std::move(p));
        // Without loop numbers all pieces of the character count as loop 0, so only gaps can split
        // a run.
        piece_loops.push_back(c.curve_loops ? c.curve_loops[j] : 0);
      }
    }
    size_t k = 0;
    while (k < pieces.size()) {
      size_t end = k + 1;
      // Without join, end stays at k + 1 and each piece becomes a spline of its own.
      if (join) {
        // A run of pieces of one loop, each starting where the previous ends.
        while (end < pieces.size() && piece_loops[end] == piece_loops[k]) {
          double a[3], b[3], s[3], e[3];
          EndsOf(pieces[end - 1].data.get(), a, b);
          EndsOf(pieces[end].data.get(), s, e);
          // Only the end of one piece and the start of the next are compared. The last piece of a
          // closed loop is not tested against the first.
          if (Vorn::Math::distance(b, s) > tol) break;
          ++end;
        }
      }
      if (end - k == 1) {
        curves.push_back(NewSpline(pieces[k].data.get()));
      } else {
        std::vector<BCURVE_DATA*> run;
        for (size_t r = k; r < end; ++r) run.push_back(pieces[r].data.get());
        // Each piece takes an equal share of the parameter, as in the
        // engine's own joins.
        std::vector<double> joints;
        // Three pieces end at 1/3, 2/3 and 1 of the joined parameter range.
        for (size_t r = 1; r <= run.size(); ++r) joints.push_back(static_cast<double>(r) / run.size());
        int status = 0;
        const Vorn::BCurveData joined(bc_jnt_2(static_cast<int>(run.size()), run.data(), tol, joints.data(), &status));
        if (!joined || status != 0) TtgFacesFail("the projected curves of a character cannot be joined");
        curves.push_back(NewSpline(joined.get()));
      }
      // One loop number for each new curve, so curves and loops stay the same length for the
      // copies below.
      loops.push_back(piece_loops[k]);
      k = end;
    }
  }
  // Every character takes its projected curves; the curves they replace wait.
  TTG_engine_data_s* engine = client->engine ? client->engine : (client->engine = new TTG_engine_data_s);
  for (int i = 0; i < client->num_chars; ++i) {
    TTG_character_t* c = &client->chars[i];
    // The old tags must be saved before the arrays holding them are freed; otherwise the replaced
    // curves could no longer be found for deletion.
    engine->masters.insert(engine->masters.end(), c->curves, c->curves + c->num_curves);
    SM_free(c->curves);
    SM_free(c->curve_loops);
    c->curves = nullptr;
    c->curve_loops = nullptr;
    c->num_curves = 0;
    const std::vector<tag_t>& curves = made.curves[static_cast<size_t>(i)];
    const std::vector<int>& loops = made.loops[static_cast<size_t>(i)];
    // A character without projected curves, such as a space, keeps null lists and a count of 0.
    if (curves.empty()) continue;
    c->num_curves = static_cast<int>(curves.size());
    c->curves = static_cast<tag_t*>(SM_alloc(curves.size() * sizeof(tag_t)));
    c->curve_loops = static_cast<int*>(SM_alloc(loops.size() * sizeof(int)));
    std::memcpy(c->curves, curves.data(), curves.size() * sizeof(tag_t));
    std::memcpy(c->curve_loops, loops.data(), loops.size() * sizeof(int));
  }
  // From here the characters' lists hold the new tags, so the destructor must leave the splines
  // alone.
  made.kept = true;
  // The engine's cubic poles no longer describe the curves.
  engine->poles.clear();
}

// Call it before TTG_free_segments, which deletes the engine record and with it the only list of
// these curves. A second call finds the list empty and does nothing.
void TTG_delete_master_curves(TTG_client_data_t* client) {
  if (!client || !client->engine) return;
  for (tag_t t : client->engine->masters) UPDATE_log_entity_to_delete(t);
  client->engine->masters.clear();
}

}  // extern "C"
