/* A small module written straight against the host interface, without the framework: a node
 * server "FaultyNode" and a master server "FaultyMaster". Built as it is, it keeps the whole host
 * contract and every check of quarnhost validate passes. Built with one FAULT_... definition,
 * it breaks the contract in exactly one way, and the check named beside the fault must catch it:
 *
 *   FAULT_WRITES_PAST_VALUE            evaluate clears memory past the host's value slot
 *                                      (nodes.evaluate)
 *   FAULT_KEEPS_GLOBAL                 one global acquired at create is never released
 *                                      (globals.balance)
 *   FAULT_SAVES_DIFFERENTLY            every save writes a new save count (persistence.round-trip)
 *   FAULT_READS_UNFOUND_BLOCK          load reads and ends a block its find did not enter
 *                                      (persistence.round-trip)
 *   FAULT_HANGS_ON_INFINITE_INPUT      an infinite scalar input never leaves a loop
 *                                      (nodes.evaluate)
 *   FAULT_DEREFERENCES_MISSING_GLOBAL  create checks the output table, then uses the input table
 *                                      (globals.switched-off)
 *   FAULT_SHARES_SCRATCH               evaluate accumulates in one static buffer for all threads
 *                                      (nodes.threads)
 *   FAULT_CHANGES_REFUSED_RECORD       the node activation writes the record, then refuses the
 *                                      version (module.activation)
 *   FAULT_DROPS_PANEL_VALUE            the panel's set function ignores the Mode value
 *                                      (panels.xpanel)
 *   FAULT_CRASHES_ON_NULL_EVENT        the master reads a command's text without checking for
 *                                      null (masters.events)
 *   FAULT_EXITS_ON_NAN_INPUT           evaluate ends the process with exit code 0 on a NaN input
 *                                      (nodes.evaluate)
 *   FAULT_STARTUP_EXITS                the module's start-up ends the process with exit code 0
 *                                      (module.load)
 *   FAULT_STARTUP_ANSWERS_NULL         start-up answers null, yet the descriptor lists servers
 *                                      (module.server-table)
 *   FAULT_NAN_FROM_FINITE              the scalar output is NaN for a finite negative input in Add
 *                                      mode (nodes.outputs)
 *   FAULT_UNWRITTEN_IN_MODE            in Screen mode the colour result is never computed: its
 *                                      value is what the stack held (nodes.determinism)
 *   FAULT_CHANGES_SPOT                 evaluate moves the spot's position and leaves it moved
 *                                      (nodes.outputs)
 *   FAULT_REMEMBERS_PREVIOUS           the scalar output adds a part of the previous result
 *                                      (nodes.determinism)
 *   FAULT_LOAD_RETURNS_INSIDE_BLOCK    load returns from inside the node's block
 *                                      (persistence.round-trip)
 *   FAULT_COPY_SHARES_HEAP             a copy takes its source's heap label instead of its own
 *                                      (instances.copy)
 *   FAULT_SLOW_EVALUATION              every evaluation takes 50 ms (nodes.cost)
 *   FAULT_SLOWISH_EVALUATION           every evaluation takes 2 ms (nodes.cost)
 *   FAULT_SLOW_STARTUP                 the module's start-up takes 250 ms (nodes.cost)
 *   FAULT_TRUSTS_SAVED_INDEX           load takes any saved mode, and the description looks its
 *                                      name up in the table of names (persistence.shaped-data)
 *   FAULT_TRUSTS_SAVED_LENGTH          load copies as many bytes of the saved name as its saved
 *                                      length says (persistence.shaped-data)
 *   FAULT_UNCHECKED_GLOBAL_ON_LOAD_ERROR  load reports a mode it does not know through the
 *                                      message global without checking it for null
 *                                      (globals.switched-off)
 *   FAULT_SET_REALLOCATES_BUFFER       the panel's set builds the amount's ramp in a new buffer
 *                                      and frees the one evaluate may be reading
 *                                      (panels.while-rendering)
 *   FAULT_GROWS_PER_INSTANCE           every create adds 256 KiB to a list no destroy shortens,
 *                                      still reachable, so a leak detector at exit sees none
 *                                      (instances.leaks)
 *   FAULT_KEEPS_EVENT_TEXT             the master keeps a command's text pointer and reads it at
 *                                      the next event (masters.event-data)
 *   FAULT_COLOUR_INTO_ONE_DOUBLE       the scalar output evaluates the colour input into one double
 *                                      on its stack: only a sanitizer sees the host write past it
 *                                      (nodes.evaluate, under --sanitize)
 *   FAULT_REPORTS_WITHOUT_MESSAGES     create, finding no connector table at all, reports it
 *                                      through the message global without checking it
 *                                      (faults.lookup-fails)
 *   FAULT_REFUSES_SILENTLY             create refuses when the host could not make a connector, and
 *                                      says nothing (faults.allocation, faults.host-throws)
 *   FAULT_KEEPS_EVERY_RENAME           the node declares an item table and keeps each renumbering
 *                                      in a table of four, unbounded (instances.items)
 *   FAULT_NEEDS_INIT                   evaluate reads the ramp that init makes and cleanup frees
 *                                      (nodes.render-calls)
 *   FAULT_LOSES_MODE_ON_SHORT_READ     a Mode block whose value is missing leaves the mode's name
 *                                      unset, and the load measures it (persistence.hostile-data)
 *   FAULT_RESET_WITHOUT_USERDATA       the options' Reset button never gets its user data, and its
 *                                      event uses it (panels.classic)
 *   FAULT_READS_UNCONNECTED_INPUT      the colour output evaluates its input into a local it never
 *                                      set: unconnected, the host leaves it alone
 *                                      (nodes.determinism)
 *   FAULT_WRITES_COUNTS_IN_PLACE       the master writes its counts file in place: a failed write
 *                                      leaves it cut (masters.files)
 *   FAULT_PRINTS_ON_OUTPUT             the master prints each command it hears on standard output
 *                                      (module.lane)
 *   FAULT_WRITES_WHERE_IT_STANDS       the master keeps its counts file in the working folder, not
 *                                      in the host's settings folder (module.lane)
 *   FAULT_WRITES_EVENT_TEXT            the master cuts a command's text at its first space, in the
 *                                      host's own copy (masters.event-data)
 *   FAULT_SHARES_DESCRIPTION           every node writes its description line into one buffer
 *                                      (instances.life-cycle)
 *   FAULT_ACCEPTS_OLD_VERSION          the node activation accepts version 1 too, and fills the
 *                                      flags callback that version's record lacks
 *                                      (module.activation)
 *   FAULT_TITLE_UNTERMINATED           a saved title is copied into a buffer of 32 with strncpy: a
 *                                      longer one is left unterminated, and saved with what follows
 *                                      (persistence.shaped-data)
 *   FAULT_FILLS_TABLE_LAZILY           the scalar output's weights are made on the first
 *                                      evaluation, marked made before they are, without a lock
 *                                      (nodes.threads)
 *   FAULT_LIGHTS_WITHOUT_CHECK         the colour output asks the host's lighting, which a host may
 *                                      not offer, without checking for it (nodes.evaluate)
 *   FAULT_KEEPS_UNDECLARED_ITEM        the node keeps the scene's first light, dimming when it is
 *                                      gone, but declares no item table (instances.items)
 *   FAULT_NEEDS_OTHER_OUTPUT           the fraction output scales by the amount the colour output
 *                                      last shaded with: 0 until the colour is asked for
 *                                      (nodes.output-alone)
 *   FAULT_REFUSES_LATER_HOST           create refuses every host but version 9.x, later ones too
 *                                      (module.host-versions)
 *   FAULT_TAKES_NAN_AMOUNT             the panel's set takes any amount, NaN too, which its get
 *                                      then answers (panels.xpanel)
 *   FAULT_ANSWERS_FROM_STACK           the panel's get answers the amount in a local of its own
 *                                      frame, gone once it returns (panels.xpanel)
 *   FAULT_TITLE_SET_UNTERMINATED       the panel's set copies the Title into its buffer of 32 as
 *                                      strncpy does: a longer one is left unterminated
 *                                      (panels.xpanel)
 *   FAULT_FILLS_ABSENT_TABLE           the node activation fills the render table without checking
 *                                      that the host handed one (module.activation)
 *   FAULT_ASSUMES_SETTINGS_FOLDER      the master measures the settings folder's path without
 *                                      checking that the host knows one (masters.events)
 *   FAULT_TITLE_CUT_IN_PLACE           the panel's set cuts a long Title in the host's own text
 *                                      (panels.xpanel)
 *   FAULT_NAMES_MISSING_CAMERA         the colour output asks the name of the scene's render
 *                                      camera, which a scene without one answers null
 *                                      (nodes.evaluate)
 *   FAULT_LOWERS_LIGHT_NAME            the colour output compares the first light's name without
 *                                      regard to case by lowering the host's own text in place
 *                                      (nodes.evaluate)
 *   FAULT_LEAVES_SCRATCH_FILE          the master writes its counts file beside the kept one and
 *                                      never renames it (masters.files)
 *   FAULT_UNLIT_UNSET                  the colour output is lit by the host's lighting; where the
 *                                      host offers none, the light is never set: stack garbage that
 *                                      only nodes.evaluate reaches, and no check compares there
 *                                      (nodes.evaluate, under --memcheck only)
 *   FAULT_SAVES_UNSET_BYTES            the label is saved from a record of 16 bytes, made once for
 *                                      every save, of which only the text's own are ever set: the
 *                                      same bytes every time (persistence.round-trip, under
 *                                      --memcheck only)
 *
 * Not a fault: UNDECLARED_RANGE leaves out the range hint of the Passes control, which takes only
 * 2 or 3: a warning of panels.xpanel, a failure under --strict.
 *
 * PRINTS_LOOKALIKES prints lines shaped like a child's findings, verdicts and a sanitizer's report
 * on both standard streams, which must change no verdict but that of module.lane (the host's
 * standard output is not the module's to print on).
 */
