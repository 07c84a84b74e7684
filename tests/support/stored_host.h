// A reference host with the test module loaded and its "Stored" server activated: creates
// instances, saves and loads them in either form, and reads their settings.
#pragma once

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "host/io/data_file.h"
#include "tests/support/test_host.h"
#include "tests/support/test_storage.h"

namespace quarn::test {

// Names parameterised tests after the form they run in.
inline std::string formLabel(const testing::TestParamInfo<host::io::Form>& info) {
    return info.param == host::io::Form::Object ? "Object" : "Scene";
}

class StoredHost : public TestModuleHost {
protected:
    void SetUp() override;
    void TearDown() override;

    LWInstance create();
    void destroy(LWInstance instance);
    StoredSettings settings(LWInstance instance, double time = 0.0);
    void change(LWInstance instance, const StoredSettings& values);
    host::io::Bytes save(LWInstance instance, host::io::Form form);
    LWError load(LWInstance instance, std::span<const std::uint8_t> data);

    // Settings unlike the defaults in every member, with an envelope on the percentage
    // from 0.5 at time 0 to 1 at time 1.
    void giveSample(LWInstance instance);
    // The fixture of a form: the sample instance as saved.
    static host::io::Bytes fixture(host::io::Form form);

    TestTables tables;

private:
    StoredGetFunc* m_get = nullptr;
    StoredSetFunc* m_set = nullptr;
    std::vector<LWInstance> m_instances;
};

} // namespace quarn::test
