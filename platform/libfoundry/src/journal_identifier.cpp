// Journal identifiers of objects: "<class>|F|<file name>|<sub-file id>" for
// persistent objects of a file, "<class>|S|<session>|<tag>" for the others.

#include "foundry/journal_identifier.h"

#include <chrono>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "foundry/file.h"
#include "om_internal.h"

namespace Vorn::OM {

namespace {

// Turns objects into text identifiers and finds the objects again from that text. Writing picks
// the file form when the object has a file, a nonzero sub-file id and a class not known as
// transient, and the session form otherwise. Reading splits the text, then asks for the object of
// a tag or scans one file's records; both ways compare class names and give 0 on failure.
const std::string& Session() {
  static const std::string session = [] {
    // Process ids get reused, so clock readings are added to keep an earlier process's tags from
    // matching here.
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    const auto wall = std::chrono::system_clock::now().time_since_epoch().count();
    return std::to_string(static_cast<long>(getpid())) + "." + std::to_string(now ^ wall);
  }();
  return session;
}

std::string ClassOf(const OM_object_t* object) {
  const char* name = OM_ask_class_name(OM_ask_object_class(object));
  return name != nullptr ? name : "";
}

// The fields between '|', exactly four.
bool Split(const std::string& text, std::string (&fields)[4]) {
  // In "A|F|p|7" the bars at 1, 3 and 5 end three fields and the rest, "7", is the fourth; a
  // further bar fails.
  size_t start = 0;
  for (int i = 0; i < 4; ++i) {
    const size_t bar = text.find('|', start);
    if (i < 3 && bar == std::string::npos) return false;
    if (i == 3 && bar != std::string::npos) return false;
    fields[i] = text.substr(start, i < 3 ? bar - start : std::string::npos);
    start = bar + 1;
  }
  return true;
}

bool Number(const std::string& text, unsigned long* value) {
  // Ten digits suffice for 4294967295, the largest 32-bit value. The digit check also refuses
  // signs and blanks, which strtoul would accept.
  if (text.empty() || text.size() > 10) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  *value = std::strtoul(text.c_str(), nullptr, 10);
  return true;
}

}  // namespace

UString AskJournalIdentifier(const OM_object_t* object) {
  if (object == nullptr) return UString();
  const tag_t tag = OM_ask_object_tag(object);
  OM_file_t* file = OM_ask_file_of_object(object);
  // Without a tag there is no sub-file id to ask for, and 0 leads to the session form.
  const unsigned sub = tag != 0 ? TAG_ask_sub_file_id_of_tag(tag) : 0;
  // A transient object is never saved with its file: only this session has it.
  const ClassInfo* cls = FindClass(OM_ask_object_class(object));
  const bool transient = cls != nullptr && cls->isTransient();
  if (file != nullptr && sub != 0 && !transient)
    return UString(ClassOf(object) + "|F|" + OM_ask_file_name(file) + "|" + std::to_string(sub));
  return UString(ClassOf(object) + "|S|" + Session() + "|" + std::to_string(tag));
}

UString AskJournalIdentifierOfTag(tag_t tag) { return AskJournalIdentifier(TAG_ask_pointer_of_tag(tag)); }

tag_t FindByJournalIdentifier(const UString& identifier, tag_t owner) {
  std::string f[4];
  unsigned long number = 0;
  if (!Split(identifier.str(), f) || !Number(f[3], &number)) return 0;
  if (f[1] == "S") {
    if (f[2] != Session()) return 0;
    OM_object_t* object = TAG_ask_pointer_of_tag(static_cast<tag_t>(number));
    return object != nullptr && ClassOf(object) == f[0] ? static_cast<tag_t>(number) : 0;
  }
  if (f[1] != "F") return 0;
  // The owner only selects which file to search; its name must still equal the one in the
  // identifier.
  OM_file_t* file = owner != 0 ? OM_ask_file_of_object(TAG_ask_pointer_of_tag(owner)) : OM_ask_current_file();
  if (file == nullptr || f[2] != OM_ask_file_name(file)) return 0;
  // The file's records in any order: the identifier names one of them.
  for (const ObjectRecord* rec : Store::RecordsOfFile(file)) {
    if (rec->dead() || rec->subFileId != number || rec->object == nullptr) continue;
    const tag_t tag = OM_ask_object_tag(rec->object);
    if (tag != 0 && ClassOf(rec->object) == f[0]) return tag;
  }
  return 0;
}

}  // namespace Vorn::OM
