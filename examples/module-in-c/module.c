/* The module descriptor: the one symbol the host looks for in the file, and the server table
 * it leads to. */
#include <stddef.h>
#include <stdint.h>

#include "example.h"
#include "lwmaster.h"
#include "lwmodule.h"
#include "lwnode.h"

#if defined(_WIN32)
#define EXAMPLE_EXPORTED __declspec(dllexport)
#else
#define EXAMPLE_EXPORTED __attribute__((visibility("default")))
#endif

/* The machine code names the platform the file was built for: 64-bit files say Windows x64,
 * 32-bit ones Mac OS X on x86, the two platforms of this interface. */
#if UINTPTR_MAX > 0xFFFFFFFFu
#define EXAMPLE_MACHINE LW_MACHINE_WIN64
#else
#define EXAMPLE_MACHINE LW_MACHINE_MACOSX_I386
#endif

GlobalFunc* exampleGlobal = NULL;

static ServerTagInfo gainTags[] = {{"Example Gain", LW_TAG_USERNAME},
                                   {"Examples", LW_TAG_COMMANDGROUP},
                                   {"Examples/Colour", LW_TAG_NODEGROUP},
                                   {"A colour times a gain", LW_TAG_DESCRIPTION},
                                   {NULL, 0}};

static ServerTagInfo counterTags[] = {{"Example Frame Counter", LW_TAG_USERNAME},
                                      {"Examples", LW_TAG_COMMANDGROUP},
                                      {"Counts the frames of each render", LW_TAG_DESCRIPTION},
                                      {NULL, 0}};

/* A node is two records of one name: the handler and its panel. */
static ServerRecord servers[] = {
    {LW_NODE_HANDLER_CLASS, "ExampleGain", exampleGainActivate, gainTags},
    {LW_NODE_INTERFACE_CLASS, "ExampleGain", exampleGainInterface, gainTags},
    {LWMASTER_HANDLER_CLASS, "ExampleFrameCounter", exampleFrameCounterActivate, counterTags},
    {NULL, NULL, NULL, NULL}};

/* Start-up answers the module's own data, which the host hands back to shut-down; null would
 * tell the host that the module offers no servers. This module keeps nothing of its own. */
static void* startup(void) {
    return servers;
}

static void shutdown(void* serverData) {
    (void)serverData;
}

EXAMPLE_EXPORTED ModuleDescriptor _mod_descrip = {
    LW_MODULE_SYNC, LW_MODULE_VERSION, EXAMPLE_MACHINE, startup, shutdown, servers};
