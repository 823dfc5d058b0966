// Offset in faces, construction: every string projected onto the face sheet
// and offset by each of its distances through the platform's offset engine,
// its output kept with track records; kernel and side curves of projected
// curves; the offset of one point of a string.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "curvefab/aocs.h"
#include "curvefab/diagnostics.h"
#include "curvefabvx/ocf_engine.h"
#include "curves/offset/ocf/ocf_internal.h"
#include "document/update.h"
#include "featurebase/help_direction.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "numerics/vec3.h"
#include "vorn/OCF_feature_parms.h"
#include "vxengine/vx.h"
#include "vxengine/vx_offset_in_face.h"
#include "vxengine/vx_owners.h"
#include "vxplus/algorithm_version.h"
#include "vxplus/curve_chains.h"

namespace {

using ocf::Kernel;


// SP-curves of a kernel curve on a face's surface: the one to use (the
// longest non-degenerate from version 7500, made C1 from 8000).
int SideCurve(int curve, int face, double tolerance) {
  int surf = 0;
  Kernel(VX_FACE_ask_surf(face, &surf), "VX_FACE_ask_surf");
  VX_INTERVAL_s iv{};
  Kernel(VX_CURVE_ask_interval(curve, &iv), "VX_CURVE_ask_interval");
  int n = 0;
  Vorn::KernelArray<int> sp;
  Kernel(VX_CURVE_make_spcurves(curve, iv, surf, tolerance, &n, sp.out()), "VX_CURVE_make_spcurves");
  Vorn::ScratchEntities held;
  std::vector<int> curves;
  // The holder takes in the SP-curves at once, so that an error raised further down does not leave
  // them behind.
  for (int i = 0; i < n; ++i) curves.push_back(held.add(sp[i]));
  const int version = AlgorithmVersionGet();
  if (version >= 8000) {
    for (int& c : curves) {
      int s = 0, uv = 0;
      Kernel(VX_SPCURVE_ask(c, &s, &uv), "VX_SPCURVE_ask");
      const Vorn::ScratchEntity uv_held(uv);
      bool changed = false, ok = true;
      // A zero result keeps the SP-curve as it is. Otherwise a new one is built on the same
      // surface from the C1 curve and takes its place in the list, while the old one stays in the
      // holder and is deleted at the end.
      const int c1 = VXP_BCURVE_make_c1(uv, &changed, &ok);
      if (c1) {
        const Vorn::ScratchEntity c1_held(c1);
        int replaced = 0;
        Kernel(VX_SPCURVE_create(s, c1, &replaced), "VX_SPCURVE_create");
        held.add(replaced);
        c = replaced;
      }
    }
    // From version 8000 several curves are an error, so the choice by length below decides only
    // for versions 7500 to 7999. Older versions take the first curve.
    if (curves.size() > 1)
      ERROR_raise(__FILE__, __LINE__, OCF_ERR_spcurves, "ocf_create_make_spcurves returned more than one curve");
  }
  if (curves.empty()) return 0;
  int chosen = curves.front();
  if (version >= 7500) {
    // Starting below zero lets a degenerate curve, which counts as length 0, still be chosen when
    // there is nothing better. Lengths 0, 3 and 5 choose the third; equal lengths keep the earlier
    // one.
    double best = -1.0;
    for (int c : curves) {
      double length = 0.0;
      if (!VXP_CURVE_ask_is_degenerated(c, 0, 0.5 * tolerance)) {
        VX_INTERVAL_s ci{};
        Kernel(VX_CURVE_ask_interval(c, &ci), "VX_CURVE_ask_interval");
        Kernel(VX_CURVE_find_length(c, ci, &length), "VX_CURVE_find_length");
      }
      if (length > best) {
        best = length;
        chosen = c;
      }
    }
  }
  // Only the chosen one stays.
  std::vector<int> all = held.release();
  for (int c : all)
    if (c != chosen) ocf::DeleteGeometry(c);
  return chosen;
}

// From version 6000 an offset below half the tolerance or below 2e-8 becomes exactly zero. With a
// tolerance of 1e-5, 4e-6 gives 0 and 6e-6 is kept.
double SmallOffsetRule(double value, double tol_kernel) {
  if (AlgorithmVersionGet() < 6000) return value;
  return std::fabs(value) >= 0.5 * tol_kernel && std::fabs(value) >= 2e-8 ? value : 0.0;
}

// The sense of the feature's side arrow (the first help direction of its
// parameters): -1 turns every string's side; +1 without an arrow.
int ArrowSense(const OCF_appl_data_s* data) {
  Vorn::OCF_feature_parms* p = data && data->frec ? ocf::ParmsOf(data->frec) : nullptr;
  const Vorn::HELPDIR* arrow = p ? p->ask_direction_reference(0) : nullptr;
  return arrow && arrow->ask_sense() == -1 ? -1 : 1;
}

}  // namespace

