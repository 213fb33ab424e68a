"""The version of strtab2c, in one place: BUILD.bazel loads it, CMakeLists.txt reads it."""

STRTAB2C_VERSION = "1.2.0"