#include <ctype.h>
#include <math.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "hostapi/lwhandler.h"
#include "hostapi/lwhost.h"
#include "hostapi/lwio.h"
#include "hostapi/lwmaster.h"
#include "hostapi/lwmessage.h"
#include "hostapi/lwmodule.h"
#include "hostapi/lwnode.h"
#include "hostapi/lwnodefuncs.h"
#include "hostapi/lwpanel.h"
#include "hostapi/lwscene.h"
#include "hostapi/lwtypes.h"
#include "hostapi/lwxpanel.h"

#if defined(_WIN32)
#define EXPORTED __declspec(dllexport)
#else
#define EXPORTED __attribute__((visibility("default")))
#endif

/* A hint word may carry a function; both are one machine word on every platform built for. */
typedef void AnyFunction(void);
_Static_assert(sizeof(AnyFunction*) == sizeof(LWXPanelHint), "a function fits a hint word");

static LWXPanelHint hintWord(uint32_t word) {
    return (LWXPanelHint)(uintptr_t)word;
}

static LWXPanelHint hintFunction(AnyFunction* function) {
    LWXPanelHint word;
    memcpy(&word, &function, sizeof word);
    return word;
}

/* Neither infinite nor NaN. (mingw-w64's isfinite converts to float under -Wconversion.) */
static int isFiniteNumber(double value) {
    return value - value == 0.0;
}

#if defined(FAULT_SLOW_EVALUATION) || defined(FAULT_SLOWISH_EVALUATION) ||                         \
    defined(FAULT_SLOW_STARTUP)
#include <time.h>
/* Busy for the given milliseconds of processor time. */
static void busyFor(long milliseconds) {
    const clock_t end = clock() + (clock_t)(milliseconds * (long)CLOCKS_PER_SEC / 1000L);
    while (clock() < end) {
    }
}
#endif

/* The host's global lookup, kept from the latest activation; the instances take it at create. */
static GlobalFunc* hostGlobal = NULL;

/* ---- FaultyNode ---------------------------------------------------------------------------- */

enum {
    AmountControl = 0x8001,
    ModeControl = 0x8002,
    PassesControl = 0x8003,
    TitleControl = 0x8004
};
/* Passes of the ramp: 2 or 3, as the panel's range hint declares. */
enum { FewestPasses = 2, MostPasses = 3 };
enum { ModeMultiply = 0, ModeAdd = 1, ModeScreen = 2, ModeCount = 3 };

/* The mixed value is averaged over this many steps of a ramp from 0 to the amount: with one
 * shared buffer, enough work in each evaluation that render threads evaluating at once overlap
 * in it. */
#ifdef FAULT_SHARES_SCRATCH
enum { RampSteps = 32768 };
#else
enum { RampSteps = 2048 };
#endif

static const char* const modeNames[] = {"Multiply", "Add", "Screen", NULL};

typedef struct FaultyNode {
    GlobalFunc* global;
#ifdef FAULT_KEEPS_EVERY_RENAME
    size_t renames;
    LWItemID renamed[4]; /* the new IDs of the latest renumberings */
#endif
    /* Acquired at create, released at destroy; each may be null when the host lacks it. */
    const LWNodeInputFuncs* inputs;
    const LWNodeOutputFuncs* outputs;
    const LWXPanelFuncs* xpanel;
    NodeInputID colourIn;
    NodeInputID scalarIn;
    NodeOutputID colourOut;
    NodeOutputID scalarOut;
#ifdef FAULT_KEEPS_UNDECLARED_ITEM
    const LWItemInfo* itemInfo;
    LWItemID light; /* the scene's first light at create */
#endif
    /* The panel while the host shows it; its destroy notification clears it. */
    LWXPanelID panel;
    double amount;
    int mode;
    char title[32];
    int passes;
#ifdef FAULT_COPY_SHARES_HEAP
    char* label; /* the node's own, made at create and freed at destroy */
#endif
#ifdef FAULT_SAVES_DIFFERENTLY
    int32_t saves;
#endif
#ifdef FAULT_TRUSTS_SAVED_LENGTH
    char name[16];
#endif
#if defined(FAULT_SET_REALLOCATES_BUFFER) || defined(FAULT_NEEDS_INIT)
    double* ramp; /* the amount at each step of the ramp */
#endif
#ifdef FAULT_NEEDS_OTHER_OUTPUT
    double shadedAmount; /* the amount the colour output last shaded with */
#endif
#ifdef FAULT_LOSES_MODE_ON_SHORT_READ
    const char* modeName; /* looked up again at each Mode block loaded */
    size_t modeNameLength;
#endif
    char description[80];
} FaultyNode;

static const LWBlockIdent nodeBlock[] = {{LW_BLOCK_ID('F', 'N', 'O', 'D'), "FaultyNode"},
                                         {0, NULL}};
