#pragma once

#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "support/XvfbDisplay.h"

namespace websaver::support {

// A test suite whose tests share one private X server, started before its first test and stopped after
// its last.
class XvfbTestSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_xvfb = std::make_unique<XvfbDisplay>(); }
    static void TearDownTestSuite() { s_xvfb.reset(); }
    static const std::string& DisplayName() { return s_xvfb->Name(); }

private:
    static inline std::unique_ptr<XvfbDisplay> s_xvfb;
};

} // namespace websaver::support
