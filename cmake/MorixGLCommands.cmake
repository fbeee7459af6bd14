# The GL command table (source/render/commands/GLCommands.table) is the one
# place a command's opcode, words and handler are written. Configuring runs
# tools/gl-commands.py over it and again whenever the table or the tool
# changes; the opcode constants, the dispatcher's rows and the test rows land
# in the build tree, reached through the target morix_gl_commands.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(MORIX_GL_COMMANDS_TABLE ${CMAKE_SOURCE_DIR}/source/render/commands/GLCommands.table)
set(MORIX_GL_COMMANDS_TOOL ${CMAKE_SOURCE_DIR}/tools/gl-commands.py)
set(MORIX_GL_COMMANDS_DIR ${CMAKE_BINARY_DIR}/generated/glcommands)

execute_process(
  COMMAND ${Python3_EXECUTABLE} ${MORIX_GL_COMMANDS_TOOL} ${MORIX_GL_COMMANDS_TABLE} ${MORIX_GL_COMMANDS_DIR}
  RESULT_VARIABLE gl_commands_result
  ERROR_VARIABLE gl_commands_error)
if(NOT gl_commands_result EQUAL 0)
  message(FATAL_ERROR "The GL command table does not generate:\n${gl_commands_error}")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${MORIX_GL_COMMANDS_TABLE} ${MORIX_GL_COMMANDS_TOOL})

add_library(morix_gl_commands INTERFACE)
target_include_directories(morix_gl_commands INTERFACE ${MORIX_GL_COMMANDS_DIR})
