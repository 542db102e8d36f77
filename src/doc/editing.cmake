# Editing services on the model path: commands and their stack, the cursor,
# find and replace, and the clipboard.
target_sources(bx_doc PRIVATE
    bxcharformatdelta.h bxcharformatdelta.cpp
    bxparaformatdelta.h bxparaformatdelta.cpp
    bxtextedit_p.h bxtextedit.cpp
    bxicommand.h bxicommand.cpp
    bxmacrocommand.h bxmacrocommand.cpp
    bxinserttextcommand.h bxinserttextcommand.cpp
    bxdeletetextcommand.h bxdeletetextcommand.cpp
    bxformattextcommand.h bxformattextcommand.cpp
    bxcommandstack.h bxcommandstack.cpp
    bxcursor.h bxcursor.cpp
    bxfindmatch.h
    bxfindreplace.h bxfindreplace.cpp
    bxclipboard.h bxclipboard.cpp
)
