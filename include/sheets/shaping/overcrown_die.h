#pragma once
// The die module's global shaping of faces for the part documents of this
// host: a module root that shapes the target faces by the law-surface
// working record. It is absent until the host registers it.

#include "brenfold_export.h"
#include "document/module_roots.h"

namespace Vorn::Sheets {

class BRENFOLD_API ShapingDieModule : public Part::DieModuleRoot {
 public:
  bool OwnsBodyLinks(OM::Object* record) override;
  void AskFineFaceting(tag_t face, double tolerance, bool* fine) override;
  bool IsCurveFeature(OM::Object* record) override;
  bool RemoveParms(OM::Object* record, int* code) override;
  // The faces (kernel tags) shaped by the LAW_SURF_s: a new sheet in *body
  // and the record's outcome flags set; 0 or the shaping's code.
  int DeformByLawSurface(int n_faces, const tag_t* faces, void* law_surface, const double tolerances[2], int flag,
                         int current, int* output, tag_t* body) override;
};

// Makes the library's one shaping module the part documents' die module,
// or takes the die module away.
BRENFOLD_API void RegisterShapingDieModule(bool present);

}  // namespace Vorn::Sheets
