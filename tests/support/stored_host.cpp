#include "tests/support/stored_host.h"

#include <algorithm>
#include <cstring>

#include "tests/support/hex_fixture.h"

namespace quarn::test {

void StoredHost::SetUp() {
    TestModuleHost::SetUp();
    tables = activate("Stored");
    m_get = reinterpret_cast<StoredGetFunc*>(module->symbol("quarn_test_stored_get"));
    m_set = reinterpret_cast<StoredSetFunc*>(module->symbol("quarn_test_stored_set"));
    ASSERT_NE(m_get, nullptr);
    ASSERT_NE(m_set, nullptr);
}

void StoredHost::TearDown() {
    for (LWInstance instance : m_instances) {
        tables.inst.destroy(instance);
    }
    m_instances.clear();
    EXPECT_TRUE(host.messages().errors().empty());
}

LWInstance StoredHost::create() {
    LWError error = nullptr;
    LWInstance instance = tables.inst.create(nullptr, nullptr, &error);
    EXPECT_NE(instance, nullptr) << (error != nullptr ? error : "");
    m_instances.push_back(instance);
    return instance;
}

void StoredHost::destroy(LWInstance instance) {
    std::erase(m_instances, instance);
    tables.inst.destroy(instance);
}

StoredSettings StoredHost::settings(LWInstance instance, double time) {
    EXPECT_EQ(tables.rend.newTime(instance, 0, time), nullptr);
    StoredSettings out{};
    m_get(instance, &out);
    return out;
}

void StoredHost::change(LWInstance instance, const StoredSettings& values) {
    m_set(instance, &values);
}

host::io::Bytes StoredHost::save(LWInstance instance, host::io::Form form) {
    std::string error;
    host::io::Bytes data = host::io::saveInstance(tables.inst, instance, form, &error);
    EXPECT_EQ(error, "");
    return data;
}

LWError StoredHost::load(LWInstance instance, std::span<const std::uint8_t> data) {
    return host::io::loadInstance(tables.inst, instance, data);
}

void StoredHost::giveSample(LWInstance instance) {
    StoredSettings sample = settings(instance);
    sample.flag = 1;
    sample.mode = -7;
    std::strcpy(sample.name, "Quarn \"q\"");
    sample.count = 4000000000u;
    sample.depth = -300;
    sample.byte = 200;
    sample.percent = 0.5;
    change(instance, sample);
    host.parameters().setKey(sample.percentID, 0, 1.0, 1.0);
}

host::io::Bytes StoredHost::fixture(host::io::Form form) {
    if (form == host::io::Form::Object) {
        return readHexFixture(dataFile("storage/stored.qobj.hex"));
    }
    return host::io::readFile(dataFile("storage/stored.qscn"));
}

} // namespace quarn::test
