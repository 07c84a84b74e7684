/* A library that is almost a module: built once per fault that the loader must refuse. */
#include <stddef.h>

#include "hostapi/lwmodule.h"

#if defined(_WIN32)
#define EXPORTED __declspec(dllexport)
#else
#define EXPORTED __attribute__((visibility("default")))
#endif

#ifndef BAD_SYNC
#define BAD_SYNC LW_MODULE_SYNC
#endif
#ifndef BAD_VERSION
#define BAD_VERSION LW_MODULE_VERSION
#endif
#ifndef BAD_MACHINE
#define BAD_MACHINE LW_MACHINE_WIN64
#endif

static void* startup(void) {
    return NULL;
}
static void shutdown(void* table) {
    (void)table;
}

#ifdef NO_DESCRIPTOR
EXPORTED int something_else = 1;
#else
EXPORTED ModuleDescriptor _mod_descrip = {BAD_SYNC, BAD_VERSION, BAD_MACHINE,
                                          startup,  shutdown,    NULL};
#endif
