#pragma once
// A host with the user's data folder pointed at a fresh temporary folder, and a bundle loaded
// into it.
#include <OfxHost/Host.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace plugintest {

namespace fs = std::filesystem;

inline const std::string kFilter = kOfxImageEffectContextFilter;
inline const std::string kGeneral = kOfxImageEffectContextGeneral;

inline std::string readFile(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::size_t occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

class BundleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        static int counter = 0;
        dataHome_ = fs::temp_directory_path() /
                    ("ondrelle-plugin-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(dataHome_);
        fs::create_directories(dataHome_);
        ::setenv("XDG_DATA_HOME", dataHome_.c_str(), 1);
        // The user's dialog lock lives in the runtime folder: tests running side by side must not
        // find each other's dialogs open.
        ::setenv("XDG_RUNTIME_DIR", dataHome_.c_str(), 1);
        // No dialog of a test reaches the developer's desktop; tests that want windows start
        // their own display.
        ::unsetenv("DISPLAY");
        // The support layer's trace file, which several tests read, in every build.
        ::setenv("ONDRELLE_OFX_TRACE", "1", 1);
    }

    void TearDown() override
    {
        closeBundle();
        fs::remove_all(dataHome_);
    }

    ofxhost::Plugin& open(const char* bundle, const char* identifier, ofxhost::HostOptions options = {})
    {
        host_ = std::make_unique<ofxhost::Host>(std::move(options));
        bundle_ = ofxhost::Bundle::open(*host_, bundle);
        plugin_ = bundle_->find(identifier);
        if (!plugin_)
            throw std::runtime_error(std::string("no plug-in ") + identifier);
        return *plugin_;
    }

    ofxhost::Instance& create(const char* bundle, const char* identifier, ofxhost::HostOptions options = {})
    {
        OfxStatus status = kOfxStatOK;
        instance_ = open(bundle, identifier, std::move(options)).createInstance(kFilter, &status);
        if (!instance_)
            throw std::runtime_error("instance not created, status " + std::to_string(status));
        return *instance_;
    }

    // Sets a number, boolean or choice parameter of the instance.
    void set(const std::string& name, double value)
    {
        ASSERT_EQ(instance_->setValue(name, ofxhost::ParamValue::number(value)), kOfxStatOK) << name;
    }

    // Sends unload (once no instance is left).
    void closeBundle()
    {
        instance_.reset();
        if (plugin_) {
            for (const auto& action : plugin_->actions()) {
                EXPECT_FALSE(action.exceptionEscaped) << action.action;
            }
        }
        plugin_ = nullptr;
        bundle_.reset();
        host_.reset();
    }

    fs::path userFolder() const { return dataHome_ / "Vexa" / "Ondrelle15"; }
    fs::path logFolder() const { return userFolder() / "log"; }

    // The current user log of a host called `hostName` (the default host's name by default).
    std::string userLog(const std::string& baseName = "Vexa_Ondrelle15_org.ondrelle.host") const
    {
        return readFile(logFolder() / (baseName + ".log"));
    }

    fs::path dataHome_;
    std::unique_ptr<ofxhost::Host> host_;
    std::unique_ptr<ofxhost::Bundle> bundle_;
    ofxhost::Plugin* plugin_ = nullptr;
    std::unique_ptr<ofxhost::Instance> instance_;
};

// One bundle for a whole suite and a fresh filter instance for each test. Loaded once: libgomp,
// which the bundle pulls in, leaves its pool threads behind when the bundle is unloaded, so a
// second load in one process is not safe. `Suite` gives each suite its own bundle and folder.
template <class Suite>
class SuiteBundleTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static int suites = 0;
        s_scratch = new fs::path(fs::temp_directory_path() /
                                 ("ondrelle-suite-" + std::to_string(::getpid()) + "-" + std::to_string(suites++)));
        fs::create_directories(*s_scratch);
        ::setenv("XDG_DATA_HOME", s_scratch->c_str(), 1);
        s_host = new ofxhost::Host();
        s_bundle = ofxhost::Bundle::open(*s_host, PLUGIN_BUNDLE).release();
    }

    static void TearDownTestSuite()
    {
        fs::remove_all(*s_scratch);
        delete s_scratch;
    }

    void SetUp() override
    {
        ofxhost::Plugin* plugin = s_bundle->find("vexa.ondrelle.1.5");
        ASSERT_NE(plugin, nullptr);
        instance = plugin->createInstance(kOfxImageEffectContextFilter);
        ASSERT_NE(instance, nullptr);
    }

    void TearDown() override { instance.reset(); }

    void set(const std::string& name, double value)
    {
        ASSERT_EQ(instance->setValue(name, ofxhost::ParamValue::number(value)), kOfxStatOK) << name;
    }

    std::unique_ptr<ofxhost::Instance> instance;

private:
    static inline fs::path* s_scratch = nullptr;
    static inline ofxhost::Host* s_host = nullptr;
    static inline ofxhost::Bundle* s_bundle = nullptr;
};

inline std::vector<std::string> paramNames(const std::vector<ofxhost::ParamInfo>& params)
{
    std::vector<std::string> names;
    for (const auto& p : params)
        names.push_back(p.name);
    return names;
}

inline const ofxhost::ParamInfo& findParam(const std::vector<ofxhost::ParamInfo>& params, const std::string& name)
{
    for (const auto& p : params)
        if (p.name == name)
            return p;
    throw std::runtime_error("no parameter " + name);
}

} // namespace plugintest
