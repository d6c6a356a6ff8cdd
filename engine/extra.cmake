# Sources compiled from Debian's packages at build time, added to the engine.
#
# Dear ImGui's SDL_Renderer backend: libimgui-dev ships its source among the examples but does
# not build it into libimgui.a (which holds the SDL2 platform backend). Compile it from the
# package, never from a copy in this tree.
set(TI_IMGUI_BACKENDS /usr/share/doc/libimgui-dev/examples/backends)
set(TI_IMGUI_SDLRENDERER ${TI_IMGUI_BACKENDS}/imgui_impl_sdlrenderer.cpp)
if(NOT EXISTS ${TI_IMGUI_SDLRENDERER})
  message(FATAL_ERROR "${TI_IMGUI_SDLRENDERER} is missing: install libimgui-dev (scripts/install-deps)")
endif()
target_sources(engine PRIVATE ${TI_IMGUI_SDLRENDERER})
# Someone else's code: build it as shipped, without our warning flags.
set_source_files_properties(${TI_IMGUI_SDLRENDERER} PROPERTIES
  COMPILE_OPTIONS "-w"
  INCLUDE_DIRECTORIES "/usr/include/imgui/backends")
