#pragma once
// The built controller as a process for the end-to-end tests: a fresh data root and port per test,
// everything started killed and removed after it.
#include <gtest/gtest.h>

#include "tests/e2e/ProcessusControleurSV.h"

namespace e2e {

class ControleurSV : public ::testing::Test, public ControleurLance {
 protected:
  void SetUp() override { Preparer(); }
  void TearDown() override { Nettoyer(); }
};

}  // namespace e2e
