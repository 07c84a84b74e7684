/* "Info Messages 2": the host's message functions. Each shows one or two lines to the user. */
#ifndef QUARN_HOSTAPI_LWMESSAGE_H
#define QUARN_HOSTAPI_LWMESSAGE_H

#ifdef __cplusplus
extern "C" {
#endif

#define LW_MESSAGE_GLOBAL "Info Messages 2"

typedef struct st_LWMessageFuncs {
    void (*info)(const char* first, const char* second);
    void (*error)(const char* first, const char* second);
    void (*warning)(const char* first, const char* second);
} LWMessageFuncs;

#ifdef __cplusplus
}
#endif

#endif
