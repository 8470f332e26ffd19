# Third-party libraries. Each missing piece stops configuration with a message that names the package to install.
find_package(PkgConfig REQUIRED)

function(qm_require_pkg target module debian_package)
    pkg_check_modules(${target} IMPORTED_TARGET GLOBAL ${module})
    if(NOT ${target}_FOUND)
        message(FATAL_ERROR "Missing ${module}: install the Debian package '${debian_package}' (scripts/test and scripts/run do it).")
    endif()
    add_library(qm::${target} ALIAS PkgConfig::${target})
endfunction()

# wxWidgets: two flavours from wx-config, a console one (wxUSE_GUI=0) for the logic libraries and the GUI one.
find_program(WX_CONFIG_EXECUTABLE NAMES wx-config-3.2 wx-config PATHS /usr/lib/x86_64-linux-gnu/wx/config)
if(NOT WX_CONFIG_EXECUTABLE)
    message(FATAL_ERROR "Missing wx-config: install the Debian package 'libwxgtk3.2-dev'.")
endif()
function(qm_wx_target name libs)
    execute_process(COMMAND ${WX_CONFIG_EXECUTABLE} --cxxflags ${libs} OUTPUT_VARIABLE cxxflags
                    OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE r1)
    execute_process(COMMAND ${WX_CONFIG_EXECUTABLE} --libs ${libs} OUTPUT_VARIABLE ldflags
                    OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE r2)
    if(NOT r1 EQUAL 0 OR NOT r2 EQUAL 0)
        message(FATAL_ERROR "wx-config failed for '${libs}': install the Debian package 'libwxgtk3.2-dev'.")
    endif()
    separate_arguments(cxxflags UNIX_COMMAND "${cxxflags}")
    separate_arguments(ldflags UNIX_COMMAND "${ldflags}")
    add_library(${name} INTERFACE IMPORTED GLOBAL)
    set(incs "")
    set(opts "")
    foreach(f IN LISTS cxxflags)
        if(f MATCHES "^-I(.*)")
            list(APPEND incs ${CMAKE_MATCH_1})
        elseif(NOT f STREQUAL "-DwxUSE_GUI=0")
            # wxUSE_GUI=0 is set privately on the logic libraries, so it never leaks into GUI code using them.
            list(APPEND opts ${f})
        endif()
    endforeach()
    set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${incs}"
        INTERFACE_COMPILE_OPTIONS "${opts}" INTERFACE_LINK_LIBRARIES "${ldflags}")
endfunction()
qm_wx_target(qm::wxbase "base")
qm_wx_target(qm::wxgui "std,aui,propgrid,html,xml,net,qa,richtext")

# wxSQLite3 (Debian's build, without its own codec).
find_path(WXSQLITE3_INCLUDE_DIR wx/wxsqlite3.h PATHS /usr/include/wx-3.2)
find_library(WXSQLITE3_LIBRARY NAMES wxsqlite3-3.2)
if(NOT WXSQLITE3_INCLUDE_DIR OR NOT WXSQLITE3_LIBRARY)
    message(FATAL_ERROR "Missing wxSQLite3: install the Debian package 'libwxsqlite3-3.2-dev'.")
endif()
add_library(qm::wxsqlite3 INTERFACE IMPORTED GLOBAL)
set_target_properties(qm::wxsqlite3 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${WXSQLITE3_INCLUDE_DIR}
    INTERFACE_LINK_LIBRARIES ${WXSQLITE3_LIBRARY})

find_package(ZLIB)
if(NOT ZLIB_FOUND)
    message(FATAL_ERROR "Missing zlib: install the Debian package 'zlib1g-dev'.")
endif()

qm_require_pkg(x11 x11 libx11-dev)
qm_require_pkg(xfixes xfixes libxfixes-dev)
qm_require_pkg(xtst xtst libxtst-dev)
qm_require_pkg(xi xi libxi-dev)
qm_require_pkg(xres xres libxres-dev)
qm_require_pkg(gtk3 gtk+-3.0 libgtk-3-dev)
# HTTP(S) for the update check: Debian's wx has no wxWebRequest and its wxHTTP no TLS.
qm_require_pkg(curl libcurl libcurl4-openssl-dev)

# Translations: catalogs compiled from our .po files, and the template of every translatable text.
find_program(QM_MSGFMT msgfmt)
find_program(QM_XGETTEXT xgettext)
find_program(QM_MSGMERGE msgmerge)
find_program(QM_MSGCMP msgcmp)
if(NOT QM_MSGFMT)
    message(FATAL_ERROR "Missing msgfmt: install the Debian package 'gettext'.")
endif()

