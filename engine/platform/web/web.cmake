# The browser build (emscripten): the same engine and game, linked against the libraries
# scripts/build-web-deps compiled from Debian's source packages into TI_WEB_DEPS, and written as
# index.html, index.js, index.wasm and index.data (the packed assets) in the build folder.
set(TI_WEB_DEPS "" CACHE PATH "Where scripts/build-web-deps installed the libraries built for the web")
if(NOT EXISTS ${TI_WEB_DEPS}/lib/libSDL2.a)
  message(FATAL_ERROR "TI_WEB_DEPS (${TI_WEB_DEPS}) holds no web libraries: run `make web`")
endif()

# What the engine links natively, as one target: the headers live where the native ones do
# (SDL2/, imgui/, box2d/), so the sources include them the same way.
add_library(web_platform INTERFACE)
# For every target, as the native headers are in the compiler's own path there, and ahead of
# the compiler's built-in SDL headers (hence not SYSTEM).
include_directories(${TI_WEB_DEPS}/include ${TI_WEB_DEPS}/include/SDL2 ${TI_WEB_DEPS}/include/imgui)
target_link_libraries(web_platform INTERFACE
  ${TI_WEB_DEPS}/lib/libSDL2_ttf.a ${TI_WEB_DEPS}/lib/libfreetype.a ${TI_WEB_DEPS}/lib/libSDL2_mixer.a
  ${TI_WEB_DEPS}/lib/libSDL2_image.a ${TI_WEB_DEPS}/lib/libimgui.a ${TI_WEB_DEPS}/lib/libSDL2.a
  ${TI_WEB_DEPS}/lib/libbox2d.a ${TI_WEB_DEPS}/lib/libphysfs.a ${TI_WEB_DEPS}/lib/libsqlite3.a)
add_library(nlohmann_json_web INTERFACE)
target_include_directories(nlohmann_json_web SYSTEM INTERFACE ${TI_WEB_DEPS}/include/json)
add_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json_web)
add_library(PkgConfig::SDL2 ALIAS web_platform)
add_library(PkgConfig::PLATFORM_LIBS ALIAS web_platform)
add_library(PkgConfig::IMGUI ALIAS web_platform)
add_library(box2d::box2d ALIAS web_platform)
add_library(Threads::Threads INTERFACE IMPORTED)

# Native sources the browser build replaces with its own in engine/platform/web.
set(TI_WEB_REPLACED ${CMAKE_SOURCE_DIR}/engine/analytics/PostSender.cpp)

# Box2D was built with the engine's settings (64-bit user data): so is everything that reads
# its headers.
add_compile_definitions(B2_USER_SETTINGS)
include_directories(${CMAKE_SOURCE_DIR}/engine/platform/web/box2d)

# C++ exceptions are caught (the JSON reader reports a broken file by one); the standard
# library's C++20 pieces this compiler's library lacks come from compat/.
set(TI_WEB_FLAGS -fexceptions)
add_compile_options(${TI_WEB_FLAGS})
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/engine/platform/web/compat)
add_link_options(-fexceptions)

# The page: index.html from shell.html, the program and the assets packed beside it. The
# settings folder lives in the browser's IndexedDB (web/library.js mounts and syncs it).
function(ti_web_page target)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME index SUFFIX .html)
  # The assets as the page downloads them (tools/web/pack_assets.py: the clips in Ogg Vorbis).
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/page-assets/.stamp
    COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/web/pack_assets.py --src ${CMAKE_BINARY_DIR}/assets --out ${CMAKE_BINARY_DIR}/page-assets
    COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/page-assets/.stamp
    DEPENDS ${CMAKE_BINARY_DIR}/assets/.stamp ${CMAKE_SOURCE_DIR}/tools/web/pack_assets.py
    COMMENT "Packing the assets for the page"
    VERBATIM)
  add_custom_target(page_assets DEPENDS ${CMAKE_BINARY_DIR}/page-assets/.stamp)
  add_dependencies(page_assets content)
  add_dependencies(${target} page_assets)
  set(page ${CMAKE_SOURCE_DIR}/engine/platform/web)
  target_link_options(${target} PRIVATE
    --shell-file ${page}/shell.html
    --js-library ${page}/library.js
    --preload-file ${CMAKE_BINARY_DIR}/page-assets@/assets
    --exclude-file ${CMAKE_BINARY_DIR}/page-assets/.stamp
    -lidbfs.js
    -sFETCH=1
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=134217728
    -sEXIT_RUNTIME=0
    -sMINIFY_HTML=0
    -sFORCE_FILESYSTEM=1
    -sEXPORTED_RUNTIME_METHODS=[FS,addRunDependency,removeRunDependency,UTF8ToString]
    -sENVIRONMENT=web)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${page}/shell.html ${page}/library.js
               ${CMAKE_BINARY_DIR}/page-assets/.stamp)
endfunction()
