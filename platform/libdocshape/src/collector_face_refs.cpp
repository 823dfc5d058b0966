// The face references a collector evaluates to: its face references as they
// stand, for a body entity the references of the body's faces, then those
// its face rules select.

#include <algorithm>
#include <vector>

#include "document/es.h"
#include "featurebase/references.h"
#include "foundry/memory.h"
#include "section_internal.h"
#include "vxengine/vx.h"

using namespace Vorn;

extern "C" int SC_collector_ask_face_refs(SC_collector* collector, int* count, FACE_REFERENCE*** frefs) {
  *count = 0;
  *frefs = nullptr;
  if (!collector) return DOCSHAPE_ERR_bad_input;
  std::vector<FACE_REFERENCE*> all;
  auto add = [&all](FACE_REFERENCE* fref) {
    if (fref && std::find(all.begin(), all.end(), fref) == all.end()) all.push_back(fref);
  };
  std::vector<tag_t> sources;
  int code = docshape::CollectorObjects(collector, true, &sources);
  for (tag_t input : sources) {
    OM_object_t* object = TAG_ask_pointer_of_tag(input);
    if (object && OM_is_subclass(OM_ask_object_class(object), FACE_REFERENCE::ThisClassId)) {
      add(static_cast<FACE_REFERENCE*>(object));
      continue;
    }
    const int body = RM_is_entity(input) ? static_cast<int>(ES_solid_ask_kernvex_tag(input)) : 0;
    int n = 0;
    int* faces = nullptr;
    if (!body || VX_BODY_ask_faces(body, &n, &faces) != 0 || n == 0) {
      VX_MEMORY_free(faces);
      code = DOCSHAPE_ERR_input_gone;
      continue;
    }
    for (int k = 0; k < n; ++k) add(FREF_ask_fref_of_face(faces[k]));
    VX_MEMORY_free(faces);
  }
  if (!all.empty()) {
    *frefs = static_cast<FACE_REFERENCE**>(SM_alloc(all.size() * sizeof(FACE_REFERENCE*)));
    std::copy(all.begin(), all.end(), *frefs);
  }
  *count = static_cast<int>(all.size());
  return code;
}
