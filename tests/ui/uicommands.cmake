# The view model's editing commands, each group both ways: on the model and
# through the real canvas.
foreach(_bx_vm_test tst_vmtables tst_vmformat tst_vmedit tst_vmtools)
  bx_add_test(${_bx_vm_test}
              SOURCES ${BX_TEST_DIR}/${_bx_vm_test}.cpp ${BX_TEST_DIR}/bxvmfixture.h
              LIBS bx_ui bx_canvas Qt6::Quick)
  set_target_properties(${_bx_vm_test} PROPERTIES AUTOMOC ON)
endforeach()