static const LWBlockIdent amountBlock = {LW_BLOCK_ID('A', 'M', 'N', 'T'), "Amount"};
static const LWBlockIdent modeBlock = {LW_BLOCK_ID('M', 'O', 'D', 'E'), "Mode"};
static const LWBlockIdent passesBlock = {LW_BLOCK_ID('P', 'A', 'S', 'S'), "Passes"};
static const LWBlockIdent titleBlock = {LW_BLOCK_ID('T', 'I', 'T', 'L'), "Title"};
#ifdef FAULT_SAVES_UNSET_BYTES
static const LWBlockIdent labelBlock = {LW_BLOCK_ID('L', 'A', 'B', 'L'), "Label"};
enum { LabelRecordSize = 16 };
/* Made at the first save, freed at shut-down. */
static char* labelRecord = NULL;
#endif
#ifdef FAULT_SAVES_DIFFERENTLY
static const LWBlockIdent savesBlock = {LW_BLOCK_ID('S', 'A', 'V', 'E'), "Saves"};
#endif
#ifdef FAULT_TRUSTS_SAVED_LENGTH
static const LWBlockIdent nameBlock = {LW_BLOCK_ID('N', 'A', 'M', 'E'), "Name"};
#endif
static const LWBlockIdent settingBlocks[] = {{LW_BLOCK_ID('A', 'M', 'N', 'T'), "Amount"},
                                             {LW_BLOCK_ID('M', 'O', 'D', 'E'), "Mode"},
                                             {LW_BLOCK_ID('P', 'A', 'S', 'S'), "Passes"},
                                             {LW_BLOCK_ID('T', 'I', 'T', 'L'), "Title"},
#ifdef FAULT_TRUSTS_SAVED_LENGTH
                                             {LW_BLOCK_ID('N', 'A', 'M', 'E'), "Name"},
#endif
                                             {0, NULL}};

#if defined(FAULT_SET_REALLOCATES_BUFFER) || defined(FAULT_NEEDS_INIT)
static double* buildRamp(double amount) {
    double* ramp = malloc(RampSteps * sizeof *ramp);
    for (int step = 1; ramp != NULL && step <= RampSteps; ++step) {
        ramp[step - 1] = amount * (double)step / (double)RampSteps;
    }
    return ramp;
}
#endif

static void* acquire(GlobalFunc* global, const char* name) {
    return global != NULL ? global(name, LW_USE_ACQUIRE) : NULL;
}

static void release(GlobalFunc* global, const char* name, const void* held) {
    if (global != NULL && held != NULL) {
        global(name, LW_USE_RELEASE);
    }
}

static LWInstance nodeCreate(void* priv, void* context, LWError* error) {
    (void)priv;
    FaultyNode* node = calloc(1, sizeof *node);
    if (node == NULL) {
        if (error != NULL) {
            *error = "FaultyNode: out of memory";
        }
        return NULL;
    }
    node->global = hostGlobal;
#ifdef FAULT_REFUSES_LATER_HOST
    {
        /* Written for LightWave 9: any other host is not ours. */
        const uintptr_t product =
            node->global != NULL ? (uintptr_t)node->global(LW_PRODUCT_INFO_GLOBAL, LW_USE_TRANSIENT)
                                 : 0;
        if (LW_PRODUCT_MAJOR(product) != 9) {
            free(node);
            if (error != NULL) {
                *error = "FaultyNode: needs LightWave 9";
            }
            return NULL;
        }
    }
#endif
#ifdef FAULT_COPY_SHARES_HEAP
    node->label = malloc(16);
    if (node->label != NULL) {
        strcpy(node->label, "Faulty");
    }
#endif
    node->amount = 1.0;
    node->mode = ModeMultiply;
    node->passes = FewestPasses;
    strcpy(node->title, "Faulty");
#ifdef FAULT_TRUSTS_SAVED_LENGTH
    strcpy(node->name, "Faulty");
#endif
#ifdef FAULT_SET_REALLOCATES_BUFFER
    node->ramp = buildRamp(node->amount);
#endif
    node->inputs = acquire(node->global, LW_NODE_INPUT_FUNCS_GLOBAL);
    node->outputs = acquire(node->global, LW_NODE_OUTPUT_FUNCS_GLOBAL);
    node->xpanel = acquire(node->global, LWXPANEL_GLOBAL);
#ifdef FAULT_KEEPS_UNDECLARED_ITEM
    node->itemInfo = acquire(node->global, LWITEMINFO_GLOBAL);
    node->light = node->itemInfo != NULL ? node->itemInfo->first(LWI_LIGHT, NULL) : NULL;
#endif
#ifdef FAULT_LOSES_MODE_ON_SHORT_READ
    node->modeName = modeNames[node->mode];
#endif
#ifdef FAULT_REPORTS_WITHOUT_MESSAGES
    if (node->inputs == NULL && node->outputs == NULL) {
        /* A host this bare surely still has messages. */
        const LWMessageFuncs* messages = node->global(LW_MESSAGE_GLOBAL, LW_USE_TRANSIENT);
        messages->error("FaultyNode: the host has no node connectors", NULL);
    }
#endif
#ifdef FAULT_DEREFERENCES_MISSING_GLOBAL
    /* Checks the output table only, as if a host that has it had the input table too. */
    if (node->outputs != NULL) {
        node->colourIn = node->inputs->create(context, LW_CONNECTION_COLOUR, "Colour", NULL);
        node->scalarIn = node->inputs->create(context, LW_CONNECTION_SCALAR, "Scalar", NULL);
    }
#else
    if (node->inputs != NULL) {
        node->colourIn = node->inputs->create(context, LW_CONNECTION_COLOUR, "Colour", NULL);
        node->scalarIn = node->inputs->create(context, LW_CONNECTION_SCALAR, "Scalar", NULL);
    }
#endif
    if (node->outputs != NULL) {
        node->colourOut = node->outputs->create(context, LW_CONNECTION_COLOUR, "Colour");
        node->scalarOut = node->outputs->create(context, LW_CONNECTION_SCALAR, "Fraction");
    }
#ifdef FAULT_REFUSES_SILENTLY
    /* Without every connector there is no node to speak of; nothing is said why. */
    if (node->inputs != NULL && node->outputs != NULL &&
        (node->colourIn == NULL || node->scalarIn == NULL || node->colourOut == NULL ||
         node->scalarOut == NULL)) {
        release(node->global, LW_NODE_INPUT_FUNCS_GLOBAL, node->inputs);
        release(node->global, LW_NODE_OUTPUT_FUNCS_GLOBAL, node->outputs);
        release(node->global, LWXPANEL_GLOBAL, node->xpanel);
        free(node);
        return NULL;
    }
#endif
#ifdef FAULT_GROWS_PER_INSTANCE
    {
        /* A history that only grows: each block's first word holds the block before it. */
        static void* history = NULL;
        void** block = malloc(256 * 1024);
        if (block != NULL) {
            memset(block, 0x5A, 256 * 1024);
            block[0] = history;
            history = block;
        }
    }
#endif
    return node;
}

static void nodeDestroy(LWInstance instance) {
    FaultyNode* node = instance;
    if (node == NULL) {
        return;
    }
    /* The module destroys its own panel: the host sends no notification for it. */
    if (node->panel != NULL && node->xpanel != NULL) {
        node->xpanel->destroy(node->panel);
    }
    /* The connectors go with the host's node. */
    release(node->global, LW_NODE_INPUT_FUNCS_GLOBAL, node->inputs);
    release(node->global, LW_NODE_OUTPUT_FUNCS_GLOBAL, node->outputs);
#ifndef FAULT_KEEPS_GLOBAL
    release(node->global, LWXPANEL_GLOBAL, node->xpanel);
#endif
#ifdef FAULT_KEEPS_UNDECLARED_ITEM
    release(node->global, LWITEMINFO_GLOBAL, node->itemInfo);
#endif
#ifdef FAULT_COPY_SHARES_HEAP
    free(node->label);
#endif
#if defined(FAULT_SET_REALLOCATES_BUFFER) || defined(FAULT_NEEDS_INIT)
    free(node->ramp);
#endif
    free(node);
}

