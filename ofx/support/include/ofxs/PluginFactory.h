#pragma once
#include <string>
#include <vector>

#include "ofxs/CApi.h"
#include "ofxs/Enums.h"

namespace OFX {

class ImageEffect;
class ImageEffectDescriptor;

// One plug-in of the binary: the main entry hands it the plug-in-level actions.
class PluginFactory {
public:
    virtual ~PluginFactory() = default;
    virtual void load() {}
    virtual void unload() {}
    virtual void describe(ImageEffectDescriptor& descriptor) = 0;
    virtual void describeInContext(ImageEffectDescriptor& descriptor, ContextEnum context) = 0;
    virtual ImageEffect* createInstance(OfxImageEffectHandle handle, ContextEnum context) = 0;

    virtual const std::string& getID() const = 0;
    virtual const std::string& getUID() const = 0;
    virtual unsigned int getMajorVersion() const = 0;
    virtual unsigned int getMinorVersion() const = 0;
    virtual OfxPluginEntryPoint* getMainEntry() const = 0;

    // FilmLight hosts grant each plug-in a GPU memory allowance per device.
    virtual void setAllocatedVRAM(double amount, int cudaDevice, void* metalDevice);
};

using PluginFactoryArray = std::vector<PluginFactory*>;

namespace Private {
// Runs one action for a factory behind the wall: never throws.
OfxStatus mainEntry(PluginFactory* factory, const char* action, const void* handle,
                    OfxPropertySetHandle inArgs, OfxPropertySetHandle outArgs) noexcept;
}  // namespace Private

// Supplies identity and main entry for a concrete factory class. Each class gets its own static
// entry point, which finds its one factory object through the pointer kept here.
template <class Factory>
class PluginFactoryHelper : public PluginFactory {
public:
    PluginFactoryHelper(std::string id, unsigned int major, unsigned int minor)
        : id_(std::move(id)), uid_(id_ + "." + std::to_string(major) + "." + std::to_string(minor)),
          major_(major), minor_(minor) {
        self() = this;
    }
    ~PluginFactoryHelper() override { self() = nullptr; }

    const std::string& getID() const override { return id_; }
    const std::string& getUID() const override { return uid_; }
    unsigned int getMajorVersion() const override { return major_; }
    unsigned int getMinorVersion() const override { return minor_; }
    OfxPluginEntryPoint* getMainEntry() const override { return &entry; }

private:
    static PluginFactory*& self() {
        static PluginFactory* factory = nullptr;
        return factory;
    }
    static OfxStatus entry(const char* action, const void* handle, OfxPropertySetHandle inArgs,
                           OfxPropertySetHandle outArgs) {
        return Private::mainEntry(self(), action, handle, inArgs, outArgs);
    }

    std::string id_;
    std::string uid_;
    unsigned int major_;
    unsigned int minor_;
};

namespace Plugin {
// Defined by the plug-in: appends its factories (static objects) to ids. Called once.
void getPluginIDs(PluginFactoryArray& ids);
}  // namespace Plugin

}  // namespace OFX
