// Face labels of a thickened body: the copy's faces labelled after the
// input faces, the copy's laminar edges and vertices mapped to edge
// references, and every face of the result labelled from the kernel's
// tracking (or, on the legacy path, from its face and side lists).

#include <algorithm>
#include <exception>
#include <vector>

#include "featurebase/edge_labels.h"
#include "featurebase/face_labels.h"
#include "featurebase/references.h"
#include "foundry/services.h"
#include "foundry/errors.h"
#include "foundry/referenced.h"
#include "sheets/thicken/thicken_body.h"
#include "sheets/thicken/thicken_debug.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace thicken {

namespace {

// Gives faces of a thickened body labels that point back to the references of the input faces and
// edges. TransferFaceLabels labels the copy's faces and fills a map from copy entities to
// references; LabelFromTracking and LabelLegacy read such a map from Work, along with its entity
// pairs and multimaps. LabelFromTracking first flattens the kernel's records with MakeTrackArray,
// while LabelLegacy works from lists of kept and side faces. In both, a source entity that has no
// reference of its own is looked up through FindRelatedReference.
std::vector<int> Edges(int entity, int (*ask)(int, int*, int**)) {
  int n = 0;
  Vorn::KernelArray<int> a;
  // A failed query looks the same to callers as an entity without neighbours. The helper also
  // fetches faces, as VertexEdges does with VX_VERTEX_ask_faces.
  if (ask(entity, &n, a.out()) != 0) return {};
  return std::vector<int>(a.get(), a.get() + n);
}

// Entity 0 is refused before the kernel is asked, and a failed query counts as not alive.
bool Alive(int entity) {
  logical alive = false;
  return entity && VX_ENTITY_is(entity, &alive) == 0 && alive;
}

// The edges that end at the vertex, in the order of its faces' edges.
std::vector<int> VertexEdges(int vertex) {
  std::vector<int> edges;
  for (int face : Edges(vertex, VX_VERTEX_ask_faces))
    for (int edge : Edges(face, VX_FACE_ask_edges)) {
      int v[2] = {0, 0};
      if (VX_EDGE_ask_vertices(edge, v) != 0 || (v[0] != vertex && v[1] != vertex)) continue;
      // An edge shared by two faces turns up once for each, so just its first appearance is kept.
      // The order matters: TransferFaceLabels picks the second entry.
      if (std::find(edges.begin(), edges.end(), edge) == edges.end()) edges.push_back(edge);
    }
  return edges;
}

// Null means either no entry or an entry that holds null, since edge and vertex references are
// stored without a test.
Vorn::CM_reference* MapEntry(const std::map<int, Vorn::CM_reference*>* map, int entity) {
  if (!map) return nullptr;
  auto it = map->find(entity);
  return it == map->end() ? nullptr : it->second;
}

// The existing labels go first, so the face ends up with this one alone. The label value is the
// reference converted to an integer.
void Label(Vorn::FEATURE_RECORD* record, int face, Vorn::CM_reference* reference) {
  FREF_del_face_labels_of_face(face);
  const FREF_face_label_s_t label{record, CM_convert_ptr_to_int(reference), 0};
  FREF_set_face_label_of_face(face, &label);
}

}  // namespace

Work::~Work() {
  // The sheet is deleted unless ownership was given up, as the legacy path does once the sheet has
  // become the result.
  if (owns_sheet && Alive(sheet)) VX_ENTITY_delete(1, &sheet);
}

// Goes one step through the multimap and returns the first partner with a reference. For entity 5
// with partners 5, 9 and 12, 5 is skipped as itself; if 9 is dead and not in the map, 12 is tried
// next.
Vorn::CM_reference* FindRelatedReference(int entity, int cls, const std::multimap<int, int>& multimap,
                                         const std::map<int, Vorn::CM_reference*>* map) {
  if (cls != VX_CLASS_face && cls != VX_CLASS_edge) return nullptr;
  const auto [from, to] = multimap.equal_range(entity);
  for (auto it = from; it != to; ++it) {
    const int other = it->second;
    if (other == entity) continue;
    Vorn::CM_reference* found = nullptr;
    // A dead entity cannot be asked for its reference, but the map may still hold one recorded
    // while it lived.
    if (cls == VX_CLASS_face) found = Alive(other) ? FREF_ask_fref_of_face(other) : nullptr;
    else found = Alive(other) ? EREF_ask_eref_of_edge(other) : nullptr;
    if (!found) found = MapEntry(map, other);
    if (found) return found;
  }
  return nullptr;
}

