# Packs the web build's folder after the game is linked (cmake -P, run by src/app):
# the page's files beside vendrix.html/.js/.wasm/.data, the service worker with this build's
# name (a digest of every file it caches, so a new build is a new cache), and each file also
# compressed (.gz and .br) for the server to send as it is.
# Inputs: PAGE_DIR (src/platform/web/page), OUT_DIR (the folder served as /play/), GZIP, BROTLI.
foreach(file vendrix.html vendrix-social.html vendrix-social.js manifest.webmanifest)
  configure_file(${PAGE_DIR}/${file} ${OUT_DIR}/${file} COPYONLY)
endforeach()

set(cached vendrix.html vendrix.js vendrix.wasm vendrix.data manifest.webmanifest icon-192.png icon-512.png
  icon-maskable-512.png icon-180.png vendrix-social.html vendrix-social.js)
set(digests "")
set(list "")
foreach(file ${cached})
  if(NOT EXISTS ${OUT_DIR}/${file})
    message(FATAL_ERROR "the web build lacks ${OUT_DIR}/${file}")
  endif()
  file(SHA256 ${OUT_DIR}/${file} digest)
  string(APPEND digests "${digest}")
  string(APPEND list "'${file}', ")
endforeach()
string(SHA256 build "${digests}")
string(SUBSTRING ${build} 0 16 VENDRIX_BUILD)
string(REGEX REPLACE ", $" "" VENDRIX_FILES "${list}")
configure_file(${PAGE_DIR}/sw.js.in ${OUT_DIR}/sw.js @ONLY)
file(WRITE ${OUT_DIR}/build.txt "${VENDRIX_BUILD}\n")

# Text and code shrink well; the wasm and the packed assets too. PNG files are compressed already.
foreach(file vendrix.html vendrix.js vendrix.wasm vendrix.data manifest.webmanifest vendrix-social.html vendrix-social.js sw.js)
  set(source ${OUT_DIR}/${file})
  if(GZIP)
    execute_process(COMMAND ${GZIP} -9 -n -k -f ${source} RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "gzip failed on ${source}")
    endif()
  endif()
  if(BROTLI)
    execute_process(COMMAND ${BROTLI} -q 9 -k -f ${source} RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "brotli failed on ${source}")
    endif()
  endif()
endforeach()
