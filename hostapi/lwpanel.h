/* "LWPanelServices": classic panels. A plug-in creates a panel with a title, adds controls one
 * by one, reads and writes their attributes through tagged value records, and opens the
 * panel. Controls report what the user does through plain functions. */
#ifndef QUARN_HOSTAPI_LWPANEL_H
#define QUARN_HOSTAPI_LWPANEL_H

#include "lwtypes.h"

#ifdef __cplusplus
extern "C" {
#endif

#define LWPANEL_SERVICES_GLOBAL "LWPanelServices"

/* Version of the table this header describes (its first entry). */
#define LWPANEL_SERVICES_VERSION 1

typedef void* LWPanelID;

/* Type codes of value records and control descriptors. */
enum {
    LWT_NULL = 0,
    LWT_STRING = 1,   /* a character buffer and its size in bytes */
    LWT_INTEGER = 2,  /* an int */
    LWT_LISTBOX = 18, /* descriptor of a list box */
    LWT_POINTER = 23  /* a pointer */
};

/* A tagged value: the type code first, then the payload of that type. */
typedef struct st_LWValString {
    int type;
    char* buf;
    int bufLen;
} LWValString;

typedef struct st_LWValInt {
    int type;
    int value;
} LWValInt;

typedef struct st_LWValPointer {
    int type;
    void* ptr;
} LWValPointer;

typedef union un_LWValue {
    int type;
    LWValString str;
    LWValInt intv;
    LWValPointer ptr;
} LWValue;

/* A control, made by the host. Its attributes are read and written through its own get and
 * set functions, given the control itself; priv belongs to the host. */
typedef struct st_LWControl {
    void (*draw)(struct st_LWControl* control, int mode);
    void (*get)(struct st_LWControl* control, int tag, LWValue* value);
    void (*set)(struct st_LWControl* control, int tag, LWValue* value);
    void* priv;
} LWControl;

/* Control attributes. */
enum {
    CTL_X = 0,         /* integer: left edge */
    CTL_Y = 1,         /* integer: top edge */
    CTL_W = 2,         /* integer: width */
    CTL_H = 3,         /* integer: height */
    CTL_VALUE = 4,     /* the control's value: a text for file buttons, an integer otherwise */
    CTL_EVENT = 14,    /* pointer: the event function, LWPanControlEventFunc */
    CTL_USERDATA = 16, /* pointer: handed to the control's functions */
    CTL_PANEL = 17     /* pointer, read only: the panel holding the control */
};

/* Panel attributes, exchanged through a pointer to the value's storage. */
enum {
    PAN_X = 0,        /* integer, read only */
    PAN_Y = 1,        /* integer, read only */
    PAN_W = 2,        /* integer, read only */
    PAN_H = 3,        /* integer, read only */
    PAN_USERDATA = 12 /* pointer */
};

/* Modes of drawing a panel or a control. */
enum { DR_RENDER = 0, DR_GHOST = 1, DR_ERASE = 2, DR_REFRESH = 3 };

/* Flags of open. */
enum {
    PANF_BLOCKING = 1, /* open returns when the user closes the panel */
    PANF_CANCEL = 2,   /* the panel can be cancelled: open then answers 0 */
    PANF_FRAME = 4     /* the panel has the host's frame with its closing button */
};

/* Functions a plug-in hands to controls. The host calls the event function with the control
 * that fired and the control's user data; list functions get only the user data. */
typedef void LWPanControlEventFunc(LWControl* control, void* userData);
typedef int LWPanListCountFunc(void* userData);
typedef const char* LWPanListNameFunc(void* userData, int row);

/* Control descriptors: the type code first. */
typedef struct st_LWPanStringDesc {
    int type; /* LWT_STRING */
    int width;
} LWPanStringDesc;

typedef struct st_LWPanIntDesc {
    int type; /* LWT_INTEGER */
    int width;
} LWPanIntDesc;

typedef struct st_LWPanListBoxDesc {
    int type; /* LWT_LISTBOX */
    int width;
    int visItems;
    int top;
    LWPanListCountFunc* countFn;
    LWPanListNameFunc* nameFn;
} LWPanListBoxDesc;

typedef union un_LWPanControlDesc {
    int type;
    LWPanStringDesc string;
    LWPanIntDesc integer;
    LWPanListBoxDesc listbox;
} LWPanControlDesc;

/* Control kinds the host makes:
 *   "ButtonControl"     integer descriptor; fires when clicked
 *   "SaveButtonControl" string descriptor; asks for a file to save to, then fires; its
 *                       value is the chosen path
 *   "ListBoxControl"    list-box descriptor; rows from its count and name functions */

/* The "LWPanelServices" table. */
typedef struct st_LWPanelFuncs {
    int version;
    /* services is this table. */
    LWPanelID (*create)(const char* title, void* services);
    void (*destroy)(LWPanelID panel);
    /* Answers 1 when the panel was closed (or shown, without PANF_BLOCKING), 0 when cancelled. */
    int (*open)(LWPanelID panel, int flags);
    void (*draw)(LWPanelID panel, int mode);
    void (*close)(LWPanelID panel);
    void (*get)(LWPanelID panel, int tag, void* value);
    void (*set)(LWPanelID panel, int tag, void* value);
    LWControl* (*addControl)(LWPanelID panel, const char* kind, LWPanControlDesc* desc,
                             const char* label);
} LWPanelFuncs;

#ifdef __cplusplus
}
#endif

#endif
