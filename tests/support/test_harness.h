/* What the test module's harness probe shares with the tests: what its activation found in the
 * host's record, and in which order its panel and its instance went. */
#ifndef QUARN_TESTS_TEST_HARNESS_H
#define QUARN_TESTS_TEST_HARNESS_H

#ifdef __cplusplus
extern "C" {
#endif

/* The pointer-sized slots of the record the probe reads and writes: as many as the host's
 * record for a class it knows no layout of holds. */
#define HARNESS_RECORD_SLOTS 32

typedef struct HarnessWatch {
    int activations;
    /* The record held an item table in its second slot. */
    int itemTable;
    /* Slots after the two tables that were null. */
    int nullSlots;
    /* When the instance went, its record still held the instance table it filled. */
    int recordKept;
    /* 'p' the panel's destroy notification, 'd' the instance destroyed, in order. */
    char order[16];
} HarnessWatch;

/* Exported by the test module: the probe reports into watch (null: no more). While watched,
 * its activation writes the record's last slot, so a shorter record is written past. */
typedef void QuarnTestHarnessWatch(HarnessWatch* watch);
#define QUARN_TEST_HARNESS_WATCH "quarn_test_harness_watch"

#ifdef __cplusplus
}
#endif

#endif
