/* What the test module's masters share with the tests: the probe through which a test steers
 * and watches one master instance. */
#ifndef QUARN_TESTS_TEST_MASTERS_H
#define QUARN_TESTS_TEST_MASTERS_H

#ifdef __cplusplus
extern "C" {
#endif

/* Handed to create as the context. */
typedef struct MasterProbe {
    int constructed;
    int destroyed;
    /* What Flags answers. */
    unsigned int flags;
    /* The operation that throws a standard exception ("event", "flags", "options"), or null. */
    const char* throwIn;
    /* What Event answers. */
    double eventResult;
    /* The events seen, in order, and the text of the last one whose data is a text. */
    int events[32];
    int eventCount;
    char lastText[64];
    /* PanelMaster: rows its list shows, clicks of "Hit", the last file chosen for "Export...",
     * and what its Options calls saw. */
    int rows;
    int hits;
    char exported[64];
    int options;
    int openResult;
} MasterProbe;

#ifdef __cplusplus
}
#endif

#endif
