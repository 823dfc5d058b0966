// Target faces and bodies of global shaping: expanded into faces, separated,
// and grouped into edge-connected sets by sewing single-face sheets inside a
// mark that is always rolled back.

#include "sheets/shaping/overcrown_groups.h"

#include <algorithm>
#include <vector>

#include "docutil/px.h"
#include "docutil/px_bodies.h"
#include "document/es.h"
#include "document/rm.h"
#include "featurebase/edge_labels.h"
#include "featurebase/face_labels.h"
#include "foundry/error_kit.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "ledger/ki.h"
#include "ledger/undo.h"
#include "numerics/scale.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace overcrown_groups {

// Sorts a selection into faces and bodies and gathers the items that meet along edges into groups.
// Temporary kernel sheets or body copies are sewn within a tolerance, and the result is translated
// back into the caller's own tags before the undo mark is rolled back, so the temporary bodies go
// and the groups stay. Groups are built one value at a time by OVERCROWN_add_to_group, which can
// extend just the last group, so values must arrive group by group. The result arrays are SM
// memory and pass to the caller.
bool IsFace(tag_t item) {
  int type = 0, subtype = 0;
  return RM_ask_entity_type_and_subtype(item, &type, &subtype) == 0 && type == 70 && subtype == 2;
}

// The kernel's refusal to sew.
constexpr int kSewRefused = 821041;

// Sews the sheets within the tolerance (part units); the sewn and unsewn
// bodies in the kernel's order.
std::vector<int> Sew(std::vector<int>& sheets, double tolerance, int* n_sewn) {
  VX_BODY_sew_bodies_o_s options{6, false, true, true, 18071, 18076, 1, 0, nullptr, 24190, 24240};
  int n_s = 0, n_u = 0, n_p = 0;
  Vorn::KernelArray<int> sewn, unsewn;
  VX_TOPOL_array_s* problems = nullptr;
  // KernelCode hands a failing sew back as a number, so the problem list can be freed before the
  // error is raised.
  const int code = Vorn::Error::KernelCode([&] {
    return VX_BODY_sew_bodies(static_cast<int>(sheets.size()), sheets.data(), tolerance * pxsfac[0], &options, &n_s,
                              sewn.out(), &n_u, unsewn.out(), &n_p, &problems);
  });
  // Each entry holds its own topols array, which has to go before the array of entries that points
  // to it.
  if (problems) {
    for (int i = 0; i < n_p; ++i) VX_MEMORY_free(problems[i].topols);
    VX_MEMORY_free(problems);
  }
  // The kernel code is offset by 820000: a refusal with code 1041 is raised as 821041, which is
  // kSewRefused, the value Grouping tests for.
  if (code != 0) ERROR_raise("overcrown", __LINE__, 820000 + code, "%s", "The bodies cannot be sewn.");
  // Sewn bodies go in first, so the first n_sewn entries are the sewn ones and the rest are
  // unsewn.
  std::vector<int> out(sewn.get(), sewn.get() + n_s);
  out.insert(out.end(), unsewn.get(), unsewn.get() + n_u);
  *n_sewn = n_s;
  return out;
}

