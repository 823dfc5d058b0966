#pragma once
// Tool bodies: kernel copies of a body that a feature works with against
// another body (a target), registered so that undo and update know them.

extern "C" {

// Registers the copy as a tool body of the target; the copy joins the
// target's partition, so that the two may be imprinted together. Codes: 0,
// the kernel's for a dead or non-body tag (raised through the kernel's
// error handler, nothing registered).
int UNDO_CM_tool_body(int target, int tool);

// The live tool bodies registered for the target, in registration order:
// count and a caller-freed (SM_free) array, null when none.
int UNDO_CM_ask_tool_bodies(int target, int* count, int** tools);

}  // extern "C"
