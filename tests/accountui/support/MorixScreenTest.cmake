# morix_screen_test(name [SOURCES extra.cpp...]): one GoogleTest program of
# account screens, made of the .cpp files of the calling folder, linked to
# the screens and the screen fixture (BXScreenFixture.h, which also gives
# main), run under a virtual X display. Include this file, then call it:
#   include(${CMAKE_SOURCE_DIR}/tests/accountui/support/MorixScreenTest.cmake)
#   morix_screen_test(pay_screen_tests)
# Screenshots go to <build>/screens/<Name>.png. Tests on the loopback account
# server use BXAccountFixture.h (the loopback server and the harness come
# with the screen fixture's library).
if(NOT TARGET morix_screen_test_support)
  file(GLOB screen_support_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/accountui/support/*.cpp)
  add_library(morix_screen_test_support STATIC ${screen_support_srcs})
  target_include_directories(morix_screen_test_support PUBLIC
    ${CMAKE_SOURCE_DIR}/tests/accountui/support ${CMAKE_SOURCE_DIR}/tests/account ${CMAKE_SOURCE_DIR}/tests/support)
  target_compile_options(morix_screen_test_support PRIVATE ${MORIX_WARNINGS})
  target_link_libraries(morix_screen_test_support PUBLIC morix_account_ui morix_account_test_support morix_test_support GTest::gtest X11 Xtst)
  target_compile_definitions(morix_screen_test_support PRIVATE
    MORIX_BUNDLE_DIR="${MORIX_BUNDLE_DIR}"
    MORIX_SCREENS_DIR="${CMAKE_BINARY_DIR}/screens")
endif()

function(morix_screen_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${srcs} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${MORIX_WARNINGS})
  target_link_libraries(${name} PRIVATE morix_screen_test_support GTest::gtest)
  target_compile_definitions(${name} PRIVATE
    MORIX_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    MORIX_BUNDLE_DIR="${MORIX_BUNDLE_DIR}"
    MORIX_TEST_DATA_DIR="${MORIX_TEST_DATA_DIR}")
  add_test(NAME ${name} COMMAND ${CMAKE_SOURCE_DIR}/tools/with-xvfb.sh $<TARGET_FILE:${name}>)
  set_tests_properties(${name} PROPERTIES LABELS "gui;no-asan;realtime" TIMEOUT 300
    ENVIRONMENT "GDK_CORE_DEVICE_EVENTS=1;LP_NUM_THREADS=2;WEBKIT_DISABLE_COMPOSITING_MODE=1")
endfunction()
