# The web build: Debian's Emscripten with the flags every target of the game shares.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
# The game catches the JSON reader's exceptions (malformed files give defaults); Emscripten's
# default would abort on the first throw.
set(CMAKE_CXX_FLAGS_INIT "-fexceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions")
# Emscripten's JavaScript tools need Debian's node-acorn, which lives in Debian's node folder; a
# node from elsewhere (nodesource) does not look there by itself.
foreach(step C_COMPILER CXX_COMPILER C_LINKER CXX_LINKER)
  set(CMAKE_${step}_LAUNCHER env NODE_PATH=/usr/share/nodejs)
endforeach()
