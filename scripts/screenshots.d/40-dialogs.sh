# The application dialogs that the main window and the editor view open by
# key: character and
# paragraph format, page setup, print preview,
# settings (each tab) and about, on the given document.
if [ -n "$DOC_PATH" ]; then
  shot dialog-char-format.png "key ctrl+d" "$DOC_PATH"
  shot dialog-char-format-light.png "key ctrl+d" --light "$DOC_PATH"
  shot dialog-para-format.png "key ctrl+shift+d" "$DOC_PATH"
  shot dialog-page-setup.png "key ctrl+shift+p" "$DOC_PATH"
  shot dialog-page-setup-light.png "key ctrl+shift+p" --light "$DOC_PATH"
  shot dialog-goto.png "key ctrl+g" "$DOC_PATH"
  shot dialog-goto-light.png "key ctrl+g" --light "$DOC_PATH"
  shot dialog-footnote.png "key ctrl+alt+f sleep 0.5 type Note" "$DOC_PATH"
fi
# A saved document previews in the extended preview window when its renderer
# is installed; a new one gets the print preview dialog.
shot dialog-print-preview.png "key ctrl+shift+b sleep 2"
shot dialog-settings-general.png "key ctrl+comma"
shot dialog-settings-editor.png "key ctrl+comma sleep 0.5 mousemove 580 135 click 1"
shot dialog-settings-ai.png "key ctrl+comma sleep 0.5 mousemove 700 135 click 1"
shot dialog-settings-shortcuts.png "key ctrl+comma sleep 0.5 mousemove 819 135 click 1"
shot dialog-about.png "key F1"
shot dialog-about-light.png "key F1" --light