void TransferFaceLabels(Vorn::FEATURE_RECORD* record, int sheet, const EntityPairs& pairs,
                        std::map<int, Vorn::CM_reference*>* references) {
  DebugPrint("**** Transfer Face Indices and Making VX_FREF Map ****\n");
  // Input and copy faces are read by the same index, so both lists must have the same length and
  // order.
  for (size_t i = 0; i < pairs.input_faces.size(); ++i) {
    Vorn::FACE_REFERENCE* input = FREF_ask_fref_of_face(pairs.input_faces[i]);
    const FREF_face_label_s_t label{record, CM_convert_ptr_to_int(input), 0};
    FREF_set_face_label_of_face(pairs.copy_faces[i], &label);
    // The reference of the label, made on the labelled copy when none exists.
    Vorn::FACE_REFERENCE* copy = FREF_ask_fref_of_face_label(&label);
    if (!copy) copy = FREF_ask_fref_of_face(pairs.copy_faces[i]);
    if (MACH__checking_level >= 1 && !copy) ERROR_assertion_failed(__FILE__, __LINE__, "copy_fref != NULL");
    DebugPrint("**** COPY FREF [ %s ] COPY_FACE [ %d ] face_label [ %s %d %d ]\n", OM_ask_debug_object_name(copy),
               pairs.copy_faces[i], record ? OM_ask_debug_object_name(record) : "NULL", label.label, label.sub);
    // A copy face without a reference stays out of the map, so later lookups go on to their other
    // sources.
    if (copy) (*references)[pairs.copy_faces[i]] = copy;
  }
  int n_loops = 0;
  VX_EDGE_array_s* loops = nullptr;
  try {
    // A returned code is raised inside the try so that it takes the same path as an error thrown
    // by the call itself.
    if (const int code = VX_BODY_find_laminar_edges(sheet, &n_loops, &loops))
      ERROR_raise(__FILE__, __LINE__, code, "laminar edges of the copy");
  } catch (Vorn::Error::Exception& e) {  // reported here; the update stops with the thicken's own code
    e.report();
    e.endHandling();
    // The face entries made above are dropped, so the caller is not left with a half-filled map.
    references->clear();
    ERROR_raise(__FILE__, __LINE__, THICKEN_ERR_failed, "%s",
                "Unable to Thicken Sheet-While Finding Laminar Edges of Body\n");
  }
  DebugPrint("***** Laminar Edge Map and Vertex Map ******\n");
  for (int l = 0; l < n_loops; ++l) {
    for (int k = 0; k < loops[l].n_edges; ++k) {
      const int edge = loops[l].edges[k];
      // Edges of the copy that have no input edge get no entry.
      if (const int input = pairs.InputEdge(edge)) {
        Vorn::EDGE_REFERENCE* eref = EREF_ask_eref_of_edge(input);
        (*references)[edge] = eref;
        DebugPrint("** (%d) Copy_Edge: %d, Orig Eref: [ %s ] ** \n", k, edge, OM_ask_debug_object_name(eref));
      }
      int v[2] = {0, 0};
      // Just the edge's first vertex is handled; a closed edge without vertices is skipped.
      if (VX_EDGE_ask_vertices(edge, v) != 0 || !v[0]) continue;
      const std::vector<int> around = VertexEdges(v[0]);
      // A vertex is mapped only if more than two edges meet there, and then to the second one:
      // edges 11, 14, 17 give the reference of the input of 14, while 11, 14 give no entry.
      if (around.size() <= 2) continue;
      if (const int input = pairs.InputEdge(around[1])) {
        Vorn::EDGE_REFERENCE* eref = EREF_ask_eref_of_edge(input);
        (*references)[v[0]] = eref;
        DebugPrint("** (%d) Copy_Vertex: %d, Orig Eref: [ %s ] ** \n", k, v[0], OM_ask_debug_object_name(eref));
      }
    }
    // Each loop has its own edge array, which must be freed before the array of loops.
    VX_MEMORY_free(loops[l].edges);
  }
  VX_MEMORY_free(loops);
  DebugPrint("\n-----------------------------------------------------------------------------\n");
  DebugPrint("**** COPY BODY VX TAG (actual body which will be thickened!): %d ****\n", sheet);
  DebugPrint("-----------------------------------------------------------------------------\n");
}

// Flattens the tracking into three parallel arrays with one entry per live product face. Only the
// first original of a record counts: originals 7 and 8 with products 20 (a face) and 21 (an edge)
// give the single entry 7 to 20.
TrackArray MakeTrackArray(const VX_TOPOL_track_r_s& tracking) {
  TrackArray track;
  for (int i = 0; i < tracking.n_track_records; ++i) {
    const VX_TOPOL_track_s& t = tracking.track_records[i];
    if (t.n_original_topols < 1 || t.original_topols[0] == 0) continue;
    for (int k = 0; k < t.n_product_topols; ++k) {
      const int product = t.product_topols[k];
      int cls = 0;
      if (!Alive(product) || VX_ENTITY_ask_class(product, &cls) != 0 || cls != VX_CLASS_face) continue;
      track.old_entities.push_back(t.original_topols[0]);
      track.new_faces.push_back(product);
      // Class 0 stands for a record without classes; ReferenceOfTriple can then answer just from
      // the map.
      track.old_classes.push_back(t.original_classes ? t.original_classes[0] : 0);
    }
  }
  return track;
}

