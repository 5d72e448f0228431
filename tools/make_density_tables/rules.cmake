# The density tables ("DTAB" 1 and 2) made from the density law and added to TARNWICK.RSR by the
# rule that compiles it, right after rezc. Included from tools/CMakeLists.txt, whose rule it
# extends.
add_executable(make_density_tables ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(make_density_tables PRIVATE imagestore)

add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/TARNWICK.RSR APPEND
  COMMAND make_density_tables ${PROJECT_BINARY_DIR}/TARNWICK.RSR
  DEPENDS make_density_tables)