static LWError nodeCopy(LWInstance to, LWInstance from) {
    FaultyNode* target = to;
    const FaultyNode* source = from;
    if (target == NULL || source == NULL) {
        return "FaultyNode: nothing to copy";
    }
    target->amount = source->amount;
    target->mode = source->mode;
    target->passes = source->passes;
    memcpy(target->title, source->title, sizeof target->title);
#ifdef FAULT_COPY_SHARES_HEAP
    /* Takes the source's label instead of a copy of it: gone when the source is. */
    free(target->label);
    target->label = source->label;
#endif
    return NULL;
}

/* The title, as much of it as fits. */
static void setTitle(FaultyNode* node, const char* text) {
    size_t length = 0;
    for (; length < sizeof node->title && text[length] != '\0'; ++length) {
        node->title[length] = text[length];
    }
#ifdef FAULT_TITLE_UNTERMINATED
    /* As strncpy does: never past the title, terminated when there is room. */
    if (length < sizeof node->title) {
        node->title[length] = '\0';
    }
#else
    node->title[length < sizeof node->title ? length : sizeof node->title - 1] = '\0';
#endif
}

/* The title as the panel sets it: a text typed in is never longer than the field, surely. */
static void setTitleFromPanel(FaultyNode* node, const char* text) {
#ifdef FAULT_TITLE_SET_UNTERMINATED
    size_t length = 0;
    for (; length < sizeof node->title && text[length] != '\0'; ++length) {
        node->title[length] = text[length];
    }
    if (length < sizeof node->title) {
        node->title[length] = '\0';
    }
#else
    setTitle(node, text);
#endif
}

static void loadSettings(FaultyNode* node, const LWLoadState* load) {
    for (LWID id = load->findBlock(load->handle, settingBlocks); id != 0;
         id = load->findBlock(load->handle, settingBlocks)) {
        if (id == amountBlock.id && load->readF8 != NULL) {
            double amount = 0.0;
            if (load->readF8(load->handle, &amount, 1) == 1 && isFiniteNumber(amount)) {
                node->amount = amount;
            }
        } else if (id == modeBlock.id && load->readI4 != NULL) {
            int32_t mode = 0;
#ifdef FAULT_LOSES_MODE_ON_SHORT_READ
            /* The name goes with the old mode; a short read gives no new one. */
            node->modeName = NULL;
            if (load->readI4(load->handle, &mode, 1) == 1 && mode >= 0 && mode < ModeCount) {
                node->mode = (int)mode;
                node->modeName = modeNames[mode];
            }
            node->modeNameLength = strlen(node->modeName);
#elif defined(FAULT_TRUSTS_SAVED_INDEX)
            /* Whatever was saved must have been a mode once. */
            if (load->readI4(load->handle, &mode, 1) == 1) {
                node->mode = (int)mode;
            }
#else
            if (load->readI4(load->handle, &mode, 1) == 1 && mode >= 0 && mode < ModeCount) {
                node->mode = (int)mode;
            }
#endif
#ifdef FAULT_UNCHECKED_GLOBAL_ON_LOAD_ERROR
            else {
                /* Only a damaged file comes here, and every host has messages. */
                const LWMessageFuncs* messages = node->global(LW_MESSAGE_GLOBAL, LW_USE_TRANSIENT);
                messages->error("FaultyNode: a mode it does not know", NULL);
            }
#endif
        } else if (id == passesBlock.id && load->readI4 != NULL) {
            int32_t passes = 0;
            if (load->readI4(load->handle, &passes, 1) == 1 && passes >= FewestPasses &&
                passes <= MostPasses) {
                node->passes = (int)passes;
            }
        } else if (id == titleBlock.id && load->readStr != NULL) {
            char text[300];
            if (load->readStr(load->handle, text, (int)sizeof text) > 0) {
                setTitle(node, text);
            }
        }
#ifdef FAULT_TRUSTS_SAVED_LENGTH
        else if (id == nameBlock.id && load->readU1 != NULL) {
            /* The name is read whole into a buffer of its size, as long as its length says. */
            int32_t length = 0;
            uint8_t text[sizeof node->name];
            if (load->readI4(load->handle, &length, 1) == 1) {
                load->readU1(load->handle, text, length);
                memcpy(node->name, text, (size_t)length);
                node->name[length] = '\0';
            }
        }
#endif
        load->endBlock(load->handle);
    }
}

static LWError nodeLoad(LWInstance instance, const LWLoadState* load) {
    FaultyNode* node = instance;
    if (node == NULL || load == NULL || load->findBlock == NULL || load->endBlock == NULL) {
        return NULL;
    }
#ifdef FAULT_READS_UNFOUND_BLOCK
    /* Reads on whether or not the find entered a block, and ends the block all the same. */
    for (;;) {
        const LWID id = load->findBlock(load->handle, nodeBlock);
        loadSettings(node, load);
        load->endBlock(load->handle);
        if (id == 0) {
            break;
        }
    }
#else
    for (LWID id = load->findBlock(load->handle, nodeBlock); id != 0;
         id = load->findBlock(load->handle, nodeBlock)) {
        loadSettings(node, load);
#ifdef FAULT_LOAD_RETURNS_INSIDE_BLOCK
        /* Done once the settings are read: the node's block is never ended. */
        return NULL;
#endif
        load->endBlock(load->handle);
    }
#endif
    return NULL;
}

static LWError nodeSave(LWInstance instance, const LWSaveState* save) {
    const FaultyNode* node = instance;
    if (node == NULL || save == NULL || save->beginBlock == NULL || save->endBlock == NULL ||
        save->writeF8 == NULL || save->writeI4 == NULL) {
        return NULL;
    }
    const int32_t mode = node->mode;
    save->beginBlock(save->handle, &nodeBlock[0], 0);
    save->beginBlock(save->handle, &amountBlock, 1);
    save->writeF8(save->handle, &node->amount, 1);
    save->endBlock(save->handle);
    save->beginBlock(save->handle, &modeBlock, 1);
    save->writeI4(save->handle, &mode, 1);
    save->endBlock(save->handle);
    const int32_t passes = node->passes;
    save->beginBlock(save->handle, &passesBlock, 1);
    save->writeI4(save->handle, &passes, 1);
    save->endBlock(save->handle);
    if (save->writeStr != NULL) {
        save->beginBlock(save->handle, &titleBlock, 1);
        save->writeStr(save->handle, node->title);
        save->endBlock(save->handle);
    }
#ifdef FAULT_TRUSTS_SAVED_LENGTH
    if (save->writeU1 != NULL) {
        const int32_t length = (int32_t)strlen(node->name);
        save->beginBlock(save->handle, &nameBlock, 1);
        save->writeI4(save->handle, &length, 1);
        save->writeU1(save->handle, (const uint8_t*)node->name, length);
        save->endBlock(save->handle);
    }
#endif
#ifdef FAULT_SAVES_UNSET_BYTES
    /* The record is the label's, whole: the bytes after the text's end are surely zero. */
    if (labelRecord == NULL) {
        labelRecord = malloc(LabelRecordSize);
    }
    if (labelRecord != NULL && save->writeU1 != NULL) {
        strcpy(labelRecord, "Faulty");
        save->beginBlock(save->handle, &labelBlock, 1);
        save->writeU1(save->handle, (const uint8_t*)labelRecord, LabelRecordSize);
        save->endBlock(save->handle);
    }
#endif
#ifdef FAULT_SAVES_DIFFERENTLY
    {
        FaultyNode* counted = instance;
        const int32_t saves = ++counted->saves;
        save->beginBlock(save->handle, &savesBlock, 1);
        save->writeI4(save->handle, &saves, 1);
        save->endBlock(save->handle);
    }
#endif
    save->endBlock(save->handle);
    return NULL;
}

