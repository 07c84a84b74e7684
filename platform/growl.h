/* Growl, the notification framework the Mac build links from its bundle: the two calls the
 * notifier makes and the two records they take, one pointer-sized word per field in Growl's
 * order. Everywhere but a real Mac build our stand-in answers with the same names. */
#ifndef QUARN_PLATFORM_GROWL_H
#define QUARN_PLATFORM_GROWL_H

#include "platform/core_foundation.h"

#ifdef __cplusplus
extern "C" {
#endif

struct Growl_Delegate {
    unsigned long size; /* of this record */
    CFStringRef applicationName;
    CFDictionaryRef registrationDictionary; /* "AllNotifications", "DefaultNotifications", ... */
    CFDataRef applicationIconData;
    CFStringRef installationWindowTitle;
    CFStringRef installationInformation;
    CFStringRef updateWindowTitle;
    CFStringRef updateInformation;
    unsigned long referenceCount;
    struct Growl_Delegate* (*retain)(struct Growl_Delegate* delegate);
    void (*release)(struct Growl_Delegate* delegate);
    void (*growlIsReady)(void);
    void (*notificationWasClicked)(CFPropertyListRef clickContext);
    void (*notificationTimedOut)(CFPropertyListRef clickContext);
};

struct Growl_Notification {
    unsigned long size; /* of this record */
    CFStringRef name;   /* one of the names the delegate registered */
    CFStringRef title;
    CFStringRef description;
    CFDataRef iconData;
    long priority;
    unsigned long flags; /* bit 0: sticky */
    CFPropertyListRef clickContext;
    void (*clickCallback)(CFPropertyListRef clickContext);
    CFStringRef identifier;
};

/* Growl keeps the pointer: the record must outlive its registration. A null delegate withdraws
 * the one set before. */
Boolean Growl_SetDelegate(struct Growl_Delegate* delegate);
/* Growl keeps nothing of the notification after the call. */
void Growl_PostNotification(const struct Growl_Notification* notification);

#ifdef __cplusplus
}
#endif

#endif
