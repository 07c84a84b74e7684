/* The module descriptor that a plug-in file exports, and the server table it leads to. */
#ifndef QUARN_HOSTAPI_LWMODULE_H
#define QUARN_HOSTAPI_LWMODULE_H

#include <stdint.h>

#include "lwtypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The synchronisation word and interface version every module descriptor carries. */
#define LW_MODULE_SYNC 0x04121994u
#define LW_MODULE_VERSION 3u

/* Machine codes: the platform a module was built for. */
#define LW_MACHINE_WIN64 0x300u
#define LW_MACHINE_MACOSX_I386 0x400u

/* Tag codes of a server's tag list. */
#define LW_TAG_USERNAME 0x00000u
#define LW_TAG_COMMANDGROUP 0x20000u
#define LW_TAG_DESCRIPTION 0x40000u
#define LW_TAG_NODEGROUP 0x70000u

/* One tag of a server: its text and code. A list is closed by { NULL, 0 }. */
typedef struct st_ServerTagInfo {
    const char* string;
    uint32_t tag;
} ServerTagInfo;

/* One server of the module. The table is closed by a record whose four fields are null. */
typedef struct st_ServerRecord {
    const char* className;
    const char* name;
    ActivateFunc* activate;
    ServerTagInfo* tagInfo;
} ServerRecord;

/* The exported descriptor, found by the host under the name "_mod_descrip". */
typedef struct st_ModuleDescriptor {
    uint32_t sysSync;
    uint32_t sysVersion;
    uint32_t sysMachine;
    void* (*startup)(void);
    void (*shutdown)(void* serverData);
    ServerRecord* serverDefs;
} ModuleDescriptor;

#define LW_MODULE_DESCRIPTOR_SYMBOL "_mod_descrip"

#ifdef __cplusplus
}
#endif

#endif
