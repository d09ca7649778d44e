// The failure path of World::resource.
#include "engine/ecs/world.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace brunvalder::ecs::detail {

namespace {

// "brunvalder::GameRes" rather than the mangled "N10brunvalder7GameResE".
std::string readable_name(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle returns a buffer from malloc, so it has to be released with free rather than
  // delete.
  const std::unique_ptr<char, decltype(&std::free)> name(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
  // Falls back to the mangled name when demangling fails, so the report still identifies the type.
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

}  // namespace

void missing_resource(const std::type_info& type, const char* file, int line) {
  // The caller's file and line are passed on, so the report points there.
  const std::string name = readable_name(type);
  util::check_failed(file, line, "has_resource<" + name + ">()", "missing resource " + name);
}

}  // namespace brunvalder::ecs::detail
