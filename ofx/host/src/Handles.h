#pragma once

// Handles given to the plug-in are tokens, never object addresses: a stale
// handle, a handle of another kind or a stray pointer is looked up and
// rejected instead of being dereferenced.

#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace ofxhost::detail {

std::uintptr_t nextHandleToken();

template <class T>
class HandleTable {
 public:
  static void* add(T* object) {
    void* token = reinterpret_cast<void*>(nextHandleToken());
    std::lock_guard lock(mutex());
    map()[token] = object;
    return token;
  }
  static void remove(const void* token) {
    std::lock_guard lock(mutex());
    map().erase(token);
  }
  static T* find(const void* token) {
    if (token == nullptr) return nullptr;
    std::lock_guard lock(mutex());
    auto it = map().find(token);
    return it == map().end() ? nullptr : it->second;
  }

 private:
  // Never destroyed: objects that outlive static destruction (a host kept in a
  // global) still unregister safely.
  static std::mutex& mutex() {
    static auto* m = new std::mutex;
    return *m;
  }
  static std::unordered_map<const void*, T*>& map() {
    static auto* m = new std::unordered_map<const void*, T*>;
    return *m;
  }
};

// Owns one handle for its lifetime.
template <class T>
class HandleOf {
 public:
  explicit HandleOf(T* object) : token_(HandleTable<T>::add(object)) {}
  ~HandleOf() { HandleTable<T>::remove(token_); }
  HandleOf(const HandleOf&) = delete;
  HandleOf& operator=(const HandleOf&) = delete;
  void* get() const { return token_; }

 private:
  void* token_;
};

}  // namespace ofxhost::detail
