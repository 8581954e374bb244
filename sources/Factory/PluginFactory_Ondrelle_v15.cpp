#include "Factory/PluginFactory_Ondrelle_v15.h"

#include "Factory/AllocatedVram.h"
#include "Factory/DescribePluginParams.h"
#include "Factory/FilmLightProcess.h"
#include "Factory/HostFlags.h"
#include "Factory/PluginIdentity.h"
#include "Factory/SupportTraceFile.h"
#include "Dialogs/DialogPolicy.h"
#include "Dialogs/DialogSession.h"
#include "Dialogs/Dialogs.h"
#include "Errors/CudaErrorCheck.h"
#include "Errors/FatalErrorPresenter.h"
#include "Framework/HostText.h"
#include "Log/DebugTrace.h"
#include "Log/LogMessage.h"
#include "Log/UserFolder.h"
#include "Log/UserLog.h"
#include "Modules/ColorManagement/ColorManagementModule.h"
#include "Modules/Contrast/ContrastModule.h"
#include "Modules/DominantColors/DominantModule.h"
#include "Modules/DominantColors/DominantSplineTable.h"
#include "Modules/TF3D/TF3DModule.h"
#include "Modules/Effects/EffectsModule.h"
#include "Modules/LutExport/LUTExportModule.h"
#include "Modules/Gui/GUIModule.h"
#include "OndrelleDispatcher_Cuda.h"
#include "Platform/Paths.h"
#include "Platform/PlatformName.h"
#include "Plugin/OndrellePlugin.h"
#include "Plugin/PluginParamNames.h"
#include "Plugin/RenderRoute.h"
#include "Presets/PresetLibrary.h"
#include "Presets/PresetParams.h"

