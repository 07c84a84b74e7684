#include "tests/support/node_host.h"

#include <algorithm>
#include <thread>

namespace quarn::test {

LWItemID wideItemID(std::uint32_t low) {
#if UINTPTR_MAX > 0xFFFFFFFFu
    return reinterpret_cast<LWItemID>(std::uintptr_t{0x51} << 32 | low);
#else
    return reinterpret_cast<LWItemID>(std::uintptr_t{low});
#endif
}

host::ConnectorValue constant(ConnectionType type, const std::vector<double>& numbers) {
    host::ConnectorValue value(type);
    if (type == LW_CONNECTION_INTEGER) {
        value.integer = numbers.empty() ? 0 : static_cast<int>(numbers.front());
    } else {
        std::copy_n(numbers.begin(), std::min(numbers.size(), value.numbers.size()),
                    value.numbers.begin());
    }
    return value;
}

std::vector<int> wrongFromThreads(host::Node& target, const host::NodeOutput& output,
                                  const std::function<bool(const host::EvaluationSlot&)>& right) {
    std::vector<int> wrong(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            host::Spot spot;
            spot.thread = t;
            LWNodalAccess access = host::makeAccess(spot);
            for (int i = 0; i < 2000; ++i) {
                host::EvaluationSlot slot(output.type());
                target.evaluate(output, &access, slot);
                if (!right(slot)) {
                    ++wrong[static_cast<std::size_t>(t)];
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    return wrong;
}

host::ConstantNode& NodeHost::feed(host::Node& target, const std::string& input,
                                   ConnectionType type, const std::vector<double>& numbers) {
    host::ConstantNode& source = host.nodes().createConstant(constant(type, numbers));
    host::NodeInput* port = target.input(input);
    EXPECT_NE(port, nullptr) << input;
    if (port != nullptr) {
        host.nodes().connect(source.valueOutput(), *port);
    }
    return source;
}

host::EvaluationSlot NodeHost::evaluate(host::Node& target, const std::string& output,
                                        const host::Spot& spot,
                                        std::vector<const host::NodeInput*>* trace) {
    host::NodeOutput* port = target.output(output);
    EXPECT_NE(port, nullptr) << output;
    host::EvaluationSlot slot(port != nullptr ? port->type() : LW_CONNECTION_NONE);
    if (port != nullptr) {
        host::SampleContext context{trace};
        const host::CurrentSample current(context);
        LWNodalAccess access = host::makeAccess(spot, &context);
        target.evaluate(*port, &access, slot);
    }
    return slot;
}

std::vector<std::string> NodeHost::heldNodeGlobals() const {
    std::vector<std::string> held;
    for (const char* name : {"NodeFuncs", "NodeInputFuncs", "NodeInputFuncs 2", "NodeOutputFuncs",
                             "NodeUtilityFuncs", "Instance Update"}) {
        const host::UseCounts counts = host.globals().counts(name);
        if (counts.held() != 0) {
            held.push_back(name);
        }
    }
    return held;
}

} // namespace quarn::test
