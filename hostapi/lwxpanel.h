/* "LWXPanel": panels that the host builds from a plug-in's control and data tables, the
 * drawing functions of custom-drawn controls, the hint tags, and the interface record of
 * interface activations. */
#ifndef QUARN_HOSTAPI_LWXPANEL_H
#define QUARN_HOSTAPI_LWXPANEL_H

#include "lwtypes.h"

#ifdef __cplusplus
extern "C" {
#endif

#define LWXPANEL_GLOBAL "LWXPanel"

/* Version of the table this header describes (its first entry). */
#define LWXPANEL_VERSION 4

/* The lowest interface version at which an XPanel interface activation is served. */
#define LWINTERFACE_VERSION 4

/* Opaque handles. The null handle is 0. */
typedef void* LWXPanelID;
typedef void* LWXPDrAreaID;

/* One hint word: a tag, or one of its arguments. Pointer-sized, so a word can carry a
 * function or a table. */
typedef void* LWXPanelHint;

/* Control record: a control table is closed by a record whose three fields are 0. */
typedef struct st_LWXPanelControl {
    unsigned int cid;
    const char* label;
    const char* ctrlclass;
} LWXPanelControl;

/* Data record: a data table is closed the same way. */
typedef struct st_LWXPanelDataDesc {
    unsigned int vid;
    const char* name;
    const char* datatype;
} LWXPanelDataDesc;

/* Panel types handed to create. */
enum {
    LWXP_PANEL_VIEW = 1, /* values live in the instance; the host asks through get and set */
    LWXP_PANEL_FORM = 2  /* values live in the host; the plug-in reads them with formGet */
};

/* Change events of a change notification. */
enum {
    LWXP_EVENT_NONE = 0,
    LWXP_EVENT_DRAG = 1,   /* the user drags a control; the value is not final */
    LWXP_EVENT_VALUE = 2,  /* a value was set */
    LWXP_EVENT_HIT = 3,    /* a control was hit (a button) */
    LWXP_EVENT_OPENED = 4, /* the panel was opened */
    LWXP_EVENT_CLOSED = 5  /* the panel was closed */
};

/* Answers of a view panel's set function: what the host redraws. */
enum {
    LWXP_REFRESH_NONE = 0,
    LWXP_REFRESH_CONTROL = 1, /* the control */
    LWXP_REFRESH_PANEL = 2    /* the whole panel */
};

/* Callbacks a plug-in hands to the host. What get answers stays valid until the host's next call
 * into the module: the host reads it before then, so it may be shared by every instance. */
typedef void* LWXpGetFunc(void* instance, unsigned int vid);
typedef int LWXpSetFunc(void* instance, unsigned int vid, void* value);
typedef void LWXpChangeNotifyFunc(LWXPanelID panel, unsigned int cid, unsigned int vid, int event);
typedef void LWXpDestroyNotifyFunc(void* data);
typedef void LWXpBtnClickFunc(LWXPanelID panel, int cid);
typedef void LWXpControlDrawFunc(LWXPanelID panel, unsigned int cid, LWXPDrAreaID area, int width,
                                 int height);
typedef void LWXpControlZoomFunc(LWXPanelID panel, unsigned int cid, int x, int y, int* region,
                                 int clickCount);
typedef int LWXpPopCountFunc(void* userData);
typedef const char* LWXpPopNameFunc(void* userData, int index);

/* Drawing inside a custom-drawn control. Coordinates are relative to the control's top left
 * corner; the host clips to the control. Colour codes name the host's palette. */
typedef struct st_LWXPDrawFuncs {
    void (*drawPixel)(LWXPDrAreaID area, int colour, int x, int y);
    void (*drawRGBPixel)(LWXPDrAreaID area, int r, int g, int b, int x, int y);
    void (*drawLine)(LWXPDrAreaID area, int colour, int x1, int y1, int x2, int y2);
    void (*drawBox)(LWXPDrAreaID area, int colour, int x, int y, int width, int height);
    void (*drawRGBBox)(LWXPDrAreaID area, int r, int g, int b, int x, int y, int width, int height);
    void (*drawBorder)(LWXPDrAreaID area, int indent, int x, int y, int width, int height);
    int (*textWidth)(LWXPDrAreaID area, const char* text);
    int (*textHeight)(LWXPDrAreaID area, const char* text);
    void (*drawText)(LWXPDrAreaID area, const char* text, int colour, int x, int y);
} LWXPDrawFuncs;

/* The "LWXPanel" table. */
typedef struct st_LWXPanelFuncs {
    int version;
    LWXPDrawFuncs* drawf;
    LWXPanelID (*create)(int type, LWXPanelControl* controls);
    void (*destroy)(LWXPanelID panel);
    void (*describe)(LWXPanelID panel, LWXPanelDataDesc* data, LWXpGetFunc* get, LWXpSetFunc* set);
    /* ID 0 applies the hints to the whole panel. */
    void (*hint)(LWXPanelID panel, unsigned int id, LWXPanelHint* hints);
    /* ID 0 is the panel's own data; any other ID is the user data of that control. */
    void* (*getData)(LWXPanelID panel, unsigned int id);
    void (*setData)(LWXPanelID panel, unsigned int id, void* data);
    /* The value of a form panel: a pointer into the host's copy, valid until the next set. */
    void* (*formGet)(LWXPanelID panel, unsigned int vid);
    void (*formSet)(LWXPanelID panel, unsigned int vid, void* value);
    void (*viewInst)(LWXPanelID panel, void* instance);
    void (*viewRefresh)(LWXPanelID panel);
    /* Shows the panel modally; 1 when the user accepted it. */
    int (*post)(LWXPanelID panel);
    /* Shows the panel without waiting; 1 when it opened. */
    int (*open)(LWXPanelID panel);
} LWXPanelFuncs;

/* Local record of an interface activation.
 * Owner: the host allocates it and sets inst, the activation fills the rest; lives for one call. */
typedef struct st_LWInterface {
    LWInstance inst;
    LWXPanelID panel;
    LWError (*options)(LWInstance instance);
    LWError (*command)(LWInstance instance, const char* command);
} LWInterface;

/* Hint tags. The low seven bits of a tag are the number of argument words that follow it;
 * with bit 0x80 set, a list of further words closed by 0 follows those. A hint list ends
 * with the word 0. */
#define LWXP_HINT_ARGCOUNT(tag) ((unsigned)(tag)&0x7Fu)
#define LWXP_HINT_LIST 0x80u

#define LWXP_HINT_CHANGE_NOTIFY 0x3D000F01u  /* change function */
#define LWXP_HINT_DESTROY_NOTIFY 0x3D001302u /* destroy function, its data */
#define LWXP_HINT_ENTRIES 0x3D014503u        /* control, entry texts closed by null, reserved 0 */
#define LWXP_HINT_BUTTON_CLICK 0x3D015F02u   /* control, click function */
#define LWXP_HINT_POPUP_FUNCS 0x3D016203u    /* control, count function, name function */
#define LWXP_HINT_DRAW_FUNC 0x3D016502u      /* control, draw function */
#define LWXP_HINT_ZOOM_FUNC 0x3D016602u      /* control, zoom function */
#define LWXP_HINT_CONTROL_STYLE 0x3D017403u  /* control, reserved 0, style word */
/* The values a control takes: minimum, maximum and step, whole numbers as signed words (cast
 * through intptr_t). A step of 0 leaves the step to the host. Without it, an integer control
 * takes any integer and a number any number. */
#define LWXP_HINT_RANGE 0x3D014A04u          /* control, minimum, maximum, step */
#define LWXP_HINT_DIVIDER_ADD 0x3D021481u    /* controls followed by a divider, closed by 0 */
#define LWXP_HINT_DIVIDER_REMOVE 0x3D021581u /* controls followed by no divider, closed by 0 */
#define LWXP_HINT_INCLUDE 0x000DD002u        /* ID, a further hint list applied at that ID */

/* Style word of LWXP_HINT_CONTROL_STYLE: the control spans the panel's width, with no label column.
 */
#define LWXP_STYLE_FULL_WIDTH 0x80000000u

/* Colour codes of the host's palette used by drawText and the other palette drawing. */
#define LWXP_COLOUR_BACKGROUND 0x1000
#define LWXP_COLOUR_TEXT 0x1029

#ifdef __cplusplus
}
#endif

#endif
