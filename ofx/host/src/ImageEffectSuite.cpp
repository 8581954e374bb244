/*
 * Implements the image effect suite's C entry points over Effect and Clip objects found from their
 * handles. Each entry runs inside guarded, so exceptions become status codes, and unknown handles
 * give kOfxStatErrBadHandle. A clip image handed out becomes a property set kept in the owning
 * instance's openImages, tagged with the action running at the time, and removed again on release.
 * Image memory blocks live in a global map keyed by token under one mutex, and allocate, free,
 * lock and unlock all go through that map.
 */
#include <cstdlib>
#include <mutex>
#include <unordered_map>

#include "ActionScope.h"
#include "Guard.h"
#include "Objects.h"
#include "Schemas.h"
#include "State.h"
#include "Suites.h"
#include "ofxImageEffect.h"

namespace ofxhost::detail {

namespace {

struct ImageMemory {
  // aligned_alloc needs a size that is a multiple of the alignment, so the size is rounded up to
  // 16 and then given 16 more; 1 byte asks for 32, and 0 bytes asks for 16.
  explicit ImageMemory(std::size_t bytes) : data(std::aligned_alloc(16, (bytes + 15) / 16 * 16 + 16)) {}
  ~ImageMemory() { std::free(data); }
  void* data;
  // The lock count is bookkeeping only; the data never moves, whatever its value.
  int locks = 0;
};

// Never destroyed, like the handle tables.
std::mutex& memoryMutex() {
  static auto* m = new std::mutex;
  return *m;
}
std::unordered_map<const void*, std::unique_ptr<ImageMemory>>& memoryBlocks() {
  static auto* blocks = new std::unordered_map<const void*, std::unique_ptr<ImageMemory>>;
  return *blocks;
}

// The handle is looked up before the body runs, so body always gets a live Effect.
template <class F>
OfxStatus withEffect(OfxImageEffectHandle handle, F&& body) noexcept {
  return guarded([&]() -> OfxStatus {
    Effect* e = Effect::fromHandle(handle);
    if (e == nullptr) return kOfxStatErrBadHandle;
    return body(*e);
  });
}

template <class F>
OfxStatus withClip(OfxImageClipHandle handle, F&& body) noexcept {
  return guarded([&]() -> OfxStatus {
    Clip* c = Clip::fromHandle(handle);
    if (c == nullptr) return kOfxStatErrBadHandle;
    return body(*c);
  });
}

OfxStatus getPropertySet(OfxImageEffectHandle effect, OfxPropertySetHandle* props) {
  return withEffect(effect, [&](Effect& e) -> OfxStatus {
    // A null output pointer is rejected only after the handle has been checked, so a bad handle is
    // reported first.
    if (props == nullptr) return kOfxStatErrValue;
    *props = e.props().handle();
    return kOfxStatOK;
  });
}

OfxStatus getParamSet(OfxImageEffectHandle effect, OfxParamSetHandle* set) {
  return withEffect(effect, [&](Effect& e) -> OfxStatus {
    if (set == nullptr) return kOfxStatErrValue;
    *set = e.params().handle();
    return kOfxStatOK;
  });
}

OfxStatus clipDefine(OfxImageEffectHandle effect, const char* name, OfxPropertySetHandle* props) {
  return withEffect(effect, [&](Effect& e) -> OfxStatus {
    // Both a null name and an empty name are rejected.
    if (name == nullptr || *name == '\0') return kOfxStatErrValue;
    // Clips can be defined only on a context descriptor, and only while describe-in-context is
    // running.
    if (e.role() != Effect::Role::ContextDescriptor || !e.describingInContext) return kOfxStatErrUnsupported;
    // Defining the same name twice gives kOfxStatErrExists, and the first clip is left untouched.
    if (e.findClip(name) != nullptr) return kOfxStatErrExists;
    Clip& c = e.addClip(name, makeClipDescriptorProperties(e.host().options, name));
    // The props out-pointer is optional here, unlike in clipGetHandle, where the clip pointer is
    // required.
    if (props != nullptr) *props = c.props().handle();
    return kOfxStatOK;
  });
}

OfxStatus clipGetHandle(OfxImageEffectHandle effect, const char* name, OfxImageClipHandle* clip,
                        OfxPropertySetHandle* props) {
  return withEffect(effect, [&](Effect& e) -> OfxStatus {
    if (name == nullptr || clip == nullptr) return kOfxStatErrValue;
    // Only instances hand out clip handles; descriptors get kOfxStatErrUnsupported.
    if (e.role() != Effect::Role::Instance) return kOfxStatErrUnsupported;
    Clip* c = e.findClip(name);
    // An unknown clip name gives kOfxStatErrUnknown rather than kOfxStatErrBadHandle.
    if (c == nullptr) return kOfxStatErrUnknown;
    *clip = c->handle();
    if (props != nullptr) *props = c->props().handle();
    return kOfxStatOK;
  });
}

OfxStatus clipGetPropertySet(OfxImageClipHandle clip, OfxPropertySetHandle* props) {
  return withClip(clip, [&](Clip& c) -> OfxStatus {
    if (props == nullptr) return kOfxStatErrValue;
    *props = c.props().handle();
    return kOfxStatOK;
  });
}

// The time and region arguments are ignored; the image returned is whatever is bound to the clip
// at the moment of the call.
OfxStatus clipGetImage(OfxImageClipHandle clip, OfxTime, const OfxRectD*, OfxPropertySetHandle* image) {
  return withClip(clip, [&](Clip& c) -> OfxStatus {
    if (image == nullptr) return kOfxStatErrValue;
    InstanceState* inst = c.owner().instance;
    // A descriptor clip, or a clip with no usable image bound, gives kOfxStatFailed.
    if (inst == nullptr || c.image == nullptr || c.image->empty()) return kOfxStatFailed;
    // The serial is counted per instance across all its clips, so successive fetches get ids such
    // as "Source-1" and then "Output-2".
    const std::string id = c.name() + "-" + std::to_string(++inst->imageSerial);
    auto props = makeImageProperties(*c.image, inst->renderScale, id);
    // The owner pointer lets clipReleaseImage find the instance from the image handle alone.
    props->owner = inst;
    *image = props->handle();
    std::lock_guard lock(inst->imagesMutex);
    // Tagging each image with the current action lets releaseOpenImages drop every image fetched
    // during that action.
    inst->openImages.push_back({std::move(props), ActionScope::current()});
    return kOfxStatOK;
  });
}

OfxStatus clipReleaseImage(OfxPropertySetHandle image) {
  return guarded([&]() -> OfxStatus {
    PropertySet* set = PropertySet::fromHandle(image);
    // Checking the kind rejects property sets of other kinds even when their handle is valid.
    if (set == nullptr || set->kind() != "image" || set->owner == nullptr) return kOfxStatErrBadHandle;
    auto* inst = static_cast<InstanceState*>(set->owner);
    std::lock_guard lock(inst->imagesMutex);
    for (auto it = inst->openImages.begin(); it != inst->openImages.end(); ++it) {
      if (it->props.get() == set) {
        // Erasing the entry ends the instance's hold on the image's property set.
        inst->openImages.erase(it);
        return kOfxStatOK;
      }
    }
    // Releasing the same image twice gives kOfxStatErrBadHandle on the second call.
    return kOfxStatErrBadHandle;
  });
}

OfxStatus clipGetRegionOfDefinition(OfxImageClipHandle clip, OfxTime, OfxRectD* bounds) {
  return withClip(clip, [&](Clip& c) -> OfxStatus {
    if (bounds == nullptr) return kOfxStatErrValue;
    InstanceState* inst = c.owner().instance;
    if (inst == nullptr) return kOfxStatErrUnsupported;
    const Clip* source = c.owner().findClip(kOfxImageEffectSimpleSourceClipName);
    // The Source clip's image is preferred, so the Output region follows the input whenever a
    // source is bound.
    const Image* img = source && source->image ? source->image : c.image;
    if (img != nullptr && !img->empty()) {
      const OfxRectI& b = img->bounds();
      const OfxPointD s = inst->renderScale;
      *bounds = OfxRectD{b.x1 / s.x, b.y1 / s.y, b.x2 / s.x, b.y2 / s.y};
    } else {
      // When no image is bound, the region falls back to the project size.
      const HostOptions& o = c.owner().host().options;
      *bounds = OfxRectD{0.0, 0.0, o.projectSize.x, o.projectSize.y};
    }
    return kOfxStatOK;
  });
}

// There is no status code to return here, so an unknown handle or an effect with no instance
// simply answers 0.
int abortRender(OfxImageEffectHandle effect) {
  Effect* e = Effect::fromHandle(effect);
  return e != nullptr && e->instance != nullptr && e->instance->abort.load() ? 1 : 0;
}

OfxStatus imageMemoryAlloc(OfxImageEffectHandle effect, size_t bytes, OfxImageMemoryHandle* handle) {
  return guarded([&]() -> OfxStatus {
    // A null effect is allowed, but a non-null one must be a live effect.
    if (effect != nullptr && Effect::fromHandle(effect) == nullptr) return kOfxStatErrBadHandle;
    if (handle == nullptr) return kOfxStatErrValue;
    auto block = std::make_unique<ImageMemory>(bytes);
    // An allocation failure is reported as kOfxStatErrMemory, and the unique_ptr frees the empty
    // block.
    if (block->data == nullptr) return kOfxStatErrMemory;
    // Tokens come from the same counter as every other handle, so a memory handle can never equal
    // any other kind of handle.
    const void* token = reinterpret_cast<const void*>(nextHandleToken());
    std::lock_guard lock(memoryMutex());
    memoryBlocks()[token] = std::move(block);
    *handle = static_cast<OfxImageMemoryHandle>(const_cast<void*>(token));
    return kOfxStatOK;
  });
}

template <class F>
OfxStatus withBlock(OfxImageMemoryHandle handle, F&& body) noexcept {
  return guarded([&]() -> OfxStatus {
    // The mutex stays held while body runs, so no other thread can free the block during a lock or
    // unlock.
    std::lock_guard lock(memoryMutex());
    auto it = memoryBlocks().find(handle);
    if (it == memoryBlocks().end()) return kOfxStatErrBadHandle;
    return body(it);
  });
}

OfxStatus imageMemoryFree(OfxImageMemoryHandle handle) {
  return withBlock(handle, [&](auto it) {
    // The block is freed whatever its lock count.
    memoryBlocks().erase(it);
    return kOfxStatOK;
  });
}

OfxStatus imageMemoryLock(OfxImageMemoryHandle handle, void** ptr) {
  return withBlock(handle, [&](auto it) -> OfxStatus {
    if (ptr == nullptr) return kOfxStatErrValue;
    ++it->second->locks;
    *ptr = it->second->data;
    return kOfxStatOK;
  });
}

OfxStatus imageMemoryUnlock(OfxImageMemoryHandle handle) {
  return withBlock(handle, [&](auto it) -> OfxStatus {
    // Unlocking more times than the block was locked gives kOfxStatErrValue and leaves the count
    // at 0.
    if (it->second->locks == 0) return kOfxStatErrValue;
    --it->second->locks;
    return kOfxStatOK;
  });
}

// The initialiser order must follow the member order of OfxImageEffectSuiteV1.
constexpr OfxImageEffectSuiteV1 kSuite{
    getPropertySet, getParamSet,      clipDefine,      clipGetHandle,   clipGetPropertySet,
    clipGetImage,   clipReleaseImage, clipGetRegionOfDefinition, abortRender, imageMemoryAlloc,
    imageMemoryFree, imageMemoryLock, imageMemoryUnlock,
};

}  // namespace

// The table is constexpr with static storage, so the pointer stays valid for the whole run of the
// program.
const void* imageEffectSuiteV1() { return &kSuite; }

}  // namespace ofxhost::detail
