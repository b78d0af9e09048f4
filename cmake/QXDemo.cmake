# qx_add_demo(name): packs examples/<name>/data/ into
# build/examples/<name>/demo.dat with qxpack at build time. The pack is made
# again whenever a file below data/ changes, appears or goes.
function(qx_add_demo name)
  set(data_dir ${CMAKE_CURRENT_SOURCE_DIR}/data)
  set(out_dir ${PROJECT_BINARY_DIR}/examples/${name})
  set(pack ${out_dir}/demo.dat)
  file(GLOB_RECURSE data_files CONFIGURE_DEPENDS ${data_dir}/*)
  add_custom_command(
    OUTPUT ${pack}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
    COMMAND qxpack create ${pack} ${data_dir}
    DEPENDS qxpack ${data_files}
    COMMENT "Packing demo ${name}"
    VERBATIM)
  add_custom_target(demo_${name} ALL DEPENDS ${pack})
endfunction()
