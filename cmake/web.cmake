# The browser build (emcmake cmake -B build-web): the shell and the emulated PC from the same
# sources as the native program, with the web front end in place of the window and libpng.
# The page, its script and the WebAssembly land in site/; the StepScript benchmark for the
# browser (target velm_web_bench, not built by default) in bench/.

set(VELM_WEB_SITE ${CMAKE_BINARY_DIR}/site)
file(GLOB web_sources CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/platform/*.cpp ${CMAKE_SOURCE_DIR}/src/platform/*/*.cpp
  ${CMAKE_SOURCE_DIR}/src/shell/*.cpp ${CMAKE_SOURCE_DIR}/src/script/*.cpp
  ${CMAKE_SOURCE_DIR}/src/windows/*.cpp ${CMAKE_SOURCE_DIR}/src/desktop/*.cpp
  ${CMAKE_SOURCE_DIR}/src/viewer/*.cpp ${CMAKE_SOURCE_DIR}/src/host/*.cpp
  ${CMAKE_SOURCE_DIR}/src/host/web/*.cpp)
list(FILTER web_sources EXCLUDE REGEX "/src/host/png_writer\\.cpp$")

add_library(velm_web_objects OBJECT ${web_sources})
target_include_directories(velm_web_objects PUBLIC ${CMAKE_SOURCE_DIR}/src)
# Link-time optimization inlines across files (the statements' argument readers, the line
# preparation): StepScript runs about a quarter faster.
target_compile_options(velm_web_objects PUBLIC ${VELM_WARNINGS} -fexceptions -flto)
target_compile_definitions(velm_web_objects PUBLIC VELM_VERSION="${PROJECT_VERSION}")

# Asyncify saves and restores the stack around the one import that gives the browser a turn.
# It must assume that every call through a pointer (and every call that may throw) can lead
# there; the code listed here never polls the PC, so it is left as it is: the C++ library, the
# allocator, the display, the script's token, number and variable readers, the line preparation,
# the statements that only compute (let, dim, if, goto), and the statement cycle that runs them
# (RunNeverPollingStatement), so that such a statement never passes through saving code. (The
# token reader and the keyword search are inlined into these by the link-time optimization.)
set(VELM_WEB_LIBRARY ${CMAKE_SOURCE_DIR}/src/host/web/velm_library.js)
set(VELM_WEB_NEVER_POLLS "'std::*','operator new*','operator delete*','velm::Vga::*'"
  "'velm::NumberOfText*','velm::LetStatement*','velm::DimStatement*','velm::IfStatement*'"
  "'velm::GotoStatement*','velm::ReportScriptError*','velm::RunNeverPollingStatement*'"
  "'velm::PreparedLine::*'")
list(JOIN VELM_WEB_NEVER_POLLS "," VELM_WEB_NEVER_POLLS)
function(velm_web_program target)
  target_link_libraries(${target} PRIVATE velm_web_objects)
  target_link_options(${target} PRIVATE -fexceptions -flto
    -sASYNCIFY -sASYNCIFY_IMPORTS=[velm_web_yield,velm_web_confirm_end] -sASYNCIFY_STACK_SIZE=65536
    "-sASYNCIFY_REMOVE=[${VELM_WEB_NEVER_POLLS}]"
    -sALLOW_MEMORY_GROWTH -sINITIAL_MEMORY=33554432 -sENVIRONMENT=web
    --js-library ${VELM_WEB_LIBRARY})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${VELM_WEB_LIBRARY})
endfunction()

# The page's program. The drive is embedded (its tmp folder is made in memory by the page), and
# the page starts the program itself once the stored desk files are back.
add_executable(velm_web ${CMAKE_SOURCE_DIR}/src/main.cpp)
velm_web_program(velm_web)
set_target_properties(velm_web PROPERTIES OUTPUT_NAME velm SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${VELM_WEB_SITE})
target_link_options(velm_web PRIVATE -sINVOKE_RUN=0
  "-sEXPORTED_FUNCTIONS=[_main,_malloc,_free,_velm_desk_file_refusal,_velm_check_script,_velm_desk_entry_number,_velm_openable_desk_entries,_velm_code_point_for_cp437,_velm_cp437_for_code_point]"
  "-sEXPORTED_RUNTIME_METHODS=[FS,callMain,UTF8ToString,stringToUTF8,lengthBytesUTF8]"
  --embed-file ${CMAKE_SOURCE_DIR}/root@/velm --exclude-file ${CMAKE_SOURCE_DIR}/root/tmp)

file(GLOB web_page CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/host/web/page/*)
foreach(page_file IN LISTS web_page)
  get_filename_component(page_name ${page_file} NAME)
  configure_file(${page_file} ${VELM_WEB_SITE}/${page_name} COPYONLY)
endforeach()

add_executable(velm_web_bench EXCLUDE_FROM_ALL
  ${CMAKE_SOURCE_DIR}/bench/web/step_script_web_bench.cpp)
velm_web_program(velm_web_bench)
set_target_properties(velm_web_bench PROPERTIES SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
