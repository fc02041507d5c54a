// The language the tests' de4tool speaks. Tests that check what de4tool says about
// something other than its language read its English, the words they were written
// against: every process such a test starts inherits LC_MESSAGES=en_US.UTF-8 (and no
// LC_ALL above it). The tests of the languages themselves (tests/tool/language_test.cpp)
// name the language of each run.
#pragma once

#include <stdlib.h>

namespace de4::test {

inline const bool kToolSpeaksEnglish = [] {
    ::unsetenv("LC_ALL");
    return ::setenv("LC_MESSAGES", "en_US.UTF-8", 1) == 0;
}();

}  // namespace de4::test
