# After each link: names this build by a hash of the files a visit downloads, so the service worker
# caches it under a name of its own (a new build replaces the old cache), and lists the files with
# their sizes for the loader's progress bar.
# The file packager names the packed content with a random id, so two builds of the same sources
# differed; the id becomes the package's own hash, the same on every build.
file(SHA256 ${SITE}/tintbox.data _data_hash)
file(READ ${SITE}/tintbox.js _js)
string(REGEX REPLACE "\"package_uuid\":\"[^\"]*\"" "\"package_uuid\":\"${_data_hash}\"" _js "${_js}")
file(WRITE ${SITE}/tintbox.js "${_js}")

set(_files index.html store.js shell.js tintbox.js tintbox.wasm tintbox.data manifest.webmanifest
    icon-192.png icon-512.png icon.svg)
set(_all "")
set(_sizes "")
foreach(_f ${_files})
  if(NOT EXISTS ${SITE}/${_f})
    message(FATAL_ERROR "site: ${_f} is missing from ${SITE}")
  endif()
  file(SHA256 ${SITE}/${_f} _h)
  string(APPEND _all "${_f}:${_h}\n")
  file(SIZE ${SITE}/${_f} _s)
  string(APPEND _sizes "\"${_f}\": ${_s}, ")
endforeach()
string(SHA256 _build "${_all}")
string(SUBSTRING ${_build} 0 16 _build)
file(READ ${SITE}/sw.js _sw)
string(REPLACE "@BUILD@" "${_build}" _sw "${_sw}")
file(WRITE ${SITE}/sw.js "${_sw}")
string(REGEX REPLACE ", $" "" _sizes "${_sizes}")
file(WRITE ${SITE}/build.json "{\"build\": \"${_build}\", \"sizes\": {${_sizes}}}\n")

# Precompressed copies for the server (src/web/serve.mjs picks the smallest the browser takes).
# Made on every build: a stale copy beside a new file would serve the old game.
find_program(_gzip gzip)
find_program(_brotli brotli)
foreach(_f ${_files} sw.js build.json)
  file(REMOVE ${SITE}/${_f}.gz ${SITE}/${_f}.br)
  if(_f MATCHES "\\.png$")
    continue()  # already compressed
  endif()
  if(_gzip)
    execute_process(COMMAND ${_gzip} -9 -n -k -f ${SITE}/${_f} RESULT_VARIABLE _rc)
    if(NOT _rc EQUAL 0)
      message(FATAL_ERROR "site: gzip failed on ${_f}")
    endif()
  endif()
  if(_brotli)
    execute_process(COMMAND ${_brotli} -q 11 -k -f ${SITE}/${_f} RESULT_VARIABLE _rc)
    if(NOT _rc EQUAL 0)
      message(FATAL_ERROR "site: brotli failed on ${_f}")
    endif()
  endif()
endforeach()
