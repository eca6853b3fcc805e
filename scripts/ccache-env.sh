# Sourced by scripts/test and scripts/web-build: the compiler cache, where ccache is installed, set
# up so that a fresh clone at another path (CI) is served what an earlier clone compiled.
#  - CCACHE_BASEDIR: paths on the command line are taken relative to the clone.
#  - The working folder is still hashed (ccache's default), but through the -ffile-prefix-map the
#    build passes, so it reads the same in every clone; objects carry no clone path either.
#  - Precompiled headers are cacheable only with this sloppiness (ccache's manual says why).
#  - CMakeLists.txt puts ccache in depend mode (CCACHE_DEPEND) whoever runs the build.
# The launcher variables reach only a build folder's first configure run.
if command -v ccache >/dev/null 2>&1; then
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache CCACHE_BASEDIR=$PWD
  export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
fi
