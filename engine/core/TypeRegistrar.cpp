/*
 * Queues registrars during static initialisation and later runs them one module at a time against
 * the type registry. The constructor only stores an entry; RunTypeRegistrars picks the module's
 * entries whose runOrder is still negative, so a repeated call finds nothing to do. Registration
 * mistakes print a message and abort.
 */
#include "engine/core/TypeRegistrar.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "engine/core/Reflection.h"

namespace engine {
namespace {

struct Queue {
    std::vector<QueuedRegistrar> entries;  // in static-initialisation order, which is link order
    int ran = 0;
};

// A function-local static: registrars run during static initialisation, in any order.
Queue& TheQueue() {
    static Queue q;
    return q;
}

[[noreturn]] void RegistrarBug(const std::string& what) {
    std::fprintf(stderr, "type registration: %s\n", what.c_str());
    std::abort();
}

}  // namespace

TypeRegistrar::TypeRegistrar(std::string_view module, std::string_view type, RegisterTypeFn fn, const char* file,
                             int line) {
    QueuedRegistrar e;
    e.module = module;
    e.type = type;
    e.where = std::string(file) + ":" + std::to_string(line);
    e.fn = fn;
    TheQueue().entries.push_back(std::move(e));
}

size_t RunTypeRegistrars(std::string_view module) {
    Queue& q = TheQueue();
    std::vector<QueuedRegistrar*> due;
    // These pointers refer into q.entries, so nothing may be queued while the run lasts: growth
    // would leave them dangling.
    for (auto& e : q.entries)
        if (e.module == module && e.runOrder < 0) due.push_back(&e);
    if (due.empty()) return 0;
    std::sort(due.begin(), due.end(), [](auto* a, auto* b) { return a->type < b->type; });
    // Compares against all modules, and before any due registrar has run.
    for (auto* e : due)
        for (auto& other : q.entries)
            if (&other != e && other.type == e->type)
                RegistrarBug("'" + e->type + "' has two registrars, " + other.where + " and " + e->where);

    TypeRegistry& r = TypeRegistry::Get();
    std::set<const TypeInfo*> before;
    // Remembers what was already registered, so the base check below covers only types new in this
    // run.
    for (const TypeInfo* t : r.All()) before.insert(t);
    for (auto* e : due) {
        e->runOrder = q.ran++;  // before the call: a registrar that runs another module keeps its place
        e->fn(r);
        if (!r.Find(e->type) && !r.FindEnum(e->type))
            RegistrarBug("the registrar at " + e->where + " did not register '" + e->type + "'");
    }
    // Waits until all have run, since name order can put a derived type before its base, as
    // BoxCollider before Collider.
    r.LinkBases();
    for (const TypeInfo* t : r.All())
        if (!before.count(t) && t->baseCpp && !t->base)
            RegistrarBug(t->name + " names a base (" + t->baseCpp->name() + ") that no module registered; register its module first");
    return due.size();
}

std::vector<QueuedRegistrar> QueuedTypeRegistrars() {
    std::vector<QueuedRegistrar> out = TheQueue().entries;
    std::stable_sort(out.begin(), out.end(), [](const QueuedRegistrar& a, const QueuedRegistrar& b) {
        // Entries that have not run all hold -1 and compare equal, so the stable sort keeps their
        // queue order.
        if ((a.runOrder < 0) != (b.runOrder < 0)) return b.runOrder < 0;
        return a.runOrder < b.runOrder;
    });
    return out;
}

}  // namespace engine