namespace {

// The edges around a vertex of the copy: its own while it lives, else the
// copies of the edges around its input vertex.
std::vector<int> AskVertexEdges(int vertex, const Work& work) {
  // The input vertex's edges are translated to copy edges, so callers can apply InputEdge to the
  // result in either case. Input edges without a copy are left out.
  if (Alive(vertex)) return VertexEdges(vertex);
  std::vector<int> edges;
  for (size_t i = 0; i < work.pairs.copy_vertices.size(); ++i)
    if (work.pairs.copy_vertices[i] == vertex)
      for (int e : VertexEdges(work.pairs.input_vertices[i]))
        if (const int copy = work.pairs.CopyEdge(e)) edges.push_back(copy);
  return edges;
}

Vorn::CM_reference* ReferenceOfTriple(const TrackArray& track, size_t i, const Work& work) {
  const int old = track.old_entities[i];
  // The map is tried first whatever the class; the class decides only where else to look.
  if (Vorn::CM_reference* r = MapEntry(&work.references, old)) return r;
  switch (track.old_classes[i]) {
    case VX_CLASS_face: return FindRelatedReference(old, VX_CLASS_face, work.maps.faces, &work.references);
    case VX_CLASS_edge: {
      // The tracked edge belongs to the copy, so its reference is asked of the input edge. If
      // there is no input edge, the tracked edge itself is the key into the multimap.
      const int input = work.pairs.InputEdge(old);
      if (input && Alive(input))
        if (Vorn::EDGE_REFERENCE* r = EREF_ask_eref_of_edge(input)) return r;
      return FindRelatedReference(input ? input : old, VX_CLASS_edge, work.maps.edges, &work.references);
    }
    case VX_CLASS_vertex: {
      const std::vector<int> around = AskVertexEdges(old, work);
      auto reference_of = [&](int edge) -> Vorn::CM_reference* {
        const int input = work.pairs.InputEdge(edge);
        return input && Alive(input) ? EREF_ask_eref_of_edge(input) : nullptr;
      };
      // Edges that are not themselves originals in the tracking come first. With 4, 5, 6 around
      // the vertex and 4 and 5 tracked, 6 is tried first; if it has no reference, the second loop
      // starts again at 4.
      for (int e : around)
        if (std::find(track.old_entities.begin(), track.old_entities.end(), e) == track.old_entities.end())
          if (Vorn::CM_reference* r = reference_of(e)) return r;
      for (int e : around)
        if (Vorn::CM_reference* r = reference_of(e)) return r;
      return nullptr;
    }
    default: return nullptr;
  }
}

}  // namespace

void LabelFromTracking(Vorn::FEATURE_RECORD* record, const VX_TOPOL_track_r_s& tracking, const Work& work) {
  const TrackArray track = MakeTrackArray(tracking);
  PrintTrackArray(track);
  for (size_t i = 0; i < track.new_faces.size(); ++i) {
    if (!track.new_faces[i]) continue;
    Vorn::CM_reference* reference = ReferenceOfTriple(track, i, work);
    // Label would delete the existing labels, so a face without a reference is skipped and keeps
    // what it has.
    if (!reference) continue;
    const int value = CM_convert_ptr_to_int(reference);
    DebugPrint("--- Labeling For Track %d, Old Ent: %d, New Ent: %d, INDEX: %d --- \n", static_cast<int>(i),
               track.old_entities[i], track.new_faces[i], value);
    Label(record, track.new_faces[i], reference);
  }
}

