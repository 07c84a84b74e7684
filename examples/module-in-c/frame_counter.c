/* Example Frame Counter: a master that counts the frames of each render and, when the render is
 * done, tells the user how many there were. A master lives beside the scene for the host's
 * whole run and hears the host's events; it keeps nothing in files. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include "example.h"
#include "lwmaster.h"
#include "lwmessage.h"

typedef struct FrameCounter {
    /* Acquired for the master's life; null on a host without messages, which then hears
     * nothing from the master. */
    const LWMessageFuncs* messages;
    int frames;
    char description[64];
} FrameCounter;

static LWInstance create(void* priv, void* context, LWError* error) {
    (void)priv;
    (void)context;
    FrameCounter* counter = calloc(1, sizeof *counter);
    if (counter == NULL) {
        *error = "Example Frame Counter: out of memory";
        return NULL;
    }
    counter->messages = exampleGlobal(LW_MESSAGE_GLOBAL, LW_USE_ACQUIRE);
    return counter;
}

static void destroy(LWInstance instance) {
    FrameCounter* counter = instance;
    if (counter->messages != NULL) {
        exampleGlobal(LW_MESSAGE_GLOBAL, LW_USE_RELEASE);
    }
    free(counter);
}

static LWError copy(LWInstance to, LWInstance from) {
    ((FrameCounter*)to)->frames = ((const FrameCounter*)from)->frames;
    return NULL;
}

static const char* describe(LWInstance instance) {
    FrameCounter* counter = instance;
    snprintf(counter->description, sizeof counter->description, "%d frame(s) rendered",
             counter->frames);
    return counter->description;
}

/* An event's data belongs to the host and is valid during the call only: the master keeps
 * none of it. A frame's number comes in the pointer itself and is not needed here. */
static double event(LWInstance instance, const LWMasterAccess* access) {
    FrameCounter* counter = instance;
    switch (access->eventCode) {
    case LWEVENT_RENDER_START:
        counter->frames = 0;
        break;
    case LWEVENT_FRAME_RENDERED:
        if (counter->frames < INT32_MAX) {
            ++counter->frames;
        }
        break;
    case LWEVENT_RENDER_DONE:
        if (counter->messages != NULL) {
            char line[64];
            snprintf(line, sizeof line, "%d frame(s) rendered", counter->frames);
            counter->messages->info("Example Frame Counter", line);
        }
        break;
    default:
        break;
    }
    return 0.0;
}

/* Commands reach every master; the notifications above only those that ask for them. */
static unsigned int flags(LWInstance instance) {
    (void)instance;
    return LWMASTER_FLAG_NOTIFICATIONS;
}

/* The host allocates the record and its tables, this function fills them, and they live while
 * the host runs the master. Either table pointer may be null: the host does not want it. */
int exampleFrameCounterActivate(int version, GlobalFunc* global, void* local, void* serverData) {
    (void)serverData;
    if (version != LWMASTER_VERSION || local == NULL) {
        return LW_ACTIVATE_BADVERSION;
    }
    exampleGlobal = global;
    LWMasterHandler* record = local;
    if (record->inst != NULL) {
        record->inst->priv = NULL;
        record->inst->create = &create;
        record->inst->destroy = &destroy;
        record->inst->copy = &copy;
        record->inst->load = NULL;
        record->inst->save = NULL;
        record->inst->descln = &describe;
    }
    if (record->item != NULL) {
        record->item->useItems = NULL;
        record->item->changeID = NULL;
    }
    record->type = LWMASTER_TYPE_SCENE;
    record->event = &event;
    record->flags = &flags;
    return LW_ACTIVATE_OK;
}
