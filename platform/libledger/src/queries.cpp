// Kernel-interface queries and calls, each an adapter over the kernel's own
// functions. Kernel failures go through the kernel's error handler (raised
// unless on the call's hit list); the outputs stay at their empty state.

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundry/memory.h"
#include "ledger/ki.h"
#include "ledger_internal.h"
#include "lists.h"
#include "numerics/vec3.h"
#include "vxengine/vx.h"

namespace ledger {
namespace {

// Answers questions about topology, geometry, closest points and ray hits, turning kernel
// structures into plain arrays and list handles. A call typically opens a KiCall, refuses null
// outputs, clears them, asks the kernel into locals and fills the outputs once that has worked; a
// kernel code is passed back as it came. KI_idcoen and KI_rayfir expand entities through
// connected, which falls back on KI_idscen for relations with a single answer. KI_clpten and
// KI_rayfir accept a tag or a tag list by way of entities_of. Lists handed out belong to the
// caller, who ends them with KI_delist.
void zero(double* v, int n) {
  if (v) std::fill(v, v + n, 0.0);
}

void put3(double* out, const VX_VECTOR_s& v) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}

VX_VECTOR_s vec3(const double* p) { return VX_VECTOR_s{p[0], p[1], p[2]}; }

// Takes a kernel array into a vector.
std::vector<int> take(int n, int* array) {
  // A null array gives an empty vector whatever n says. The kernel's array is released here, so
  // callers must not free or use it afterwards.
  std::vector<int> v(array, array + (array ? n : 0));
  VX_MEMORY_free(array);
  return v;
}

int ask_class(int entity, int* cls) {
  *cls = 0;
  return VX_ENTITY_ask_class(entity, cls);
}

// Tags of an entity or of the items of a tag list.
int entities_of(int handle, std::vector<int>& out) {
  out.clear();
  // Whatever is not a live list handle is taken as one entity without a check; the callers find
  // out whether it exists when they ask its class.
  if (List* list = find_list(handle)) {
    if (list->type == KI_list_real_c) return KI_ERROR_wrong_type;
    out = list->ints;
    return 0;
  }
  out.push_back(handle);
  return 0;
}

int connected(int entity, int cls, int want, std::vector<int>& out) {
  int n = 0, *array = nullptr, code = 0;
  // Packs the class held and the class wanted into one switch key. Pairs stay distinct as long as
  // the wanted class lies between 0 and 9999. KI_idscen builds its key the same way.
  switch (cls * 10000 + want) {
    case VX_CLASS_body * 10000 + VX_CLASS_face: code = VX_BODY_ask_faces(entity, &n, &array); break;
    case VX_CLASS_body * 10000 + VX_CLASS_edge: code = VX_BODY_ask_edges(entity, &n, &array); break;
    case VX_CLASS_body * 10000 + VX_CLASS_vertex: code = VX_BODY_ask_vertices(entity, &n, &array); break;
    case VX_CLASS_face * 10000 + VX_CLASS_edge: code = VX_FACE_ask_edges(entity, &n, &array); break;
    case VX_CLASS_face * 10000 + VX_CLASS_vertex: code = VX_FACE_ask_vertices(entity, &n, &array); break;
    case VX_CLASS_face * 10000 + VX_CLASS_loop: code = VX_FACE_ask_loops(entity, &n, &array); break;
    case VX_CLASS_edge * 10000 + VX_CLASS_fin: code = VX_EDGE_ask_fins(entity, &n, &array); break;
    case VX_CLASS_edge * 10000 + VX_CLASS_face: code = VX_EDGE_ask_faces(entity, &n, &array); break;
    case VX_CLASS_vertex * 10000 + VX_CLASS_face: code = VX_VERTEX_ask_faces(entity, &n, &array); break;
    case VX_CLASS_loop * 10000 + VX_CLASS_fin: code = VX_LOOP_ask_fins(entity, &n, &array); break;
    case VX_CLASS_edge * 10000 + VX_CLASS_vertex: {
      int v[2] = {0, 0};
      code = VX_EDGE_ask_vertices(entity, v);
      if (code) return code;
      // A closed edge has one vertex at both ends, a ring edge none.
      for (int t : v) {
        if (t && std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
      }
      return 0;
    }
    default: {
      int one = 0;
      // Relations with one answer, such as fin to edge or face to body, come back as a single
      // item. A pair KI_idscen does not know either ends as KI_ERROR_wrong_type.
      code = KI_idscen(entity, want, &one);
      if (code) return code;
      out.push_back(one);
      return 0;
    }
  }
  if (code) return code;
  out = take(n, array);
  return 0;
}

// Token of one end of a natural parameterisation.
int end_token(const VX_PARAM_sf_s& p, int bound) {
  // Periodicity outranks the bounds, so both ends of a periodic parameter get the same token
  // whatever their bound says.
  if (p.periodic == VX_PARAM_periodic_yes_c || p.periodic == VX_PARAM_periodic_seamless_c) return KI_PARAM_periodic_c;
  if (bound == VX_PARAM_bound_degenerate_c) return KI_PARAM_degenerate_c;
  if (bound == VX_PARAM_bound_unbounded_c) return KI_PARAM_unbounded_c;
  return KI_PARAM_bounded_c;
}

int param_tokens(const VX_PARAM_sf_s& p) {
  // The list always has two items, the start's token before the end's.
  return new_ints(KI_list_int_c, {end_token(p, p.s_bound), end_token(p, p.e_bound)});
}

}  // namespace
}  // namespace ledger

