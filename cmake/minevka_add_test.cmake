# SPDX-License-Identifier: GPL-3.0-or-later
# The one way a test is registered.
#
#   minevka_add_test(<name> QT|PLAIN|OWN_MAIN|FUZZ <source>... [LINKS <library>...]
#                    [DPI <dots per inch>...] [PROPERTIES <property> <value>...])
#   minevka_add_test(<name> COMMAND <command> <argument>... [WORKING_DIRECTORY <folder>]
#                    [PROPERTIES <property> <value>...])
#
# A program <name> built from the sources, linking the libraries:
#   QT        GoogleTest cases under a QApplication, with the main window's library
#   PLAIN     GoogleTest cases with GoogleTest's own main, with the rules' library
#   OWN_MAIN  GoogleTest cases and a main() of their own
#   FUZZ      a libFuzzer target named fuzz_<stem>, run for MINEVKA_FUZZ_SECONDS from its
#             seed corpus corpus/<stem> with the dictionary <stem>.dict; what it finds goes
#             to the build tree, never to the sources
# Each runs headless with a settings store of its own under the build tree. GoogleTest's
# cases are found after the build, each a test of its own; with DPI once for each density,
# on a screen of that many dots per inch, each case named with the suffix .dpi<n>.
#
# COMMAND: a script or program run as it is, with no store from the helper: the scripts
# that start the game give it a fresh HOME of their own.
#
# PROPERTIES are set on every test registered (for GoogleTest, on every case).
#
# A GoogleTest case is skipped only where it decides so, with GTEST_SKIP() << reason: its
# output then holds "Skipped" with the reason on the next line, and later the case's own
# "[  SKIPPED ] <name> (<n> ms)", which GoogleTest prints only for a case that did not fail.
# The cases of a suite whose setup failed (or crashed a child) are marked skipped with an
# empty reason, and GoogleTest's own rule, any "[  SKIPPED ]", counted them as skips; here
# they fail, as does a GTEST_SKIP() that gives no reason. tests/registration shows it.
include(GoogleTest)

# CTest reads the cases gtest_discover_tests just found through a file of this helper's
# instead, which swaps GoogleTest's skip rule for this one: CTest adds a case's rules up,
# so a rule set beside GoogleTest's would not replace it. The rules are written as a quoted
# argument gives them (\n a line break, \\[ a bracket), since the discovery's command line
# cannot carry a line break.
function(minevka_read_cases_with_skip_rule name run)
  get_property(includes DIRECTORY PROPERTY TEST_INCLUDE_FILES)
  list(POP_BACK includes discovered)
  string(REGEX REPLACE "_include\\.cmake$" "_tests.cmake" cases "${discovered}")
  if(cases STREQUAL discovered)
    message(FATAL_ERROR "minevka_add_test(${name}): ${discovered} names no discovered cases")
  endif()
  set(google [=[SKIP_REGULAR_EXPRESSION [==[\[  SKIPPED \]]==]]=])
  set(ours [=[SKIP_REGULAR_EXPRESSION ": Skipped\n[^\n]+\n.*\\[  SKIPPED \\] [^\n]+ \\([0-9]+ ms\\)"]=])
  string(APPEND ours [=[ FAIL_REGULAR_EXPRESSION ": Skipped\n\n"]=])
  set(reader ${CMAKE_CURRENT_BINARY_DIR}/${name}_${run}_cases.cmake)
  file(WRITE ${reader}
    "if(EXISTS [==[${cases}]==])\n"
    "  file(READ [==[${cases}]==] cases)\n"
    "  string(REPLACE\n    [===[${google}]===]\n    [===[${ours}]===]\n"
    "    cases \"\${cases}\")\n"
    "  cmake_language(EVAL CODE \"\${cases}\")\n"
    "else()\n"
    "  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY PROPERTY TEST_INCLUDE_FILES ${includes} ${reader})
endfunction()

function(minevka_add_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "QT;PLAIN;OWN_MAIN;FUZZ" "WORKING_DIRECTORY"
    "LINKS;DPI;PROPERTIES;COMMAND")

  if(arg_COMMAND)
    set(where)
    if(arg_WORKING_DIRECTORY)
      set(where WORKING_DIRECTORY ${arg_WORKING_DIRECTORY})
    endif()
    add_test(NAME ${name} COMMAND ${arg_COMMAND} ${where})
    if(arg_PROPERTIES)
      set_tests_properties(${name} PROPERTIES ${arg_PROPERTIES})
    endif()
    return()
  endif()

  add_executable(${name} ${arg_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${arg_LINKS})
  set(isolation "XDG_CONFIG_HOME=set:${CMAKE_CURRENT_BINARY_DIR}/${name}.config")

  if(arg_FUZZ)
    string(REGEX REPLACE "^fuzz_" "" stem ${name})
    set(flags -fsanitize=fuzzer)
    target_compile_options(${name} PRIVATE ${flags})
    target_link_options(${name} PRIVATE ${flags})
    set(work ${CMAKE_CURRENT_BINARY_DIR}/${stem})
    file(MAKE_DIRECTORY ${work}/corpus ${work}/artifacts ${work}/tmp)
    add_test(NAME ${name}
      COMMAND ${name}
        -max_total_time=${MINEVKA_FUZZ_SECONDS}
        -timeout=10
        -print_final_stats=1
        -dict=${CMAKE_CURRENT_SOURCE_DIR}/${stem}.dict
        -artifact_prefix=${work}/artifacts/
        ${work}/corpus
        ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${stem}
      WORKING_DIRECTORY ${work})
    # Room to start, merge the corpus and write the final statistics after the run.
    math(EXPR timeout "${MINEVKA_FUZZ_SECONDS} + 110")
    set_tests_properties(${name} PROPERTIES
      TIMEOUT ${timeout}
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
      # Scratch files stay in the build tree, even when a crash skips their removal.
      ENVIRONMENT_MODIFICATION "${isolation};TMPDIR=set:${work}/tmp"
      ${arg_PROPERTIES})
    return()
  endif()

  target_link_libraries(${name} PRIVATE minevka_test_headers)
  if(arg_QT)
    target_link_libraries(${name} PRIVATE minevka_game minevka_qt_test_main Qt6::Test)
  elseif(arg_PLAIN)
    target_link_libraries(${name} PRIVATE minevka_field GTest::gtest_main)
  elseif(arg_OWN_MAIN)
    target_link_libraries(${name} PRIVATE GTest::gtest)
  else()
    message(FATAL_ERROR "minevka_add_test(${name}): name QT, PLAIN, OWN_MAIN, FUZZ or COMMAND")
  endif()

  # One run of the cases, or one for each density on a screen of its own.
  set(runs default)
  if(arg_DPI)
    set(runs ${arg_DPI})
  endif()
  foreach(run IN LISTS runs)
    set(platform offscreen)
    set(suffix)
    if(NOT run STREQUAL "default")
      set(screen ${CMAKE_CURRENT_BINARY_DIR}/screen_${run}dpi.json)
      file(WRITE ${screen}
        "{\"screens\":[{\"name\":\"s\",\"width\":1024,\"height\":768,\"logicalDpi\":${run}}]}\n")
      set(platform "offscreen:configfile=${screen}")
      set(suffix TEST_SUFFIX .dpi${run})
    endif()
    gtest_discover_tests(${name}
      ${suffix}
      DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=${platform}"
                 ENVIRONMENT_MODIFICATION "${isolation}"
                 ${arg_PROPERTIES})
    minevka_read_cases_with_skip_rule(${name} ${run})
  endforeach()
endfunction()
