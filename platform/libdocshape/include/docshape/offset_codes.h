#pragma once
// Modelling codes of the kernel's local-operation statuses for the offset
// family's callers.

extern "C" {
// The modelling code of a failed offset or thicken status; 0 for a success
// status (21450, 21451, 0) and for tokens that are no offset status. Every
// failure status is the offset's failure 670441, whatever the caller's
// context (2 for a thicken).
int OFFSET_convert_error_code(int status, int context);
}
