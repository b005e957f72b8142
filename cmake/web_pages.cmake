# The web build's pages: each program linked into example_NAME.html, .js and .wasm in bin/, around the
# page of web/page.html and its script web/page.js, all of them loading the samples and textures of
# assets/ from one shared package, bin/polyvista_assets.data, into the folder /assets where the
# programs start.

# emcc's JavaScript optimizer needs the acorn parser, which Debian packages (node-acorn) in its own
# folder of Node modules, where a Node.js not built by Debian does not look: the links are told it.
if(EXISTS /usr/share/nodejs/acorn)
  set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")
endif()

file(GLOB polyvista_web_asset_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*.obj
  ${CMAKE_SOURCE_DIR}/assets/*.tga)
set(polyvista_web_asset_arguments "")
foreach(file ${polyvista_web_asset_files})
  get_filename_component(name ${file} NAME)
  list(APPEND polyvista_web_asset_arguments ${file}@/assets/${name})
endforeach()
set(POLYVISTA_WEB_ASSETS_LOADER ${CMAKE_BINARY_DIR}/web/polyvista_assets.js)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/bin/polyvista_assets.data ${POLYVISTA_WEB_ASSETS_LOADER}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/bin ${CMAKE_BINARY_DIR}/web
  COMMAND ${EMSCRIPTEN_ROOT_PATH}/tools/file_packager polyvista_assets.data
    --preload ${polyvista_web_asset_arguments} --js-output=${POLYVISTA_WEB_ASSETS_LOADER}
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin
  DEPENDS ${polyvista_web_asset_files}
  COMMENT "Packing the samples and textures for the pages"
  VERBATIM)
add_custom_target(polyvista_web_assets DEPENDS ${CMAKE_BINARY_DIR}/bin/polyvista_assets.data)

# Makes the program target a page: its HTML from web/page.html with the stage's name, the page's
# script before the assets' loader, and the C functions that the script calls.
function(polyvista_web_page target)
  set(STAGE ${target})
  set(page ${CMAKE_BINARY_DIR}/web/${target}.html)
  configure_file(${CMAKE_SOURCE_DIR}/web/page.html ${page} @ONLY)
  set_target_properties(${target} PROPERTIES SUFFIX ".html")
  target_link_options(${target} PRIVATE
    "SHELL:--shell-file ${page}"
    "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/page.js"
    "SHELL:--pre-js ${POLYVISTA_WEB_ASSETS_LOADER}"
    -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1
    # Debian's emcc fails in its HTML minifier.
    -sMINIFY_HTML=0
    # ccall for the page's script; the others for the assets' loader, which emcc adds only to
    # packages of its own.
    -sEXPORTED_FUNCTIONS=_main,_webFileChosen
    -sEXPORTED_RUNTIME_METHODS=ccall,FS_createPath,FS_createDataFile,addRunDependency,removeRunDependency)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${page} ${CMAKE_SOURCE_DIR}/web/page.js
    ${POLYVISTA_WEB_ASSETS_LOADER})
  add_dependencies(${target} polyvista_web_assets)
endfunction()
