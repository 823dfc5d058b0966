// Display-change callbacks and animated face geometry.

#include "laws/ModlUtils_AOCallbackManager.h"

#include "docshape/animbb.h"
#include "document/es.h"
#include "docutil/bsurface.h"
#include "foundry/wb_reason.h"
#include "ledger/ki.h"
#include "reckon/bsurface_ops.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace Vorn::ModlUtils {

namespace {

// Passes display-change events on to registered clients, and turns the animated shape of a face
// into temporary kernel geometry. The manager keeps one entry per client and registers that
// entry's address, so Dispatch can recover the client and its callback from it. The geometry
// function is separate from the manager and leaves its results for the caller to delete.
constexpr int kDisplayChange = 21;

}  // namespace

// The instance is reached through a static pointer, so no static destructor runs for it at exit.
AOCallbackManager* AOCallbackManager::GetManager() {
  static AOCallbackManager* manager = new AOCallbackManager();
  return manager;
}

AOCallbackManager::~AOCallbackManager() = default;

AOCallbackManager::Map::iterator AOCallbackManager::GetDisplayChangeCallbackFn(void* client) {
  return m_callbacks.find(client);
}

void AOCallbackManager::Dispatch(void* entry, void* data) {
  const Entry* e = static_cast<const Entry*>(entry);
  e->callback(e->reason, data, e->client);
}

// The first registration of a client wins; another callback takes effect only after
// RemoveCallback. Because the address of the map element is registered, Map must keep its elements
// in place while others are added or removed.
void AOCallbackManager::AddCallback(void* client, Callback callback) {
  if (GetDisplayChangeCallbackFn(client) != m_callbacks.end()) return;
  Entry& e = m_callbacks.insert(Map::value_type(client, Entry{})).first->second;
  e.callback = callback;
  e.client = client;
  e.reason = WB_REASON_ask_reason_number(kDisplayChange);
  e.handle = callback ? CALLBACK_add_function(e.reason, &Dispatch, &e) : nullptr;
}

void AOCallbackManager::RemoveCallback(void* client) {
  auto it = GetDisplayChangeCallbackFn(client);
  if (it == m_callbacks.end()) return;
  // Unregister before erasing, since Dispatch reads the entry through the registered address.
  CALLBACK_remove_function(it->second.handle);
  m_callbacks.erase(it);
}

// Returns 0 if there is no animated B-surface, a face of *body_copy if *is_face is 1, and
// otherwise a bare surface. *body_copy can be set in the surface case too, so the caller must
// clean up both.
int GetAnimatedVXFaceOrSurface(tag_t face, int* is_face, int* body_copy) {
  *is_face = 0;
  *body_copy = 0;
  int status = 0, kind = 0;
  void* data = nullptr;
  ANIMBB_ask_geom_data(face, &status, &kind, &data);
  const SURF* animated = static_cast<const SURF*>(data);
  if (status != 1 || !animated || animated->kind != SURF_BSURF) return 0;
  double box[4] = {0, 1, 0, 1};
  BSURF_DATA* copy = em4341(animated, box);
  // Work-part occurrences do not arise: this host models single parts.
  const int kernel_face = static_cast<int>(ES_solid_ask_kernvex_tag(face));
  int surface = 0;
  if (face && copy && kernel_face) {
    int face_surface = 0, sense = 0;
    double ranges[4] = {0, 1, 0, 1};
    int u_tokens = 0, v_tokens = 0;
    if (KI_idsoff(kernel_face, &face_surface, &sense) == 0 &&
        KI_ensupa(face_surface, ranges, &u_tokens, &v_tokens) == 0) {
      if (u_tokens) KI_delent(u_tokens);
      if (v_tokens) KI_delent(v_tokens);
      // The first pair of ranges is for one parameter direction and the second pair for the other.
      // If either query fails, the copy keeps its own knots and the surface is still made from it.
      BSRF_scale_knots(copy, ranges, ranges + 2);
    }
    int errors = 0;
    pxbss1(copy, &surface, &errors);
  }
  ev4350(copy);
  if (surface == 0) return 0;
  int body = 0, type = 0;
  // Only a sheet body is copied and embedded in the new surface; for other bodies the surface
  // itself is the result.
  if (!kernel_face || VX_FACE_ask_body(kernel_face, &body) != 0 || VX_BODY_ask_type(body, &type) != 0 ||
      type != VX_BODY_type_sheet_c)
    return surface;
  if (VX_ENTITY_copy(body, body_copy) != 0) return surface;
  int n = 0;
  int rc = 0;
  {
    Vorn::KernelArray<int> changed;
    const KI_IgnoreMildErrors mild;
    rc = VX_BODY_embed_in_surf(*body_copy, surface, 0.01, &n, changed.out());
  }
  if (rc != 0) return surface;
  Vorn::KernelArray<int> faces;
  if (VX_BODY_ask_faces(*body_copy, &n, faces.out()) != 0 || n < 1) return surface;
  const int first = faces[0];
  faces.reset();
  // The embedded copy holds a surface of its own: the one made here goes.
  Vorn::DeleteScratchEntity(surface);
  *is_face = 1;
  return first;
}

}  // namespace Vorn::ModlUtils
