#pragma once

#include <functional>
#include <string_view>

namespace Vexa {

// Shows the modal, top-most error message of the fatal GPU path. The plug-in installs the dialog
// host's presenter; without one (headless hosts, tests) nothing is shown, the text being in the
// user log already.
using FatalErrorPresenter = std::function<void(std::string_view title, std::string_view text)>;

void setFatalErrorPresenter(FatalErrorPresenter presenter);
void presentFatalError(std::string_view title, std::string_view text);

} // namespace Vexa
