/* The scene as the host describes it to plug-ins: the scene record, the time record, the item
 * walk and the directory look-up. Every record is the host's; a plug-in reads it and never
 * writes it. */
#ifndef QUARN_HOSTAPI_LWSCENE_H
#define QUARN_HOSTAPI_LWSCENE_H

#include "lwtypes.h"

#ifdef __cplusplus
extern "C" {
#endif

#define LWSCENEINFO_GLOBAL "LW Scene Info 3"
#define LWTIMEINFO_GLOBAL "LW Time Info"
#define LWITEMINFO_GLOBAL "LW Item Info 3"
#define LWDIRINFO_GLOBAL "Directory Info"

/* Item types, as the host codes them. */
enum { LWI_OBJECT = 0, LWI_LIGHT = 1, LWI_CAMERA = 2, LWI_BONE = 3 };
/* The number of item types above. */
#define LWI_TYPE_COUNT 4

/* Render modes handed to a node's init. */
enum { LWINIT_PREVIEW = 0, LWINIT_RENDER = 1 };

/* The scene as it stands. Texts stay valid until the scene changes. */
typedef struct st_LWSceneInfo {
    const char* name;     /* the scene's name, as the user sees it; never null, may be empty */
    const char* filename; /* the scene file's path; empty for a scene never saved */
    LWFrame frameStart;
    LWFrame frameEnd;
    LWFrame frameStep;
    double framesPerSecond;
    int frameWidth; /* the rendered image, in pixels */
    int frameHeight;
    int recursionDepth; /* the deepest ray the renderer follows: 0 for camera rays only */
    int numThreads;     /* render threads: evaluation's thread numbers run from 0 below this */
    /* The camera that renders the frame at time; null when the scene has no camera. */
    LWItemID (*renderCamera)(LWTime time);
} LWSceneInfo;

/* The current time of the scene. */
typedef struct st_LWTimeInfo {
    LWTime time;
    LWFrame frame;
} LWTimeInfo;

/* Items of one type in the host's order: first(type, null) starts a walk, next continues it
 * and answers null after the last. */
typedef struct st_LWItemInfo {
    LWItemID (*first)(int type, LWItemID parent);
    LWItemID (*next)(LWItemID item);
    /* The item's name; null for an item the host does not know. */
    const char* (*name)(LWItemID item);
    /* The item's type; -1 for an item the host does not know. */
    int (*type)(LWItemID item);
} LWItemInfo;

/* The path of a directory kind ("Content", "Settings", ...): null when the host knows no such
 * kind. The text stays valid until the next call. */
typedef const char* LWDirInfoFunc(const char* kind);

#ifdef __cplusplus
}
#endif

#endif
