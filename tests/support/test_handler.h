/* What the test module shares with the tests: the local record of its "TestHandler" class and
 * the probe through which a test steers and watches one instance. */
#ifndef QUARN_TESTS_TEST_HANDLER_H
#define QUARN_TESTS_TEST_HANDLER_H

#include "hostapi/lwhandler.h"

#ifdef __cplusplus
extern "C" {
#endif

#define TEST_HANDLER_CLASS "TestHandler"
#define TEST_INTERFACE_CLASS "TestInterface"

/* The host's local record for "TestHandler": the three tables, filled by the activation. */
typedef struct TestHandlerRecord {
    LWInstanceFuncs* inst;
    LWItemFuncs* item;
    LWRenderFuncs* rend;
} TestHandlerRecord;

/* Handed to create as the context. The instance reports into it and takes its orders from it. */
typedef struct TestProbe {
    int constructed;
    int destroyed;
    /* The operation that throws ("copy", "load", "save", "descln", "useitems", "changeid",
     * "init", "cleanup", "newtime", "destroy"), or null. */
    const char* throwIn;
    /* Throw something that is not a standard exception. */
    int throwForeign;
    /* The scene items the instance references. */
    LWItemID items[4];
    int itemCount;
    /* What the instance saw last. */
    int lastMode;
    int lastFrame;
    double lastTime;
    int value;
} TestProbe;

#ifdef __cplusplus
}
#endif

#endif