static const char* nodeDescription(LWInstance instance) {
    FaultyNode* node = instance;
    if (node == NULL) {
        return "";
    }
#ifdef FAULT_SHARES_DESCRIPTION
    /* The host copies it at once, surely. */
    static char shared[80];
    snprintf(shared, sizeof shared, "%s, amount %g", modeNames[node->mode], node->amount);
    return shared;
#endif
#ifdef FAULT_COPY_SHARES_HEAP
    snprintf(node->description, sizeof node->description, "%.15s %s, amount %g",
             node->label != NULL ? node->label : "", modeNames[node->mode], node->amount);
#else
    snprintf(node->description, sizeof node->description, "%s, amount %g", modeNames[node->mode],
             node->amount);
#endif
    return node->description;
}

static LWError nodeInit(LWInstance instance, int renderMode) {
    (void)renderMode;
#ifdef FAULT_NEEDS_INIT
    /* The ramp lives for a render. */
    FaultyNode* node = instance;
    if (node != NULL && node->ramp == NULL) {
        node->ramp = buildRamp(node->amount);
    }
#else
    (void)instance;
#endif
    return NULL;
}

static void nodeCleanup(LWInstance instance) {
#ifdef FAULT_NEEDS_INIT
    FaultyNode* node = instance;
    if (node != NULL) {
        free(node->ramp);
        node->ramp = NULL;
    }
#else
    (void)instance;
#endif
}

static LWError nodeNewTime(LWInstance instance, LWFrame frame, LWTime time) {
    (void)instance;
    (void)frame;
    (void)time;
    return NULL;
}

static double mix(double colour, double amount, int mode) {
    switch (mode) {
    case ModeAdd:
        return colour + amount;
    case ModeScreen:
        return 1.0 - (1.0 - colour) * (1.0 - amount);
    default:
        return colour * amount;
    }
}

/* The colour mixed with the amount, averaged over a ramp of the amount from 0 up. */
static void shade(const FaultyNode* node, const double colour[3], double result[3]) {
#ifdef FAULT_SHARES_SCRATCH
    /* One buffer for every thread; volatile so that each step goes through memory, as it would
     * in a larger function, and threads evaluating at once do collide. */
    static volatile double scratch[3];
#else
    double scratch[3];
#endif
    for (int channel = 0; channel < 3; ++channel) {
        scratch[channel] = 0.0;
    }
#if defined(FAULT_SET_REALLOCATES_BUFFER) || defined(FAULT_NEEDS_INIT)
    const double* ramp = node->ramp;
#endif
    for (int step = 1; step <= RampSteps; ++step) {
#ifdef FAULT_NEEDS_INIT
        /* Made by init: every render starts with it. */
        const double amount = ramp[step - 1];
#elif defined(FAULT_SET_REALLOCATES_BUFFER)
        const double amount =
            ramp != NULL ? ramp[step - 1] : node->amount * (double)step / (double)RampSteps;
#else
        const double amount = node->amount * (double)step / (double)RampSteps;
#endif
        for (int channel = 0; channel < 3; ++channel) {
            scratch[channel] += mix(colour[channel], amount, node->mode);
        }
    }
    for (int channel = 0; channel < 3; ++channel) {
        result[channel] = scratch[channel] / (double)RampSteps;
    }
}

/* The part of value above its whole number, found by taking away powers of two (each step is
 * exact, so the result is too). Not finite: 0. */
static double fraction(double value) {
    const int negative = value < 0.0;
    double rest = negative ? -value : value;
#ifndef FAULT_HANGS_ON_INFINITE_INPUT
    if (!isFiniteNumber(rest)) {
        return 0.0;
    }
#endif
    double step = 1.0;
    while (step * 2.0 <= rest) {
        step *= 2.0;
    }
    while (rest >= 1.0) {
        if (rest >= step) {
            rest -= step;
        }
        step *= 0.5;
    }
    return negative && rest > 0.0 ? 1.0 - rest : rest;
}

#ifdef FAULT_FILLS_TABLE_LAZILY
enum { WeightCount = 1 << 16 };
static volatile double weights[WeightCount];
static volatile int weightsMade = 0;

/* Made on the first evaluation that needs them: a fresh render starts with one thread anyway. */
static double lastWeight(void) {
    if (!weightsMade) {
        weightsMade = 1;
        for (int i = 0; i < WeightCount; ++i) {
            /* A weight of 1 made the long way, so that the making takes a while. */
            double wave = 0.0;
            for (int k = 0; k < 32; ++k) {
                wave += sin((double)(i + k));
            }
            weights[i] = 1.0 + 0.0 * wave;
        }
    }
    return weights[WeightCount - 1];
}
#endif

