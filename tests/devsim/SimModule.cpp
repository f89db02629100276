#include "SimModule.h"

namespace {
// Modules register themselves before main runs; a plain list head needs no construction.
const SimModule *first = nullptr;
} // namespace

SimModule::SimModule(Install install) : install_(install), next_(first)
{
    first = this;
}

void SimModule::installAll(Simulator &simulator)
{
    for (const SimModule *module = first; module; module = module->next_)
        module->install_(simulator);
}