using namespace ledger;

extern "C" {

int KI_idcoen(int entity, int entity_class, int* list) {
  KiCall call;
  if (!list) return KI_ERROR_bad_position;
  *list = 0;
  int cls = 0;
  int code = ask_class(entity, &cls);
  if (code) return code;
  std::vector<int> found;
  code = connected(entity, cls, entity_class, found);
  if (code) return code;
  *list = new_ints(KI_list_tag_c, found);
  return 0;
}

int KI_idscen(int entity, int entity_class, int* result) {
  KiCall call;
  if (!result) return KI_ERROR_bad_position;
  *result = 0;
  int cls = 0;
  int code = ask_class(entity, &cls);
  if (code) return code;
  int found = 0;
  switch (cls * 10000 + entity_class) {
    // The surface is asked for by the interface's own class code, while the other cases use kernel
    // classes on both sides.
    case VX_CLASS_face * 10000 + KI_CLASS_surface_c: code = VX_FACE_ask_surf(entity, &found); break;
    case VX_CLASS_fin * 10000 + VX_CLASS_face: code = VX_FIN_ask_face(entity, &found); break;
    case VX_CLASS_loop * 10000 + VX_CLASS_face: code = VX_LOOP_ask_face(entity, &found); break;
    case VX_CLASS_fin * 10000 + VX_CLASS_edge: code = VX_FIN_ask_edge(entity, &found); break;
    case VX_CLASS_fin * 10000 + VX_CLASS_loop: code = VX_FIN_ask_loop(entity, &found); break;
    case VX_CLASS_face * 10000 + VX_CLASS_body: code = VX_FACE_ask_body(entity, &found); break;
    case VX_CLASS_edge * 10000 + VX_CLASS_body: code = VX_EDGE_ask_body(entity, &found); break;
    default: return KI_ERROR_wrong_type;
  }
  if (code) return code;
  *result = found;
  return 0;
}

int KI_idsoff(int face, int* surface, int* sense) {
  KiCall call;
  if (!surface || !sense) return KI_ERROR_bad_position;
  *surface = 0;
  *sense = 0;
  // The kernel writes into locals, so the outputs keep their zeros if it fails.
  int surf = 0;
  logical with = false;
  int code = VX_FACE_ask_oriented_surf(face, &surf, &with);
  if (code) return code;
  *surface = surf;
  *sense = with ? 1 : 0;
  return 0;
}

int KI_enpogs(int surface, const double point[3], double normal[3]) {
  KiCall call;
  if (!point || !normal) return KI_ERROR_bad_position;
  const VX_VECTOR_s at{point[0], point[1], point[2]};
  VX_UV_s uv{};
  // The surface is evaluated by parameters and not by position, so the point is first turned into
  // its u and v.
  int code = VX_SURF_parameterise_vector(surface, &at, &uv);
  if (code) return code;
  VX_VECTOR_s p{}, n{};
  // Derivative orders 0 and 0 ask for the point and the normal alone; the point is not handed on.
  // The normal is the surface's own: no face is involved, so no face sense is applied.
  code = VX_SURF_eval_with_normal(surface, uv, 0, 0, false, &p, &n);
  if (code) return code;
  normal[0] = n.x;
  normal[1] = n.y;
  normal[2] = n.z;
  return 0;
}

int KI_enbyty(int body, int* body_type) {
  KiCall call;
  if (!body_type) return KI_ERROR_bad_position;
  *body_type = 0;
  return VX_BODY_ask_type(body, body_type);
}

int KI_enedty(int edge, int* edge_type) {
  KiCall call;
  if (!edge_type) return KI_ERROR_bad_position;
  *edge_type = 0;
  int v[2] = {0, 0};
  int code = VX_EDGE_ask_vertices(edge, v);
  if (code) return code;
  int n = 0, *faces = nullptr;
  code = VX_EDGE_ask_faces(edge, &n, &faces);
  if (code) return code;
  // Only the number of faces matters, so the array is released at once, before the edge is
  // classified.
  VX_MEMORY_free(faces);
  // The ring test has to come first: a ring's two zero vertices are equal as well and would
  // otherwise pass as closed. The face count decides only between laminar and open, so a closed
  // edge with a single face is still reported as closed.
  if (v[0] == 0 && v[1] == 0) {
    *edge_type = KI_EDGE_ring_c;
  } else if (v[0] == v[1]) {
    *edge_type = KI_EDGE_closed_c;
  } else {
    *edge_type = n == 1 ? KI_EDGE_laminar_c : KI_EDGE_open_c;
  }
  return 0;
}

int KI_enbxen(int entity, double box[6]) {
  KiCall call;
  if (!box) return KI_ERROR_bad_position;
  zero(box, 6);
  VX_BOX_s b{};
  int code = VX_TOPOL_find_box(entity, &b);
  if (code) return code;
  std::copy(b.coord, b.coord + 6, box);
  return 0;
}

int KI_oumodp(int code, double* value) {
  KiCall call;
  if (!value) return KI_ERROR_bad_position;
  *value = 0.0;
  if (code != KI_MODP_linear_tolerance_c) return KI_ERROR_wrong_type;
  return VX_SESSION_ask_precision(value);
}

int KI_ougeef(int edge, int option, int* curve, int* curve_class, double start[3], double end[3], double params[2],
              int* sense) {
  KiCall call;
  if (!curve || !curve_class || !start || !end || !params || !sense) return KI_ERROR_bad_position;
  *curve = *curve_class = *sense = 0;
  zero(start, 3);
  zero(end, 3);
  zero(params, 2);
  int c = 0, cls = 0;
  VX_VECTOR_s ends[2];
  VX_INTERVAL_s interval{0, 0};
  logical with = false;
  int code = VX_EDGE_ask_geometry(edge, true, &c, &cls, ends, &interval, &with);
  if (code) return code;
  *curve = c;
  *curve_class = cls;
  put3(start, ends[0]);
  put3(end, ends[1]);
  // The interval runs from low to high along the curve. An edge running against its curve starts
  // at the high end: interval 0 to 2 with the flag false gives params {2, 0} and sense 0.
  params[0] = with ? interval.low : interval.high;
  params[1] = with ? interval.high : interval.low;
  *sense = with ? 1 : 0;
  return 0;
}

int KI_outcur(int curve, const double start[3], const double end[3], double centre[3], double v1[3],
              double v2[3]) {
  KiCall call;
  if (!start || !centre || !v1 || !v2) return KI_ERROR_bad_position;
  zero(centre, 3);
  zero(v1, 3);
  zero(v2, 3);
  int cls = 0;
  int code = ask_class(curve, &cls);
  if (code) return code;
  // A line has no centre, so the caller's start point is returned in its place, with the direction
  // in v1 and v2 left at zero.
  if (cls == VX_CLASS_line) {
    VX_LINE_sf_s line{};
    code = VX_LINE_ask(curve, &line);
    if (code) return code;
    std::copy(start, start + 3, centre);
    put3(v1, line.direction);
    return 0;
  }
  // Other curve kinds succeed too, but give back only the start point; both vectors stay zero, and
  // the caller has to tell them apart by the curve's class.
  if (cls != VX_CLASS_circle && cls != VX_CLASS_ellipse) {
    std::copy(start, start + 3, centre);
    return 0;
  }
  // A conic runs as C + a cos t X + b sin t Y, so at t = 0 the point is
  // C + aX, the first derivative bY and the second -aX.
  VX_VECTOR_s p[3];
  code = VX_CURVE_eval(curve, 0.0, 2, p);
  if (code) return code;
  // For an ellipse about (1, 0, 0) with a = 3 along x and b = 2 along y, the evaluation gives (4,
  // 0, 0), (0, 2, 0) and (-3, 0, 0). Negating the last yields the major vector (3, 0, 0), and
  // adding it to the first yields the centre (1, 0, 0).
  const double major[3] = {-p[2].x, -p[2].y, -p[2].z}, d1[3] = {p[1].x, p[1].y, p[1].z};
  put3(centre, VX_VECTOR_s{p[0].x + p[2].x, p[0].y + p[2].y, p[0].z + p[2].z});
  // A circle returns its unit axis in v1 and a radius vector in v2. With radius 2 in the xy plane,
  // (2, 0, 0) cross (0, 2, 0) is (0, 0, 4), scaled to (0, 0, 1), and v2 is (2, 0, 0). Here the
  // length of v2 carries the radius.
  if (cls == VX_CLASS_circle) {
    double n[3];
    Vorn::Math::cross(major, d1, n);
    Vorn::Math::scale(n, 1.0 / Vorn::Math::length(n), v1);
    Vorn::Math::copy(major, v2);
  } else {
    // An ellipse returns both half axes at full length, the major in v1 and the minor in v2, so no
    // axis or radius is given separately.
    Vorn::Math::copy(major, v1);
    Vorn::Math::copy(d1, v2);
  }
  return 0;
}

int KI_encupa(int curve, double interval[2], int* tokens) {
  KiCall call;
  if (!interval || !tokens) return KI_ERROR_bad_position;
  zero(interval, 2);
  *tokens = 0;
  VX_PARAM_sf_s p{};
  int code = VX_CURVE_ask_param(curve, &p);
  if (code) return code;
  // The range goes to the caller's array, while the two end tokens go into a new list that the
  // caller has to delete.
  interval[0] = p.range.low;
  interval[1] = p.range.high;
  *tokens = param_tokens(p);
  return 0;
}

int encupa(int curve, double interval[2], int* tokens) { return KI_encupa(curve, interval, tokens); }

int KI_ensupa(int surface, double ranges[4], int* u_tokens, int* v_tokens) {
  KiCall call;
  if (!ranges || !u_tokens || !v_tokens) return KI_ERROR_bad_position;
  zero(ranges, 4);
  *u_tokens = *v_tokens = 0;
  VX_PARAM_sf_s p[2] = {};
  int code = VX_SURF_ask_params(surface, p);
  if (code) return code;
  // The order is u low, u high, v low, v high. Each direction gets a token list of its own, so the
  // caller has two lists to delete.
  ranges[0] = p[0].range.low;
  ranges[1] = p[0].range.high;
  ranges[2] = p[1].range.low;
  ranges[3] = p[1].range.high;
  *u_tokens = param_tokens(p[0]);
  *v_tokens = param_tokens(p[1]);
  return 0;
}

int KI_enpaps(int surface, const double point[3], double* u, double* v) {
  KiCall call;
  if (!point || !u || !v) return KI_ERROR_bad_position;
  *u = *v = 0.0;
  VX_VECTOR_s at = vec3(point);
  VX_UV_s uv{0, 0};
  int code = VX_SURF_parameterise_vector(surface, &at, &uv);
  if (code) return code;
  *u = uv.u;
  *v = uv.v;
  return 0;
}

int KI_enpops(int surface, double u, double v, int n_u, int n_v, int normal, double* results) {
  KiCall call;
  if (!results || n_u < 0 || n_v < 0) return KI_ERROR_bad_position;
  // One vector for each pair of derivative orders, from 0 up to n_u and n_v. With n_u = 2 and n_v
  // = 1 that is 3 * 2 = 6 vectors, so results must hold 18 doubles, or 21 when the normal is asked
  // for.
  size_t count = static_cast<size_t>((n_u + 1) * (n_v + 1));
  std::vector<VX_VECTOR_s> p(count);
  VX_VECTOR_s nrm{0, 0, 0};
  // Evaluates into a local vector, so results is left untouched when the kernel fails.
  int code = normal ? VX_SURF_eval_with_normal(surface, VX_UV_s{u, v}, n_u, n_v, false, p.data(), &nrm)
                    : VX_SURF_eval(surface, VX_UV_s{u, v}, n_u, n_v, false, p.data());
  if (code) return code;
  // The vectors keep the kernel's order, and a requested normal follows directly behind the last
  // of them.
  for (size_t i = 0; i < count; ++i) put3(results + 3 * i, p[i]);
  if (normal) put3(results + 3 * count, nrm);
  return 0;
}

int KI_clptfa(int face, const double point[3], int n_options, const int* tokens, const double* values,
              double foot[3], double uv[2], int* status) {
  KiCall call;
  if (!point || !foot || !uv || !status) return KI_ERROR_bad_position;
  zero(foot, 3);
  zero(uv, 2);
  *status = 0;
  int cls = 0;
  int code = ask_class(face, &cls);
  if (code) return code;
  // Other entities are refused here, as the uv and the status returned below are meant for a face.
  if (cls != VX_CLASS_face) return KI_ERROR_wrong_type;
  VX_VECTOR_s at = vec3(point);
  int result = 0;
  VX_range_1_r_s range{};
  code = VX_TOPOL_range_vector(face, &at, nullptr, &result, &range);
  if (code) return code;
  // Finding nothing is an error in this call, whereas KI_clpten reports success with its lists
  // left at 0.
  if (result != VX_range_result_found_c) return VX_ERROR_not_found;
  // The status set below is 1 when the second entity of the range end is the face itself and 0 for
  // anything else.
  put3(foot, range.end.vector);
  uv[0] = range.end.parameters[0];
  uv[1] = range.end.parameters[1];
  *status = range.end.entity_2 == face ? 1 : 0;
  return 0;
}

int KI_clpten(int entities, const double point[3], int n_options, const int* tokens, const int* values,
              double foot[3], double* distance, int* result_list, int* param_list, int* token_list) {
  KiCall call;
  if (!point || !foot || !distance || !result_list || !param_list || !token_list) return KI_ERROR_bad_position;
  zero(foot, 3);
  *distance = 0.0;
  *result_list = *param_list = *token_list = 0;
  std::vector<int> targets;
  int code = entities_of(entities, targets);
  if (code) return code;
  // An empty tag list has to stop here, because the first target is read below to choose the
  // method.
  if (targets.empty()) return KI_ERROR_bad_position;
  VX_range_o_s options = VX_range_o_m;
  for (int i = 0; i < n_options && tokens && values; ++i) {
    // Tokens other than the tolerance are skipped without an error.
    if (tokens[i] != KI_CLPTEN_tolerance_c) continue;
    // The option's value is not the tolerance itself but the handle of a real list, whose first
    // item is used. If the token occurs twice, the later one counts.
    List* l = find_list(values[i]);
    if (!l || l->type != KI_list_real_c || l->reals.empty()) return KI_ERROR_wrong_type;
    options.have_tolerance = true;
    options.tolerance = l->reals[0];
  }
  VX_VECTOR_s at = vec3(point);
  int result = 0;
  VX_range_1_r_s range{};
  // Free curves and surfaces (classes below the topology's) are ranged one
  // by one, the nearest kept; topology all at once.
  int cls = 0;
  // The first target's class decides for the whole list, so a list should hold either free
  // geometry or topology, not a mixture.
  code = VX_ENTITY_ask_class(targets[0], &cls);
  if (code) return code;
  int nearest = 0;
  if (cls < VX_CLASS_vertex) {
    for (int target : targets) {
      int found = 0;
      VX_range_1_r_s one{};
      code = VX_GEOM_range_vector(target, &at, &options, &found, &one);
      if (code) return code;
      // A later target replaces the kept one only when it is strictly nearer: with distances 5, 3
      // and 3 the second is reported. Targets without a result are passed over.
      if (found != VX_range_result_found_c || (result == VX_range_result_found_c && one.distance >= range.distance))
        continue;
      result = found;
      range = one;
      nearest = target;
    }
  } else {
    code = VX_TOPOL_range_array_vector(static_cast<int>(targets.size()), targets.data(), &at, &options, &result,
                                       &range);
    if (code) return code;
    // The listed entity that holds the nearest point.
    nearest = targets.size() == 1 ? targets[0] : range.end.entity;
  }
  // Nothing found is still a success; the list handles stay 0, which KI_colist reads as empty
  // lists.
  if (result != VX_range_result_found_c) return 0;
  put3(foot, range.end.vector);
  *distance = range.distance;
  *result_list = new_ints(KI_list_tag_c, {nearest});
  *param_list = new_reals({range.end.parameters[0], range.end.parameters[1]});
  std::vector<int> found_tokens;
  // A second entity other than the first marks a point on the boundary. Otherwise the token list
  // is made empty but has a live handle, which the caller deletes like the other two.
  if (range.end.entity_2 != 0 && range.end.entity_2 != range.end.entity) found_tokens.push_back(KI_CLPTEN_on_boundary_c);
  *token_list = new_ints(KI_list_int_c, found_tokens);
  return 0;
}

int KI_rayfir(int targets, int transforms, int mode, const double origin[3], const double direction[3], int* n_hits,
              int* points, int* faces, int* topols) {
  KiCall call;
  if (!origin || !direction || !n_hits || !points || !faces || !topols) return KI_ERROR_bad_position;
  *n_hits = 0;
  *points = *faces = *topols = 0;
  // Transforms are not supported, so their handle must be 0. Mode 1 keeps the first hit along the
  // ray and mode 2 keeps them all.
  if (transforms != 0 || (mode != 1 && mode != 2)) return KI_ERROR_wrong_type;
  const double len = Vorn::Math::length(direction);
  if (len <= 0.0) return VX_ERROR_bad_value;
  double unit[3];
  // With a unit direction the line's parameter is the distance from the origin, so hits can be
  // compared and limited by length. A direction of (0, 0, 5) becomes (0, 0, 1).
  Vorn::Math::scale(direction, 1.0 / len, unit);
  const VX_VECTOR_s d = vec3(unit);
  std::vector<int> given, face_tags;
  int code = entities_of(targets, given);
  if (code) return code;
  for (int t : given) {
    int cls = 0;
    code = ask_class(t, &cls);
    if (code) return code;
    // Faces are taken as they are and other entities are replaced by their faces. Nothing is
    // merged: a face listed next to its own body is fired at twice.
    if (cls == VX_CLASS_face) {
      face_tags.push_back(t);
      continue;
    }
    std::vector<int> fs;
    code = connected(t, cls, VX_CLASS_face, fs);
    if (code) return code;
    face_tags.insert(face_tags.end(), fs.begin(), fs.end());
  }
  struct Hit {
    double t;
    VX_VECTOR_s p;
    int face, topol;
  };
  std::vector<Hit> hits;
  VX_LINE_sf_s line_sf{vec3(origin), d};
  int line = 0;
  code = VX_LINE_create(&line_sf, &line);
  if (code) return code;
  // The line is this call's own: a failed delete is tried once more.
  struct Drop {
    int tag;
    ~Drop() {
      // Raising out of a destructor would terminate the program, so failures have to come back as
      // codes here.
      Quiet quiet;
      if (VX_ENTITY_delete(1, &tag) != 0) VX_ENTITY_delete(1, &tag);
    }
  } drop{line};
  double precision = 0.0;
  VX_SESSION_ask_precision(&precision);
  for (int f : face_tags) {
    int surf = 0;
    code = VX_FACE_ask_surf(f, &surf);
    if (code) return code;
    int n = 0;
    // The intersection's arrays go also when a later kernel failure raises.
    struct Arrays {
      VX_VECTOR_s* ps = nullptr;
      VX_UV_s* uvs = nullptr;
      double* ts = nullptr;
      ~Arrays() {
        VX_MEMORY_free(ps);
        VX_MEMORY_free(uvs);
        VX_MEMORY_free(ts);
      }
    } a;
    // The range begins slightly behind the origin, so a face the origin lies on within precision
    // still counts as hit. Intersections beyond 10000 along the ray are left out.
    code = VX_SURF_intersect_curve(surf, line, VX_INTERVAL_s{-precision, 1.0e4}, &n, &a.ps, &a.uvs, &a.ts, nullptr);
    if (code) return code;
    std::vector<int> inside(static_cast<size_t>(n), 0);
    // Fills one entry for each point: 0 when it lies outside the face, otherwise the topology it
    // lies on, which becomes the hit's topol. With n = 0 the call is skipped and code is still 0
    // from above.
    if (n > 0) code = VX_FACE_contains_vectors(f, nullptr, n, a.uvs, inside.data());
    if (code) return code;
    for (int i = 0; i < n; ++i) {
      if (inside[static_cast<size_t>(i)] != 0)
        hits.push_back(Hit{a.ts[i], a.ps[i], f, inside[static_cast<size_t>(i)]});
    }
  }
  // The hits were gathered face by face and need ordering along the ray. The stable sort keeps
  // hits at equal distance in the order of the faces, which decides what mode 1 reports when the
  // ray meets an edge shared by two faces.
  std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.t < b.t; });
  if (mode == 1 && hits.size() > 1) hits.erase(hits.begin() + 1, hits.end());
  std::vector<double> xyz;
  std::vector<int> fs, ts;
  for (const Hit& h : hits) {
    // The three lists run in parallel: hit 2 has its coordinates at positions 4 to 6 of the points
    // and its tags at position 2 of the others. Without hits the lists are empty but have live
    // handles, so they still need deleting.
    xyz.insert(xyz.end(), {h.p.x, h.p.y, h.p.z});
    fs.push_back(h.face);
    ts.push_back(h.topol);
  }
  *n_hits = static_cast<int>(hits.size());
  *points = new_reals(xyz);
  *faces = new_ints(KI_list_tag_c, fs);
  *topols = new_ints(KI_list_tag_c, ts);
  return 0;
}

int KI_crshfa(int face, int* sheet) {
  KiCall call;
  if (!sheet) return KI_ERROR_bad_position;
  *sheet = 0;
  return VX_FACE_make_sheet_body(1, &face, sheet);
}

}  // extern "C"
