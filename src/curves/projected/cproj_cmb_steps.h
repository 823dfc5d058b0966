// Private to the combined projection units: their records, owners and steps.
#pragma once

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <utility>
#include <vector>
#include "curves/derived/remove_parms/remove_parms.h"
#include "curves/projected/cproj_cmb.h"
#include "curves/projected/cproj_cmb_internal.h"
#include "docshape/sweep_scribe.h"
#include "docshape/gen_vxtpad_order.h"
#include "docshape/mod_ui_maps.h"
#include "docshape/section.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/sketch.h"
#include "document/update.h"
#include "docutil/crvanl_record.h"
#include "docutil/curve_entity.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/profile.h"
#include "featurebase/track_label.h"
#include "foundry/containers.h"
#include "foundry/error_kit.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/owned.h"
#include "ledger/ki.h"
#include "ledger/ki_options.h"
#include "ledger/ki_sweep.h"
#include "numerics/layouts.h"
#include "numerics/line_nearest.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_ops.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "reckon/exact_cproj.h"
#include "reckon/law_fit.h"
#include "reckon/rebuild.h"
#include "reckon/reint.h"
#include "shapes/curve_entities.h"
#include "vorn/CPROJ_CMB_feature_parms.h"
#include "vxengine/vx.h"
#include "vxengine/vx_imprint.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_wire.h"

