// The test framework over the widget headers, for the test programs.
#pragma once

#include "cmake/pch/widgets.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
