/*
 * Declares the process's one OFX factory, which also acts as the IBaseFactory that instances and
 * modules ask for identity, paths, host name, preset library and log. The host drives it in OFX
 * order: load, describe, describeInContext, createInstance, unload. State set by earlier actions
 * feeds later ones: the user folder found in load opens the trace in describe, and the preset
 * library made in describeInContext reaches instances through getPresetLibrary. Unload drops the
 * library and the log, so a later load starts over.
 */
#pragma once
// The plug-in's one factory: identity, load and unload, the two describe actions, instance
// creation and the FilmLight GPU memory allowance.

#include "Factory/IBaseFactory.h"

#include <ofxs/Support.h>

#include <memory>
#include <string>

namespace Vexa {

class UserLog;

class PluginFactory_Ondrelle_v15 : public OFX::PluginFactoryHelper<PluginFactory_Ondrelle_v15>,
                                         public IBaseFactory {
public:
    PluginFactory_Ondrelle_v15();
    ~PluginFactory_Ondrelle_v15() override;

    void load() override;
    void unload() override;
    void describe(OFX::ImageEffectDescriptor& descriptor) override;
    void describeInContext(OFX::ImageEffectDescriptor& descriptor, OFX::ContextEnum context) override;
    OFX::ImageEffect* createInstance(OfxImageEffectHandle handle, OFX::ContextEnum context) override;
    void setAllocatedVRAM(double amount, int cudaDevice, void* metalDevice) override;

    std::string getProductName() const override;
    std::uint32_t getVersionMajor() const override;
    std::uint32_t getVersionMinor() const override;
    std::uint32_t getVersionPatch() const override;
    std::uint32_t getColorEngineVersion() const override;
    std::string getVersionMajorString() const override;
    std::string getVersionMinorString() const override;
    std::string getVersionPatchString() const override;
    std::string getColorEngineVersionString() const override;
    std::string getBundlePath() const override;
    std::string getUserFolder() const override;
    std::string getHostName() const override;
    std::string getPlatformName() const override;
    PresetLibrary* getPresetLibrary() const override;
    UserLog* getLogger() const override;

    // The one factory of the process, built on first use.
    static PluginFactory_Ondrelle_v15& instance();

private:
    void describeParamsInOrder(OFX::ImageEffectDescriptor& descriptor);

    // Set to 1 by load and passed to the preset parameters as a flag, where nonzero means on.
    std::uint8_t m_showDrtTarget = 0;
    // Made and opened once by load, then closed and dropped by unload; getLogger returns null
    // while it is not open.
    std::unique_ptr<UserLog> m_logger;
    // Made on the first describeInContext and dropped by unload, so it is null before any
    // describe.
    std::unique_ptr<PresetLibrary> m_presetLibrary;
    std::string m_bundlePath;
    // Empty when the session has no user data folder; describe then opens no trace file.
    std::string m_userFolder;
    std::string m_hostName;
    std::string m_hostLabel;
    bool m_hostIsBackground = false;
    std::string m_processRole;
};

} // namespace Vexa
