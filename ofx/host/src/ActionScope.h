#pragma once

// The action a thread is running for a plug-in. Images handed out during an action belong to
// that action: its end takes them back, and the end of an action on another thread (a
// parameter change while a frame renders) leaves them alone.

namespace ofxhost::detail {

class ActionScope {
 public:
  ActionScope() : previous_(current_) { current_ = this; }
  ~ActionScope() { current_ = previous_; }
  ActionScope(const ActionScope&) = delete;
  ActionScope& operator=(const ActionScope&) = delete;

  // The innermost action running on this thread, or nullptr outside actions.
  static const ActionScope* current() { return current_; }

  // Makes a helper thread (a multi-thread suite worker) work for `action` while it lives.
  class Adopt {
   public:
    explicit Adopt(const ActionScope* action) : previous_(current_) { current_ = action; }
    ~Adopt() { current_ = previous_; }
    Adopt(const Adopt&) = delete;
    Adopt& operator=(const Adopt&) = delete;

   private:
    const ActionScope* previous_;
  };

 private:
  const ActionScope* previous_;
  inline static thread_local const ActionScope* current_ = nullptr;
};

}  // namespace ofxhost::detail
