# Compiles go through ccache (when installed; SD_CCACHE=OFF turns it off), with its cache outside
# the clone: SD_CCACHE_DIR, else $CCACHE_DIR, else /var/cache/swatch-dash/ccache where writable,
# else ccache's own default (~/.cache/ccache). Paths under the source tree are hashed relative to
# it and the working folder is left out of the hash, so a clone in another folder hits the cache.
option(SD_CCACHE "Compile through ccache when it is installed" ON)
find_program(SD_CCACHE_PROGRAM ccache)
if(SD_CCACHE AND SD_CCACHE_PROGRAM)
  if(NOT DEFINED SD_CCACHE_DIR)
    set(dir "$ENV{CCACHE_DIR}")
    if(NOT dir)
      execute_process(COMMAND sh -c "mkdir -p /var/cache/swatch-dash/ccache 2>/dev/null && test -w /var/cache/swatch-dash/ccache"
                      RESULT_VARIABLE not_writable)
      if(NOT not_writable)
        set(dir /var/cache/swatch-dash/ccache)
      endif()
    endif()
    set(SD_CCACHE_DIR "${dir}" CACHE PATH "ccache's cache folder (empty: ccache's default)")
  endif()
  set(launcher env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=true CCACHE_SLOPPINESS=pch_defines,time_macros)
  if(SD_CCACHE_DIR)
    list(APPEND launcher CCACHE_DIR=${SD_CCACHE_DIR})
  endif()
  set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher} ${SD_CCACHE_PROGRAM})
endif()
