# The browser build (emcmake cmake -B build-web): the shell and the emulated PC from the same
# sources as the native program, with the web front end in place of the window and libpng.
# Everything goes into one program; the page, its script and the WebAssembly land in site/.

set(VELM_WEB_SITE ${CMAKE_BINARY_DIR}/site)
file(GLOB web_sources CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/platform/*.cpp ${CMAKE_SOURCE_DIR}/src/platform/*/*.cpp
  ${CMAKE_SOURCE_DIR}/src/shell/*.cpp ${CMAKE_SOURCE_DIR}/src/script/*.cpp
  ${CMAKE_SOURCE_DIR}/src/windows/*.cpp ${CMAKE_SOURCE_DIR}/src/desktop/*.cpp
  ${CMAKE_SOURCE_DIR}/src/viewer/*.cpp ${CMAKE_SOURCE_DIR}/src/host/*.cpp
  ${CMAKE_SOURCE_DIR}/src/host/web/*.cpp)
list(FILTER web_sources EXCLUDE REGEX "/src/host/png_writer\\.cpp$")
list(APPEND web_sources ${CMAKE_SOURCE_DIR}/src/main.cpp)

set(VELM_WEB_LIBRARY ${CMAKE_SOURCE_DIR}/src/host/web/velm_library.js)
add_executable(velm_web ${web_sources})
set_target_properties(velm_web PROPERTIES OUTPUT_NAME velm SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${VELM_WEB_SITE})
target_include_directories(velm_web PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_compile_options(velm_web PRIVATE ${VELM_WARNINGS} -fexceptions)
target_compile_definitions(velm_web PRIVATE VELM_VERSION="${PROJECT_VERSION}")
# Asyncify saves and restores the stack around the one import that gives the browser a turn;
# the drive is embedded (its tmp folder is made in memory by the page).
target_link_options(velm_web PRIVATE -fexceptions
  -sASYNCIFY -sASYNCIFY_IMPORTS=[velm_web_yield] -sASYNCIFY_STACK_SIZE=65536
  -sALLOW_MEMORY_GROWTH -sINITIAL_MEMORY=33554432
  -sINVOKE_RUN=0 -sENVIRONMENT=web
  "-sEXPORTED_FUNCTIONS=[_main,_malloc,_free,_velm_desk_file_refusal]"
  "-sEXPORTED_RUNTIME_METHODS=[FS,callMain,ccall,UTF8ToString]"
  --js-library ${VELM_WEB_LIBRARY}
  --embed-file ${CMAKE_SOURCE_DIR}/root@/velm --exclude-file ${CMAKE_SOURCE_DIR}/root/tmp)
set_property(TARGET velm_web APPEND PROPERTY LINK_DEPENDS ${VELM_WEB_LIBRARY})

# The page itself.
file(GLOB web_page CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/host/web/page/*)
foreach(page_file IN LISTS web_page)
  get_filename_component(page_name ${page_file} NAME)
  configure_file(${page_file} ${VELM_WEB_SITE}/${page_name} COPYONLY)
endforeach()
