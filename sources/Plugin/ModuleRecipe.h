#pragma once
// How an instance builds one of its modules: the key it lives under, the line logged when its
// constructor fails, and the constructor itself.

#include <functional>
#include <memory>
#include <string>

namespace Vexa {

class BaseModule;
class BasePlugin;

struct ModuleRecipe {
    std::string key;
    std::string failureText;
    std::function<std::unique_ptr<BaseModule>(BasePlugin&)> create;
};

} // namespace Vexa
