// Stand-ins until the module exists; its owner deletes this file.
#include "chart/LaterIssues.h"

namespace FieldDialog {
void ShowFieldDialog(bool /*onTop*/) {}
}  // namespace FieldDialog
