# The web build's page: the game linked as vendrix.js/.wasm with its assets packed in
# vendrix.data, in the folder the game server serves as /play/ (<build>/play), with the page's
# files, the icons, the service worker and the compressed copies (cmake/web/PackPage.cmake).
set(play_dir ${CMAKE_BINARY_DIR}/play)
set(page ${VENDRIX_WEB_PAGE_DIR})
# vendrix.js and vendrix.wasm; the page itself (page/vendrix.html) is ours, copied as it is.
set_target_properties(vendrix PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${play_dir})
# The sprites' SVG sources stay out: the game reads the PNG files made from them. (SHELL: keeps
# each option with its value: CMake would drop a repeated --preload-file otherwise.)
target_link_options(vendrix PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFETCH=1 -sFORCE_FILESYSTEM=1
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sTOTAL_STACK=2097152 -sENVIRONMENT=web -sEXIT_RUNTIME=0
  "-sEXPORTED_RUNTIME_METHODS=['ccall','UTF8ToString','allocateUTF8']"
  "SHELL:--pre-js ${page}/vendrix-pre.js"
  "SHELL:--exclude-file '*.svg'"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${VENDRIX_GENERATED_ASSETS}@/generated-assets")
# The desktop's text comes from Debian's DejaVu fonts (fonts-dejavu-core): the same files, at the
# same place in the page's file system.
foreach(font DejaVuSans DejaVuSans-Bold)
  set(font_file /usr/share/fonts/truetype/dejavu/${font}.ttf)
  if(NOT EXISTS ${font_file})
    message(FATAL_ERROR "the web build packs ${font_file} (Debian: fonts-dejavu-core)")
  endif()
  target_link_options(vendrix PRIVATE "SHELL:--preload-file ${font_file}@${font_file}")
endforeach()
file(GLOB_RECURSE asset_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
set_property(TARGET vendrix APPEND PROPERTY LINK_DEPENDS ${page}/vendrix-pre.js ${page}/vendrix.html ${asset_files})

# Icons for the home screen, from the desktop's icon.
find_program(VENDRIX_RSVG_CONVERT rsvg-convert REQUIRED)
set(icon_svg ${CMAKE_SOURCE_DIR}/packaging/io.vendrix.Vendrix.svg)
set(icons)
foreach(size 180 192 512)
  add_custom_command(OUTPUT ${play_dir}/icon-${size}.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${play_dir}
    COMMAND ${VENDRIX_RSVG_CONVERT} -w ${size} -h ${size} -o ${play_dir}/icon-${size}.png ${icon_svg}
    DEPENDS ${icon_svg} VERBATIM)
  list(APPEND icons ${play_dir}/icon-${size}.png)
endforeach()
# A maskable icon keeps its drawing inside the safe circle (80 %) on the page's colour.
add_custom_command(OUTPUT ${play_dir}/icon-maskable-512.png
  COMMAND ${VENDRIX_RSVG_CONVERT} -w 410 -h 410 --page-width 512 --page-height 512 --top 51 --left 51
          --background-color "#0d2a3f" -o ${play_dir}/icon-maskable-512.png ${icon_svg}
  DEPENDS ${icon_svg} VERBATIM)
list(APPEND icons ${play_dir}/icon-maskable-512.png)
add_custom_target(vendrix_web_icons DEPENDS ${icons})
add_dependencies(vendrix vendrix_web_icons)

find_program(VENDRIX_GZIP gzip REQUIRED)
find_program(VENDRIX_BROTLI brotli)
add_custom_command(TARGET vendrix POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DPAGE_DIR=${page} -DOUT_DIR=${play_dir} -DGZIP=${VENDRIX_GZIP} -DBROTLI=${VENDRIX_BROTLI}
          -P ${CMAKE_SOURCE_DIR}/cmake/web/PackPage.cmake
  COMMENT "Packing the page in ${play_dir}" VERBATIM)