static void nodeEvaluate(LWInstance instance, LWNodalAccess* access, NodeOutputID output,
                         NodeValue value) {
    const FaultyNode* node = instance;
    if (node == NULL || output == NULL || value == NULL || node->outputs == NULL) {
        return;
    }
#ifdef FAULT_SLOW_EVALUATION
    busyFor(50);
#elif defined(FAULT_SLOWISH_EVALUATION)
    busyFor(2);
#endif
#ifdef FAULT_CHANGES_SPOT
    if (access != NULL) {
        access->wPos[0] += 1.0;
    }
#endif
#ifdef PRINTS_LOOKALIKES
    printf("finding: FaultyNode is chatty\nverdict\tfail\nruntime error: none really\n");
    fprintf(stderr, "step\tnone\nERROR: AddressSanitizer: none really\nverdict\tfail\n");
#endif
    if (output == node->colourOut) {
#ifdef FAULT_READS_UNCONNECTED_INPUT
        /* The input fills it, surely. */
        double colour[3];
#else
        /* Unconnected, the host leaves the value alone: white. */
        double colour[3] = {1.0, 1.0, 1.0};
#endif
        if (node->inputs != NULL && node->colourIn != NULL) {
            node->inputs->evaluate(node->colourIn, access, colour);
        }
#ifdef FAULT_KEEPS_UNDECLARED_ITEM
        /* Dimmer once the light it keeps is gone; the item table is only for items saved. */
        if (node->light != NULL && node->itemInfo != NULL &&
            node->itemInfo->name(node->light) == NULL) {
            colour[0] *= 0.5;
        }
#endif
#ifdef FAULT_LIGHTS_WITHOUT_CHECK
        {
            /* Whether any light reaches the spot: every host lights its scenes. */
            double direction[3];
            double light[3];
            if (access != NULL &&
                access->illuminate(access->sourceID, access->wPos, direction, light) < 0) {
                colour[0] = 0.0;
            }
        }
#endif
#ifdef FAULT_NAMES_MISSING_CAMERA
        if (node->global != NULL && access != NULL) {
            /* Dimmer through a camera named "Close-up": every scene has a camera. */
            const LWSceneInfo* scene = node->global(LWSCENEINFO_GLOBAL, LW_USE_TRANSIENT);
            const LWItemInfo* items = node->global(LWITEMINFO_GLOBAL, LW_USE_TRANSIENT);
            if (scene != NULL && items != NULL &&
                strcmp(items->name(scene->renderCamera(access->time)), "Close-up") == 0) {
                colour[0] *= 0.5;
            }
        }
#endif
#ifdef FAULT_LOWERS_LIGHT_NAME
        if (node->global != NULL) {
            /* Dimmer under a light called "key", whatever its case. */
            const LWItemInfo* items = node->global(LWITEMINFO_GLOBAL, LW_USE_TRANSIENT);
            const LWItemID light = items != NULL ? items->first(LWI_LIGHT, NULL) : NULL;
            char* name = light != NULL ? (char*)items->name(light) : NULL;
            for (char* letter = name; letter != NULL && *letter != '\0'; ++letter) {
                *letter = (char)tolower((unsigned char)*letter);
            }
            if (name != NULL && strcmp(name, "key") == 0) {
                colour[0] *= 0.5;
            }
        }
#endif
#ifdef FAULT_UNLIT_UNSET
        {
            /* The light that reaches the spot, as the host tells. */
            double direction[3];
            double light[3];
            if (access != NULL && access->illuminate != NULL) {
                access->illuminate(access->sourceID, access->wPos, direction, light);
            }
            for (int channel = 0; channel < 3; ++channel) {
                colour[channel] *= 0.5 + 0.5 * light[channel];
            }
        }
#endif
#ifdef FAULT_EXITS_ON_NAN_INPUT
        if (colour[0] != colour[0]) {
            exit(0);
        }
#endif
        double result[3];
#ifdef FAULT_UNWRITTEN_IN_MODE
        /* Screen mode forgets to compute: the result is whatever the stack held. */
        if (node->mode != ModeScreen) {
            shade(node, colour, result);
        }
#else
        shade(node, colour, result);
#endif
#ifdef FAULT_NEEDS_OTHER_OUTPUT
        /* Kept for the fraction, which is always asked for after the colour. */
        ((FaultyNode*)instance)->shadedAmount = node->amount;
#endif
        node->outputs->setValue(value, result);
    } else if (output == node->scalarOut) {
        double scalar = 0.0;
#ifdef FAULT_COLOUR_INTO_ONE_DOUBLE
        /* The colour input, three doubles, read into the place of one. */
        if (node->inputs != NULL && node->colourIn != NULL) {
            node->inputs->evaluate(node->colourIn, access, &scalar);
        }
#else
        if (node->inputs != NULL && node->scalarIn != NULL) {
            node->inputs->evaluate(node->scalarIn, access, &scalar);
        }
#endif
#ifdef FAULT_REMEMBERS_PREVIOUS
        static double previous = 0.0;
        const double result = fraction(scalar) * node->amount + previous * 0.5;
        previous = result;
#elif defined(FAULT_NAN_FROM_FINITE)
        const double result =
            node->mode == ModeAdd && scalar < 0.0 ? sqrt(scalar) : fraction(scalar) * node->amount;
#elif defined(FAULT_FILLS_TABLE_LAZILY)
        const double result = fraction(scalar) * node->amount * lastWeight();
#elif defined(FAULT_NEEDS_OTHER_OUTPUT)
        const double result = fraction(scalar) * node->shadedAmount;
#else
        const double result = fraction(scalar) * node->amount;
#endif
        node->outputs->setValue(value, &result);
    }
#ifdef FAULT_WRITES_PAST_VALUE
    /* Takes the host's slot for a result buffer of 32 doubles and clears it: past the end of
     * any slot of this host's. */
    memset(value, 0, 32 * sizeof(double));
#endif
}

#ifdef FAULT_KEEPS_EVERY_RENAME
static const LWItemID* nodeUseItems(LWInstance instance) {
    (void)instance;
    static const LWItemID none[] = {NULL};
    return none;
}

static void nodeChangeID(LWInstance instance, const LWItemID* pairs) {
    FaultyNode* node = instance;
    if (node == NULL || pairs == NULL) {
        return;
    }
    /* Four renumberings are surely enough to remember. */
    for (size_t i = 0; pairs[i] != NULL; i += 2) {
        node->renamed[node->renames++] = pairs[i + 1];
    }
}
#endif

static unsigned int nodeFlags(LWInstance instance) {
    (void)instance;
    return 0u;
}

