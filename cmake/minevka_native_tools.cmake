# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-compiling, the programs the build runs (minevka_bake_pictures, minevka_scale_icon)
# must be the build machine's: those of the build are made for another machine. They are
# imported executables of the same names, taken from MINEVKA_NATIVE_TOOLS when it is set,
# otherwise built by a native build of their own (cmake/native-tools) inside this one.
set(MINEVKA_NATIVE_TOOLS "" CACHE PATH
  "Cross-compiling: a folder holding minevka_bake_pictures and minevka_scale_icon built for the build machine (empty: build them here)")
set(MINEVKA_NATIVE_CXX "c++" CACHE STRING
  "Cross-compiling: the build machine's C++ compiler, for the build-time programs")

if(MINEVKA_NATIVE_TOOLS)
  set(native_dir ${MINEVKA_NATIVE_TOOLS})
else()
  include(ExternalProject)
  set(native_dir ${CMAKE_BINARY_DIR}/native-tools)
  # The flags in the environment (a package build's CXXFLAGS) are the other machine's.
  ExternalProject_Add(minevka_native_tools
    SOURCE_DIR ${PROJECT_SOURCE_DIR}/cmake/native-tools
    BINARY_DIR ${native_dir}
    CONFIGURE_COMMAND ${CMAKE_COMMAND} -E env --unset=CXXFLAGS --unset=CPPFLAGS --unset=LDFLAGS
      --unset=CXX --unset=PKG_CONFIG_LIBDIR --unset=PKG_CONFIG_PATH
      ${CMAKE_COMMAND} -G ${CMAKE_GENERATOR} -S <SOURCE_DIR> -B <BINARY_DIR>
      -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=${MINEVKA_NATIVE_CXX}
      -DMINEVKA_SOURCE_DIR=${PROJECT_SOURCE_DIR}
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR>
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${native_dir}/pictures/minevka_bake_pictures
      ${native_dir}/pictures/minevka_scale_icon)
  set(native_dir ${native_dir}/pictures)
endif()

foreach(tool minevka_bake_pictures minevka_scale_icon)
  add_executable(${tool} IMPORTED GLOBAL)
  set_target_properties(${tool} PROPERTIES IMPORTED_LOCATION ${native_dir}/${tool})
  if(TARGET minevka_native_tools)
    add_dependencies(${tool} minevka_native_tools)
  endif()
endforeach()
