# SPDX-License-Identifier: GPL-3.0-or-later
# minevka_include_root(TARGET PUBLIC|INTERFACE FOLDER): TARGET's include root under the
# build tree holds a link to FOLDER and nothing else, so that its headers are included as
# "<folder name>/<file>" and no other folder of the source tree is reachable through it.
function(minevka_include_root target scope folder)
  get_filename_component(name ${folder} NAME)
  set(root ${CMAKE_BINARY_DIR}/include/${name})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${folder} ${root}/${name} SYMBOLIC)
  target_include_directories(${target} ${scope} ${root})
endfunction()
