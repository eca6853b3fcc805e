// Where the tests find the repository, the build folder and the test content. The paths are
// compiled once, into tintbox_test_paths (a file the build writes), instead of into every test's
// flags: a second clone of the repository then compiles the tests to the same objects, and the
// compiler cache serves them.
#pragma once

namespace testpaths {
const char* SourceDir();
const char* BinaryDir();
const char* TestContent();
}  // namespace testpaths

#define TINTBOX_SOURCE_DIR (::testpaths::SourceDir())
#define TINTBOX_BINARY_DIR (::testpaths::BinaryDir())
#define TINTBOX_TEST_CONTENT (::testpaths::TestContent())
