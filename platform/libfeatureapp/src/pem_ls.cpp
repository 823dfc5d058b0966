// Labelling schemes filled by the features' ask_labeling_scheme.

#include "featureapp/pem_ls.h"

#include "featurebase/face_labels.h"
#include "featurebase/feature_record.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace Vorn {

int PEM_ls::AddTrackingData(const std::vector<std::vector<tag_t>>& parents, const std::vector<tag_t>& entities,
                            const std::vector<int>& labels) {
  if (parents.size() != entities.size() || entities.size() != labels.size()) return FEATAPP_ERR_unequal_lists;
  for (size_t i = 0; i < entities.size(); ++i) m_entries.push_back(TrackingEntry{parents[i], entities[i], labels[i]});
  return 0;
}

int PEM_ls::PopulateGenericIndexBasedLS(OM::Object* parms, bool by_label) {
  OM_object_t* owner = parms ? OM_ask_owner(parms) : nullptr;
  if (!owner || !OM_is_subclass(OM_ask_object_class(owner), FEATURE_RECORDClassId)) return FEATAPP_ERR_no_record;
  auto* record = static_cast<FEATURE_RECORD*>(owner);
  const int body = FREC_ask_tool_body(record);
  int n = 0;
  KernelArray<int> faces;
  if (body == 0 || VX_BODY_ask_faces(body, &n, faces.out()) != 0) return 0;
  for (int i = 0; i < n; ++i) {
    FREF_face_label_s_t label{};
    const int value = by_label && FREF_ask_face_label_of_face(faces[i], &label) && label.frec == record
                          ? label.label
                          : i + 1;
    m_entries.push_back(TrackingEntry{{record->GetTag()}, static_cast<tag_t>(faces[i]), value});
  }
  return 0;
}

}  // namespace Vorn
