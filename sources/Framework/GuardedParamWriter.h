#pragma once
// The writers of the preset bookkeeping parameters and of module enables. Parameters must only
// be written on the host's main thread; a write from a render thread is logged (and still made),
// so such a bug shows in the user log instead of corrupting a host's undo state silently.

#include <string>

namespace OFX {
class StringParam;
class StrChoiceParam;
class BooleanParam;
} // namespace OFX

namespace Vexa {

// Marks the current thread as rendering for the lifetime of the object.
class RenderThreadScope {
public:
    RenderThreadScope();
    ~RenderThreadScope();
    RenderThreadScope(const RenderThreadScope&) = delete;
    RenderThreadScope& operator=(const RenderThreadScope&) = delete;

private:
    bool m_previous;
};

bool isRenderThread();

void writeParam(OFX::StringParam& param, const std::string& value);
void writeParam(OFX::StrChoiceParam& param, const std::string& key);
void writeParam(OFX::BooleanParam& param, bool value);

} // namespace Vexa