// Runs body inside a memory mark and an undo mark that is always rolled
// back; a sewing the kernel refuses gives one group per item.
template <class Body>
int Grouping(int count, const tag_t* items, int* num_groups, int** sizes, tag_t*** groups, Body&& body) {
  *num_groups = 0;
  *sizes = nullptr;
  *groups = nullptr;
  // On failure this mark frees whatever group arrays body had begun. On success nothing is freed
  // to it, and the arrays stay allocated for the caller.
  const int memory = SM_set_mark();
  int error = 0;
  const UNDO_WB_mark_t mark = UNDO_WB_set_mark(1, nullptr, &error);
  // The firewall turns a raised error into a code, so control reaches the rollback below whether
  // body succeeds or not.
  const int code = Vorn::Error::firewall("overcrown", __LINE__, [&]() -> int {
    if (mark == 0 || error != 0) ERROR_raise("overcrown", __LINE__, error ? error : 1, "%s", "Unable to set mark");
    body();
    return 0;
  });
  if (mark != 0) {
    UNDO_WB_undo_to_mark(mark, nullptr);
    UNDO_WB_delete_mark(mark, nullptr);
  }
  if (code == 0) return 0;
  SM_free_to_mark(memory);
  *num_groups = 0;
  *sizes = nullptr;
  *groups = nullptr;
  // A sewing refusal still yields an answer: three items give three groups of size 1 and code 0.
  // Other codes go back to the caller with empty outputs.
  if (code != kSewRefused) return code;
  for (int i = 0; i < count; ++i)
    OVERCROWN_add_to_group(static_cast<int>(items[i]), true, num_groups, sizes, reinterpret_cast<int***>(groups));
  return 0;
}

}  // namespace overcrown_groups

extern "C" {

// Appends a value to the last group, or opens a new group with it. The calls (7, true), (8,
// false), (9, true) give the sizes {2, 1} and the groups {7, 8} and {9}. The array pointers must
// start null or hold SM memory, because they are reallocated as the groups grow.
void OVERCROWN_add_to_group(int value, bool new_group, int* group_count, int** group_sizes, int*** groups) {
  // With no group yet there is no last one to extend, so the first value opens a group whatever
  // new_group says.
  if (new_group || *group_count == 0) {
    const int n = *group_count + 1;
    *group_sizes = static_cast<int*>(SM_realloc(*group_sizes, sizeof(int) * n));
    *groups = static_cast<int**>(SM_realloc(*groups, sizeof(int*) * n));
    (*groups)[n - 1] = static_cast<int*>(SM_alloc(sizeof(int)));
    (*groups)[n - 1][0] = value;
    (*group_sizes)[n - 1] = 1;
    *group_count = n;
    return;
  }
  const int g = *group_count - 1;
  const int size = (*group_sizes)[g] + 1;
  (*groups)[g] = static_cast<int*>(SM_realloc((*groups)[g], sizeof(int) * size));
  (*groups)[g][size - 1] = value;
  (*group_sizes)[g] = size;
}

// Faces are passed through and other items are expanded as bodies, in input order. Duplicates
// stay: a face selected together with its own body appears twice.
int OVERCROWN_ask_faces(int count, const tag_t* items, int* num_faces, tag_t** faces) {
  *num_faces = 0;
  *faces = nullptr;
  if (count <= 0) return 0;
  std::vector<tag_t> out;
  for (int i = 0; i < count; ++i) {
    if (overcrown_groups::IsFace(items[i])) {
      out.push_back(items[i]);
      continue;
    }
    int n = 0;
    Vorn::PoolArray<tag_t> of;
    // An item whose faces cannot be asked is skipped without an error, so the result can be empty
    // although the answer is 0.
    if (PX_body_ask_faces_sm(items[i], &n, of.out()) != 0) continue;
    for (int k = 0; k < n; ++k)
      if (of.get()[k] && !RM_ask_sleep_state(of.get()[k])) out.push_back(of.get()[k]);
  }
  // Room in steps of 100 beyond what is needed.
  const size_t room = (out.size() / 100 + 1) * 100;
  *faces = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * room));
  // The room exceeds the count: 99 faces get room for 100, 100 faces get 200, and an empty result
  // still gets an array.
  std::copy(out.begin(), out.end(), *faces);
  *num_faces = static_cast<int>(out.size());
  return 0;
}

// Whatever is not a face lands among the bodies without a further test. Both arrays have room for
// the whole input, since it may be all of one kind, and for one entry when the count is 0.
int OVERCROWN_separate_faces(int count, const tag_t* items, int* num_faces, tag_t** faces, int* num_bodies,
                             tag_t** bodies) {
  *num_faces = *num_bodies = 0;
  *faces = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * std::max(count, 1)));
  *bodies = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * std::max(count, 1)));
  for (int i = 0; i < count; ++i) {
    if (overcrown_groups::IsFace(items[i])) (*faces)[(*num_faces)++] = items[i];
    else (*bodies)[(*num_bodies)++] = items[i];
  }
  return 0;
}

