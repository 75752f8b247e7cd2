# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the checksum program of both builds and fails unless both print the
# same, well-formed checksum.
execute_process(COMMAND ${NATIVE} OUTPUT_VARIABLE native RESULT_VARIABLE native_result)
execute_process(COMMAND node ${NODE_JS} OUTPUT_VARIABLE node RESULT_VARIABLE node_result)
if(NOT native_result EQUAL 0 OR NOT node_result EQUAL 0)
  message(FATAL_ERROR "checksum programs failed: native ${native_result}, node ${node_result}")
endif()
if(NOT native MATCHES "^[0-9a-f]+\n$")
  message(FATAL_ERROR "malformed native checksum '${native}'")
endif()
if(NOT native STREQUAL node)
  message(FATAL_ERROR "state after 1000 steps differs: native ${native} node ${node}")
endif()
message(STATUS "same state checksum ${native}")
