find_package(Qt6 REQUIRED COMPONENTS Pdf)
bx_add_test(tst_bxextendedcanvas
            SOURCES ${BX_TEST_DIR}/tst_bxextendedcanvas.cpp ${BX_TEST_DIR}/bxstubviewmodel.h ${BX_TEST_DIR}/bxcanvastestsupport.h
            LIBS bx_canvas bx_hwpx bx_ui Qt6::Pdf Qt6::Quick)
set_target_properties(tst_bxextendedcanvas PROPERTIES AUTOMOC ON)
bx_add_test(tst_canvastracking
            SOURCES ${BX_TEST_DIR}/tst_canvastracking.cpp ${BX_TEST_DIR}/bxstubviewmodel.h
                    ${BX_TEST_DIR}/bxcanvastestsupport.h
            LIBS bx_canvas Qt6::Quick)
set_target_properties(tst_canvastracking PROPERTIES AUTOMOC ON)
bx_add_test(tst_canvascaptions
            SOURCES ${BX_TEST_DIR}/tst_canvascaptions.cpp ${BX_TEST_DIR}/bxstubviewmodel.h
                    ${BX_TEST_DIR}/bxcanvasfixture.h ${BX_TEST_DIR}/bxcanvastestsupport.h
            LIBS bx_canvas bx_hwpx bx_docx bx_odt bx_package Qt6::Quick)
set_target_properties(tst_canvascaptions PROPERTIES AUTOMOC ON)
bx_add_test(tst_canvasobjects
            SOURCES ${BX_TEST_DIR}/tst_canvasobjects.cpp ${BX_TEST_DIR}/bxstubviewmodel.h
                    ${BX_TEST_DIR}/bxcanvasfixture.h ${BX_TEST_DIR}/bxcanvastestsupport.h
            LIBS bx_canvas Qt6::Quick)
set_target_properties(tst_canvasobjects PROPERTIES AUTOMOC ON)
bx_add_test(tst_canvasformatting
            SOURCES ${BX_TEST_DIR}/tst_canvasformatting.cpp ${BX_TEST_DIR}/bxcanvasfixture.h ${BX_TEST_DIR}/bxcanvastestsupport.h
                    ${BX_TEST_DIR}/bxstubviewmodel.h
            LIBS bx_canvas Qt6::Quick)
set_target_properties(tst_canvasformatting PROPERTIES AUTOMOC ON)
bx_add_test(tst_canvasqml SOURCES ${BX_TEST_DIR}/tst_canvasqml.cpp LIBS bx_pennix Qt6::Quick)
set_target_properties(tst_canvasqml PROPERTIES AUTOMOC ON)
bx_add_test(tst_canvassave
            SOURCES ${BX_TEST_DIR}/tst_canvassave.cpp ${BX_TEST_DIR}/bxstubviewmodel.h
                    ${BX_TEST_DIR}/bxcanvastestsupport.h
            LIBS bx_canvas bx_hwpx bx_docx bx_epub bx_odt bx_rtf bx_html bx_misc Qt6::Quick)
set_target_properties(tst_canvassave PROPERTIES AUTOMOC ON)
bx_add_test(tst_canvasfind
            SOURCES ${BX_TEST_DIR}/tst_canvasfind.cpp ${BX_TEST_DIR}/bxcanvasfixture.h
                    ${BX_TEST_DIR}/bxcanvastestsupport.h ${BX_TEST_DIR}/bxstubviewmodel.h
            LIBS bx_canvas Qt6::Quick)
set_target_properties(tst_canvasfind PROPERTIES AUTOMOC ON)
bx_add_test(tst_canvastables
            SOURCES ${BX_TEST_DIR}/tst_canvastables.cpp ${BX_TEST_DIR}/bxstubviewmodel.h
                    ${BX_TEST_DIR}/bxcanvastestsupport.h
            LIBS bx_canvas Qt6::Quick)
set_target_properties(tst_canvastables PROPERTIES AUTOMOC ON)
bx_add_test(tst_canvasblocks
            SOURCES ${BX_TEST_DIR}/tst_canvasblocks.cpp ${BX_TEST_DIR}/bxstubviewmodel.h
                    ${BX_TEST_DIR}/bxcanvastestsupport.h
            LIBS bx_canvas Qt6::Quick)
set_target_properties(tst_canvasblocks PROPERTIES AUTOMOC ON)
bx_add_test(tst_canvasnotes
            SOURCES ${BX_TEST_DIR}/tst_canvasnotes.cpp ${BX_TEST_DIR}/bxcanvasfixture.h
                    ${BX_TEST_DIR}/bxcanvastestsupport.h ${BX_TEST_DIR}/bxstubviewmodel.h
            LIBS bx_canvas Qt6::Quick)
set_target_properties(tst_canvasnotes PROPERTIES AUTOMOC ON)
bx_add_test(tst_canvasfields
            SOURCES ${BX_TEST_DIR}/tst_canvasfields.cpp ${BX_TEST_DIR}/bxcanvasfixture.h
                    ${BX_TEST_DIR}/bxcanvastestsupport.h ${BX_TEST_DIR}/bxstubviewmodel.h
            LIBS bx_canvas Qt6::Quick)
set_target_properties(tst_canvasfields PROPERTIES AUTOMOC ON)
