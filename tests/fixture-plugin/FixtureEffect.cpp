/*
 * An OFX effect multiplies each pixel's RGB by gain raised to the steps parameter, optionally
 * clamped to [0, 1], and copies alpha; mode 1 passes the source through unchanged. The constructor
 * fetches the clips and parameters once, and render checks the output is float RGBA, fetches both
 * images and runs GainProcessor over the render window. Parameter changes drive test hooks: a
 * press that touches host memory, parameters and messages, a throw of a chosen failure kind, and a
 * probe that writes into the note parameter how each refused property or parameter request was
 * reported.
 */
#include "FixtureEffect.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>

#include "FixtureParams.h"

namespace fixture {
namespace {

// The source image is borrowed: render keeps it alive in a unique_ptr until process returns.
class GainProcessor : public OFX::ImageProcessor {
public:
    GainProcessor(OFX::ImageEffect& effect, const OFX::Image* source, float gain, bool clamp)
        : ImageProcessor(effect), source_(source), gain_(gain), clamp_(clamp) {}

    // The window is half-open, so x2 and y2 are excluded; each pixel is read and written as four
    // floats.
    void multiThreadProcessImages(const OfxRectI& window) override {
        for (int y = window.y1; y < window.y2; ++y) {
            for (int x = window.x1; x < window.x2; ++x) {
                auto* out = static_cast<float*>(dstImg_->getPixelAddress(x, y));
                // Pixels without a destination address are skipped; a missing source image or
                // pixel gives transparent black.
                if (!out) continue;
                const auto* in = source_ ? static_cast<const float*>(source_->getPixelAddress(x, y)) : nullptr;
                if (!in) {
                    std::fill(out, out + 4, 0.0f);
                    continue;
                }
                for (int c = 0; c < 3; ++c) {
                    const float v = in[c] * gain_;
                    out[c] = clamp_ ? std::clamp(v, 0.0f, 1.0f) : v;
                }
                out[3] = in[3];
            }
        }
    }

private:
    const OFX::Image* source_;
    float gain_;
    bool clamp_;
};

}  // namespace

FixtureEffect::FixtureEffect(OfxImageEffectHandle handle)
    : ImageEffect(handle),
      source_(fetchClip(kOfxImageEffectSimpleSourceClipName)),
      output_(fetchClip(kOfxImageEffectOutputClipName)),
      gain_(fetchDoubleParam(kGain)),
      steps_(fetchIntParam(kSteps)),
      clamp_(fetchBooleanParam(kClamp)),
      mode_(fetchChoiceParam(kMode)),
      look_(fetchStrChoiceParam(kLook)),
      note_(fetchStringParam(kNote)),
      failureKind_(fetchIntParam(kFailureKind)) {}

void FixtureEffect::render(const OFX::RenderArguments& args) {
    if (output_->getPixelDepth() != OFX::BitDepthEnum::eBitDepthFloat ||
        output_->getPixelComponents() != OFX::PixelComponentEnum::ePixelComponentRGBA)
        OFX::throwSuiteStatusException(kOfxStatErrUnsupported);
    // A missing destination fails the render, while a missing source, below, only yields black
    // pixels.
    std::unique_ptr<OFX::Image> destination = output_->fetchImage(args.time);
    if (!destination) OFX::throwSuiteStatusException(kOfxStatFailed);
    std::unique_ptr<OFX::Image> source = source_->fetchImage(args.time);
    // Gain 2 with steps 3 gives 2³ = 8; steps 0 gives 1 for any gain.
    const double gain = std::pow(gain_->getValueAtTime(args.time), steps_->getValueAtTime(args.time));
    GainProcessor processor(*this, source.get(), static_cast<float>(gain), clamp_->getValueAtTime(args.time));
    processor.setDstImg(destination.get());
    processor.setRenderWindow(args.renderWindow);
    processor.setGPURenderArgs(args);
    processor.process();
}

bool FixtureEffect::isIdentity(const OFX::IsIdentityArguments& args, OFX::Clip*& clip, double& time) {
    // Only mode 1 is an identity, answered with the source clip at the same time so the host can
    // skip render.
    if (mode_->getValueAtTime(args.time) != 1) return false;
    clip = source_;
    time = args.time;
    return true;
}

void FixtureEffect::getClipPreferences(OFX::ClipPreferencesSetter& preferences) {
    try {
        preferences.setPreferredColourspaces(*source_, {"ACEScct"});
    } catch (const OFX::Exception::PropertyUnknownToHost&) {
        // Hosts before OpenFX 1.5 have no colour management.
    }
}

void FixtureEffect::changedParam(const OFX::InstanceChangedArgs& args, const std::string& name) {
    // Button parameters are dispatched first; the gain note is written only for user edits, so
    // changes for any other reason leave it alone.
    if (name == kPress) return press();
    if (name == kThrow) return throwSelectedFailure();
    if (name == kProbe) return probeProperties();
    if (name == kGain && args.reason == OFX::ChangeReason::eChangeUserEdit) {
        // The edit block groups the note change into one edit for the host.
        OFX::ParamEditBlock block(*this, "fixture gain");
        note_->setValue("gain edited by user; look " + look_->getValue());
    }
}

void FixtureEffect::press() {
    OFX::ParamEditBlock block(*this, "fixture press");
    // Memory is taken from the host's memory suite and returned at once.
    void* scratch = OFX::Memory::allocate(4096, this);
    OFX::Memory::free(scratch);
    note_->setValue("pressed");
    look_->setValue("neutral");
    sendMessage(OFX::MessageType::eMessageMessage, "fixture.press", "pressed at 100% %s %d");
}

void FixtureEffect::throwSelectedFailure() {
    // The stored integer is cast to Failure; a value matching no case throws nothing, and
    // UnknownProperty depends on propGetInt throwing for the unknown name.
    switch (static_cast<Failure>(failureKind_->getValue())) {
    case Failure::RuntimeError: throw std::runtime_error("fixture failure");
    case Failure::BadAlloc: throw std::bad_alloc();
    case Failure::SuiteUnsupported: OFX::throwSuiteStatusException(kOfxStatErrUnsupported);
    case Failure::HostInadequate: OFX::throwHostMissingSuiteException("FixtureSuite");
    case Failure::UnknownProperty: getPropertySet().propGetInt("FixtureNoSuchProperty"); break;
    case Failure::NonStandard: throw 42;
    }
}

// Writes what each kind of refused property or parameter request turned into, for the tests.
void FixtureEffect::probeProperties() {
    std::string report;
    // Each attempt appends its label, then ":ok" or the kind of exception caught, e.g. "context:ok
    // "; exceptions of any other type leave probeProperties and the note is not written.
    const auto attempt = [&report](const char* label, auto&& call) {
        report += label;
        try {
            call();
            report += ":ok ";
        } catch (const OFX::Exception::PropertyUnknownToHost&) {
            report += ":unknown ";
        } catch (const OFX::Exception::PropertyValueIllegalToHost&) {
            report += ":value ";
        } catch (const OFX::Exception::Suite& e) {
            report += ":status" + std::to_string(e.status()) + " ";
        } catch (const OFX::Exception::TypeRequest&) {
            report += ":kind ";
        }
    };
    const OFX::PropertySet& props = getPropertySet();
    // The requests cover a missing property, a wrong value type, an out-of-range index, a valid
    // read, a parameter fetched as the wrong kind and a parameter that does not exist.
    attempt("missing", [&] { props.propGetInt("FixtureNoSuchProperty"); });
    attempt("type", [&] { props.propGetInt(kOfxImageEffectPropContext); });
    attempt("index", [&] { props.propGetString(kOfxImageEffectPropContext, 7); });
    attempt("context", [&] { props.propGetString(kOfxImageEffectPropContext); });
    attempt("param-kind", [&] { fetchIntParam(kGain); });
    attempt("param-name", [&] { fetchDoubleParam("fixture_no_such_param"); });
    note_->setValue(report);
}

void FixtureEffect::getVRAMRequirements(const OFX::VRAMRequirementsArguments& args, double& required, double&) {
    const int width = args.renderWindow.x2 - args.renderWindow.x1;
    // A width equal to kWideWindow still counts as narrow; only wider windows ask for
    // kWideRequirement.
    required = width > kWideWindow ? kWideRequirement : kNarrowRequirement;
}

}  // namespace fixture
