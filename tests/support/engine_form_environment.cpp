// Linked into the engine test programs: SORVEL_ENGINE_FORM names the form
// every engine the tests reset takes, so that CTest can run the same tests
// once per form. A form this processor cannot run skips every test rather
// than passing them with another form.
#include "engine/engine_form.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace sorvel::test {
namespace {

class EngineFormEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        const char* name = std::getenv("SORVEL_ENGINE_FORM");
        if (name == nullptr || *name == '\0')
            return;
        EngineForm form;
        ASSERT_TRUE(engineFormByName(name, form)) << "unknown engine form " << name;
        if (!forceEngineForm(form))
            GTEST_SKIP() << "this processor does not run the " << name << " form";
    }
};

const auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new EngineFormEnvironment);

} // namespace
} // namespace sorvel::test
