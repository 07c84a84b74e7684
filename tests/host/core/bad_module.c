/* A library that is almost a module: built once per fault that the loader must refuse, and once
 * with a server table behind a start-up that answers null (REFUSING_STARTUP): no servers. */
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

#ifdef REFUSING_STARTUP
static int activate(int version, GlobalFunc* global, void* local, void* serverData) {
    (void)version;
    (void)global;
    (void)local;
    (void)serverData;
    return 0;
}
static ServerRecord servers[] = {{"NodeHandler", "NeverOffered", activate, NULL},
                                 {NULL, NULL, NULL, NULL}};
#define BAD_SERVERS servers
#else
#define BAD_SERVERS NULL
#endif

#ifdef NO_DESCRIPTOR
EXPORTED int something_else = 1;
#else
EXPORTED ModuleDescriptor _mod_descrip = {BAD_SYNC, BAD_VERSION, BAD_MACHINE,
                                          startup,  shutdown,    BAD_SERVERS};
#endif
