// The thicken feature's debug prints: result statuses and kernel errors by
// name, the entity pairs of the sheet copy, the kernel's tracking table and
// the track array made from it.

#include "sheets/thicken/thicken_debug.h"

#include "vxengine/vx.h"
#include "vxengine/vx_thicken.h"

namespace thicken {

// The names are string literals, so callers may keep the pointer and must not free it. The null
// for any other status is what PrintStatus tests to choose its "Other" line.
const char* StatusName(int status) {
  switch (status) {
    case VX_local_status_cant_get_cu_c: return "VX_local_status_cant_get_cu_c";
    case VX_local_status_cant_offset_c: return "VX_local_status_cant_offset_c";
    case VX_local_status_side_su_fail_c: return "VX_local_status_side_su_fail_c";
    case VX_local_status_fa_fa_fail_c: return "VX_local_status_fa_fa_fail_c";
    case VX_local_status_ed_remains_c: return "VX_local_status_ed_remains_c";
    default: return nullptr;
  }
}

const char* KernelErrorName(int code) {
  switch (code) {
    // The case labels are the raised codes with the 820000 base already added, so 821043 here is
    // kernel number 1043. A bare kernel number matches no case and gives null.
    case 820939: return "VX_ERROR_not_sheet";
    case 821043: return "VX_ERROR_bad_tolerance";
    case 821072: return "VX_ERROR_bad_thickness";
    case 821075: return "VX_ERROR_cant_thicken";
    case 825019: return "VX_ERROR_not_a_unit_vector";
    case 825111: return "VX_ERROR_inconsistent_offset";
    case 825112: return "VX_ERROR_inconsistent_thicken";
    default: return nullptr;
  }
}

void PrintStatus(int status) {
  if (const char* name = StatusName(status)) DebugPrint("### Result Status: %s ###\n", name);
  else DebugPrint("### Result Status: Other ###\n");
}

void PrintKernelError(int code) {
  // The name lives in the if condition, so a null result goes straight to the else. That branch
  // prints the number itself, since the code would otherwise be lost.
  if (const char* name = KernelErrorName(code)) DebugPrint("### Kernvex Error: %s ###\n", name);
  else DebugPrint("### ERROR OTHER: %d ###\n", code);
}

void PrintPairs(const EntityPairs& pairs) {
  // DebugPrint tests the flag too; returning here spares the walk over all pairs, and a fresh flag
  // query per line, when debugging is off.
  if (!Debugging()) return;
  // The rows hold references to the caller's vectors, so nothing is copied and the table must not
  // outlive pairs. Each line text is used as a format with four ints in the order index, input,
  // index, copy; a new row has to keep that order.
  const struct {
    const char* title;
    const char* line;
    const std::vector<int>& inputs;
    const std::vector<int>& copies;
  } groups[] = {
      {"Edge information After Body Copy\n", "  orig_edge[%d] = %d, copy_edge[%d] = %d\n", pairs.input_edges,
       pairs.copy_edges},
      {"Face information After Body Copy\n", "  orig_face[%d] = %d, copy_face[%d] = %d\n", pairs.input_faces,
       pairs.copy_faces},
      {"Vertex information After Body Copy\n", "  orig_vert[%d] = %d, copy_vert[%d] = %d\n", pairs.input_vertices,
       pairs.copy_vertices},
  };
  for (const auto& g : groups) {
    DebugPrint("%s", g.title);
    // Stops at the shorter of the two vectors, so three inputs with two copies print two rows and
    // no index runs past either end.
    for (size_t i = 0; i < g.inputs.size() && i < g.copies.size(); ++i)
      DebugPrint(g.line, static_cast<int>(i), g.inputs[i], static_cast<int>(i), g.copies[i]);
  }
}

namespace {

// Each text ends in a newline because it closes a line the caller has begun with "Topology %d --
// ". Class 0, which stands for unknown in the callers, takes the default text.
const char* ClassText(int cls) {
  switch (cls) {
    case VX_CLASS_face: return " FACE --\n";
    case VX_CLASS_edge: return " EDGE --\n";
    case VX_CLASS_vertex: return " VERTEX --\n";
    default: return " OTHER --\n";
  }
}

int LiveClass(int entity) {
  logical alive = false;
  int cls = 0;
  // The order matters: the class is asked only of an entity reported alive. A failed query or a
  // dead entity gives 0, so a product that is already gone still prints as a line.
  if (VX_ENTITY_is(entity, &alive) != 0 || !alive || VX_ENTITY_ask_class(entity, &cls) != 0) return 0;
  return cls;
}

}  // namespace

void PrintTrackingTable(const VX_TOPOL_track_r_s& tracking, const EntityPairs& pairs) {
  if (!Debugging()) return;
  DebugPrint("\n***** Thicken Sheet Tracking Table Information *****\n");
  DebugPrint("-------------------------------------------------\n");
  DebugPrint("### Num Tracking Records: %d ###\n", tracking.n_track_records);
  // Each record prints its type, then its originals, then its products. Originals take their class
  // from the record itself, while products are asked live through LiveClass.
  for (int i = 0; i < tracking.n_track_records; ++i) {
    const VX_TOPOL_track_s& t = tracking.track_records[i];
    DebugPrint("!!! Track Record %d : ", i);
    switch (t.track) {
      case VX_track_type_delete_c: DebugPrint("TYPE DELETE !!!\n"); break;
      case VX_track_type_merge_c: DebugPrint("TYPE MERGE !!!\n"); break;
      case VX_track_type_create_c: DebugPrint("TYPE CREATE !!!\n"); break;
      case VX_track_type_split_c: DebugPrint("TYPE SPLIT !!!\n"); break;
      case VX_track_type_derive_c: DebugPrint("TYPE DERIVE !!!\n"); break;
      default: break;
    }
    DebugPrint("!!!! Original Topology !!!!\n");
    DebugPrint("!!! Num Original Topology: %d !!!\n\n", t.n_original_topols);
    for (int k = 0; k < t.n_original_topols; ++k) {
      DebugPrint("** Original Topology %d -- ", k);
      // The class array may be null; 0 is passed then, so the original is still listed, without
      // its class.
      DebugPrint("%s", ClassText(t.original_classes ? t.original_classes[k] : 0));
      DebugPrint("** Kernvex Original Topology: %d **\n", t.original_topols[k]);
      // The tracked original belongs to the sheet copy, so it is printed twice: as the kernel tag
      // above and here as the input entity the pairs relate it to.
      DebugPrint("** Original Topology: %d **\n\n", pairs.InputOf(t.original_topols[k]));
    }
    DebugPrint("!!!! Product Topology !!!!\n");
    DebugPrint("!!! Num Product Topology: %d !!!\n\n", t.n_product_topols);
    for (int k = 0; k < t.n_product_topols; ++k) {
      DebugPrint("** Product Topology %d -- ", k);
      DebugPrint("%s", ClassText(LiveClass(t.product_topols[k])));
      DebugPrint("** Kernvex Product Topology: %d **\n\n", t.product_topols[k]);
    }
  }
}

void PrintTrackArray(const TrackArray& track) {
  if (!Debugging()) return;
  DebugPrint("\n***** Thicken Sheet Tracking Array *****\n");
  DebugPrint("-------------------------------------------------\n");
  DebugPrint("### Num Track Array: %d ###\n", static_cast<int>(track.old_entities.size()));
  // The loop is bounded by old_entities alone, so new_faces and old_classes must be at least as
  // long. Whoever fills the array has to append to all three together.
  for (size_t i = 0; i < track.old_entities.size(); ++i) {
    DebugPrint("** %d: Old: %d, New: %d ", static_cast<int>(i), track.old_entities[i], track.new_faces[i]);
    switch (track.old_classes[i]) {
      case VX_CLASS_face: DebugPrint(" Old Entity Class: FACE --\n"); break;
      case VX_CLASS_edge: DebugPrint(" Old Entity Class: EDGE --\n"); break;
      case VX_CLASS_vertex: DebugPrint(" Old Entity Class: VERTEX --\n"); break;
      default: DebugPrint(" OTHER --\n"); break;
    }
  }
  DebugPrint("\n");
}

}  // namespace thicken