namespace Vexa {

namespace {

// The FilmLight suite is asked for once per process, however often the host loads.
bool g_filmLightQueried = false;

constexpr bool kDeclaresCudaRender = kThisBuild == GpuBuild::Cuda;

constexpr const char* kDialogIconBundlePath = "Contents/Resources/dialogicn.png";

// The fatal GPU message and the image-size message come from render threads, some holding the
// dispatcher's lock: they are shown without waiting, and only where a user can see them.
void presentThroughDialogs(std::string_view title, std::string_view text)
{
    imguiUI::postInfoMessage(std::string(title), std::string(text), imguiUI::error);
}

// The look modules in the order hosts list them: contrast, colour tone curves, 3D vertex
// transformations, effects; one line each.
void describeLookModules(OFX::ImageEffectDescriptor& d, OFX::GroupParamDescriptor& transforms,
                         OFX::GroupParamDescriptor* childPresets)
{
    ContrastModule::describe(d, &transforms, childPresets);
    DominantModule::describe(d, &transforms, childPresets);
    TF3DModule::describe(d, &transforms, childPresets);
    EffectsModule::describe(d, &transforms, childPresets);
}

} // namespace

PluginFactory_Ondrelle_v15::PluginFactory_Ondrelle_v15()
    : PluginFactoryHelper(Identity::kPluginIdentifier, Identity::kOfxVersionMajor, Identity::kOfxVersionMinor)
{
}

PluginFactory_Ondrelle_v15::~PluginFactory_Ondrelle_v15() = default;

PluginFactory_Ondrelle_v15& PluginFactory_Ondrelle_v15::instance()
{
    static PluginFactory_Ondrelle_v15 factory;
    return factory;
}

void PluginFactory_Ondrelle_v15::load()
{
    m_showDrtTarget = 1;
    // Creates the base, user, "presets", "log" and "config" folders; empty when the session has
    // no user data folder, which keeps every file of ours out of the host's working directory.
    m_userFolder = prepareUserFolder(Identity::kProductName, Identity::kVersionMajor, Identity::kVersionMinor);

    const OFX::ImageEffectHostDescription& host = *OFX::getImageEffectHostDescription();
    m_hostName = host.hostName;
    m_hostLabel = host.hostLabel;
    m_hostIsBackground = host.hostIsBackground;
    Dialogs::declareBackgroundHost(m_hostIsBackground);
    setFatalErrorPresenter(presentThroughDialogs);

    if (!g_filmLightQueried) {
        g_filmLightQueried = true;
        const FilmLightProcess filmLight = queryFilmLightProcess();
        m_processRole = filmLight.processRole;
        setHostFlags(filmLight.hostIsFilmLight, filmLight.processRole == kFilmLightProcessRoleWorkstation);
    }

#ifndef NDEBUG
    setDebugTracePrinter([](std::string_view line) {
        OFX::Log::print("%.*s", static_cast<int>(line.size()), line.data());
    });
#endif

    if (!m_logger) {
        m_logger = std::make_unique<UserLog>();
        UserLogIdentity identity;
        identity.productName = Identity::kProductName;
        identity.versionMajor = Identity::kVersionMajor;
        identity.versionMinor = Identity::kVersionMinor;
        identity.versionPatch = Identity::kVersionPatch;
        identity.hostName = m_hostName;
        identity.hostLabel = m_hostLabel;
        identity.processRole = m_processRole;
        identity.background = m_hostIsBackground;
        m_logger->open(m_userFolder, identity);
    }
}

void PluginFactory_Ondrelle_v15::unload()
{
    m_presetLibrary.reset();
    // The cube view's GL render thread goes first: it draws through the dispatcher's devices.
    OndrelleDispatcher::process().stopColorVolumeView();
    // No instance is left: every GPU resource of every device goes now (while the log is still
    // open for what the dispatcher has to say), not when the process ends.
    OndrelleDispatcher::releaseProcess();
#if defined(ONDRELLE_GPU_STANDIN)
    // The stand-in's device is the plug-in's own, so it is reset, worker threads included. A
    // real card's context is shared with the host and is never reset by a plug-in.
    ONDRELLE_CHECK_CUDA(cudaDeviceReset());
#endif
    AllocatedVram::clear();
    SplineTableStore::releaseProcess();
    // An open dialog closes with its neutral result; no thread of ours outlives the bundle: the
    // dialog thread goes while the log can still take its last lines.
    setFatalErrorPresenter(nullptr);
    Dialogs::shutdownDialogHost();
    if (m_logger) {
        m_logger->close();
        m_logger.reset();
    }
    setDebugTracePrinter(nullptr);
    // A library the host loads again after unloading starts over, as a fresh load would.
    g_filmLightQueried = false;
}

void PluginFactory_Ondrelle_v15::describe(OFX::ImageEffectDescriptor& d)
{
    if (!m_userFolder.empty())
        openSupportTrace(userLogFolder(m_userFolder));
    Dialogs::loadRememberedFolders(m_userFolder);

    d.setLabels(Identity::kLabel, Identity::kLabel, Identity::kLabel);
    d.setPluginGrouping(Identity::kGrouping);
    d.setPluginDescription(Identity::kDescription);

    d.addSupportedContext(OFX::ContextEnum::eContextFilter);
    d.addSupportedContext(OFX::ContextEnum::eContextGeneral);
    d.addSupportedBitDepth(OFX::BitDepthEnum::eBitDepthFloat);

    d.setSingleInstance(false);
    d.setHostFrameThreading(false);
    d.setSupportsMultiResolution(false);
    d.setSupportsTiles(false);
    d.setTemporalClipAccess(false);
    d.setRenderTwiceAlways(false);
    d.setSupportsMultipleClipPARs(false);

    // The stand-in build renders in host memory, so it must never be handed device memory.
    d.setSupportsCudaRender(kDeclaresCudaRender);
    d.setSupportsCudaStream(kDeclaresCudaRender);
    d.setNoSpatialAwareness(true);

    d.setColourManagementStyle(OFX::ColourManagementStyleEnum::eCore);
    // FilmLight's own property, for FilmLight hosts only: other hosts do not know the name.
    if (hostIsFilmLight())
        d.getPropertySet().propTrySetInt(kFilmLightPropGetVRAMRequirementsSupported, 1);
}

void PluginFactory_Ondrelle_v15::describeInContext(OFX::ImageEffectDescriptor& d, OFX::ContextEnum)
{
    m_bundlePath = Platform::withTrailingSeparator(d.getBundlePath());
    logMessage("Bundle path: " + m_bundlePath);
    Dialogs::loadDialogIcon(m_bundlePath + kDialogIconBundlePath);
    if (!m_presetLibrary)
        m_presetLibrary = std::make_unique<PresetLibrary>(*this);
    describeClips(d);
    describeParamsInOrder(d);
}

void PluginFactory_Ondrelle_v15::describeParamsInOrder(OFX::ImageEffectDescriptor& d)
{
    // The look presets fill the main page first and give the child-presets group, the monitoring
    // tools follow colour management, and LUT export precedes the last column skip, as each
    // becomes part of the plug-in.
    OFX::PageParamDescriptor& page = describeMainPage(d);
    OFX::GroupParamDescriptor* childPresets =
        &describePresetParams(d, page, m_presetLibrary.get(), m_showDrtTarget != 0);
    describeRenderContextGroup(d);
    ColorManagementModule::describe(d);
    GUIModule::describe(d, &page);
    OFX::GroupParamDescriptor& transforms = describeTransformsGroup(d, page);
    // FilmLight hosts list the global switches after the look modules.
    if (!hostIsFilmLight())
        describeGlobalSwitches(d, transforms, page);
    describeLookModules(d, transforms, childPresets);
    if (hostIsFilmLight()) {
        transforms.setLabel(hostText(ParamNames::kTransformsGroupLabel));
        describeGlobalSwitches(d, transforms, page);
    }
    LUTExportModule::describe(d, page);
    page.addColumnSkip();
    describeUserLogButton(d, page);
}

OFX::ImageEffect* PluginFactory_Ondrelle_v15::createInstance(OfxImageEffectHandle handle, OFX::ContextEnum)
{
    return new OndrellePlugin(handle, *this);
}

void PluginFactory_Ondrelle_v15::setAllocatedVRAM(double amount, int cudaDevice, void*)
{
    // Less memory than before: the device's buffers go now; the next render rebuilds them.
    if (AllocatedVram::wouldShrink(cudaDevice, amount))
        OndrelleDispatcher::process().releaseDevice(cudaDevice);
    AllocatedVram::store(cudaDevice, amount);
}

std::string PluginFactory_Ondrelle_v15::getProductName() const { return Identity::kProductName; }
std::uint32_t PluginFactory_Ondrelle_v15::getVersionMajor() const { return Identity::kVersionMajor; }
std::uint32_t PluginFactory_Ondrelle_v15::getVersionMinor() const { return Identity::kVersionMinor; }
std::uint32_t PluginFactory_Ondrelle_v15::getVersionPatch() const { return Identity::kVersionPatch; }
std::uint32_t PluginFactory_Ondrelle_v15::getColorEngineVersion() const { return Identity::kColorEngineVersion; }
std::string PluginFactory_Ondrelle_v15::getVersionMajorString() const { return std::to_string(Identity::kVersionMajor); }
std::string PluginFactory_Ondrelle_v15::getVersionMinorString() const { return std::to_string(Identity::kVersionMinor); }
std::string PluginFactory_Ondrelle_v15::getVersionPatchString() const { return std::to_string(Identity::kVersionPatch); }
std::string PluginFactory_Ondrelle_v15::getColorEngineVersionString() const
{
    return std::to_string(Identity::kColorEngineVersion);
}
std::string PluginFactory_Ondrelle_v15::getBundlePath() const { return m_bundlePath; }
std::string PluginFactory_Ondrelle_v15::getUserFolder() const { return m_userFolder; }
std::string PluginFactory_Ondrelle_v15::getHostName() const { return m_hostName; }
std::string PluginFactory_Ondrelle_v15::getPlatformName() const { return Platform::platformName(); }
PresetLibrary* PluginFactory_Ondrelle_v15::getPresetLibrary() const { return m_presetLibrary.get(); }
UserLog* PluginFactory_Ondrelle_v15::getLogger() const { return m_logger && m_logger->isOpen() ? m_logger.get() : nullptr; }

} // namespace Vexa
