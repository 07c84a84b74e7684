// A reference host with the test module loaded, and the tables of one activated test server.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/run/host.h"
#include "tests/support/paths.h"
#include "tests/support/test_handler.h"

namespace quarn::test {

// The tables the host hands to a "TestHandler" activation.
struct TestTables {
    LWInstanceFuncs inst{};
    LWItemFuncs item{};
    LWRenderFuncs rend{};
    TestHandlerRecord record{&inst, &item, &rend};
};

class TestModuleHost : public ::testing::Test {
protected:
    void SetUp() override { module = &host.load(testModule()); }

    // Activates a test server at interface version 1; fails the test unless it succeeds.
    TestTables activate(const std::string& server) {
        TestTables tables;
        EXPECT_EQ(module->activate(TEST_HANDLER_CLASS, server, 1, &tables.record), LW_ACTIVATE_OK);
        return tables;
    }

    host::Host host;
    host::LoadedModule* module = nullptr;
};

} // namespace quarn::test