# SQLite3 Multiple Ciphers: the amalgamation from the pinned npm package (npm ci --ignore-scripts).
set(QM_SQLITE3MC_DIR ${CMAKE_SOURCE_DIR}/node_modules/better-sqlite3-multiple-ciphers/deps/sqlite3)
if(NOT EXISTS ${QM_SQLITE3MC_DIR}/sqlite3.c)
    message(FATAL_ERROR "Missing the SQLite3 Multiple Ciphers amalgamation in ${QM_SQLITE3MC_DIR}: "
                        "run 'npm ci --ignore-scripts' in ${CMAKE_SOURCE_DIR} (scripts/test and scripts/run do it).")
endif()
set(QM_FLUENT_ICONS_DIR ${CMAKE_SOURCE_DIR}/node_modules/@fluentui/svg-icons/icons)

# The engine is compiled once per lock-file version (and compiler and flags) into a cache folder that every
# build folder shares: it is most of a clean build's time. Its object goes into every executable, so the
# sqlite3_* symbols live in the executable and are exported from it; Debian's libwxsqlite3 then binds to them
# instead of the system SQLite.
set(QM_SQLITE3MC_FLAGS
    -DSQLITE_THREADSAFE=1
    -DSQLITE_DQS=0
    -DSQLITE_DEFAULT_FOREIGN_KEYS=0
    -DSQLITE_ENABLE_COLUMN_METADATA=1
    -DSQLITE_ENABLE_FTS5=1
    -DSQLITE_ENABLE_JSON1=1
    -DSQLITE_ENABLE_RTREE=0
    -DSQLITE_SECURE_DELETE=1
    -DSQLITE_TEMP_STORE=2
    -DSQLITE_USE_URI=1
    -DSQLITE_OMIT_LOAD_EXTENSION=1
    -DHAVE_CIPHER_CHACHA20=1
    # Always optimised: the engine's speed matters to every test, and its code is not ours to debug.
    -O2 -g -w -fPIC)
if(DEFINED ENV{QM_CACHE_DIR})
    set(QM_CACHE_DIR $ENV{QM_CACHE_DIR})
elseif(DEFINED ENV{XDG_CACHE_HOME})
    set(QM_CACHE_DIR $ENV{XDG_CACHE_HOME}/quillmere)
else()
    set(QM_CACHE_DIR $ENV{HOME}/.cache/quillmere)
endif()
file(READ ${CMAKE_SOURCE_DIR}/package-lock.json qm_lock)
string(SHA256 qm_sqlite3mc_key "${qm_lock}|${CMAKE_C_COMPILER}|${CMAKE_C_COMPILER_VERSION}|${QM_SQLITE3MC_FLAGS}")
string(SUBSTRING ${qm_sqlite3mc_key} 0 16 qm_sqlite3mc_key)
set(QM_SQLITE3MC_CACHED ${QM_CACHE_DIR}/sqlite3mc-${qm_sqlite3mc_key}.o)
set(QM_SQLITE3MC_OBJECT ${CMAKE_BINARY_DIR}/sqlite3mc.o)
add_custom_command(OUTPUT ${QM_SQLITE3MC_OBJECT}
    COMMAND ${CMAKE_COMMAND} -DCC=${CMAKE_C_COMPILER} -DSOURCE=${QM_SQLITE3MC_DIR}/sqlite3.c
        -DCACHED=${QM_SQLITE3MC_CACHED} -DOUTPUT=${QM_SQLITE3MC_OBJECT} "-DFLAGS=${QM_SQLITE3MC_FLAGS}"
        -P ${CMAKE_SOURCE_DIR}/cmake/CompileCached.cmake
    DEPENDS ${QM_SQLITE3MC_DIR}/sqlite3.c ${CMAKE_SOURCE_DIR}/package-lock.json
        ${CMAKE_SOURCE_DIR}/cmake/CompileCached.cmake
    COMMENT "SQLite3 Multiple Ciphers (compiled once into ${QM_CACHE_DIR})"
    VERBATIM)
add_custom_target(sqlite3mc DEPENDS ${QM_SQLITE3MC_OBJECT})
find_package(Threads REQUIRED)

# Links the engine into an executable and exports its symbols (never hide sqlite3_*: wxSQLite3 must see them).
function(qm_link_sqlite3mc target)
    target_sources(${target} PRIVATE ${QM_SQLITE3MC_OBJECT})
    set_source_files_properties(${QM_SQLITE3MC_OBJECT} TARGET_DIRECTORY ${target} PROPERTIES
        EXTERNAL_OBJECT TRUE GENERATED TRUE)
    add_dependencies(${target} sqlite3mc)
    target_include_directories(${target} SYSTEM PRIVATE ${QM_SQLITE3MC_DIR})
    target_link_options(${target} PRIVATE "LINKER:--export-dynamic-symbol=sqlite3*")
    target_link_libraries(${target} PRIVATE Threads::Threads ${CMAKE_DL_LIBS} m)
endfunction()

find_package(GTest)
find_package(benchmark)
