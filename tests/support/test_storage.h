/* What the test module shares with the tests about its "Stored" server: the settings of one
 * instance, exchanged through two extra exports of the test module. */
#ifndef QUARN_TESTS_TEST_STORAGE_H
#define QUARN_TESTS_TEST_STORAGE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define STORED_NAME_MAX 32

typedef struct StoredSettings {
    int flag;
    int32_t mode;
    char name[STORED_NAME_MAX];
    uint32_t count;
    int16_t depth;
    uint8_t byte;
    /* The parameters' cached values (refreshed by new time) and host identifiers. */
    double colour[3];
    double percent;
    void* colourID;
    void* percentID;
    /* The instance's own channel group, holding both parameters. */
    void* group;
} StoredSettings;

/* quarn_test_stored_get(instance, out); quarn_test_stored_set(instance, in) takes everything
 * but the parameters' identifiers and group, and hands the percentage to its parameter. */
typedef void StoredGetFunc(void* instance, StoredSettings* out);
typedef void StoredSetFunc(void* instance, const StoredSettings* in);

#ifdef __cplusplus
}
#endif

#endif
