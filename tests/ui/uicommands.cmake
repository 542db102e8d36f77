# The view model's editing commands, each group both ways: on the model and
# through the real canvas.
foreach(_bx_vm_test tst_vmtables tst_vmformat tst_vmedit)
  bx_add_test(${_bx_vm_test}
              SOURCES ${BX_TEST_DIR}/${_bx_vm_test}.cpp ${BX_TEST_DIR}/bxvmfixture.h
              LIBS bx_ui bx_canvas Qt6::Quick)
  set_target_properties(${_bx_vm_test} PROPERTIES AUTOMOC ON)
endforeach()
# Page layout, references and language tools; the layout's round trip goes
# through the HWPX and DOCX writers and readers.
bx_add_test(tst_vmtools SOURCES ${BX_TEST_DIR}/tst_vmtools.cpp ${BX_TEST_DIR}/bxvmfixture.h
            LIBS bx_ui bx_canvas bx_hwpx bx_docx Qt6::Quick)
set_target_properties(tst_vmtools PROPERTIES AUTOMOC ON)
# Tables of contents, captions, bookmarks, the bibliography and the index.
bx_add_test(tst_vmreferences SOURCES ${BX_TEST_DIR}/tst_vmreferences.cpp ${BX_TEST_DIR}/bxvmfixture.h
            LIBS bx_ui bx_canvas Qt6::Quick)
set_target_properties(tst_vmreferences PROPERTIES AUTOMOC ON)
# Undo of model edits beside the canvas's history, and model-path edits that
# give the canvas's result, each through a save and a reopen.
bx_add_test(tst_vmundo SOURCES ${BX_TEST_DIR}/tst_vmundo.cpp ${BX_TEST_DIR}/bxvmfixture.h
            LIBS bx_ui bx_canvas Qt6::Quick)
set_target_properties(tst_vmundo PROPERTIES AUTOMOC ON)
# Edits around objects (inserted objects, form check boxes, picture wrap),
# each saved and reopened in HWPX and DOCX.
bx_add_test(tst_vmobjectedits SOURCES ${BX_TEST_DIR}/tst_vmobjectedits.cpp ${BX_TEST_DIR}/bxvmfixture.h
            LIBS bx_ui bx_canvas bx_hwpx bx_docx Qt6::Quick)
set_target_properties(tst_vmobjectedits PROPERTIES AUTOMOC ON)
