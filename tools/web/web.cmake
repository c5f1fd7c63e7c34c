# The web build's two programs, both of the one game library:
#   tetherfight.html (.js .wasm .data)  the page: the data folder preloaded, the profile in IndexedDB
#   tetherfight-node.js (.wasm)          the same game under node, reading and writing the host's files,
#                                        for the headless checks of tools/web.sh test
# SDL's audio asks for the browser's helpers that resume sound on the first gesture and call its
# callback (tools/web/library-funcs.json).
# cairo 1.16 calls a few of its spline callbacks through a pointer of another signature, which
# traps in WebAssembly unless such calls are emulated.
set(TF_WEB_COMMON_LINK -sEMULATE_FUNCTION_POINTER_CASTS=1 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728 -sTOTAL_STACK=4194304
  -sFORCE_FILESYSTEM=1 -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/tools/web/library-funcs.json -sEXPORTED_RUNTIME_METHODS=[ENV,FS,callMain] -sEXPORTED_FUNCTIONS=[_main,_malloc,_free])

set_target_properties(tetherfight PROPERTIES SUFFIX ".html")
target_link_options(tetherfight PRIVATE ${TF_WEB_COMMON_LINK} -sENVIRONMENT=web -sMINIFY_HTML=0 -lidbfs.js -sEXIT_RUNTIME=0
  -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=2
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data@/data"
  "SHELL:--shell-file ${CMAKE_SOURCE_DIR}/tools/web/shell.html"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/tools/web/pre.js")
set_property(TARGET tetherfight APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/tools/web/shell.html
  ${CMAKE_SOURCE_DIR}/tools/web/pre.js)

add_executable(tetherfight-node src/app/main.cpp)
target_link_libraries(tetherfight-node PRIVATE tf_app)
set_target_properties(tetherfight-node PROPERTIES SUFFIX ".js")
target_link_options(tetherfight-node PRIVATE ${TF_WEB_COMMON_LINK} -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1)

# The libraries are static: cairo's own (pixman, freetype, libpng, zlib) come along.
foreach(target tetherfight tetherfight-node)
  target_link_libraries(${target} PRIVATE ${CAIRO_STATIC_LDFLAGS})
endforeach()
