// The families' post-load methods, run when a part file has been read.
//
// Every part file carries an empty section of the feature core. Its content
// is made before the file's objects are built and finished after every one
// of them, its post-load hooks included, is in place: records read in
// between are noted, and the finish calls each one's post-load method in
// history order, with the file current and the records' part the work part.
// A failed read takes the notes back with the rest and runs nothing.

#include <algorithm>
#include <memory>
#include <vector>

#include "document/part.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/file.h"
#include "foundry/file_section.h"
#include "internal.h"

namespace Vorn {
namespace fb {

namespace frec_post_load {

// Kind of the section (above the kernel's, whose entities must be kept first).
constexpr uint32_t kSectionKind = 24;
constexpr uint32_t kSectionVersion = 1;

struct Reading {
  int depth = 0;               // reads under way (a post-load method may read another file)
  std::vector<tag_t> records;  // records built by the innermost read
};

Reading& Now() {
  static auto* reading = new Reading;
  return *reading;
}

void RunPostLoads(std::vector<tag_t> tags) {
  std::vector<FEATURE_RECORD*> records;
  for (tag_t t : tags)
    if (FEATURE_RECORD* r = RecordOfTag(t)) records.push_back(r);
  if (records.empty()) return;
  std::stable_sort(records.begin(), records.end(),
                   [](FEATURE_RECORD* a, FEATURE_RECORD* b) { return FREC_sort_frecs(a, b) < 0; });
  OM_file_t* const current = OM_ask_current_file();
  const tag_t work = CONTEXT_ask_work_part();
  for (FEATURE_RECORD* r : records) {
    const tag_t t = r->GetTag();
    if (RecordOfTag(t) != r) continue;  // gone with an earlier record's method
    const tag_t part = PartOf(r);
    OM_set_current_file(OM_ask_file_of_object(r));
    if (part && part != CONTEXT_ask_work_part()) CONTEXT_set_work_part(part);
    const int version = part ? PART_ask_release_number(part) : 0;
    // A family's failure is reported and leaves the part as read.
    Error::report_and_continue(
        __FILE__, __LINE__, [&] { return FMI_invoke_post_load(r, version); },
        Error::CatchPolicy{Error::passes_nothing});
  }
  OM_set_current_file(current);
  if (CONTEXT_ask_work_part() != work) CONTEXT_set_work_part(work);
}

class Content : public OM::FileSectionContent {
 public:
  const std::vector<tag_t>& KernelTags() const override { return m_none; }
  int Make(OM::KernelTagMap&) override {
    Reading& now = Now();
    m_outer.swap(now.records);
    ++now.depth;
    m_made = true;
    return 0;
  }
  void Finish(bool keep) override {
    if (!m_made) return;
    m_made = false;
    Reading& now = Now();
    std::vector<tag_t> read;
    read.swap(now.records);
    now.records.swap(m_outer);
    --now.depth;
    if (keep) RunPostLoads(std::move(read));
  }

 private:
  std::vector<tag_t> m_none, m_outer;
  bool m_made = false;
};

class Section : public OM::FileSection {
 public:
  int Write(const std::vector<tag_t>&, std::vector<unsigned char>& body, std::vector<tag_t>&) override {
    body.clear();
    return 0;
  }
  int Read(uint32_t, const unsigned char*, size_t size, std::unique_ptr<OM::FileSectionContent>& content) override {
    if (size != 0) return FOUNDRY_ERR_FILE_CORRUPT;
    content = std::make_unique<Content>();
    return 0;
  }
};

struct Registration {
  Section section;
  Registration() { OM::RegisterFileSection(kSectionKind, kSectionVersion, false, &section); }
  ~Registration() { OM::UnregisterFileSection(kSectionKind); }
};

Registration g_registration;

}  // namespace frec_post_load

void NoteRecordRead(FEATURE_RECORD* record) {
  frec_post_load::Reading& now = frec_post_load::Now();
  if (now.depth > 0 && record) now.records.push_back(record->GetTag());
}

}  // namespace fb
}  // namespace Vorn
