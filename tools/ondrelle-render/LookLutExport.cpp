/*
 * Sets the plug-in's LUT size choice to the option index of the requested size, when a size is
 * given. Then it presses the export button with the file choice answered by the path. An unknown
 * size, or a press that writes nothing, raises a plug-in error.
 */
#include "LookLutExport.h"

#include "FileChoiceAnswer.h"
#include "RenderError.h"

#include <string>

namespace Vexa::Render {
namespace {

constexpr const char* kSizeListParam = "lutExport_lutSizeList";
constexpr const char* kExportButton = "lutExport_triggerExport";

}  // namespace

void exportLookLut(IEffectSession& session, const std::string& path, std::optional<int> size) {
  if (size) {
    const ParamInfo* sizeList = findParam(session.params(), kSizeListParam);
    const std::optional<int> option = lutSizeOption(*size);
    if (!sizeList || !option) throw pluginError("the plug-in offers no LUT size " + std::to_string(*size));
    session.setParam(*sizeList, *option);
  }
  const bool written = pressAnsweringFileChoice(session, kExportButton, path);
  if (!written)
    throw pluginError("the plug-in did not export the LUT to \"" + path + "\" (its user log says why)");
}

}  // namespace Vexa::Render
