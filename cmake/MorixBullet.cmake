# Bullet for the physics library: Debian's shared libraries, except in the
# AddressSanitizer build, which compiles the same version from Debian's
# source package with its sanitizer, so that a read or write of freed memory
# inside Bullet's own code is reported where it happens (Debian's library
# is not instrumented). The source is fetched once into the build tree.
# Bullet is compiled with the undefined-behaviour checks too: its objects
# hold their own copies of the inline and template code of Bullet's headers
# (a sweep-and-prune broadphase's quantize, say), and the linker keeps one
# copy of each, not always the engine's, so a Bullet built without them
# would leave that code unchecked wherever the engine calls it.
if(MORIX_SANITIZE STREQUAL "asan")
  execute_process(COMMAND ${CMAKE_SOURCE_DIR}/tools/bullet-source.sh ${CMAKE_BINARY_DIR}/bullet-source
                  RESULT_VARIABLE fetched)
  if(NOT fetched EQUAL 0)
    message(WARNING "Debian's Bullet source could not be fetched (tools/bullet-source.sh): "
                    "this build links Debian's Bullet, whose faults the sanitizer does not see")
  endif()
endif()
if(NOT MORIX_SANITIZE STREQUAL "asan" OR NOT fetched EQUAL 0)
  add_library(morix_bullet INTERFACE)
  target_link_libraries(morix_bullet INTERFACE PkgConfig::BULLET)
  return()
endif()

set(MORIX_BULLET_SOURCE ${CMAKE_BINARY_DIR}/bullet-source/bullet/src)

# The parts of the three libraries the physics bindings reach; multibody,
# the MLCP solvers and soft bodies are not.
file(GLOB_RECURSE bullet_sources CONFIGURE_DEPENDS
     ${MORIX_BULLET_SOURCE}/LinearMath/*.cpp
     ${MORIX_BULLET_SOURCE}/BulletCollision/*.cpp
     ${MORIX_BULLET_SOURCE}/BulletDynamics/*.cpp)
list(FILTER bullet_sources EXCLUDE REGEX "/(Featherstone|MLCPSolvers|TaskScheduler)/")
add_library(morix_bullet STATIC ${bullet_sources})
target_include_directories(morix_bullet SYSTEM PUBLIC ${MORIX_BULLET_SOURCE})
target_compile_options(morix_bullet PRIVATE -w)
set_target_properties(morix_bullet PROPERTIES UNITY_BUILD_BATCH_SIZE 32)
