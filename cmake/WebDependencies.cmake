# The web build's libraries (Emscripten toolchain). Emscripten's own "ports" would download
# SDL2, FreeType and zlib at build time; instead the libraries are built here from Debian's source
# packages, which scripts/install-deps unpacks (with Debian's patches) into VENDRIX_WEB_SOURCES.
# They are ordinary targets of this build folder, so they compile once and stay built.
# The imported names are the desktop's (pugixml::pugixml, PkgConfig::FREETYPE, OpenSSL::Crypto,
# CURL::libcurl), so the modules' CMake files read the same on both.
set(VENDRIX_WEB_SOURCES "$ENV{HOME}/.cache/vendrix/debian-src" CACHE PATH
  "Debian source packages of the web build's libraries (scripts/install-deps unpacks them)")
if(DEFINED ENV{VENDRIX_WEB_SOURCES})
  set(VENDRIX_WEB_SOURCES "$ENV{VENDRIX_WEB_SOURCES}" CACHE PATH "" FORCE)
endif()
foreach(package bullet freetype mbedtls pugixml utf8proc)
  if(NOT EXISTS ${VENDRIX_WEB_SOURCES}/${package}/.vendrix-unpacked)
    message(FATAL_ERROR "The web build needs the Debian sources of ${package} in ${VENDRIX_WEB_SOURCES}: "
                        "run scripts/install-deps (or set VENDRIX_WEB_SOURCES)")
  endif()
endforeach()

# Header-only libraries come from Debian's packages, seen through links of their own: the host's
# /usr/include as a whole must stay out of a WebAssembly compile.
set(web_include ${CMAKE_BINARY_DIR}/web-include)
foreach(dir nlohmann stb)
  if(NOT EXISTS ${web_include}/${dir})
    file(MAKE_DIRECTORY ${web_include})
    file(CREATE_LINK /usr/include/${dir} ${web_include}/${dir} SYMBOLIC)
  endif()
endforeach()
# Every target sees them (the precompiled headers too, which link nothing).
include_directories(SYSTEM ${web_include})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
# The game runs on the page's one thread; nothing links a thread library there.
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
# HTTP is the browser's fetch (services' web files).
add_library(CURL::libcurl INTERFACE IMPORTED GLOBAL)

# Third-party code is built with its own warnings, optimised for size and speed alike.
set(web_third_party_flags -Os -w)

# Bullet: its three libraries, each from the amalgamated source file Bullet ships.
set(bullet ${VENDRIX_WEB_SOURCES}/bullet/src)
add_library(vendrix_web_bullet STATIC
  ${bullet}/btLinearMathAll.cpp ${bullet}/btBulletCollisionAll.cpp ${bullet}/btBulletDynamicsAll.cpp)
target_include_directories(vendrix_web_bullet SYSTEM PUBLIC ${bullet})
target_compile_options(vendrix_web_bullet PRIVATE ${web_third_party_flags} -fexceptions)
set(BULLET_INCLUDE_DIRS ${bullet})
set(BULLET_LIBRARIES vendrix_web_bullet)

# pugixml: one source file.
add_library(vendrix_web_pugixml STATIC ${VENDRIX_WEB_SOURCES}/pugixml/src/pugixml.cpp)
target_include_directories(vendrix_web_pugixml SYSTEM PUBLIC ${VENDRIX_WEB_SOURCES}/pugixml/src)
target_compile_options(vendrix_web_pugixml PRIVATE ${web_third_party_flags} -fexceptions)
add_library(pugixml::pugixml ALIAS vendrix_web_pugixml)

# FreeType through its own CMake file, without the optional libraries (the game's fonts are
# plain TrueType).
foreach(dep ZLIB BZIP2 PNG HARFBUZZ BROTLI)
  set(FT_DISABLE_${dep} ON CACHE BOOL "" FORCE)
endforeach()
set(SKIP_INSTALL_ALL ON)
add_subdirectory(${VENDRIX_WEB_SOURCES}/freetype ${CMAKE_BINARY_DIR}/web-deps/freetype EXCLUDE_FROM_ALL)
target_compile_options(freetype PRIVATE ${web_third_party_flags})
add_library(PkgConfig::FREETYPE ALIAS freetype)

# mbed TLS: only the digests and the cipher the codec module uses (cmake/web/mbedtls_config.h).
set(mbedtls ${VENDRIX_WEB_SOURCES}/mbedtls)
add_library(vendrix_web_mbedcrypto STATIC
  ${mbedtls}/library/md.c ${mbedtls}/library/md5.c ${mbedtls}/library/sha256.c ${mbedtls}/library/des.c
  ${mbedtls}/library/base64.c ${mbedtls}/library/platform.c ${mbedtls}/library/platform_util.c
  ${mbedtls}/library/constant_time.c)
target_include_directories(vendrix_web_mbedcrypto SYSTEM PUBLIC ${mbedtls}/include ${CMAKE_SOURCE_DIR}/cmake/web)
target_compile_definitions(vendrix_web_mbedcrypto PUBLIC MBEDTLS_CONFIG_FILE="mbedtls_config.h")
target_compile_options(vendrix_web_mbedcrypto PRIVATE ${web_third_party_flags})
add_library(OpenSSL::Crypto ALIAS vendrix_web_mbedcrypto)

# utf8proc (Unicode case folding): one source file, which includes its data tables.
add_library(vendrix_web_utf8proc STATIC ${VENDRIX_WEB_SOURCES}/utf8proc/utf8proc.c)
target_include_directories(vendrix_web_utf8proc SYSTEM PUBLIC ${VENDRIX_WEB_SOURCES}/utf8proc)
target_compile_definitions(vendrix_web_utf8proc PUBLIC UTF8PROC_STATIC)
target_compile_options(vendrix_web_utf8proc PRIVATE ${web_third_party_flags})
add_library(PkgConfig::UTF8PROC ALIAS vendrix_web_utf8proc)
