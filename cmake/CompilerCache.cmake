# ccache as the compiler launcher where it is installed: a second build folder, a fresh clone or
# a cleaned tree then compiles only what really changed. Not required; -DKVT_USE_CCACHE=OFF
# leaves it out. A launcher chosen on the command line is kept, except that a bare ccache gets
# the settings it needs to cache sources built with precompiled headers.

option(KVT_USE_CCACHE "Compile through ccache when it is installed" ON)

if(KVT_USE_CCACHE)
    find_program(KVT_CCACHE_PROGRAM ccache)
    mark_as_advanced(KVT_CCACHE_PROGRAM)
    set(launcher "${CMAKE_CXX_COMPILER_LAUNCHER}")
    if(KVT_CCACHE_PROGRAM AND (NOT launcher OR launcher MATCHES "(^|/)ccache$"))
        # With a precompiled header, ccache caches only when told that the header's macros and
        # its time stamps may be trusted to match its source's.
        set(CMAKE_CXX_COMPILER_LAUNCHER
            "${CMAKE_COMMAND}" -E env "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
            "${KVT_CCACHE_PROGRAM}")
    endif()
endif()
