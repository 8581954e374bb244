/*
 * Runs the "LUT EXPORT" group: a size choice, a hidden size and path, and a button. The button
 * opens a save dialog and stores the path. It asks the plugin to bake the look at the chosen size,
 * then passes the result to the shared export LUT, which writes the file. Every outcome is logged,
 * and outside FilmLight hosts it is also shown in a message box. followSizeChoice copies the
 * chosen option into the hidden integer size that lutSize reads.
 */
#include "Modules/LutExport/LUTExportModule.h"

#include "Dialogs/Dialogs.h"
#include "Factory/HostFlags.h"
#include "Framework/CommonParams.h"
#include "Framework/ParamDefiners.h"
#include "Log/LogMessage.h"
#include "Modules/LutExport/ExportLut.h"
#include "Modules/LutExport/LutLattice.h"
#include "Plugin/BasePlugin.h"

#include <algorithm>
#include <exception>
#include <iterator>

namespace Vexa {

namespace {

constexpr const char* kGroupLabel = "LUT EXPORT";
constexpr const char* kDialogTitle = "Cube LUT Location";
constexpr const char* kDialogExtension = "cube";
constexpr const char* kDefaultFileName = "Ondrelle_look";
constexpr const char* kMessageTitle = "Ondrelle - LUT Export";
constexpr const char* kErrorMessage = "Error while exporting the LUT.";
constexpr const char* kSuccessMessage = "LUT successfully exported.";
// Nothing of the export travels with a preset, and nothing of it follows a module switch.
constexpr ParamFlags kExportParamFlags{0, 0, 0, 1};
// Index into kLutSizes: option 3 is 65, the same as kDefaultLutSize.
constexpr std::int32_t kDefaultSizeOption = 3;

ParamTable makeTable()
{
    ParamDefinition sizeList;
    sizeList.name = LUTExportModule::kSizeListParam;
    sizeList.type = ParamKind::Choice;
    sizeList.label = "LUT size";
    sizeList.hint = "Choose LUT resolution.";
    sizeList.defaultValue = kDefaultSizeOption;
    sizeList.min = 0;
    // Five sizes give options 0 to 4.
    sizeList.max = static_cast<double>(std::size(kLutSizes) - 1);
    for (const int size : kLutSizes) {
        const std::string side = std::to_string(size);
        // For example 33 gives the option text "33x33x33".
        sizeList.options.push_back(side + "x" + side + "x" + side);
    }
    sizeList.flags = kExportParamFlags;

    ParamDefinition size;
    size.name = LUTExportModule::kSizeParam;
    size.type = ParamKind::Integer;
    size.label = "LUT size";
    size.hint = "LUT size";
    size.defaultValue = std::int32_t{kDefaultLutSize};
    // The hidden size can range from the smallest offered size (17) to the largest (128).
    size.min = kLutSizes[0];
    size.max = kLutSizes[std::size(kLutSizes) - 1];
    size.flags = kExportParamFlags;

    ParamDefinition path;
    path.name = LUTExportModule::kPathParam;
    path.type = ParamKind::String;
    path.label = "LUT Export path";
    path.defaultValue = std::string();
    path.flags = kExportParamFlags;
    return {sizeList, size, path};
}

// FilmLight hosts run the export without a message; the user log has the outcome everywhere.
void showExportMessage(const char* text, imguiUI::DialogType type)
{
    if (!hostIsFilmLight())
        imguiUI::showInfoMessage(kMessageTitle, text, type);
}

void logExportFailure(const std::string& reason)
{
    logMessage("LUT Export: " + reason + "; nothing was written.", LogLevel::error);
}

} // namespace

LUTExportModule::LUTExportModule(BasePlugin& plugin) : BaseModule(plugin)
{
    createExportLut();
    registerParams(paramTable());
    bindCommonParams(kKey, false);
}

LUTExportModule::~LUTExportModule() = default;

const ParamTable& LUTExportModule::paramTable()
{
    static const ParamTable table = makeTable();
    return table;
}

void LUTExportModule::describe(OFX::ImageEffectDescriptor& descriptor, OFX::PageParamDescriptor& page)
{
    OFX::GroupParamDescriptor& group =
        defineGroupParam(descriptor, ParamPlace{nullptr, &page}, moduleGroupName(kKey), kGroupLabel, false);
    const ParamPlace inGroup{&group, &page};
    // A place with a group but no page, so these parameters are defined but not shown on the page.
    const ParamPlace hidden{&group, nullptr};
    PlacementOptions fixed;
    fixed.animates = false;
    defineFromTable(descriptor, inGroup, findDefinition(paramTable(), kSizeListParam), fixed);
    defineFromTable(descriptor, hidden, findDefinition(paramTable(), kSizeParam), fixed).setIsSecret(true);
    PlacementOptions secretText = fixed;
    secretText.secret = true;
    defineFromTable(descriptor, hidden, findDefinition(paramTable(), kPathParam), secretText);
    definePushButtonParam(descriptor, inGroup, kTriggerParam, "Export LUT",
                          "Export scene-referred LUT, working colorspace to working colorspace.", true);
}

bool LUTExportModule::changedParam(const OFX::InstanceChangedArgs& args, const std::string& name, bool presetFlag,
                                   OFX::StrChoiceParam* globalPresetParam)
{
    // Every parameter other than the button goes to the base module.
    if (name != kTriggerParam)
        return BaseModule::changedParam(args, name, presetFlag, globalPresetParam);
    runExport();
    return true;
}

void LUTExportModule::followSizeChoice()
{
    const std::int32_t option = paramStore().getInt(kSizeListParam);
    // An option outside the table leaves the hidden size as it was.
    if (option < 0 || option >= static_cast<std::int32_t>(std::size(kLutSizes)))
        return;
    paramStore().setInt(kSizeParam, kLutSizes[option]);
}

std::int32_t LUTExportModule::lutSize() const
{
    // Read at time 0 whatever the current frame, so the bake size does not depend on the playhead.
    return paramStore().getIntAt(kSizeParam, 0.0);
}

void LUTExportModule::runExport()
{
    const std::string path =
        Dialogs::saveFileDialog(Dialogs::lutExportDialogId, kDialogTitle, kDialogExtension, kDefaultFileName);
    // A cancelled dialog gives an empty path; the export then stops silently, without a log entry
    // or a message.
    if (path.empty())
        return;
    // Stored before the bake because writeExportLut reads the path back from the parameter, not
    // from this local.
    paramStore().setString(kPathParam, path);
    std::optional<BakedLook> look;
    try {
        // A thrown failure is logged here and leaves `look` empty, so writeExportLut still reports
        // the export as failed to the user.
        look = plugin().runLutExport(lutSize());
    } catch (const std::exception& failure) {
        logMessage(std::string("LUT Export: ") + failure.what(), LogLevel::error);
    }
    writeExportLut(look);
}

void LUTExportModule::writeExportLut(const std::optional<BakedLook>& look)
{
    const std::string path = paramStore().getString(kPathParam);
    if (path.empty()) {
        logExportFailure("no export path");
        showExportMessage(kErrorMessage, imguiUI::error);
        return;
    }
    // A run that failed or left a stage out would write a wrong LUT as if it were the look.
    if (!look) {
        logExportFailure("the look did not run cleanly over the lattice");
        showExportMessage(kErrorMessage, imguiUI::error);
        return;
    }
    // Only read if the call below returns; a throw leaves by the catch instead.
    int status = CubeStatus::WriteFailed;
    try {
        // Throws when the file cannot be created; otherwise returns the writer's status or a size
        // mismatch.
        status = storeAndWriteExportLut(*look, path);
    } catch (const std::exception& failure) {
        logExportFailure(std::string(failure.what()) + " \"" + path + "\"");
        showExportMessage(kErrorMessage, imguiUI::error);
        return;
    }
    if (status != CubeStatus::Success) {
        logExportFailure("writing \"" + path + "\" failed with status " + std::to_string(status));
        showExportMessage(kErrorMessage, imguiUI::error);
        return;
    }
    // For example, size 33 logs "33^3 LUT written to ..." with the path.
    logMessage("LUT Export: " + std::to_string(look->size) + "^3 LUT written to \"" + path + "\".");
    showExportMessage(kSuccessMessage, imguiUI::information);
}

} // namespace Vexa
