# Helpers shared by every module.

# korvelle_add_module(<target> [DEPS <targets>...])
# A static library made of every .cpp/.h below the current folder.
# Translation tables (*.ts) in the folder are compiled and embedded under :/i18n.
function(korvelle_add_module target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  file(GLOB ts_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.ts)
  foreach(ts ${ts_files})
    korvelle_embed_translation(${target} ${ts})
  endforeach()
endfunction()

# Compile one Qt translation table with lrelease and embed it in the target's resources.
function(korvelle_embed_translation target ts)
  find_program(LRELEASE lrelease PATHS /usr/lib/qt6/bin NO_DEFAULT_PATH)
  if(NOT LRELEASE)
    find_program(LRELEASE lrelease REQUIRED)
  endif()
  get_filename_component(base ${ts} NAME_WE)
  set(qm ${CMAKE_CURRENT_BINARY_DIR}/i18n/${base}.qm)
  add_custom_command(OUTPUT ${qm}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/i18n
    COMMAND ${LRELEASE} -silent ${ts} -qm ${qm}
    DEPENDS ${ts} VERBATIM)
  set_source_files_properties(${qm} PROPERTIES QT_RESOURCE_ALIAS ${base}.qm)
  qt_add_resources(${target} "${target}_${base}_i18n" PREFIX /i18n FILES ${qm})
endfunction()

# korvelle_sanitizer_timeout(<variable>)
# Stretches a test's time limit in seconds by what the sanitizer build costs: about three times
# slower under AddressSanitizer, five to ten times under ThreadSanitizer.
function(korvelle_sanitizer_timeout variable)
  if(KORVELLE_TSAN)
    math(EXPR stretched "${${variable}} * 8")
  elseif(KORVELLE_SANITIZE)
    math(EXPR stretched "${${variable}} * 3")
  else()
    return()
  endif()
  set(${variable} ${stretched} PARENT_SCOPE)
endfunction()

# korvelle_add_tests(<library> [DEPS <targets>...])
# One QtTest executable per tst_*.cpp in the current folder; the other .cpp files
# of the folder are helpers linked into each. Every test gets its own empty home
# folder so that settings, support files and the desktop log never mix.
function(korvelle_add_tests library)
  cmake_parse_arguments(ARG "" "TIMEOUT" "DEPS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  korvelle_sanitizer_timeout(ARG_TIMEOUT)
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  file(GLOB all_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(helpers ${all_sources})
  if(tests)
    list(REMOVE_ITEM helpers ${tests})
  endif()
  foreach(test_source ${tests})
    get_filename_component(name ${test_source} NAME_WE)
    string(REPLACE "/" "_" prefix "${library}")
    set(exe ${prefix}_${name})
    add_executable(${exe} ${test_source} ${helpers})
    target_include_directories(${exe} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${exe} PRIVATE ${library} ${ARG_DEPS} Qt6::Test)
    set(home ${CMAKE_BINARY_DIR}/test-homes/${exe})
    add_test(NAME ${exe} COMMAND ${CMAKE_COMMAND} -E env
      HOME=${home} XDG_CONFIG_HOME=${home}/.config XDG_DATA_HOME=${home}/.local/share
      XDG_STATE_HOME=${home}/.local/state XDG_CACHE_HOME=${home}/.cache XDG_RUNTIME_DIR=${home}/run
      QT_QPA_PLATFORM=offscreen
      ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:${exe}> -DHOME=${home} -P ${PROJECT_SOURCE_DIR}/cmake/RunTest.cmake)
    set_tests_properties(${exe} PROPERTIES TIMEOUT ${ARG_TIMEOUT} LABELS "${library}")
  endforeach()
endfunction()