void LabelLegacy(Vorn::FEATURE_RECORD* record, Parms* p, bool reference_labels, const std::vector<int>& kept,
                 const std::vector<int>& sides, const std::vector<int>& sources, const Work& work) {
  // The older parameter class uses plain numbers: 1 for kept faces, 2 for sides that come from a
  // face or have no source, 3 for other sides. With sides 30, 0, 31 and sources 10, 11, face 30
  // goes by the class of 10, the 0 is skipped and 31, past the end of the sources, gets 2.
  if (!NewParmsOf(p)) {
    for (int face : kept) {
      const FREF_face_label_s_t label{record, 1, 0};
      FREF_set_face_label_of_face(face, &label);
    }
    for (size_t i = 0; i < sides.size(); ++i) {
      if (!sides[i]) continue;
      int cls = 0;
      const int source = i < sources.size() ? sources[i] : 0;
      const bool face_source = !source || (VX_ENTITY_ask_class(source, &cls) == 0 && cls == VX_CLASS_face);
      const FREF_face_label_s_t label{record, face_source ? 2 : 3, 0};
      FREF_set_face_label_of_face(sides[i], &label);
    }
    return;
  }
  const EntityPairs& pairs = work.pairs;
  std::vector<bool> used(pairs.copy_faces.size(), false);
  // A live input face answers for itself; otherwise the multimap may lead to a related face.
  auto face_reference = [&](int input) -> Vorn::CM_reference* {
    if (Alive(input))
      if (Vorn::FACE_REFERENCE* r = FREF_ask_fref_of_face(input)) return r;
    return FindRelatedReference(input, VX_CLASS_face, work.maps.faces, &work.references);
  };
  std::vector<int> seen;
  for (int face : kept) {
    // A face listed twice is labelled once.
    if (std::find(seen.begin(), seen.end(), face) != seen.end()) continue;
    seen.push_back(face);
    for (size_t k = 0; k < pairs.copy_faces.size(); ++k)
      if (pairs.copy_faces[k] == face) {
        if (Vorn::CM_reference* r = face_reference(pairs.input_faces[k])) Label(record, face, r);
        // Marked even when no reference was found, so the next loop does not take up this face
        // again.
        used[k] = true;
      }
  }
  // Copy faces missing from the kept list but still alive are labelled too, here from a live input
  // face only, without the multimap.
  for (size_t k = 0; k < pairs.copy_faces.size(); ++k) {
    if (used[k] || !Alive(pairs.copy_faces[k])) continue;
    DebugPrint("finding fref of %d\n", pairs.input_faces[k]);
    if (Vorn::FACE_REFERENCE* r = Alive(pairs.input_faces[k]) ? FREF_ask_fref_of_face(pairs.input_faces[k]) : nullptr)
      Label(record, pairs.copy_faces[k], r);
  }
  // Declared outside the loop so that sides without a source do not share a copy face: each use
  // takes it away from later sides.
  std::vector<bool> spent(pairs.copy_faces.size(), false);
  for (size_t i = 0; i < sides.size(); ++i) {
    const int side = sides[i];
    if (!side) continue;
    const int source = i < sources.size() ? sources[i] : 0;
    Vorn::CM_reference* reference = nullptr;
    int cls = 0;
    // A source whose class cannot be asked is handled like a missing one.
    if (source && VX_ENTITY_ask_class(source, &cls) == 0) {
      if (cls == VX_CLASS_face) {
        // Reference labels use the reference recorded for the copy face, numeric ones that of its
        // input face.
        for (size_t k = 0; k < pairs.copy_faces.size() && !reference; ++k)
          if (pairs.copy_faces[k] == source)
            reference = reference_labels ? MapEntry(&work.references, source) : face_reference(pairs.input_faces[k]);
        if (!reference) reference = FindRelatedReference(source, VX_CLASS_face, work.maps.faces, &work.references);
      } else if (cls == VX_CLASS_edge) {
        const int input = pairs.InputEdge(source);
        if (input && Alive(input)) reference = EREF_ask_eref_of_edge(input);
        if (!reference)
          reference = FindRelatedReference(input ? input : source, VX_CLASS_edge, work.maps.edges, &work.references);
      } else if (cls == VX_CLASS_vertex) {
        const std::vector<int> around = AskVertexEdges(source, work);
        auto eref = [&](int e) -> Vorn::CM_reference* {
          const int input = pairs.InputEdge(e);
          return input && Alive(input) ? EREF_ask_eref_of_edge(input) : nullptr;
        };
        for (int e : around)
          if (!reference && std::find(kept.begin(), kept.end(), e) == kept.end()) reference = eref(e);
        for (int e : around)
          if (!reference) reference = eref(e);
      } else if (MACH__checking_level >= 1) {
        ERROR_assertion_failed(__FILE__, __LINE__, "0");
      }
    } else {
      // No source: the input of the first copy face gone from the kept list
      // that yields one, else of the first copy face not yet used up.
      for (int pass = 0; pass < 2 && !reference; ++pass)
        for (size_t k = 0; k < pairs.copy_faces.size() && !reference; ++k) {
          if (spent[k]) continue;
          const bool gone = std::find(kept.begin(), kept.end(), pairs.copy_faces[k]) == kept.end();
          if (pass == 0 && !gone) continue;
          // Marked before the lookup, so a face that yields nothing is not tried again. With copy
          // faces 1, 2, 3 and just 1 kept, the first pass tries 2, then 3, and the second pass
          // falls back on 1.
          spent[k] = true;
          reference = face_reference(pairs.input_faces[k]);
        }
    }
    if (reference) Label(record, side, reference);
  }
}

}  // namespace thicken