namespace cproj_cmb_steps {

using Vorn::FEATURE_RECORD;
using Vorn::TRACK_label_table;
using Vorn::TRACK_target_entity;

constexpr const char* kCmbSource = "cproj_cmb";

constexpr double kCmbTinySquared = 1e-20;

constexpr int kCmbKernelBase = 820000;

constexpr int kCmbSweepOption = 7;

constexpr int kCmbEdgeType = 70, kCmbEdgeSubtype = 3;

constexpr int kCmbLabelling = 0x10000;  // algorithm version bit: outputs labelled by origin

// Ordered maps of the labelling run; the comparator of this file keeps
// their code to the library.
struct CmbLess {
  template <class T>
  bool operator()(const T& a, const T& b) const {
    return a < b;
  }
  bool operator()(const std::pair<tag_t, tag_t>& a, const std::pair<tag_t, tag_t>& b) const {
    return a.first != b.first ? a.first < b.first : a.second < b.second;
  }
};

template <class K, class V>
using CmbMap = std::map<K, V, CmbLess, Vorn::Memory::SMAlloc<std::pair<const K, V>>>;

// Where the pieces of a labelled run came from: wire edge -> input curve,
// swept face -> wire edge, intersection edge -> the two input curves, output
// curve -> intersection edge. A key met again keeps its first value.
struct CmbOrigins {
  bool on = false;
  CmbMap<int, tag_t> wire_input;
  CmbMap<int, int> face_wire;
  CmbMap<int, std::pair<tag_t, tag_t>> edge_inputs;
  CmbMap<tag_t, int> curve_edge;
};

using CmbTableHolder = Vorn::Owned<OM_object_t, OM_delete_object>;

// Set when the exact path made the last result; part conversion reads it.
inline bool g_cproj_cmb_exact_result = false;

struct CmbStrings {
  int n1 = 0, n2 = 0;
  Vorn::PoolArray<tag_t> curves1, curves2;
  explicit CmbStrings(const CMP_RT_s* rt) {
    CMP_RT_ask_curves(rt, 0, 0, &n1, curves1.out());
    CMP_RT_ask_curves(rt, 1, 0, &n2, curves2.out());
  }
};

// The refit mode of the run, back to none on every exit.
struct CmbRefitScope {
  CmbRefitScope(const int ints[3], double tolerance) {
    const double reals[2] = {tolerance, 0.0};
    kfp_crv_reint_set(ints, reals);
  }
  ~CmbRefitScope() {
    const int none[3] = {0, 0, 0};
    const double zero[2] = {0.0, 0.0};
    kfp_crv_reint_set(none, zero);
  }
  CmbRefitScope(const CmbRefitScope&) = delete;
  CmbRefitScope& operator=(const CmbRefitScope&) = delete;
};

// Kernel-interface option 7 off during a sweep and restored at scope exit,
// also when the sweep raises (the error then goes on).
struct CmbSweepOptionScope {
  int saved = 0;
  bool held = false;
  CmbSweepOptionScope() {
    held = KI_ouintp(kCmbSweepOption, &saved) == 0;
    KI_seintp(kCmbSweepOption, 0, 0.0);
  }
  ~CmbSweepOptionScope() {
    if (held) KI_seintp(kCmbSweepOption, saved, 0.0);
  }
  CmbSweepOptionScope(const CmbSweepOptionScope&) = delete;
  CmbSweepOptionScope& operator=(const CmbSweepOptionScope&) = delete;
};

// The kernel work of one general computation: bodies and lists, deleted at
// scope exit on every path.
struct CmbKernelWork {
  Vorn::ScratchEntity wires[2], sheets[2];
  std::vector<int> lists;
  CmbKernelWork() = default;
  CmbKernelWork(const CmbKernelWork&) = delete;
  CmbKernelWork& operator=(const CmbKernelWork&) = delete;
  ~CmbKernelWork() {
    for (int list : lists) KI_delist(list);
  }
  void hold(int list) {
    if (list) lists.push_back(list);
  }
};

// Curves made by a computation that fails: logged for deletion unless kept.
struct CmbMadeCurves {
  std::vector<tag_t> curves;
  bool kept = false;
  CmbMadeCurves() = default;
  CmbMadeCurves(const CmbMadeCurves&) = delete;
  CmbMadeCurves& operator=(const CmbMadeCurves&) = delete;
  ~CmbMadeCurves() {
    if (kept) return;
    for (tag_t c : curves)
      if (c && RM_is_entity(c)) UPDATE_log_entity_to_delete(c);
  }
};

// A kernel failure with no code of its own.
int cproj_cmb_kernel_code(int code);
// The tags of a kernel tag list.
std::vector<int> cproj_cmb_list_to_array(int list);
// Centre and diagonal of the box of a curve's poles (part units); false
// when the curve has no B-curve form.
bool cproj_cmb_curve_box(tag_t curve, double centre[3], double* diagonal);
// Size of a pair of curves for the sweeps: M = 2 (larger diagonal) + the
// larger distance of the two centres from where their projection lines
// pass each other; d1 (d2) is reversed when that place lies behind curve a
// (b). Answers M, 0 when the curves have no box.
double cproj_cmb_pair_extent(tag_t a, double d1[3], tag_t b, double d2[3]);
// The exact projection of one curve of each string: a new curve entity,
// or 0 when it yields nothing.
tag_t cproj_cmb_exact(tag_t a, tag_t b, double tolerance, const double d1[3], const double d2[3]);
// First derivative at the middle of the curve's range; false when unread.
bool cproj_cmb_middle_derivative(tag_t curve, double out[3]);
// Reverses the curve when its middle derivative points against the given one.
void cproj_cmb_keep_direction(tag_t curve, const double before[3]);
void cproj_cmb_remove_label(TRACK_label_table* table, tag_t curve);
void cproj_cmb_add_label(TRACK_label_table* table, tag_t curve, tag_t input1, tag_t input2, int index);
void cproj_cmb_link(tag_t curve, tag_t eid);
// The old curve keeps its tag and takes the new curve's geometry (kept in
// its former direction from version 2 on); false when it cannot.
bool cproj_cmb_take_over(const CPROJ_CMB_data_s* d, tag_t old, tag_t made, const double* before);
// The new curves take over the feature's previous outputs in order: old
// tags stay with the new geometry; old curves without successor go (670417
// when another object still uses one); new curves beyond the old count join
// the table.
int cproj_cmb_replace_outputs(CPROJ_CMB_data_s* d, int n, tag_t* curves);
// Labels the new table afresh, matched against the stored one when given.
void cproj_cmb_run_labelling(FEATURE_RECORD* frec, TRACK_label_table* fresh, TRACK_label_table* current);
// The labelled outputs join the feature: an output whose origin matches a
// stored output's takes over that output's tag (the old tag gets the new
// geometry); stored outputs without an origin (outputs of older parts) take
// the unmatched new outputs in order; stored outputs left over lose their
// link and go. The stored table then holds the new targets. outputs gets
// the feature's output curves in table order.
void cproj_cmb_apply_labels(CPROJ_CMB_data_s* d, CmbTableHolder& made, std::vector<tag_t>* outputs);
// A label for each output curve from the tracked imprint: the two input
// curves it came from and how many outputs before it came from the same.
void cproj_cmb_label_outputs(const CmbOrigins& origins, const std::vector<tag_t>& curves, TRACK_label_table* table);
// The input curve a tracked source of the imprint came from: a face of a
// sheet, or an edge of one (then the first of its faces swept from a wire
// edge).
tag_t cproj_cmb_source_input(const CmbOrigins& origins, int source, int source_class);
// Turns an intersection edge into a curve entity with the run's fit.
int cproj_cmb_edge_curve(int edge, const CPROJ_CMB_data_s* d, double tolerance, tag_t* out);
// Orders a string of more than one curve into a chain (in place).
int cproj_cmb_order(double tolerance, int n, tag_t* curves);
// Each wire edge of a string's wire body mapped to the input curve it was
// scribed from (the edge list and the curve list run in step).
void cproj_cmb_map_wire_edges(int edge_list, int curve_list, CmbOrigins& origins);
// Each swept face mapped to the wire edge it was swept from (one face per
// wire edge, the lists in step).
void cproj_cmb_map_swept_faces(const std::vector<int>& faces, int from_list, CmbOrigins& origins);
// A string's wire body moved back by 2L along its direction and swept 4L
// forward into a sheet; the sheet's faces.
int cproj_cmb_sheet(CmbKernelWork& work, int s, int n, const tag_t* curves, const double dir[3], double length,
                    double kernel_tolerance, std::vector<int>* faces, CmbOrigins& origins);
// The intersection edges of the two sheets on sheet 1.
int cproj_cmb_imprint(const CmbKernelWork& work, const std::vector<int>& faces1, const std::vector<int>& faces2,
                      bool tracked, CmbOrigins& origins, std::vector<int>* edges);
// The general path: sheets, imprint, fitted output curves.
int cproj_cmb_general(CPROJ_CMB_data_s* d, CmbStrings& strings, double tolerance, double d1[3], double d2[3],
                      CmbMadeCurves& made, CmbOrigins& origins);
// The inputs of a string: the display entities of the objects its section
// refers to when the record names both sections, else the run-time string's
// entities.
std::vector<tag_t> cproj_cmb_section_entities(const CPROJ_CMB_data_s* d, int string);
bool cproj_cmb_is_body_edge(tag_t input);
// Inputs that may be changed: no body edge, no sketch member.
bool cproj_cmb_qualifies(tag_t input);

}  // namespace cproj_cmb_steps
