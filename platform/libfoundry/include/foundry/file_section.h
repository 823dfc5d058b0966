#pragma once
// Sections of part files that other libraries write and read: the object
// manager frames, checksums and orders them after its own sections, and reads
// each one whole before it makes any object. One registered section may hold
// the kernel entities that kernel-tag attributes name; reading maps those
// attributes through the tags its content was made under.
// docs/part-file-format.md describes the framing.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "foundry/types.h"

namespace Vorn {
namespace OM {

// Stored kernel tag -> the tag its entity has in this session.
using KernelTagMap = std::unordered_map<tag_t, tag_t>;

// What a section read from a file holds, checked but not yet made.
class FileSectionContent {
 public:
  virtual ~FileSectionContent() = default;
  // Kernel tags the content holds, as stored (only for a section that holds them).
  virtual const std::vector<tag_t>& KernelTags() const = 0;
  // Makes the content in the session and fills `map` for every kernel tag it
  // holds. Codes: 0, or a code with nothing changed.
  virtual int Make(KernelTagMap& map) = 0;
  // After a successful Make: keeps what was made, or takes all of it back.
  virtual void Finish(bool keep) = 0;
};

class FileSection {
 public:
  virtual ~FileSection() = default;
  // Body for a file whose stored objects hold these kernel tags (distinct,
  // ascending). A section that holds kernel entities adds to `stored` every
  // tag its body holds; the writer stores the other kernel-tag values as 0.
  // Codes: 0, or a code that stops the write before the file is opened.
  virtual int Write(const std::vector<tag_t>& kernelTags, std::vector<unsigned char>& body,
                    std::vector<tag_t>& stored) = 0;
  // Parses and checks a body written at `version` (never above the section's
  // registered version) without changing the session. Codes: 0 with `content`
  // set; FOUNDRY_ERR_FILE_CORRUPT or FOUNDRY_ERR_FILE_SCHEMA.
  virtual int Read(uint32_t version, const unsigned char* body, size_t size,
                   std::unique_ptr<FileSectionContent>& content) = 0;
};

// Kinds below this are the object manager's own.
constexpr uint32_t kFirstExtraSection = 16;

// Registers a section under its kind; the object manager does not own it.
// Codes: 0; FOUNDRY_ERR_REGISTRATION for a null section, a kind below
// kFirstExtraSection or already registered, version 0, or a second section
// that holds kernel entities.
int RegisterFileSection(uint32_t kind, uint32_t version, bool holdsKernelTags, FileSection* section);
void UnregisterFileSection(uint32_t kind);

}  // namespace OM
}  // namespace Vorn
