// Registry of the part-file sections that other libraries add.

#include <algorithm>

#include "file_format.h"
#include "foundry/errors.h"

namespace Vorn {
namespace OM {
namespace PartFile {

namespace {

std::vector<ExtraSection>& Sections() {
  static auto* sections = new std::vector<ExtraSection>;
  return *sections;
}

}  // namespace

const std::vector<ExtraSection>& ExtraSections() { return Sections(); }

const ExtraSection* FindExtraSection(uint32_t kind) {
  for (const ExtraSection& s : Sections())
    if (s.kind == kind) return &s;
  return nullptr;
}

const ExtraSection* KernelSection() {
  for (const ExtraSection& s : Sections())
    if (s.holdsKernelTags) return &s;
  return nullptr;
}

}  // namespace PartFile

int RegisterFileSection(uint32_t kind, uint32_t version, bool holdsKernelTags, FileSection* section) {
  using namespace PartFile;
  if (!section || kind < kFirstExtraSection || version == 0 || FindExtraSection(kind) ||
      (holdsKernelTags && KernelSection()))
    return FOUNDRY_ERR_REGISTRATION;
  std::vector<ExtraSection>& all = Sections();
  all.push_back(ExtraSection{kind, version, holdsKernelTags, section});
  std::sort(all.begin(), all.end(), [](const ExtraSection& a, const ExtraSection& b) { return a.kind < b.kind; });
  return 0;
}

void UnregisterFileSection(uint32_t kind) {
  std::vector<PartFile::ExtraSection>& all = PartFile::Sections();
  all.erase(std::remove_if(all.begin(), all.end(), [kind](const PartFile::ExtraSection& s) { return s.kind == kind; }),
            all.end());
}

}  // namespace OM
}  // namespace Vorn
