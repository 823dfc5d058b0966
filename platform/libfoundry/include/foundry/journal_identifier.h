#pragma once
// Journal identifiers: a text naming one object of the object manager that
// a journal saved in one session can use to find the object again. An
// object of a file is named by its class, its file's name and its
// identifier within the file, which reading the file back keeps; any other
// object (a transient one, such as a builder) by its class, this process's session and its
// tag, so another process never finds it.

#include "foundry/om.h"
#include "foundry/ustring.h"

namespace Vorn::OM {

// Empty for a null object.
UString AskJournalIdentifier(const OM_object_t* object);
UString AskJournalIdentifierOfTag(tag_t tag);
// The live object the identifier names, or 0. An object of a file is looked
// for in the file of `owner` (any object of that file; 0 looks in the
// current file).
tag_t FindByJournalIdentifier(const UString& identifier, tag_t owner);

}  // namespace Vorn::OM
