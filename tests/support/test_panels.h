/* What the test module's panel servers share with the tests: the probe through which a test
 * steers and watches one panel-carrying instance, and what the platform's web-address opener
 * was last asked to open. */
#ifndef QUARN_TESTS_TEST_PANELS_H
#define QUARN_TESTS_TEST_PANELS_H

#ifdef __cplusplus
extern "C" {
#endif

typedef struct PanelEvent {
    unsigned int controlId;
    unsigned int valueId;
    int event;
} PanelEvent;

/* Handed to create as the context. */
typedef struct PanelProbe {
    /* The owned argument the instance hands to CreateViewXPanel. */
    int ownsPanel;
    /* Interface throws a standard exception with this message, when set. */
    const char* interfaceThrows;
    int interfaceCalls;
    PanelEvent events[16];
    int eventCount;
    int buttonClicks;
    int destroyNotifications;
} PanelProbe;

typedef struct OpenedAddressProbe {
    int count;
    char opener[32];
    char operation[16];
    char address[128];
    char directory[16];
    int show;
} OpenedAddressProbe;

/* Exported by the test module: fills the probe with the last address opened. */
typedef void QuarnTestOpenedAddress(OpenedAddressProbe* probe);
#define QUARN_TEST_OPENED_ADDRESS "quarn_test_opened_address"

#ifdef __cplusplus
}
#endif

#endif