// Sewing does not tell which input a face came from, so each sheet's face carries its input
// position as a label, which is read back from the sewn bodies.
int OVERCROWN_group_faces(int count, const tag_t* faces, double tolerance, int* num_groups, int** group_sizes,
                          tag_t*** groups) {
  using namespace overcrown_groups;
  return Grouping(count, faces, num_groups, group_sizes, groups, [&] {
    std::vector<int> sheets;
    for (int i = 0; i < count; ++i) {
      const int face = static_cast<int>(ES_solid_ask_kernvex_tag(faces[i]));
      int sheet = 0;
      if (KI_crshfa(face, &sheet) != 0 || sheet == 0)
        ERROR_raise("overcrown", __LINE__, 670156, "%s", "The face cannot be made a sheet.");
      sheets.push_back(sheet);
      strip_wb_body(sheet);
      int n = 0;
      Vorn::KernelArray<int> own;
      VX_BODY_ask_faces(sheet, &n, own.out());
      if (n != 1) ERROR_assertion_failed("overcrown", __LINE__, "%s", "num_kv_faces == 1");
      PX_remove_hatching(own[0]);
      // The present label is read first so that its other fields are kept when the number is
      // replaced.
      FREF_face_label_s_t label{};
      FREF_ask_face_label_of_face(own[0], &label);
      // Numbers start at 1 so that the 0 of an empty label is not taken for an input: the third
      // face gets label 3 and is found again as faces[2].
      label.label = i + 1;
      FREF_set_face_label_of_face(own[0], &label);
    }
    int n_sewn = 0;
    for (int body : Sew(sheets, tolerance, &n_sewn)) {
      int n = 0;
      Vorn::KernelArray<int> of;
      VX_BODY_ask_faces(body, &n, of.out());
      for (int k = 0; k < n; ++k) {
        FREF_face_label_s_t label{};
        if (FREF_ask_face_label_of_face(of[k], &label) != 0 || label.label < 1 || label.label > count) continue;
        OVERCROWN_add_to_group(static_cast<int>(faces[label.label - 1]), k == 0, num_groups, group_sizes,
                               reinterpret_cast<int***>(groups));
      }
    }
  });
}

int OVERCROWN_group_bodies(int count, const tag_t* bodies, double tolerance, int* num_groups, int** group_sizes,
                           tag_t*** groups) {
  using namespace overcrown_groups;
  return Grouping(count, bodies, num_groups, group_sizes, groups, [&] {
    auto** g = reinterpret_cast<int***>(groups);
    // A single body is a group by itself and needs neither copy nor sewing.
    if (count == 1) {
      OVERCROWN_add_to_group(static_cast<int>(bodies[0]), true, num_groups, group_sizes, g);
      return;
    }
    std::vector<int> copies;
    for (int i = 0; i < count; ++i) {
      int copy = 0;
      const int kernel = static_cast<int>(ES_solid_ask_kernvex_tag(bodies[i]));
      if (VX_ENTITY_copy(kernel, &copy) != 0 || copy == 0)
        ERROR_raise("overcrown", __LINE__, 670156, "%s", "The call to VX_ENTITY_copy failed.");
      strip_wb_body(copy);
      copies.push_back(copy);
    }
    int n_sewn = 0;
    const std::vector<int> out = Sew(copies, tolerance, &n_sewn);
    // The sizes agree when no body was left unsewn, and then the whole input forms one group. If
    // two of three bodies sew and one does not, out holds 2 bodies and n_sewn is 1, so the input
    // falls into three groups of one.
    const bool one = static_cast<int>(out.size()) == n_sewn;
    for (int i = 0; i < count; ++i)
      OVERCROWN_add_to_group(static_cast<int>(bodies[i]), !one || i == 0, num_groups, group_sizes, g);
  });
}

}  // extern "C"
