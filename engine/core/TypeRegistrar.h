#pragma once
// Registration beside each type. A type's .cpp holds one registrar, a file-scope object that only
// queues its registration function at static initialisation; the Register...Types() of its module
// runs the queue. Adding a type therefore touches its own .h/.cpp pair and no central list:
//
//   namespace {
//   const TypeRegistrar registrar(kPhysicsTypes, "BoxCollider", [](TypeRegistry& r) {
//       r.Component<BoxCollider>("BoxCollider").Base<Collider>().Field("center", &BoxCollider::center);
//   });
//   }
//
// The linker drops objects of a static library that nothing references, registrars included, so
// every library that holds registrars is linked whole (cmake/Modules.cmake).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class TypeRegistry;

// Registers one type, with the records and enums that belong to it.
using RegisterTypeFn = void (*)(TypeRegistry&);

class TypeRegistrar {
public:
    // module: the group its Register...Types() runs (kPhysicsTypes, ...); type: the name it
    // registers (a type or an enum), which must be unique in the program.
    // file and line: where the registrar stands (the builtins, not std::source_location, which
    // clang 14, the fuzz build's compiler, lacks with this standard library).
    TypeRegistrar(std::string_view module, std::string_view type, RegisterTypeFn fn, const char* file = __builtin_FILE(),
                  int line = __builtin_LINE());
};

struct QueuedRegistrar {
    std::string module;
    std::string type;
    std::string where;  // file:line of the registrar
    RegisterTypeFn fn = nullptr;
    int runOrder = -1;  // its place in the order registrars ran in this process; -1 until it ran
};

// Runs the module's registrars that have not run yet, ordered by type name, so that start-up
// order never depends on link order; then sets the bases of types that named theirs before it
// was registered. Idempotent: returns how many ran. Call the Register...Types() of the modules
// it depends on first: a base no module has registered by then is a bug and aborts.
size_t RunTypeRegistrars(std::string_view module);

// Every registrar linked into the program: those that ran in the order they ran, then the rest.
std::vector<QueuedRegistrar> QueuedTypeRegistrars();

}  // namespace engine
