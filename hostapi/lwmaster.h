/* Masters: servers the host keeps beside the scene for a whole run and tells of every event,
 * the record of their activation, and the events themselves. */
#ifndef QUARN_HOSTAPI_LWMASTER_H
#define QUARN_HOSTAPI_LWMASTER_H

#include "lwhandler.h"
#include "lwtypes.h"

#ifdef __cplusplus
extern "C" {
#endif

#define LWMASTER_HANDLER_CLASS "MasterHandler"
#define LWMASTER_INTERFACE_CLASS "MasterInterface"

/* The only version of the activation record below. */
#define LWMASTER_VERSION 4

/* Master types, written by the activation into the record. */
enum {
    LWMASTER_TYPE_SCENE = 1 /* lives with the scene, for the host's run */
};

/* Flags a master answers: which events it wants besides commands. */
enum {
    LWMASTER_FLAG_COMMANDS = 1,     /* acts on command events (every master receives them) */
    LWMASTER_FLAG_NOTIFICATIONS = 2 /* receives the notification events below as well */
};

/* Event codes. A command event carries the command line as text. */
enum {
    LWEVENT_COMMAND = 1,
    /* Notifications, delivered only to masters whose flags hold LWMASTER_FLAG_NOTIFICATIONS. */
    LWEVENT_NOTIFY_FIRST = 265,
    LWEVENT_FRAME_RENDER_START = 265, /* no data */
    LWEVENT_FRAME_RENDERED = 272,     /* the frame number, carried in the data pointer itself */
    LWEVENT_RENDER_START = 273,       /* no data */
    LWEVENT_RENDER_DONE = 274,        /* no data */
    LWEVENT_SCENE_LOADED = 278,       /* the scene's file name, a text */
    LWEVENT_SCENE_SAVED = 280,        /* the scene's file name, a text */
    LWEVENT_NOTIFY_LAST = 280
};

/* What an event hands a master. data is the host's own and means nothing to the master.
 * Owner: the host, record and event data alike; both are valid during the event call only. */
typedef struct st_LWMasterAccess {
    int eventCode;
    void* eventData;
    void* data;
} LWMasterAccess;

typedef double LWMasterEventFunc(LWInstance instance, const LWMasterAccess* access);
typedef unsigned int LWMasterFlagsFunc(LWInstance instance);

/* Local record of a "MasterHandler" activation. Either table may be absent (null).
 * Owner: the host allocates it, the activation fills it; it lives as long as the host's master. */
typedef struct st_LWMasterHandler {
    LWInstanceFuncs* inst;
    LWItemFuncs* item;
    int type;
    LWMasterEventFunc* event;
    LWMasterFlagsFunc* flags;
} LWMasterHandler;

#ifdef __cplusplus
}
#endif

#endif
