#pragma once

namespace Vexa::Dialogs {

// The dialogs' look: 15-pixel window margins, rounded frames and windows, a dark palette.
void applyDialogStyle();

} // namespace Vexa::Dialogs
