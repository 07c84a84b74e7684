/* Basic types shared by every table of the host plug-in interface. */
#ifndef QUARN_HOSTAPI_LWTYPES_H
#define QUARN_HOSTAPI_LWTYPES_H

#ifdef __cplusplus
extern "C" {
#endif

/* An error text: null for success, otherwise a message the host shows to the user. */
typedef const char* LWError;

/* Opaque handles. The null handle is 0. */
typedef void* LWInstance;
typedef void* LWItemID;
typedef double LWTime;
typedef int LWFrame;

/* Use modes of the global-lookup function. */
enum { LW_USE_TRANSIENT = 0, LW_USE_ACQUIRE = 1, LW_USE_RELEASE = 2 };

/* The host's global-lookup function: a service by name, or null when the host does not offer it.
 * "System ID" and "Product Info" answer a plain 32-bit value in place of a pointer. */
typedef void* GlobalFunc(const char* serviceName, int useMode);

/* Result codes of an activation function. */
enum { LW_ACTIVATE_OK = 0, LW_ACTIVATE_BADVERSION = 1, LW_ACTIVATE_FAILED = 4 };

/* An activation function: the interface version the host asks for, the host's global lookup,
 * the host's local record for this class and the server data of the registration. */
typedef int ActivateFunc(int version, GlobalFunc* global, void* local, void* serverData);

#ifdef __cplusplus
}
#endif

#endif