extern "C" {

// Fills arrays parallel to product_curves: the kernel curve and, per side, the SP-curve on that
// side's face, with 0 where no face is given. On a failure the error code is returned before
// anything is published, and the curves made so far remain with the holder.
int OCF_create_kv_curve(int count, const tag_t* product_curves, int* const faces[2], double tolerance,
                        int** out_kernel_curves, int* const out_side_curves[2]) {
  *out_kernel_curves = nullptr;
  const double sp_tol = tolerance * ocf::ToKernel();
  Vorn::ScratchEntities made;
  std::vector<int> kernel(count, 0), side[2] = {std::vector<int>(count, 0), std::vector<int>(count, 0)};
  const int code = Vorn::Error::firewall(__FILE__, __LINE__, [&]() -> int {
    for (int i = 0; i < count; ++i) {
      kernel[i] = made.add(ocf::KernelCurveOf(product_curves[i]));
      UPDATE_log_entity_to_delete(product_curves[i]);
      if (faces[0] && faces[0][i]) side[0][i] = made.add(SideCurve(kernel[i], faces[0][i], sp_tol));
      if (faces[1] && faces[1][i]) {
        // When both sides have the same face they share one SP-curve, so the same tag stands in
        // both side arrays and must not be deleted twice.
        if (faces[0] && faces[1][i] == faces[0][i]) side[1][i] = side[0][i];
        else side[1][i] = made.add(SideCurve(kernel[i], faces[1][i], sp_tol));
      }
    }
    return 0;
  }, ocf::kPolicy);
  if (code != 0) return code;
  // Released only after the whole loop has succeeded; from here on the published arrays are the
  // record of these curves.
  made.release();
  auto publish = [&](const std::vector<int>& v) {
    // At least one element is allocated, so a count of zero still asks for a real block.
    auto* a = static_cast<int*>(SM_alloc((v.empty() ? 1 : v.size()) * sizeof(int)));
    if (!v.empty()) std::memcpy(a, v.data(), v.size() * sizeof(int));
    return a;
  };
  *out_kernel_curves = publish(kernel);
  if (out_side_curves[0]) *const_cast<int**>(&out_side_curves[0]) = nullptr;
  const_cast<int**>(out_side_curves)[0] = publish(side[0]);
  const_cast<int**>(out_side_curves)[1] = publish(side[1]);
  return 0;
}

// Makes sure of the sheet, then of the projection of a string, then offsets the string by its
// distances that need it. The return value is 0 or a failure code; when the run continues past
// failures, a later code replaces an earlier one.
int OCF_create_offcrv_on_surface(OCF_appl_data_s* data, bool continue_on_failure) {
  if (!data) return 0;
  if (!OCF_update_AOCS_options(data)) return OCF_ERR_options;
  const bool datum = data->face_data && OCF_is_datum_plane(data->face_data->face_collector, nullptr);
  const bool restrict_to_side = !data->cross_boundaries && !datum;
  const int trim = data->trim_method == 2;
  const int extend = data->extend_method != 0;
  const int spanning = datum ? 0 : data->spanning_option;
  // Read before version.Set below, since legacy_a depends on the version in force at entry while v
  // is the one mapped from the data.
  const int entry_version = AlgorithmVersionGet();
  const int legacy_a = data->algorithm_version >= 1 && entry_version < 8000;
  const int legacy_b = data->algorithm_version >= 1;
  const double tol_k = data->distance_tol * ocf::ToKernel();
  Vorn::VXPlus::AlgorithmVersion version;
  version.Set(MapOCFAlgorithmVersion(data->algorithm_version));
  const int v = AlgorithmVersionGet();
  bool faces_changed = false;
  if (!data->face_data) data->face_data = OCF_create_face_data();
  if (!data->face_data->sheet || data->face_data->sheet_state == 1) {
    // A sheet in state 1 is rebuilt and forces the strings to be projected again. A sheet that was
    // merely absent does not, because strings without a projection get one anyway.
    faces_changed = data->face_data->sheet_state == 1;
    if (const int code = OCF_create_sheet_body(data)) return code;
  }
  const int sense = ArrowSense(data);
  int run_code = 0;
  for (OCF_data_set_s* d : *data->data_sets) {
    if (continue_on_failure && d->state == 3) {
      if (!run_code) run_code = OCF_ERR_no_curves;
      continue;
    }
    const int side = sense == -1 ? -d->side : d->side;
    if (d->state == 2 || d->state == 3) continue;
    // Ends a failure in one of two ways: the code goes back to be returned at once, or, when
    // continuing, the string or result is put in state 3, the code is remembered and 0 lets the
    // loop go on.
    auto fail = [&](int code, int* state) {
      if (!continue_on_failure) return code;
      *state = 3;
      run_code = code;
      return 0;
    };
    int n = 0;
    Vorn::PoolArray<tag_t> curves;
    Vorn::PoolArray<bool> reversed;
    OCF_section_ask_output_entities(d->section, &n, curves.out(), reversed.out());
    if (n == 0) {
      if (const int code = fail(OCF_ERR_no_curves, &d->state)) return code;
      continue;
    }
    bool force = false;
    if (!d->projection || faces_changed || d->state == 1) {
      bool ok = false;
      if (ocf::ProjectString(data, d, false, &ok, nullptr) != 0) {
        if (const int c = fail(OCF_ERR_projection, &d->state)) return c;
        continue;
      }
      // Must be read before d->state is reset on the next step, or a string in state 1 would get a
      // new projection while its results stayed as they were.
      force = faces_changed || d->state == 1;
      d->state = 0;
    }
    OCF_projected_string_s* p = d->projection;
    for (OCF_result_curves_s* r : d->results) {
      // State 2 is left alone. Other results are computed again if the string was forced, if they
      // are in state 1 themselves, or if the run continues past failures.
      if (r->state == 2 || !(force || r->state == 1 || continue_on_failure)) continue;
      if (v >= 7500) OCF_clear_diagnostic_data(r, false);
      double value = r->distance * ocf::ToKernel() * r->direction;
      int side_flag = side != 1;
      // The engine gets the distance without its sign, and the sign moves into the side flag. With
      // side 1, distance 5 and direction -1 the value -5 becomes 5 and the flag goes from 0 to 1.
      // The second test catches a zero distance, where -0.0 is not below 0.0. A nonzero
      // offset_distance_type leaves the side unchanged.
      if (value < 0.0 || (std::fabs(value) <= 1e-10 && r->direction == -1)) {
        value = -value;
        if (data->offset_distance_type == 0) side_flag = !side_flag;
      }
      value = SmallOffsetRule(value, tol_k);
      // The old curves, tracks and transitions go before the new offset is tried, so a result that
      // fails afterwards is left empty. Clearing the pointer prevents a second free on the next
      // run.
      for (int c : r->curves) ocf::DeleteGeometry(c);
      r->curves.clear();
      ocf::FreeTracks(r->tracks);
      SM_free(r->transitions);
      r->transitions = nullptr;
      // Per projected curve the side used.
      const int want = side_flag ? 1 : 0;
      bool any = false;
      for (int i = 0; i < p->count; ++i) any = any || p->faces[want][i];
      if (!any && restrict_to_side) {
        if (const int c = fail(OCF_ERR_no_face_side, &r->state)) return c;
        continue;
      }
      std::vector<int> in_curves, in_sp, in_faces;
      for (int i = 0; i < p->count; ++i) {
        int s = want;
        // Without the restriction, a curve lacking a face on the wanted side uses the other side.
        // Curve, SP-curve and face are taken with the same s, so the three arrays stay matched by
        // index.
        if (!restrict_to_side && !p->faces[s][i]) s = 1 - s;
        in_curves.push_back(p->kernel_curves[i]);
        in_sp.push_back(p->side_curves[s][i]);
        in_faces.push_back(p->faces[s][i]);
      }
      int n_out = 0;
      int* out_curves = nullptr;
      int* out_sources = nullptr;
      OCF_face_array_s* out_faces = nullptr;
      csf::TransitionType* transitions = nullptr;
      csf::DiagnosticData diagnostics;
      int result = 0;
      try {
        result = OCF_CreateOffsetCurvesOnFace(
            data->face_data->sheet, p->count, in_curves.data(), in_sp.data(), in_faces.data(), 1, value, side_flag,
            restrict_to_side, data->offset_method, trim, extend, spanning, data->out_quintic_type == 1, tol_k,
            data->angle_tol, legacy_a, legacy_b, &n_out, &out_curves, &out_sources, &out_faces, &transitions,
            data->options, v >= 7500 ? &diagnostics : nullptr);
      } catch (Vorn::Error::Exception& e) {  // the engine's failure: severe codes go on, others end as a code
        e.addSite(__FILE__, __LINE__, 8);
        int code = e.askCode();
        if (OCF_is_severe_error(code ? code : run_code)) throw;
        e.report();
        e.endHandling(8);
        // An error without a code still fails the offset, with a code.
        result = code ? code : OCF_ERR_engine_no_code;
        run_code = result;
      }
      if (result == 0 && v >= 7500) OCF_add_diagnostic_data(r, &diagnostics);
      if (result != 0) {
        r->state = 3;
        if (!continue_on_failure) return result;
        run_code = result;
        continue;
      }
      // The engine's arrays are held until handed on, also when an error passes.
      const Vorn::PoolArray<int> held_curves(out_curves), held_sources(out_sources);
      const OCF_FaceArrays held_faces(out_faces, n_out);
      r->state = 0;
      r->needs_post = true;
      r->raw_saved = false;
      r->transitions = reinterpret_cast<int*>(transitions);
      int prev_group = -1;
      for (int k = 0; k < n_out; ++k) {
        int j = 0;
        for (int i = 0; i < p->count; ++i)
          if (p->kernel_curves[i] == out_sources[k]) {
            j = i;
            break;
          }
        // Neighbouring outputs from the same source curve share the first one's index. If
        // projected curves 0 and 1 come from one source and 2 from another, the groups are 0, 0
        // and 2.
        const int group = prev_group >= 0 && p->source_curves[prev_group] == p->source_curves[j] ? prev_group : j;
        std::vector<int> pieces{out_curves[k]};
        if ((v < 7500 && data->remove_self_intersection) || (v >= 7500 && ocf::Flag("OCF_slef_int_removal_old"))) {
          int np = 0;
          Vorn::KernelArray<int> split;
          Kernel(VXP_BCURVE_split_at_selfintersections(out_curves[k], ocf::DistanceTolMetres(), &np, split.out()),
                 "VXP_BCURVE_split_at_selfintersections");
          // Pieces replace the offset curve only when the split returned some; otherwise the curve
          // itself stays as the single piece.
          if (np > 0) {
            ocf::DeleteGeometry(out_curves[k]);
            pieces.assign(split.get(), split.get() + np);
          }
        }
        for (size_t q = 0; q < pieces.size(); ++q) {
          auto* t = new OCF_track_data_s;
          t->parent_curves[0] = p->source_curves[group];
          t->face_count = out_faces[k].count;
          if (t->face_count) {
            // The track needs its own copy, because the engine's face arrays belong to held_faces.
            t->faces = static_cast<int*>(SM_alloc(t->face_count * sizeof(int)));
            std::memcpy(t->faces, out_faces[k].faces, t->face_count * sizeof(int));
          }
          // Pieces of a group are numbered from 0 and the last one is marked -1, either at the end
          // of the output or when the next group starts. Three outputs of one group and one of
          // another give 0, 1, -1, 0; a group of one keeps 0.
          const bool continues = !r->tracks.empty() && group == prev_group;
          if (r->tracks.empty()) {
            t->piece = 0;
          } else if (continues) {
            t->piece = r->tracks.back()->piece + 1;
            if (k + 1 == n_out && q + 1 == pieces.size()) t->piece = -1;
          } else {
            t->piece = 0;
            if (r->tracks.back()->piece > 0) r->tracks.back()->piece = -1;
          }
          r->curves.push_back(pieces[q]);
          r->tracks.push_back(t);
          // Updated per piece, so that the second piece of a split curve already counts as
          // continuing its group.
          prev_group = group;
        }
      }
    }
  }
  OCF_post_process_results(data);
  OCF_log_result_diagnostics(data);
  return run_code;
}

// Offsets a single point: finds the string's side curve nearest to it and lets the engine offset
// from that place. It needs the projection made by the curve offset or an earlier step, and
// returns an error code without it.
int OCF_create_offpnt_on_surface(OCF_appl_data_s* data, OCF_data_set_s* data_set, Vorn::Math::Point3* point,
                                 double offset, Vorn::Math::Point3* out_point, Vorn::Math::Vector3* out_direction) {
  if (!OCF_update_AOCS_options(data)) return OCF_ERR_options;
  if (!data_set || !data_set->projection) return OCF_ERR_projection;
  Vorn::VXPlus::AlgorithmVersion version;
  // Set before SmallOffsetRule, which depends on the version, so that a tiny distance is treated
  // as it is for the curves.
  version.Set(MapOCFAlgorithmVersion(data->algorithm_version));
  const int sense = ArrowSense(data);
  int side_flag = (sense == -1 ? -data_set->side : data_set->side) != 1;
  double value = offset * ocf::ToKernel();
  if (value < 0.0) {
    value = -value;
    side_flag = !side_flag;
  }
  value = SmallOffsetRule(value, data->distance_tol * ocf::ToKernel());
  const OCF_projected_string_s* p = data_set->projection;
  std::vector<int> kernel, side, faces;
  for (int i = 0; i < p->count; ++i) {
    // A zero source_filter admits the whole string; otherwise only curves projected from that
    // source take part.
    if (data_set->source_filter && p->source_curves[i] != data_set->source_filter) continue;
    const int want = side_flag ? 1 : 0;
    const int s = p->faces[want][i] ? want : 1 - want;
    // Curves without an SP-curve are left out of the three lists together, so one index serves
    // them all.
    if (!p->side_curves[s][i]) continue;
    kernel.push_back(p->kernel_curves[i]);
    side.push_back(p->side_curves[s][i]);
    faces.push_back(p->faces[s][i]);
  }
  if (side.empty()) return 0;
  const VX_VECTOR_s q{point->x * ocf::ToKernel(), point->y * ocf::ToKernel(), point->z * ocf::ToKernel()};
  int found = 0;
  VX_range_1_r_s r{};
  Kernel(VX_GEOM_range_array_vector(static_cast<int>(side.size()), side.data(), &q, nullptr, &found, &r),
         "VX_GEOM_range_array_vector");
  if (found != VX_range_result_found_c) return OCF_ERR_no_curves;
  // The query names the nearest SP-curve by its tag; its position in side also gives the matching
  // kernel curve and face.
  const size_t k = std::find(side.begin(), side.end(), r.end.entity) - side.begin();
  if (k >= side.size()) return OCF_ERR_no_curves;
  double pt[3] = {q.x, q.y, q.z}, dir[3] = {0, 0, 0};
  int code = 0;
  try {
    code = OCF_CreateOffsetPointOnQuilt(data->face_data->sheet, kernel[k], side[k], r.end.parameters[0], faces[k],
                                        value, side_flag, 0, data->offset_method, data->distance_tol * ocf::ToKernel(),
                                        data->angle_tol, pt, dir, data->options);
  } catch (Vorn::Error::Exception& e) {  // the engine's failure, whatever its code, ends as that code
    e.addSite(__FILE__, __LINE__, 8);
    code = e.askCode() ? e.askCode() : OCF_ERR_engine_no_code;
    e.report();
    e.endHandling(8);
  }
  // The outputs are written only on success. The point is scaled back to part units, while the
  // direction is passed on unscaled.
  if (code != 0) return code;
  *out_point = Vorn::Math::Point3{pt[0] * ocf::ToPart(), pt[1] * ocf::ToPart(), pt[2] * ocf::ToPart()};
  *out_direction = Vorn::Math::Vector3{dir[0], dir[1], dir[2]};
  return 0;
}

}  // extern "C"