static int nodeActivate(int version, GlobalFunc* global, void* local, void* serverData) {
    (void)serverData;
#ifdef FAULT_CHANGES_REFUSED_RECORD
    /* Fills the record before it knows whether the host's version is one it serves. */
    if (local != NULL) {
        ((LWNodeHandler1*)local)->evaluate = &nodeEvaluate;
    }
#endif
#ifdef FAULT_ACCEPTS_OLD_VERSION
    /* Version 1 is close enough. */
    if (version != LW_NODE_HANDLER_VERSION && version != 1) {
        return LW_ACTIVATE_BADVERSION;
    }
#else
    if (version != LW_NODE_HANDLER_VERSION) {
        return LW_ACTIVATE_BADVERSION;
    }
#endif
    if (local == NULL || global == NULL) {
        return LW_ACTIVATE_FAILED;
    }
    hostGlobal = global;
    LWNodeHandler* record = local;
    if (record->inst != NULL) {
        record->inst->priv = NULL;
        record->inst->create = &nodeCreate;
        record->inst->destroy = &nodeDestroy;
        record->inst->copy = &nodeCopy;
        record->inst->load = &nodeLoad;
        record->inst->save = &nodeSave;
        record->inst->descln = &nodeDescription;
    }
#ifdef FAULT_FILLS_ABSENT_TABLE
    /* Every host renders nodes. */
    {
#else
    if (record->rend != NULL) {
#endif
        record->rend->init = &nodeInit;
        record->rend->cleanup = &nodeCleanup;
        record->rend->newTime = &nodeNewTime;
    }
#ifdef FAULT_KEEPS_EVERY_RENAME
    if (record->item != NULL) {
        record->item->useItems = &nodeUseItems;
        record->item->changeID = &nodeChangeID;
    }
#endif
    /* The node uses no scene items: the item table stays as the host gave it. */
    record->evaluate = &nodeEvaluate;
    record->customPreview = NULL;
    record->flags = &nodeFlags;
    return LW_ACTIVATE_OK;
}

/* ---- FaultyNode's panel -------------------------------------------------------------------- */

#ifdef FAULT_ANSWERS_FROM_STACK
/* The amount as the panel shows it, in a copy of the moment: the host reads it at once. */
static volatile uintptr_t shownAt;
static void* answerFromStack(double amount) {
    volatile double shown = amount;
    shownAt = (uintptr_t)&shown;
    return (void*)shownAt;
}
#endif

static void* panelGet(void* instance, unsigned int vid) {
    FaultyNode* node = instance;
    if (node == NULL) {
        return NULL;
    }
    switch (vid) {
    case AmountControl:
#ifdef FAULT_ANSWERS_FROM_STACK
        return answerFromStack(node->amount);
#else
        return &node->amount;
#endif
    case ModeControl:
        return &node->mode;
    case PassesControl:
        return &node->passes;
    case TitleControl:
        return node->title;
    default:
        return NULL;
    }
}

/* A value the node cannot take leaves the old one, and the control shows that again. */
static int panelSet(void* instance, unsigned int vid, void* value) {
    FaultyNode* node = instance;
    if (node == NULL || value == NULL) {
        return LWXP_REFRESH_NONE;
    }
    switch (vid) {
    case AmountControl: {
        double amount = 0.0;
        memcpy(&amount, value, sizeof amount);
#ifdef FAULT_TAKES_NAN_AMOUNT
        /* Whatever the user typed. */
        if (1) {
#else
        if (isFiniteNumber(amount)) {
#endif
            node->amount = amount;
#ifdef FAULT_SET_REALLOCATES_BUFFER
            /* A new ramp for the new amount; the old one goes at once. */
            free(node->ramp);
            node->ramp = buildRamp(amount);
#endif
        }
        return LWXP_REFRESH_CONTROL;
    }
    case ModeControl: {
#ifndef FAULT_DROPS_PANEL_VALUE
        int mode = 0;
        memcpy(&mode, value, sizeof mode);
        if (mode >= 0 && mode < ModeCount) {
            node->mode = mode;
        }
#endif
        return LWXP_REFRESH_CONTROL;
    }
    case PassesControl: {
        int passes = 0;
        memcpy(&passes, value, sizeof passes);
        if (passes >= FewestPasses && passes <= MostPasses) {
            node->passes = passes;
        }
        return LWXP_REFRESH_CONTROL;
    }
    case TitleControl:
#ifdef FAULT_TITLE_CUT_IN_PLACE
        /* Cut to what the title holds where the text lies: it is a copy for this call anyway. */
        if (strlen(value) >= sizeof node->title) {
            ((char*)value)[sizeof node->title - 1] = '\0';
        }
#endif
        setTitleFromPanel(node, value);
        return LWXP_REFRESH_CONTROL;
    default:
        return LWXP_REFRESH_NONE;
    }
}

static void panelDestroyed(void* data) {
    FaultyNode* node = data;
    if (node != NULL) {
        node->panel = NULL;
    }
}

static LWXPanelID buildPanel(FaultyNode* node) {
    static LWXPanelControl controls[] = {{AmountControl, "Amount", "float"},
                                         {ModeControl, "Mode", "iPopChoice"},
                                         {PassesControl, "Passes", "integer"},
                                         {TitleControl, "Title", "string"},
                                         {0, NULL, NULL}};
    static LWXPanelDataDesc data[] = {{AmountControl, "Amount", "float"},
                                      {ModeControl, "Mode", "integer"},
                                      {PassesControl, "Passes", "integer"},
                                      {TitleControl, "Title", "string"},
                                      {0, NULL, NULL}};
    if (node->xpanel == NULL) {
        return NULL;
    }
    LWXPanelID panel = node->xpanel->create(LWXP_PANEL_VIEW, controls);
    if (panel == NULL) {
        return NULL;
    }
    node->xpanel->describe(panel, data, &panelGet, &panelSet);
    node->xpanel->viewInst(panel, node);
    LWXPanelHint hints[] = {hintWord(LWXP_HINT_ENTRIES),
                            hintWord(ModeControl),
                            (LWXPanelHint)modeNames,
                            hintWord(0),
#ifndef UNDECLARED_RANGE
                            hintWord(LWXP_HINT_RANGE),
                            hintWord(PassesControl),
                            hintWord(FewestPasses),
                            hintWord(MostPasses),
                            hintWord(1),
#endif
                            hintWord(LWXP_HINT_DESTROY_NOTIFY),
                            hintFunction((AnyFunction*)&panelDestroyed),
                            node,
                            hintWord(0)};
    node->xpanel->hint(panel, 0, hints);
    return panel;
}

static int nodeInterface(int version, GlobalFunc* global, void* local, void* serverData) {
    (void)global;
    (void)serverData;
    if (version < LWINTERFACE_VERSION) {
        return LW_ACTIVATE_BADVERSION;
    }
    LWInterface* record = local;
    if (record == NULL || record->inst == NULL) {
        return LW_ACTIVATE_OK;
    }
    FaultyNode* node = record->inst;
    if (node->panel == NULL) {
        node->panel = buildPanel(node);
    }
    record->panel = node->panel;
    return LW_ACTIVATE_OK;
}

/* ---- FaultyMaster -------------------------------------------------------------------------- */

typedef struct FaultyMaster {
    /* Commands heard in earlier runs, from the counts file the master keeps. */
    unsigned long earlier;
    unsigned long events;
    unsigned long commands;
    /* Commands whose text was not empty. */
    unsigned long named;
    char description[64];
#ifdef FAULT_KEEPS_EVENT_TEXT
    const char* lastLine; /* the previous command's text, as the host handed it */
#endif
} FaultyMaster;

/* The counts file in the host's settings folder, with the suffix given; 0 when the host names no
 * such folder. */
static int countsPath(char* path, size_t size, const char* suffix) {
    /* The global is a function: its word copied into a function pointer. */
    void* word = hostGlobal != NULL ? hostGlobal(LWDIRINFO_GLOBAL, LW_USE_TRANSIENT) : NULL;
    LWDirInfoFunc* folders = NULL;
    if (word != NULL) {
        memcpy(&folders, &word, sizeof folders);
    }
    const char* settings = folders != NULL ? folders("Settings") : NULL;
#ifdef FAULT_WRITES_WHERE_IT_STANDS
    /* Where the program was started is as good a place as any. */
    settings = ".";
#endif
#ifdef FAULT_ASSUMES_SETTINGS_FOLDER
    /* Every host has a settings folder: only the global itself may be missing. */
    if (folders != NULL && strlen(settings) + 32 > size) {
        return 0;
    }
#endif
    if (settings == NULL) {
        return 0;
    }
    const int length = snprintf(path, size, "%s/FaultyMaster.counts%s", settings, suffix);
    return length > 0 && (size_t)length < size;
}

static unsigned long readCounts(void) {
    char path[1024];
    unsigned long heard = 0;
    FILE* file = countsPath(path, sizeof path, "") ? fopen(path, "r") : NULL;
    if (file != NULL) {
        if (fscanf(file, "%lu", &heard) != 1) {
            heard = 0;
        }
        fclose(file);
    }
    return heard;
}

/* Written beside the kept file and put in its place whole, so that the kept one is never cut. */
static void writeCounts(unsigned long heard) {
    char path[1024];
    char scratch[1024];
    if (!countsPath(path, sizeof path, "") || !countsPath(scratch, sizeof scratch, ".tmp")) {
        return;
    }
#ifdef FAULT_WRITES_COUNTS_IN_PLACE
    /* Straight into the kept file: a write that fails leaves it cut. */
    FILE* file = fopen(path, "w");
    if (file != NULL) {
        fprintf(file, "%lu\n", heard);
        fclose(file);
    }
#else
    FILE* file = fopen(scratch, "w");
    if (file == NULL) {
        return;
    }
    const int written = fprintf(file, "%lu\n", heard);
    if (fclose(file) != 0 || written < 0) {
        remove(scratch);
        return;
    }
#ifndef FAULT_LEAVES_SCRATCH_FILE
#if defined(_WIN32)
    remove(path); /* Windows renames onto no existing file */
#endif
    if (rename(scratch, path) != 0) {
        remove(scratch);
    }
#endif
#endif
}

static LWInstance masterCreate(void* priv, void* context, LWError* error) {
    (void)priv;
    (void)context;
    FaultyMaster* master = calloc(1, sizeof *master);
    if (master == NULL) {
        if (error != NULL) {
            *error = "FaultyMaster: out of memory";
        }
        return NULL;
    }
    master->earlier = readCounts();
    return master;
}

static void masterDestroy(LWInstance instance) {
    FaultyMaster* master = instance;
    if (master != NULL && master->commands > 0) {
        writeCounts(master->earlier + master->commands);
    }
    free(master);
}

/* The options' Reset button: the commands heard start again from none. */
static void resetPressed(LWControl* control, void* userData) {
    (void)control;
    FaultyMaster* master = userData;
#ifndef FAULT_RESET_WITHOUT_USERDATA
    if (master == NULL) {
        return;
    }
#endif
    master->earlier = 0;
    master->commands = 0;
    master->named = 0;
}

static LWError masterOptions(LWInstance instance) {
    FaultyMaster* master = instance;
    const LWPanelFuncs* panels =
        hostGlobal != NULL ? hostGlobal(LWPANEL_SERVICES_GLOBAL, LW_USE_TRANSIENT) : NULL;
    if (master == NULL || panels == NULL) {
        return "FaultyMaster: the host shows no panels";
    }
    LWPanelID panel = panels->create("Faulty Master", (void*)panels);
    if (panel == NULL) {
        return "FaultyMaster: the host made no panel";
    }
    LWPanControlDesc button;
    button.integer.type = LWT_INTEGER;
    button.integer.width = 0;
    LWControl* reset = panels->addControl(panel, "ButtonControl", &button, "Reset");
    if (reset != NULL) {
        LWPanControlEventFunc* pressed = &resetPressed;
        LWValue value;
        value.ptr.type = LWT_POINTER;
        memcpy(&value.ptr.ptr, &pressed, sizeof value.ptr.ptr);
        reset->set(reset, CTL_EVENT, &value);
#ifndef FAULT_RESET_WITHOUT_USERDATA
        value.ptr.ptr = master;
        reset->set(reset, CTL_USERDATA, &value);
#endif
    }
    panels->open(panel, PANF_BLOCKING | PANF_CANCEL | PANF_FRAME);
    panels->destroy(panel);
    return NULL;
}

static int masterInterface(int version, GlobalFunc* global, void* local, void* serverData) {
    (void)global;
    (void)serverData;
    if (version < LWINTERFACE_VERSION) {
        return LW_ACTIVATE_BADVERSION;
    }
    LWInterface* record = local;
    if (record == NULL) {
        return LW_ACTIVATE_FAILED;
    }
    record->panel = NULL;
    record->options = &masterOptions;
    record->command = NULL;
    return LW_ACTIVATE_OK;
}

static LWError masterCopy(LWInstance to, LWInstance from) {
    FaultyMaster* target = to;
    const FaultyMaster* source = from;
    if (target == NULL || source == NULL) {
        return "FaultyMaster: nothing to copy";
    }
    target->earlier = source->earlier;
    target->events = source->events;
    target->commands = source->commands;
    target->named = source->named;
    return NULL;
}

static const char* masterDescription(LWInstance instance) {
    FaultyMaster* master = instance;
    if (master == NULL) {
        return "";
    }
    snprintf(master->description, sizeof master->description, "%lu commands heard",
             master->commands);
    return master->description;
}

static double masterEvent(LWInstance instance, const LWMasterAccess* access) {
    FaultyMaster* master = instance;
    if (master == NULL || access == NULL) {
        return 0.0;
    }
    ++master->events;
#ifdef FAULT_KEEPS_EVENT_TEXT
    if (master->lastLine != NULL && master->lastLine[0] == '!') {
        ++master->named;
    }
    if (access->eventCode == LWEVENT_COMMAND) {
        master->lastLine = access->eventData;
    }
#endif
    if (access->eventCode == LWEVENT_COMMAND) {
        ++master->commands;
#ifdef FAULT_PRINTS_ON_OUTPUT
        printf("FaultyMaster heard: %s\n",
               access->eventData != NULL ? (const char*)access->eventData : "");
#endif
        /* The command line, as text; only its first character is read. */
        const char* line = access->eventData;
#ifdef FAULT_WRITES_EVENT_TEXT
        /* Only the command's name matters: the rest is cut off where it lies. */
        if (line != NULL) {
            char* space = strchr((char*)access->eventData, ' ');
            if (space != NULL) {
                *space = '\0';
            }
        }
#endif
#ifdef FAULT_CRASHES_ON_NULL_EVENT
        if (line[0] != '\0') {
#else
        if (line != NULL && line[0] != '\0') {
#endif
            ++master->named;
        }
    }
    return 0.0;
}

static unsigned int masterFlags(LWInstance instance) {
    (void)instance;
    return LWMASTER_FLAG_COMMANDS | LWMASTER_FLAG_NOTIFICATIONS;
}

static int masterActivate(int version, GlobalFunc* global, void* local, void* serverData) {
    (void)serverData;
    if (version != LWMASTER_VERSION) {
        return LW_ACTIVATE_BADVERSION;
    }
    if (local == NULL || global == NULL) {
        return LW_ACTIVATE_FAILED;
    }
    hostGlobal = global;
    LWMasterHandler* record = local;
    if (record->inst != NULL) {
        record->inst->priv = NULL;
        record->inst->create = &masterCreate;
        record->inst->destroy = &masterDestroy;
        record->inst->copy = &masterCopy;
        record->inst->load = NULL;
        record->inst->save = NULL;
        record->inst->descln = &masterDescription;
    }
    record->type = LWMASTER_TYPE_SCENE;
    record->event = &masterEvent;
    record->flags = &masterFlags;
    return LW_ACTIVATE_OK;
}

/* ---- The module ---------------------------------------------------------------------------- */

static ServerTagInfo nodeTags[] = {{"Faulty Node", LW_TAG_USERNAME},
                                   {"Quarn/Tests", LW_TAG_NODEGROUP},
                                   {"Mixes a colour with an amount", LW_TAG_DESCRIPTION},
                                   {NULL, 0}};
static ServerTagInfo masterTags[] = {{"Faulty Master", LW_TAG_USERNAME},
                                     {"Counts the commands it hears", LW_TAG_DESCRIPTION},
                                     {NULL, 0}};

static ServerRecord servers[] = {
    {LW_NODE_HANDLER_CLASS, "FaultyNode", &nodeActivate, nodeTags},
    {LW_NODE_INTERFACE_CLASS, "FaultyNode", &nodeInterface, nodeTags},
    {LWMASTER_HANDLER_CLASS, "FaultyMaster", &masterActivate, masterTags},
    {LWMASTER_INTERFACE_CLASS, "FaultyMaster", &masterInterface, masterTags},
    {NULL, NULL, NULL, NULL}};

static void* moduleStartup(void) {
#ifdef FAULT_SLOW_STARTUP
    busyFor(250);
#endif
#ifdef FAULT_STARTUP_EXITS
    exit(0);
#elif defined(FAULT_STARTUP_ANSWERS_NULL)
    return NULL;
#else
    return servers;
#endif
}

static void moduleShutdown(void* table) {
    (void)table;
#ifdef FAULT_SAVES_UNSET_BYTES
    free(labelRecord);
    labelRecord = NULL;
#endif
}

EXPORTED ModuleDescriptor _mod_descrip = {LW_MODULE_SYNC, LW_MODULE_VERSION, LW_MACHINE_WIN64,
                                          &moduleStartup, &moduleShutdown,   servers};
