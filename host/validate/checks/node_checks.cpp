// Nodes in renders: every output evaluated with inputs unconnected, random and hostile, in
// both render modes at random times; the same results from many threads as from one; and the
// render calls in every order a host may use.
#include <algorithm>
#include <atomic>
#include <thread>

#include "host/nodes/host_nodes.h"
#include "host/nodes/node_graph.h"
#include "host/run/module_tables.h"
#include "host/scene/illumination.h"
#include "host/scene/scene.h"
#include "host/validate/checks/check.h"
#include "host/validate/probes/event_pages.h"
#include "host/validate/probes/node_probe.h"
#include "host/validate/probes/starting_gate.h"
#include "host/validate/probes/subject.h"
#include "hostapi/lwscene.h"

namespace quarn::host::validate {

namespace {

// Evaluates every output once at a spot; reports writes past the slot.
// Without lighting, the access record's pointers the interface allows to be null are null: a
// host that offers no lighting, a spot no item's ray reached. With pages, each evaluation gets
// its access record in read-only pages of its own, inaccessible once the evaluation returns: a
// node that writes into the host's record, or keeps it and reads it later, is caught there.
void evaluateAll(CheckRun& check, ModuleNode& node, Spot spot, const std::string& inputs,
                 bool lighting = true, EventPages* pages = nullptr) {
    SampleContext context;
    LWNodalAccess access = accessFor(spot, context);
    if (!lighting) {
        access.illuminate = nullptr;
        access.sourceID = nullptr;
    }
    for (const auto& output : node.outputs()) {
        const std::string step = "output '" + output->name() + "' with " + inputs;
        check.step(step);
        LWNodalAccess* handed = &access;
        if (pages != nullptr) {
            pages->during("evaluating " + step);
            if (LWNodalAccess* guarded =
                    pages->record(access, "the access record handed to evaluate of output '" +
                                              output->name() + "'")) {
                handed = guarded;
            }
        }
        const Probe result = probe(node, *output, *handed);
        if (pages != nullptr) {
            pages->retire();
        }
        if (result.guardBroken) {
            check.fail("evaluating output '" + output->name() + "' with " + inputs +
                       " wrote past the host's value slot");
        }
    }
}

std::string inputsText(const ModuleNode& node, const std::vector<ConnectorValue>& values) {
    std::string text;
    std::size_t index = 0;
    for (const auto& input : node.inputs()) {
        if (index >= values.size()) {
            break;
        }
        text += (text.empty() ? "" : ", ") + input->name() + " = " +
                numberText(values[index].numbers[0]);
        ++index;
    }
    return text.empty() ? "no inputs" : "inputs " + text;
}

void evaluateEverything(CheckRun& check) {
    const int rounds = check.scaled(3, 40);
    // Declared first, so that the pages stay reserved until the module is gone; room for the
    // outputs of a node larger than any of ours, each evaluated once a round in each mode.
    EventPages pages(static_cast<std::size_t>(2 * rounds) * 64);
    HostRun run(check.modulePath());
    // The scene a user starts from, so that what a node asks of it (the render camera, its
    // items' names) has answers; the last step takes its camera away.
    run.host().scene().makeDefault();
    auto instance = needInstance(run, check.server());
    ModuleNode& node = nodeOf(*instance);
    NodeGraph& graph = run.host().nodes();
    Random& random = check.random();
    // Each feed replaces the constants of the one before: thousands of them left in the graph
    // made the end of the run the costliest part of the check. They go before the node does.
    {
        Feeds feeds(graph, node);

        for (const int mode : {LW_RENDER_MODE_PREVIEW, LW_RENDER_MODE_FINAL}) {
            const std::string modeText =
                mode == LW_RENDER_MODE_FINAL ? "render mode" : "preview mode";
            check.step("init in " + modeText);
            if (const LWError error = node.init(mode)) {
                check.fail(std::string("init in ") + modeText + " answered: " + error);
                continue;
            }
            for (int round = 0; round < rounds; ++round) {
                const double time = random.real(0.0, 20.0);
                const int frame = static_cast<int>(time * 30.0);
                if (const LWError error = node.newTime(frame, time)) {
                    check.fail(std::string("new time answered: ") + error);
                    break;
                }
                // Unconnected first, then random finite inputs.
                for (const auto& input : node.inputs()) {
                    graph.disconnect(*input);
                }
                evaluateAll(check, node, randomSpot(random, 0),
                            "inputs unconnected (" + modeText + ")");
                const auto finite = randomInputs(random, node, ValueKind::Finite);
                feeds.feed(finite);
                evaluateAll(check, node, randomSpot(random, 0),
                            inputsText(node, finite) + " (" + modeText + ")", true, &pages);
                evaluateAll(check, node, randomSpot(random, 0),
                            inputsText(node, finite) +
                                ", a host that offers no lighting and a "
                                "spot no item's ray reached (" +
                                modeText + ")",
                            false);
            }
            // Each hostile number on each input in turn, the others finite; then on all at once.
            const std::size_t inputs = node.inputs().size();
            for (std::size_t target = 0; target <= inputs; ++target) {
                for (const double number : hostileNumbers()) {
                    auto values = randomInputs(random, node, ValueKind::Finite);
                    for (std::size_t i = 0; i < values.size(); ++i) {
                        if (i == target || target == inputs) {
                            values[i] = valueOf(node.inputs()[i]->type(), number);
                        }
                    }
                    feeds.feed(values);
                    const std::string on = target == inputs
                                               ? "every input"
                                               : "input '" + node.inputs()[target]->name() + "'";
                    evaluateAll(check, node, randomSpot(random, 0),
                                numberText(number) + " on " + on);
                }
                if (inputs == 0) {
                    break;
                }
            }
            node.cleanup();
        }
        // A scene without a camera: its render camera answers null (hostapi/lwscene.h).
        check.step("every camera of the scene removed");
        Scene& scene = run.host().scene();
        while (!scene.items(LWI_CAMERA).empty()) {
            scene.removeItem(scene.items(LWI_CAMERA).front()->id);
        }
        for (const int mode : {LW_RENDER_MODE_PREVIEW, LW_RENDER_MODE_FINAL}) {
            const std::string under = std::string("a scene without a camera (") +
                                      (mode == LW_RENDER_MODE_FINAL ? "render" : "preview") +
                                      " mode)";
            check.step("init in " + under);
            if (node.init(mode) == nullptr && node.newTime(1, 1.0 / 30.0) == nullptr) {
                const auto finite = randomInputs(random, node, ValueKind::Finite);
                feeds.feed(finite);
                evaluateAll(check, node, randomSpot(random, 0),
                            inputsText(node, finite) + ", in " + under);
            }
            node.cleanup();
        }
    }
    instance.reset();
    run.unload();
}

// With inputs left unconnected (the host then leaves the module's value alone), threads get
// what one thread gets, each evaluation on a stack painted with a byte of its own: a value read
// through an unconnected input that the node never set differs from one evaluation to the next.
// A random part of the inputs first, then every one.
void unconnectedUnderThreads(CheckRun& check, ModuleNode& node, NodeGraph& graph,
                             const std::vector<std::vector<Spot>>& spots, int spotsEach) {
    Random& random = check.random();
    const auto threads = spots.size();
    std::vector<NodeInput*> inputs;
    for (const auto& input : node.inputs()) {
        inputs.push_back(input.get());
    }
    for (int phase = 0; phase < 2; ++phase) {
        std::string names;
        for (NodeInput* input : inputs) {
            if (input->connected() && (phase == 1 || random.chance(0.5))) {
                graph.disconnect(*input);
                names += (names.empty() ? "'" : ", '") + input->name() + "'";
            }
        }
        if (names.empty()) {
            continue;
        }
        const std::string under = "input(s) " + names + " unconnected";
        const auto reference = static_cast<unsigned char>(random.between(0, 255));
        auto oneThread = [&](std::size_t t) {
            std::vector<std::vector<std::uint64_t>> all;
            for (int s = 0; s < spotsEach; ++s) {
                Spot spot = spots[t][static_cast<std::size_t>(s)];
                SampleContext context;
                LWNodalAccess access = accessFor(spot, context);
                for (const auto& output : node.outputs()) {
                    paintStack(reference);
                    all.push_back(probe(node, *output, access).bits());
                }
            }
            return all;
        };
        check.step("the reference with " + under + ", one thread, twice");
        std::vector<std::vector<std::vector<std::uint64_t>>> expected;
        bool steady = true;
        for (std::size_t t = 0; t < threads; ++t) {
            expected.push_back(oneThread(t));
            steady = steady && oneThread(t) == expected.back();
        }
        if (!steady) {
            check.step("one thread alone differs from itself with " + under +
                       " (see nodes.determinism): not judged");
            continue;
        }
        check.step(std::to_string(threads) + " threads at once with " + under +
                   ", each evaluation on a stack painted anew");
        std::atomic<int> mismatches{0};
        std::vector<std::thread> workers;
        StartingGate start(static_cast<int>(threads));
        for (std::size_t t = 0; t < threads; ++t) {
            workers.emplace_back([&, t] {
                start.arriveAndWait();
                std::size_t at = 0;
                for (int s = 0; s < spotsEach; ++s) {
                    Spot spot = spots[t][static_cast<std::size_t>(s)];
                    SampleContext context;
                    LWNodalAccess access = accessFor(spot, context);
                    for (const auto& output : node.outputs()) {
                        // Never the reference's byte.
                        const auto other = static_cast<unsigned char>(
                            1 + (t * 37 + static_cast<std::size_t>(s) * 11 + at) % 255);
                        paintStack(static_cast<unsigned char>(reference ^ other));
                        if (probe(node, *output, access).bits() != expected[t][at]) {
                            ++mismatches;
                        }
                        ++at;
                    }
                }
            });
        }
        for (std::thread& worker : workers) {
            worker.join();
        }
        if (mismatches > 0) {
            check.fail(std::to_string(mismatches.load()) + " result(s) from " +
                       std::to_string(threads) + " threads at once with " + under +
                       ", each on a stack painted anew, differ from one thread's: a value read "
                       "through an unconnected input that the node never set?");
        }
    }
}

void threadsAgree(CheckRun& check) {
    HostRun run(check.modulePath());
    auto instance = needInstance(run, check.server());
    ModuleNode& node = nodeOf(*instance);
    NodeGraph& graph = run.host().nodes();
    Random& random = check.random();
    const int threads = check.scaled(2, 8);
    const int spotsPerThread = check.scaled(200, 2000);
    run.host().scene().setRenderThreads(threads);

    // Inputs that change from spot to spot: the host's spot data, where the types join.
    auto& spotInfo = graph.createHostNode<SpotInfoNode>("Spot Info");
    std::vector<NodeInput*> inputs;
    for (const auto& input : node.inputs()) {
        inputs.push_back(input.get());
    }
    const char* sources[] = {"Position",        "Normal", "Ray Length",
                             "Object Position", "Thread", "Ray Direction"};
    std::size_t next = 0;
    for (NodeInput* input : inputs) {
        NodeOutput* source = spotInfo.output(sources[next++ % 6]);
        if (source != nullptr && canJoin(source->type(), input->type())) {
            graph.connect(*source, *input);
        } else if (isKnownConnectionType(input->type()) &&
                   input->type() != LW_CONNECTION_FUNCTION) {
            graph.connect(
                graph.createConstant(randomValue(random, input->type(), ValueKind::Finite))
                    .valueOutput(),
                *input);
        }
    }

    check.step("init and new time");
    if (node.init(LW_RENDER_MODE_FINAL) != nullptr || node.newTime(1, 1.0 / 30.0) != nullptr) {
        node.cleanup();
        throw NotApplicable("the node does not start a render");
    }
    // Every thread's spots and what one thread alone computes for them.
    std::vector<std::vector<Spot>> spots(static_cast<std::size_t>(threads));
    std::vector<std::vector<std::vector<std::uint64_t>>> expected(
        static_cast<std::size_t>(threads));
    for (int t = 0; t < threads; ++t) {
        for (int s = 0; s < spotsPerThread; ++s) {
            Spot spot = randomSpot(random, t);
            spot.bounces = 0;
            spots[static_cast<std::size_t>(t)].push_back(spot);
        }
    }
    // The module's very first evaluations come from every thread at once, as in a render that
    // starts with the module freshly loaded: what it fills lazily on a first call is filled
    // under threads.
    check.step("the first evaluations of the freshly loaded module, " + std::to_string(threads) +
               " threads at once");
    std::vector<std::vector<std::vector<std::uint64_t>>> first(static_cast<std::size_t>(threads));
    {
        std::vector<std::thread> starters;
        StartingGate gate(threads);
        for (int t = 0; t < threads; ++t) {
            starters.emplace_back([&, t] {
                const auto tt = static_cast<std::size_t>(t);
                gate.arriveAndWait();
                for (Spot spot : spots[tt]) {
                    SampleContext context;
                    LWNodalAccess access = accessFor(spot, context);
                    for (const auto& output : node.outputs()) {
                        first[tt].push_back(probe(node, *output, access).bits());
                    }
                }
            });
        }
        for (std::thread& starter : starters) {
            starter.join();
        }
    }
    check.step("the reference, one thread after the other");
    for (int t = 0; t < threads; ++t) {
        for (Spot spot : spots[static_cast<std::size_t>(t)]) {
            SampleContext context;
            LWNodalAccess access = accessFor(spot, context);
            for (const auto& output : node.outputs()) {
                expected[static_cast<std::size_t>(t)].push_back(
                    probe(node, *output, access).bits());
            }
        }
    }
    // A node that differs from itself on one thread is not deterministic, which
    // nodes.determinism reports; threads cannot be judged against it.
    check.step("the reference again, one thread");
    for (int t = 0; t < threads; ++t) {
        std::size_t at = 0;
        for (Spot spot : spots[static_cast<std::size_t>(t)]) {
            SampleContext context;
            LWNodalAccess access = accessFor(spot, context);
            for (const auto& output : node.outputs()) {
                if (probe(node, *output, access).bits() !=
                    expected[static_cast<std::size_t>(t)][at++]) {
                    node.cleanup();
                    throw NotApplicable("one thread alone does not get the same results twice "
                                        "(see nodes.determinism)");
                }
            }
        }
    }
    int firstMismatches = 0;
    for (std::size_t t = 0; t < first.size(); ++t) {
        for (std::size_t at = 0; at < first[t].size(); ++at) {
            firstMismatches += first[t][at] != expected[t][at] ? 1 : 0;
        }
    }
    if (firstMismatches > 0) {
        check.fail(std::to_string(firstMismatches) + " result(s) of the first evaluations of the " +
                   "freshly loaded module, made from " + std::to_string(threads) +
                   " threads at once, differ from one thread's: state filled on a first call "
                   "without a lock?");
    }
    check.step(std::to_string(threads) + " threads at once");
    // Preview renders restart each frame; here the same frame is evaluated twice, which a
    // node's own memory of a spot may answer.
    std::atomic<int> mismatches{0};
    std::atomic<int> firstThread{-1};
    std::atomic<int> firstSpot{-1};
    std::vector<std::thread> workers;
    const int repetitions = check.scaled(2, 10);
    // The workers start together, so that their evaluations overlap.
    StartingGate start(threads);
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            const auto tt = static_cast<std::size_t>(t);
            start.arriveAndWait();
            for (int repetition = 0; repetition < repetitions; ++repetition) {
                std::size_t at = 0;
                for (std::size_t s = 0; s < spots[tt].size(); ++s) {
                    Spot spot = spots[tt][s];
                    SampleContext context;
                    LWNodalAccess access = accessFor(spot, context);
                    for (const auto& output : node.outputs()) {
                        if (probe(node, *output, access).bits() != expected[tt][at]) {
                            if (mismatches++ == 0) {
                                firstThread = t;
                                firstSpot = static_cast<int>(s);
                            }
                        }
                        ++at;
                    }
                }
            }
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    if (mismatches > 0) {
        check.fail(std::to_string(mismatches.load()) + " result(s) from " +
                   std::to_string(threads) +
                   " threads at once differ from one thread's, bit for bit (first: thread " +
                   std::to_string(firstThread.load()) + ", spot " +
                   std::to_string(firstSpot.load()) + ")");
    }
    unconnectedUnderThreads(check, node, graph, spots, std::max(1, spotsPerThread / 4));
    node.cleanup();
    instance.reset();
    run.unload();
}

void renderCalls(CheckRun& check) {
    HostRun run(check.modulePath());
    auto instance = needInstance(run, check.server());
    ModuleNode& node = nodeOf(*instance);
    Random& random = check.random();
    connectConstants(run.host().nodes(), node, randomInputs(random, node, ValueKind::Finite));
    auto evaluate = [&](const std::string& when) {
        evaluateAll(check, node, randomSpot(random, 0), "finite inputs " + when);
    };
    // Orders a host uses: a preview without a render; a render of frames; a render of no
    // frame; new times repeated and going back; renders one after the other, in both modes.
    struct Order {
        const char* name;
        std::vector<char> calls; // i init preview, I init render, t new time, e evaluate, c cleanup
    };
    const std::vector<Order> orders = {
        {"evaluated before any init", {'e'}},
        {"a render of three frames", {'I', 't', 'e', 't', 'e', 't', 'e', 'c'}},
        {"a render of no frame", {'I', 'c'}},
        {"a new time before init", {'t', 'I', 't', 'e', 'c'}},
        {"the same time twice, then back in time", {'I', 't', 'e', 't', 'e', 't', 'e', 'c'}},
        {"a preview, then a render", {'i', 't', 'e', 'c', 'I', 't', 'e', 'c'}},
        {"evaluated after cleanup", {'I', 't', 'e', 'c', 'e'}},
        {"cleanup without init", {'c', 'e'}},
        {"init twice", {'I', 'I', 't', 'e', 'c'}},
    };
    const int rounds = check.scaled(1, 5);
    for (int round = 0; round < rounds; ++round) {
        for (const Order& order : orders) {
            double time = random.real(0.0, 10.0);
            for (const char call : order.calls) {
                const std::string when = std::string("(") + order.name + ")";
                switch (call) {
                case 'i':
                case 'I':
                    check.step(std::string("init ") + when);
                    if (const LWError error = node.init(call == 'I' ? LW_RENDER_MODE_FINAL
                                                                    : LW_RENDER_MODE_PREVIEW)) {
                        check.step(std::string("init answered: ") + error);
                    }
                    break;
                case 't':
                    check.step(std::string("new time ") + when);
                    node.newTime(static_cast<int>(time * 24), time);
                    time = random.chance(0.3) ? time : random.real(0.0, 10.0);
                    break;
                case 'e':
                    evaluate(when);
                    break;
                case 'c':
                    check.step(std::string("cleanup ") + when);
                    node.cleanup();
                    break;
                default:
                    break;
                }
            }
        }
    }
    node.cleanup();
    node.customPreview(32, 32);
    instance.reset();
    run.unload();
}

} // namespace

std::vector<Check> nodeChecks() {
    return {
        {"nodes.evaluate", Family::Nodes, 1,
         "every output evaluates with inputs unconnected, random, NaN, infinite, denormal and "
         "huge, in both modes at random times, in a scene with a camera, a light and an object, "
         "without the host's lighting and without a camera: no crash, no hang, no write past "
         "the host's slot, and the access record and the texts the host answers only read",
         isNode, evaluateEverything},
        {"nodes.threads", Family::Nodes, 2,
         "many render threads evaluating at once get bit for bit what one thread gets for the same "
         "spots, with inputs connected and with some or all left unconnected on stacks painted "
         "anew",
         isNode, threadsAgree},
        {"nodes.render-calls", Family::Nodes, 2,
         "init, new time, evaluation and cleanup in every order a host may use them are taken",
         isNode, renderCalls},
    };
}

} // namespace quarn::host::validate
